// fuzz-deps: tavo_resources
// Arbitrary bytes as a bundle's directory file: the manager opens it (every
// table, stride, index and texture entry is checked first) and, when it
// opens, every group and composite is looked up, sized and asked for files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "TavoAppFramework/resources/streams/MemoryResStreamsDriver.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"

namespace {

// Stores the input as main.rsb in a scratch folder, opens it through the manager and queries what
// opened, dropping the answers, since only a fault matters. The folder and its file driver are
// built once and shared by later inputs, which overwrite the same file. Both are made from root,
// so root must stay declared before them.
struct RsbDirectoryFuzzPlace {
    std::string root = (std::filesystem::path(std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path()) / (FuzzScratchName("tavo_fuzz_rsbdir_"))).string();
    std::string folder = root + "/packs/";
    Tavo::DiskFileDriver files{Tavo::AppFolderLayout::UnderRoot(root)};
    RsbDirectoryFuzzPlace()
    {
        files.Init();
        std::filesystem::create_directories(folder);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RsbDirectoryFuzzPlace place;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // Init reads them; trunc drops the tail of a longer earlier input.
    std::ofstream(place.folder + "main.rsb", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Tavo::MemoryResStreamsDriver driver;
    Tavo::RSBManagerServices services;
    services.mFiles = &place.files;
    services.mDriver = &driver;
    services.mArtResolution = [] { return 640u; };
    Tavo::RSBResStreamsManager manager(services);
    if (!manager.Init({place.folder}, "main.rsb"))
        return 0;
    for (uint32_t g = 0; g < manager.GetGroupCount() && g < 64; ++g) {
        const std::string name = manager.GetGroup(g)->mName;
        const uint32_t id = manager.GetGroupId(name);
        manager.IsGroupLoaded(id);
        manager.GetGroupTotalBytes(id);
        manager.GetGroupLoadedBytes(id);
        manager.GetGroupForFile(name + "/file.txt", true, false);
        manager.UnloadGroup(id);
    }
    // These ids, 0x10000000 to 0x10000007, are tried whether or not the bundle defines them.
    for (uint32_t c = 0; c < 8; ++c) {
        const uint32_t id = c | 0x10000000u;
        manager.IsGroupLoaded(id);
        manager.GetGroupTotalBytes(id);
        manager.UnloadGroup(id);
    }
    // Looks up a name taken from the input itself: 100 bytes give their first 64, and zero bytes
    // stay in.
    manager.GetGroupId(std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
    return 0;
}
