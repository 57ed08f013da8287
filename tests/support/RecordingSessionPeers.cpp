/*
 * Implements both session peers as recorders. Every callback appends a line with its name and key
 * numbers to calls, and called looks for an exact line. The application also masks one word in
 * chat text and keeps the lobby list and lobby state messages it is handed, taking them out of the
 * caller's pointers. The client game answers from fields the test sets and keeps sent moves,
 * deferred moves and the game-over message. It also simulates loading through a countdown that
 * isLoaded polls and frameUpdate uses to send the loaded report to the session once.
 */
#include "tests/support/RecordingSessionPeers.h"

#include <algorithm>

#include "net/CMNGameStateRecord.h"

namespace {
std::string str(const TString& text) {
    return text.toUtf8();
}

// Exact whole-line match: a line that only begins with the searched text does not count.
bool contains(const std::vector<std::string>& calls, const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}
}  // namespace

void RecordingApplication::onResolvingHostName(const TString& hostName) {
    calls.push_back("onResolvingHostName " + str(hostName));
}
void RecordingApplication::onConnecting(const TString& address) {
    calls.push_back("onConnecting " + str(address));
}
void RecordingApplication::onConnected() {
    calls.push_back("onConnected");
}
void RecordingApplication::onConnectFailed(int32_t code) {
    calls.push_back("onConnectFailed " + std::to_string(code));
}
void RecordingApplication::onNetworkError(int32_t code) {
    calls.push_back("onNetworkError " + std::to_string(code));
}
void RecordingApplication::filterChatText(TString& text) {
    // Matching is on UTF-16 units and case-sensitive; each hit is overwritten by as many asterisks
    // as the word has units, so "darn it" becomes "**** it", and the search resumes at the
    // replaced position.
    std::u16string units = text.toU16();
    for (size_t at = units.find(maskedWord); at != std::u16string::npos;
         at = units.find(maskedWord, at)) {
        units.replace(at, maskedWord.size(), std::u16string(maskedWord.size(), u'*'));
    }
    text = TString(units);
}
void RecordingApplication::setRegisteredUser(bool registered) {
    // The flag is stored before recording, so a test sees the new value together with the line.
    registeredUser = registered;
    calls.push_back(std::string("setRegisteredUser ") + (registered ? "1" : "0"));
}
void RecordingApplication::onChatMessage(size_t position, int32_t kind) {
    calls.push_back("onChatMessage " + std::to_string(position) + " " + std::to_string(kind));
}
void RecordingApplication::onLobbyListReceived(std::unique_ptr<CMNLobbyListMessage>& message) {
    calls.push_back("onLobbyListReceived");
    // After the move the caller's pointer is null; each new list replaces the one kept before, and
    // lobbyState below works the same way.
    lobbyList = std::move(message);
}
void RecordingApplication::onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& message) {
    calls.push_back("onLobbyDataReceived");
    lobbyState = std::move(message);
}
void RecordingApplication::onGameCreated(std::unique_ptr<CMNGameCreatedMessage>& message) {
    // This and the joined, entered, left, removed and player-state handlers only read their
    // message; ownership stays with the caller.
    calls.push_back("onGameCreated " + std::to_string(message->gameId));
}
void RecordingApplication::onBroadcastGameJoined(std::unique_ptr<CMNGameJoinedMessage>& message) {
    calls.push_back("onBroadcastGameJoined " + std::to_string(message->gameId) + " " +
                    std::to_string(message->playerId));
}
void RecordingApplication::onGameStateReceived(const CMNGameStateMessage& message) {
    calls.push_back("onGameStateReceived " + std::to_string(message.gameState.gameId));
}
void RecordingApplication::onGameStarted(const CMNGameStartedMessage& message) {
    calls.push_back("onGameStarted " + std::to_string(message.gameId()));
}
void RecordingApplication::onPlayerEnteredLobby(
    std::unique_ptr<CMNPlayerEnteredLobbyMessage>& message) {
    calls.push_back("onPlayerEnteredLobby " + std::to_string(message->player.playerId));
}
void RecordingApplication::onPlayerLeftLobby(std::unique_ptr<CMNPlayerLeftLobbyMessage>& message) {
    calls.push_back("onPlayerLeftLobby " + std::to_string(message->playerId()));
}
void RecordingApplication::onGameRemoved(std::unique_ptr<CMNGameRemovedMessage>& message) {
    calls.push_back("onGameRemoved " + std::to_string(message->gameId()));
}
void RecordingApplication::onPlayerStateChanged(std::unique_ptr<CMNPlayerStateMessage>& message) {
    calls.push_back("onPlayerStateChanged " + std::to_string(message->playerId) + " " +
                    std::to_string(message->playerState));
}
void RecordingApplication::onCreateAccountResult(int32_t result) {
    calls.push_back("onCreateAccountResult " + std::to_string(result));
}
void RecordingApplication::onPasswordReminderResult(int32_t result) {
    calls.push_back("onPasswordReminderResult " + std::to_string(result));
}
void RecordingApplication::flagNextNetError() {
    calls.push_back("flagNextNetError");
}
void RecordingApplication::onStartGameFailed() {
    calls.push_back("onStartGameFailed");
}
void RecordingApplication::onJoinGameFailed() {
    calls.push_back("onJoinGameFailed");
}
void RecordingApplication::setDisconnectReason(int32_t reason) {
    calls.push_back("setDisconnectReason " + std::to_string(reason));
}
void RecordingApplication::switchToGameScreen() {
    calls.push_back("switchToGameScreen");
}
void RecordingApplication::setPlayerFlagA(int32_t playerId) {
    calls.push_back("setPlayerFlagA " + std::to_string(playerId));
}
void RecordingApplication::setPlayerFlagB(int32_t playerId) {
    calls.push_back("setPlayerFlagB " + std::to_string(playerId));
}
void RecordingApplication::setPlayerFlagC(int32_t playerId) {
    calls.push_back("setPlayerFlagC " + std::to_string(playerId));
}
bool RecordingApplication::called(const std::string& line) const {
    return contains(calls, line);
}

bool RecordingClientGame::isLoaded() const {
    // The countdown is read once per poll. Any negative value never loads and is not counted. A
    // positive value is lowered by one, counted in loadedPolls, and still answers not loaded. Zero
    // answers loaded without changing anything. With pollsUntilLoaded at 2 the polls answer false,
    // false, true and loadedPolls ends at 2.
    const int left = pollsUntilLoaded.load();
    if (left < 0) {
        return false;
    }
    if (left > 0) {
        pollsUntilLoaded = left - 1;
        ++loadedPolls;
        return false;
    }
    return true;
}
void RecordingClientGame::requestGameLoad() {
    calls.push_back("requestGameLoad");
}
bool RecordingClientGame::readGameState(const CMNGameStateRecord& record) {
    // The record's game id and state are kept, so getGameState and gameStateGameId show what was
    // read; reading always reports success.
    calls.push_back("readGameState " + std::to_string(record.gameId));
    gameStateGameId = record.gameId;
    gameState = record.gameState;
    return true;
}
void RecordingClientGame::setLocalPlayerState(int32_t state) {
    calls.push_back("setLocalPlayerState " + std::to_string(state));
}
void RecordingClientGame::setReportLoaded(bool report) {
    reportLoaded = report;
    calls.push_back(std::string("setReportLoaded ") + (report ? "1" : "0"));
}
bool RecordingClientGame::hasRevertedMove(int32_t requestNumber) const {
    // A request number counts as reverted if it appears in revertedMoves at least once.
    return std::find(revertedMoves.begin(), revertedMoves.end(), requestNumber) !=
           revertedMoves.end();
}
bool RecordingClientGame::markStacks(int32_t sourceStackId, int32_t destStackId,
                                     int32_t requestNumber) {
    // Both ids must be in knownStacks; an unknown one fails before anything is recorded, so a
    // markStacks line appears only for a mark that succeeded.
    const auto known = [&](int32_t id) {
        return std::find(knownStacks.begin(), knownStacks.end(), id) != knownStacks.end();
    };
    if (!known(sourceStackId) || !known(destStackId)) {
        return false;
    }
    calls.push_back("markStacks " + std::to_string(sourceStackId) + " " +
                    std::to_string(destStackId) + " " + std::to_string(requestNumber));
    return true;
}
void RecordingClientGame::rememberSentMove(std::unique_ptr<CLIPendingMove> pending) {
    // The request number is read before the move is handed to sentMoves, which owns it from then
    // on.
    calls.push_back("rememberSentMove " + std::to_string(pending->message->requestNumber));
    sentMoves.push_back(std::move(pending));
}
bool RecordingClientGame::applyRemoteMove(std::unique_ptr<CMNMoveMessage>& message, bool atOnce,
                                          bool resync) {
    // The bools print through to_string as 1 or 0, e.g. "applyRemoteMove 7 1 0"; the message stays
    // with the caller.
    calls.push_back("applyRemoteMove " + std::to_string(message->requestId()) + " " +
                    std::to_string(atOnce) + " " + std::to_string(resync));
    return true;
}
bool RecordingClientGame::applyResyncMove(std::unique_ptr<CMNMoveMessage>& message) {
    calls.push_back("applyResyncMove " + std::to_string(message->requestNumber));
    return true;
}
void RecordingClientGame::deferMoveMessage(std::unique_ptr<CMNNetMessage> message) {
    // Type and request number are read before the message moves into deferred, which keeps
    // messages in arrival order.
    calls.push_back("deferMoveMessage " + std::to_string(message->type) + " " +
                    std::to_string(message->requestNumber));
    deferred.push_back(std::move(message));
}
bool RecordingClientGame::applyRemoteStockClick(std::unique_ptr<CMNStockClickMessage>& message,
                                                bool atOnce) {
    calls.push_back("applyRemoteStockClick " + std::to_string(message->playerId) + " " +
                    std::to_string(atOnce));
    return true;
}
bool RecordingClientGame::onMoveRejected(std::unique_ptr<CMNMoveRejectedMessage>& message,
                                         bool atOnce) {
    calls.push_back("onMoveRejected " + std::to_string(message->requestId) + " " +
                    std::to_string(atOnce));
    return true;
}
bool RecordingClientGame::onGameOverReceived(std::unique_ptr<CMNGameOverMessage>& message) {
    // Unlike the other move handlers, this one takes the message and returns false.
    calls.push_back("onGameOverReceived");
    gameOver = std::move(message);
    return false;
}
bool RecordingClientGame::called(const std::string& line) const {
    return contains(calls, line);
}

void RecordingClientGame::frameUpdate(CLIServerSession& session) {
    // isLoaded is only polled while a report is wanted, so no countdown is spent otherwise.
    // reportLoaded is cleared before sending, so later frames send nothing more. With two polls
    // left, the report goes out on the third frame.
    if (reportLoaded && isLoaded()) {
        reportLoaded = false;
        session.sendGameLoaded();
    }
}
