// The tutorial's way through the program (DemoPlayer's --tutorial form): the
// game type chosen from the main menu, then every lesson of its tutorial
// started from the game screen's checklist and moved on with the lesson
// box's own buttons, all by mouse events in SDL's queue.

#include <SDL.h>

#include <cstdio>

#include "app/GameApp.h"
#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "dialogs/ChecklistDlg.h"
#include "dialogs/ChooseGameDlg.h"
#include "dialogs/LessonDlg.h"
#include "dialogs/MessageBoxDlg.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/FlyingSuitObject.h"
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

// A lesson the player cannot play by the labels (the spying lessons, a card
// deeper in its pile) is skipped when it has not moved on for this long;
// the longest wait of a lesson for a computer player's card is 6 s.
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
            carryHeldCard(app);
            return;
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
        completedRun = true;
        requestClose();
    }
}

void DemoPlayer::playStep(GameApp& app, CLILesson& lesson) {
    CLIGameInstance& game = app.getClientGame();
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
    // The card hint A points at, when it is its pile's top card: a card
    // deeper in a fanned pile is left to the skip.
    CLIStack* source = current.hintA.key ? scripted->pile(current.hintA.pile) : nullptr;
    const CLICard* top = source ? source->topCard() : nullptr;
    if (top == nullptr ||
        (current.expect.rank != 0 &&
         (top->getRank() != current.expect.rank || top->getSuit() != current.expect.suit)) ||
        !toWindow(app, top->position, x, y)) {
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
            dest = common && common->canAcceptCard(top) ? common : nullptr;
        }
    }
    if (dest == nullptr) {
        return;
    }
    ++presses;
    moveTo(x, y);
    press(x, y);
    dragTarget = dest;
    dragFrames = kCarryFrames;
}
