// The tutorial's way through the program (DemoPlayer's --tutorial form): the
// game type chosen from the main menu, then every lesson of its tutorial
// started from the game screen's checklist and moved on with the lesson
// box's own buttons, all by mouse events in SDL's queue.

#include <SDL.h>

#include <cstdio>

#include "app/GameApp.h"
#include "app/PickRay.h"
#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "dialogs/ChecklistDlg.h"
#include "dialogs/ChooseGameDlg.h"
#include "dialogs/LessonDlg.h"
#include "dialogs/MessageBoxDlg.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/FlyingSuitObject.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/PlayerZone.h"
#include "engine/scene/TextBubbleObject.h"
#include "rules/CMNPlayer.h"
#include "screens/ChecklistPanel.h"
#include "screens/OVScreenGame.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tools/demopictures/DemoPlayer.h"
#include "tutorial/CLILesson.h"
#include "tutorial/CLITutorial.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/GolfLessons.h"
#include "tutorial/lessons/ScriptedLesson.h"
#include "tutorial/lessons/SpyingLesson.h"
#include "ui/OVButton.h"
#include "ui/OVMenu.h"
#include "ui/OVMenuItem.h"

namespace {

// A type's name on the command line, its main-menu item beneath "Choose
// Game" and the panel that item opens.
struct TutorialRoute {
    const char* name;
    GameType type;
    int menuItem;
    int panel;
};

constexpr TutorialRoute kRoutes[] = {
    {"klondike", GameType::Klondike, 3, ePanelGameKlondike},
    {"golf", GameType::Golf, 4, ePanelGameGolf},
    {"thirteen", GameType::Thirteen, 5, ePanelGame13InMiddle},
    {"freecell", GameType::Freecell, 6, ePanelGameFreecell},
    {"speedfrog", GameType::SpeedFrog, 7, ePanelGameSpeedFrog},
};

const TutorialRoute* routeOf(const std::string& name) {
    for (const TutorialRoute& route : kRoutes) {
        if (name == route.name) {
            return &route;
        }
    }
    return nullptr;
}

// A step the player cannot play by the labels is skipped when it has not
// moved on for this long (a spying hold is 5 s); the longest wait of a lesson for a computer
// player's card is 6 s.
constexpr double kGiveUpSeconds = 10.0;
// A Skip's question shows within this long, or the Skip is pressed again.
constexpr double kConfirmSeconds = 3.0;
constexpr int kSkipRetries = 3;
// Frames a card is carried from its pile to the labelled one.
constexpr int kCarryFrames = 6;
// A moment on each step before the player acts, to see goal and labels.
constexpr double kLookSeconds = 0.6;
constexpr double kPictureAfterSeconds = 1.0;
// A box or button stands still this long before it is clicked.
constexpr double kSteadySeconds = 0.3;
// After a click the next frames let the box it answers go away.
constexpr double kAfterClickSeconds = 0.5;

bool shown(const OVWidget* widget) {
    return widget != nullptr && widget->visible;
}

bool insideLessonBox(GameApp& app, int x, int y) {
    auto* screen = dynamic_cast<OVScreenGame*>(app.getRootWidget()->getGameScreen());
    const OVWidget* box = screen ? screen->getLessonDialog() : nullptr;
    return shown(box) && x >= box->rect.left && x < box->rect.right && y >= box->rect.top &&
           y < box->rect.bottom;
}

// The card of the source pile a step's move starts from: the card the step
// names, else the bottom of a run of the size it wants, else the card hint
// A's arrow points at (an arrow is placed over a card's upper edge), else
// the top card.
int32_t cardToDrag(const ScriptedLesson& lesson, const lesson::Step& step, const CLIStack& source) {
    const int32_t count = source.getNumCards();
    if (count == 0) {
        return -1;
    }
    if (step.expect.rank != 0) {
        for (int32_t i = count - 1; i >= 0; --i) {
            const CLICard* card = source.cardAt(i);
            if (card && card->isFaceUp() && card->getRank() == step.expect.rank &&
                card->getSuit() == step.expect.suit) {
                return i;
            }
        }
        return -1;
    }
    if (step.expect.handSize > 0) {
        return count >= step.expect.handSize ? count - step.expect.handSize : -1;
    }
    TextBubbleObject* label = lesson.hintLabelA;
    if (label == nullptr || label->dead) {
        return count - 1;
    }
    const gfx::Vec3 arrow = label->getTargetPoint();
    int32_t best = -1;
    float nearest = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const CLICard* card = source.cardAt(i);
        if (card == nullptr || !card->isFaceUp()) {
            continue;
        }
        const float dx = card->position.x - arrow.x;
        const float dz = card->position.z + 30.0f - arrow.z;
        const float distance = dx * dx + dz * dz;
        if (best < 0 || distance <= nearest) {
            best = i;
            nearest = distance;
        }
    }
    return best >= 0 ? best : count - 1;
}

}  // namespace

bool DemoPlayer::knowsTutorial(const std::string& name) {
    return routeOf(name) != nullptr;
}

bool DemoPlayer::clickWhenSteady(const OVButton* button, const std::string& what) {
    if (!shown(button) || !button->enabled || now < nextTry) {
        return false;
    }
    if (button != steadyButton || button->rect.left != steadyLeft ||
        button->rect.top != steadyTop) {
        steadyButton = button;
        steadyLeft = button->rect.left;
        steadyTop = button->rect.top;
        steadySince = now;
        return false;
    }
    if (now - steadySince < kSteadySeconds) {
        return false;
    }
    const int x = (button->rect.left + button->rect.right) / 2;
    const int y = (button->rect.top + button->rect.bottom) / 2;
    click(x, y);
    steadyButton = nullptr;
    nextTry = now + kAfterClickSeconds;
    // Each answered box is progress: the tutorial's bound starts again.
    stageDeadline = now + 60;
    note("clicked " + what + " at " + std::to_string(x) + "," + std::to_string(y));
    return true;
}

void DemoPlayer::chooseGameType(GameApp& app) {
    const TutorialRoute* route = routeOf(options.tutorial);
    const OVScreenMainMenu* menuScreen = app.getRootWidget()->getMainMenu();
    const OVMenu* menu = menuScreen ? menuScreen->getMenu() : nullptr;
    const OVMenuItem* item = menu && route ? menu->item(route->menuItem) : nullptr;
    if (item == nullptr || !item->visible) {
        return;
    }
    // The items beneath slide open; the item is clicked once it stands still.
    if (item->rect.left != steadyLeft || item->rect.top != steadyTop || item != steadyButton) {
        steadyButton = item;
        steadyLeft = item->rect.left;
        steadyTop = item->rect.top;
        steadySince = now;
        return;
    }
    if (now - steadySince < kSteadySeconds) {
        return;
    }
    steadyButton = nullptr;
    click((item->rect.left + item->rect.right) / 2, (item->rect.top + item->rect.bottom) / 2);
    enter(Stage::GamePanel, 20, std::string("clicked the menu's ") + route->name + " item");
}

void DemoPlayer::useGamePanel(GameApp& app) {
    const TutorialRoute* route = routeOf(options.tutorial);
    const OVScreenMainMenu* menuScreen = app.getRootWidget()->getMainMenu();
    const ChooseGameDlg* panel = menuScreen ? menuScreen->getChooseGameDlg() : nullptr;
    if (route == nullptr || panel == nullptr || !panel->visible ||
        menuScreen->getOpenPanel() != route->panel) {
        return;
    }
    if (clickWhenSteady(panel->getPlayButton(), "the game panel's play button")) {
        enter(Stage::StartingGame, 120, "game type " + options.tutorial + " chosen");
    }
}

void DemoPlayer::runTutorial(GameApp& app) {
    const TutorialRoute* route = routeOf(options.tutorial);
    auto* screen = dynamic_cast<OVScreenGame*>(app.getRootWidget()->getGameScreen());
    if (route == nullptr || screen == nullptr || gTutorial == nullptr) {
        fail("no game screen or tutorial to run");
        requestClose();
        return;
    }
    CLITutorial& tutorial = *gTutorial;
    const int32_t state = tutorial.getTutorialState();

    if (!tutorialAsked) {
        tutorialAsked = clickWhenSteady(screen->getTutorialButton(), "the Tutorial button");
        return;
    }
    if (state == eTutorialOff && !closingAnswered) {
        MessageBoxDlg* prompt = screen->getTutorialStartPrompt();
        if (shown(prompt)) {
            clickWhenSteady(prompt->getOkButton(), "the tutorial prompt's OK");
        }
        return;
    }
    if (state == eTutorialLessonIntro) {
        if (options.shortRun && lessonsStarted > 0) {
            note("closing on the checklist after the first lesson");
            completedRun = true;
            requestClose();
            return;
        }
        auto* panel = dynamic_cast<ChecklistPanel*>(screen->getChecklist());
        ChecklistDlg* checklist = panel ? panel->getChecklist() : nullptr;
        if (shown(panel) && checklist &&
            clickWhenSteady(checklist->getOkButton(), "the checklist's OK")) {
            ++lessonsStarted;
            lessonsListed = tutorial.getLessonNames().size();
            lessonSince = now;
            lessonStep = -1;
        }
        return;
    }
    if (state == eTutorialLessonRunning) {
        auto* box = dynamic_cast<LessonDlg*>(screen->getLessonDialog());
        CLILesson* lesson = tutorial.getCurrentLesson();
        if (box == nullptr || lesson == nullptr) {
            return;
        }
        if (lessonsStarted == 1 && !lessonPictureTaken &&
            now - lessonSince > kPictureAfterSeconds) {
            askPicture("tutorial-" + options.tutorial + ".png");
            lessonPictureTaken = true;
            note("picture of the first lesson: " + lesson->goal.toUtf8());
            return;
        }
        MessageBoxDlg* confirm = box->getConfirmBox();
        if (lesson->tryAgainShown) {
            // A move the lesson refused: OK on its try-again box, and this
            // step is left to the skip.
            for (const auto& child : box->getChildren()) {
                auto* tryAgain = dynamic_cast<MessageBoxDlg*>(child.get());
                if (tryAgain && tryAgain != confirm && shown(tryAgain) &&
                    clickWhenSteady(tryAgain->getOkButton(), "OK on the try-again box")) {
                    refusedLesson = lessonsStarted;
                    refusedStep = lesson->step;
                }
            }
            return;
        }
        if (shown(confirm)) {
            if (clickWhenSteady(confirm->getOkButton(), "Yes to skipping the lesson")) {
                ++lessonsSkipped;
            }
            return;
        }
        if (dragTarget != nullptr) {
            CLIGameInstance& game = app.getClientGame();
            if (dragFrames == kCarryFrames && game.heldHand == nullptr) {
                note("the press lifted nothing");
            }
            if (dragFrames == 1) {
                // Where the last frame drew the hand, against the release point.
                int handX = -1, handY = -1;
                if (game.heldHand != nullptr) {
                    toWindow(app, game.heldHand->position, handX, handY);
                }
                int topX = -1, topY = -1;
                toWindow(app, topOf(*dragTarget), topX, topY);
                note("let go at " + std::to_string(pointerX) + "," + std::to_string(pointerY) +
                     " (hand drawn at " + std::to_string(handX) + "," + std::to_string(handY) +
                     ", the target's top at " + std::to_string(topX) + "," + std::to_string(topY) +
                     ")");
                dropStep = lesson->step;
                dropWatched = true;
            }
            carryHeldCard(app);
            return;
        }
        if (dropWatched && app.getClientGame().animatedMoves.empty() &&
            (lesson->step != dropStep || lesson->tryAgainShown || now > nextTry)) {
            dropWatched = false;
            note(lesson->tryAgainShown ? std::string("the lesson refused the move")
                 : lesson->step != dropStep
                     ? "the move took the lesson from step " + std::to_string(dropStep) + " to " +
                           std::to_string(lesson->step)
                     : std::string("the move left the lesson at its step"));
        }
        if (lesson->step != lessonStep) {
            lessonStep = lesson->step;
            stepSince = now;
        }
        if (lessonActed == lessonsStarted && now - actedAt > kConfirmSeconds) {
            // The Skip brought no question (a press the game was still
            // busy with took it): give up the hand and press again.
            note("no question after Skip on lesson " + std::to_string(lessonsStarted));
            lessonActed = 0;
            if (++skipRetries > kSkipRetries) {
                fail("the lesson box's Skip brings no question");
                requestClose();
                return;
            }
        }
        if (lessonActed == lessonsStarted || now - stepSince < kLookSeconds) {
            return;
        }
        const bool complete = lesson->isComplete && box->isContinueMode();
        const bool refused = refusedLesson == lessonsStarted && refusedStep == lesson->step;
        if (!complete && !refused && now - stepSince < kGiveUpSeconds) {
            playStep(app, *lesson);
            return;
        }
        if (!complete && app.getClientGame().heldHand != nullptr) {
            release(pointerX, pointerY);
            nextTry = now + kAfterClickSeconds;
            return;
        }
        if (clickWhenSteady(box->getButton(),
                            (complete ? std::string("Continue")
                                      : "Skip at step " + std::to_string(lesson->step)) +
                                " on lesson " + std::to_string(lessonsStarted) + ", " +
                                lesson->name.toUtf8())) {
            lessonActed = lessonsStarted;
            actedAt = now;
            lessonsContinued += complete ? 1 : 0;
        }
        return;
    }
    if (state == eTutorialFinished) {
        if (clickWhenSteady(screen->getClosingBox()->getOkButton(), "the closing message's OK")) {
            closingAnswered = true;
        }
        return;
    }
    if (state == eTutorialOff && closingAnswered) {
        CLIGameInstance& game = app.getClientGame();
        if (game.tutorialMode || !game.isLoaded() || game.getState() != GameState::Playing) {
            return;
        }
        const size_t expected = lessonsOf(route->type).size();
        note("tutorial over: " + std::to_string(lessonsStarted) + " lessons started (" +
             std::to_string(lessonsContinued) + " complete, " + std::to_string(lessonsSkipped) +
             " skipped) of " + std::to_string(lessonsListed) + " listed; a new game plays");
        if (static_cast<size_t>(lessonsStarted) != expected || lessonsListed != expected) {
            fail("the tutorial ran " + std::to_string(lessonsStarted) +
                 " lessons, its table holds " + std::to_string(expected));
        }
        // Every lesson can be played by mouse: a skipped one is a step the
        // player's input did not carry out.
        if (lessonsSkipped > 0) {
            fail(std::to_string(lessonsSkipped) + " lessons were skipped, not played");
        }
        completedRun = true;
        requestClose();
    }
}

void DemoPlayer::playStep(GameApp& app, CLILesson& lesson) {
    CLIGameInstance& game = app.getClientGame();
    if (auto* spying = dynamic_cast<SpyingLesson*>(&lesson)) {
        spyOn(app, *spying);
        return;
    }
    if (now < nextTry || game.heldHand != nullptr || !game.animatedMoves.empty() ||
        game.hasInputBlocker()) {
        return;
    }
    nextTry = now + kAfterClickSeconds;
    int x = 0, y = 0;
    if (dynamic_cast<CLILessonGolfClickingOnBonusBalls*>(&lesson) != nullptr) {
        // A click on the first ball in the air.
        for (const auto& entry : game.getSceneObjects()) {
            auto* ball = dynamic_cast<FlyingSuitObject*>(entry.object);
            if (ball && !ball->dead && toWindow(app, ball->position, x, y)) {
                click(x, y);
                return;
            }
        }
        return;
    }
    auto* scripted = dynamic_cast<ScriptedLesson*>(&lesson);
    if (scripted == nullptr || scripted->step < 1 || scripted->step > scripted->stepCount()) {
        return;
    }
    const lesson::Step& current = scripted->stepAt(scripted->step);
    if (current.wait > 0.0) {
        return;  // the computer player's card comes by itself
    }
    CMNPlayer* me = game.getLocalPlayer();
    if (current.expect.action == lesson::Action::StockClick) {
        CLIStack* stock = me ? dynamic_cast<CLIStack*>(me->getStock()) : nullptr;
        if (stock && toWindow(app, topOf(*stock), x, y)) {
            click(x, y);
            ++stockClicks;
            nextTry = now + 1.0;
        }
        return;
    }
    // The card hint A points at: the bottom card of the run the step moves.
    CLIStack* source = current.hintA.key ? scripted->pile(current.hintA.pile) : nullptr;
    const int32_t at = source ? cardToDrag(*scripted, current, *source) : -1;
    const CLICard* card = at >= 0 ? source->cardAt(at) : nullptr;
    if (card == nullptr || !aimAtCard(app, *source, at, x, y)) {
        return;
    }
    if (insideLessonBox(app, x, y)) {
        return;  // the box stands over the card: left to the skip
    }
    if (source->pileKind() == PileKind::GolfTableau) {
        click(x, y);  // a Golf card goes onto the waste by a click
        return;
    }
    CLIStack* dest = current.hintB.key ? scripted->pile(current.hintB.pile) : nullptr;
    if (dest == nullptr && current.expect.destKind && current.expect.destIndex >= 0) {
        dest = scripted->pile({*current.expect.destKind, current.expect.destIndex});
    }
    if (dest == nullptr) {
        // Any common stack that takes the card.
        for (int32_t i = 0; i < game.getNumCommonStacks() && dest == nullptr; ++i) {
            auto* common = dynamic_cast<CLIStack*>(game.getCommonStack(i));
            dest = common && common->canAcceptCard(card) ? common : nullptr;
        }
    }
    if (dest == nullptr) {
        return;
    }
    ++presses;
    note("pressed on step " + std::to_string(scripted->step) + " the card " +
         std::to_string(card->getRank()) + "/" + std::to_string(static_cast<int>(card->getSuit())) +
         " (card " + std::to_string(at + 1) + " of " + std::to_string(source->getNumCards()) +
         " in its pile) at " + std::to_string(x) + "," + std::to_string(y));
    moveTo(x, y);
    press(x, y);
    dragTarget = dest;
    dragFrames = kCarryFrames;
}

bool DemoPlayer::aimAtCard(GameApp& app, const CLIStack& pile, int32_t index, int& x,
                           int& y) const {
    const CLICard* card = pile.cardAt(index);
    const CameraSlot* slot = app.getCamera().current();
    if (card == nullptr || slot == nullptr || app.window() == nullptr) {
        return false;
    }
    CLIGameInstance& game = app.getClientGame();
    const plat::WindowRect client = app.window()->client();
    // The card's middle, then points towards its upper edge, which the
    // cards above it in a fan leave uncovered.
    for (const float part : {0.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f}) {
        int px = 0, py = 0;
        const gfx::Vec3 point = card->position + gfx::Vec3{0, 0, part * card->localBoxMax.z};
        if (!toWindow(app, point, px, py)) {
            continue;
        }
        const PickRay ray = computePickRay(slot->view, app.getProjection(), UIPoint{px, py},
                                           client.width(), client.height());
        if (game.pickSceneObject(ray.origin, ray.direction) != &pile) {
            continue;
        }
        // The nearest card the ray meets, as the pile picks.
        int32_t picked = -1;
        float nearest = 0.0f;
        for (int32_t i = 0; i < pile.getNumCards(); ++i) {
            const CLICard* other = pile.cardAt(i);
            gfx::Vec3 hit;
            if (other == nullptr || !other->intersectRay(ray.origin, ray.direction, hit)) {
                continue;
            }
            const gfx::Vec3 d = hit - ray.origin;
            const float distance = gfx::dot(d, d);
            if (picked < 0 || distance <= nearest) {
                picked = i;
                nearest = distance;
            }
        }
        if (picked == index) {
            x = px;
            y = py;
            return true;
        }
    }
    return false;
}

void DemoPlayer::spyOn(GameApp& app, SpyingLesson& lesson) {
    CLIGameInstance& game = app.getClientGame();
    const bool holding = (buttons & SDL_BUTTON_LMASK) != 0;
    if (lesson.step == 2 || lesson.step == 4) {
        // Held over the player: let go once the lesson's hold time is up.
        if (holding && lesson.holdTimeLeft() <= 0.0) {
            release(pointerX, pointerY);
            note("released the hold over seat " + std::to_string(lesson.step / 2));
            nextTry = now + kAfterClickSeconds;
        }
        return;
    }
    if (lesson.step != 1 && lesson.step != 3) {
        return;
    }
    if (holding) {
        // A press that started no hold (the lesson restarted its part).
        release(pointerX, pointerY);
        nextTry = now + kAfterClickSeconds;
        return;
    }
    if (now < nextTry || game.heldHand != nullptr || game.hasInputBlocker() ||
        app.getCamera().currentSlot != 0) {
        return;
    }
    const int32_t seat = lesson.step == 1 ? 1 : 2;
    const CameraSlot* slot = app.getCamera().current();
    const plat::WindowRect client = app.window()->client();
    for (const auto& entry : game.getSceneObjects()) {
        auto* zone = dynamic_cast<PlayerZone*>(entry.object);
        if (zone == nullptr || zone->dead || zone->zonePlayer == nullptr ||
            zone->zonePlayer->getSeat() != seat) {
            continue;
        }
        gfx::Vec3 boxMin, boxMax;
        zone->getWorldBox(boxMin, boxMax);
        int x = 0, y = 0;
        if (!toWindow(app, (boxMin + boxMax) * 0.5f, x, y)) {
            continue;
        }
        const PickRay ray = computePickRay(slot->view, app.getProjection(), UIPoint{x, y},
                                           client.width(), client.height());
        if (game.pickSceneObject(ray.origin, ray.direction) != zone) {
            note("the middle of seat " + std::to_string(seat) + "'s zone picks another object");
            nextTry = now + kAfterClickSeconds;
            return;
        }
        moveTo(x, y);
        press(x, y);
        note("pressed and holding over seat " + std::to_string(seat) + " at " + std::to_string(x) +
             "," + std::to_string(y));
        nextTry = now + kAfterClickSeconds;
        return;
    }
}
