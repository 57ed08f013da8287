/*
 * Reads and writes the lobby records and keeps their owned lists of players and games. A counted
 * list arrives as an i32 count followed by its entries. readEntries builds and reads each entry
 * and hands it to the owner's add method; a refused entry is logged and freed, and reading goes on
 * so the stream stays aligned. A removal moves the last entry into the hole. The game lists and a
 * game's players are searched from the back, the lobby's player list from the front.
 */
#include "net/CMNLobbyRecords.h"

#include <algorithm>

#include "core/OVLog.h"
#include "net/CMNNetMessage.h"
#include "net/OVDeserializer.h"
#include "net/OVSerializer.h"

namespace {
// Deletes the entry with the id by moving the last entry into its place.
template <typename Entry>
std::unique_ptr<Entry> takeById(std::vector<std::unique_ptr<Entry>>& list, int32_t id,
                                int32_t Entry::*idField) {
    for (size_t i = 0; i < list.size(); ++i) {
        if ((*list[i]).*idField == id) {
            // The match is moved out before its slot is overwritten: removing A from [A, B, C]
            // leaves [C, B].
            std::unique_ptr<Entry> taken = std::move(list[i]);
            list[i] = std::move(list.back());
            list.pop_back();
            return taken;
        }
    }
    return nullptr;
}

template <typename Entry>
Entry* findLast(const std::vector<std::unique_ptr<Entry>>& list, int32_t id,
                int32_t Entry::*idField) {
    // Walking backwards returns the last of several entries with one id.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((**it).*idField == id) {
            return it->get();
        }
    }
    return nullptr;
}

// Reads a counted list of entries through the owner's add operation; entries
// it refuses are dropped with a log line.
template <typename Entry, typename Add>
void readEntries(OVDeserializer& in, const char16_t* what, Add add) {
    int32_t count = 0;
    // A count of zero or below reads no entries.
    if (!in.readI32(count)) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<Entry>();
        entry->read(in);
        // An entry that fails to read ends the list; the entries after it are not read.
        if (in.getError() != 0) {
            return;
        }
        // add takes the pointer by reference. When it refuses, entry still owns the record, and it
        // is destroyed at the end of the iteration.
        if (!add(entry)) {
            gLog.logMessage(eLogLevelNetwork, u"%ls::read--> entry [%d] of [%d] refused", what, i,
                            count);
        }
    }
}
}  // namespace

void CMNGameOptions::write(OVSerializer& out) const {
    // Each field goes out as one byte, so the int fields lose all but their low byte.
    out.writeU8(static_cast<uint8_t>(gameType));
    out.writeU8(optionByte1);
    out.writeU8(maxPlayers);
    out.writeU8(optionByte2);
    out.writeU8(static_cast<uint8_t>(difficulty));
    out.writeU8(static_cast<uint8_t>(duration));
}

void CMNGameOptions::read(OVDeserializer& in) {
    in.readU8(gameType) && in.readU8(optionByte1) && in.readU8(maxPlayers) &&
        in.readU8(optionByte2) && in.readU8(difficulty) && in.readU8(duration);
}

void CMNLobbyPlayer::read(OVDeserializer& in) {
    // The field order is id, name, computer, value1, state, value2; the chain stops at the first
    // field that fails.
    in.readI32(playerId) && readWideString(in, name) && in.readU8(computer) && in.readU8(value1) &&
        in.readU8(playerState) && in.readU8(value2);
}

bool CMNLobbyGame::addPlayer(std::unique_ptr<CMNLobbyPlayer>& entry) {
    // maxPlayers bounds the list: with a maximum of 4 a fifth player is refused, and with a
    // maximum of 0 every player is.
    if (entry == nullptr || players.size() >= options.maxPlayers ||
        findPlayer(entry->playerId) != nullptr) {
        return false;
    }
    players.push_back(std::move(entry));
    return true;
}

bool CMNLobbyGame::removePlayer(int32_t playerId) {
    return takeById(players, playerId, &CMNLobbyPlayer::playerId) != nullptr;
}

CMNLobbyPlayer* CMNLobbyGame::findPlayer(int32_t playerId) const {
    return findLast(players, playerId, &CMNLobbyPlayer::playerId);
}

void CMNLobbyGame::copyFrom(const CMNLobbyGame& other) {
    // Without this guard, copying a game into itself would only add copies that addPlayer then
    // refuses as duplicates.
    if (&other == this) {
        return;
    }
    gameId = other.gameId;
    // The options are taken before the players, so the other game's maximum limits how many copies
    // are added.
    options = other.options;
    hostPlayerId = other.hostPlayerId;
    for (const auto& player : other.players) {
        auto copy = std::make_unique<CMNLobbyPlayer>(*player);
        // Players already held stay; each refused copy is freed at the end of its iteration.
        addPlayer(copy);
    }
}

void CMNLobbyGame::read(OVDeserializer& in) {
    if (!in.readI32(gameId)) {
        return;
    }
    // The fields arrive as id, options, counted players and host, and each step runs only if the
    // one before succeeded.
    options.read(in);
    if (in.getError() != 0) {
        return;
    }
    readEntries<CMNLobbyPlayer>(
        in, u"CMNLobbyGame", [this](std::unique_ptr<CMNLobbyPlayer>& e) { return addPlayer(e); });
    if (in.getError() == 0) {
        in.readI32(hostPlayerId);
    }
}

bool CMNLobbyPlayerList::addPlayer(std::unique_ptr<CMNLobbyPlayer>& entry) {
    // Unlike a game's players, this list takes duplicate ids.
    if (entry == nullptr || players.size() >= kMaxLobbyPlayers) {
        return false;
    }
    players.push_back(std::move(entry));
    return true;
}

bool CMNLobbyPlayerList::removePlayer(int32_t playerId) {
    return takeById(players, playerId, &CMNLobbyPlayer::playerId) != nullptr;
}

CMNLobbyPlayer* CMNLobbyPlayerList::findPlayer(int32_t playerId) const {
    for (const auto& player : players) {
        if (player->playerId == playerId) {
            return player.get();
        }
    }
    return nullptr;
}

void CMNLobbyPlayerList::read(OVDeserializer& in) {
    readEntries<CMNLobbyPlayer>(
        in, u"CMNLobbyPlayerList",
        [this](std::unique_ptr<CMNLobbyPlayer>& e) { return addPlayer(e); });
}

bool CMNLobbyGameList::addGame(std::unique_ptr<CMNLobbyGame>& entry) {
    if (entry == nullptr || games.size() >= kMaxLobbyGames) {
        return false;
    }
    games.push_back(std::move(entry));
    return true;
}

std::unique_ptr<CMNLobbyGame> CMNLobbyGameList::takeGame(int32_t gameId) {
    return takeById(games, gameId, &CMNLobbyGame::gameId);
}

// The taken entry is destroyed when the returned pointer goes out of scope.
bool CMNLobbyGameList::removeGame(int32_t gameId) {
    return takeGame(gameId) != nullptr;
}

CMNLobbyGame* CMNLobbyGameList::findGame(int32_t gameId) const {
    return findLast(games, gameId, &CMNLobbyGame::gameId);
}

void CMNLobbyGameList::read(OVDeserializer& in) {
    readEntries<CMNLobbyGame>(in, u"CMNLobbyGameList",
                              [this](std::unique_ptr<CMNLobbyGame>& e) { return addGame(e); });
}

void CMNLobbyInfo::read(OVDeserializer& in) {
    // The fields arrive as id, address, port, name and count, and the chain stops at the first
    // field that fails.
    in.readI32(lobbyId) && readWideString(in, serverAddress) && in.readI32(port) &&
        readWideString(in, lobbyName) && in.readI32(count);
}
