/*
 * Peeks the type byte of a received message, picks the reader for that type and lets a new object
 * of the matching class read itself, header included, from the same deserializer. A message whose
 * read left an error is logged and discarded, so the caller gets either a fully read message or
 * null.
 */
#include "net/GetNetMsgFromDeserializer.h"

#include "core/OVLog.h"
#include "net/CMNGameOverMessage.h"
#include "net/CMNGamePlayMessages.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNMoveMessage.h"
#include "net/CMNSessionMessages.h"
#include "net/OVDeserializer.h"

namespace {
// Builds the concrete message with its default values and lets it consume its bytes. The result is
// returned as a base pointer whether or not the read succeeded; the caller checks the error.
template <typename Message>
std::unique_ptr<CMNNetMessage> readMessage(OVDeserializer& in) {
    auto message = std::make_unique<Message>();
    // read is not virtual, so this calls the concrete class's own read. A class without one, such
    // as the keep-alive message, reads only the header through CMNNetMessage::read.
    message->read(in);
    return message;
}

// The reader of each type that has a class; null for the others.
using MessageReader = std::unique_ptr<CMNNetMessage> (*)(OVDeserializer&);

// Every type number in the message enum has a case here, each mapped to one class.
MessageReader readerFor(uint8_t type) {
    switch (type) {
        case eNetMsgChat:
            return readMessage<CMNChatMessage>;
        case eNetMsgPlayerId:
            return readMessage<CMNPlayerIdMessage>;
        case eNetMsgLeaveGame:
            return readMessage<CMNLeaveGameMessage>;
        case eNetMsgGameRemoved:
            return readMessage<CMNGameRemovedMessage>;
        case eNetMsgCreateGame:
            return readMessage<CMNCreateGameMessage>;
        case eNetMsgGameCreated:
            return readMessage<CMNGameCreatedMessage>;
        case eNetMsgStartGame:
            return readMessage<CMNStartGameMessage>;
        case eNetMsgJoinGame:
            return readMessage<CMNJoinGameMessage>;
        case eNetMsgGameJoined:
            return readMessage<CMNGameJoinedMessage>;
        case eNetMsgGameStarted:
            return readMessage<CMNGameStartedMessage>;
        case eNetMsgLobbyInfo:
            return readMessage<CMNLobbyInfoMessage>;
        case eNetMsgLobbyList:
            return readMessage<CMNLobbyListMessage>;
        case eNetMsgLobbyState:
            return readMessage<CMNLobbyStateMessage>;
        case eNetMsgPlayerEnteredLobby:
            return readMessage<CMNPlayerEnteredLobbyMessage>;
        case eNetMsgPlayerLeftLobby:
            return readMessage<CMNPlayerLeftLobbyMessage>;
        case eNetMsgCreateAccountResult:
            return readMessage<CMNCreateAccountResultMessage>;
        case eNetMsgPlayerState:
            return readMessage<CMNPlayerStateMessage>;
        case eNetMsgSessionTimeout:
            return readMessage<CMNSessionTimeoutMessage>;
        case eNetMsgStartGameFailed:
            return readMessage<CMNStartGameFailedMessage>;
        case eNetMsgJoinGameFailed:
            return readMessage<CMNJoinGameFailedMessage>;
        case eNetMsgPasswordReminderResult:
            return readMessage<CMNPasswordReminderResultMessage>;
        case eNetMsgEnterGame:
            return readMessage<CMNEnterGameMessage>;
        case eNetMsgDisconnectReason:
            return readMessage<CMNDisconnectReasonMessage>;
        case eNetMsgMove:
            return readMessage<CMNMoveMessage>;
        case eNetMsgStockClick:
            return readMessage<CMNStockClickMessage>;
        case eNetMsgMoveRejected:
            return readMessage<CMNMoveRejectedMessage>;
        case eNetMsgGameState:
            return readMessage<CMNGameStateMessage>;
        case eNetMsgGameLoaded:
            return readMessage<CMNGameLoadedMessage>;
        case eNetMsgGameOver:
            return readMessage<CMNGameOverMessage>;
        case eNetMsgReadyForNextGame:
            return readMessage<CMNReadyForNextGameMessage>;
        case eNetMsgConnectResult:
            return readMessage<CMNConnectResultMessage>;
        case eNetMsgConnectionLost:
            return readMessage<CMNConnectionLostMessage>;
        case eNetMsgEndGameRequest:
            return readMessage<CMNEndGameRequestMessage>;
        case eNetMsgLogin:
            return readMessage<CMNLoginMessage>;
        case eNetMsgSetPlayerFlagA:
            return readMessage<CMNSetPlayerFlagAMessage>;
        case eNetMsgLoginRejected:
            return readMessage<CMNLoginRejectedMessage>;
        case eNetMsgSetPlayerFlagC:
            return readMessage<CMNSetPlayerFlagCMessage>;
        case eNetMsgGameStateReceived:
            return readMessage<CMNGameStateReceivedMessage>;
        case eNetMsgSetPlayerFlagB:
            return readMessage<CMNSetPlayerFlagBMessage>;
        case eNetMsgUnhandledEmpty:
            return readMessage<CMNUnhandledEmptyMessage>;
        case eNetMsgKeepAlive:
            return readMessage<CMNKeepAliveMessage>;
        case eNetMsgUnhandledSixInt:
            return readMessage<CMNUnhandledSixIntMessage>;
        // Any other number, including the gaps between the enum values, has no class and yields
        // null.
        default:
            return nullptr;
    }
}
}  // namespace

void GetNetMsgFromDeserializer(OVDeserializer& in, std::unique_ptr<CMNNetMessage>& out) {
    // out is cleared first, so every early return leaves the caller with no message.
    out.reset();
    uint8_t type = 0;
    // The type byte is only looked at here; each class's read takes it again as its first header
    // field. An empty frame fails here without a log line.
    if (in.peek(&type, 1) != 1) {
        return;
    }
    const MessageReader reader = readerFor(type);
    // An unknown type returns quietly and leaves the deserializer's error untouched, so the stream
    // goes on with the next frame.
    if (reader == nullptr) {
        return;
    }
    std::unique_ptr<CMNNetMessage> message = reader(in);
    // A message is kept only when the whole read left no error; a partly filled one is destroyed
    // when message goes out of scope.
    if (in.getError() != 0) {
        gLog.logMessage(eLogLevelInfo, u"GetNetMsgFromDeserializer deserializer error [%d]",
                        in.getError());
        return;
    }
    // Ownership passes to the caller only at this point.
    out = std::move(message);
}
