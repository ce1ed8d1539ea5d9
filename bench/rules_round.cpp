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

std::unique_ptr<KruspLogic> MakeEngine() {
    KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    return std::make_unique<KruspLogic>(nullptr);
}

void BeginRound(KruspLogic& engine, int seed) {
    engine.NewGame(seed, false, false, 0);
    engine.Resume();
    engine.StartGame();
}

std::unique_ptr<KruspLogic> StartRound(int seed) {
    auto engine = MakeEngine();
    BeginRound(*engine, seed);
    return engine;
}

// Plays the round NewGame set up to its end; returns its ticks.
int PlayRound(KruspLogic& engine) {
    int swaps = 0;
    int tick = 0;
    for (; tick < kTickLimit && !engine.IsGameOver(); ++tick) {
        if (KruspCore::TryHeadlessMove(engine, swaps)) ++swaps;
        engine.Update();
    }
    benchmark::DoNotOptimize(engine.GetMatchCount());
    return tick;
}

void CountRounds(benchmark::State& state, std::int64_t ticks) {
    state.counters["rounds/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ticks/round"] = benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(state.iterations()));
}

// The one engine a replay checker keeps for all its rounds. It is built by the benchmark's set-up,
// outside the benchmark itself, so that a count of one round's instructions leaves its building
// out as it leaves start-up out.
std::unique_ptr<KruspLogic> checkerEngine;

void BuildCheckerEngine(const benchmark::State&) {
    if (checkerEngine == nullptr) checkerEngine = MakeEngine();
}

// One default-length round (6000 clock ticks plus its end) per iteration, each begun by NewGame
// on one engine as a replay checker that plays round after round does.
void BM_FullRound(benchmark::State& state) {
    KruspLogic& engine = *checkerEngine;
    int seed = 1;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        BeginRound(engine, seed++);
        ticks += PlayRound(engine);
    }
    CountRounds(state, ticks);
}
BENCHMARK(BM_FullRound)->Setup(BuildCheckerEngine)->Unit(benchmark::kMillisecond);

// The same rounds, each in an engine built for it and torn down after it.
void BM_FullRoundFreshEngine(benchmark::State& state) {
    int seed = 1;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        auto engine = StartRound(seed++);
        ticks += PlayRound(*engine);
    }
    CountRounds(state, ticks);
}
BENCHMARK(BM_FullRoundFreshEngine)->Unit(benchmark::kMillisecond);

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
