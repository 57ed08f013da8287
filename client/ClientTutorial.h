#pragma once

#include <cstdint>

#include "engine/scene/SceneTutorial.h"

class CLIStack;
class CMNCardStack;
class CMNPlayer;

namespace gfx {
class RenderDevice;
}

/*
================================================================================
ClientTutorial

The questions the client game asks the running lesson, on top of those the
3D objects ask (SceneTutorial). The tutorial sits above the client game, so it
implements this interface; the defaults answer as no lesson would, which is
also what the client game gets while no tutorial is attached. The client game
asks only while it is in tutorial mode.

Without a lesson, a game in tutorial mode stands still: the view, the clock
and the computer players are held, and the shared Speed Frog deck and the
bonus balls are off.

  if (tutorialMode && !tutorial->checkMove(player, source, dest, hand)) {
      ...fly the hand back
  }
  const bool landed = ...the rules judge the move;
  tutorial->onMoveJudged(landed);
================================================================================
*/
class ClientTutorial : public SceneTutorial {
public:
    // Whether the lesson accepts the move that just landed.
    virtual bool checkMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                           CMNCardStack* hand) {
        (void)player;
        (void)source;
        (void)dest;
        (void)hand;
        return true;
    }
    // The rules' verdict on the move the lesson just accepted: a lesson
    // moves on to its next step only once the move really happened, and
    // takes its step back when the rules refuse it. Reported once after
    // every accepted checkMove.
    virtual void onMoveJudged(bool accepted) { (void)accepted; }
    // Whether the camera may zoom to that player's seat.
    virtual bool checkZoomStart(CMNPlayer* player) {
        (void)player;
        return true;
    }
    virtual void onZoomReleased() {}
    virtual void onStackLifted(CLIStack* hand) { (void)hand; }
    virtual void onStackReleased() {}
    // Whether the game may end now for that reason.
    virtual bool allowGameEnd(int32_t endReason) {
        (void)endReason;
        return true;
    }
    // The camera holds still.
    virtual bool isViewLocked() { return true; }
    // The game clock stands still.
    virtual bool isClockStopped() { return true; }
    // The computer players do not think.
    virtual bool isGamePaused() { return true; }
    // Speed Frog: the shared deck plays and its timers show.
    virtual bool showsTimeLeft() { return false; }
    virtual bool allowsBonusBalls() { return false; }
    // The lesson's own overlay, drawn after the table.
    virtual void onRender(gfx::RenderDevice* device) { (void)device; }
};
