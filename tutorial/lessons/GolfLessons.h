#pragma once

#include <cstdint>

#include "tutorial/lessons/ScriptedLesson.h"

// The Golf tutorial, one player. The first lesson deals and arranges the
// table the next two play on; the last one runs the game freely and throws
// bonus balls.

// Six tableau cards in a row onto the waste. Only the card is compared:
// the rules already say where a Golf card may go.
class CLILessonGolfPlayingInSeries : public ScriptedLesson {
public:
    CLILessonGolfPlayingInSeries();
};

class CLILessonGolfDealingFromStock : public ScriptedLesson {
public:
    CLILessonGolfDealingFromStock();
};

// Sweeps the table down to its last few cards, then plays them out.
class CLILessonGolfWinningTheGame : public ScriptedLesson {
public:
    CLILessonGolfWinningTheGame();
    void arrangeTable() override;
};

// The game runs while the lesson throws bonus balls; a click on any ball
// completes it. When every ball has gone unclicked, the try-again box
// repeats the goal and its OK throws five more.
class CLILessonGolfClickingOnBonusBalls : public CLILesson {
public:
    static constexpr int32_t kBallsPerThrow = 5;

    CLILessonGolfClickingOnBonusBalls();

    void start() override;
    void arrangeTable() override {}
    void updateLesson(double seconds) override;
    bool checkMove(CMNPlayer*, CMNCardStack*, CMNCardStack*, CMNCardStack*) override {
        return true;
    }
    bool checkStockClick(CMNPlayer*) override { return true; }
    bool isViewLocked() override { return false; }
    bool isGamePaused() override { return false; }
    bool allowsBonusBalls() override { return step == 1; }
    void onSkipDialogOpened() override { skipDialogOpen = true; }
    void onSkipDialogClosed() override;
    void onBonusBallExpired() override;
    void onBonusBallClicked() override;
    void onTryAgainHidden() override { throwBonusBalls(); }

    // Five new balls; the count grows by the balls the game actually threw.
    void throwBonusBalls();
    // Bonus balls in the client game's scene that are still in the air.
    int32_t liveBalls() const;

    int32_t ballsInFlight = 0;
    bool skipDialogOpen = false;
};
