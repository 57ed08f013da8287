/*
 * Declares the test-side writers that put records and server messages on the wire: record writers,
 * lobby record writers, and one writeMessage overload per message type. Messages the client also
 * sends reuse their own write, so both sides share one encoding. The templates messageBytes and
 * messageFrame pick the overload by static type, serialize into a fresh serializer and return the
 * bytes, without or with the length prefix.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "net/CMNCardRecord.h"
#include "net/CMNGameOverMessage.h"
#include "net/CMNGamePlayMessages.h"
#include "net/CMNGameResults.h"
#include "net/CMNGameStateRecord.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNLobbyRecords.h"
#include "net/CMNMoveMessage.h"
#include "net/CMNNewsItem.h"
#include "net/CMNPlayerRecord.h"
#include "net/CMNSessionMessages.h"
#include "net/CMNStackRecord.h"
#include "net/OVSerializer.h"
#include "rules/CMNGameSettings.h"
#include "rules/CMNHighScoreTable.h"

// The server's side of the wire: writers of every record and message that the
// client only reads, written from the protocol's tables (not from the
// client's readers), for tests and the fake server.
namespace wire {

// Each writer appends its fields to out in order, so calls made in sequence put records back to
// back with nothing between them.
void writeCardRecord(OVSerializer& out, const CMNCardRecord& card);
void writeStackRecord(OVSerializer& out, const CMNStackRecord& stack);
void writePlayerRecord(OVSerializer& out, const CMNPlayerRecord& player);
void writeGameSettings(OVSerializer& out, const CMNGameSettings& settings);
void writeGameStateRecord(OVSerializer& out, const CMNGameStateRecord& state);
void writeGameResults(OVSerializer& out, const CMNGameResults& results);
void writePlayerResult(OVSerializer& out, const CMNPlayerResult& result);
void writeHighScoreKey(OVSerializer& out, const CMNHighScoreKey& key);
void writeHighScoreEntry(OVSerializer& out, const CMNHighScoreEntry& entry);
// Writes the table's numEntries entries.
void writeHighScoreTable(OVSerializer& out, const CMNHighScoreTable& table);

// Lobby records; list writers emit a count before the items, as the game records do.
void writeGameOptions(OVSerializer& out, const CMNGameOptions& options);
void writeLobbyPlayer(OVSerializer& out, const CMNLobbyPlayer& player);
void writeLobbyGame(OVSerializer& out, const CMNLobbyGame& game);
void writeLobbyPlayerList(OVSerializer& out, const CMNLobbyPlayerList& list);
void writeLobbyGameList(OVSerializer& out, const CMNLobbyGameList& list);
void writeLobbyInfo(OVSerializer& out, const CMNLobbyInfo& info);
void writeNewsItem(OVSerializer& out, const CMNNewsItem& item);

// Server messages: the header, then the body.
void writeMessage(OVSerializer& out, const CMNIdMessage& message);    // 4, 9, 19, 36
void writeMessage(OVSerializer& out, const CMNByteMessage& message);  // 8, 37, 51, 63
void writeMessage(OVSerializer& out, const CMNGameCreatedMessage& message);
void writeMessage(OVSerializer& out, const CMNGameJoinedMessage& message);
void writeMessage(OVSerializer& out, const CMNLobbyInfoMessage& message);
void writeMessage(OVSerializer& out, const CMNLobbyListMessage& message);
void writeMessage(OVSerializer& out, const CMNLobbyStateMessage& message);
void writeMessage(OVSerializer& out, const CMNPlayerEnteredLobbyMessage& message);
void writeMessage(OVSerializer& out, const CMNPlayerStateMessage& message);
void writeMessage(OVSerializer& out, const CMNEnterGameMessage& message);
void writeMessage(OVSerializer& out, const CMNMoveRejectedMessage& message);
void writeMessage(OVSerializer& out, const CMNGameStateMessage& message);
void writeMessage(OVSerializer& out, const CMNGameOverMessage& message);
void writeMessage(OVSerializer& out, const CMNSetPlayerFlagMessage& message);
void writeMessage(OVSerializer& out, const CMNUnhandledSixIntMessage& message);
void writeMessage(OVSerializer& out, const CMNConnectResultMessage& message);
void writeMessage(OVSerializer& out, const CMNLoginRejectedMessage& message);
// Messages of a header alone (58 and the client's empty requests).
void writeMessage(OVSerializer& out, const CMNNetMessage& message);
// Messages the client also sends are written by their own write().
inline void writeMessage(OVSerializer& out, const CMNMoveMessage& m) {
    // Overloads are chosen by the declared type, so a move message passed through a CMNNetMessage
    // reference lands in the header-only writer instead of here.
    m.write(out);
}
inline void writeMessage(OVSerializer& out, const CMNStockClickMessage& m) {
    m.write(out);
}
inline void writeMessage(OVSerializer& out, const CMNLoginMessage& m) {
    m.write(out);
}
inline void writeMessage(OVSerializer& out, const CMNChatMessage& m) {
    m.write(out);
}
inline void writeMessage(OVSerializer& out, const CMNCreateGameMessage& m) {
    m.write(out);
}
inline void writeMessage(OVSerializer& out, const CMNStartGameMessage& m) {
    m.write(out);
}
inline void writeMessage(OVSerializer& out, const CMNJoinGameMessage& m) {
    m.write(out);
}

// The message bytes a serializer holds, and the same with the length prefix.
std::vector<uint8_t> bytesOf(const OVSerializer& out);
// frameOf prepends to the same bytes as bytesOf a two-byte length that counts itself.
std::vector<uint8_t> frameOf(const OVSerializer& out);

template <typename Message>
std::vector<uint8_t> messageBytes(const Message& message) {
    // writeMessage is resolved at compile time from Message; a type with no matching overload
    // fails to compile, and a base reference writes only the header.
    OVSerializer out(1024);
    writeMessage(out, message);
    return bytesOf(out);
}

template <typename Message>
std::vector<uint8_t> messageFrame(const Message& message) {
    // Same as messageBytes, with the two-byte length prefix from frameOf in front.
    OVSerializer out(1024);
    writeMessage(out, message);
    return frameOf(out);
}

}  // namespace wire
