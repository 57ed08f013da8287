/*
 * Forwards each call the server session makes to the owning client game: the session's
 * readGameState goes to readServerGameState, and every other call goes to the client game's
 * operation of the same name. Message arguments are handed on as they came, by reference where the
 * caller still holds the pointer and moved where the link was given ownership. The link keeps no
 * state but the reference to its game, so it is usable only while that game exists.
 */
#include "client/CLISessionLink.h"

#include "client/CLIGameInstance.h"
#include "net/CLIServerSession.h"
#include "net/CMNGameOverMessage.h"
#include "net/CMNGamePlayMessages.h"
#include "net/CMNMoveMessage.h"
#include "rules/CMNPlayer.h"

bool CLISessionLink::isLoaded() const {
    return game.isTableLoaded();
}

void CLISessionLink::requestGameLoad() {
    game.requestGameLoad();
}

bool CLISessionLink::readGameState(const CMNGameStateRecord& record) {
    return game.readServerGameState(record);
}

// The game's state is handed to the session as its plain integer value, so the session needs no
// knowledge of the client game's state type.
int32_t CLISessionLink::getGameState() const {
    return static_cast<int32_t>(game.getState());
}

void CLISessionLink::setLocalPlayerState(int32_t state) {
    // Called while the new table is being built: the field alone, none of
    // the effects a change of state shows on a built table.
    if (CLIServerSession* session = game.session) {
        // Without a session, or before a player with the session's local id exists, the call does
        // nothing and reports nothing.
        if (CMNPlayer* me = game.findPlayer(session->localPlayerId)) {
            me->setPlayerState(state);
        }
    }
}

void CLISessionLink::setReportLoaded(bool report) {
    // Only the game's flag is set here; the link itself remembers nothing.
    game.reportLoaded = report;
}

CMNLobbyGame& CLISessionLink::getCurrentLobbyGame() {
    return game.lobbyGame;
}

bool CLISessionLink::hasRevertedMove(int32_t requestNumber) const {
    return game.hasRevertedMove(requestNumber);
}

bool CLISessionLink::markStacks(int32_t sourceStackId, int32_t destStackId, int32_t requestNumber) {
    return game.markStacks(sourceStackId, destStackId, requestNumber);
}

void CLISessionLink::rememberSentMove(std::unique_ptr<CLIPendingMove> pending) {
    game.rememberSentMove(std::move(pending));
}

// atOnce and resync pass straight through, and the result is the client game's verdict on the
// move.
bool CLISessionLink::applyRemoteMove(std::unique_ptr<CMNMoveMessage>& message, bool atOnce,
                                     bool resync) {
    return game.applyRemoteMove(message, atOnce, resync);
}

bool CLISessionLink::applyResyncMove(std::unique_ptr<CMNMoveMessage>& message) {
    return game.applyResyncMove(message);
}

void CLISessionLink::deferMoveMessage(std::unique_ptr<CMNNetMessage> message) {
    // The link received ownership of the message and passes it on to the client game, keeping
    // nothing.
    game.deferMoveMessage(std::move(message));
}

bool CLISessionLink::applyRemoteStockClick(std::unique_ptr<CMNStockClickMessage>& message,
                                           bool atOnce) {
    return game.applyRemoteStockClick(message, atOnce);
}

bool CLISessionLink::onMoveRejected(std::unique_ptr<CMNMoveRejectedMessage>& message, bool atOnce) {
    return game.onMoveRejected(message, atOnce);
}

bool CLISessionLink::onGameOverReceived(std::unique_ptr<CMNGameOverMessage>& message) {
    return game.onGameOverReceived(message);
}
