#pragma once

#include <cstdint>

#include "core/TString.h"

/*
================================================================================
SceneGame

The client game as the 3D objects see it. The client game sits above the
engine, so the objects reach it only through this interface, which it
implements; each object borrows it through its `game` field. Each question
is added by the object that asks it.

  int32_t seconds = game->getTimeLeft();
  game->drawText3D(TString(u"42"), SceneGame::kText3DSmall);
================================================================================
*/
class SceneGame {
public:
    // The 3D text renderers of the client game.
    static constexpr int32_t kText3DSmall = 0;
    static constexpr int32_t kText3DLarge = 1;

    virtual ~SceneGame() = default;

    // The whole seconds left on the game clock (the shot clock shows them).
    virtual int32_t getTimeLeft() = 0;
    // Draws the text as 3D text at the device's current world transform, with
    // the ambient light white during the draw and 0xFF000000 after it.
    virtual void drawText3D(const TString& text, int32_t style) = 0;
};
