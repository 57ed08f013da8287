/*
 * Turns the screens' internet requests into work for the lobby worker and into session
 * connections, decides who hears of a failed connection, and hands session and client-game events
 * to the screen manager at the root of the widget tree. Each request records its kind in
 * pendingRequest and then wakes the worker. connectToMasterServer later connects with that same
 * kind, and onConnectFailed reads it to tell a lobby connection from a master-server one. A host
 * name that the worker reports from its own thread waits under resolvingLock until
 * applyResolvingHostName hands it to the tree on the window thread.
 */
#include "app/GameApp.h"

#include "core/OVLog.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "screens/OVScreenManager.h"

// The entry points through which the network session, the client game and
// the dialogs reach the screens. Each passes its arguments on unchanged; none
// does anything while no widget tree exists (start-up and shut-down).

// --- Internet requests ------------------------------------------------------------------------

void GameApp::wakeWorkerThread() {
    // Only wakes the worker and returns, so the window thread never waits on the look-up; the
    // answer comes back through the frame.
    lobbyWorker->wake();
}

void GameApp::requestLogin(const TString& userName, const TString& password) {
    // Unlike the other two requests, login opens no socket here; connectToMasterServer opens it
    // before connecting. Without a session the request is still recorded and the worker still
    // woken, and connectToMasterServer then stops at its null check.
    if (session) {
        session->setUserAndPassword(userName, password);
    }
    // The kind must be stored before the wake, because connectToMasterServer passes pendingRequest
    // to connectToServer once the worker answers.
    pendingRequest = eLoginRequestLogin;
    wakeWorkerThread();
}

void GameApp::requestPasswordReminder(const TString& email) {
    if (session) {
        session->openSocket();
        // User name and password are empty; only the e-mail address matters to a reminder.
        session->setLoginInfo(TString(), TString(), email);
    }
    pendingRequest = eLoginRequestPasswordReminder;
    wakeWorkerThread();
}

void GameApp::requestCreateAccount(const TString& userName, const TString& password,
                                   const TString& email) {
    if (session) {
        session->openSocket();
        session->setLoginInfo(userName, password, email);
    }
    pendingRequest = eLoginRequestCreateAccount;
    wakeWorkerThread();
}

void GameApp::connectToMasterServer() {
    if (!session) {
        return;
    }
    session->openSocket();
    // Also true when no widget tree exists, so no master connection starts during start-up or
    // shut-down.
    if (isConnectCancelled()) {
        // The user gave up, or left the main menu, while the worker searched.
        return;
    }
    const TString address = lobbyWorker->masterServerAddress();
    // A connect that cannot start is reported here with pendingRequest still naming a login,
    // reminder or account request. onConnectFailed therefore passes it to the lobby worker, which
    // may retry or drop the stored address, as it would for a later failure.
    if (!session->connectToServer(pendingRequest, address, masterServerPort)) {
        // Nothing would ever answer: the player hears of it at once instead
        // of watching the busy box until cancelling.
        gLog.logMessage(eLogLevelNetwork,
                        u"GameApp::connectToMasterServer--> connect to [%ls] did not start",
                        address);
        onConnectFailed(eNetResultCouldNotConnect);
    }
}

bool GameApp::connectToLobby(const TString& address, int32_t port) {
    // No widget tree counts as cancelled, so the call returns false without touching the session
    // or the client game.
    if (isConnectCancelled() || !session) {
        return false;
    }
    session->openSocket();
    clientGame.resetRoundView();
    // Set before connecting, so a failure reported at once by the call below, or later by the
    // session, takes the lobby branch of onConnectFailed and leaves the worker's master-server
    // address alone.
    pendingRequest = eLoginRequestEnterLobby;
    if (!session->connectToServer(eLoginRequestEnterLobby, address, port)) {
        gLog.logMessage(eLogLevelNetwork,
                        u"GameApp::connectToLobby--> connect to [%ls] port [%d] did not start",
                        address, port);
        onConnectFailed(eNetResultCouldNotConnect);
    }
    // True even when the connect did not start, because that failure has already gone to the tree
    // through onConnectFailed.
    return true;
}

bool GameApp::isConnectCancelled() {
    return rootWidget ? rootWidget->isConnectCancelled() : true;
}

bool GameApp::isConnectingToLobby() {
    // The opposite default to isConnectCancelled: without a tree, nothing counts as connecting to
    // a lobby.
    return rootWidget && rootWidget->isConnectingToLobby();
}

// --- Connection progress ------------------------------------------------------------------------

void GameApp::onResolvingHostName(const TString& hostName) {
    // The lobby worker thread: the widget tree is the window thread's, so the
    // name waits, copied, for the next frame.
    std::lock_guard<std::mutex> hold(resolvingLock);
    // A second name posted before the next frame replaces the first, so only the latest is shown.
    resolvingHostName = TString(hostName.view());
    // Set under the lock after the name is stored, so a frame that sees the flag finds the name in
    // place.
    resolvingHostNameWaiting = true;
}

void GameApp::applyResolvingHostName() {
    // exchange reads and clears the flag in one step, so each posted name is taken at most once.
    if (!resolvingHostNameWaiting.exchange(false)) {
        return;
    }
    TString hostName;
    {
        std::lock_guard<std::mutex> hold(resolvingLock);
        hostName = std::move(resolvingHostName);
        // Leaves the member empty, whatever the move left in it.
        resolvingHostName = TString();
    }
    // Without a tree the name is dropped; the flag has already been cleared.
    if (rootWidget) {
        rootWidget->onResolvingHostName(hostName);
    }
}

void GameApp::onConnecting(const TString& address) {
    if (rootWidget) {
        rootWidget->onConnecting(address);
    }
}

void GameApp::onConnected() {
    if (rootWidget) {
        rootWidget->onConnected();
    }
}

void GameApp::onConnectFailed(int32_t code) {
    // The master server closing after its answer, and any failure of a lobby
    // connection, are the main menu's alone: neither says anything about the
    // master server's address.
    if (isConnectingToLobby() || pendingRequest == eLoginRequestEnterLobby) {
        if (rootWidget) {
            rootWidget->onConnectFailed(code);
        }
        return;
    }
    // On Retry the tree is told nothing; the worker is woken to find another master server, and
    // the busy box stays up.
    if (lobbyWorker->onConnectFailed(code) == LobbyWorker::Failure::Retry) {
        wakeWorkerThread();
        return;
    }
    // The tree shows the failure first; the worker is told afterwards that it was reported, so it
    // can update its stored address.
    if (rootWidget) {
        rootWidget->onConnectFailed(code);
    }
    lobbyWorker->onFailureReported(code);
}

void GameApp::onNetworkError(int32_t code) {
    if (rootWidget) {
        rootWidget->onNetworkError(code);
    }
}

void GameApp::filterChatText(TString& text) {
    chatFilter.filterChatText(text);
}

void GameApp::onChatMessage(size_t position, int32_t kind) {
    if (rootWidget) {
        rootWidget->onChatMessage(position, kind);
    }
}

// --- Lobby and game messages
// ----------------------------------------------------------------------

void GameApp::onLobbyListReceived(std::unique_ptr<CMNLobbyListMessage>& message) {
    // Kept for the login dialog's lobby choice until the next list replaces it.
    lobbyList = std::move(message);
    // The tree gets no argument and reads the stored list through getLobbyList.
    if (rootWidget) {
        rootWidget->onLobbyListReceived();
    }
}

void GameApp::onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& message) {
    if (rootWidget) {
        // Handed on by reference to the owning pointer, so the tree may move the message out; the
        // application does not use it after the call.
        rootWidget->onLobbyDataReceived(message);
    }
}

void GameApp::onGameCreated(std::unique_ptr<CMNGameCreatedMessage>& message) {
    if (rootWidget) {
        rootWidget->onGameCreated(message);
    }
}

void GameApp::onBroadcastGameJoined(std::unique_ptr<CMNGameJoinedMessage>& message) {
    if (rootWidget) {
        rootWidget->onBroadcastGameJoined(message);
    }
}

void GameApp::onGameStateReceived(const CMNGameStateMessage& message) {
    if (rootWidget) {
        rootWidget->onGameStateReceived(message);
    }
}

void GameApp::onGameStarted(const CMNGameStartedMessage& message) {
    if (rootWidget) {
        rootWidget->onGameStarted(message);
    }
}

void GameApp::onPlayerEnteredLobby(std::unique_ptr<CMNPlayerEnteredLobbyMessage>& message) {
    if (rootWidget) {
        rootWidget->onPlayerEnteredLobby(message);
    }
}

void GameApp::onPlayerLeftLobby(std::unique_ptr<CMNPlayerLeftLobbyMessage>& message) {
    if (rootWidget) {
        rootWidget->onPlayerLeftLobby(message);
    }
}

void GameApp::onGameRemoved(std::unique_ptr<CMNGameRemovedMessage>& message) {
    if (rootWidget) {
        rootWidget->onGameRemoved(message);
    }
}

void GameApp::onPlayerStateChanged(std::unique_ptr<CMNPlayerStateMessage>& message) {
    if (rootWidget) {
        rootWidget->onPlayerStateChanged(message);
    }
}

void GameApp::onCreateAccountResult(int32_t result) {
    if (rootWidget) {
        rootWidget->onCreateAccountResult(result);
    }
}

void GameApp::onPasswordReminderResult(int32_t result) {
    if (rootWidget) {
        rootWidget->onPasswordReminderResult(result);
    }
}

void GameApp::flagNextNetError() {
    if (rootWidget) {
        rootWidget->flagNextNetError();
    }
}

void GameApp::onStartGameFailed() {
    if (rootWidget) {
        rootWidget->onStartGameFailed();
    }
}

void GameApp::onJoinGameFailed() {
    if (rootWidget) {
        rootWidget->onJoinGameFailed();
    }
}

void GameApp::setDisconnectReason(int32_t reason) {
    if (rootWidget) {
        rootWidget->setDisconnectReason(reason);
    }
}

void GameApp::switchToGameScreen(bool rememberWayBack) {
    if (rootWidget) {
        rootWidget->switchToGameScreen(rememberWayBack);
    }
}

// --- From the client game to the game screen --------------------------------------------------

void GameApp::setUndoEnabled(bool on) {
    if (rootWidget) {
        rootWidget->setUndoEnabled(on);
    }
}

void GameApp::setHintEnabled(bool on) {
    if (rootWidget) {
        rootWidget->setHintEnabled(on);
    }
}

void GameApp::setGameMenuOpen(bool open) {
    if (rootWidget) {
        rootWidget->setGameMenuOpen(open);
    }
}

void GameApp::setChatEnabled(bool on) {
    if (rootWidget) {
        rootWidget->setChatEnabled(on);
    }
}

void GameApp::setTutorialEnabled(bool on) {
    if (rootWidget) {
        rootWidget->setTutorialEnabled(on);
    }
}

void GameApp::setUnusedActionEnabled(bool on) {
    if (rootWidget) {
        rootWidget->setUnusedActionEnabled(on);
    }
}

void GameApp::setHintButtonVisible(bool shown) {
    if (rootWidget) {
        rootWidget->setHintButtonVisible(shown);
    }
}

void GameApp::setUndoButtonVisible(bool shown) {
    if (rootWidget) {
        rootWidget->setUndoButtonVisible(shown);
    }
}

void GameApp::setRestartPending(bool pending) {
    if (rootWidget) {
        rootWidget->setRestartPending(pending);
    }
}

void GameApp::hideThinkingBox() {
    if (rootWidget) {
        rootWidget->hideThinkingBox();
    }
}

void GameApp::showHintResult(bool moveFound) {
    if (rootWidget) {
        rootWidget->showHintResult(moveFound);
    }
}

void GameApp::showHoldButtonCountdown(double seconds) {
    if (rootWidget) {
        rootWidget->showHoldButtonCountdown(seconds);
    }
}

void GameApp::hideHoldButtonCountdown() {
    if (rootWidget) {
        rootWidget->hideHoldButtonCountdown();
    }
}

void GameApp::setLessonDialogLeft(bool left) {
    if (rootWidget) {
        rootWidget->setLessonDialogLeft(left);
    }
}

void GameApp::showHighScoreEntry() {
    if (rootWidget) {
        rootWidget->showHighScoreEntry();
    }
}

void GameApp::hideHighScoreEntry() {
    if (rootWidget) {
        rootWidget->hideHighScoreEntry();
    }
}

void GameApp::disableGameMenuButton() {
    if (rootWidget) {
        rootWidget->disableGameMenuButton();
    }
}

void GameApp::enableGameMenuButton() {
    if (rootWidget) {
        rootWidget->enableGameMenuButton();
    }
}

void GameApp::updateOptionsPreviewCamera() {
    if (rootWidget) {
        rootWidget->updateOptionsPreviewCamera();
    }
}

// --- Lobby flags of the current game -----------------------------------------------------------

void GameApp::setPlayerFlagA(int32_t playerId) {
    // These go to the client game, not to the tree, so they take effect even while no widget tree
    // exists.
    clientGame.setPlayerFlagA(playerId);
}

void GameApp::setPlayerFlagB(int32_t playerId) {
    clientGame.setPlayerFlagB(playerId);
}

void GameApp::setPlayerFlagC(int32_t playerId) {
    clientGame.setPlayerFlagC(playerId);
}

// --- Local games ------------------------------------------------------------------------------

void GameApp::setupGame(int players, int gameType, int& difficulty, int& duration,
                        bool continueSeries) {
    // The int game type is cast to GameType unchanged. Difficulty and duration are passed by
    // reference, so any value the client game writes back reaches the dialog that called.
    clientGame.setupGame(players, static_cast<GameType>(gameType), difficulty, duration,
                         continueSeries);
}
