/*
 * Keeps the bookkeeping that a device shares with its resources. Constructing a resource counts
 * it, and any default-pool resource, into the tracker; the destructor first calls the device's
 * forget hook, then queues the resource's graphics name (if one was made) for whoever calls
 * takeRetired, and then uncounts it. GpuBuffer's lock and unlock hand out the in-memory bytes. An
 * unlock that writes widens the dirty range and bumps the content version that a backend compares
 * with gpuVersion.
 */
#include "platform/gfx/GpuResource.h"

#include "platform/PlatformLog.h"

namespace gfx {

void ResourceTracker::retire(Kind kind, uint32_t name) {
    std::lock_guard<std::mutex> hold(mutex);
    (kind == Kind::Buffer ? retiredBuffers : retiredTextures).push_back(name);
}

// Swapping with an empty vector hands over every queued name and leaves the list empty, so each
// name is returned by exactly one call.
std::vector<uint32_t> ResourceTracker::takeRetired(Kind kind) {
    std::lock_guard<std::mutex> hold(mutex);
    std::vector<uint32_t> out;
    out.swap(kind == Kind::Buffer ? retiredBuffers : retiredTextures);
    return out;
}

void ResourceTracker::setForgetHook(std::function<void(const GpuResource*)> hook) {
    std::lock_guard<std::mutex> hold(hookMutex);
    forgetHook = std::move(hook);
}

// The hook runs under hookMutex, so setForgetHook cannot replace or clear it while a resource is
// being forgotten.
void ResourceTracker::forget(const GpuResource* resource) {
    std::lock_guard<std::mutex> hold(hookMutex);
    if (forgetHook) {
        forgetHook(resource);
    }
}

GpuResource::GpuResource(std::shared_ptr<ResourceTracker> t, ResourceTracker::Kind k, Pool p)
    : tracker(std::move(t)), kind(k), resourcePool(p) {
    if (tracker) {
        tracker->liveResources++;
        if (resourcePool == Pool::Default) {
            tracker->liveDefaultPool++;
        }
    }
}

GpuResource::~GpuResource() {
    if (!tracker) {
        return;
    }
    tracker->forget(this);
    if (gpuName != 0) {
        tracker->retire(kind, gpuName);
    }
    tracker->liveResources--;
    if (resourcePool == Pool::Default) {
        tracker->liveDefaultPool--;
    }
}

bool GpuResource::isLocked() const {
    std::lock_guard<std::mutex> hold(mutex);
    return locked;
}

GpuBuffer::GpuBuffer(std::shared_ptr<ResourceTracker> resources, uint32_t length, uint32_t usage,
                     Pool pool)
    : GpuResource(std::move(resources), ResourceTracker::Kind::Buffer, pool),
      bytes(length, 0),
      usageFlags(usage) {
    // A new buffer is zero-filled and dirty over its whole length, so the first upload copies all
    // of it; a zero-length buffer starts with an empty range.
    dirtyBegin = 0;
    dirtyEnd = length;
}

uint8_t* GpuBuffer::lock(uint32_t offset, uint32_t size, uint32_t flags) {
    std::lock_guard<std::mutex> hold(mutex);
    if (locked) {
        plat::logLine("GpuBuffer::lock--> already locked");
        return nullptr;
    }
    const uint64_t total = bytes.size();
    // Size 0 means to the end, and the sum is taken in 64 bits so it cannot wrap: in a 100-byte
    // buffer, offset 90 with size 20 gives end 110 and is refused, while an empty buffer locked
    // whole gives the range [0, 0).
    const uint64_t end = size == 0 ? total : uint64_t{offset} + size;
    if (offset > total || end > total || (size == 0 && offset == total && total != 0)) {
        plat::logLine("GpuBuffer::lock--> range [%u, +%u] outside a buffer of %u bytes", offset,
                      size, static_cast<unsigned>(total));
        return nullptr;
    }
    locked = true;
    lockBegin = offset;
    lockEnd = static_cast<uint32_t>(end);
    lockReadOnly = (flags & lock::kReadOnly) != 0;
    lockDiscard = (flags & lock::kDiscard) != 0;
    return bytes.data() + offset;
}

bool GpuBuffer::unlock() {
    std::lock_guard<std::mutex> hold(mutex);
    if (!locked) {
        return false;
    }
    locked = false;
    // A read-only lock leaves the dirty range, the discard flag and the version untouched.
    if (lockReadOnly) {
        return true;
    }
    if (lockDiscard) {
        discardPending = true;
    }
    // An empty range takes the lock's range; otherwise the two merge into their hull, e.g. dirty
    // [0, 16) and a lock of [64, 80) give [0, 80).
    if (dirtyBegin >= dirtyEnd) {
        dirtyBegin = lockBegin;
        dirtyEnd = lockEnd;
    } else {
        dirtyBegin = std::min(dirtyBegin, lockBegin);
        dirtyEnd = std::max(dirtyEnd, lockEnd);
    }
    contentVersion++;
    return true;
}

}  // namespace gfx
