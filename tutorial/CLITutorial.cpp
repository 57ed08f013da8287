/*
 * Drives the tutorial: it builds the lessons for a game type, keeps the current index and state,
 * and forwards the client game's events and questions to the current lesson, but only while its
 * state is lesson running. A lesson's acceptance of a move stays provisional. checkMove snapshots
 * the step, completion and goal, and label handles are recorded as they change. onMoveJudged then
 * commits or rolls back that record. Any later check, frame, lesson change or clear commits it.
 * The expected order is startTutorial, then setTutorialState(eTutorialLessonRunning) and
 * startCurrentLesson. nextLesson only moves to the ready state.
 */
#include "tutorial/CLITutorial.h"

#include <algorithm>

#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "dialogs/LessonDlg.h"
#include "engine/ResourceManager.h"
#include "engine/SoundManager.h"
#include "engine/scene/FrogObject.h"
#include "engine/scene/TextBubbleObject.h"
#include "rules/CMNPlayer.h"
#include "tutorial/LessonDlgBox.h"
#include "tutorial/LessonTable.h"

// The single driver; lessons reach it both through their tutorial pointer and through this global.
std::unique_ptr<CLITutorial> gTutorial;

namespace {

TString text(std::u16string_view key) {
    return gResourceManager ? gResourceManager->getText(key) : TString();
}

const char16_t* gameNameKey(GameType type) {
    switch (type) {
        case GameType::Klondike:
            return u"trellane.klondike";
        case GameType::Freecell:
            return u"trellane.freecell";
        case GameType::Thirteen:
            return u"trellane.thirteenInMiddle";
        case GameType::Golf:
            return u"trellane.golf";
        case GameType::SpeedFrog:
            return u"trellane.speedFrog";
        case GameType::Random:
        case GameType::Spider:
            break;
    }
    // Random and Spider have no name key, so startTutorial adds no lessons for them and ends in
    // the load-error state.
    return nullptr;
}

std::vector<std::unique_ptr<CLILesson>> tableLessons(GameType type) {
    std::vector<std::unique_ptr<CLILesson>> made;
    // One lesson per maker, in the order lessonsOf lists them; a null result is kept here and
    // skipped by startTutorial.
    for (LessonMaker make : lessonsOf(type)) {
        made.push_back(make());
    }
    return made;
}

}  // namespace

CLITutorial::CLITutorial() : lessonSource(tableLessons) {}

CLITutorial::~CLITutorial() {
    clearLessons();
}

// --- Lifecycle and flow ------------------------------------------------------------------------

void CLITutorial::setLessonSource(LessonSource source) {
    // An empty source falls back to the table lessons, so lessonSource is always callable.
    lessonSource = source ? std::move(source) : LessonSource(tableLessons);
}

void CLITutorial::startTutorial(const CMNGameSettings& gameSettings) {
    // Clearing first commits any pending move and drops the previous game's lessons before new
    // ones are made.
    clearLessons();
    settings = gameSettings;
    title = text(u"tutorial.gettingStartedPlaying");
    const char16_t* nameKey = gameNameKey(settings.gameType);
    // Title and lessons are built only for a game type that has a name key.
    if (nameKey) {
        replaceToken(title, u"%*%nameOfGame%*%", text(nameKey));
        for (std::unique_ptr<CLILesson>& lesson : lessonSource(settings.gameType)) {
            if (lesson) {
                addLesson(std::move(lesson));
            }
        }
    }
    if (lessons.empty()) {
        // The game screen shows the load error for this state and ends the
        // tutorial; there is no lesson it could start.
        gLog.logMessage(eLogLevelInfo,
                        u"CLITutorial::startTutorial--> no lessons for game type [%d]",
                        static_cast<int32_t>(settings.gameType));
        // lessonIndex stays -1 and currentLesson null from clearLessons, so every hook treats the
        // tutorial as idle.
        setTutorialState(eTutorialLoadError);
        return;
    }
    lessonIndex = 0;
    // Nothing is started here; the caller sets the running state and calls startCurrentLesson.
    currentLesson = lessons.front().get();
}

void CLITutorial::clearLessons() {
    // Committed while the lessons still exist, since the pending record points at a lesson and its
    // label handles.
    commitPendingMove();
    for (std::unique_ptr<CLILesson>& lesson : lessons) {
        lesson.reset();
    }
    lessons.clear();
    lessonIndex = -1;
    currentLesson = nullptr;
    lessonAdvanced = false;
}

void CLITutorial::addLesson(std::unique_ptr<CLILesson> lesson) {
    if (!lesson) {
        return;
    }
    lesson->tutorial = this;
    // The game pointer is copied at add time; a game set on the driver later does not reach
    // lessons already added.
    lesson->game = game;
    lessons.push_back(std::move(lesson));
}

CLILesson* CLITutorial::getLesson(int32_t index) const {
    // Out-of-range indices, including the -1 of an idle driver, give null.
    if (index < 0 || index >= getLessonCount()) {
        return nullptr;
    }
    return lessons[static_cast<size_t>(index)].get();
}

std::vector<TString> CLITutorial::getLessonNames() const {
    std::vector<TString> names;
    for (const std::unique_ptr<CLILesson>& lesson : lessons) {
        names.push_back(lesson->name);
    }
    return names;
}

void CLITutorial::startCurrentLesson() {
    if (!currentLesson) {
        gLog.logMessage(eLogLevelInfo, u"CLITutorial::startCurrentLesson--> no current lesson");
        return;
    }
    if (lessonBox) {
        // Clears any congratulation colours left by the previous lesson.
        lessonBox->setTextColor(kNormalTextColour);
        lessonBox->setBackgroundColor(kNormalBackgroundColour);
    }
    congratulated = false;
    currentLesson->start();
    // Built after start so a name the lesson sets in start appears. Example: the third of five
    // lessons fills in 3 and 5.
    TString lessonTitle = text(u"tutorial.lessonIndexOfTotal");
    replaceToken(lessonTitle, u"%*%currentLessonIndex%*%", intToTString(lessonIndex + 1));
    replaceToken(lessonTitle, u"%*%totalNumLessons%*%", intToTString(getLessonCount()));
    replaceToken(lessonTitle, u"%*%nameOfLesson%*%", currentLesson->name);
    if (lessonBox) {
        lessonBox->setTitle(lessonTitle);
    }
}

void CLITutorial::nextLesson() {
    skipDialogOpen = false;
    if (!currentLesson) {
        // After the last lesson (or before any) there is nothing to move on
        // from; starting the list again would replay the tutorial.
        return;
    }
    // The pending move is settled against the outgoing lesson before it ends.
    commitPendingMove();
    currentLesson->endLesson();
    if (lessonIndex < getLessonCount() - 1) {
        ++lessonIndex;
        lessonAdvanced = true;
        currentLesson = lessons[static_cast<size_t>(lessonIndex)].get();
        // The next lesson only becomes current; it is not started until startCurrentLesson.
        lessonReady();
    } else {
        finishLessons();
    }
}

void CLITutorial::finishLessons() {
    lessonIndex = -1;
    // Leaves currentLesson null, so a further nextLesson returns early.
    currentLesson = nullptr;
    setTutorialState(eTutorialAllLessonsDone);
}

void CLITutorial::lessonReady() {
    setTutorialState(eTutorialLessonReady);
}

void CLITutorial::setTutorialState(int32_t newState) {
    // Relies on the states running contiguously from eTutorialOff to eTutorialLoadError; anything
    // else is logged and ignored.
    if (newState < eTutorialOff || newState > eTutorialLoadError) {
        gLog.logMessage(eLogLevelInfo, u"CLITutorial::setTutorialState--> no state [%d]", newState);
        return;
    }
    state = newState;
    if (state == eTutorialOff) {
        removeFrogLabel();
    }
}

void CLITutorial::updateTutorial(double seconds) {
    // A move check the rules never judged counts as accepted.
    commitPendingMove();
    if (currentLesson && !currentLesson->tryAgainShown) {
        currentLesson->updateLesson(seconds);
        // currentLesson is checked again because updateLesson runs lesson code that can reach the
        // driver.
        if (currentLesson && currentLesson->isComplete && !congratulated) {
            if (lessonBox) {
                lessonBox->setTextColor(kCongratsTextColour);
                lessonBox->setBackgroundColor(kCongratsBackgroundColour);
            }
            congratulated = true;
            // The lesson is complete by now, so setGoalText shows this text without the
            // current-goal heading.
            currentLesson->setGoal(text(u"tutorial.congratsCompletingLesson"));
            showContinueButton();
            focusLessonButton();
        }
    }
    if (frogLabel && game && game->getNumPlayers() > 0) {
        const CLIPlayer* local = dynamic_cast<const CLIPlayer*>(game->getPlayer(0));
        const FrogObject* frog = local ? local->getFrog() : nullptr;
        if (frog) {
            const gfx::Vec3& at = frog->getPosition();
            // The label is re-placed only when the frog's position differs exactly from the anchor
            // stored at the last placement.
            if (at.x != frogLabelAnchor.x || at.y != frogLabelAnchor.y ||
                at.z != frogLabelAnchor.z) {
                placeFrogLabel(0);
            }
        }
    }
}

void CLITutorial::setGoalText(const TString& goalText) {
    TString shown;
    // Example: an incomplete lesson with goal G shows the current-goal heading, a newline, then G;
    // a complete one shows G alone.
    if (currentLesson && currentLesson->isComplete) {
        shown = goalText;
    } else {
        shown = text(u"lesson.currentGoal");
        shown += u"\n";
        shown += goalText;
    }
    if (lessonBox) {
        lessonBox->setText(shown);
    }
}

void CLITutorial::showSkipButton() {
    if (lessonBox) {
        lessonBox->showSkipButton();
    }
}

void CLITutorial::showContinueButton() {
    if (lessonBox) {
        lessonBox->showContinueButton();
    }
}

void CLITutorial::focusLessonButton() {
    if (lessonBox) {
        lessonBox->focusButton();
    }
}

void CLITutorial::setLessonDialog(OVWidget* dialog) {
    // Any previous adapter is destroyed first. A null or non-lesson widget leaves no box, and
    // every box call is skipped.
    ownLessonBox.reset();
    lessonBox = nullptr;
    if (auto* box = dynamic_cast<LessonDlg*>(dialog)) {
        box->setNavigation(this);
        ownLessonBox = std::make_unique<LessonDlgBox>(*box);
        lessonBox = ownLessonBox.get();
    } else if (dialog) {
        gLog.logMessage(eLogLevelInfo, u"CLITutorial::setLessonDialog--> not a lesson box");
    }
}

void CLITutorial::replayMusic() {
    // Only restarts music that a game pause stopped.
    if (!musicStopped) {
        return;
    }
    if (gSoundManager) {
        gSoundManager->playSound(gSoundManager->getCurrentMusic(), -1, 0);
    }
    musicStopped = false;
}

void CLITutorial::onGamePaused() {
    if (gSoundManager) {
        gSoundManager->stopAll();
    }
    musicStopped = true;
    // A pause counts as a failed attempt only while a lesson runs, is unfinished and the Skip
    // dialog is closed.
    if (currentLesson && state == eTutorialLessonRunning && !currentLesson->isComplete &&
        !skipDialogOpen) {
        currentLesson->tryAgain();
    }
}

void CLITutorial::onSkipDialogOpened() {
    skipDialogOpen = true;
    // The flag is set even when no lesson is running, so a later pause does not open the try-again
    // box.
    if (reachesLesson()) {
        currentLesson->onSkipDialogOpened();
    }
}

void CLITutorial::onSkipDialogClosed() {
    skipDialogOpen = false;
    if (reachesLesson()) {
        currentLesson->onSkipDialogClosed();
    }
    replayMusic();
}

void CLITutorial::onTryAgainClosed(uint32_t lessonSerial) {
    for (const std::unique_ptr<CLILesson>& lesson : lessons) {
        // Matched by serial, not address; a serial from a cleared lesson matches nothing and is
        // only logged.
        if (lesson->serial == lessonSerial) {
            lesson->onTryAgainClosed();
            return;
        }
    }
    gLog.logMessage(eLogLevelInfo, u"CLITutorial::onTryAgainClosed--> the lesson is gone");
}

// --- Hooks
// ------------------------------------------------------------------------------------------

bool CLITutorial::reachesLesson() const {
    return currentLesson != nullptr && state == eTutorialLessonRunning;
}

bool CLITutorial::answersQuestions() const {
    // While the try-again box is open, the questions fall back to the driver's defaults instead of
    // asking the lesson.
    return reachesLesson() && !currentLesson->tryAgainShown;
}

bool CLITutorial::checkMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                            CMNCardStack* hand) {
    if (!reachesLesson()) {
        // Outside a running lesson the tutorial never blocks a move.
        return true;
    }
    // Settles any earlier check before the new snapshot overwrites the record.
    commitPendingMove();
    pending = PendingMove{};
    pending.lesson = currentLesson;
    pending.step = currentLesson->step;
    pending.isComplete = currentLesson->isComplete;
    pending.goal = currentLesson->goal;
    pendingOpen = true;
    const bool accepted = currentLesson->checkMove(player, source, dest, hand);
    if (accepted) {
        // Provisional until the rules judge the move (onMoveJudged).
        return true;
    }
    // Refused moves are committed at once, keeping any label changes the lesson made before
    // refusing.
    commitPendingMove();
    // Only seat 0's refused moves open the try-again box.
    if (player && player->getSeat() == 0) {
        currentLesson->tryAgain();
    }
    return false;
}

void CLITutorial::onMoveJudged(bool accepted) {
    if (!pendingOpen) {
        return;
    }
    if (accepted) {
        commitPendingMove();
    } else {
        rollBackPendingMove();
    }
}

bool CLITutorial::checkStockClick(CMNPlayer* player) {
    if (!reachesLesson()) {
        return true;
    }
    // Stock clicks take no snapshot, so an accepted click is never rolled back.
    if (currentLesson->checkStockClick(player)) {
        return true;
    }
    if (player && player->getSeat() == 0) {
        currentLesson->tryAgain();
    }
    return false;
}

bool CLITutorial::checkZoomStart(CMNPlayer* player) {
    if (!reachesLesson()) {
        return true;
    }
    if (currentLesson->checkZoomStart(player)) {
        return true;
    }
    // Unlike moves and stock clicks, a refused zoom opens the box whatever the seat.
    currentLesson->tryAgain();
    return false;
}

void CLITutorial::onZoomReleased() {
    if (reachesLesson()) {
        currentLesson->onZoomReleased();
    }
}

void CLITutorial::onStackLifted(CLIStack* hand) {
    if (reachesLesson()) {
        currentLesson->onStackLifted(hand);
    }
}

void CLITutorial::onStackReleased() {
    if (reachesLesson()) {
        currentLesson->onStackReleased();
    }
}

bool CLITutorial::allowGameEnd(int32_t endReason) {
    // With no running lesson the game may end.
    return reachesLesson() ? currentLesson->allowGameEnd(endReason) : true;
}

bool CLITutorial::isViewLocked() {
    // These defaults, used when no lesson answers, give the same learner-only answers as the base
    // lesson's hooks.
    return answersQuestions() ? currentLesson->isViewLocked() : true;
}

bool CLITutorial::isClockStopped() {
    return answersQuestions() ? currentLesson->isClockStopped() : true;
}

bool CLITutorial::isGamePaused() {
    return answersQuestions() ? currentLesson->isGamePaused() : true;
}

bool CLITutorial::showsTimeLeft() {
    return answersQuestions() ? currentLesson->showsTimeLeft() : false;
}

bool CLITutorial::allowsBonusBalls() {
    return answersQuestions() ? currentLesson->allowsBonusBalls() : false;
}

void CLITutorial::onBonusBallExpired() {
    if (reachesLesson()) {
        currentLesson->onBonusBallExpired();
    }
}

void CLITutorial::onBonusBallClicked() {
    if (reachesLesson()) {
        currentLesson->onBonusBallClicked();
    }
}

void CLITutorial::onRender(gfx::RenderDevice* device) {
    if (currentLesson) {
        // Rendering reaches the current lesson in every state, not just while it runs.
        currentLesson->onRender(device);
    }
}

// --- A move the rules still judge ---------------------------------------------------------------

CLITutorial::LabelChange& CLITutorial::labelChange(TextBubbleObject*& handle) {
    // One record per handle address. before is captured at the first change only, so several
    // replacements in one move keep the original label.
    for (LabelChange& change : pending.labels) {
        if (change.handle == &handle) {
            return change;
        }
    }
    LabelChange change;
    change.handle = &handle;
    change.before = handle;
    pending.labels.push_back(change);
    return pending.labels.back();
}

void CLITutorial::commitPendingMove() {
    if (!pendingOpen) {
        return;
    }
    pendingOpen = false;
    for (const LabelChange& change : pending.labels) {
        // Example: handle A replaced by B, then C, gives before A and made {B, C}; commit kills A
        // and B and keeps C.
        if (change.before && change.before != *change.handle) {
            killLabel(change.before);
        }
        for (TextBubbleObject* made : change.made) {
            if (made != *change.handle) {
                killLabel(made);
            }
        }
    }
    pending = PendingMove{};
}

void CLITutorial::rollBackPendingMove() {
    if (!pendingOpen) {
        return;
    }
    pendingOpen = false;
    CLILesson* lesson = pending.lesson;
    // The recorded lesson is compared by address with the lessons still owned; if it is gone, only
    // the record is dropped.
    const bool lessonExists = std::any_of(
        lessons.begin(), lessons.end(),
        [lesson](const std::unique_ptr<CLILesson>& owned) { return owned.get() == lesson; });
    if (!lessonExists) {
        pending = PendingMove{};
        return;
    }
    gLog.logMessage(
        eLogLevelInfo,
        u"CLITutorial::rollBackPendingMove--> the rules refused the move; step [%d] again",
        pending.step);
    // Walks the records newest first, kills every label made during the move, and points each
    // handle back at its label from before; in the example above, B and C die and A returns.
    for (auto change = pending.labels.rbegin(); change != pending.labels.rend(); ++change) {
        for (TextBubbleObject* made : change->made) {
            killLabel(made);
        }
        *change->handle = change->before;
    }
    lesson->step = pending.step;
    lesson->isComplete = pending.isComplete;
    // The goal is rewritten only when it changed, so the box text is left alone otherwise.
    if (lesson->goal != pending.goal) {
        lesson->setGoal(pending.goal);
    }
    pending = PendingMove{};
}
