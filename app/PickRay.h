#pragma once

#include <cstdint>

#include "platform/gfx/GfxMath.h"
#include "ui/UIGeometry.h"

// The picking ray through a cursor position: its origin one unit from the eye
// along the normalised direction, and the cursor point (x, 0, -y) in client
// pixels, as the table's picking wants them.
struct PickRay {
    gfx::Vec3 origin;
    gfx::Vec3 direction;
    gfx::Vec3 cursorPoint;
};

// The ray through `cursor` on a viewport of the given size, for the camera's
// `view` and the `projection`. A view that cannot be inverted counts as the
// identity.
PickRay computePickRay(const gfx::Matrix& view, const gfx::Matrix& projection,
                       const UIPoint& cursor, int viewportWidth, int viewportHeight);
