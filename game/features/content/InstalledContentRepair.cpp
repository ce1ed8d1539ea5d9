#include "game/features/content/InstalledContentRepair.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "TavoAppFramework/core/storage/FileStore.h"
#include "game/features/content/digests/ContentDigestsListFilter.h"
#include "game/features/content/digests/HashListing.h"
#include "game/features/content/download/ContentFileUtils.h"

namespace Tavo::Content {

namespace {

namespace fs = std::filesystem;

// A group list names a few hundred files at most; a larger one is not ours.
constexpr std::size_t kMaxKeptListBytes = 4u << 20;
// Every kept list has this name, in the folder of its group.
constexpr const char* kListName = "SHA1";

enum class Standing { Absent, Usable, Damaged };

// What stands at the path: nothing, a plain file (or a link to one) whose first bytes read, or
// anything else. A group is read in full only as it is opened: its first bytes tell a file the
// device refuses to read.
Standing StandingOf(const std::string& path)
{
    std::error_code error;
    const fs::file_status own = fs::symlink_status(path, error);
    if (error || !fs::exists(own))
        return Standing::Absent;
    const fs::file_status target = fs::status(path, error);
    if (error || !fs::is_regular_file(target))
        return Standing::Damaged;
    std::ifstream in(path, std::ios::binary);
    char first[4096];
    in.read(first, sizeof first);
    return in.bad() || (!in && !in.eof()) ? Standing::Damaged : Standing::Usable;
}

void SetAside(const std::string& content, const std::string& path, InstalledContentRepair& repair)
{
    if (SetKeptFileAside(path))
        repair.setAside.push_back(path.substr(content.size()));
}

// Looks over the files one kept list names; false when one of them is missing or was damaged, so
// that the list is dropped and the group's files are compared again.
bool GroupIsWhole(const std::string& content, const std::string& remoteFolder, const std::string& bytes,
                  DownloadPolicy& policy, const BakedInContentDigest& baked, InstalledContentRepair& repair)
{
    const HashListingParser parser;
    bool whole = true;
    for (const std::string& line : FileUtilsTavo::SplitLines(bytes)) {
        HashListing entry;
        if (!parser.Parse(line, entry))
            continue;
        const std::string installed = GetInstalledName(entry.mName);
        if (!IsSafeContentName(entry.mName) || !IsSafeContentName(installed) ||
            !policy.ShouldDownload(installed, remoteFolder))
            continue;
        const bool properties = remoteFolder == FileUtilsTavo::GetPropertiesFolder();
        const std::string path = content + (properties ? remoteFolder : std::string()) + installed;
        const Standing standing = StandingOf(path);
        if (standing == Standing::Damaged) {
            // Damaged, it would stand in front of the bundle's copy too.
            SetAside(content, path, repair);
            whole = false;
            continue;
        }
        const HashListing* shipped = properties ? nullptr : baked.Find(installed);
        if (standing == Standing::Absent && !(shipped && shipped->mDigest == entry.mDigest))
            whole = false;
    }
    return whole;
}

}  // namespace

InstalledContentRepair RepairInstalledContent(FileUtilsTavo& files, DownloadPolicy& policy,
                                              const BakedInContentDigest& baked)
{
    InstalledContentRepair repair;
    const std::string content = files.GetContentFolder();
    if (content.empty())
        return repair;
    const std::string lists = content + ContentDigestsListFilter::kKeptListsFolder;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(lists, error)))
        return repair;
    // The kept lists first, then the groups they name: a list set aside in the walk is not walked
    // into.
    std::vector<std::string> kept;
    for (auto it = fs::recursive_directory_iterator(lists, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->path().filename() == kListName)
            kept.push_back(it->path().string());
    }
    for (const std::string& path : kept) {
        const std::string name = path.substr(lists.size());
        const std::string remoteFolder = name.substr(0, name.size() - std::string(kListName).size());
        std::string bytes;
        const bool read =
            StandingOf(path) == Standing::Usable && ReadKeptFile(path, bytes, kMaxKeptListBytes) == KeptFileRead::Read;
        if (!read) {
            SetAside(content, path, repair);
            repair.droppedLists.push_back(name);
            continue;
        }
        if (!GroupIsWhole(content, remoteFolder, bytes, policy, baked, repair)) {
            std::error_code removed;
            fs::remove(path, removed);
            repair.droppedLists.push_back(name);
        }
    }
    return repair;
}

}  // namespace Tavo::Content
