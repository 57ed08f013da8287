// The client game's card pool: a deal takes its cards from the pool and a
// reset gives them back, so a new round makes no cards. Compared with making
// and freeing the same number of 3D cards each round.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "client/CLIGameInstance.h"
#include "engine/scene/CLICard.h"

namespace {

// A four-player table holds 208 cards.
constexpr int kCardsPerDeal = 208;

void BM_DealFromThePool(benchmark::State& state) {
    CLIGameInstance game;
    std::vector<CMNCard*> dealt(kCardsPerDeal);
    for (auto _ : state) {
        for (CMNCard*& card : dealt) {
            card = game.createCard();
        }
        for (CMNCard*& card : dealt) {
            game.releaseCard(card);
        }
        benchmark::DoNotOptimize(dealt.data());
    }
    state.SetItemsProcessed(state.iterations() * kCardsPerDeal);
}
BENCHMARK(BM_DealFromThePool);

void BM_DealNewCards(benchmark::State& state) {
    std::vector<std::unique_ptr<CLICard>> dealt(kCardsPerDeal);
    for (auto _ : state) {
        for (std::unique_ptr<CLICard>& card : dealt) {
            card = std::make_unique<CLICard>();
        }
        benchmark::DoNotOptimize(dealt.data());
        for (std::unique_ptr<CLICard>& card : dealt) {
            card.reset();
        }
    }
    state.SetItemsProcessed(state.iterations() * kCardsPerDeal);
}
BENCHMARK(BM_DealNewCards);

}  // namespace

BENCHMARK_MAIN();
