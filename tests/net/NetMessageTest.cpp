/*
 * Checks the network message layer against exact wire bytes and through round trips: messages are
 * framed or serialized with the wire helpers, then decoded back through GetNetMsgFromDeserializer
 * using the local decode and decodeAs helpers. Cases cover the size limits of encodeFrame,
 * truncated bodies that must yield no message, type bytes the factory does not know, header-only
 * types, and the defaults and result ordering of move and game-over messages. A serialized message
 * starts with a one-byte type and a four-byte request number, and a frame puts a two-byte header
 * in front of that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/CMNGameOverMessage.h"
#include "net/CMNGamePlayMessages.h"
#include "net/CMNMoveMessage.h"
#include "net/CMNSessionMessages.h"
#include "net/GetNetMsgFromDeserializer.h"
#include "net/NetFrame.h"
#include "net/OVDeserializer.h"
#include "tests/support/WireEncoders.h"
#include "tests/support/WireSamples.h"

namespace {
using Bytes = std::vector<uint8_t>;

// Runs the factory over message bytes; the deserializer's error comes back too.
std::unique_ptr<CMNNetMessage> decode(const Bytes& bytes, int32_t* error = nullptr) {
    // The deserializer reads straight from the vector's storage, so the bytes must outlive the
    // call; the size is narrowed to the int32_t the deserializer takes.
    OVDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::unique_ptr<CMNNetMessage> message;
    // When the factory builds nothing, message stays null and decode returns null.
    GetNetMsgFromDeserializer(in, message);
    // The error is copied even when a message was built, so a test can also check that a success
    // left it at 0.
    if (error != nullptr) {
        *error = in.getError();
    }
    return message;
}

template <typename Message>
std::unique_ptr<Message> decodeAs(const Bytes& bytes) {
    std::unique_ptr<CMNNetMessage> message = decode(bytes);
    // A message of another concrete type fails the dynamic_cast; returning here lets the
    // unique_ptr from decode destroy it.
    if (message == nullptr || dynamic_cast<Message*>(message.get()) == nullptr) {
        return nullptr;
    }
    // release hands over ownership before the static_cast, so the message is never owned twice.
    return std::unique_ptr<Message>(static_cast<Message*>(message.release()));
}

// Every field gets a distinct non-default value, so a round trip that swapped or dropped a field
// would show up in the byte comparison; resync is 1 because the frame test reads it back as the
// last byte.
CMNMoveMessage sampleMove() {
    CMNMoveMessage move;
    move.requestNumber = 12;
    move.setRequestId(11);
    move.playerId = 101;
    move.sourceStackId = 15;
    move.destStackId = 50;
    move.destTopCardId = 5099;
    move.splitIndex = 3;
    move.movePoints = 10;
    move.pointsFactor = 2;
    move.playerPoints = 480;
    move.playerProgress = 7;
    move.cardsMoved = 2;
    move.delay = 1;
    move.stallCount = 4;
    move.resync = 1;
    return move;
}
}  // namespace

// A keep-alive has an empty body, so its frame is the two-byte frame header plus the five-byte
// message header: seven bytes.
TEST(NetMessage, KeepAliveFrameBytes) {
    CMNKeepAliveMessage keepAlive;
    keepAlive.requestNumber = 5;
    EXPECT_EQ(wire::messageFrame(keepAlive), (Bytes{0x07, 0x00, 0x3D, 0x05, 0x00, 0x00, 0x00}));
}

// A message of exactly kMaxMessageBytes is accepted and fills kMaxFrameBytes; whatever encodeFrame
// refuses returns 0 instead of a length.
TEST(NetMessage, EncodeFrameRefusesWhatOneFrameCannotHold) {
    std::vector<uint8_t> message(kMaxMessageBytes + 1, 0x3D);
    std::vector<uint8_t> frame(kReceiveBufferBytes);
    EXPECT_EQ(encodeFrame(message.data(), kMaxMessageBytes, frame.data(), kReceiveBufferBytes),
              kMaxFrameBytes);
    EXPECT_EQ(frame[0], 0xFF);
    EXPECT_EQ(frame[1], 0x27);
    // One byte over the limit is refused even though the destination is large enough.
    EXPECT_EQ(encodeFrame(message.data(), kMaxMessageBytes + 1, frame.data(), kReceiveBufferBytes),
              0);
    // A 10-byte message needs 2 header bytes plus 10, so 12 bytes; an 11-byte destination is
    // refused, and so is an empty message.
    EXPECT_EQ(encodeFrame(message.data(), 10, frame.data(), 11), 0);
    EXPECT_EQ(encodeFrame(message.data(), 0, frame.data(), 11), 0);
}

// Only userName and clientVersion are set for the byte check; password, email and the news id are
// added afterwards, so they are covered by the round trip instead.
TEST(NetMessage, LoginFrameBytes) {
    CMNLoginMessage login;
    login.protocolByte = 1;
    login.requestKind = eLoginRequestLogin;
    login.userName = u"a";
    login.clientVersion = u"1.60";
    const Bytes expected = {0x27, 0x00, 0x2E, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x01,
                            0x00, 0x00, 0x00, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x31, 0x00, 0x2E,
                            0x00, 0x36, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(wire::messageFrame(login), expected);

    login.password = u"secret";
    login.email = u"a@b.c";
    login.newestNewsId = 77;
    auto back = decodeAs<CMNLoginMessage>(wire::messageBytes(login));
    ASSERT_NE(back, nullptr);
    // No request number was assigned, so the decoded value is the default of -1.
    EXPECT_EQ(back->requestNumber, -1);
    EXPECT_EQ(back->protocolByte, 1);
    EXPECT_EQ(back->requestKind, eLoginRequestLogin);
    EXPECT_EQ(back->userName, u"a");
    EXPECT_EQ(back->password, u"secret");
    EXPECT_EQ(back->email, u"a@b.c");
    EXPECT_EQ(back->clientVersion, u"1.60");
    EXPECT_EQ(back->newestNewsId, 77);
}

TEST(NetMessage, MoveFrameIs48BytesAndRoundTrips) {
    const CMNMoveMessage move = sampleMove();
    const Bytes frame = wire::messageFrame(move);
    ASSERT_EQ(frame.size(), 48u);
    EXPECT_EQ(frame.back(), 1);  // the resync flag is the last byte
    // Dropping the two frame-header bytes leaves the message bytes the factory expects.
    const Bytes bytes(frame.begin() + 2, frame.end());
    auto back = decodeAs<CMNMoveMessage>(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->requestNumber, 12);
    EXPECT_EQ(back->requestId(), 11);
    // connection was never set and decodes as -1.
    EXPECT_EQ(back->connection, -1);
    // Re-encoding the decoded move must give the same 46 bytes, which shows each field landed
    // where the encoder reads it.
    EXPECT_EQ(wire::messageBytes(*back), bytes);
}

// The 46 message bytes are 5 header bytes and 41 body bytes; losing the last one must drop the
// whole message with eSerialReadPastEnd rather than return a partly filled move.
TEST(NetMessage, MoveWithOneBodyByteMissingIsDropped) {
    Bytes bytes = wire::messageBytes(sampleMove());
    bytes.pop_back();  // 40 body bytes
    int32_t error = 0;
    EXPECT_EQ(decode(bytes, &error), nullptr);
    EXPECT_EQ(error, eSerialReadPastEnd);
}

// Pins the values a newly built move carries before any field is set.
TEST(NetMessage, NewMoveDefaults) {
    const CMNMoveMessage move;
    EXPECT_EQ(move.type, eNetMsgMove);
    EXPECT_EQ(move.requestNumber, -1);
    EXPECT_EQ(move.requestId(), -1);
    EXPECT_EQ(move.splitIndex, 255);
    EXPECT_EQ(move.destTopCardId, -1);
    EXPECT_EQ(move.resync, 0);
}

// Each body would be readable, so a null result with error 0 shows that an unknown type byte is
// turned away without any read failing; an empty buffer yields no message either.
TEST(NetMessage, FactoryMakesNothingOfEmptyFramesAndUnknownTypes) {
    for (uint8_t type : {0, 2, 3, 47, 54, 59, 64, 255}) {
        const Bytes bytes = {type, 1, 0, 0, 0, 9, 9, 9, 9};
        int32_t error = -1;
        EXPECT_EQ(decode(bytes, &error), nullptr) << int(type);
        EXPECT_EQ(error, 0) << int(type);
    }
    int32_t error = 0;
    EXPECT_EQ(decode(Bytes{}, &error), nullptr);
}

TEST(NetMessage, HeaderOnlyMessagesOfEveryType) {
    // The types whose body is empty; stray bytes after the header are ignored.
    for (uint8_t type :
         {eNetMsgGameLoaded, eNetMsgReadyForNextGame, eNetMsgConnectionLost, eNetMsgEndGameRequest,
          eNetMsgGameStateReceived, eNetMsgUnhandledEmpty, eNetMsgKeepAlive}) {
        // The header is the type byte and the four-byte request number 3; the trailing 0xEE must
        // be ignored.
        auto message = decode(Bytes{type, 3, 0, 0, 0, 0xEE});
        ASSERT_NE(message, nullptr) << int(type);
        EXPECT_EQ(message->type, type);
        EXPECT_EQ(message->requestNumber, 3);
        EXPECT_EQ(decode(Bytes{type, 3, 0, 0}), nullptr) << int(type);  // header cut short
    }
}

TEST(NetMessage, SmallServerMessagesRoundTrip) {
    CMNMoveRejectedMessage rejected;
    rejected.requestId = 40;
    rejected.playerId = 101;
    auto r = decodeAs<CMNMoveRejectedMessage>(wire::messageBytes(rejected));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->requestId, 40);
    EXPECT_EQ(r->playerId, 101);

    CMNSetPlayerFlagAMessage a;
    CMNSetPlayerFlagBMessage b;
    CMNSetPlayerFlagCMessage c;
    a.playerId = 1;
    b.playerId = 2;
    c.playerId = 3;
    EXPECT_EQ(decodeAs<CMNSetPlayerFlagAMessage>(wire::messageBytes(a))->playerId, 1);
    EXPECT_EQ(decodeAs<CMNSetPlayerFlagBMessage>(wire::messageBytes(b))->playerId, 2);
    EXPECT_EQ(decodeAs<CMNSetPlayerFlagCMessage>(wire::messageBytes(c))->playerId, 3);

    CMNUnhandledSixIntMessage six;
    six.values[0] = -7;
    const Bytes sixBytes = wire::messageBytes(six);
    // Five header bytes and six 4-byte values: 29 bytes.
    EXPECT_EQ(sixBytes.size(), 5u + 24u);
    auto s = decodeAs<CMNUnhandledSixIntMessage>(sixBytes);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->values[0], -7);
    EXPECT_EQ(s->values[5], 3);

    CMNStockClickMessage click;
    click.playerId = 101;
    EXPECT_EQ(decodeAs<CMNStockClickMessage>(wire::messageBytes(click))->playerId, 101);

    CMNConnectResultMessage result;
    result.resultCode = eNetResultHostRejected;
    EXPECT_EQ(decodeAs<CMNConnectResultMessage>(wire::messageBytes(result))->resultCode, 4);
    EXPECT_EQ(CMNConnectResultMessage().resultCode, eNetResultUserCancelled);

    CMNLoginRejectedMessage refused;
    refused.reason = 9;
    EXPECT_EQ(decodeAs<CMNLoginRejectedMessage>(wire::messageBytes(refused))->reason, 9);
}

TEST(NetMessage, GameStateMessageRoundTripsForEveryGameType) {
    // Each listed type must come back with the same gameType and re-encode byte for byte, so both
    // directions of every listed type's layout are covered.
    for (int32_t type : {0, 1, 2, 3, 4, 6}) {
        CMNGameStateMessage message;
        message.requestNumber = 3;
        message.gameState = wire::sampleGameState(static_cast<GameType>(type));
        const Bytes bytes = wire::messageBytes(message);
        auto back = decodeAs<CMNGameStateMessage>(bytes);
        ASSERT_NE(back, nullptr) << type;
        EXPECT_EQ(static_cast<int32_t>(back->gameState.settings.gameType), type);
        EXPECT_EQ(wire::messageBytes(*back), bytes) << type;
    }
}

TEST(NetMessage, GameOverWithTenEntriesRoundTrips) {
    // The values checked below (id 509 in the tenth slot, offset 1234, two results, 900 points,
    // bonus 75) are those the ten-entry sample is built with.
    const CMNGameOverMessage over = wire::sampleGameOver(10);
    const Bytes bytes = wire::messageBytes(over);
    auto back = decodeAs<CMNGameOverMessage>(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->highScoreTable.numEntries, 10);
    EXPECT_EQ(back->highScoreTable.entries[9].id, 509);
    EXPECT_EQ(back->highScoreTable.fileOffset, 1234);
    EXPECT_EQ(back->entered, 1);  // entered and rank follow the file offset
    EXPECT_EQ(back->rank, 3);
    ASSERT_EQ(back->results.size(), 2u);
    EXPECT_EQ(back->results[0].points, 900);
    EXPECT_EQ(back->commonStackBonus, 75);
    EXPECT_EQ(wire::messageBytes(*back), bytes);

    // Removing only the final byte must fail the whole decode rather than yield a message with a
    // default rank.
    Bytes cut = bytes;
    cut.pop_back();  // rank missing
    EXPECT_EQ(decode(cut), nullptr);
}

// Results go in by descending points and ties keep arrival order: adding 1/500, 2/800, 3/500,
// 4/1000 gives 4, 2, 1, 3, with 1 ahead of 3 because it came first.
TEST(NetMessage, AddResultIsAStableInsertByPoints) {
    CMNGameOverMessage over;
    const std::pair<int32_t, int32_t> added[] = {{1, 500}, {2, 800}, {3, 500}, {4, 1000}};
    for (const auto& [id, points] : added) {
        CMNPlayerResult result;
        result.playerId = id;
        result.points = points;
        over.addResult(std::move(result));
    }
    std::vector<int32_t> ids;
    for (const CMNPlayerResult& result : over.results) {
        ids.push_back(result.playerId);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 2, 1, 3}));
    over.clearResults();
    EXPECT_TRUE(over.results.empty());
}

// The table has at least ten slots, and with numEntries 0 the tenth still holds id -1, so unused
// slots are marked rather than left zero.
TEST(NetMessage, NewGameOverMessageIsEmpty) {
    const CMNGameOverMessage over;
    EXPECT_EQ(over.type, eNetMsgGameOver);
    EXPECT_EQ(over.highScoreTable.numEntries, 0);
    EXPECT_EQ(over.highScoreTable.entries[9].id, -1);
    EXPECT_EQ(over.commonStackBonus, 0);
    EXPECT_EQ(over.entered, 0);
    EXPECT_TRUE(over.seriesResults.seatWins.empty());
}
