// Fixed Freecell and Klondike deals searched from start to plan: a digest of
// every node the search pops (its move and f, with the best f so far), of
// the whole best path (a hint search) and of the queued plan of a computer
// player. The recorded digests pin the search down exactly: any change to
// the planner's data structures, hashing or move test that alters which node
// is expanded when, or which plan comes out, shows up here.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "ai/AIGameSnapShotFreecell.h"
#include "ai/AIGameSnapShotKlondike.h"
#include "ai/AISolver.h"
#include "core/AppClock.h"
#include "rules/CMNGameSettings.h"
#include "tests/support/ClassicFreecellDeal.h"

namespace {

// FNV-1a over 32-bit values.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void add(uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            value ^= (word >> (8 * i)) & 0xff;
            value *= 1099511628211ull;
        }
    }
};

std::function<void()> gOnSleep;
void onSleep(uint32_t) {
    if (gOnSleep) {
        gOnSleep();
    }
}

// A shuffled Klondike deal from the same generator: tableau t gets t + 1
// cards with only the top one face up, the stock the other 24 face down.
void klondikeDeal(uint32_t deal, uint8_t tableaus[7][7], uint8_t stock[24]) {
    uint32_t seed = deal;
    uint8_t deck[52];
    for (uint8_t i = 0; i < 52; ++i) {
        deck[i] = i;
    }
    for (uint8_t i = 51; i > 0; --i) {
        seed = seed * 214013u + 2531011u;
        const uint8_t j = static_cast<uint8_t>(((seed >> 16) & 0x7fff) % (i + 1));
        const uint8_t t = deck[i];
        deck[i] = deck[j];
        deck[j] = t;
    }
    uint8_t next = 0;
    auto card = [&](bool faceUp) {
        const uint8_t c = deck[next++];
        return aiCardByte(static_cast<uint8_t>(c / 4 + 1), static_cast<uint8_t>(c % 4 + 1), faceUp);
    };
    for (uint8_t t = 0; t < 7; ++t) {
        for (uint8_t k = 0; k <= t; ++k) {
            tableaus[t][k] = card(k == t);
        }
    }
    for (uint8_t s = 0; s < 24; ++s) {
        stock[s] = card(false);
    }
}

void fillFreecell(AIGameSnapShotFreecell& base, uint32_t deal) {
    uint8_t columns[8][8];
    uint8_t lengths[8];
    classicFreecellDeal(deal, columns, lengths);
    for (uint8_t c = 0; c < 8; ++c) {
        AICardStack* t = base.getArray(AIGameSnapShotFreecell::kTableaus)[c];
        t->setCount(0);
        for (uint8_t k = 0; k < lengths[c]; ++k) {
            AICardStack::pushCard(columns[c][k], *t);
        }
    }
}

void fillKlondike(AIGameSnapShotKlondike& base, uint32_t deal) {
    uint8_t tableaus[7][7];
    uint8_t stock[24];
    klondikeDeal(deal, tableaus, stock);
    for (uint8_t t = 0; t < 7; ++t) {
        AICardStack* pile = base.getArray(AIGameSnapShotKlondike::kTableaus)[t];
        pile->setCount(0);
        for (uint8_t k = 0; k <= t; ++k) {
            AICardStack::pushCard(tableaus[t][k], *pile);
        }
    }
    AICardStack* pile = base.getSingle(0);
    pile->setCount(0);
    for (uint8_t s = 0; s < 24; ++s) {
        AICardStack::pushCard(stock[s], *pile);
    }
}

struct SearchDigests {
    uint64_t pops = 0;
    uint32_t popCount = 0;
    uint64_t plan = 0;
    uint32_t planLength = 0;
    uint64_t bestPath = 0;
    uint32_t bestPathLength = 0;
};

uint64_t drainQueue(AISolverManager& manager, uint8_t seat, uint32_t& length) {
    Digest d;
    length = static_cast<uint32_t>(manager.getQueuedMoveCount(seat));
    for (uint32_t i = 0; i < length; ++i) {
        AIMove move;
        manager.getNextMove(move, seat);
        d.add(move.source);
        d.add(move.destination);
        d.add(move.count);
    }
    return d.value;
}

// One computer player's search (seat 1; every pop is seen through the
// search's per-node sleep) and one hint search (seat 0, whose plan is the
// whole best path) of the same deal, each with a fresh solver.
template <typename T>
SearchDigests searchDeal(GameType gameType, uint32_t deal, uint32_t budget,
                         void (*fill)(T&, uint32_t)) {
    SearchDigests out;
    for (uint8_t seat : {uint8_t{1}, uint8_t{0}}) {
        AISolverManager manager;
        manager.setSleepFunction(onSleep);
        CMNGameSettings settings;
        settings.numCardsPerStockClick = 3;
        setupGameSettings(gameType, settings);
        settings.numPlayers = 1;
        settings.numOpponents = 0;
        EXPECT_TRUE(manager.applyGameSettings(settings));
        manager.setBudgets(budget, 1);
        manager.requestMoves(seat == 0);
        AISolver<T> solver(manager);
        solver.initSolver();
        T& base = solver.getBaseSnapShot(seat);
        fill(base, deal);
        base.sortStacks(solver.getBaseOrderKeys(seat));
        gAppTime.store(gAppTime.load() + 20.0);
        Digest pops;
        uint32_t popCount = 0;
        if (seat == 1) {
            gOnSleep = [&] {
                const AISearchNode* node = solver.getCurrentNode();
                pops.add(node->move.source);
                pops.add(node->move.destination);
                pops.add(node->move.count);
                pops.add(static_cast<uint32_t>(node->f()));
                pops.add(static_cast<uint32_t>(solver.getBestCost()));
                ++popCount;
            };
        }
        solver.getNextMovesForPlayer(seat);
        gOnSleep = nullptr;
        if (seat == 1) {
            out.pops = pops.value;
            out.popCount = popCount;
            out.plan = drainQueue(manager, seat, out.planLength);
        } else {
            out.bestPath = drainQueue(manager, seat, out.bestPathLength);
        }
    }
    return out;
}

struct Case {
    const char* name;
    GameType gameType;
    uint32_t deal;
    uint32_t budget;
    SearchDigests expected;
};

// Recorded with the planner before its data structures were made faster; a change here is a change
// of the plans the computer players make.
const Case kCases[] = {
    {"Freecell1",
     GameType::Freecell,
     1,
     1500,
     {0x91b1e817842ff8cdull, 498, 0x79f1e45e6495a525ull, 10, 0x414baed7d391f5c4ull, 117}},
    {"Freecell2",
     GameType::Freecell,
     2,
     1500,
     {0xb544c54f62994137ull, 133, 0x73cb72c84b443616ull, 10, 0xf5bee0c016a66f93ull, 98}},
    {"Freecell617",
     GameType::Freecell,
     617,
     1500,
     {0xf0bf4f2defe3f26aull, 1258, 0xd216bd745deb3f64ull, 10, 0xf70aa212e213f2a1ull, 108}},
    {"Freecell11982",
     GameType::Freecell,
     11982,
     1500,
     {0x434b1d1d523ac1d1ull, 1500, 0x1091e7a471646d87ull, 10, 0xfedd8abdf224ab76ull, 11}},
    {"Klondike1",
     GameType::Klondike,
     1,
     1500,
     {0xec7ff3579605e26bull, 1500, 0xb019074b8bc92eb5ull, 10, 0x8bd5df89f3284c40ull, 46}},
    {"Klondike2",
     GameType::Klondike,
     2,
     1500,
     {0xd210face95dae6adull, 1500, 0xc9aa7e0aa38f15a2ull, 10, 0x0a3a8b8f0ce7e120ull, 36}},
    {"Klondike3",
     GameType::Klondike,
     3,
     1500,
     {0x178bfa295e41755full, 1500, 0xca84cd05e3f89be5ull, 10, 0x4b3cf2a9d0b1fb99ull, 89}},
    {"Klondike4",
     GameType::Klondike,
     4,
     1500,
     {0x01bfb00bbdcd2fa2ull, 1500, 0xe9869f3e5cca5f27ull, 10, 0xb548c3b4c5be7684ull, 62}},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class AISamePlansTest : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { gOnSleep = nullptr; }
};

TEST_P(AISamePlansTest, SearchMatchesTheRecordedDigests) {
    const Case& c = GetParam();
    const SearchDigests got =
        c.gameType == GameType::Freecell
            ? searchDeal<AIGameSnapShotFreecell>(c.gameType, c.deal, c.budget, fillFreecell)
            : searchDeal<AIGameSnapShotKlondike>(c.gameType, c.deal, c.budget, fillKlondike);
    char row[200];
    std::snprintf(row, sizeof(row), "{0x%016llxull, %u, 0x%016llxull, %u, 0x%016llxull, %u}",
                  static_cast<unsigned long long>(got.pops), got.popCount,
                  static_cast<unsigned long long>(got.plan), got.planLength,
                  static_cast<unsigned long long>(got.bestPath), got.bestPathLength);
    SCOPED_TRACE(std::string("digests now: ") + row);
    EXPECT_EQ(got.popCount, c.expected.popCount);
    EXPECT_EQ(got.pops, c.expected.pops);
    EXPECT_EQ(got.planLength, c.expected.planLength);
    EXPECT_EQ(got.plan, c.expected.plan);
    EXPECT_EQ(got.bestPathLength, c.expected.bestPathLength);
    EXPECT_EQ(got.bestPath, c.expected.bestPath);
}

INSTANTIATE_TEST_SUITE_P(Deals, AISamePlansTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
