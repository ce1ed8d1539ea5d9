// fuzz-deps: krusp_net
// What a download takes from outside: the reply's "Content-Range" (first line of the input)
// and a target path from a content listing (the rest). A range must parse into a consistent
// span or be refused, the partial file's name must never leave the cache area, and a target
// the download folders take must stay under one of them however it is normalised.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/net/ResumableRequestInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t newline = input.find('\n');
    std::string range = input.substr(0, newline);
    std::string target = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    uint64_t first = 0;
    uint64_t last = 0;
    uint64_t total = 0;
    if (Tavo::ResumableRequestInfo::ParseContentRange(range, first, last, total)) {
        if (last < first || (total != Tavo::ResumableRequestInfo::kUnknownSize && last >= total)) {
            __builtin_trap();
        }
    }
    std::string name = Tavo::ResumableRequestInfo::PartialFileName(target, "http://127.0.0.1/pack.zip");
    if (!name.empty() && (name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
                          name.rfind("partial_", 0) != 0)) {
        __builtin_trap();
    }
    static const std::vector<std::string> folders = {"/nonexistent/tavo_fuzz/Documents/",
                                                     "/nonexistent/tavo_fuzz/Library/Caches/"};
    std::string confined;
    if (Tavo::ResumableRequestInfo::ConfineTarget(target, folders, confined)) {
        const std::string normal = std::filesystem::path(confined).lexically_normal().string();
        bool inside = false;
        for (const std::string& folder : folders) {
            inside = inside || (confined.rfind(folder, 0) == 0 && normal.rfind(folder, 0) == 0 &&
                                normal.size() > folder.size());
        }
        if (!inside || confined.find('\\') != std::string::npos || confined.find('\0') != std::string::npos) {
            __builtin_trap();
        }
    } else if (!confined.empty()) {
        __builtin_trap();
    }
    return 0;
}
