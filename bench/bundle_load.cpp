// bench-deps: tavo_resources
// Loading a bundle of a few hundred textures through the threaded read /
// inflate / decode pipeline into the memory driver: each iteration loads one
// group of 30 textures (with a few resident files) and unloads it again.
// Beside it, inflating the same texture data on one thread: the CPU time of
// every thread of the process is counted, so waiting threads that spin show.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TavoAppFramework/resources/streams/MemoryResStreamsDriver.h"
#include "TavoAppFramework/resources/streams/RSBBundleWriter.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"

namespace {

constexpr int kBenchGroups = 10;
constexpr int kBenchTexturesPerGroup = 30;

struct BundleBenchPlace {
    std::string root = (std::filesystem::path(std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") /
                        ("tavo_bench_bundle_" + std::to_string(::getpid())))
                           .string();
    std::string folder = root + "/packs/";
    Tavo::DiskFileDriver files{Tavo::AppFolderLayout::UnderRoot(root)};
    // Per group: the stored texture data deflated as the writer does, and its size inflated.
    std::vector<std::vector<uint8_t>> packedTextures;
    std::vector<uLong> textureBytes;

    BundleBenchPlace()
    {
        files.Init();
        std::filesystem::create_directories(folder);
        Tavo::RSBBundleWriter writer;
        const uint32_t pool = writer.AddPool("Main", 0, 2);
        const uint32_t formats[] = {Tavo::kRsbTexBGRA8888, Tavo::kRsbTexRGB565Tiled, Tavo::kRsbTexRGBA4444};
        for (int g = 0; g < kBenchGroups; ++g) {
            const uint32_t group = writer.AddGroup("Group" + std::to_string(g), pool);
            std::vector<uint8_t> textureData;
            for (int f = 0; f < 4; ++f)
                writer.AddFile(group, "data/g" + std::to_string(g) + "_" + std::to_string(f) + ".json",
                               std::vector<uint8_t>(1000 + 100 * f, static_cast<uint8_t>(f)));
            for (int t = 0; t < kBenchTexturesPerGroup; ++t) {
                const uint32_t size = 48 + 16 * (t % 4);
                std::vector<uint32_t> pixels(size * size);
                for (size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = 0xFF000000u | static_cast<uint32_t>((i * 2654435761u + t) & 0xFFFFFF);
                Tavo::RSBTexture texture;
                Tavo::EncodeRSBTexture(formats[t % 3], size, size, pixels, texture);
                textureData.insert(textureData.end(), texture.mData.begin(), texture.mData.end());
                writer.AddTexture(group, "images/g" + std::to_string(g) + "_" + std::to_string(t) + ".ptx",
                                  std::move(texture));
            }
            uLongf packed = compressBound(static_cast<uLong>(textureData.size()));
            std::vector<uint8_t> deflated(packed);
            compress2(deflated.data(), &packed, textureData.data(), static_cast<uLong>(textureData.size()), 6);
            deflated.resize(packed);
            packedTextures.push_back(std::move(deflated));
            textureBytes.push_back(static_cast<uLong>(textureData.size()));
        }
        std::string error;
        writer.Write(folder, "main.rsb", error);
    }
    ~BundleBenchPlace() { std::filesystem::remove_all(root); }
};

BundleBenchPlace& Place()
{
    static BundleBenchPlace place;
    return place;
}

// state.range(0): read block size in KiB (the decompression blocks are four times as large).
void BM_BundleGroupLoad(benchmark::State& state)
{
    BundleBenchPlace& place = Place();
    const auto kib = static_cast<uint32_t>(state.range(0));
    Tavo::MemoryResStreamsDriver driver(kib * 1024, kib * 4096);
    Tavo::RSBManagerServices services;
    services.mFiles = &place.files;
    services.mDriver = &driver;
    Tavo::RSBResStreamsManager manager(services);
    if (!manager.Init({place.folder}, "main.rsb")) {
        state.SkipWithError("bundle did not open");
        return;
    }
    int64_t groups = 0;
    for (auto _ : state) {
        const std::string name = "Group" + std::to_string(groups % kBenchGroups);
        if (!manager.ForceLoadGroup(name, "bench")) {
            state.SkipWithError("group did not load");
            return;
        }
        manager.UnloadGroup(name);
        ++groups;
    }
    state.counters["groups_per_second"] = benchmark::Counter(static_cast<double>(groups), benchmark::Counter::kIsRate);
    state.counters["textures_per_second"] =
        benchmark::Counter(static_cast<double>(groups * kBenchTexturesPerGroup), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BundleGroupLoad)
    ->Arg(4)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The yardstick: the same groups' texture data inflated in one piece.
void BM_InflateGroupTextures(benchmark::State& state)
{
    BundleBenchPlace& place = Place();
    std::vector<uint8_t> out;
    int64_t groups = 0;
    for (auto _ : state) {
        const size_t g = static_cast<size_t>(groups % kBenchGroups);
        out.resize(place.textureBytes[g]);
        uLongf length = place.textureBytes[g];
        if (uncompress(out.data(), &length, place.packedTextures[g].data(),
                       static_cast<uLong>(place.packedTextures[g].size())) != Z_OK) {
            state.SkipWithError("inflate failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
        ++groups;
    }
    state.counters["groups_per_second"] = benchmark::Counter(static_cast<double>(groups), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InflateGroupTextures)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
