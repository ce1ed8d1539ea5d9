// fuzz-deps: krusp_content
// Arbitrary bytes as the installed content's "zzversion": the content counts as current for a
// client version only when the file's first line is a positive number not below it, and a file
// the reader takes as current for one version is current for every lower one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/FuzzScratch.h"
#include "game/features/content/download/ContentFileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        const std::string path = FuzzScratchPath("tavo-fuzz-content-version-", true) + "/";
        std::filesystem::create_directories(path);
        return path;
    }();
    static Tavo::FileUtilsTavo files(folder, folder, folder, std::string());
    {
        std::ofstream out(files.GetContentVersionPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int32_t version = size >= 4 ? static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24) : 1;
    if (files.IsContentCurrent(version)) {
        if (!files.IsContentCurrent(version > INT32_MIN ? version - 1 : version) || !files.IsContentCurrent(1))
            std::abort();
    }
    // Content of any version is current for a client that gives none.
    if (files.IsContentCurrent(1) && !files.IsContentCurrent(0))
        std::abort();
    return 0;
}
