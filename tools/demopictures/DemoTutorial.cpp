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
#include "screens/ChecklistPanel.h"
#include "screens/OVScreenGame.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tools/demopictures/DemoPlayer.h"
#include "tutorial/CLILesson.h"
#include "tutorial/CLITutorial.h"
#include "tutorial/LessonTable.h"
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

// Lessons run this long before the player moves on: long enough to see the
// goal and the labels, short of every wait a lesson has (a computer player's
// first card, a bonus ball's life) so that no try-again box gets in the way.
constexpr double kLessonSeconds = 1.5;
constexpr double kPictureAfterSeconds = 1.0;
// A box or button stands still this long before it is clicked.
constexpr double kSteadySeconds = 0.3;
// After a click the next frames let the box it answers go away.
constexpr double kAfterClickSeconds = 0.5;

bool shown(const OVWidget* widget) {
    return widget != nullptr && widget->visible;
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
        if (shown(confirm)) {
            if (clickWhenSteady(confirm->getOkButton(), "Yes to skipping the lesson")) {
                ++lessonsSkipped;
            }
            return;
        }
        if (now - lessonSince < kLessonSeconds || lessonActed == lessonsStarted) {
            return;
        }
        const bool complete = lesson->isComplete && box->isContinueMode();
        if (clickWhenSteady(box->getButton(), std::string(complete ? "Continue" : "Skip") +
                                                  " on lesson " + std::to_string(lessonsStarted) +
                                                  ", " + lesson->name.toUtf8())) {
            lessonActed = lessonsStarted;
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
