// The planner against whole deals: the time until every computer player of a
// freshly dealt 4-player game has its first plan, per game type; and Freecell
// deals numbered by the classic deal generator, solved one after the other
// with a raised budget (solve rate and time per deal in the counters). The
// searches run with the AI thread's sleeps switched off.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "ai/AIGameSnapShotFreecell.h"
#include "ai/AISolver.h"
#include "ai/AISolverManager.h"
#include "core/AppClock.h"
#include "core/OVTrace.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNGameSetup.h"
#include "rules/CMNPlayer.h"
#include "tests/support/ClassicFreecellDeal.h"

namespace {
void noSleep(uint32_t) {}

// A game of the rules alone.
class BenchGame : public CMNGameInstance {
public:
    ~BenchGame() override { resetGame(); }
    void update(double) override {}
    void onPlayerStateChanged(int32_t, int32_t) override {}
};

std::unique_ptr<BenchGame> dealGame(GameType type, int32_t players, uint32_t seed) {
    auto game = std::make_unique<BenchGame>();
    CMNGameSettings settings;
    settings.numCardsPerStockClick = 3;
    setupGameSettings(type, settings);
    settings.numPlayers = players;
    settings.numOpponents = players - 1;
    settings.difficulty = eDifficultyNormal;
    std::vector<CMNNewPlayer> seats;
    for (int32_t i = 0; i < players; ++i) {
        seats.push_back({100 + i, TString(u"Player"), i, i > 0, 0});
    }
    setupNewGame(*game, settings, seats, seed);
    return game;
}

void BM_TimeToFirstPlans(benchmark::State& state) {
    const auto type = static_cast<GameType>(state.range(0));
    AISolverManager manager;
    manager.setSleepFunction(noSleep);
    manager.startThread();
    gAppTime.store(100.0);
    uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = dealGame(type, 4, seed++);
        state.ResumeTiming();
        manager.startGame(*game);
        manager.waitForIdle();
        state.PauseTiming();
        manager.stopGame();
        game.reset();
        state.ResumeTiming();
    }
    manager.shutdown();
}
BENCHMARK(BM_TimeToFirstPlans)
    ->Arg(static_cast<int64_t>(GameType::Klondike))
    ->Arg(static_cast<int64_t>(GameType::Freecell))
    ->Arg(static_cast<int64_t>(GameType::Thirteen))
    ->Arg(static_cast<int64_t>(GameType::Golf))
    ->Arg(static_cast<int64_t>(GameType::SpeedFrog))
    ->Unit(benchmark::kMillisecond);

// One classic deal searched by a fresh solver for player 1 with one pass of
// the budget; the search alone is timed, by the wall clock and in processor
// time (on a busy machine the wall clock also counts the time other programs
// had the processor). The deals of one run share a manager, as the games of
// one program share the process-wide one.
struct DealSearch {
    bool solved = false;
    double expansions = 0.0;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
};

void setUpFreecellManager(AISolverManager& manager, uint32_t budget) {
    manager.setSleepFunction(noSleep);
    CMNGameSettings settings;
    setupGameSettings(GameType::Freecell, settings);
    settings.numPlayers = 1;
    settings.numOpponents = 0;
    manager.applyGameSettings(settings);
    manager.setBudgets(budget, 1);
}

DealSearch searchClassicDeal(AISolverManager& manager, uint32_t deal, uint32_t budget) {
    AISolver<AIGameSnapShotFreecell> solver(manager);
    solver.initSolver();
    uint8_t columns[8][8];
    uint8_t lengths[8];
    classicFreecellDeal(deal, columns, lengths);
    AIGameSnapShotFreecell& base = solver.getBaseSnapShot(1);
    for (uint8_t c = 0; c < 8; ++c) {
        AICardStack* t = base.getArray(AIGameSnapShotFreecell::kTableaus)[c];
        t->setCount(0);
        for (uint8_t k = 0; k < lengths[c]; ++k) {
            AICardStack::pushCard(columns[c][k], *t);
        }
    }
    base.sortStacks(solver.getBaseOrderKeys(1));
    // Each deal gets its own 10 s for the tables to grow in.
    gAppTime.store(gAppTime.load() + 20.0);
    DealSearch out;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    solver.getNextMovesForPlayer(1);
    out.cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A spent pass ends with its count reset, after exactly the budget.
    out.expansions = static_cast<double>(solver.getPassCount()) * budget +
                     static_cast<double>(solver.getExpansionCount());
    out.solved = solver.wasLastSearchSolved();
    return out;
}

void BM_FreecellClassicDeals(benchmark::State& state) {
    const auto first = static_cast<uint32_t>(state.range(0));
    const auto last = static_cast<uint32_t>(state.range(1));
    const auto budget = static_cast<uint32_t>(state.range(2));
    gAppTime.store(100.0);
    int64_t solved = 0;
    int64_t deals = 0;
    double seconds = 0.0;
    AISolverManager manager;
    setUpFreecellManager(manager, budget);
    for (auto _ : state) {
        for (uint32_t deal = first; deal <= last; ++deal) {
            const DealSearch search = searchClassicDeal(manager, deal, budget);
            seconds += search.seconds;
            solved += search.solved ? 1 : 0;
            ++deals;
        }
    }
    state.counters["deals"] = static_cast<double>(deals);
    state.counters["solve_rate"] = deals > 0 ? static_cast<double>(solved) / deals : 0.0;
    state.counters["ms_per_deal"] = deals > 0 ? 1000.0 * seconds / deals : 0.0;
}
BENCHMARK(BM_FreecellClassicDeals)
    ->Args({1, 20, 5000})
    ->Args({1, 1000, 5000})
    ->Args({1, 1000, 20000})
    ->Args({1, 1000, 50000})
    ->Args({1, 1000, 200000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The cost of one expansion as the search grows: classic deals first..last
// (unsolved, hard deals included) searched with one pass of the budget,
// reporting expansions per second and microseconds per expansion (processor
// time), with the trace profiler stopped or, as in the game, started. A
// started profiler stays started for the rest of the process, so the traced
// cases are registered last; run them alone with --benchmark_filter=/1$ to
// compare.
// Calls of the samples a Freecell expansion traces, so far in this process.
double tracedFreecellCalls() {
    double calls = 0.0;
    for (const char16_t* name : {u"AISolverManager::canMakeMove", u"AISolver::makeMove",
                                 u"AIGameSnapShotFreecell::calculateCostToEnd",
                                 u"AISolver::getNextMovesForPlayer--> evaluateChildren"}) {
        OVTraceSample sample;
        if (gTrace.findSample(TString(name), sample)) {
            calls += sample.calls;
        }
    }
    return calls;
}

void BM_FreecellExpansionCost(benchmark::State& state) {
    const auto first = static_cast<uint32_t>(state.range(0));
    const auto last = static_cast<uint32_t>(state.range(1));
    const auto budget = static_cast<uint32_t>(state.range(2));
    const bool traced = state.range(3) != 0;
    if (traced) {
        static bool started = false;
        if (!started) {
            gTrace.init();
            started = true;
        }
    }
    gAppTime.store(100.0);
    int64_t solved = 0;
    int64_t deals = 0;
    double expansions = 0.0;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    AISolverManager manager;
    setUpFreecellManager(manager, budget);
    const double callsBefore = traced ? tracedFreecellCalls() : 0.0;
    for (auto _ : state) {
        for (uint32_t deal = first; deal <= last; ++deal) {
            const DealSearch search = searchClassicDeal(manager, deal, budget);
            expansions += search.expansions;
            seconds += search.seconds;
            cpuSeconds += search.cpuSeconds;
            solved += search.solved ? 1 : 0;
            ++deals;
        }
    }
    state.counters["deals"] = static_cast<double>(deals);
    state.counters["solve_rate"] = deals > 0 ? static_cast<double>(solved) / deals : 0.0;
    state.counters["exp_per_s"] = cpuSeconds > 0.0 ? expansions / cpuSeconds : 0.0;
    state.counters["us_per_exp"] = expansions > 0.0 ? 1e6 * cpuSeconds / expansions : 0.0;
    state.counters["us_per_exp_wall"] = expansions > 0.0 ? 1e6 * seconds / expansions : 0.0;
    state.counters["expansions"] = expansions;
    if (traced && expansions > 0.0) {
        state.counters["samples_per_exp"] = (tracedFreecellCalls() - callsBefore) / expansions;
    }
}
BENCHMARK(BM_FreecellExpansionCost)
    ->ArgNames({"first", "last", "budget", "traced"})
    ->Args({1, 40, 5000, 0})
    ->Args({1, 40, 20000, 0})
    ->Args({1, 40, 50000, 0})
    ->Args({1, 40, 200000, 0})
    ->Args({1, 40, 5000, 1})
    ->Args({1, 40, 20000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
