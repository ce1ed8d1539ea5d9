// bench-deps: krusp_core
// Whole rounds of the rules engine played headless by the deterministic
// player: rounds per second, and the cost of one engine tick.

#include <benchmark/benchmark.h>

#include <memory>

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "tests/game/core/HeadlessPlayer.h"

namespace {

using KruspCore::KruspLogic;

constexpr int kTickLimit = 40000;

std::unique_ptr<KruspLogic> StartRound(int seed) {
    KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    auto engine = std::make_unique<KruspLogic>(nullptr);
    engine->NewGame(seed, false, false, 0);
    engine->Resume();
    engine->StartGame();
    return engine;
}

// One default-length round (6000 clock ticks plus its end) per iteration.
void BM_FullRound(benchmark::State& state) {
    int seed = 1;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        auto engine = StartRound(seed++);
        int swaps = 0;
        int tick = 0;
        for (; tick < kTickLimit && !engine->IsGameOver(); ++tick) {
            if (KruspCore::TryHeadlessMove(*engine, swaps)) ++swaps;
            engine->Update();
        }
        ticks += tick;
        benchmark::DoNotOptimize(engine->GetMatchCount());
    }
    state.counters["rounds/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ticks/round"] = benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FullRound)->Unit(benchmark::kMillisecond);

// The engine's tick alone, on a board in play (a fresh round every 3000 ticks).
void BM_Tick(benchmark::State& state) {
    auto engine = StartRound(5489);
    int swaps = 0;
    int tick = 0;
    for (auto _ : state) {
        if (KruspCore::TryHeadlessMove(*engine, swaps)) ++swaps;
        engine->Update();
        if (++tick == 3000 || engine->IsGameOver()) {
            state.PauseTiming();
            engine = StartRound(5489 + swaps);
            tick = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

}  // namespace
