#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gfx/GfxTypes.h"

namespace gfx {

/*
================================================================================
GpuResource

A vertex buffer, index buffer or texture is a CPU object: its bytes live in
memory owned by the resource, and a backend keeps a copy on the graphics side,
made lazily on the window thread the first time the resource is drawn and
refreshed when the bytes changed. So the init and loader threads may create,
lock and fill resources while the window thread draws, and every graphics call
stays on the window thread.

Lock and unlock may be called from any thread, one thread at a time per
resource; a backend uploads only while the resource is unlocked. A resource
may outlive its device; its graphics copy is then simply dropped.

ResourceTracker is shared by a device and its resources: it counts the live
default-pool resources (a reset refuses while any exist) and collects the
graphics names of destroyed resources, which the window thread deletes.
================================================================================
*/
class ResourceTracker {
public:
    enum class Kind : uint8_t { Buffer, Texture };

    void retire(Kind kind, uint32_t name);
    // Hands over every retired name of the kind.
    std::vector<uint32_t> takeRetired(Kind kind);

    // Called (from the destroying thread) before a resource goes away, so the
    // device can unbind it.
    void setForgetHook(std::function<void(const class GpuResource*)> hook);
    void forget(const GpuResource* resource);

    std::atomic<int> liveDefaultPool{0};
    std::atomic<int> liveResources{0};

private:
    std::mutex mutex;
    std::vector<uint32_t> retiredBuffers;
    std::vector<uint32_t> retiredTextures;
    std::mutex hookMutex;
    std::function<void(const GpuResource*)> forgetHook;
};

class GpuResource {
public:
    GpuResource(std::shared_ptr<ResourceTracker> tracker, ResourceTracker::Kind kind, Pool pool);
    virtual ~GpuResource();
    GpuResource(const GpuResource&) = delete;
    GpuResource& operator=(const GpuResource&) = delete;

    Pool pool() const { return resourcePool; }
    bool isLocked() const;
    // With guard() already held.
    bool isLockedNoGuard() const { return locked; }

    // Backend side: the graphics copy. Touch only with guard() held, on the
    // window thread.
    std::mutex& guard() const { return mutex; }
    uint32_t gpuName = 0;
    uint64_t gpuVersion = 0;
    // The graphics copy's every texel has full alpha (textures only).
    bool gpuOpaque = false;
    // Bumped by every unlock that may have changed the bytes.
    uint64_t version() const { return contentVersion; }
    // The byte range changed since the last upload ([begin, end); empty when
    // begin >= end) and whether the graphics copy may be replaced whole.
    uint32_t dirtyBegin = 0, dirtyEnd = 0;
    bool discardPending = false;

protected:
    mutable std::mutex mutex;
    bool locked = false;
    uint64_t contentVersion = 1;

private:
    std::shared_ptr<ResourceTracker> tracker;
    const ResourceTracker::Kind kind;
    const Pool resourcePool;
};

// Common part of vertex and index buffers.
class GpuBuffer : public GpuResource {
public:
    GpuBuffer(std::shared_ptr<ResourceTracker> tracker, uint32_t length, uint32_t usage, Pool pool);

    uint32_t length() const { return static_cast<uint32_t>(bytes.size()); }
    uint32_t usage() const { return usageFlags; }

    // The bytes from `offset` on (size 0: to the end), or null when the buffer
    // is already locked or the range does not fit. Reading is always allowed:
    // the bytes are kept in memory.
    uint8_t* lock(uint32_t offset, uint32_t size, uint32_t flags);
    bool unlock();

    // Backend and recorder side: the bytes, with guard() held.
    const uint8_t* data() const { return bytes.data(); }

private:
    std::vector<uint8_t> bytes;
    const uint32_t usageFlags;
    uint32_t lockBegin = 0, lockEnd = 0;
    bool lockReadOnly = false;
    bool lockDiscard = false;
};

}  // namespace gfx
