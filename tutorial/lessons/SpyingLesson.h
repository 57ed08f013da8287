#pragma once

#include <cstdint>

#include "rules/CMNGameSettings.h"
#include "tutorial/CLILesson.h"

class TextBubbleObject;

/*
================================================================================
SpyingLesson

Teaches zooming onto an opponent: click and hold over the second player for
five seconds, release, then the same over the third player. The game runs
for real meanwhile (the computer players think and play, every move and
stock click is allowed), so the lesson refuses nothing; a wrong zoom or an
early release only starts the current part again.

Steps: 1 waiting for a zoom on the second player, 2 holding over it, 3
waiting for a zoom on the third player, 4 holding over it, 5 done. The game
types differ only in how the table is prepared and whether the shot clock
runs, which the per-type classes below set.
================================================================================
*/
class SpyingLesson : public CLILesson {
public:
    static constexpr double kHoldSeconds = 5.0;

    // newGame: deal a fresh game of `type`; otherwise keep the table and let
    // the computer players plan from it. clockRuns: the shot clock runs and
    // its time is drawn.
    SpyingLesson(GameType type, bool newGame, bool clockRuns);

    void arrangeTable() override;
    void start() override;
    void endLesson() override;
    void updateLesson(double seconds) override;
    bool checkZoomStart(CMNPlayer* target) override;
    void onZoomReleased() override;

    bool checkMove(CMNPlayer*, CMNCardStack*, CMNCardStack*, CMNCardStack*) override {
        return true;
    }
    bool checkStockClick(CMNPlayer*) override { return true; }
    bool isViewLocked() override { return false; }
    bool isGamePaused() override { return false; }
    bool isClockStopped() override { return !clockRuns; }
    bool showsTimeLeft() override { return clockRuns; }

    double holdTimeLeft() const;
    // "hold for s seconds" while time is left, then "release to zoom out".
    TString buildHoldText() const;

    double holdEndTime = 0.0;
    bool zoomedWrongPlayer = false;
    TextBubbleObject* hintLabelA = nullptr;

private:
    TString buildClickOverGoal(int32_t position);
    // Back to the start of part 1 (the second player) or part 2 (the third).
    void restartPart(int32_t part);
    void startHolding();

    GameType type;
    bool newGame;
    bool clockRuns;
};

class CLILessonKlondikeSpyingOnOthers : public SpyingLesson {
public:
    CLILessonKlondikeSpyingOnOthers() : SpyingLesson(GameType::Klondike, false, false) {}
};

class CLILessonFreecellSpyingOnOthers : public SpyingLesson {
public:
    CLILessonFreecellSpyingOnOthers() : SpyingLesson(GameType::Freecell, false, false) {}
};

class CLILessonThirteenInMiddleSpyingOnOthers : public SpyingLesson {
public:
    CLILessonThirteenInMiddleSpyingOnOthers() : SpyingLesson(GameType::Thirteen, true, false) {}
};

class CLILessonSpeedFrogSpyingOnOthers : public SpyingLesson {
public:
    CLILessonSpeedFrogSpyingOnOthers() : SpyingLesson(GameType::SpeedFrog, true, true) {}
};
