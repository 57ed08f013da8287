/*
 * Lists each state block in a shared registry from its construction to its destruction. Under one
 * mutex, forget can then clear a dying resource's texture, stream-source and index pointers from
 * every live block.
 */
#include "platform/gfx/StateBlock.h"

#include <algorithm>

namespace gfx {

void StateBlockRegistry::add(StateBlock* block) {
    std::lock_guard<std::mutex> hold(mutex);
    blocks.push_back(block);
}

void StateBlockRegistry::remove(StateBlock* block) {
    std::lock_guard<std::mutex> hold(mutex);
    blocks.erase(std::remove(blocks.begin(), blocks.end(), block), blocks.end());
}

void StateBlockRegistry::forget(const void* resource) {
    std::lock_guard<std::mutex> hold(mutex);
    for (StateBlock* block : blocks) {
        DeviceState& s = block->values;
        for (auto& t : s.textures) {
            // Every texture stage is checked, since one texture can be bound to several stages.
            if (t == resource) {
                t = nullptr;
            }
        }
        if (s.streamSource == resource) {
            s.streamSource = nullptr;
        }
        if (s.indices == resource) {
            s.indices = nullptr;
        }
    }
}

StateBlock::StateBlock(const DeviceState& v, const DeviceMask& m,
                       std::shared_ptr<StateBlockRegistry> r)
    : values(v), mask(m), registry(std::move(r)) {
    // A block made with no registry is never listed, so forget cannot reach it.
    if (registry) {
        registry->add(this);
    }
}

StateBlock::~StateBlock() {
    if (registry) {
        registry->remove(this);
    }
}

}  // namespace gfx
