// fuzz-deps: tavo_resources
// Arbitrary bytes as a group file of a fixed, well-formed bundle: the group
// is loaded through the threaded read/inflate/decode pipeline into a memory
// driver, then its files are looked up and read, also after its index is read
// again while it is resident. A damaged or short header, index or texture part
// must fail the load, never read outside the slot or textures.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/FuzzScratch.h"
#include "TavoAppFramework/resources/streams/MemoryResStreamsDriver.h"
#include "TavoAppFramework/resources/streams/RSBBundleWriter.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"

namespace {

struct RsbGroupFuzzPlace {
    std::string root = FuzzScratchPath("tavo_fuzz_rsbgroup_", true);
    std::string folder = root + "/packs/";
    Tavo::DiskFileDriver files{Tavo::AppFolderLayout::UnderRoot(root)};
    RsbGroupFuzzPlace()
    {
        files.Init();
        std::filesystem::create_directories(folder);
        // The same bundle the seeds were packed from.
        Tavo::RSBBundleWriter writer;
        const uint32_t group = writer.AddGroup("G", writer.AddPool("P", 0, 1));
        writer.AddFile(group, "a.txt", {'a', 'b', 'c'});
        writer.AddFile(group, "dir/b.bin", std::vector<uint8_t>(300, 7));
        std::vector<uint32_t> pixels(20 * 9, 0xFF336699u);
        Tavo::RSBTexture texture;
        Tavo::EncodeRSBTexture(Tavo::kRsbTexBGRA8888, 20, 9, pixels, texture);
        writer.AddTexture(group, "t0.ptx", texture);
        Tavo::EncodeRSBTexture(Tavo::kRsbTexRGB565Tiled, 20, 9, pixels, texture);
        writer.AddTexture(group, "t1.ptx", texture);
        std::string error;
        writer.Write(folder, "main.rsb", error);
        // The well-formed group file stays beside it, for making seeds.
        std::filesystem::copy_file(folder + "G.rsg", folder + "G.rsg.good",
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RsbGroupFuzzPlace place;
    std::ofstream(place.folder + "G.rsg", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Tavo::MemoryResStreamsDriver driver;
    Tavo::RSBManagerServices services;
    services.mFiles = &place.files;
    services.mDriver = &driver;
    Tavo::RSBResStreamsManager manager(services);
    if (!manager.Init({place.folder}, "main.rsb"))
        return 0;
    if (manager.ForceLoadGroup("G", "fuzz")) {
        for (const char* path : {"a.txt", "dir/b.bin", "t0.ptx", "x"}) {
            const uint8_t* bytes = nullptr;
            uint32_t length = 0;
            if (manager.GetFileData(0, path, bytes, length) && length > 0) {
                volatile uint8_t sum = 0;
                for (uint32_t i = 0; i < length; ++i)
                    sum = static_cast<uint8_t>(sum + bytes[i]);
            }
            manager.GetImage(0, path);
        }
        // Reading the index of a group that is already resident keeps its files readable.
        manager.LoadGroupIndex("G");
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        if (manager.GetFileData(0, "dir/b.bin", bytes, length) && length > 0) {
            volatile uint8_t sum = 0;
            for (uint32_t i = 0; i < length; ++i)
                sum = static_cast<uint8_t>(sum + bytes[i]);
        }
        manager.ReleaseGroupIndex("G");
        manager.UnloadGroup("G");
    }
    uint32_t offset = 0, length = 0;
    if (manager.LoadGroupIndex("G"))
        manager.GetFileLocation(0, "dir/b.bin", offset, length);
    manager.ReleaseGroupIndex("G");
    return 0;
}
