#pragma once

#include <cstdint>

#include "engine/scene/SceneObject.h"

/*
================================================================================
FlyingSuitObject

A bonus ball: a 3D suit symbol (heart, spade, club or diamond) thrown across
the table for the local player to click. It flies under its own velocity,
bounces on the table, casts a stencil shadow when those are on, and removes
itself after more than three and at most four seconds unless clicked. The
client game creates it, sets `game`, `device`, `particles` and `small`, calls
init, and updates, draws, picks and deletes it like any scene object.

Guarantees:
  init              a random suit (platform generator), start and velocity;
                    a small suit is smaller, lower, faster and trails smoke
                    in its suit's colour.
  update(dt)        over the table's box, below height 2 and falling, the
                    velocity becomes (0.7 x, -0.5 y, 0.7 z); a bounce leaving
                    upward faster than 30 units/s puffs smoke and sounds.
  render            tells the client game (onSuitRendered); once more than
                    4 s have passed since its creation second, the suit
                    removes its trail, marks itself dead and tells the running
                    tutorial, once only, however often it is drawn after.
  onLeftMouseDown   the catch: fire, points 100·n + 200 (small 300·n + 600)
                    for the local player's streak n, suffix " (x<n+1>)" from
                    n = 1, streak +1 (+3), progress +1 (+2), and the end of the
                    game when the player has gone out.
================================================================================
*/
class FlyingSuitObject : public SceneObject {
public:
    static constexpr float kLifetimeSeconds = 4.0f;
    static constexpr float kBounceHeight = 2.0f;
    static constexpr float kLoudBounceSpeed = 30.0f;
    static constexpr uint32_t kSuitAmbient = 0xFFAAAAAA;
    static constexpr int32_t kEndReasonWinnerWentOut = 1;

    FlyingSuitObject();

    // --- SceneObject -------------------------------------------------------------
    void update(float seconds) override;
    void render(gfx::RenderDevice* renderDevice) override;
    void releaseMesh() override;
    int restoreDeviceObjects() override;
    void init(gfx::RenderDevice* renderDevice) override;
    void onLeftMouseDown(const ScenePointer& pointer) override;

    int32_t getCreationTime() const { return creationTime; }
    bool isRed() const;

    // Set by the client game before init.
    bool small = false;

private:
    void rebuildShadow();
    void expire();

    int32_t creationTime = 0;
    bool expiryReported = false;
};
