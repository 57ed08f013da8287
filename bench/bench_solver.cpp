// Node expansions per second and heap bytes per search node of the A*
// planner, on fixed Klondike deals (the test snapshot with seven tableaus and
// two players' foundations). The searches run with the AI thread's sleeps
// switched off.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "ai/AISolver.h"
#include "core/OVTrace.h"
#include "platform/Random.h"
#include "tests/ai/AIMockSnapShot.h"

namespace {
std::atomic<int64_t> gLiveBytes{0};

void* countedAlloc(std::size_t n) {
    auto* block = static_cast<std::max_align_t*>(std::malloc(n + sizeof(std::max_align_t)));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(block) = n;
    gLiveBytes += static_cast<int64_t>(n);
    return block + 1;
}

void countedFree(void* p) noexcept {
    if (p == nullptr) {
        return;
    }
    auto* block = static_cast<std::max_align_t*>(p) - 1;
    gLiveBytes -= static_cast<int64_t>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}
}  // namespace

void* operator new(std::size_t n) {
    return countedAlloc(n);
}
void* operator new[](std::size_t n) {
    return countedAlloc(n);
}
void operator delete(void* p) noexcept {
    countedFree(p);
}
void operator delete[](void* p) noexcept {
    countedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    countedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    countedFree(p);
}

namespace {
using Solver = AISolver<AIMockSnapShot>;

void noSleep(uint32_t) {}

CMNGameSettings klondike() {
    CMNGameSettings s;
    s.gameType = GameType::Klondike;
    s.numPlayers = 2;
    s.numOpponents = 1;
    s.numCommonStacksPerPlayer = 4;
    s.numTableaus = 7;
    s.numCardsPerStockClick = 3;
    return s;
}

// A Klondike deal from a seed: tableau i holds i + 1 cards with the top one
// face up, the other 24 cards are the stock.
void deal(AIMockSnapShot& s, AIStackOrderPair* keys, uint32_t seed) {
    std::vector<uint8_t> deck;
    for (uint8_t suit = 1; suit <= 4; ++suit) {
        for (uint8_t rank = 1; rank <= 13; ++rank) {
            deck.push_back(aiCardByte(rank, suit, false));
        }
    }
    plat::randomSeed(seed);
    for (size_t i = deck.size() - 1; i > 0; --i) {
        std::swap(deck[i], deck[static_cast<size_t>(plat::randomNext()) % (i + 1)]);
    }
    for (AICardStack* f : s.foundations) {
        f->setCount(0);
    }
    s.waste->setCount(0);
    s.stock->setCount(0);
    size_t next = 0;
    for (size_t t = 0; t < s.tableaus.size(); ++t) {
        s.tableaus[t]->setCount(0);
        for (size_t c = 0; c <= t; ++c) {
            AICardStack::pushCard(aiCardTurned(deck[next++], c == t), *s.tableaus[t]);
        }
    }
    while (next < deck.size()) {
        AICardStack::pushCard(deck[next++], *s.stock);
    }
    keys->keys[0]->setIdentity();
    keys->keys[1]->setIdentity();
    s.sortStacks(keys);
}

struct Bench {
    AISolverManager manager;
    std::unique_ptr<Solver> solver;

    Bench() {
        manager.applyGameSettings(klondike());
        manager.setSleepFunction(noSleep);
        solver = std::make_unique<Solver>(manager);
        solver->initSolver();
    }
};

// Whole searches for a computer seat (100 expansions a pass, 10 passes), as
// the AI thread runs them; pools and interned stacks stay warm between them.
void BM_SolverSearch(benchmark::State& state) {
    AIMockSnapShot::resetHooks();
    Bench bench;
    const uint32_t seed = static_cast<uint32_t>(state.range(0));
    int64_t expansions = 0;
    for (auto _ : state) {
        deal(bench.solver->getBaseSnapShot(1), bench.solver->getBaseOrderKeys(1), seed);
        AIMockSnapShot::expansions = 0;
        bench.solver->getNextMovesForPlayer(1);
        expansions += AIMockSnapShot::expansions;
        AIMove move;
        do {
            bench.manager.getNextMove(move, 1);
        } while (!(move == AIMove::nothingQueued()));
    }
    state.counters["expansions/s"] =
        benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
    state.counters["expansions/search"] =
        static_cast<double>(expansions) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SolverSearch)->Arg(1)->Arg(2)->Arg(3);

// The same with the trace profiler started, as the game runs: every table
// insert, move test and expansion is then a named sample.
void BM_SolverSearchTraced(benchmark::State& state) {
    gTrace.init();
    BM_SolverSearch(state);
}
BENCHMARK(BM_SolverSearchTraced)->Arg(1);

// One long search kept open: the heap that the pools, tables and interned
// objects hold, per node in the node table.
void BM_SolverBytesPerNode(benchmark::State& state) {
    AIMockSnapShot::resetHooks();
    const int64_t limit = state.range(0);
    for (auto _ : state) {
        Bench bench;
        deal(bench.solver->getBaseSnapShot(1), bench.solver->getBaseOrderKeys(1), 1);
        const int64_t before = gLiveBytes.load();
        Solver& solver = *bench.solver;
        solver.initSearch(1);
        int64_t expanded = 0;
        while (!solver.getOpenList().isEmpty() && expanded < limit) {
            AISearchNode* node = solver.getOpenList().pop();
            if (node->snapShotAs<AIMockSnapShot>()->evaluateChildren(solver, node)) {
                break;
            }
            node->closed = true;
            ++expanded;
        }
        const double nodes = static_cast<double>(solver.getNodeTable().getItemCount());
        const double bytes = static_cast<double>(gLiveBytes.load() - before);
        state.counters["nodes"] = nodes;
        state.counters["bytes/node"] = bytes / nodes;
        state.counters["stacks interned"] =
            static_cast<double>(solver.getStackTable().getItemCount());
        solver.loadMovesForPlayer(1, false);
    }
}
BENCHMARK(BM_SolverBytesPerNode)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
