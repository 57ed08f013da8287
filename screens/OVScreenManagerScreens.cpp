/*
 * Builds the startup, main menu, lobby and game screens once and hands each of them the shared
 * client game and session. It then routes the network and lobby callbacks to the screen they
 * concern. Most entry points act only while their screen is current, checked through ifCurrent, so
 * an answer for a screen the user has left is dropped; lobby state and network errors follow rules
 * of their own. The game screen's control calls are forwarded whenever that screen exists, current
 * or not. setTutorial must run before oneTimeSceneInit, which moves the tutorial widgets into the
 * game screen.
 */
#include "client/CLIGameInstance.h"
#include "dialogs/DialogHost.h"
#include "dialogs/GameChatDlg.h"
#include "dialogs/NetLoginDlg.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNSessionMessages.h"
#include "screens/LessonChecklistPanel.h"
#include "screens/OVScreenGame.h"
#include "screens/OVScreenInternetMenu.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "screens/OVScreenStartup.h"
#include "screens/ScreenApplication.h"

// --- Building the screens ------------------------------------------------------------------

void OVScreenManager::oneTimeSceneInit() {
    auto startup = std::make_unique<OVScreenStartup>();
    auto mainMenu = std::make_unique<OVScreenMainMenu>();
    mainMenu->clientGame = clientGame;
    mainMenu->session = session;
    // The login panel gets the menu as its parent and the dialog host, or null when no application
    // was given, so the menu is still built without screenApp.
    mainMenu->setLoginPanel(std::make_unique<NetLoginDlg>(
        mainMenu.get(), screenApp ? screenApp->getDialogHost() : nullptr));
    auto lobby = std::make_unique<OVScreenInternetMenu>();
    lobby->clientGame = clientGame;
    lobby->session = session;
    auto game = std::make_unique<OVScreenGame>();
    game->clientGame = clientGame;
    game->session = session;
    game->particleManager = particleManager;
    // The checklist and lesson dialog are moved out here, so the tutorial fields are empty
    // afterwards, and a tutorial set after this call never reaches the game screen.
    if (tutorial) {
        game->setTutorial(tutorial, std::move(tutorialChecklist), std::move(tutorialLessonDialog));
    }
    auto chat = std::make_unique<GameChatDlg>();
    // Chat services come from the dialog host; with no application or no host, the chat panel gets
    // null services.
    DialogHost* host = screenApp ? screenApp->getDialogHost() : nullptr;
    chat->setChatServices(host ? host->getChatServices() : nullptr);
    game->setChatPanel(std::move(chat));
    setScreens(std::move(startup), std::move(mainMenu), std::move(lobby), std::move(game));
}

void OVScreenManager::setTutorial(ScreenTutorial* driver,
                                  std::unique_ptr<LessonChecklistPanel> checklistPanel,
                                  std::unique_ptr<OVWidget> lessonDialogWidget) {
    // Only stores the driver and the widgets; they take effect when oneTimeSceneInit builds the
    // game screen.
    tutorial = driver;
    tutorialChecklist = std::move(checklistPanel);
    tutorialLessonDialog = std::move(lessonDialogWidget);
}

OVScreenMainMenu* OVScreenManager::getMainMenu() const {
    // Unchecked downcast: it relies on mainMenuScreen holding the OVScreenMainMenu, and a null
    // field stays null.
    return static_cast<OVScreenMainMenu*>(mainMenuScreen);
}

OVScreenInternetMenu* OVScreenManager::getLobby() const {
    return static_cast<OVScreenInternetMenu*>(lobbyScreen);
}

OVScreenGame* OVScreenManager::getGame() const {
    return static_cast<OVScreenGame*>(gameScreen);
}

// --- Connection and lobby ------------------------------------------------------------------

namespace {
// The screen the entry point needs is current and built.
template <class Screen>
Screen* ifCurrent(const OVScreenManager& manager, OVScreen* screen) {
    // Null unless the screen is built and is the manager's current screen; the cast is unchecked,
    // so Screen must be the type held in that field.
    return screen && manager.getCurrentScreen() == screen ? static_cast<Screen*>(screen) : nullptr;
}
}  // namespace

void OVScreenManager::onLobbyListReceived() {
    // Unlike most entry points, the lobby list reaches the main menu whether or not it is current.
    if (OVScreenMainMenu* menu = getMainMenu()) {
        menu->onLobbyListReceived();
    }
}

void OVScreenManager::onGameCreated(std::unique_ptr<CMNGameCreatedMessage>& message) {
    // Needs both the lobby to be current and a non-null message; only a reference is passed on, so
    // the caller keeps ownership.
    if (auto* lobby = ifCurrent<OVScreenInternetMenu>(*this, lobbyScreen); lobby && message) {
        lobby->onGameCreated(*message);
    }
}

void OVScreenManager::onBroadcastGameJoined(std::unique_ptr<CMNGameJoinedMessage>& message) {
    if (auto* lobby = ifCurrent<OVScreenInternetMenu>(*this, lobbyScreen); lobby && message) {
        lobby->onBroadcastGameJoined(*message);
    }
}

void OVScreenManager::onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& message) {
    // The lobby keeps its state up to date while a game of it is played.
    OVScreen* current = getCurrentScreen();
    if (!lobbyScreen || !message || !current) {
        return;
    }
    // Accepted on the lobby and game screens only; the main menu and startup screen drop it. The
    // unique_ptr itself is handed on, so the lobby may take ownership.
    if (current == lobbyScreen || current == gameScreen) {
        getLobby()->onLobbyDataReceived(message);
    }
}

void OVScreenManager::onResolvingHostName(const TString& hostName) {
    if (auto* menu = ifCurrent<OVScreenMainMenu>(*this, mainMenuScreen)) {
        menu->onResolvingHostName(hostName);
    }
}

void OVScreenManager::onConnecting(const TString& address) {
    if (auto* menu = ifCurrent<OVScreenMainMenu>(*this, mainMenuScreen)) {
        menu->onConnecting(address);
    }
}

bool OVScreenManager::isConnectCancelled() {
    if (auto* menu = ifCurrent<OVScreenMainMenu>(*this, mainMenuScreen)) {
        return menu->isConnectCancelled();
    }
    // When the main menu is not current, the connect is reported as cancelled, so the caller sees
    // a cancel once the user has left the menu.
    return true;
}

void OVScreenManager::onConnected() {
    if (auto* menu = ifCurrent<OVScreenMainMenu>(*this, mainMenuScreen)) {
        menu->onConnected();
    }
}

void OVScreenManager::onConnectFailed(int32_t code) {
    if (auto* menu = ifCurrent<OVScreenMainMenu>(*this, mainMenuScreen)) {
        menu->onConnectFailed(code);
    }
}

void OVScreenManager::onNetworkError(int32_t code) {
    // The timeout flag is used up once and overrides whatever code arrives: any code becomes
    // eNetResultTimedOut, and the next error passes as given.
    if (nextNetErrorIsTimeout) {
        nextNetErrorIsTimeout = false;
        code = eNetResultTimedOut;
    }
    OVScreen* current = getCurrentScreen();
    if (!current) {
        return;
    }
    // The main menu reports the error itself, and no switch happens.
    if (current == mainMenuScreen) {
        getMainMenu()->onNetworkError(code);
        return;
    }
    // From the game, the client game is reset first and control then falls through to the lobby
    // path; on any screen other than these three, the error is ignored.
    if (current == gameScreen) {
        if (clientGame) {
            clientGame->resetGame();
        }
    } else if (!lobbyScreen || current != lobbyScreen) {
        return;
    }
    // The error is left on the main menu before switching to it, for the menu to report after the
    // switch.
    if (OVScreenMainMenu* menu = getMainMenu()) {
        menu->setPendingNetError(code);
    }
    switchToMainMenu(false);
}

void OVScreenManager::onGameStateReceived(const CMNGameStateMessage& message) {
    (void)message;
    // The message content is unused; a game state only forces the switch, and nothing happens if
    // the game screen is missing or already shown.
    if (!gameScreen || getCurrentScreen() == gameScreen) {
        return;
    }
    // Back links are set before switching, so leaving the game goes to the lobby and leaving the
    // lobby goes to the main menu, however this point was reached.
    gameScreen->backScreen = lobbyScreen;
    if (lobbyScreen) {
        lobbyScreen->backScreen = mainMenuScreen;
    }
    switchToGameScreen(false);
}

void OVScreenManager::onGameStarted(const CMNGameStartedMessage& message) {
    if (auto* lobby = ifCurrent<OVScreenInternetMenu>(*this, lobbyScreen)) {
        lobby->onGameStarted(message);
        return;
    }
    // On the game screen, a start message counts only for the game the client is in, and moves
    // that game to the countdown.
    if (ifCurrent<OVScreen>(*this, gameScreen) && clientGame &&
        message.gameId() == clientGame->getID()) {
        clientGame->setState(GameState::Countdown);
    }
}

void OVScreenManager::onPlayerEnteredLobby(std::unique_ptr<CMNPlayerEnteredLobbyMessage>& message) {
    if (auto* lobby = ifCurrent<OVScreenInternetMenu>(*this, lobbyScreen); lobby && message) {
        lobby->onPlayerEnteredLobby(*message);
    }
}

void OVScreenManager::onPlayerLeftLobby(std::unique_ptr<CMNPlayerLeftLobbyMessage>& message) {
    if (auto* lobby = ifCurrent<OVScreenInternetMenu>(*this, lobbyScreen); lobby && message) {
        lobby->onPlayerLeftLobby(*message);
    }
}

void OVScreenManager::onGameRemoved(std::unique_ptr<CMNGameRemovedMessage>& message) {
    if (auto* lobby = ifCurrent<OVScreenInternetMenu>(*this, lobbyScreen); lobby && message) {
        lobby->onGameRemoved(*message);
    }
}

void OVScreenManager::onPlayerStateChanged(std::unique_ptr<CMNPlayerStateMessage>& message) {
    if (!message) {
        return;
    }
    if (auto* lobby = ifCurrent<OVScreenInternetMenu>(*this, lobbyScreen)) {
        lobby->onPlayerStateChanged(*message);
        return;
    }
    if (!ifCurrent<OVScreen>(*this, gameScreen) || !clientGame) {
        return;
    }
    // The local player's own state change is not applied; without a session, every player's state
    // is applied.
    if (session && message->playerId == session->localPlayerId) {
        return;
    }
    clientGame->setPlayerState(message->playerId, message->playerState);
}

void OVScreenManager::onCreateAccountResult(int32_t code) {
    if (auto* menu = ifCurrent<OVScreenMainMenu>(*this, mainMenuScreen)) {
        menu->onCreateAccountResult(code);
    }
}

void OVScreenManager::onPasswordReminderResult(int32_t code) {
    if (auto* menu = ifCurrent<OVScreenMainMenu>(*this, mainMenuScreen)) {
        menu->onPasswordReminderResult(code);
    }
}

void OVScreenManager::onChatMessage(size_t position, int32_t kind) {
    if (auto* lobby = ifCurrent<OVScreenInternetMenu>(*this, lobbyScreen)) {
        lobby->onChatMessage(position, kind);
        return;
    }
    // The game screen shows only the game's lines.
    if (auto* game = ifCurrent<OVScreenGame>(*this, gameScreen); game && kind == eChatGame) {
        game->onChatReceived(position, kind);
    }
}

void OVScreenManager::onStartGameFailed() {
    if (auto* lobby = ifCurrent<OVScreenInternetMenu>(*this, lobbyScreen)) {
        lobby->onStartGameFailed();
    }
}

void OVScreenManager::onJoinGameFailed() {
    if (auto* lobby = ifCurrent<OVScreenInternetMenu>(*this, lobbyScreen)) {
        lobby->onJoinGameFailed();
    }
}

void OVScreenManager::setLobbyName(const TString& name) {
    // The name is kept even while the lobby screen is not yet built.
    lobbyName = name;
    if (OVScreenInternetMenu* lobby = getLobby()) {
        lobby->setLobbyName(name);
    }
}

bool OVScreenManager::isConnectingToLobby() {
    if (auto* menu = ifCurrent<OVScreenMainMenu>(*this, mainMenuScreen)) {
        // Reports the main menu's isRequestAnswered, and false whenever the menu is not current.
        return menu->isRequestAnswered();
    }
    return false;
}

void OVScreenManager::updateOptionsPreviewCamera() {
    if (OVScreenMainMenu* menu = getMainMenu()) {
        menu->updateOptionsPreviewCamera();
    }
}

void OVScreenManager::onStatisticsToggled() {
    if (OVScreenGame* game = getGame()) {
        // The chat lines are laid out again before the refresh, so the refreshed text uses the new
        // layout.
        game->layoutChatLines();
        game->refreshChatLines();
    }
}

// --- The game screen's controls --------------------------------------------------------------

#define TT_TO_GAME_SCREEN(call)           \
    if (OVScreenGame* game = getGame()) { \
        game->call;                       \
    }

void OVScreenManager::showHighScoreEntry() {
    // High score entry is shown or hidden only while the game screen is current, unlike the
    // forwarded calls below, which reach the game screen current or not.
    if (auto* game = ifCurrent<OVScreenGame>(*this, gameScreen)) {
        game->showHighScoreEntry();
    }
}

void OVScreenManager::hideHighScoreEntry() {
    if (auto* game = ifCurrent<OVScreenGame>(*this, gameScreen)) {
        game->hideHighScoreEntry();
    }
}

void OVScreenManager::setUndoEnabled(bool on) {
    // Forwarded through TT_TO_GAME_SCREEN: done whenever getGame() returns a screen, and skipped
    // without notice when it is null.
    TT_TO_GAME_SCREEN(setUndoEnabled(on))
}
void OVScreenManager::setHintEnabled(bool on) {
    TT_TO_GAME_SCREEN(setHintEnabled(on))
}
void OVScreenManager::setGameMenuOpen(bool open) {
    TT_TO_GAME_SCREEN(setGameMenuOpen(open))
}
void OVScreenManager::setChatEnabled(bool on) {
    TT_TO_GAME_SCREEN(setChatEnabled(on))
}
void OVScreenManager::setTutorialEnabled(bool on) {
    TT_TO_GAME_SCREEN(setTutorialEnabled(on))
}
void OVScreenManager::hideThinkingBox() {
    TT_TO_GAME_SCREEN(hideThinkingBox())
}
void OVScreenManager::showHintResult(bool moveFound) {
    TT_TO_GAME_SCREEN(showHintResult(moveFound))
}
void OVScreenManager::setHintButtonVisible(bool shown) {
    TT_TO_GAME_SCREEN(setHintButtonVisible(shown))
}
void OVScreenManager::setUndoButtonVisible(bool shown) {
    TT_TO_GAME_SCREEN(setUndoButtonVisible(shown))
}
void OVScreenManager::showHoldButtonCountdown(double seconds) {
    TT_TO_GAME_SCREEN(showHoldButtonCountdown(seconds))
}
void OVScreenManager::hideHoldButtonCountdown() {
    TT_TO_GAME_SCREEN(hideHoldButtonCountdown())
}
void OVScreenManager::setLessonDialogLeft(bool left) {
    TT_TO_GAME_SCREEN(setLessonDialogLeft(left))
}
void OVScreenManager::disableGameMenuButton() {
    TT_TO_GAME_SCREEN(disableGameMenuButton())
}
void OVScreenManager::enableGameMenuButton() {
    TT_TO_GAME_SCREEN(enableGameMenuButton())
}
void OVScreenManager::setRestartPending(bool pending) {
    TT_TO_GAME_SCREEN(setRestartPending(pending))
}

#undef TT_TO_GAME_SCREEN
