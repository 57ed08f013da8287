/*
 * Writes protocol records and server messages into an OVSerializer field by field in wire order.
 * Each record writer calls the writers of the records it contains, so a game state record pulls in
 * settings, players with their stacks and cards, common stacks and results. Variable lists go as
 * an int32 count followed by the items, and enums are narrowed to single bytes. Message writers
 * emit the shared header through the base CMNNetMessage::write before their body. bytesOf and
 * frameOf then copy the finished buffer, the latter behind a two-byte length.
 */
#include "tests/support/WireEncoders.h"

namespace wire {
namespace {
// An empty list writes only its zero count; the count is the vector size cast to int32.
void writeI32List(OVSerializer& out, const std::vector<int32_t>& list) {
    out.writeI32(static_cast<int32_t>(list.size()));
    for (int32_t v : list) {
        out.writeI32(v);
    }
}

// Same count-then-items shape as writeI32List, with each item a whole stack record, cards
// included.
void writeStackList(OVSerializer& out, const std::vector<CMNStackRecord>& list) {
    out.writeI32(static_cast<int32_t>(list.size()));
    for (const CMNStackRecord& stack : list) {
        writeStackRecord(out, stack);
    }
}
}  // namespace

// Two int32 ids, then six single bytes; rank and suit are cast to uint8_t, so only their low eight
// bits travel.
void writeCardRecord(OVSerializer& out, const CMNCardRecord& card) {
    out.writeI32(card.cardId);
    out.writeI32(card.stackId);
    out.writeU8(card.faceUp);
    out.writeU8(static_cast<uint8_t>(card.rank));
    out.writeU8(static_cast<uint8_t>(card.suit));
    out.writeU8(card.uncovered);
    out.writeU8(card.playedToTableau);
    out.writeU8(card.playedToCommon);
}

// The card count and the cards sit between the two flag bytes and the trailing time, last player
// and base card fields, so a reader has to consume every nested card record before it can reach
// those three.
void writeStackRecord(OVSerializer& out, const CMNStackRecord& stack) {
    out.writeI32(stack.stackId);
    out.writeU8(stack.kingsOnly);
    out.writeU8(stack.secondFlag);
    out.writeI32(static_cast<int32_t>(stack.cards.size()));
    for (const CMNCardRecord& card : stack.cards) {
        writeCardRecord(out, card);
    }
    out.writeF64(stack.secondsSinceChange);
    out.writeI32(stack.lastPlayerId);
    out.writeI32(stack.baseCardId);
}

// The reader depends on this order: name and numbers, the state and computer bytes, the four
// single piles as deck, stock, waste, thirteen pile, then the tableau and free-cell lists, and the
// seat fields last. Every pile is written whatever the game type.
void writePlayerRecord(OVSerializer& out, const CMNPlayerRecord& player) {
    writeWideString(out, player.name);
    out.writeI32(player.playerId);
    out.writeI32(player.points);
    out.writeI32(player.progress);
    out.writeU8(static_cast<uint8_t>(player.playerState));
    out.writeU8(player.computer);
    writeStackRecord(out, player.deck);
    writeStackRecord(out, player.stock);
    writeStackRecord(out, player.waste);
    writeStackRecord(out, player.thirteenPile);
    writeStackList(out, player.tableaus);
    writeStackList(out, player.freeCells);
    out.writeU8(static_cast<uint8_t>(player.character));
    out.writeU8(player.seat);
    out.writeI32(player.moveStreak);
    out.writeI32(player.lastDestinationId);
}

// Each has-flag goes out as exactly 0 or 1. The sequence of writes is the wire layout; swapping
// any two, even flags that look alike, changes which field a reader decodes at each position.
void writeGameSettings(OVSerializer& out, const CMNGameSettings& s) {
    out.writeU8(static_cast<uint8_t>(s.difficulty));
    out.writeU8(static_cast<uint8_t>(s.gameType));
    out.writeU8(static_cast<uint8_t>(s.requestedGameType));
    out.writeU8(s.reservedA);
    out.writeI32(s.numPlayers);
    out.writeI32(s.numOpponents);
    out.writeU8(s.hasWaste ? 1 : 0);      // "stock flag": Klondike, 13 In The Middle
    out.writeU8(s.hasStock ? 1 : 0);      // "waste flag": Klondike, 13, Golf, Speed Frog
    out.writeU8(s.hasTableaus ? 1 : 0);   // Klondike, Freecell, 13 In The Middle
    out.writeU8(s.hasFreeCells ? 1 : 0);  // Freecell
    out.writeU8(s.hasThirteenPile ? 1 : 0);
    out.writeU8(s.hasGolfWaste ? 1 : 0);  // "deck flag": Golf, Speed Frog
    out.writeU8(s.hasGolfTableaus ? 1 : 0);
    out.writeU8(s.reservedB);
    out.writeI32(s.numCommonStacksPerPlayer);
    out.writeI32(s.numTableaus);
    out.writeI32(s.numFreeCells);
    out.writeI32(s.numGolfTableaus);
    out.writeI32(s.numCardsPerStockClick);
    out.writeU8(s.hasSpeedFrogCommon ? 1 : 0);    // the Speed Frog flag declared second
    out.writeU8(s.hasSpeedFrogTableaus ? 1 : 0);  // the one declared first
    out.writeU8(static_cast<uint8_t>(s.duration));
    out.writeI32(s.numSpeedFrogCommonStacks);
    out.writeI32(s.numSpeedFrogTableaus);
    out.writeF64(s.speedFrogIdleTime);
}

// Header fields first, then the settings, the player count and each player record.
void writeGameStateRecord(OVSerializer& out, const CMNGameStateRecord& state) {
    out.writeI32(state.gameId);
    out.writeU8(static_cast<uint8_t>(state.gameState));
    out.writeF64(state.countdownLeft);
    out.writeF64(state.shotClockLeft);
    out.writeI32(state.stallCount);
    writeGameSettings(out, state.settings);
    out.writeI32(static_cast<int32_t>(state.players.size()));
    for (const CMNPlayerRecord& player : state.players) {
        writePlayerRecord(out, player);
    }
    // The common piles depend on the numeric game type from the settings just written: types 0, 1
    // and 2 add the common stack list, type 4 adds the Speed Frog common stacks followed by its
    // deck, and any other value, 3 included, writes neither, so the results follow the players
    // directly.
    const int32_t type = static_cast<int32_t>(state.settings.gameType);
    if (type == 0 || type == 1 || type == 2) {
        writeStackList(out, state.commonStacks);
    } else if (type == 4) {
        writeStackList(out, state.speedFrogCommonStacks);
        writeStackRecord(out, state.speedFrogDeck);
    }
    // Results always close the record, whichever branch ran.
    writeGameResults(out, state.results);
}

// Each inner points list carries its own count, but no count precedes the outer list, so a reader
// must already know how many lists to take.
void writeGameResults(OVSerializer& out, const CMNGameResults& results) {
    for (const auto& points : results.seatPoints) {
        writeI32List(out, points);
    }
    writeI32List(out, results.seatPlayerIds);
    writeI32List(out, results.seatWins);
    // Names follow the same count-then-items shape, with wide strings in place of int32 values.
    out.writeI32(static_cast<int32_t>(results.seatNames.size()));
    for (const TString& name : results.seatNames) {
        writeWideString(out, name);
    }
    writeI32List(out, results.seatCharacters);
    out.writeI32(results.gamesPlayed);
    out.writeI32(results.numPlayers);
    out.writeU8(static_cast<uint8_t>(results.duration));
}

// Each pair is flattened to two int32 values after the pair count, so pairs (1, 2) and (3, 4)
// write 2, 1, 2, 3, 4.
void writePlayerResult(OVSerializer& out, const CMNPlayerResult& result) {
    out.writeI32(result.playerId);
    out.writeI32(result.points);
    out.writeI32(result.progress);
    out.writeI32(static_cast<int32_t>(result.pairs.size()));
    for (const auto& [first, second] : result.pairs) {
        out.writeI32(first);
        out.writeI32(second);
    }
}

void writeHighScoreKey(OVSerializer& out, const CMNHighScoreKey& key) {
    out.writeU8(static_cast<uint8_t>(key.gameType));
    out.writeU8(static_cast<uint8_t>(key.difficulty));
    out.writeU8(key.numPlayers);
}

void writeHighScoreEntry(OVSerializer& out, const CMNHighScoreEntry& entry) {
    out.writeI32(entry.id);
    writeWideString(out, entry.getName());
    out.writeI32(entry.points);
    out.writeI32(entry.elapsedSeconds);  // low half of the elapsed seconds
    out.writeI32(entry.reserved);        // high half
    out.writeU8(entry.playerIndex);
    out.writeU8(static_cast<uint8_t>(entry.endReason));
}

// The announced count is numEntries as stored; the loop also stops at kHighScoreEntries, so it
// never indexes past the entries array. The file offset comes after the entries.
void writeHighScoreTable(OVSerializer& out, const CMNHighScoreTable& table) {
    writeHighScoreKey(out, table.key);
    out.writeU8(table.numEntries);
    for (int i = 0; i < table.numEntries && i < kHighScoreEntries; ++i) {
        writeHighScoreEntry(out, table.entries[i]);
    }
    out.writeI32(table.fileOffset);
}

void writeMessage(OVSerializer& out, const CMNMoveRejectedMessage& message) {
    // The qualified call runs the base class's header writer without virtual dispatch, so even a
    // message type that overrides write gets just the header here, followed by the body fields
    // below. Every writeMessage overload that follows starts the same way.
    message.CMNNetMessage::write(out);
    out.writeI32(message.requestId);
    out.writeI32(message.playerId);
}

void writeMessage(OVSerializer& out, const CMNGameStateMessage& message) {
    message.CMNNetMessage::write(out);
    writeGameStateRecord(out, message.gameState);
}

void writeMessage(OVSerializer& out, const CMNGameOverMessage& message) {
    message.CMNNetMessage::write(out);
    // Series results come first, then the end reason byte and the count-prefixed per-player
    // results, then the bonus, the high-score table, and the entered and rank bytes.
    writeGameResults(out, message.seriesResults);
    out.writeU8(static_cast<uint8_t>(message.endReason));
    out.writeI32(static_cast<int32_t>(message.results.size()));
    for (const CMNPlayerResult& result : message.results) {
        writePlayerResult(out, result);
    }
    out.writeI32(message.commonStackBonus);
    writeHighScoreTable(out, message.highScoreTable);
    out.writeU8(message.entered);
    out.writeU8(message.rank);
}

void writeMessage(OVSerializer& out, const CMNSetPlayerFlagMessage& message) {
    message.CMNNetMessage::write(out);
    out.writeI32(message.playerId);
}

void writeMessage(OVSerializer& out, const CMNUnhandledSixIntMessage& message) {
    message.CMNNetMessage::write(out);
    // The values go out in order with no count in front, so the reader must know how many to take.
    for (int32_t v : message.values) {
        out.writeI32(v);
    }
}

void writeMessage(OVSerializer& out, const CMNConnectResultMessage& message) {
    message.CMNNetMessage::write(out);
    out.writeU8(static_cast<uint8_t>(message.resultCode));
}

void writeMessage(OVSerializer& out, const CMNLoginRejectedMessage& message) {
    message.CMNNetMessage::write(out);
    out.writeU8(static_cast<uint8_t>(message.reason));
}

void writeMessage(OVSerializer& out, const CMNNetMessage& message) {
    message.write(out);
}

// Six single bytes; enum fields are cast down to uint8_t.
void writeGameOptions(OVSerializer& out, const CMNGameOptions& options) {
    out.writeU8(static_cast<uint8_t>(options.gameType));
    out.writeU8(options.optionByte1);
    out.writeU8(options.maxPlayers);
    out.writeU8(options.optionByte2);
    out.writeU8(static_cast<uint8_t>(options.difficulty));
    out.writeU8(static_cast<uint8_t>(options.duration));
}

void writeLobbyPlayer(OVSerializer& out, const CMNLobbyPlayer& player) {
    out.writeI32(player.playerId);
    writeWideString(out, player.name);
    out.writeU8(player.computer);
    out.writeU8(static_cast<uint8_t>(player.value1));
    out.writeU8(static_cast<uint8_t>(player.playerState));
    out.writeU8(static_cast<uint8_t>(player.value2));
}

// Players are held through pointers and written by dereference after their count; the host id
// comes after the whole list, not with the id and options.
void writeLobbyGame(OVSerializer& out, const CMNLobbyGame& game) {
    out.writeI32(game.gameId);
    writeGameOptions(out, game.options);
    out.writeI32(static_cast<int32_t>(game.players.size()));
    for (const auto& player : game.players) {
        writeLobbyPlayer(out, *player);
    }
    out.writeI32(game.hostPlayerId);
}

void writeLobbyPlayerList(OVSerializer& out, const CMNLobbyPlayerList& list) {
    out.writeI32(static_cast<int32_t>(list.players.size()));
    for (const auto& player : list.players) {
        writeLobbyPlayer(out, *player);
    }
}

// Games are likewise held through pointers; each one nests its options and its player list.
void writeLobbyGameList(OVSerializer& out, const CMNLobbyGameList& list) {
    out.writeI32(static_cast<int32_t>(list.games.size()));
    for (const auto& game : list.games) {
        writeLobbyGame(out, *game);
    }
}

// Numbers and wide strings interleave: id, address, port, lobby name, count.
void writeLobbyInfo(OVSerializer& out, const CMNLobbyInfo& info) {
    out.writeI32(info.lobbyId);
    writeWideString(out, info.serverAddress);
    out.writeI32(info.port);
    writeWideString(out, info.lobbyName);
    out.writeI32(info.count);
}

void writeNewsItem(OVSerializer& out, const CMNNewsItem& item) {
    out.writeI32(item.id);
    out.writeI32(item.month);
    out.writeI32(item.day);
    out.writeI32(item.year);
    out.writeI32(item.hour);
    out.writeI32(item.minute);
    writeWideString(out, item.text);
}

void writeMessage(OVSerializer& out, const CMNIdMessage& message) {
    message.CMNNetMessage::write(out);
    out.writeI32(message.id);
}

void writeMessage(OVSerializer& out, const CMNByteMessage& message) {
    message.CMNNetMessage::write(out);
    out.writeU8(static_cast<uint8_t>(message.value));
}

void writeMessage(OVSerializer& out, const CMNGameCreatedMessage& message) {
    message.CMNNetMessage::write(out);
    out.writeI32(message.gameId);
    out.writeI32(message.hostPlayerId);
    writeGameOptions(out, message.options);
}

void writeMessage(OVSerializer& out, const CMNGameJoinedMessage& message) {
    message.CMNNetMessage::write(out);
    out.writeI32(message.gameId);
    out.writeI32(message.playerId);
}

void writeMessage(OVSerializer& out, const CMNLobbyInfoMessage& message) {
    message.CMNNetMessage::write(out);
    writeLobbyInfo(out, message.info);
}

void writeMessage(OVSerializer& out, const CMNLobbyListMessage& message) {
    message.CMNNetMessage::write(out);
    // News items and lobbies each get their own count, news first; the three int32 timing values
    // and the chat byte follow both lists.
    out.writeI32(static_cast<int32_t>(message.newsItems.size()));
    for (const CMNNewsItem& item : message.newsItems) {
        writeNewsItem(out, item);
    }
    out.writeI32(static_cast<int32_t>(message.lobbies.size()));
    for (const CMNLobbyInfo& info : message.lobbies) {
        writeLobbyInfo(out, info);
    }
    out.writeI32(message.keepAliveInterval);
    out.writeI32(message.timeoutInterval);
    out.writeI32(message.timeoutCount);
    out.writeU8(message.chatAllowed);
}

void writeMessage(OVSerializer& out, const CMNLobbyStateMessage& message) {
    message.CMNNetMessage::write(out);
    out.writeI32(message.localPlayerId);
    writeWideString(out, message.localPlayerName);
    writeLobbyPlayerList(out, message.players);
    // Open games are written before running games, each as its own count-prefixed list.
    writeLobbyGameList(out, message.openGames);
    writeLobbyGameList(out, message.runningGames);
}

void writeMessage(OVSerializer& out, const CMNPlayerEnteredLobbyMessage& message) {
    message.CMNNetMessage::write(out);
    writeLobbyPlayer(out, message.player);
}

void writeMessage(OVSerializer& out, const CMNPlayerStateMessage& message) {
    message.CMNNetMessage::write(out);
    out.writeI32(message.gameId);
    out.writeI32(message.playerId);
    out.writeU8(static_cast<uint8_t>(message.playerState));
}

void writeMessage(OVSerializer& out, const CMNEnterGameMessage& message) {
    message.CMNNetMessage::write(out);
    // The full lobby game goes before the local player's id and name.
    writeLobbyGame(out, message.game);
    out.writeI32(message.localPlayerId);
    writeWideString(out, message.localPlayerName);
}

// A null buffer yields an empty vector rather than a range built from a null pointer.
std::vector<uint8_t> bytesOf(const OVSerializer& out) {
    const uint8_t* data = out.getBuffer();
    return data == nullptr ? std::vector<uint8_t>()
                           : std::vector<uint8_t>(data, data + out.getSize());
}

std::vector<uint8_t> frameOf(const OVSerializer& out) {
    // The length counts the two prefix bytes as well as the body and goes out low byte first: a
    // 10-byte body gives 12, written 0x0C then 0x00. Only the low 16 bits are kept, so the length
    // wraps once the body exceeds 65533 bytes.
    const int32_t length = out.getSize() + 2;
    std::vector<uint8_t> frame;
    frame.push_back(static_cast<uint8_t>(length & 0xff));
    frame.push_back(static_cast<uint8_t>((length >> 8) & 0xff));
    const std::vector<uint8_t> body = bytesOf(out);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

}  // namespace wire
