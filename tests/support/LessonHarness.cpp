/*
 * Implements the recording lesson box, the rewrite that makes every text show its key, and the
 * harness that plays a tutorial on the client game. The constructor rewrites the texts, then
 * installs a tutorial as gTutorial that writes into the recording box and is the game's tutorial.
 * A test calls beginTutorial, then startLesson, then takes actions. Each action splits a hand off
 * its pile into the scene and flies it, and settle runs frames until the game's three move lists
 * are empty. pressContinue and skipLesson move to the next lesson. The destructor clears the
 * lessons before the tutorial is destroyed.
 */
#include "tests/support/LessonHarness.h"

#include <map>
#include <string>
#include <string_view>

#include "client/AnimatedMove.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/OVStringTable.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/TextBubbleObject.h"
#include "rules/CMNPlayer.h"

// --- RecordingLessonBox
// ---------------------------------------------------------------------------

void RecordingLessonBox::setTitle(const TString& newTitle) {
    title = newTitle;
    calls.push_back("setTitle");
}

void RecordingLessonBox::setText(const TString& newText) {
    text = newText;
    calls.push_back("setText");
}

// continueShown records which of the two buttons was shown last; showSkipButton clears it.
void RecordingLessonBox::showSkipButton() {
    continueShown = false;
    calls.push_back("showSkipButton");
}

void RecordingLessonBox::showContinueButton() {
    continueShown = true;
    calls.push_back("showContinueButton");
}

void RecordingLessonBox::showTryAgain(const TString& boxTitle, const TString& message,
                                      std::unique_ptr<OVCallback> onOk) {
    tryAgainBoxes.push_back({boxTitle, message, std::move(onOk)});
    calls.push_back("showTryAgain");
}

// Pressed boxes stay in tryAgainBoxes with a null onOk, so its size counts every box shown and
// this counts only the unpressed ones.
int RecordingLessonBox::openTryAgainBoxes() const {
    int open = 0;
    for (const TryAgainBox& shown : tryAgainBoxes) {
        open += shown.onOk ? 1 : 0;
    }
    return open;
}

// The vector is in the order the boxes were shown, so the first one with an OK left is the oldest
// open box.
bool RecordingLessonBox::pressTryAgainOk() {
    for (TryAgainBox& shown : tryAgainBoxes) {
        if (shown.onOk) {
            // The box is gone once OK is pressed, whatever the callback does.
            std::unique_ptr<OVCallback> onOk = std::move(shown.onOk);
            // The callback lives in a local, so a box that invoke opens, which can move the
            // vector's elements, leaves it where it is.
            onOk->invoke();
            return true;
        }
    }
    return false;
}

// --- Texts that show their keys ---------------------------------------------------------------

void showKeysInTexts() {
    // Without a resource manager nothing is rewritten, and the test fails.
    OVStringTable* table = gResourceManager ? gResourceManager->getStringTable() : nullptr;
    if (!table) {
        ADD_FAILURE() << "no string table to rewrite";
        return;
    }
    constexpr std::u16string_view kMark = u"%*%";
    std::map<TString, TString> shown;
    for (const auto& [key, text] : table->getTexts()) {
        TString keyed(u"[");
        keyed += key;
        // Each placeholder, in the order the text holds them.
        size_t from = 0;
        // Example: key "k" with text "Hi %*%name%*%, %*%n%*%" becomes "[k %*%name%*% %*%n%*%]". An
        // opening mark with no closing mark ends the scan.
        for (;;) {
            const size_t open = text.find(kMark, from);
            if (open == TString::npos) {
                break;
            }
            // The search starts past the opening mark, so that mark is not taken as its own close.
            const size_t close = text.find(kMark, open + kMark.size());
            if (close == TString::npos) {
                break;
            }
            keyed += u" ";
            keyed += text.substr(open, close + kMark.size() - open);
            from = close + kMark.size();
        }
        keyed += u"]";
        shown[key] = keyed;
    }
    // The new texts are collected first and written in a second pass, so the table's texts are not
    // changed while they are being walked.
    for (const auto& [key, text] : shown) {
        table->setText(key, text);
    }
}

TString keyText(const char* key) {
    // After showKeysInTexts this gives the bracketed form, such as "[k %*%name%*%]".
    return gResourceManager->getText(TString::fromUtf8(key));
}

// --- LessonHarness ------------------------------------------------------------------------------

LessonHarness::LessonHarness(gfx::RenderDevice* device) : ClientGameFixture(device) {
    // The texts are rewritten before any lesson exists, so every text a lesson reads shows its
    // key.
    showKeysInTexts();
    gTutorial = std::make_unique<CLITutorial>();
    gTutorial->game = game.get();
    gTutorial->setLessonBox(&box);
    game->setTutorial(gTutorial.get());
}

LessonHarness::~LessonHarness() {
    // The lessons go before the game they play on; the game keeps no pointer.
    if (gTutorial) {
        gTutorial->clearLessons();
    }
    // The game's pointer is cleared before the tutorial it points to is destroyed.
    game->setTutorial(nullptr);
    gTutorial.reset();
}

void LessonHarness::beginTutorial(const std::vector<LessonFactory>& lessons) {
    game->enterTutorialMode();
    // The lambda holds its own copy of the list, and each call makes fresh lessons from it; the
    // game type is ignored.
    tutorial().setLessonSource([lessons](GameType) {
        std::vector<std::unique_ptr<CLILesson>> made;
        for (LessonFactory make : lessons) {
            made.push_back(make());
        }
        return made;
    });
    tutorial().startTutorial(game->getSettingsRef());
    // Only a successful load moves on to the checklist; an empty list leaves the load error.
    if (tutorial().getTutorialState() != eTutorialLoadError) {
        tutorial().setTutorialState(eTutorialLessonIntro);
    }
}

void LessonHarness::startLesson() {
    tutorial().setTutorialState(eTutorialLessonRunning);
    tutorial().startCurrentLesson();
}

void LessonHarness::pressContinue() {
    tutorial().nextLesson();
    // nextLesson leaves state 5 while a lesson follows, and the checklist then shows it (state 1).
    // After the last lesson, state 3 is left as it is.
    if (tutorial().getTutorialState() == eTutorialLessonReady) {
        tutorial().setTutorialState(eTutorialLessonIntro);
    }
}

void LessonHarness::skipLesson() {
    // The skip dialog is opened, then pressContinue stands for its Yes.
    tutorial().onSkipDialogOpened();
    pressContinue();
}

void LessonHarness::frame(double seconds) {
    // The clock moves first, so the game's update sees the new time.
    setTime(gAppTime.load() + seconds);
    game->update(seconds);
    tutorial().updateTutorial(seconds);
}

bool LessonHarness::settle() {
    double flown = 0.0;
    // Time is counted in frames, not wall time: the limit of 20 s allows about 1200 frames of 1/60
    // s.
    while (!game->animatedMoves.empty() || !game->cascadeMoves.empty() ||
           !game->turnMoves.empty()) {
        if (flown > kFlightLimitSeconds) {
            ADD_FAILURE() << "a move is still in the air after " << kFlightLimitSeconds << " s";
            return false;
        }
        frame();
        flown += kFrameSeconds;
    }
    return true;
}

CLIStack* LessonHarness::startDrag(CLIStack* source, int32_t fromIndex, CLIStack* dest) {
    if (!source || !dest || source->isEmpty()) {
        ADD_FAILURE() << "no pile to drag from or to";
        return nullptr;
    }
    // Example: with 5 cards, -1 gives index 4, so only the top card is split off.
    const int32_t at = fromIndex < 0 ? source->getNumCards() - 1 : fromIndex;
    std::unique_ptr<CMNCardStack> split = source->splitAt(at);
    auto* hand = dynamic_cast<CLIStack*>(split.get());
    if (!hand) {
        ADD_FAILURE() << "the pile made no hand";
        // A split that is not a CLIStack goes back onto its source, so the pile stays whole.
        if (split) {
            source->appendStack(*split);
        }
        return nullptr;
    }
    // Ownership moves from split to the scene.
    split.release();
    game->addSceneObject(std::unique_ptr<SceneObject>(hand));
    // The tutorial is told of the lift and the release, as the table input does, before the flight
    // starts.
    game->getClientTutorial().onStackLifted(hand);
    game->getClientTutorial().onStackReleased();
    SceneHandMove how;
    how.dragged = true;
    game->animateMove(source, dest, hand, how);
    return hand;
}

bool LessonHarness::drag(CLIStack* source, int32_t fromIndex, CLIStack* dest) {
    // A null destination counts as 0 cards here, and startDrag then refuses it.
    const int32_t before = dest ? dest->getNumCards() : 0;
    if (!startDrag(source, fromIndex, dest)) {
        return false;
    }
    settle();
    // A refused hand flies back, so only a move that stayed makes the destination grow.
    return dest->getNumCards() > before;
}

bool LessonHarness::dragAs(int32_t seat, CLIStack* source, int32_t fromIndex, CLIStack* dest) {
    const int32_t before = dest->getNumCards();
    const int32_t at = fromIndex < 0 ? source->getNumCards() - 1 : fromIndex;
    std::unique_ptr<CMNCardStack> split = source->splitAt(at);
    auto* hand = dynamic_cast<CLIStack*>(split.get());
    if (!hand) {
        ADD_FAILURE() << "no hand";
        return false;
    }
    split.release();
    game->addSceneObject(std::unique_ptr<SceneObject>(hand));
    // Unlike startDrag, the tutorial hears of no lift or release; the move carries the seat's
    // player and flies in an arc.
    AnimatedMoveSpec spec;
    spec.player = dynamic_cast<CLIPlayer*>(game->getPlayer(seat));
    spec.source = source;
    spec.dest = dest;
    spec.hand = hand;
    spec.arc = true;
    game->animateMove(spec);
    settle();
    return dest->getNumCards() > before;
}

bool LessonHarness::waitForNextStep() {
    const int32_t before = lesson()->step;
    // 240 frames of 0.25 s give 60 s of lesson time. settle runs only once the step has changed.
    for (int i = 0; i < 240; ++i) {
        frame(0.25);
        if (lesson()->step != before && settle()) {
            return true;
        }
    }
    return false;
}

void LessonHarness::expectRefused(const std::vector<WrongAction>& wrongs,
                                  const std::function<std::string()>& table, size_t lessonIndex,
                                  size_t stepNumber) {
    for (const WrongAction& wrong : wrongs) {
        SCOPED_TRACE(wrong.what + " in lesson " + std::to_string(lessonIndex) + " step " +
                     std::to_string(stepNumber));
        const std::string before = table();
        const int32_t step = lesson()->step;
        EXPECT_FALSE(wrong.act());
        settle();
        EXPECT_EQ(lesson()->step, step);
        EXPECT_EQ(table(), before);
        // The learner's refused action opens one box; a computer player's opens none.
        EXPECT_EQ(box.openTryAgainBoxes(), wrong.learner ? 1 : 0);
        // Every open box is closed, so the next action starts with none open.
        while (box.pressTryAgainOk()) {
        }
    }
}

bool LessonHarness::clickStock() {
    CMNPlayer* local = game->getLocalPlayer();
    if (!local) {
        ADD_FAILURE() << "no local player";
        return false;
    }
    // The lesson is asked first; if it refuses, nothing is dealt.
    if (!game->getTutorial().checkStockClick(local)) {
        return false;
    }
    game->dealFromStock(local, false);
    settle();
    return true;
}

bool LessonHarness::clickTopCard(CLIStack* pile) {
    if (!pile || pile->isEmpty()) {
        ADD_FAILURE() << "no card to click";
        return false;
    }
    const int32_t before = pile->getNumCards();
    ScenePointer pointer;
    // The pointer is aimed from 500 units above the top card straight down, so its ray meets that
    // card.
    pointer.origin = pile->topCard()->position + gfx::Vec3{0, 500, 0};
    pointer.direction = {0, -1, 0};
    pointer.cursor = pile->topCard()->position;
    game->onLeftMouseDown(pointer);
    game->onLeftMouseUp(pointer);
    settle();
    return pile->getNumCards() < before;
}

void LessonHarness::describePile(std::string& out, const char* name, const CMNCardStack* pile) {
    if (!pile) {
        return;
    }
    out += name;
    out += ':';
    for (const CMNCard* card : pile->getCards()) {
        // Example: a face-down rank 12 with suit value 2 gives "12Hv ". The % 5 keeps the index
        // inside the five letters.
        out += std::to_string(card->getRank()) + "?DHCS"[static_cast<int>(card->getSuit()) % 5] +
               (card->isFaceUp() ? "" : "v") + ' ';
    }
    out += '\n';
}

CLIStack* LessonHarness::tableau(int32_t playerIndex, int32_t index) const {
    // The result is null when the pile is not a CLIStack.
    return dynamic_cast<CLIStack*>(game->getPlayer(playerIndex)->getTableau(index));
}

CLIStack* LessonHarness::common(int32_t index) const {
    return dynamic_cast<CLIStack*>(game->getCommonStack(index));
}

CLIStack* LessonHarness::stock(int32_t playerIndex) const {
    return dynamic_cast<CLIStack*>(game->getPlayer(playerIndex)->getStock());
}

CLIStack* LessonHarness::waste(int32_t playerIndex) const {
    return dynamic_cast<CLIStack*>(game->getPlayer(playerIndex)->getWaste());
}

std::vector<TextBubbleObject*> LessonHarness::liveLabels() const {
    std::vector<TextBubbleObject*> labels;
    for (const CLIGameInstance::SceneEntry& entry : game->getSceneObjects()) {
        auto* label = dynamic_cast<TextBubbleObject*>(entry.object);
        // Labels marked dead are still in the scene but are left out.
        if (label && !label->dead) {
            labels.push_back(label);
        }
    }
    return labels;
}
