#pragma once

#include <cstdint>

#include "core/TString.h"

// Which high-score table: game type, difficulty and player count. The file key
// is gameType + difficulty * 1000 + numPlayers * 10000.
class CMNHighScoreKey {
public:
    int32_t gameType = 0;
    int32_t difficulty = 0;
    uint8_t numPlayers = 0;

    bool operator==(const CMNHighScoreKey& other) const {
        return gameType == other.gameType && difficulty == other.difficulty &&
               numPlayers == other.numPlayers;
    }
    int32_t fileKey() const { return gameType + difficulty * 1000 + numPlayers * 10000; }
};

inline constexpr int kHighScoreNameUnits = 128;  // 127 units and a terminator
inline constexpr int kHighScoreEntries = 10;

// One result in a high-score table.
class CMNHighScoreEntry {
public:
    int32_t id = -1;
    char16_t name[kHighScoreNameUnits] = {};
    int32_t points = 0;
    int32_t elapsedSeconds = 0;
    int32_t reserved = 0;
    uint8_t playerIndex = 0;
    int32_t endReason = 0;

    CMNHighScoreEntry() = default;
    CMNHighScoreEntry(const CMNHighScoreEntry& other) { *this = other; }
    CMNHighScoreEntry& operator=(const CMNHighScoreEntry& other);

    // Stores at most 127 units of the text, zero-filling the rest.
    void setName(std::u16string_view text);
    TString getName() const;
    bool beats(const CMNHighScoreEntry& other) const;
    void toString(TString& out) const;
};

// The ten best results of one key, best first.
class CMNHighScoreTable {
public:
    CMNHighScoreKey key;
    CMNHighScoreEntry entries[kHighScoreEntries];
    uint8_t numEntries = 0;
    int32_t fileOffset = 0;

    CMNHighScoreTable() = default;
    CMNHighScoreTable(const CMNHighScoreTable& other) { *this = other; }
    CMNHighScoreTable& operator=(const CMNHighScoreTable& other);

    void toString(TString& out) const;
};
