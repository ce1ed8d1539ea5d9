#pragma once

// What the benchmarks that run the program share: one core for the run and its children, and a
// main whose exit status fails the run when a benchmark gave no figures.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdio>

namespace TavoBench {

// The first processor this process may run on, and only that one, for it and its children.
inline void PinToOneCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            sched_setaffinity(0, sizeof one, &one);
            return;
        }
    }
}

// The library's own main, but for its exit status: a benchmark without figures (counted in
// `withoutFigures` as they run) fails the run, so one whose script broke cannot pass unseen
// behind the others' figures. (A main of the benchmark's own keeps the linker from taking the one
// in benchmark_main.)
inline int RunBenchmarks(int argc, char** argv, const int& withoutFigures)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (withoutFigures > 0) {
        std::fprintf(stderr, "%d benchmark(s) gave no figures\n", withoutFigures);
        return 1;
    }
    return 0;
}

}  // namespace TavoBench
