// fuzz-deps: krusp_content
// Arbitrary bytes as a downloaded master digest file: only a first line that is
// a whole master line gives a digest, and that digest is one word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/features/content/digests/HashListing.h"
#include "game/features/content/download/ContentFileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Tavo::Content::MasterDigestParserLogic parser(nullptr);
    const std::vector<std::string> lines =
        Tavo::FileUtilsTavo::SplitLines(std::string(reinterpret_cast<const char*>(data), size));
    if (lines.empty())
        return 0;
    std::string digest;
    if (parser.ParseLine(lines.front(), digest)) {
        if (digest.empty() || lines.front().compare(0, 5, "SHA1(") != 0)
            std::abort();
        for (const char c : digest) {
            const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            if (!word)
                std::abort();
        }
    }
    return 0;
}
