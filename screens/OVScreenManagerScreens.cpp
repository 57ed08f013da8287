#include "screens/OVScreenManager.h"
#include "screens/OVScreenStartup.h"

void OVScreenManager::oneTimeSceneInit() {
    setScreens(std::make_unique<OVScreenStartup>(), nullptr, nullptr, nullptr);
}
OVScreenMainMenu* OVScreenManager::getMainMenu() const {
    return nullptr;
}
OVScreenGame* OVScreenManager::getGame() const {
    return nullptr;
}
void OVScreenManager::onLobbyListReceived() {}
void OVScreenManager::onGameCreated(std::unique_ptr<CMNGameCreatedMessage>& message) {
    (void)message;
}
void OVScreenManager::onBroadcastGameJoined(std::unique_ptr<CMNGameJoinedMessage>& message) {
    (void)message;
}
void OVScreenManager::onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& message) {
    (void)message;
}
void OVScreenManager::onResolvingHostName(const TString& hostName) {
    (void)hostName;
}
void OVScreenManager::onConnecting(const TString& address) {
    (void)address;
}
bool OVScreenManager::isConnectCancelled() {
    return true;
}
void OVScreenManager::onConnected() {}
void OVScreenManager::onConnectFailed(int32_t code) {
    (void)code;
}
void OVScreenManager::onNetworkError(int32_t code) {
    (void)code;
}
void OVScreenManager::onGameStateReceived(const CMNGameStateMessage& message) {
    (void)message;
}
void OVScreenManager::onGameStarted(const CMNGameStartedMessage& message) {
    (void)message;
}
void OVScreenManager::onPlayerEnteredLobby(std::unique_ptr<CMNPlayerEnteredLobbyMessage>& message) {
    (void)message;
}
void OVScreenManager::onPlayerLeftLobby(std::unique_ptr<CMNPlayerLeftLobbyMessage>& message) {
    (void)message;
}
void OVScreenManager::onGameRemoved(std::unique_ptr<CMNGameRemovedMessage>& message) {
    (void)message;
}
void OVScreenManager::onPlayerStateChanged(std::unique_ptr<CMNPlayerStateMessage>& message) {
    (void)message;
}
void OVScreenManager::onCreateAccountResult(int32_t code) {
    (void)code;
}
void OVScreenManager::onPasswordReminderResult(int32_t code) {
    (void)code;
}
void OVScreenManager::onChatMessage(size_t position, int32_t kind) {
    (void)position;
    (void)kind;
}
void OVScreenManager::onStartGameFailed() {}
void OVScreenManager::onJoinGameFailed() {}
bool OVScreenManager::isConnectingToLobby() {
    return true;
}
void OVScreenManager::updateOptionsPreviewCamera() {}
void OVScreenManager::onStatisticsToggled() {}
void OVScreenManager::showHighScoreEntry() {}
void OVScreenManager::hideHighScoreEntry() {}
void OVScreenManager::setUndoEnabled(bool on) {
    (void)on;
}
void OVScreenManager::setHintEnabled(bool on) {
    (void)on;
}
void OVScreenManager::setGameMenuOpen(bool open) {
    (void)open;
}
void OVScreenManager::setChatEnabled(bool on) {
    (void)on;
}
void OVScreenManager::setTutorialEnabled(bool on) {
    (void)on;
}
void OVScreenManager::hideThinkingBox() {}
void OVScreenManager::showHintResult(bool moveFound) {
    (void)moveFound;
}
void OVScreenManager::setHintButtonVisible(bool shown) {
    (void)shown;
}
void OVScreenManager::setUndoButtonVisible(bool shown) {
    (void)shown;
}
void OVScreenManager::showHoldButtonCountdown(double seconds) {
    (void)seconds;
}
void OVScreenManager::hideHoldButtonCountdown() {}
void OVScreenManager::setLessonDialogLeft(bool left) {
    (void)left;
}
void OVScreenManager::disableGameMenuButton() {}
void OVScreenManager::enableGameMenuButton() {}
void OVScreenManager::setRestartPending(bool pending) {
    (void)pending;
}
