#pragma once
// Scratch folders of fuzz targets are named after the process so that targets running side by
// side never share one. The name is always as long, whatever the process id, so that the heap a
// run sees, and with it what the fuzzer's comparisons feed back, does not depend on the id.
// Whatever a run made under such a name (the folder itself, or a file named after it with an
// ending) is removed when the run ends; a run stopped by a crash keeps it for a look.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace FuzzScratchDetail {
inline std::vector<std::string>& Names()
{
    static auto* names = new std::vector<std::string>();
    return *names;
}
inline void RemoveAll()
{
    for (const std::string& name : Names()) {
        const std::filesystem::path path(name);
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        const std::string stem = path.filename().string();
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().filename().string().rfind(stem, 0) == 0) {
                std::error_code ignored;
                std::filesystem::remove_all(it->path(), ignored);
            }
    }
}
} // namespace FuzzScratchDetail

inline std::string FuzzScratchName(const char* stem) {
    char id[16];
    std::snprintf(id, sizeof id, "%010ld", static_cast<long>(::getpid()));
    return std::string(stem) + id;
}

// The scratch path for `stem` in the temporary folder, or in shared memory when `inMemory` and
// the machine has it (targets that write a file at every input).
inline std::string FuzzScratchPath(const char* stem, bool inMemory = false) {
    const std::filesystem::path folder =
        inMemory && std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    const std::string path = (folder / FuzzScratchName(stem)).string();
    // Registered before the caller makes anything there, so it runs after the destructors of
    // what the target keeps for its whole run.
    if (FuzzScratchDetail::Names().empty())
        std::atexit(&FuzzScratchDetail::RemoveAll);
    FuzzScratchDetail::Names().push_back(path);
    return path;
}
