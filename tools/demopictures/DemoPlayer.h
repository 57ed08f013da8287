#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "platform/gfx/Image.h"

class CLIStack;
class CLILesson;
class OVButton;

/*
================================================================================
DemoPlayer

Someone at the game's window, as the demonstration has one: it watches where
the running game stands after every frameMove and answers only with input
pushed into SDL's event queue, which the window reads as it reads a person's
(mouse moves, presses and releases at window pixels, F11, the desktop's close
request). It never calls the game's own input slots.

Its way through the game:
  loading -> startup screen -> main menu (picture) -> "Play Trellane" item
  -> the panel's play button -> game screen -> the local seat plays: a top
  card dragged to a foundation that takes it (every third one double-clicked
  instead), else a click on the stock
  -> after a few moves a picture with cards in flight, then F11, and the
  written screenshot is checked against the frame it was taken from
  -> (short run) close; (full run) play on to the results (picture), close.

With a tutorial it takes another way after the main menu (DemoTutorial.cpp):
  "Choose Game" -> the type's item -> the type panel's play button -> game
  screen -> Tutorial button -> OK -> for each lesson: the checklist's OK, the
  lesson played by its labels step by step (picture of the first), then
  Continue; a lesson it cannot play on (spying, a card deep in a pile) is
  skipped with Skip and Yes -> the closing message's OK -> the new game ->
  close.

The local seat's moves come from the rules (which top card a common stack
takes); the card's place on screen comes from the camera's view and the
game's projection, the inverse of the pick ray the game casts through the
pointer. Every wait is a condition on the game's state with a bound in game
time; a bound that runs out is a failure, and the window is closed.

  DemoPlayer player(options);
  ...after GameApp::frameMove:  player.afterFrameMove(app);
  ...after GameApp::render:     player.afterRender(app);
  player.failures()             // empty when every step was reached
================================================================================
*/
// Where a pile's top card lies; above the pile's place when it is empty.
gfx::Vec3 topOf(const CLIStack& pile);

struct DemoOptions {
    std::string pictureDir;  // where the PNG pictures go
    bool shortRun = false;   // a few moves, F11 and close, instead of a whole game
    uint32_t seed = 7;       // the deal's random seed
    // A game type's tutorial instead of a game ("klondike", "freecell",
    // "thirteen", "golf" or "speedfrog"): that type is chosen from the main
    // menu and every lesson its tutorial holds is run from the game screen's
    // Tutorial button to the closing message (with shortRun: the first
    // lesson, then close).
    std::string tutorial;
};

class DemoPlayer {
public:
    explicit DemoPlayer(DemoOptions options);
    // A game type's name that --tutorial takes.
    static bool knowsTutorial(const std::string& name);

    void afterFrameMove(GameApp& app);
    void afterRender(GameApp& app);

    struct Summary {
        int presses = 0;       // presses on top cards
        int lifts = 0;         // of them, the ones that lifted the card
        int drops = 0;         // cards carried to a foundation and let go
        int doubleClicks = 0;  // cards played to a foundation by a double click
        // Double clicks on a top card a foundation took that played nothing
        // (a computer player may fill the foundation first).
        int idleDoubleClicks = 0;
        int stockClicks = 0;  // clicks on the stock
        int lostPresses = 0;  // presses on a card that lifted nothing
    };
    Summary summary() const;
    // Every step of the run was reached (the close request included).
    bool completed() const { return completedRun; }
    const std::vector<std::string>& failures() const { return failureLines; }
    // What happened, one line per step, for the report.
    const std::vector<std::string>& journal() const { return journalLines; }

private:
    enum class Stage {
        Loading,
        MainMenu,
        PlayPanel,
        StartingGame,
        Playing,
        Results,
        Closing,
        Closed,
        ChooseGameMenu,
        GamePanel,
        Tutorial,
    };

    // --- The stages ---------------------------------------------------------------------
    void watchLoading(GameApp& app);
    void useMainMenu(GameApp& app);
    void usePlayPanel(GameApp& app);
    void waitForTable(GameApp& app);
    void play(GameApp& app);
    void waitOnResults(GameApp& app);

    // --- The tutorial (DemoTutorial.cpp) ---------------------------------------------------
    void chooseGameType(GameApp& app);
    void useGamePanel(GameApp& app);
    void runTutorial(GameApp& app);
    // The current step's action by the lesson's own labels: a stock click,
    // the labelled top card dragged to the labelled pile (clicked, in Golf),
    // a click on a bonus ball; nothing in a step that waits for a computer
    // player.
    void playStep(GameApp& app, CLILesson& lesson);
    // Clicks the button once it is shown and has stood still a moment (a box
    // slides or fades in); true when it was clicked.
    bool clickWhenSteady(const OVButton* button, const std::string& what);

    // --- The local seat -------------------------------------------------------------------
    void playLocalSeat(GameApp& app);
    void carryHeldCard(GameApp& app);
    bool startMove(GameApp& app);
    void checkScreenshot();
    // Where a ray through the pixel lands on the pile, for a failure's line.
    static std::string describeAim(GameApp& app, const CLIStack& pile, int x, int y);

    // --- Input through SDL's queue ----------------------------------------------------------
    void moveTo(int x, int y);
    void press(int x, int y);
    void release(int x, int y);
    void click(int x, int y);
    void tapKey(int32_t keycode, int32_t scancode);
    void requestClose();
    bool toWindow(GameApp& app, const gfx::Vec3& point, int& x, int& y) const;

    void enter(Stage next, double allowedSeconds, const std::string& line);
    void fail(const std::string& line);
    void note(const std::string& line);
    void askPicture(const std::string& name);

    DemoOptions options;
    Stage stage = Stage::Loading;
    // Game time since the process started: the start, the loading included.
    double stageDeadline = 300;
    double now = 0;
    uint32_t windowId = 0;
    int pointerX = 0, pointerY = 0;
    uint32_t buttons = 0;

    bool sawLoading = false;
    bool sawLoadingDrawn = false;
    bool sawStartup = false;
    double settledSince = 0;
    int lastButtonLeft = -1, lastButtonTop = -1;

    // The local seat.
    CLIStack* dragTarget = nullptr;
    int dragFrames = 0;
    bool pressPending = false;
    double nextTry = 0;
    double playingSince = 0;
    bool sawTableLoading = false;
    double lastLockReport = 0;
    bool sawTableLoaded = false;
    int presses = 0;
    int lifts = 0;
    int drops = 0;
    int doubleClicks = 0;
    int idleDoubleClicks = 0;
    CLIStack* doubleClickSource = nullptr;
    int32_t doubleClickSourceCards = 0;
    int stockClicks = 0;
    int lostPresses = 0;

    // F11 and its file.
    bool screenshotAsked = false;
    bool screenshotFrameKept = false;
    bool screenshotChecked = false;
    bool shotPendingBeforeRender = false;
    uint32_t clearBeforeRender = 0;
    uint32_t screenshotClear = 0;
    gfx::Image screenshotFrame;
    std::string screenshotPath;
    double resultsSince = 0;

    // The tutorial.
    int tutorialMenuItem = -1;
    int tutorialPanel = 0;
    int32_t tutorialType = -1;
    const void* steadyButton = nullptr;
    int steadyLeft = -1, steadyTop = -1;
    double steadySince = 0;
    bool tutorialAsked = false;
    int lessonsStarted = 0;
    int lessonsSkipped = 0;
    int lessonsContinued = 0;
    int lessonActed = 0;  // the lesson whose Skip or Continue was clicked
    double actedAt = 0;
    int skipRetries = 0;
    int refusedLesson = 0;  // the lesson and step whose move was refused
    int32_t refusedStep = -1;
    int32_t lessonStep = -1;
    double stepSince = 0;
    size_t lessonsListed = 0;
    double lessonSince = 0;
    bool lessonPictureTaken = false;
    bool closingAnswered = false;

    bool completedRun = false;
    std::string pictureWanted;
    std::vector<std::string> failureLines;
    std::vector<std::string> journalLines;
};
