/*
 * Unit tests for lobby network messages and their containers. Most build a message, encode it with
 * the wire test encoders, decode it through the message factory and compare fields or the
 * re-encoded bytes; the rest check the lobby lists' bounds and refusals, swap-with-last removal,
 * copyFrom merging and the news item's own writer against the reference one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/CMNLobbyMessages.h"
#include "net/GetNetMsgFromDeserializer.h"
#include "net/OVDeserializer.h"
#include "tests/support/WireEncoders.h"

namespace {
using Bytes = std::vector<uint8_t>;

// Returns whatever the factory sets; the pointer stays null when it sets nothing.
std::unique_ptr<CMNNetMessage> decode(const Bytes& bytes) {
    OVDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::unique_ptr<CMNNetMessage> message;
    GetNetMsgFromDeserializer(in, message);
    return message;
}

// Null when decoding fails or yields another message type; release comes only after the
// dynamic_cast check, so ownership passes to the typed pointer exactly once.
template <typename Message>
std::unique_ptr<Message> roundTrip(const Message& message) {
    std::unique_ptr<CMNNetMessage> back = decode(wire::messageBytes(message));
    if (dynamic_cast<Message*>(back.get()) == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<Message>(static_cast<Message*>(back.release()));
}

// Fixed values for the other fields, so tests vary only the id and the name.
std::unique_ptr<CMNLobbyPlayer> lobbyPlayer(int32_t id, const char16_t* name = u"p") {
    auto player = std::make_unique<CMNLobbyPlayer>();
    player->playerId = id;
    player->name = name;
    player->value1 = 5;
    player->playerState = 2;
    player->value2 = 6;
    return player;
}

// Player ids are id * 10 + i and the host is 100 + id: game 4 with 3 players holds 40, 41 and 42
// under host 104. Players that addPlayer refuses are dropped at the end of each pass.
std::unique_ptr<CMNLobbyGame> lobbyGame(int32_t id, uint8_t maxPlayers, int players) {
    auto game = std::make_unique<CMNLobbyGame>();
    game->gameId = id;
    game->options.gameType = 3;
    game->options.maxPlayers = maxPlayers;
    game->options.difficulty = 2;
    game->options.duration = 1;
    game->hostPlayerId = 100 + id;
    for (int i = 0; i < players; ++i) {
        auto player = lobbyPlayer(id * 10 + i);
        game->addPlayer(player);
    }
    return game;
}

// Keeps list order, so tests can check where a removal moved an entry.
std::vector<int32_t> idsOf(const std::vector<std::unique_ptr<CMNLobbyPlayer>>& players) {
    std::vector<int32_t> ids;
    for (const auto& p : players) {
        ids.push_back(p->playerId);
    }
    return ids;
}
}  // namespace

TEST(LobbyMessages, ChatCarriesTheTargetOnlyWhenPrivate) {
    struct Case {
        int32_t kind;
        size_t bodyBytes;
        int32_t targetBack;
    };
    // Each row: chat kind, expected body size after the 5 bytes ahead of it, and the target read
    // back; only a private chat adds 4 bytes and returns 77, the others read -1 though 77 was set.
    const Case cases[] = {{eChatLobby, 4 + 4 + 4 + 1, -1},
                          {eChatGame, 4 + 4 + 4 + 1, -1},
                          {eChatPrivate, 4 + 4 + 4 + 1 + 4, 77}};
    for (const Case& c : cases) {
        CMNChatMessage chat;
        chat.senderId = 3;
        chat.chatText = u"hi";
        chat.kind = c.kind;
        chat.targetId = 77;
        const Bytes bytes = wire::messageBytes(chat);
        EXPECT_EQ(bytes.size(), 5 + c.bodyBytes) << c.kind;
        auto back = roundTrip(chat);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->chatText, u"hi");
        EXPECT_EQ(back->targetId, c.targetBack) << c.kind;
    }
    // A lobby line followed by four stray bytes is still a lobby line.
    CMNChatMessage chat;
    chat.kind = eChatLobby;
    Bytes bytes = wire::messageBytes(chat);
    bytes.insert(bytes.end(), {9, 9, 9, 9});
    auto back = decode(bytes);
    ASSERT_NE(back, nullptr);
    // The -1 shows the trailing bytes were not taken as a target.
    EXPECT_EQ(static_cast<CMNChatMessage&>(*back).targetId, -1);
}

TEST(LobbyMessages, LobbyListWithNoNewsAndTwoLobbies) {
    CMNLobbyListMessage list;
    for (int i = 0; i < 2; ++i) {
        CMNLobbyInfo info;
        info.lobbyId = 5;  // both 5: the last one is found
        info.serverAddress = u"127.0.0.1";
        info.port = 4000 + i;
        info.lobbyName = i == 0 ? u"East" : u"West";
        info.count = 12;
        list.lobbies.push_back(info);
    }
    list.keepAliveInterval = 30;
    list.timeoutInterval = 20;
    list.timeoutCount = 3;
    list.chatAllowed = 1;
    auto back = roundTrip(list);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->newsItems.empty());
    ASSERT_EQ(back->lobbies.size(), 2u);
    EXPECT_EQ(back->findLobby(5)->lobbyName, u"West");
    EXPECT_EQ(back->findLobby(6), nullptr);
    EXPECT_EQ(back->keepAliveInterval, 30);
    EXPECT_EQ(back->timeoutInterval, 20);
    EXPECT_EQ(back->chatAllowed, 1);
    // Re-encoding the decoded list gives the sender's bytes, so no field is lost or reordered on
    // the way.
    EXPECT_EQ(wire::messageBytes(*back), wire::messageBytes(list));
}

TEST(LobbyMessages, LobbyStateAndEnterGameRoundTrip) {
    CMNLobbyStateMessage state;
    state.localPlayerId = 7;
    state.localPlayerName = u"ann";
    for (int id : {1, 2, 3}) {
        auto player = lobbyPlayer(id);
        state.players.addPlayer(player);
    }
    auto open = lobbyGame(1, 4, 2);
    state.openGames.addGame(open);
    auto running = lobbyGame(2, 2, 2);
    state.runningGames.addGame(running);
    auto back = roundTrip(state);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->localPlayerName, u"ann");
    EXPECT_EQ(back->players.players.size(), 3u);
    // Game 2 is full at two players and keeps both through the round trip.
    EXPECT_EQ(back->runningGames.findGame(2)->players.size(), 2u);
    EXPECT_EQ(wire::messageBytes(*back), wire::messageBytes(state));

    CMNEnterGameMessage enter;
    // enter.game starts empty, so copyFrom brings in the options and all three players of the game
    // built for it.
    enter.game.copyFrom(*lobbyGame(4, 3, 3));
    enter.localPlayerId = 41;
    enter.localPlayerName = u"bob";
    auto entered = roundTrip(enter);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(entered->game.options.gameType, 3);
    EXPECT_EQ(entered->game.players.size(), 3u);
    EXPECT_EQ(wire::messageBytes(*entered), wire::messageBytes(enter));
}

TEST(LobbyMessages, SmallMessagesRoundTrip) {
    CMNGameCreatedMessage created;
    created.gameId = 3;
    created.hostPlayerId = 4;
    created.options.maxPlayers = 4;
    EXPECT_EQ(roundTrip(created)->options.maxPlayers, 4);

    CMNGameJoinedMessage joined;
    joined.gameId = 3;
    joined.playerId = 9;
    EXPECT_EQ(roundTrip(joined)->playerId, 9);

    CMNPlayerStateMessage playerState;
    playerState.playerState = 7;
    EXPECT_EQ(roundTrip(playerState)->playerState, 7);

    CMNPlayerEnteredLobbyMessage enteredLobby;
    enteredLobby.player = *lobbyPlayer(12, u"zoë");
    EXPECT_EQ(roundTrip(enteredLobby)->player.name, u"zoë");

    CMNGameRemovedMessage removed;
    removed.id = 8;
    // The id set on the message reads back through gameId().
    EXPECT_EQ(roundTrip(removed)->gameId(), 8);
    CMNDisconnectReasonMessage reason;
    reason.value = 2;
    EXPECT_EQ(roundTrip(reason)->value, 2);

    CMNCreateGameMessage create;
    create.options.gameType = 5;
    create.options.maxPlayers = 2;
    create.character = 3;
    const Bytes createBytes = wire::messageBytes(create);
    // The 5 bytes every message starts with, as in the bare messages below, plus 7 of body.
    EXPECT_EQ(createBytes.size(), 5u + 6u + 1u);
    EXPECT_EQ(roundTrip(create)->character, 3);

    CMNJoinGameMessage join;
    join.gameId = 5;
    join.character = 4;
    EXPECT_EQ(roundTrip(join)->character, 4);

    // These types have no body: five bytes, the type then four zeros, decode to a message of that
    // type.
    for (uint8_t type : {eNetMsgSessionTimeout, eNetMsgStartGameFailed, eNetMsgJoinGameFailed}) {
        auto message = decode(Bytes{type, 0, 0, 0, 0});
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->type, type);
    }
}

TEST(LobbyMessages, LobbyGameRefusesAFullGameAndADuplicateId) {
    auto game = lobbyGame(1, 2, 2);
    auto third = lobbyPlayer(99);
    // The game holds its maximum of two, so a third player is refused.
    EXPECT_FALSE(game->addPlayer(third));
    ASSERT_NE(third, nullptr);  // a refused entry stays with the caller
    auto roomy = lobbyGame(2, 4, 1);
    auto duplicate = lobbyPlayer(20);
    // Game 2 already holds id 20, so the same id is refused although there is room.
    EXPECT_FALSE(roomy->addPlayer(duplicate));
    EXPECT_NE(duplicate, nullptr);
}

TEST(LobbyMessages, RemovingMovesTheLastEntryIntoTheHole) {
    auto game = lobbyGame(1, 3, 3);  // ids 10, 11, 12
    // Swap-with-last: 12 fills the hole left at slot 0, giving 12, 11.
    EXPECT_TRUE(game->removePlayer(10));
    EXPECT_EQ(idsOf(game->players), (std::vector<int32_t>{12, 11}));
    EXPECT_FALSE(game->removePlayer(10));

    CMNLobbyGameList list;
    for (int id : {1, 2, 3}) {
        auto g = lobbyGame(id, 2, 0);
        list.addGame(g);
    }
    // Taking game 1 hands it over and moves game 3, the last, into slot 0.
    std::unique_ptr<CMNLobbyGame> taken = list.takeGame(1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(list.games[0]->gameId, 3);
    EXPECT_TRUE(list.removeGame(3));
    EXPECT_FALSE(list.removeGame(3));
    EXPECT_EQ(list.takeGame(42), nullptr);
}

TEST(LobbyMessages, CopyFromKeepsEntriesAndAddsNewIdsUpToTheMaximum) {
    auto mine = lobbyGame(1, 3, 2);  // ids 10, 11
    // The flag marks the existing object for id 10, to see whether copyFrom keeps it.
    mine->players[0]->flagA = 1;
    CMNLobbyGame entered;
    entered.gameId = 1;
    entered.options.maxPlayers = 3;
    for (int id : {11, 12, 13}) {
        auto player = lobbyPlayer(id);
        entered.addPlayer(player);
    }
    // Id 10 stays though entered lacks it, 11 is already there, 12 is added and 13 is skipped
    // because three is the maximum.
    mine->copyFrom(entered);
    EXPECT_EQ(idsOf(mine->players), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(mine->players[0]->flagA, 1);
}

TEST(LobbyMessages, LobbyListsAreBounded) {
    CMNLobbyPlayerList list;
    // Fills the list to kMaxLobbyPlayers with ids from 0 upward, so id 3 is present for findPlayer
    // below.
    for (size_t i = 0; i < kMaxLobbyPlayers; ++i) {
        auto player = lobbyPlayer(static_cast<int32_t>(i));
        ASSERT_TRUE(list.addPlayer(player));
    }
    auto oneMore = lobbyPlayer(-5);
    // A full list refuses, and the refused player stays with the caller.
    EXPECT_FALSE(list.addPlayer(oneMore));
    EXPECT_NE(oneMore, nullptr);
    EXPECT_EQ(list.findPlayer(3)->playerId, 3);
}

TEST(LobbyMessages, NewsItemWritesWhatItReads) {
    CMNNewsItem item;
    item.id = 3;
    item.month = 12;
    item.day = 24;
    item.year = 2026;
    item.hour = 23;
    item.minute = 59;
    item.text = u"Tournament";
    OVSerializer out(64);
    item.write(out);
    OVSerializer reference(64);
    wire::writeNewsItem(reference, item);
    // The item's own writer must match the reference encoder byte for byte.
    EXPECT_EQ(wire::bytesOf(out), wire::bytesOf(reference));
    const Bytes bytes = wire::bytesOf(out);
    OVDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    CMNNewsItem back;
    back.read(in);
    // Reading back leaves no error and restores the fields.
    EXPECT_EQ(in.getError(), 0);
    EXPECT_EQ(back.text, u"Tournament");
    EXPECT_EQ(back.minute, 59);
}
