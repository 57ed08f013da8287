#pragma once

#include "core/TString.h"

namespace gfx {
class RenderDevice;
struct DeviceCaps;
}  // namespace gfx

// Skin model types of the animated characters; the frog pool has its own file.
enum SkinModelType : int {
    eSkinModelTypeNone = 0,
    eSkinModelTypeLizard = 1,
    eSkinModelTypePunker = 2,
    eSkinModelTypeSurfer = 3,
    eSkinModelTypeCat = 4,
};
inline constexpr int kSkinModelTypeCount = 5;
// The animation a model returns to the pool in.
inline constexpr int kPooledModelStandAnimation = 7;

/*
================================================================================
PooledModel

What the resource manager's model pools need of an animated model: a device,
a file to load from the .x folder, unloading before a device reset, and the
stand animation when it comes back. The skinned mesh model implements it; the
pools create models through a factory the application installs, so the
engine's pools do not depend on the scene code.
================================================================================
*/
class PooledModel {
public:
    virtual ~PooledModel() = default;

    virtual void setDevice(gfx::RenderDevice* device, const gfx::DeviceCaps* caps) = 0;
    virtual void setSkinModelType(int type) = 0;
    virtual int getSkinModelType() const = 0;
    virtual void setFileName(const TString& fileName) = 0;
    virtual const TString& getFileName() const = 0;
    // Loads from the full path; a failure leaves an empty model that draws nothing.
    virtual bool load(const TString& path) = 0;
    virtual void unload() = 0;
    virtual void setAnimation(int animation) = 0;
};
