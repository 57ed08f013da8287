#pragma once

#include <memory>

#include "core/TString.h"
#include "engine/UIQuadManager.h"
#include "platform/gfx/VertexBuffer.h"
#include "ui/OVWidget.h"

// A picture from an image file over the widget's rectangle, optionally
// outlined. It takes no input.
class OVImage : public OVWidget {
public:
    static constexpr uint32_t kOutlineColour = 0xFF6076F8u;

    explicit OVImage(bool outlined);

    virtual void setImage(const TString& name);

    void onRectChanged() override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;

    int alpha = 255;
    UIQuadManager quad;
    TString imageName;
    bool outlined = false;

private:
    std::unique_ptr<gfx::VertexBuffer> outlineBuffer;
};
