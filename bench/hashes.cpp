// bench-deps: tavo_core
// Throughput of the digests and the CRC over 1 MiB.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "TavoAppFramework/core/hashing/Crc32.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/core/hashing/SHA256.h"

namespace {

// Measures how fast MD5, SHA-1, SHA-256 and the CRC get through one shared pseudo-random buffer of
// 1,048,576 bytes. A function-local static builds the buffer on the first call, and each benchmark
// fetches it before its timed loop, so generating it is not measured. Every iteration hashes the
// whole buffer afresh and hands the result to DoNotOptimize, which keeps the work from being
// dropped as unused.
const std::string& Payload() {
    static const std::string payload = [] {
        std::string bytes(1 << 20, '\0');
        std::uint32_t x = 0x12345678;
        for (char& c : bytes) {
            // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same bytes on
            // every run. The top byte is the one to take: the low bits of such a generator repeat
            // after short periods.
            x = x * 1664525u + 1013904223u;
            c = static_cast<char>(x >> 24);
        }
        return bytes;
    }();
    return payload;
}

void BM_MD5(benchmark::State& state) {
    const std::string& data = Payload();
    for (auto _ : state) {
        Tavo::MD5Context context;
        Tavo::MD5Init(context);
        Tavo::MD5Update(context, data.data(), static_cast<std::uint32_t>(data.size()));
        std::uint8_t digest[16];
        Tavo::MD5Final(digest, context);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_MD5);

void BM_SHA1(benchmark::State& state) {
    const std::string& data = Payload();
    for (auto _ : state) {
        Tavo::SHA1 sha;
        // Reading uses a stream up, so each iteration needs its own. The constructor copies the
        // payload, and that copy is part of the measured time.
        std::istringstream input(data);
        benchmark::DoNotOptimize(sha.HashStream(input));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_SHA1);

void BM_SHA256(benchmark::State& state) {
    const std::string& data = Payload();
    for (auto _ : state) {
        Tavo::Sha256Context context;
        Tavo::Sha256Init(context);
        Tavo::Sha256Update(context, data.data(), static_cast<std::uint32_t>(data.size()));
        std::uint8_t digest[32];
        // The context comes first and the digest second, the reverse of MD5Final.
        Tavo::Sha256Final(context, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_SHA256);

void BM_Crc32Msb(benchmark::State& state) {
    const std::string& data = Payload();
    for (auto _ : state)
        benchmark::DoNotOptimize(Tavo::Crc32Msb(0, data.data(), static_cast<std::int32_t>(data.size())));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_Crc32Msb);

}  // namespace
