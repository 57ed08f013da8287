/*
 * Applies a constant table of render and texture-stage settings to a device, one entry at a time.
 */
#include "platform/gfx/StateTable.h"

#include "platform/gfx/RenderDevice.h"

namespace gfx {

void applyStates(RenderDevice& device, std::span<const StateSetting> settings) {
    for (const StateSetting& s : settings) {
        if (s.isStage) {
            // The false return for an unsupported stage is discarded, and later entries still
            // apply.
            device.setTextureStageState(s.stage, s.stageState, s.value);
        } else {
            device.setRenderState(s.renderState, s.value);
        }
    }
}

}  // namespace gfx
