// bench-deps: tavo_resources
// Reading a manifest of a few thousand entries (images with slots in simple
// groups, composites per art resolution, references, files and sounds), and
// looking ids up by name and by hash once it is read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/core/hashing/Crc32.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace {

// Builds one synthetic manifest in memory and times two uses of it: a full ResourceManager::Init,
// and id lookups after an untimed Init. The manager gets the manifest through a read callback, so
// neither benchmark needs a file on disk. The bytes are made on first use and shared by both, and
// the lookup ids follow the same naming pattern as the writer, so the two must change together.
constexpr int kGroups = 40;
constexpr int kEntriesPerGroup = 75;  // 3000 entries in all

// Writes the path as a two-element array, folder then file; the elements have empty keys because
// they sit in an array.
void WritePath(Tavo::RtonWriter& writer, const std::string& folder, const std::string& file)
{
    writer.BeginArray("path", 2, 0xFD);
    writer.WriteString("", folder, true);
    writer.WriteString("", file, true);
    writer.EndArray();
}

const std::vector<uint8_t>& BenchManifest()
{
    static const std::vector<uint8_t> bytes = [] {
        Tavo::RtonStream stream;
        Tavo::RtonWriter writer(&stream);
        writer.Reset();
        writer.WriteInt32("version", 1);
        writer.WriteInt32("content_version", 3);
        // Equals the number of slots handed out below, which run from 0 to 2999 across all groups
        // without restarting.
        writer.WriteInt32("slot_count", kGroups * kEntriesPerGroup);
        // The count is given before the elements: 40 simple groups plus 20 composites make 60, and
        // the two loops must write just that many.
        writer.BeginArray("groups", kGroups + kGroups / 2, 0xFD);
        int slot = 0;
        for (int g = 0; g < kGroups; ++g) {
            // Neighbouring groups form a pair: g = 4 gives Group02_640 and g = 5 gives
            // Group02_1280. Both use the same 75 ids, so there are 1500 distinct ids, each with
            // two slots.
            const std::string group = Tavo::FormatString("Group%02d_%d", g / 2, g % 2 == 0 ? 640 : 1280);
            writer.BeginObject("");
            writer.WriteString("id", group, true);
            writer.WriteString("type", "simple", true);
            writer.WriteString("res", g % 2 == 0 ? "640" : "1280", true);
            writer.BeginArray("resources", kEntriesPerGroup, 0xFD);
            for (int e = 0; e < kEntriesPerGroup; ++e, ++slot) {
                const std::string id = Tavo::FormatString("IMAGE_%02d_%03d", g / 2, e);
                writer.BeginObject("");
                // The file test comes first, so entry 29 is a File although it also fits the Sound
                // rule. Each group has 5 files, 5 sounds and 65 images.
                const bool file = e % 15 == 14;
                writer.WriteString("type", file ? "File" : (e % 10 == 9 ? "Sound" : "Image"), true);
                writer.WriteString("id", id, true);
                writer.WriteInt32("slot", slot);
                // Entries 24, 49 and 74 refer to the entry just before them, such as
                // !ref:IMAGE_00_023, so the target is always in the same group.
                if (e % 25 == 24)
                    WritePath(writer, "!ref:" + Tavo::FormatString("IMAGE_%02d_%03d", g / 2, e - 1), "");
                else
                    WritePath(writer, group, id + ".png");
                if (e % 5 == 0)
                    writer.WriteBool("a8r8g8b8", true);
                writer.EndObject();
            }
            writer.EndArray();
            writer.EndObject();
        }
        // Each composite lists the pair of simple groups written above, so Group00 names
        // Group00_640 and Group00_1280.
        for (int c = 0; c < kGroups / 2; ++c) {
            writer.BeginObject("");
            writer.WriteString("id", Tavo::FormatString("Group%02d", c), true);
            writer.WriteString("type", "composite", true);
            writer.BeginArray("subgroups", 2, 0xFD);
            for (int res : {640, 1280}) {
                writer.BeginObject("");
                writer.WriteString("id", Tavo::FormatString("Group%02d_%d", c, res), true);
                writer.EndObject();
            }
            writer.EndArray();
            writer.EndObject();
        }
        writer.EndArray();
        writer.Finish();
        // Copies the bytes out, since the stream ends with this lambda.
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
    }();
    return bytes;
}

Tavo::ResourceManagerServices BenchServices()
{
    Tavo::ResourceManagerServices services;
    // Ignores the path and answers each read with a copy of the manifest, so the file name passed
    // to Init does not matter.
    services.mReadDataFile = [](const std::string&, std::vector<uint8_t>& bytes) {
        bytes = BenchManifest();
        return true;
    };
    services.mFileExists = [](const std::string&) { return false; };
    return services;
}

void BM_ReadManifest(benchmark::State& state)
{
    Tavo::ResourceManager manager(BenchServices());
    for (auto _ : state) {
        const bool ok = manager.Init(640, 640, {}, "", "properties\\resources.rton", 0);
        benchmark::DoNotOptimize(ok);
        if (!ok)
            state.SkipWithError(manager.GetError().c_str());
    }
    // An item is one manifest entry, 3000 per iteration.
    state.SetItemsProcessed(state.iterations() * kGroups * kEntriesPerGroup);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(BenchManifest().size()));
}
BENCHMARK(BM_ReadManifest)->Unit(benchmark::kMillisecond);

void BM_LookUpIds(benchmark::State& state)
{
    Tavo::ResourceManager manager(BenchServices());
    manager.Init(640, 640, {}, "", "properties\\resources.rton", 0);
    std::vector<std::string> ids;
    // The pairs (i % 20, i % 75) repeat only after 300 steps, so all 256 ids differ, and each
    // exists in the manifest. Formatting them here keeps that work out of the timing.
    for (int i = 0; i < 256; ++i)
        ids.push_back(Tavo::FormatString("IMAGE_%02d_%03d", i % (kGroups / 2), i % kEntriesPerGroup));
    ids.push_back("IMAGE_NOT_THERE");  // falls through to the hashed form
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.FindResourceInfo(nullptr, ids[next], true));
        // Cycles through the 257 ids, so one lookup in 257 is the missing name.
        next = (next + 1) % ids.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookUpIds);

}  // namespace
