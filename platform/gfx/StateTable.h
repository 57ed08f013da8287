#pragma once

#include <cstdint>
#include <span>

#include "platform/gfx/GfxTypes.h"

namespace gfx {

class RenderDevice;

/*
================================================================================
StateSetting, applyStates

A drawing routine that needs a fixed set of render and texture-stage states
keeps them in one constant table and applies it with one call, instead of a
run of setRenderState and setTextureStageState lines. applyStates sets the
entries in table order, exactly as the same calls written out would.

  constexpr gfx::StateSetting kOverlayStates[] = {
      {gfx::RenderState::AlphaBlend, 1u},
      {gfx::RenderState::DepthTest, 0u},
      {0, gfx::StageState::MinFilter, gfx::TexFilter::Point},
  };
  gfx::applyStates(device, kOverlayStates);
================================================================================
*/
struct StateSetting {
    template <class V>
    constexpr StateSetting(RenderState state, V v)
        : renderState(state), value(static_cast<uint32_t>(v)) {}
    template <class V>
    constexpr StateSetting(uint32_t stageIndex, StageState state, V v)
        : isStage(true), stage(stageIndex), stageState(state), value(static_cast<uint32_t>(v)) {}

    bool isStage = false;
    uint32_t stage = 0;
    RenderState renderState{};
    StageState stageState{};
    uint32_t value = 0;
};

void applyStates(RenderDevice& device, std::span<const StateSetting> settings);

}  // namespace gfx
