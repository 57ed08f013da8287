#pragma once

#include "platform/gfx/RenderDevice.h"

// How the 3D scene samples its textures on stage 0: linear minification and
// magnification with a linear mip filter. The filters are asked for as
// Direct3D 8's anisotropic filter, which at its default maximum anisotropy of
// one samples as linear, and the GL device draws it so. The mip filter keeps
// cards on the far side of the table legible (without it their outlines turn
// to dashes and index glyphs lose strokes) and stops lattice backs
// shimmering. The screen quads and fonts set their own filters and draw their
// pictures without mips.
//
// setSceneTextureFilter is for the application's device set-up, where the
// scene's filters are first established; setSceneMipFilter for each scene
// drawing step, since 3D text turns the mip filter off and leaves it so.
inline void setSceneMipFilter(gfx::RenderDevice& device) {
    device.setTextureStageState(0, gfx::StageState::MipFilter, gfx::TexFilter::Linear);
}

inline void setSceneTextureFilter(gfx::RenderDevice& device) {
    device.setTextureStageState(0, gfx::StageState::MinFilter, gfx::TexFilter::Anisotropic);
    device.setTextureStageState(0, gfx::StageState::MagFilter, gfx::TexFilter::Anisotropic);
    setSceneMipFilter(device);
}
