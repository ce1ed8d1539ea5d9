// fuzz-deps: krusp_content
// Arbitrary bytes as a group list kept from an installed update (a copy of a downloaded list),
// beside a whole group file and a folder standing where another belongs: the look over the
// installed content before it opens must set aside only what lies inside the content folder, never
// a name a line could lead out of it, and drop only the list it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz/support/FuzzScratch.h"
#include "game/features/content/InstalledContentRepair.h"
#include "game/features/content/digests/HashListing.h"
#include "game/features/content/download/ContentFileUtils.h"

namespace {

namespace fs = std::filesystem;

void RepairCheck(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string root = FuzzScratchPath("fuzz-content-repair-", true) + "/";
    const std::string content = root + "content/";
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(content + ".lists/global_ui", error);
    fs::create_directories(content + "FOLDER_2X.rsg/inner", error);
    // Beside the content folder: what a name leading out of it would reach.
    std::ofstream(root + "OUTSIDE.rsg") << "outside";
    std::ofstream(content + "WHOLE_2X.rsg") << "whole";
    std::ofstream(content + ".lists/global_ui/SHA1", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    Tavo::FileUtilsTavo files(content, root + "download/", root + "docs/", root + "bundle/");
    Tavo::Content::GroupDownloadPolicy policy(2);
    const Tavo::Content::BakedInContentDigest baked(
        Tavo::Content::HashListingParser(),
        Tavo::FileUtilsTavo::SplitLines(std::string(reinterpret_cast<const char*>(data), size)));
    const Tavo::Content::InstalledContentRepair repair = Tavo::Content::RepairInstalledContent(files, policy, baked);
    for (const std::string& aside : repair.setAside) {
        RepairCheck(Tavo::Content::IsSafeContentName(aside));
        RepairCheck(fs::exists(fs::symlink_status(content + aside + ".damaged")));
    }
    RepairCheck(repair.droppedLists.size() <= 1);
    for (const std::string& list : repair.droppedLists)
        RepairCheck(list == "global_ui/SHA1" && !fs::exists(fs::symlink_status(content + ".lists/" + list)));
    RepairCheck(fs::is_regular_file(root + "OUTSIDE.rsg") && fs::is_regular_file(content + "WHOLE_2X.rsg"));
    return 0;
}
