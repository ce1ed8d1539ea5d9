// fuzz-deps: krusp_content
// Arbitrary bytes as downloaded group digest lists, as the built-in digest
// list and as the built-in list of served folders: the lines are split as the
// content files are, parsed, and read into the files to download and those
// present. Every entry that comes out must have a
// name that stays inside the content folder, and a parsed line must hold what
// the line format allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/features/content/digests/DigestUpdaters.h"
#include "game/features/content/download/ContentFileUtils.h"

namespace {

// The downloaded lists in memory: every list file holds the fuzz input.
class DigestLinesFiles : public Tavo::FileUtilsTavo {
public:
    explicit DigestLinesFiles(std::string bytes)
        : FileUtilsTavo("/content", "/download", "/docs", "/bundle"), mBytes(std::move(bytes))
    {
    }
    bool ReadLines(const std::string&, std::vector<std::string>& lines) override
    {
        lines = SplitLines(mBytes);
        return true;
    }
    bool Exists(const std::string& path) override { return path.size() % 3 == 0; }
    std::string GetFileSha1(const std::string& path) override { return path.size() % 2 ? "0a1b" : "abc"; }

private:
    std::string mBytes;
};

void DigestLinesCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto files = std::make_shared<DigestLinesFiles>(bytes);
    auto parser = std::make_shared<Tavo::Content::HashListingParser>();
    for (const std::string& line : Tavo::FileUtilsTavo::SplitLines(bytes)) {
        DigestLinesCheck(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
        Tavo::Content::HashListing entry;
        if (parser->Parse(line, entry)) {
            DigestLinesCheck(entry.mName.find(')') == std::string::npos);
            DigestLinesCheck(!entry.mDigest.empty() && entry.mDigest.find_first_of(" \t=") != 0);
            DigestLinesCheck(entry.mDigest.find_first_of(" \t\r\n") == std::string::npos);
        }
    }
    std::vector<std::string> lines;
    files->ReadLines("", lines);
    auto baked = std::make_shared<Tavo::Content::BakedInContentDigest>(*parser, lines);
    static const auto policy = std::make_shared<Tavo::Content::GroupDownloadPolicy>(3);
    Tavo::Content::ContentGroupListReader reader(parser, files, policy, baked);
    reader.Set("/download/abc/", {{"ruby.SHA1", "dudu/ruby/"}, {"SHA1", "properties/"}});
    reader.Process();
    for (const auto* list : {&reader.GetDownloadList(), &reader.GetPresentList()}) {
        for (const Tavo::Content::HashListing& entry : *list) {
            DigestLinesCheck(Tavo::Content::IsSafeContentName(entry.mName));
            DigestLinesCheck(Tavo::Content::IsSafeContentName(Tavo::Content::GetInstalledName(entry.mName)));
            const std::string path = files->GetContentFolder() + Tavo::Content::GetInstalledName(entry.mName);
            DigestLinesCheck(path.find("/../") == std::string::npos && path.find("//") == std::string::npos);
        }
    }
    DigestLinesCheck(reader.GetCount() >= static_cast<int>(reader.GetDownloadList().size()));
    // The same lines as the build's list of served folders: each folder kept is no rare gem's
    // and its list stays inside the download folder.
    const std::vector<std::string> served = Tavo::Content::SharedServedFolders(lines);
    DigestLinesCheck(served.size() <= Tavo::Content::kMaxServedFolders);
    for (const std::string& folder : served) {
        DigestLinesCheck(!folder.empty() && folder.back() == '/');
        DigestLinesCheck(Tavo::Content::IsSafeContentName(folder + "SHA1"));
        DigestLinesCheck(folder.rfind("dudu/", 0) != 0);
    }
    // And the rare gems' among them, which the start asks for early: each a gem's, inside the tree.
    const std::vector<std::string> gems = Tavo::Content::ServedRareGemFolders(lines);
    DigestLinesCheck(gems.size() <= Tavo::Content::kMaxServedFolders);
    for (const std::string& folder : gems) {
        DigestLinesCheck(folder.rfind("dudu/", 0) == 0 && folder.back() == '/');
        DigestLinesCheck(Tavo::Content::IsSafeContentName(folder + "SHA1"));
    }
    return 0;
}
