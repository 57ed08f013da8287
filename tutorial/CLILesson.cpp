/*
 * Implements the base lesson's defaults and shared operations. The question hooks accept
 * everything. The state hooks answer as a learner-only lesson: the view is locked, the clock is
 * stopped, the game is paused, and there is no time display and no bonus balls. start, tryAgain
 * and onTryAgainClosed use the driver's lesson box and music flag, and dealTable builds a fresh
 * table through the client game. Each lesson takes a serial from a shared counter when
 * constructed. The try-again callback carries that serial instead of a lesson pointer, and the
 * driver looks the lesson up by it.
 */
#include "tutorial/CLILesson.h"

#include "client/CLIGameInstance.h"
#include "core/OVLog.h"
#include "engine/ResourceManager.h"
#include "engine/SoundManager.h"
#include "engine/scene/TextBubbleObject.h"
#include "tutorial/CLITutorial.h"

// Shared by every lesson; the first lesson built gets 1, the next 2, and so on, so a lesson
// created at a freed address still gets a new serial.
uint32_t CLILesson::nextSerial = 1;

namespace {

TString text(std::u16string_view key) {
    // Returns an empty string when no resource manager exists, for example after the tool resets
    // it, instead of dereferencing null.
    return gResourceManager ? gResourceManager->getText(key) : TString();
}

// The try-again box's OK: it names its lesson by serial, so that a box left
// open while the lessons were cleared reports to nobody.
class TryAgainClosed final : public OVCallback {
public:
    TryAgainClosed(CLITutorial* driver, uint32_t lessonSerial)
        : tutorial(driver), serial(lessonSerial) {}
    void invoke() override {
        if (tutorial) {
            // The driver searches its current lessons for this serial and only logs when none
            // matches.
            tutorial->onTryAgainClosed(serial);
        }
    }

private:
    CLITutorial* tutorial;
    uint32_t serial;
};

}  // namespace

// Takes the next serial here, so serial order follows construction order.
CLILesson::CLILesson() : serial(nextSerial++) {}

CLILesson::~CLILesson() = default;

void CLILesson::start() {
    if (tutorial) {
        tutorial->showSkipButton();
    }
    // The Skip button shows before the table is arranged; the music check comes last and only acts
    // when a game pause stopped the music.
    arrangeTable();
    if (tutorial && tutorial->musicStopped) {
        if (gSoundManager) {
            gSoundManager->playSound(gSoundManager->getCurrentMusic(), -1, 0);
        }
        tutorial->musicStopped = false;
    }
}

void CLILesson::endLesson() {
    // Through setGoal the driver gets an empty goal. For a lesson that is not complete, the box
    // then shows the current-goal heading over an empty line.
    setName(TString());
    setGoal(TString());
}

void CLILesson::updateLesson(double seconds) {
    (void)seconds;
}

void CLILesson::onRender(gfx::RenderDevice* device) {
    (void)device;
}

bool CLILesson::checkMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                          CMNCardStack* hand) {
    (void)player;
    (void)source;
    (void)dest;
    (void)hand;
    // The base lets every move through; a concrete lesson narrows this to its script's expected
    // move.
    return true;
}

bool CLILesson::checkStockClick(CMNPlayer* player) {
    (void)player;
    return true;
}

bool CLILesson::checkZoomStart(CMNPlayer* player) {
    (void)player;
    return true;
}

void CLILesson::onZoomReleased() {}

void CLILesson::onStackLifted(CLIStack* hand) {
    (void)hand;
}

void CLILesson::onStackReleased() {}

bool CLILesson::allowGameEnd(int32_t endReason) {
    (void)endReason;
    // False keeps any end reason from finishing the game while a lesson runs.
    return false;
}

bool CLILesson::isViewLocked() {
    return true;
}

bool CLILesson::isClockStopped() {
    return true;
}

bool CLILesson::isGamePaused() {
    return true;
}

bool CLILesson::showsTimeLeft() {
    return false;
}

bool CLILesson::allowsBonusBalls() {
    return false;
}

void CLILesson::pauseComputerPlayers() {}
void CLILesson::resumeComputerPlayers() {}
void CLILesson::onSkipDialogOpened() {}
void CLILesson::onSkipDialogClosed() {}
void CLILesson::onBonusBallExpired() {}
void CLILesson::onBonusBallClicked() {}
void CLILesson::onTryAgainShown() {}
void CLILesson::onTryAgainHidden() {}

void CLILesson::setGoal(const TString& textToShow) {
    // Stored before the driver sees it, so the try-again message and a rollback can both read this
    // goal.
    goal = textToShow;
    if (tutorial) {
        tutorial->setGoalText(textToShow);
    }
}

void CLILesson::tryAgain() {
    // A second refusal while the box is open neither pauses again nor opens a second box.
    if (tryAgainShown) {
        return;
    }
    if (game) {
        game->pauseClock();
        game->pauseStackClocks();
    }
    tryAgainShown = true;
    TString message = text(u"lesson.currentGoal");
    message += u"\n";
    // The message is the current-goal heading, a newline, then this lesson's goal.
    message += goal;
    if (tutorial && tutorial->getLessonBox()) {
        tutorial->getLessonBox()->showTryAgain(text(u"lesson.tryAgain"), message,
                                               std::make_unique<TryAgainClosed>(tutorial, serial));
    }
    onTryAgainShown();
}

void CLILesson::onTryAgainClosed() {
    if (tutorial && tutorial->musicStopped) {
        if (gSoundManager) {
            gSoundManager->playSound(gSoundManager->getCurrentMusic(), -1, 0);
        }
        tutorial->musicStopped = false;
    }
    if (game) {
        // Only the main clock is resumed here.
        game->resumeClock();
    }
    tryAgainShown = false;
    onTryAgainHidden();
}

void CLILesson::removeHint(TextBubbleObject*& handle) {
    if (tutorial) {
        // The driver records the change so a refused move can restore the label.
        tutorial->removeHint(handle);
    } else if (handle) {
        // Without a driver, the label is marked dead and the caller's handle nulled directly.
        handle->dead = true;
        handle = nullptr;
    }
}

bool CLILesson::dealTable(GameType type, int32_t players) {
    if (!game) {
        gLog.logMessage(eLogLevelInfo, u"CLILesson::dealTable--> no client game");
        return false;
    }
    game->resetGame();
    int32_t difficulty = eDifficultyHard;
    int32_t duration = eDurationOneGame;
    // Uses the hard difficulty and a one-game duration whatever the menu settings say.
    game->setupGame(players, type, difficulty, duration, false);
    // The loader builds the table; the lesson's cards can only be placed on
    // the table it has finished.
    if (!game->waitUntilLoaded(kTableWaitMs)) {
        gLog.logMessage(eLogLevelInfo, u"CLILesson::dealTable--> the table was not built in time");
        return false;
    }
    // Runs only after the loader has finished, so setCardAt calls after dealTable work on the
    // completed table.
    game->finishBuildOnWindowThread();
    return true;
}
