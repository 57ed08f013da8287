/*
 * Checks the byte layout and the read-back of the network records. Each test encodes a record with
 * one of the test encoders, compares or slices the bytes, then reads them back through an
 * OVDeserializer and checks the fields, the deserializer's error and how many bytes are left. The
 * readRecord overloads pick the reader for each type: records with a read member use it, and the
 * rules' settings and high-score records go through the network's free read functions. Further
 * tests cover truncated input, negative list counts, over-long names and tables, and the stack and
 * game-state helpers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "net/CMNGameSettingsWire.h"
#include "net/CMNHighScoreWire.h"
#include "net/OVDeserializer.h"
#include "tests/support/RulesPrinters.h"
#include "tests/support/WireEncoders.h"
#include "tests/support/WireSamples.h"

namespace {
// Runs one encoder into a fresh serializer and returns its bytes. Record is deduced from both the
// record and the writer's signature, so the writer must be a single non-overloaded function taking
// exactly that record type.
template <typename Record>
std::vector<uint8_t> encoded(const Record& record, void (*writer)(OVSerializer&, const Record&)) {
    OVSerializer out(1024);
    writer(out, record);
    return wire::bytesOf(out);
}

// The network's own records read themselves; the rules' records are read by
// the network's free functions.
template <typename Record>
void readRecord(OVDeserializer& in, Record& record) {
    // The overloads below are non-template exact matches, so the language picks them over this
    // template for the rules' types; every other record must supply its own read member.
    record.read(in);
}
void readRecord(OVDeserializer& in, CMNGameSettings& settings) {
    readGameSettings(in, settings);
}
void readRecord(OVDeserializer& in, CMNHighScoreKey& key) {
    readHighScoreKey(in, key);
}
void readRecord(OVDeserializer& in, CMNHighScoreEntry& entry) {
    readHighScoreEntry(in, entry);
}
void readRecord(OVDeserializer& in, CMNHighScoreTable& table) {
    readHighScoreTable(in, table);
}

// Reads a record back from bytes; the deserializer's error and the bytes left.
template <typename Record>
Record readBack(const std::vector<uint8_t>& bytes, int32_t* error = nullptr,
                int32_t* left = nullptr) {
    // The size is narrowed to int32_t to match the deserializer. Record must be
    // default-constructible. The error and the bytes left are sampled only after the whole record
    // has been read, so they describe the state at the end of the read.
    OVDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    Record record;
    readRecord(in, record);
    if (error != nullptr) {
        *error = in.getError();
    }
    if (left != nullptr) {
        *left = in.remaining();
    }
    return record;
}
}  // namespace

// The layout is two little-endian 32-bit ids followed by six single bytes in the order faceUp,
// rank, suit, uncovered, playedToTableau, playedToCommon, giving 4 + 4 + 6 = 14 bytes.
TEST(WireRecords, CardRecordIsFourteenBytesInWireOrder) {
    CMNCardRecord card;
    card.cardId = 0x11;
    card.stackId = 0x22;
    card.faceUp = 1;
    card.rank = 13;
    card.suit = 4;
    card.uncovered = 1;
    card.playedToTableau = 0;
    card.playedToCommon = 1;
    const auto bytes = encoded(card, wire::writeCardRecord);
    const std::vector<uint8_t> expected = {0x11, 0, 0, 0, 0x22, 0, 0, 0, 1, 13, 4, 1, 0, 1};
    EXPECT_EQ(bytes, expected);
    // The error starts at -1 so that the check proves the reader actually wrote 0.
    int32_t error = -1;
    const auto back = readBack<CMNCardRecord>(bytes, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(back.rank, 13);
    EXPECT_EQ(back.suit, 4);
    EXPECT_EQ(back.cardId, 0x11);
    EXPECT_EQ(back.stackId, 0x22);
    EXPECT_EQ(back.playedToCommon, 1);
}

// Bytes 9 and 10 are rank and suit. They read back as 254 and 255 rather than -2 and -1, so the
// reader widens them as unsigned.
TEST(WireRecords, RankAndSuitBytesWidenWithoutSign) {
    const std::vector<uint8_t> bytes = {1, 0, 0, 0, 2, 0, 0, 0, 0, 0xFE, 0xFF, 0, 0, 0};
    const auto back = readBack<CMNCardRecord>(bytes);
    EXPECT_EQ(back.rank, 254);
    EXPECT_EQ(back.suit, 255);
}

TEST(WireRecords, SettingsAreFiftyNineBytesMappedByPosition) {
    const CMNGameSettings settings = wire::sampleSettings(GameType::Thirteen);
    const auto bytes = encoded(settings, wire::writeGameSettings);
    ASSERT_EQ(bytes.size(), 59u);
    // Position 7 is the flag set for Klondike and 13 In The Middle only, 8 the
    // one set for every game with a stock, 12 the Golf and Speed Frog one.
    EXPECT_EQ(bytes[0], eDifficultyHard);
    // Byte 1 is the game type itself, byte 2 holds GameType::Random from the sample, and byte 3 is
    // a sample value that is only checked by position.
    EXPECT_EQ(bytes[1], static_cast<int32_t>(GameType::Thirteen));
    EXPECT_EQ(bytes[2], static_cast<int32_t>(GameType::Random));
    EXPECT_EQ(bytes[3], 0xA1);
    EXPECT_EQ(bytes[12], 1);                    // #7
    EXPECT_EQ(bytes[13], 1);                    // #8
    EXPECT_EQ(bytes[17], 0);                    // #12
    EXPECT_EQ(bytes[42], eDurationFirstToTwo);  // #22 carries the duration

    // These fields are set before the read and must survive it, which shows readGameSettings
    // overwrites only what travels on the wire.
    CMNGameSettings back;
    back.hasSpiderStock = true;  // not on the wire: kept
    back.numSpiderTableaus = 10;
    // Exactly 59 bytes are given; a remaining count of 0 shows the reader consumes the whole
    // record, no more and no less.
    OVDeserializer in(bytes.data(), 59);
    readGameSettings(in, back);
    EXPECT_EQ(in.getError(), 0);
    EXPECT_EQ(in.remaining(), 0);
    // Re-encoding the read-back settings must reproduce the original bytes, so no wire field is
    // lost or changed by the read.
    EXPECT_EQ(encoded(back, wire::writeGameSettings), bytes);
    EXPECT_TRUE(back.hasSpiderStock);
    EXPECT_EQ(back.numSpiderTableaus, 10);
    EXPECT_EQ(back.duration, eDurationFirstToTwo);
}

TEST(WireRecords, SettingsOfEveryTypeRoundTrip) {
    // Each listed value is cast to GameType. The flag fields must come back equal, and the
    // re-encoding must match the original byte for byte.
    for (int32_t type : {0, 1, 2, 3, 4, 6}) {
        const CMNGameSettings settings = wire::sampleSettings(static_cast<GameType>(type));
        const auto bytes = encoded(settings, wire::writeGameSettings);
        const auto back = readBack<CMNGameSettings>(bytes);
        EXPECT_EQ(back.hasWaste, settings.hasWaste) << type;
        EXPECT_EQ(back.hasStock, settings.hasStock) << type;
        EXPECT_EQ(back.hasGolfWaste, settings.hasGolfWaste) << type;
        EXPECT_EQ(back.hasSpeedFrogCommon, settings.hasSpeedFrogCommon) << type;
        EXPECT_EQ(back.hasSpeedFrogTableaus, settings.hasSpeedFrogTableaus) << type;
        EXPECT_EQ(back.speedFrogIdleTime, settings.speedFrogIdleTime) << type;
        EXPECT_EQ(encoded(back, wire::writeGameSettings), bytes) << type;
    }
}

TEST(WireRecords, GameStateRoundTripsForEveryGameType) {
    struct Case {
        GameType type;
        size_t commonStacks, speedFrogStacks, speedFrogDeckCards;
    };
    // These are the expected list sizes per type as produced by the sample states; the reader must
    // rebuild each list at exactly that length.
    const Case cases[] = {
        {GameType::Klondike, 2, 0, 0},  {GameType::Freecell, 2, 0, 0},
        {GameType::Thirteen, 2, 0, 0},  {GameType::Golf, 0, 0, 0},
        {GameType::SpeedFrog, 0, 1, 5}, {GameType::Spider, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const CMNGameStateRecord state = wire::sampleGameState(c.type);
        const auto bytes = encoded(state, wire::writeGameStateRecord);
        // Both values start at -1 so that the checks prove the reader set them.
        int32_t error = -1, left = -1;
        const auto back = readBack<CMNGameStateRecord>(bytes, &error, &left);
        EXPECT_EQ(error, 0) << c.type;
        EXPECT_EQ(left, 0) << c.type;
        EXPECT_EQ(back.commonStacks.size(), c.commonStacks) << c.type;
        EXPECT_EQ(back.speedFrogCommonStacks.size(), c.speedFrogStacks) << c.type;
        EXPECT_EQ(back.speedFrogDeck.cards.size(), c.speedFrogDeckCards) << c.type;
        ASSERT_EQ(back.players.size(), 2u);
        // The name holds a non-ASCII UTF-16 unit, and it must survive both in the player record
        // and in the seat names of the results.
        EXPECT_EQ(back.players[1].name, u"Bö");
        EXPECT_EQ(back.players[1].freeCells.size(), 1u);
        EXPECT_EQ(back.players[0].spiderStock.stackId, -1);  // not carried
        EXPECT_EQ(back.results.seatWins, (std::vector<int32_t>{1, 1}));
        EXPECT_EQ(back.results.seatNames[1], u"Bö");
        EXPECT_EQ(encoded(back, wire::writeGameStateRecord), bytes) << c.type;
    }
}

TEST(WireRecords, GolfStateHasResultsRightAfterThePlayers) {
    // Golf has no common stacks, and clearing the players leaves only the fixed head ahead of the
    // results.
    CMNGameStateRecord golf = wire::sampleGameState(GameType::Golf);
    golf.players.clear();
    const auto bytes = encoded(golf, wire::writeGameStateRecord);
    // id 4, state 1, two doubles 16, stall 4, settings 59, player count 4.
    const size_t resultsAt = 4 + 1 + 16 + 4 + 59 + 4;
    // The results are encoded on their own so that the tail of the full state can be compared with
    // them byte for byte.
    OVSerializer results(64);
    wire::writeGameResults(results, golf.results);
    ASSERT_EQ(bytes.size(), resultsAt + static_cast<size_t>(results.getSize()));
    EXPECT_TRUE(std::equal(bytes.begin() + resultsAt, bytes.end(), results.getBuffer()));
}

TEST(WireRecords, TruncatedGameStateFailsAtEveryCut) {
    const auto bytes =
        encoded(wire::sampleGameState(GameType::SpeedFrog), wire::writeGameStateRecord);
    // The prefixes have lengths 0, 7, 14 and so on, always short of the full record. Every one of
    // them, including the empty one, must report eSerialReadPastEnd. The error starts at 0, so the
    // check proves it was set.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
        int32_t error = 0;
        readBack<CMNGameStateRecord>(part, &error);
        EXPECT_EQ(error, eSerialReadPastEnd) << cut;
    }
}

TEST(WireRecords, ListsKeepTheRecordsBeforeAFailure) {
    CMNStackRecord stack = wire::sampleStack(5, 3);
    auto bytes = encoded(stack, wire::writeStackRecord);
    // The stack head is a 4-byte id, two single bytes and a 4-byte count, followed by 14-byte
    // cards. So 4 + 1 + 1 + 4 + 28 + 5 = 38 bytes holds two whole cards plus 5 bytes of the next.
    bytes.resize(4 + 1 + 1 + 4 + 14 * 2 + 5);  // the third card is cut
    int32_t error = 0;
    const auto back = readBack<CMNStackRecord>(bytes, &error);
    EXPECT_EQ(error, eSerialReadPastEnd);
    // The two complete cards are kept even though the read failed; the partial card is dropped.
    EXPECT_EQ(back.cards.size(), 2u);
}

TEST(WireRecords, NegativeListCountIsAnEmptyList) {
    OVSerializer out(64);
    out.writeI32(8);  // stack id
    out.writeU8(1);
    out.writeU8(0);
    // A count of -5 is read as an empty list with no error. The fields after it are then read as
    // if the count were 0, which is why baseCardId takes the second I32 and comes back as 2.
    out.writeI32(-5);  // card count
    out.writeF64(2.0);
    out.writeI32(1);
    out.writeI32(2);
    int32_t error = -1;
    const auto back = readBack<CMNStackRecord>(wire::bytesOf(out), &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(back.cards.empty());
    EXPECT_EQ(back.baseCardId, 2);
}

TEST(WireRecords, PlayerResultCarriesItsPairs) {
    CMNPlayerResult result;
    result.playerId = 4;
    result.points = -20;
    result.progress = 45;
    result.pairs = {{1, 2}, {-3, 4}};
    const auto bytes = encoded(result, wire::writePlayerResult);
    // Two pairs give 32 bytes in all. The negative points and the negative pair member must come
    // back unchanged.
    EXPECT_EQ(bytes.size(), 16u + 16u);
    const auto back = readBack<CMNPlayerResult>(bytes);
    EXPECT_EQ(back.pairs, result.pairs);
    EXPECT_EQ(back.points, -20);
}

TEST(WireRecords, ReverseCardsWithFlip) {
    CMNStackRecord stack;
    for (uint8_t face : {1, 0, 2}) {
        CMNCardRecord card;
        card.faceUp = face;
        card.cardId = face;
        stack.cards.push_back(card);
    }
    // With the flip, faces 1, 0, 2 become 2, 0, 1 in reversed order and are then flipped to 0, 1,
    // 0. The face of 2 turns to 0, so the flip maps any nonzero face to 0 and 0 to 1.
    stack.reverseCards(true);
    std::vector<int32_t> ids;
    std::vector<int32_t> faces;
    for (const CMNCardRecord& card : stack.cards) {
        ids.push_back(card.cardId);
        faces.push_back(card.faceUp);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(faces, (std::vector<int32_t>{0, 1, 0}));
    // Without the flip, only the order is reversed back: ids 1, 0, 2 and faces 0, 1, 0, so the
    // front card has id 1 and face 0.
    stack.reverseCards(false);
    EXPECT_EQ(stack.cards.front().faceUp, 0);
    EXPECT_EQ(stack.cards.front().cardId, 1);
}

TEST(WireRecords, TakeAllCardsEmptiesTheOther) {
    CMNStackRecord a = wire::sampleStack(1, 2);
    CMNStackRecord b = wire::sampleStack(2, 3);
    // The other stack's cards are appended after a's own two, so index 2 holds b's first card and
    // b ends up empty.
    a.takeAllCards(b);
    EXPECT_EQ(a.cards.size(), 5u);
    EXPECT_EQ(a.cards[2].cardId, 200);
    EXPECT_TRUE(b.cards.empty());
}

TEST(WireRecords, FindStackOrder) {
    CMNGameStateRecord state = wire::sampleGameState(GameType::Klondike);
    // With this duplicate id, findStack must return the player's waste. The player stacks are
    // therefore searched before the common stacks.
    state.commonStacks[0].stackId = 13;  // the same id as the first player's waste
    CMNStackRecord* found = state.findStack(13);
    EXPECT_EQ(found, &state.players[0].waste);
    EXPECT_EQ(state.findStack(51), &state.commonStacks[1]);
    EXPECT_EQ(state.findStack(27), &state.players[1].freeCells[0]);
    EXPECT_EQ(state.findStack(999), nullptr);
    // After clear, players are empty, gamesPlayed is 0 and the duration is eDurationFirstToTwo.
    state.clear();
    EXPECT_TRUE(state.players.empty());
    EXPECT_EQ(state.results.gamesPlayed, 0);
    EXPECT_EQ(state.results.duration, eDurationFirstToTwo);
}

TEST(WireRecords, IsSeriesOver) {
    struct Case {
        int32_t duration;
        std::vector<int32_t> wins;
        int32_t players;
        bool over;
    };
    // Traced: duration 1 ends once a counted seat has 1 win, and duration 2 once a counted seat
    // has 2 wins. Duration 3 with 9 wins each and duration 0 are not over. With numPlayers 2, the
    // third seat's 2 wins are ignored.
    const Case cases[] = {
        {1, {0, 0}, 2, false}, {1, {0, 1}, 2, true},     {2, {1, 1}, 2, false},
        {2, {2, 0}, 2, true},  {2, {0, 0, 2}, 2, false},  // only the first player-count seats
        {3, {9, 9}, 2, false}, {0, {5}, 1, false},
    };
    for (const Case& c : cases) {
        CMNGameResults results;
        results.duration = c.duration;
        results.seatWins = c.wins;
        results.numPlayers = c.players;
        EXPECT_EQ(results.isSeriesOver(), c.over) << c.duration;
    }
}

TEST(WireRecords, HighScoreKeyBytes) {
    // The key is three single bytes: game type, difficulty, number of players. Here 3 reads as
    // GameType::Golf and 2 as eDifficultyNormal.
    const std::vector<uint8_t> bytes = {3, 2, 4};
    const auto key = readBack<CMNHighScoreKey>(bytes);
    EXPECT_EQ(key.gameType, static_cast<int32_t>(GameType::Golf));
    EXPECT_EQ(key.difficulty, eDifficultyNormal);
    EXPECT_EQ(key.numPlayers, 4);
}

TEST(WireRecords, HighScoreNameIsCutTo127Units) {
    OVSerializer out(64);
    // The entry is written field by field: an I32 id, the wide name, three I32s, then playerIndex
    // and endReason as single bytes.
    out.writeI32(1);
    writeWideString(out, TString(200, u'n'));
    out.writeI32(10);
    out.writeI32(30);
    out.writeI32(0);
    out.writeU8(2);
    out.writeU8(3);
    int32_t error = -1, left = -1;
    const auto back = readBack<CMNHighScoreEntry>(wire::bytesOf(out), &error, &left);
    // A remaining count of 0 shows that the reader still consumes all 200 name units while keeping
    // only 127. The two bytes after the name therefore stay aligned, which the playerIndex and
    // endReason checks confirm.
    EXPECT_EQ(error, 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(back.getName(), TString(127, u'n'));
    // The kept name is zero-terminated at index 127.
    EXPECT_EQ(back.name[127], 0);
    EXPECT_EQ(back.playerIndex, 2);
    EXPECT_EQ(back.endReason, 3);
}

TEST(WireRecords, HighScoreTableWithMoreThanTenEntriesKeepsTenAndStaysAligned) {
    const CMNGameOverMessage over = wire::sampleGameOver(10);
    OVSerializer out(1024);
    wire::writeHighScoreKey(out, over.highScoreTable.key);
    // The count byte claims 12 entries. Ids 700 to 711 make it possible to see which entries were
    // kept.
    out.writeU8(12);
    for (int i = 0; i < 12; ++i) {
        CMNHighScoreEntry entry = over.highScoreTable.entries[i % 10];
        entry.id = 700 + i;
        wire::writeHighScoreEntry(out, entry);
    }
    out.writeI32(4321);
    int32_t error = -1, left = -1;
    const auto table = readBack<CMNHighScoreTable>(wire::bytesOf(out), &error, &left);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(left, 0);
    // Only 10 entries are kept, ending with id 709, yet fileOffset still reads 4321 with nothing
    // left over. So the two extra entries are read past rather than left in the stream.
    EXPECT_EQ(table.numEntries, 10);
    EXPECT_EQ(table.entries[9].id, 709);
    EXPECT_EQ(table.fileOffset, 4321);
}
