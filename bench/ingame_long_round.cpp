// bench-deps: krusp_ingame
// The in-game tick over a long round (a move every 40 ticks): the time per tick of the first 6,000
// ticks against that of the last 6,000 of 60,000. Nothing a tick does may grow with the round's
// length, so the two should stay within a fifth of each other ("last/first").

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "TavoAppFramework/core/MTRand.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace {

constexpr int kRoundTicks = 60000;
constexpr int kWindowTicks = 6000;

struct LongRound {
    LongRound() {
        Tavo::SeedRand(3);
        engine = IngameTest::MakeBoardEngine(kRoundTicks * 2);
        Tavo::BoardRoundSetup setup;
        setup.seed = 99;
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{32, 192, 576, 576}, services.Services(),
                                                  setup);
        for (int i = 0; i < 400; ++i) board->UpdateStep();  // past the start sequence
    }
    // Plays the given number of ticks; returns the processor time they took, in seconds: the
    // process's, so work a tick hands to other threads counts too, and other work on a shared
    // machine moves it little.
    double Play(int ticks) {
        const double start = ProcessSeconds();
        for (int i = 0; i < ticks; ++i) {
            board->UpdateStep();
            if (board->GetTickCount() % 40 == 0) IngameTest::TouchFirstMove(*board);
        }
        return ProcessSeconds() - start;
    }
    static double ProcessSeconds() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    IngameTest::RecordingServices services;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    std::unique_ptr<Tavo::GameBoard> board;
};

// The two windows by name, so that a profiler can count each alone
// (valgrind --tool=callgrind --toggle-collect='*PlayLastWindow*').
[[gnu::noinline]] double PlayFirstWindow(LongRound& round) { return round.Play(kWindowTicks); }
[[gnu::noinline]] double PlayLastWindow(LongRound& round) { return round.Play(kWindowTicks); }

void BM_IngameLongRoundTick(benchmark::State& state) {
    double first = 0.0;
    double last = 0.0;
    for (auto _ : state) {
        LongRound round;
        first += PlayFirstWindow(round);
        round.Play(kRoundTicks - 2 * kWindowTicks);
        last += PlayLastWindow(round);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["first_us_per_tick"] = first / rounds / kWindowTicks * 1e6;
    state.counters["last_us_per_tick"] = last / rounds / kWindowTicks * 1e6;
    state.counters["last/first"] = last / first;
}
BENCHMARK(BM_IngameLongRoundTick)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

}  // namespace
