// fuzz-deps: tavo_files
// Arbitrary bytes as a downloaded digest list ("SHA1(<name>)= <digest>" per
// line) scanned for two groups: every path the scanner asks about must stay
// inside the download folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/files/parsers/ContentDigestScanner.h"

namespace {

class DigestFuzzWorld : public Tavo::ContentDigestScanner::HashListingParser,
                        public Tavo::ContentDigestScanner::IFileUtils,
                        public Tavo::ContentDigestScanner::DownloadPolicy,
                        public Tavo::ContentDigestScanner::BakedInContentDigest {
public:
    bool ParseLine(const std::string& line, std::string& name, std::string& digest) override
    {
        const size_t open = line.find("SHA1("), close = line.find(")= ");
        if (open == std::string::npos || close == std::string::npos || close < open + 5)
            return false;
        name = line.substr(open + 5, close - open - 5);
        digest = line.substr(close + 3);
        return !name.empty();
    }
    bool ReadLines(const std::string&, std::vector<std::string>& out) override
    {
        out = lines;
        return true;
    }
    std::string GetInstalledGroup() override { return "cur/"; }
    std::string GetDownloadFolder() override { return "/dl/"; }
    bool FileExists(const std::string& path) override
    {
        Check(path);
        return path.size() % 2 == 0;
    }
    std::string GetFileDigest(const std::string& path) override
    {
        Check(path);
        return path.size() % 3 == 0 ? "ab" : "cd";
    }
    bool IsWanted(const std::string& name, const std::string&) override { return name.size() % 5 != 0; }
    bool Find(const std::string& name, std::string& digest) override
    {
        digest = "ab";
        return name.size() % 2 == 1;
    }
    static void Check(const std::string& path)
    {
        if (path.rfind("/dl/", 0) != 0 || path.find("/../") != std::string::npos || path.find('\\') != std::string::npos)
            std::abort();
    }
    std::vector<std::string> lines;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto world = std::make_shared<DigestFuzzWorld>();
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            world->lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(data[i]);
        }
    }
    world->lines.push_back(line);
    Tavo::ContentDigestScanner scanner(world, world, world, world);
    for (int run = 0; run < 2; ++run) {
        scanner.SetInput("/lists/", {{"a.txt", "cur/"}, {"b.txt", "other/"}});
        scanner.Run();
    }
    if (scanner.GetShippedAndDownloadedList().size() > world->lines.size() * 2)
        std::abort();
    return 0;
}
