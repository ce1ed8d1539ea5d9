// fuzz-deps: tavo_resources
// Arbitrary bytes as a bundle's directory file: the manager opens it (every
// table, stride, index and texture entry is checked first) and, when it
// opens, every group and composite is looked up, sized and asked for files,
// and the first groups are loaded from the same bytes into their pools.
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/support/FuzzScratch.h"
#include "TavoAppFramework/resources/streams/MemoryResStreamsDriver.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"

namespace {

struct RsbDirectoryFuzzPlace {
    std::string root = FuzzScratchPath("tavo_fuzz_rsbdir_", true);
    std::string folder = root + "/packs/";
    Tavo::DiskFileDriver files{Tavo::AppFolderLayout::UnderRoot(root)};
    RsbDirectoryFuzzPlace()
    {
        files.Init();
        std::filesystem::create_directories(folder);
    }
};

// The memory driver, refusing some pools as a driver out of memory would.
class RsbDirectoryFuzzDriver : public Tavo::MemoryResStreamsDriver {
public:
    bool AllocatePool(Tavo::RSBPool& pool) override
    {
        return pool.mSlotSize % 5 != 3 && MemoryResStreamsDriver::AllocatePool(pool);
    }
};

// A group name that is safe as a file name here.
bool RsbDirectoryFuzzPlainName(const std::string& name)
{
    if (name.empty() || name.size() > 32)
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RsbDirectoryFuzzPlace place;
    std::ofstream(place.folder + "main.rsb", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    RsbDirectoryFuzzDriver driver;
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
    for (uint32_t c = 0; c < 8; ++c) {
        const uint32_t id = c | 0x10000000u;
        manager.IsGroupLoaded(id);
        manager.GetGroupTotalBytes(id);
        manager.UnloadGroup(id);
    }
    // The first groups are loaded twice from a group file made of the same bytes: pools are
    // allocated (or refused) at the sizes the directory gives, and a failed load gives its slot back.
    std::vector<std::string> written;
    for (uint32_t g = 0; g < manager.GetGroupCount() && g < 3; ++g) {
        const std::string name = manager.GetGroup(g)->mName;
        if (!RsbDirectoryFuzzPlainName(name))
            continue;
        std::ofstream(place.folder + name + ".rsg", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        written.push_back(place.folder + name + ".rsg");
        for (int round = 0; round < 2; ++round) {
            manager.ForceLoadGroup(name, "fuzz");
            manager.LoadGroupIndex(name);
            manager.UnloadGroup(name);
            manager.ReleaseGroupIndex(name);
        }
    }
    manager.Shutdown();
    for (const std::string& path : written)
        std::filesystem::remove(path);
    manager.GetGroupId(std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
    return 0;
}
