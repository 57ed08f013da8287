// Wire readers of the game records. The server writes them; the client only
// reads, so there are no writers here.
#include "net/CMNCardRecord.h"
#include "net/CMNGameResults.h"
#include "net/CMNGameSettingsWire.h"
#include "net/CMNGameStateRecord.h"
#include "net/CMNPlayerRecord.h"
#include "net/CMNStackRecord.h"
#include "net/OVDeserializer.h"

void CMNCardRecord::read(OVDeserializer& in) {
    // The field order must match the server's writing order; the chain stops at the first failed
    // read and leaves the error in the deserializer.
    in.readI32(cardId) && in.readI32(stackId) && in.readU8(faceUp) && in.readU8(rank) &&
        in.readU8(suit) && in.readU8(uncovered) && in.readU8(playedToTableau) &&
        in.readU8(playedToCommon);
}

void CMNStackRecord::read(OVDeserializer& in) {
    // The card list sits between the flag bytes and the timing fields; if it fails, the fields
    // after it are not read.
    in.readI32(stackId) && in.readU8(kingsOnly) && in.readU8(secondFlag) &&
        readRecordList(in, cards) && in.readF64(secondsSinceChange) && in.readI32(lastPlayerId) &&
        in.readI32(baseCardId);
}

void CMNPlayerRecord::read(OVDeserializer& in) {
    // playerState is read with readU8, one byte on the wire, although it is held as an i32.
    if (!readWideString(in, name) || !in.readI32(playerId) || !in.readI32(points) ||
        !in.readI32(progress) || !in.readU8(playerState) || !in.readU8(computer)) {
        return;
    }
    // The Spider stock is not carried: it stays as constructed.
    for (CMNStackRecord* single : {&deck, &stock, &waste, &thirteenPile}) {
        single->read(in);
        if (in.getError() != 0) {
            return;
        }
    }
    // character is likewise one byte on the wire, held as an i32.
    readRecordList(in, tableaus) && readRecordList(in, freeCells) && in.readU8(character) &&
        in.readU8(seat) && in.readI32(moveStreak) && in.readI32(lastDestinationId);
}

void CMNGameResults::read(OVDeserializer& in) {
    // Each list in seatPoints is read in turn; a failed list ends the whole read.
    for (auto& points : seatPoints) {
        if (!readI32List(in, points)) {
            return;
        }
    }
    // On the wire the wins come before the names.
    readI32List(in, seatPlayerIds) && readI32List(in, seatWins) &&
        readWideStringList(in, seatNames) && readI32List(in, seatCharacters) &&
        in.readI32(gamesPlayed) && in.readI32(numPlayers) && in.readU8(duration);
}

void CMNPlayerResult::read(OVDeserializer& in) {
    int32_t pairCount = 0;
    if (!in.readI32(playerId) || !in.readI32(points) || !in.readI32(progress) ||
        !in.readI32(pairCount)) {
        return;
    }
    // pairCount comes from the stream, and a negative value reads no pairs. pairs is appended to,
    // not cleared, so reading into a used record keeps its old pairs.
    for (int32_t i = 0; i < pairCount; ++i) {
        std::pair<int32_t, int32_t> pair{0, 0};
        if (!in.readI32(pair.first) || !in.readI32(pair.second)) {
            return;
        }
        pairs.push_back(pair);
    }
}

namespace {
// Which optional parts follow the player list, by effective game type.
struct GameStateLayout {
    bool commonStacks;
    bool speedFrogParts;
};

// Klondike, Freecell and Thirteen states carry the common stacks; SpeedFrog carries its own common
// stacks and deck; every other type carries neither.
GameStateLayout gameStateLayout(GameType gameType) {
    switch (gameType) {
        case GameType::Klondike:
        case GameType::Freecell:
        case GameType::Thirteen:
            return {true, false};
        case GameType::SpeedFrog:
            return {false, true};
        default:
            return {false, false};
    }
}
}  // namespace

void CMNGameStateRecord::read(OVDeserializer& in) {
    if (!in.readI32(gameId) || !in.readU8(gameState) || !in.readF64(countdownLeft) ||
        !in.readF64(shotClockLeft) || !in.readI32(stallCount)) {
        return;
    }
    // The settings decide which optional parts follow, so they must be read before the players and
    // before the layout lookup.
    readGameSettings(in, settings);
    if (in.getError() != 0 || !readRecordList(in, players)) {
        return;
    }
    // Example: a SpeedFrog state reads the players, then the SpeedFrog common stacks and deck,
    // skips commonStacks, and reads the results last.
    const GameStateLayout layout = gameStateLayout(settings.gameType);
    if (layout.commonStacks && !readRecordList(in, commonStacks)) {
        return;
    }
    if (layout.speedFrogParts) {
        if (!readRecordList(in, speedFrogCommonStacks)) {
            return;
        }
        speedFrogDeck.read(in);
        if (in.getError() != 0) {
            return;
        }
    }
    // The results come last for every game type; any error they leave stays in the deserializer
    // for the caller.
    results.read(in);
}
