/*
 * Builds the default high-score tables through the store's own virtual operations, so a subclass
 * stores defaults the same way it stores a played entry. fillDefaultHighScores walks every game
 * type, player count and difficulty. fillDefaultTable shuffles the ten default names and adds one
 * entry per rank through addEntry. makeDefaultEntry sets each entry's score from a fixed per-game
 * ladder plus a bonus from player count and difficulty.
 */
#include "rules/CLIHighScoreStore.h"

#include "core/Constants.h"
#include "platform/Random.h"
#include "rules/CMNGameSettings.h"

// Starts null; it must be assigned before any code calls through it.
CLIHighScoreStore* gHighScoreStore = nullptr;

void CLIHighScoreStore::fillDefaultHighScores() {
    for (int32_t gameType = static_cast<int32_t>(GameType::Klondike);
         gameType <= static_cast<int32_t>(GameType::SpeedFrog); ++gameType) {
        for (int32_t players = 1; players <= 4; ++players) {
            for (int32_t difficulty = eDifficultyEasy; difficulty <= eDifficultyHard;
                 ++difficulty) {
                CMNHighScoreKey key;
                key.gameType = gameType;
                key.difficulty = difficulty;
                key.numPlayers = static_cast<uint8_t>(players);
                fillDefaultTable(key);
            }
        }
    }
}

void CLIHighScoreStore::fillDefaultTable(const CMNHighScoreKey& key) {
    CMNHighScoreTable table;
    table.key = key;
    table.numEntries = 0;

    int order[kHighScoreEntries];
    bool placed[kHighScoreEntries] = {};
    // Rejection shuffle: random picks are drawn until each of the ten indices has been taken once,
    // so order ends as a permutation of 0..9; repeated picks are discarded.
    for (int n = 0; n < kHighScoreEntries;) {
        const int pick = plat::randomNext() % kHighScoreEntries;
        if (!placed[pick]) {
            placed[pick] = true;
            order[n++] = pick;
        }
    }

    for (int32_t rank = 1; rank <= kHighScoreEntries; ++rank) {
        CMNHighScoreEntry entry;
        TString name;
        // Rank r takes the name at order[r - 1]; localiseDefaultName also sets entry.id.
        localiseDefaultName(TString(kDefaultHighScoreNames[order[rank - 1]]), name, entry.id);
        entry.setName(name.view());
        makeDefaultEntry(entry, rank, key);
        uint8_t at = 0;
        // addEntry places the entry by its score and overwrites table with the stored copy; at and
        // the result are not used.
        addEntry(table, entry, at);
    }
}

void CLIHighScoreStore::makeDefaultEntry(CMNHighScoreEntry& entry, int32_t rank,
                                         const CMNHighScoreKey& key) {
    struct Rung {
        int32_t points;
        int32_t endReason;
    };
    // Klondike (Freecell takes 123 less), 13 In The Middle, Golf, Speed Frog.
    static constexpr Rung kLadder[4][kHighScoreEntries] = {
        {{34821, 1},
         {31250, 1},
         {29212, 1},
         {24323, 2},
         {20938, 2},
         {18720, 2},
         {8799, 2},
         {4232, 2},
         {1534, 2},
         {534, 2}},
        {{45149, 1},
         {42981, 1},
         {39092, 1},
         {36903, 1},
         {30124, 2},
         {27983, 2},
         {17997, 2},
         {2034, 2},
         {1534, 2},
         {578, 2}},
        {{66382, 1},
         {60323, 1},
         {52287, 2},
         {48411, 2},
         {43227, 2},
         {37011, 2},
         {3048, 2},
         {2654, 2},
         {1493, 2},
         {798, 2}},
        {{34839, 1},
         {31384, 1},
         {29487, 1},
         {27894, 1},
         {26394, 1},
         {24983, 1},
         {21787, 1},
         {19384, 2},
         {1883, 2},
         {991, 2}},
    };
    // Fallback for a rank outside 1..10 or a game type without a ladder: points 100 - rank, so
    // rank 3 gets 97 before the bonus.
    entry.endReason = 1;
    entry.playerIndex = 1;
    entry.elapsedSeconds = 1;
    entry.reserved = 1;
    entry.points = 100 - rank;
    if (rank >= 1 && rank <= kHighScoreEntries) {
        // Freecell shares the Klondike ladder; any other game type keeps the fallback values.
        int ladder = -1;
        const GameType gameType = static_cast<GameType>(key.gameType);
        switch (gameType) {
            case GameType::Klondike:
            case GameType::Freecell:
                ladder = 0;
                break;
            case GameType::Thirteen:
                ladder = 1;
                break;
            case GameType::Golf:
                ladder = 2;
                break;
            case GameType::SpeedFrog:
                ladder = 3;
                break;
            default:
                break;
        }
        if (ladder >= 0) {
            const Rung& rung = kLadder[ladder][rank - 1];
            // Freecell rank 1: 34821 - 123 = 34698 before the bonus.
            entry.points = rung.points - (gameType == GameType::Freecell ? 123 : 0);
            entry.endReason = rung.endReason;
        }
    }
    // The bonus is (players + difficulty × 10) × 10: two players at difficulty value 1 add (2 +
    // 10) × 10 = 120, so Golf rank 1 becomes 66502.
    entry.points += (key.numPlayers + key.difficulty * 10) * 10;
}
