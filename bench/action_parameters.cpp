// bench-deps: krusp_liveops
// Cutting an action command's parameters out of server text: a command of n commas, from 16 k
// to 64 k of them. The time grows with the text's length, not with its square.

#include <benchmark/benchmark.h>

#include <string>

#include "game/features/liveops/actions/InterstitialActionRegistry.h"

namespace {

void BM_ParseActionParameters(benchmark::State& state)
{
    const std::string command = "zgift=" + std::string(static_cast<size_t>(state.range(0)), ',');
    for (auto _ : state)
        benchmark::DoNotOptimize(Tavo::InterstitialActionRegistry::ParseActionParameters(command));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(command.size()));
}
BENCHMARK(BM_ParseActionParameters)->RangeMultiplier(2)->Range(16 << 10, 64 << 10)->Complexity(benchmark::oN);

} // namespace
