/*
 * Plays the game through its own interface as a scripted user and records what it saw. After each
 * frame's update, afterFrameMove runs one step of a stage machine. The stages cover loading, the
 * menus and panels, the table, play, the results and closing, or the choose-game and tutorial
 * path, reading widgets and game state and pushing mouse and key events into SDL's queue for later
 * frames to handle. afterRender saves the picture asked for and keeps the back buffer of the frame
 * that served the F11 screenshot, which checkScreenshot compares pixel by pixel with the written
 * file. enter gives each stage a deadline; passing it fails the run and requests close.
 */
#include "tools/demopictures/DemoPlayer.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/PickRay.h"
#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "dialogs/PlayNowDlg.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/GameCamera.h"
#include "platform/gfx/GfxMath.h"
#include "rules/CMNPlayer.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "tools/offscreen/OffscreenPictures.h"
#include "ui/OVButton.h"
#include "ui/OVMenu.h"
#include "ui/OVMenuItem.h"

namespace {

// Prefix of every printed line, also passed to saveFrame.
constexpr const char* kProgram = "demo_pictures";
// The clear colour without its top byte, to compare with pixels masked to 24 bits.
constexpr uint32_t kGameClearRgb = GameApp::kGameClearColour & 0x00FFFFFFu;
// Local moves before the mid-game picture and the screenshot.
constexpr int kMovesBeforePicture = 2;
// Frames a carried card takes from its pile to the foundation.
constexpr int kDragFrames = 4;
// Every third card goes by a double click instead of a drag.
constexpr int kDoubleClickEvery = 3;

// The shared foundation kinds: startMove plays onto them but never takes a card from them.
bool isCommonKind(PileKind kind) {
    return kind == PileKind::Common || kind == PileKind::SpeedFrogCommon;
}

}  // namespace

// An empty pile yields a point one unit above its base, so there is still somewhere to aim.
gfx::Vec3 topOf(const CLIStack& pile) {
    if (const CLICard* top = pile.topCard()) {
        return top->position;
    }
    return pile.position + gfx::Vec3{0, 1, 0};
}

namespace {

void centreOf(const OVWidget& widget, int& x, int& y) {
    x = (widget.rect.left + widget.rect.right) / 2;
    y = (widget.rect.top + widget.rect.bottom) / 2;
}

// SDL_PushEvent returns 1 when the event was queued; anything else is reported with SDL's error
// text and returned as false.
bool pushEvent(SDL_Event& event) {
    if (SDL_PushEvent(&event) != 1) {
        std::fprintf(stderr, "%s: SDL refused an event: %s\n", kProgram, SDL_GetError());
        return false;
    }
    return true;
}

// Indexed by the Stage value as an int, so the names follow Stage's order; a value outside the
// eleven gives ?.
const char* stageName(int stage) {
    static const char* const kNames[] = {
        "while loading",
        "on the main menu",
        "waiting for the play panel",
        "waiting for the table",
        "while playing",
        "waiting for the results",
        "after the close request",
        "after the end",
        "on the choose-game menu",
        "waiting for the game panel",
        "in the tutorial",
    };
    return stage >= 0 && stage < 11 ? kNames[stage] : "?";
}

// One decimal place: 83.27 becomes 83.3 s.
std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

}  // namespace

DemoPlayer::DemoPlayer(DemoOptions demoOptions) : options(std::move(demoOptions)) {}

// --- Frames ----------------------------------------------------------------------------------

void DemoPlayer::afterFrameMove(GameApp& app) {
    // now is read once per frame and stamps every note and deadline set in it.
    now = gAppTime.load();
    // Injected events carry this id, so it is looked up once, as soon as the window exists.
    if (windowId == 0 && app.window() != nullptr) {
        windowId = SDL_GetWindowID(static_cast<SDL_Window*>(app.window()->nativeHandle()));
        // A desktop gives a new window the keyboard focus; the offscreen
        // driver has no desktop, so the player's side says it.
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId;
        event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        pushEvent(event);
    }
    // The deadline applies to every stage but the two closing ones; Closing checks its own
    // deadline below.
    if (stage != Stage::Closing && stage != Stage::Closed && now > stageDeadline) {
        fail(std::string("no progress in time ") + stageName(static_cast<int>(stage)));
        requestClose();
    }
    switch (stage) {
        case Stage::Loading:
            watchLoading(app);
            break;
        case Stage::MainMenu:
            useMainMenu(app);
            break;
        case Stage::PlayPanel:
            usePlayPanel(app);
            break;
        case Stage::StartingGame:
            waitForTable(app);
            break;
        case Stage::Playing:
            play(app);
            break;
        case Stage::Results:
            waitOnResults(app);
            break;
        case Stage::Closing:
            if (now > stageDeadline) {
                // The close request was not heard; the frame's own quit ends
                // the run so that the failure is reported, not hung on.
                fail("the close request did not end the program");
                stage = Stage::Closed;
                app.requestQuit();
            }
            break;
        case Stage::Closed:
            break;
        case Stage::ChooseGameMenu:
            chooseGameType(app);
            break;
        case Stage::GamePanel:
            useGamePanel(app);
            break;
        case Stage::Tutorial:
            runTutorial(app);
            break;
    }
    // Kept for afterRender: a request pending before render and gone after it marks the frame that
    // served the screenshot, whose clear colour is checked later.
    shotPendingBeforeRender = app.isScreenshotRequested();
    clearBeforeRender = app.clearColour();
}

void DemoPlayer::afterRender(GameApp& app) {
    // Only the first such frame is kept; readBackBuffer's result decides whether checkScreenshot
    // can run.
    if (shotPendingBeforeRender && !app.isScreenshotRequested() && !screenshotFrameKept &&
        app.getDevice() != nullptr) {
        // This frame went into the screenshot file: keep it to compare.
        screenshotFrameKept = app.getDevice()->readBackBuffer(screenshotFrame);
        screenshotClear = clearBeforeRender;
    }
    // askPicture only names the file; it is written here once the frame is drawn, and a second ask
    // before a render replaces the first.
    if (!pictureWanted.empty() && app.getDevice() != nullptr) {
        const std::string path = options.pictureDir + "/" + pictureWanted;
        if (!saveFrame(kProgram, *app.getDevice(), path)) {
            fail("cannot write " + path);
        }
        pictureWanted.clear();
    }
}

// --- The stages --------------------------------------------------------------------------------

void DemoPlayer::watchLoading(GameApp& app) {
    if (app.isLoading()) {
        if (!sawLoading) {
            note("loading screen");
        }
        sawLoading = true;
        // More than ten drawn frames lets the loading screen appear before its picture; the flag
        // keeps it to one picture.
        if (!sawLoadingDrawn && app.getLoadingScreen() != nullptr && app.getFramesDrawn() > 10) {
            askPicture("demo-loading.png");
            sawLoadingDrawn = true;
        }
    }
    if (app.isInterfaceStarted() && !sawStartup) {
        sawStartup = true;
        note("startup screen (interface started)");
    }
    const OVScreenManager* root = app.getRootWidget();
    // The menu counts as reached when the interface has started, no screen switch is running and
    // the main menu is current.
    if (root != nullptr && app.isInterfaceStarted() && root->getSwitchState() == eSwitchIdle &&
        root->getCurrentScreen() == root->getMainMenuScreen()) {
        if (!sawLoading) {
            fail("the loading screen was never shown");
        }
        enter(Stage::MainMenu, 30, "main menu");
        // Starts the settle time that useMainMenu waits on.
        settledSince = now;
    }
}

void DemoPlayer::useMainMenu(GameApp& app) {
    const OVScreenMainMenu* menuScreen = app.getRootWidget()->getMainMenu();
    const OVMenu* menu = menuScreen ? menuScreen->getMenu() : nullptr;
    // Both paths below click an item by index, so a menu without a first item ends the run.
    if (menu == nullptr || menu->item(0) == nullptr) {
        fail("the main menu has no items");
        requestClose();
        return;
    }
    // A moment for the clouds and the menu to settle before the picture.
    if (now - settledSince < 1.0) {
        return;
    }
    // The stage changes right after this, so the menu picture is asked only once.
    askPicture("demo-menu.png");
    int x = 0, y = 0;
    if (!options.tutorial.empty()) {
        // "Choose Game" opens the game types beneath it.
        centreOf(*menu->item(2), x, y);
        click(x, y);
        enter(Stage::ChooseGameMenu, 20, "clicked the menu's Choose Game item");
        return;
    }
    centreOf(*menu->item(0), x, y);
    click(x, y);
    // -1 matches no button position, so the first position usePlayPanel sees counts as movement
    // and starts the settle timer.
    lastButtonLeft = lastButtonTop = -1;
    enter(Stage::PlayPanel, 20,
          "clicked the menu's first item at " + std::to_string(x) + "," + std::to_string(y));
}

void DemoPlayer::usePlayPanel(GameApp& app) {
    const OVScreenMainMenu* menuScreen = app.getRootWidget()->getMainMenu();
    const PlayNowDlg* panel = menuScreen->getPlayNowDlg();
    const OVButton* button = panel ? panel->getPlayButton() : nullptr;
    // Until the play panel is open and both it and its button are visible the stage just waits,
    // bounded by the deadline set on entry.
    if (menuScreen->getOpenPanel() != ePanelPlayTrellane || button == nullptr || !panel->visible ||
        !button->visible) {
        return;
    }
    // The panel slides in: the button is pressed once it stands still.
    if (button->rect.left != lastButtonLeft || button->rect.top != lastButtonTop) {
        lastButtonLeft = button->rect.left;
        lastButtonTop = button->rect.top;
        settledSince = now;
        return;
    }
    if (now - settledSince < 0.3) {
        return;
    }
    int x = 0, y = 0;
    centreOf(*button, x, y);
    click(x, y);
    enter(Stage::StartingGame, 120,
          "clicked the panel's play button at " + std::to_string(x) + "," + std::to_string(y));
}

void DemoPlayer::waitForTable(GameApp& app) {
    const OVScreenManager* root = app.getRootWidget();
    CLIGameInstance& game = app.getClientGame();
    // One note when the game screen is up but the table not yet loaded, and one when it has
    // loaded.
    if (root->getCurrentScreen() == root->getGameScreen() &&
        root->getSwitchState() == eSwitchIdle && !game.isLoaded() && !sawTableLoading) {
        sawTableLoading = true;
        note("game screen, the table loading");
    }
    if (game.isLoaded() && !sawTableLoaded) {
        sawTableLoaded = true;
        note("table loaded; switch state " + std::to_string(root->getSwitchState()));
    }
    // All four must hold before play starts: the game screen current, no switch under way, the
    // table loaded and the game in the Playing state.
    if (root->getCurrentScreen() != root->getGameScreen() ||
        root->getSwitchState() != eSwitchIdle || !game.isLoaded() ||
        game.getState() != GameState::Playing) {
        return;
    }
    // Start time for the duration given in the game-over note.
    playingSince = now;
    if (!options.tutorial.empty()) {
        enter(Stage::Tutorial, 60,
              "game screen, " + std::to_string(game.getNumPlayers()) + " players, playing");
        return;
    }
    // A game ends by the shot clock at the latest; slow computer players
    // take some minutes.
    enter(Stage::Playing, options.shortRun ? 120 : 900,
          "game screen, " + std::to_string(game.getNumPlayers()) + " players, playing");
}

void DemoPlayer::play(GameApp& app) {
    CLIGameInstance& game = app.getClientGame();
    // The picture and F11 wait for at least kMovesBeforePicture drops, some card in flight,
    // nothing held and no drag under way.
    if (!screenshotAsked && drops >= kMovesBeforePicture && !game.animatedMoves.empty() &&
        game.heldHand == nullptr && dragTarget == nullptr) {
        askPicture("demo-game.png");
        tapKey(SDLK_F11, SDL_SCANCODE_F11);
        screenshotAsked = true;
        // The file the game is expected to write for its first screenshot; checkScreenshot loads
        // it.
        screenshotPath = gResourceManager->getScreenshotDirectory().toUtf8() + "TLScreenShot01.bmp";
        note("F11 after " + std::to_string(drops) + " cards carried to the foundations");
    }
    // The check waits until afterRender has kept the frame that served F11.
    if (screenshotAsked && !screenshotChecked && screenshotFrameKept) {
        checkScreenshot();
    }
    // A short run ends here instead of playing to the end.
    if (options.shortRun && screenshotChecked) {
        note("closing after the screenshot");
        completedRun = true;
        requestClose();
        return;
    }
    if (game.getState() == GameState::Over) {
        enter(Stage::Results, 60, "game over after " + seconds(now - playingSince));
        return;
    }
    playLocalSeat(app);
}

void DemoPlayer::waitOnResults(GameApp& app) {
    const CLIGameInstance& game = app.getClientGame();
    // Waits for the game to be over with its end stage equal to 5; resultsSince at zero means the
    // wait on the results has not begun.
    if (game.getState() != GameState::Over || game.endStage != 5) {
        return;
    }
    if (resultsSince == 0) {
        resultsSince = now;
        note("results shown");
        return;
    }
    // The results panel has come in; a moment on it, then the picture.
    if (now - resultsSince < 1.5) {
        return;
    }
    // A game can end before the screenshot was taken or checked; the run then fails but still
    // takes the results picture.
    if (!screenshotChecked) {
        fail("the screenshot was never checked");
    }
    askPicture("demo-results.png");
    note("closing on the results");
    completedRun = true;
    requestClose();
}

// --- The local seat ------------------------------------------------------------------------------

void DemoPlayer::playLocalSeat(GameApp& app) {
    // One action per frame, in priority: settle a pending double click, then a pending press, then
    // continue a drag, then start a new move at most every 0.5 s. Each branch returns, because the
    // events it pushed are handled only before the next frame.
    CLIGameInstance& game = app.getClientGame();
    if (game.getState() != GameState::Playing) {
        return;
    }
    if (doubleClickSource != nullptr) {
        // A drop in the source's card count since the double click means it played a card.
        if (doubleClickSource->getNumCards() < doubleClickSourceCards) {
            ++doubleClicks;
        } else {
            ++idleDoubleClicks;
            note("a double click on a card at " + std::to_string(pointerX) + "," +
                 std::to_string(pointerY) + " played nothing; " +
                 describeAim(app, *doubleClickSource, pointerX, pointerY));
        }
        doubleClickSource = nullptr;
        nextTry = now + 0.3;
        return;
    }
    if (pressPending) {
        pressPending = false;
        // The press went out last frame; a held hand now means it lifted the card.
        if (game.heldHand != nullptr) {
            ++lifts;
        } else {
            // The press on a top card lifted nothing: a lost click.
            ++lostPresses;
            note("a press on a card at " + std::to_string(pointerX) + "," +
                 std::to_string(pointerY) + " lifted nothing");
            // The button is released and the drag dropped, so the next try starts with the button
            // up.
            release(pointerX, pointerY);
            dragTarget = nullptr;
            nextTry = now + 0.3;
            return;
        }
    }
    if (dragTarget != nullptr) {
        carryHeldCard(app);
        return;
    }
    // No new move while a card is held or the game blocks input.
    if (now < nextTry || game.heldHand != nullptr || game.hasInputBlocker()) {
        return;
    }
    nextTry = now + 0.5;
    startMove(app);
}

void DemoPlayer::carryHeldCard(GameApp& app) {
    int x = 0, y = 0;
    // Aims 20 units above the target pile's top card; if that point is off screen the pointer
    // stays where it is.
    if (!toWindow(app, topOf(*dragTarget) + gfx::Vec3{0, 20, 0}, x, y)) {
        x = pointerX;
        y = pointerY;
    }
    // A straight line to the target over the frames left.
    const int framesLeft = dragFrames;
    // Each step covers the distance left divided by the frames left, truncated. From x = 100 to
    // 180 with 4 frames the pointer goes to 120, 140, 160, and on the last frame to 180 with the
    // release.
    const int stepX = pointerX + (x - pointerX) / std::max(framesLeft, 1);
    const int stepY = pointerY + (y - pointerY) / std::max(framesLeft, 1);
    // The count is decremented before the test, so kDragFrames = 4 gives three motion steps and a
    // final move with release.
    if (--dragFrames > 0) {
        moveTo(stepX, stepY);
        return;
    }
    moveTo(x, y);
    release(x, y);
    ++drops;
    dragTarget = nullptr;
    nextTry = now + 0.3;
}

bool DemoPlayer::startMove(GameApp& app) {
    CLIGameInstance& game = app.getClientGame();
    CMNPlayer* me = game.getLocalPlayer();
    if (me == nullptr) {
        return false;
    }
    // Sources in preference order: waste, thirteen pile, free cells, tableaus; the first that can
    // play wins. Stacks that are not CLIStack are left out.
    std::vector<CLIStack*> sources;
    auto addSource = [&sources](CMNCardStack* stack) {
        if (CLIStack* pile = dynamic_cast<CLIStack*>(stack)) {
            sources.push_back(pile);
        }
    };
    addSource(me->getWaste());
    addSource(me->getThirteenPile());
    for (int32_t i = 0; i < me->getNumFreeCells(); ++i) {
        addSource(me->getFreeCell(i));
    }
    for (int32_t i = 0; i < me->getNumTableaus(); ++i) {
        addSource(me->getTableau(i));
    }
    // A target may be null after the cast; such targets are skipped below.
    std::vector<CLIStack*> targets;
    for (int32_t i = 0; i < game.getNumCommonStacks(); ++i) {
        targets.push_back(dynamic_cast<CLIStack*>(game.getCommonStack(i)));
    }
    for (int32_t i = 0; i < game.getNumSpeedFrogCommonStacks(); ++i) {
        targets.push_back(dynamic_cast<CLIStack*>(game.getSpeedFrogCommonStack(i)));
    }
    CLIStack* waste = dynamic_cast<CLIStack*>(me->getWaste());
    int x = 0, y = 0;
    for (CLIStack* source : sources) {
        const CLICard* top = source->topCard();
        // A source is used only with a face-up top card, unlocked, whose position lands inside the
        // window.
        if (top == nullptr || !top->isFaceUp() || source->locked ||
            !toWindow(app, top->position, x, y)) {
            continue;
        }
        // A golf tableau card is played with a single click onto the waste, when the waste accepts
        // it.
        if (source->pileKind() == PileKind::GolfTableau) {
            if (waste != nullptr && !waste->locked && waste->canAcceptCard(top)) {
                click(x, y);
                return true;
            }
            continue;
        }
        for (CLIStack* target : targets) {
            if (target == nullptr || target->locked || !target->canAcceptCard(top) ||
                isCommonKind(source->pileKind())) {
                continue;
            }
            // presses counts every attempt, double clicks included; every third one (3, 6, 9 and
            // so on) is played by double click.
            ++presses;
            if (presses % kDoubleClickEvery == 0) {
                // A double click plays the card where it fits. A quick hand
                // gives both clicks before the next frame.
                click(x, y);
                // The second press and release follow the click at once; the source and its card
                // count are kept for the next frame's check.
                press(x, y);
                release(x, y);
                doubleClickSource = source;
                doubleClickSourceCards = source->getNumCards();
                return true;
            }
            // Otherwise a drag: the card is pressed here, the lift checked next frame, and the
            // card carried over kDragFrames frames.
            moveTo(x, y);
            press(x, y);
            pressPending = true;
            dragTarget = target;
            dragFrames = kDragFrames;
            return true;
        }
    }
    // With nothing to play, the locked piles and the cards in flight are noted at most once every
    // 20 seconds.
    if (now - lastLockReport > 20.0) {
        lastLockReport = now;
        std::string locked;
        for (CLIStack* pile : sources) {
            if (pile->locked) {
                locked.append(" ").append(std::to_string(pile->getID()));
            }
        }
        for (CLIStack* pile : targets) {
            if (pile != nullptr && pile->locked) {
                locked.append(" ").append(std::to_string(pile->getID()));
            }
        }
        note("no card to play; locked piles:" + locked + "; in flight " +
             std::to_string(game.animatedMoves.size()));
    }
    // Falls back to the stock, clicked while stock or waste still has cards; the next try then
    // waits a full second.
    CLIStack* stock = dynamic_cast<CLIStack*>(me->getStock());
    if (stock != nullptr && waste != nullptr && !waste->locked && !stock->locked &&
        (!stock->isEmpty() || !waste->isEmpty()) && toWindow(app, topOf(*stock), x, y)) {
        click(x, y);
        ++stockClicks;
        nextTry = now + 1.0;
        return true;
    }
    return false;
}

// Builds a diagnostic line for a double click that played nothing: the pick ray through the
// pointer, what the game picks with it, and the nearest card of the pile the ray meets.
std::string DemoPlayer::describeAim(GameApp& app, const CLIStack& pile, int x, int y) {
    CLIGameInstance& game = app.getClientGame();
    const CameraSlot* slot = app.getCamera().current();
    const plat::WindowRect client = app.window()->client();
    const PickRay ray = computePickRay(slot->view, app.getProjection(), UIPoint{x, y},
                                       client.width(), client.height());
    SceneObject* picked = game.pickSceneObject(ray.origin, ray.direction);
    // The nearest card of the pile the ray meets, as the pile picks.
    gfx::Vec3 hit;
    int32_t at = -1;
    float nearest = 0;
    const std::vector<CMNCard*>& cards = pile.getCards();
    for (size_t i = 0; i < cards.size(); ++i) {
        gfx::Vec3 point;
        auto* card = dynamic_cast<CLICard*>(cards[i]);
        if (card == nullptr || !card->intersectRay(ray.origin, ray.direction, point)) {
            continue;
        }
        const gfx::Vec3 d = point - ray.origin;
        const float distance = gfx::dot(d, d);
        // Distances are squared; <= lets a later card in the pile's list win a tie, and hit keeps
        // its default when no card is met.
        if (at < 0 || distance <= nearest) {
            at = static_cast<int32_t>(i);
            nearest = distance;
            hit = point;
        }
    }
    std::string text = "pile " + std::to_string(pile.getID()) + " of " +
                       std::to_string(pile.getNumCards()) + " cards, the ray picks " +
                       (picked == &pile ? std::string("the pile") : std::string("another object")) +
                       ", its card " + std::to_string(at);
    if (const CLICard* top = pile.topCard()) {
        char where[96];
        std::snprintf(where, sizeof where, "; top at %.1f %.1f %.1f, hit %.1f %.1f %.1f",
                      top->position.x, top->position.y, top->position.z, hit.x, hit.y, hit.z);
        text += where;
    }
    return text;
}

void DemoPlayer::checkScreenshot() {
    // Set first, so the check runs once even when it fails early.
    screenshotChecked = true;
    gfx::Image shot;
    if (!gfx::loadImageFile(screenshotPath, shot)) {
        fail("F11 wrote no readable " + screenshotPath);
        return;
    }
    // Pixels are compared index by index, which needs the same size.
    if (shot.width != screenshotFrame.width || shot.height != screenshotFrame.height) {
        fail("the screenshot is " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
             ", the frame " + std::to_string(screenshotFrame.width) + "x" +
             std::to_string(screenshotFrame.height));
        return;
    }
    size_t differing = 0, clearPixels = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i) {
        // The top byte is masked off on both sides, so only colour is compared; clear-colour
        // pixels are counted only for the note.
        const uint32_t rgb = shot.pixels[i] & 0x00FFFFFFu;
        differing += rgb != (screenshotFrame.pixels[i] & 0x00FFFFFFu) ? 1 : 0;
        clearPixels += rgb == kGameClearRgb ? 1 : 0;
    }
    if (differing != 0) {
        fail("the screenshot differs from its frame in " + std::to_string(differing) + " pixels");
    }
    // The sky box covers the whole view of the table, so the clear colour
    // shows in no pixel of a game frame: what is checked is the colour the
    // frame was cleared with.
    char colours[64];
    std::snprintf(colours, sizeof colours, "cleared with %08X, top-left pixel %06X",
                  screenshotClear, shot.at(0, 0) & 0x00FFFFFFu);
    // Compared with the full constant, top byte included.
    if (screenshotClear != GameApp::kGameClearColour) {
        fail(std::string("the game screen's frame was ") + colours);
    }
    note("screenshot " + screenshotPath + ": " + std::to_string(shot.width) + "x" +
         std::to_string(shot.height) + ", equal to its frame pixel for pixel, " + colours + ", " +
         std::to_string(clearPixels) + " pixels of the clear colour");
}

// --- Input through SDL's queue ---------------------------------------------------------------

void DemoPlayer::moveTo(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    event.motion.which = 0;
    // state carries the current button mask, so motion during a drag reports the left button down;
    // xrel and yrel come from the last pointer position, which is then updated.
    event.motion.state = buttons;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = x - pointerX;
    event.motion.yrel = y - pointerY;
    pointerX = x;
    pointerY = y;
    pushEvent(event);
}

void DemoPlayer::press(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = windowId;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    // The mask affects later motion events only; the press event itself names the button.
    buttons |= SDL_BUTTON_LMASK;
    pushEvent(event);
}

void DemoPlayer::release(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    // Clearing the left bit makes motion after this report no button.
    buttons &= ~SDL_BUTTON_LMASK;
    pushEvent(event);
}

void DemoPlayer::click(int x, int y) {
    // As a quick hand does it: all three arrive before the next frame.
    moveTo(x, y);
    // All three are queued in one frame; the pointer moves first so the press lands where it aims.
    press(x, y);
    release(x, y);
}

void DemoPlayer::tapKey(int32_t keycode, int32_t scancode) {
    // Key down, then key up, both queued in the same frame with the given keycode and scancode.
    for (const bool down : {true, false}) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = windowId;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = keycode;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        pushEvent(event);
    }
}

void DemoPlayer::requestClose() {
    // Only the first call pushes SDL_QUIT; Closing then has 30 seconds before afterFrameMove asks
    // the app to quit itself.
    if (stage == Stage::Closing || stage == Stage::Closed) {
        return;
    }
    SDL_Event event{};
    event.type = SDL_QUIT;
    pushEvent(event);
    enter(Stage::Closing, 30, "close request (SDL_QUIT)");
}

bool DemoPlayer::toWindow(GameApp& app, const gfx::Vec3& point, int& x, int& y) const {
    const CameraSlot* slot = app.getCamera().current();
    if (slot == nullptr || app.window() == nullptr) {
        return false;
    }
    // Row vector times view then projection; w at or below zero means the point lies behind the
    // camera.
    const gfx::Vec4 clip = gfx::transform(gfx::Vec4{point.x, point.y, point.z, 1.0f},
                                          slot->view * app.getProjection());
    if (clip.w <= 0.0f) {
        return false;
    }
    const plat::WindowRect client = app.window()->client();
    // Clip space to pixels with y flipped: x/w = 0 in an 800-wide window gives 400, and y/w = 1
    // gives row 0. x and y are written even when the result is false.
    x = static_cast<int>(std::lround((clip.x / clip.w + 1.0f) * 0.5f * client.width()));
    y = static_cast<int>(std::lround((1.0f - clip.y / clip.w) * 0.5f * client.height()));
    return x >= 0 && y >= 0 && x < client.width() && y < client.height();
}

// --- Bookkeeping ---------------------------------------------------------------------------------

void DemoPlayer::enter(Stage next, double allowedSeconds, const std::string& line) {
    // The deadline counts from now, the current frame's time.
    stage = next;
    stageDeadline = now + allowedSeconds;
    note(line);
}

void DemoPlayer::fail(const std::string& line) {
    // Failures are kept apart from the journal and also noted.
    failureLines.push_back(line);
    note("FAILED: " + line);
}

void DemoPlayer::note(const std::string& line) {
    char stamp[32];
    // Every line is stamped with now to two decimals; stdout is flushed so each line shows at
    // once.
    std::snprintf(stamp, sizeof stamp, "[%8.2f] ", now);
    journalLines.push_back(stamp + line);
    std::printf("%s: %s%s\n", kProgram, stamp, line.c_str());
    std::fflush(stdout);
}

void DemoPlayer::askPicture(const std::string& name) {
    // Only names the picture; afterRender writes it.
    pictureWanted = name;
}

DemoPlayer::Summary DemoPlayer::summary() const {
    // Positional, so the values follow Summary's member order.
    return Summary{presses, lifts, drops, doubleClicks, idleDoubleClicks, stockClicks, lostPresses};
}
