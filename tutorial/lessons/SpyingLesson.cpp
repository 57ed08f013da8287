/*
 * Runs a five-step zoom lesson from the zoom callbacks, with holdEndTime, an app-clock deadline,
 * as the state the methods share. checkZoomStart moves a waiting step (1 or 3) to holding once the
 * right seat is zoomed. While holding (2 or 4), updateLesson redraws the goal and countdown from
 * that deadline. onZoomReleased then either advances or sends the learner back through
 * restartPart. start must go through restartPart(1) so that the step, goal and hint are all set
 * before the first zoom.
 */
#include "tutorial/lessons/SpyingLesson.h"

#include "ai/AISolverManager.h"
#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "engine/ResourceManager.h"
#include "rules/CMNPlayer.h"
#include "tutorial/CLITutorial.h"

SpyingLesson::SpyingLesson(GameType gameType, bool dealsNewGame, bool shotClockRuns)
    : type(gameType), newGame(dealsNewGame), clockRuns(shotClockRuns) {
    if (gResourceManager) {
        setName(gResourceManager->getText(u"lesson.spyingOnOthers"));
    }
}

void SpyingLesson::arrangeTable() {
    if (!game) {
        return;
    }
    if (newGame) {
        // Only a successful deal switches the game to Playing; on failure the state is left as it
        // was.
        if (dealTable(type)) {
            game->setState(GameState::Playing);
        }
    } else if (gAISolverManager) {
        // The computer players plan from the table the last lesson left.
        gAISolverManager->startGame(*game);
    }
}

void SpyingLesson::start() {
    CLILesson::start();
    restartPart(1);
}

void SpyingLesson::endLesson() {
    if (game) {
        game->hideHoldButtonCountdown();
    }
    removeHint(hintLabelA);
    CLILesson::endLesson();
}

double SpyingLesson::holdTimeLeft() const {
    // Goes negative once the deadline has passed, which is what the callers test with <= 0.0.
    return holdEndTime - gAppTime.load();
}

TString SpyingLesson::buildHoldText() const {
    const double left = holdTimeLeft();
    if (left <= 0.0 || !tutorial) {
        return gResourceManager ? gResourceManager->getText(u"lesson.releaseToZoomOut") : TString();
    }
    // Rounds to the nearest second: 4.6 s left shows 5, and 0.3 s rounds to 0, so it is raised to
    // 1 and the text never reads zero while time remains.
    int32_t seconds = static_cast<int32_t>(left + 0.5);
    if (seconds < 1) {
        seconds = 1;
    }
    return tutorial->goalHoldForSeconds(seconds);
}

TString SpyingLesson::buildClickOverGoal(int32_t position) {
    CMNPlayer* target = game ? game->getPlayer(position) : nullptr;
    TString goalText =
        tutorial && target ? tutorial->goalClickOverPlayer(target->getName()) : TString();
    // The deadline is set here so the appended hold text shows the full five seconds instead of
    // the release text from a deadline that has already passed, such as the initial 0.0.
    holdEndTime = gAppTime.load() + kHoldSeconds;
    goalText += u"  ";
    goalText += buildHoldText();
    return goalText;
}

void SpyingLesson::restartPart(int32_t part) {
    // Part 1 maps to step 1 and seat 1; any other part maps to step 3 and seat 2.
    step = part == 1 ? 1 : 3;
    setGoal(buildClickOverGoal(part == 1 ? 1 : 2));
    if (tutorial) {
        tutorial->showHint(
            gResourceManager ? gResourceManager->getText(u"tutorial.clickAreaAndHold") : TString(),
            hintLabelA, nullptr, -1, part, -1);
    }
}

void SpyingLesson::startHolding() {
    removeHint(hintLabelA);
    zoomedWrongPlayer = false;
    holdEndTime = gAppTime.load() + kHoldSeconds;
    ++step;
    setGoal(buildHoldText());
    if (game) {
        game->showHoldButtonCountdown(holdTimeLeft());
    }
}

void SpyingLesson::updateLesson(double seconds) {
    (void)seconds;
    // Only the holding steps are refreshed; the time shown comes from gAppTime, not from the
    // elapsed seconds passed in.
    if (step != 2 && step != 4) {
        return;
    }
    setGoal(buildHoldText());
    if (game) {
        game->showHoldButtonCountdown(holdTimeLeft());
    }
}

bool SpyingLesson::checkZoomStart(CMNPlayer* target) {
    // Always returns true, so no zoom is refused. A wrong target only sets the flag and leaves the
    // step waiting; the release that follows then restarts the part.
    if (step == 1 || step == 3) {
        const int32_t wanted = step == 1 ? 1 : 2;
        if (target && target->getSeat() == wanted) {
            startHolding();
        } else {
            zoomedWrongPlayer = true;
        }
    }
    return true;
}

void SpyingLesson::onZoomReleased() {
    if (game) {
        game->hideHoldButtonCountdown();
    }
    // A hold counts only if the right seat was zoomed and the deadline passed: with the
    // five-second hold, a release after 3 s leaves 2 s and fails.
    const bool heldLongEnough = !zoomedWrongPlayer && holdTimeLeft() <= 0.0;
    switch (step) {
        case 1:
            if (zoomedWrongPlayer || holdTimeLeft() > 0.0) {
                restartPart(1);
            }
            break;
        case 2:
            // A full hold moves on to part 2 (step 3); an early release goes back to part 1.
            restartPart(heldLongEnough ? 2 : 1);
            break;
        case 3:
            if (zoomedWrongPlayer || holdTimeLeft() > 0.0) {
                restartPart(2);
            }
            break;
        case 4:
            if (heldLongEnough) {
                step = 5;
                isComplete = true;
            } else {
                restartPart(2);
            }
            break;
        default:
            break;
    }
}
