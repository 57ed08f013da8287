#pragma once

#include <cstdint>

#include "core/TString.h"

struct ScenePointer;

/*
================================================================================
CLIApplication

What the client game asks of the application: the game screen's buttons and
boxes (the application passes each call on to the screen manager, and drops
it while no screen exists, at start-up and shut-down), the pick ray under the
pointer, the back buffer's size, the music style of the next game and the
way back out of the game screen. The application sits above the client game,
so it implements this interface; tests use a recording fake.

Every call comes from the window thread: the end of a build reaches the
Menu button through the window thread's frame update (or a lesson's deal),
never from the loader thread.

  app->setHintEnabled(canHint());
  ScenePointer pointer;
  app->getPickRay(pointer);
================================================================================
*/
class CLIApplication {
public:
    virtual ~CLIApplication() = default;

    // --- The game screen's actions ----------------------------------------------------
    virtual void setUndoEnabled(bool enabled) = 0;
    virtual void setHintEnabled(bool enabled) = 0;
    virtual void setGameMenuOpen(bool open) = 0;
    virtual void setChatEnabled(bool enabled) = 0;
    virtual void setTutorialEnabled(bool enabled) = 0;
    virtual void setHintButtonVisible(bool visible) = 0;
    virtual void setUndoButtonVisible(bool visible) = 0;
    virtual void setRestartPending(bool pending) = 0;
    virtual void disableGameMenuButton() = 0;
    virtual void enableGameMenuButton() = 0;

    // --- Boxes the game screen shows ----------------------------------------------------
    virtual void hideThinkingBox() = 0;
    // Asks to keep or take back the hint's move; false: no hint was found.
    virtual void showHintResult(bool moveFound) = 0;
    virtual void showHoldButtonCountdown(double seconds) = 0;
    virtual void hideHoldButtonCountdown() = 0;
    virtual void setLessonDialogLeft(bool left) = 0;
    virtual void showHighScoreEntry() = 0;
    virtual void hideHighScoreEntry() = 0;
    // Leaves the game screen for the one before it.
    virtual void goBack() = 0;

    // --- What the client game reads -----------------------------------------------------
    // The pick ray and cursor point under the pointer now.
    virtual void getPickRay(ScenePointer& out) = 0;
    virtual int32_t getBackBufferWidth() = 0;
    virtual int32_t getBackBufferHeight() = 0;
    // The file name of the card back picture the player chose.
    virtual TString getCardBackTexture() = 0;
    // The next game plays the other set of music tracks.
    virtual void toggleMusicStyle() = 0;
};
