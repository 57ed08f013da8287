/*
 * Scales a note's velocity by its sound's shared factor, read at each call; a non-finite product
 * returns the velocity unchanged, any other product is clamped to 0..127 and truncated.
 */
#include "engine/VelocityScaleTool.h"

#include <algorithm>
#include <cmath>

VelocityScaleTool::VelocityScaleTool(std::shared_ptr<const VelocityFactors> f, int index)
    : factors(std::move(f)), soundIndex(std::clamp(index, 0, kSoundCount - 1)) {}

int VelocityScaleTool::processNote(int velocity) const {
    const float factor = (*factors)[soundIndex].load(std::memory_order_relaxed);
    const float scaled = factor * static_cast<float>(velocity);
    if (!std::isfinite(scaled)) {
        return velocity;
    }
    return static_cast<int>(std::clamp(scaled, 0.0f, 127.0f));
}
