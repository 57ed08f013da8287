#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TString.h"

class OVSerializer;
class OVDeserializer;

// Lobby lists grow with the server's broadcasts; past these sizes further
// entries are refused with a log line rather than growing without end.
inline constexpr size_t kMaxLobbyPlayers = 4096;
inline constexpr size_t kMaxLobbyGames = 2048;

// The options of a lobby game. Six bytes on the wire.
class CMNGameOptions {
public:
    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    int32_t gameType = 0;  // 5 = random
    uint8_t optionByte1 = 0;
    uint8_t maxPlayers = 0;
    uint8_t optionByte2 = 0;
    int32_t difficulty = 0;
    int32_t duration = 0;
};

// A player in the lobby or in a lobby game. Flags A, B and C are set by the
// game-play messages while the next game of a series is prepared; they are
// not on the wire.
class CMNLobbyPlayer {
public:
    void read(OVDeserializer& in);

    int32_t playerId = -1;
    TString name;
    uint8_t computer = 0;
    int32_t value1 = 0;       // one byte on the wire; kept and copied
    int32_t playerState = 0;  // one byte on the wire
    int32_t value2 = 0;       // one byte on the wire; kept and copied
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    uint8_t flagC = 0;
};

/*
================================================================================
CMNLobbyGame

A game listed in the lobby, and the client game's record of its own game. It
owns its players and never holds more than the options' maximum, nor two with
one id.

addPlayer takes the entry only when it accepts it: on refusal the caller still
holds it. Removing by id moves the last entry into the hole, so the order is
not kept across removals.
================================================================================
*/
class CMNLobbyGame {
public:
    CMNLobbyGame() = default;
    CMNLobbyGame(const CMNLobbyGame& other) { copyFrom(other); }
    CMNLobbyGame& operator=(const CMNLobbyGame&) = delete;

    bool addPlayer(std::unique_ptr<CMNLobbyPlayer>& entry);
    bool removePlayer(int32_t playerId);
    void clearPlayers() { players.clear(); }
    // The entry with that id; the last one when several match.
    CMNLobbyPlayer* findPlayer(int32_t playerId) const;
    CMNLobbyPlayer* findPlayer(const CMNLobbyPlayer& entry) const {
        return findPlayer(entry.playerId);
    }
    // Takes the other game's id, options and host, and adds a copy of each of
    // its players that this game does not hold yet (up to the maximum).
    void copyFrom(const CMNLobbyGame& other);
    void read(OVDeserializer& in);

    int32_t gameId = -1;
    CMNGameOptions options;
    std::vector<std::unique_ptr<CMNLobbyPlayer>> players;
    int32_t hostPlayerId = -1;
};

// The lobby's players.
class CMNLobbyPlayerList {
public:
    virtual ~CMNLobbyPlayerList() = default;

    // Appends and owns the entry; refused (the caller keeps it) only when the
    // list is full.
    bool addPlayer(std::unique_ptr<CMNLobbyPlayer>& entry);
    bool removePlayer(int32_t playerId);
    // The first entry with that id.
    CMNLobbyPlayer* findPlayer(int32_t playerId) const;
    CMNLobbyPlayer* findPlayer(const CMNLobbyPlayer& entry) const {
        return findPlayer(entry.playerId);
    }
    void read(OVDeserializer& in);

    std::vector<std::unique_ptr<CMNLobbyPlayer>> players;
};

// Open or running games of the lobby.
class CMNLobbyGameList {
public:
    virtual ~CMNLobbyGameList() = default;

    // Appends and owns the entry; refused (the caller keeps it) only when the
    // list is full.
    bool addGame(std::unique_ptr<CMNLobbyGame>& entry);
    // Removes the entry without deleting it and hands it over; null when absent.
    std::unique_ptr<CMNLobbyGame> takeGame(int32_t gameId);
    bool removeGame(int32_t gameId);
    // The entry with that id; the last one when several match.
    CMNLobbyGame* findGame(int32_t gameId) const;
    CMNLobbyGame* findGame(const CMNLobbyGame& entry) const { return findGame(entry.gameId); }
    void read(OVDeserializer& in);

    std::vector<std::unique_ptr<CMNLobbyGame>> games;
};

// One lobby server to choose from.
class CMNLobbyInfo {
public:
    void read(OVDeserializer& in);

    int32_t lobbyId = -1;
    TString serverAddress;  // dotted IPv4
    int32_t port = 0;
    TString lobbyName;
    int32_t count = 0;  // shown after the name in the lobby choice
};
