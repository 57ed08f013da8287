#pragma once

#include "platform/gfx/RenderDevice.h"

// How the 3D scene samples its textures on stage 0: anisotropic minification
// and magnification with a linear mip filter. The mip filter keeps cards on
// the far side of the table legible (their outlines and index glyphs would
// otherwise break up) and stops lattice backs shimmering; the screen quads
// and fonts set their own filters and draw their pictures without mips.
// Called wherever the scene's filtering is (re)established: the
// application's device set-up and each scene object before it draws.
inline void setSceneTextureFilter(gfx::RenderDevice& device) {
    device.setTextureStageState(0, gfx::StageState::MinFilter, gfx::TexFilter::Anisotropic);
    device.setTextureStageState(0, gfx::StageState::MagFilter, gfx::TexFilter::Anisotropic);
    device.setTextureStageState(0, gfx::StageState::MipFilter, gfx::TexFilter::Linear);
}
