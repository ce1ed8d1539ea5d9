/*
 * Turns the text of SHA-1 lists into names with digests, and decides which names, folders and art
 * variants are wanted. Ordinary lines go through HashListingParser, and BakedInContentDigest keeps
 * the results in a map by name; a master digest comes from the first line of a file and has to
 * match a pattern in full. Both served-folder functions share one filter, and the priority
 * functions reorder or empty a list that the caller owns.
 */
#include "game/features/content/digests/HashListing.h"

#include <algorithm>
#include <cctype>

#include "TavoAppFramework/files/parsers/ContentDigestScanner.h"
#include "game/features/content/download/ContentFileUtils.h"

namespace Tavo::Content {

bool HashListingParser::Parse(const std::string& line, HashListing& out) const
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, 5, "SHA1(") != 0)
        return false;
    at += 5;
    const std::size_t close = line.find(')', at);
    if (close == std::string::npos)
        return false;
    // Skips the separators. In "SHA1(a/b.png)= 12ab" the name runs from 5 to the ")" at 12, and
    // the digest starts at 15, past the "=" and the blank.
    const std::size_t digest = line.find_first_not_of(" \t=", close + 1);
    if (digest == std::string::npos)
        return false;
    // Stopping at "\r" as well keeps the end of a Windows text line out of the digest.
    const std::size_t end = line.find_first_of(" \t\r\n", digest);
    out.mName = line.substr(at, close - at);
    out.mDigest = line.substr(digest, end == std::string::npos ? std::string::npos : end - digest);
    return true;
}

bool IsSafeContentName(const std::string& name)
{
    return ContentDigestScanner::IsSafeName(name);
}

std::string GetInstalledName(const std::string& name)
{
    return ContentDigestScanner::StripExtension(name);
}

std::string GetDirectoryPart(const std::string& name)
{
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::string GetFileTitle(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    // The folder is already cut off, so a dot in it does not count: "v1.2/icon" gives "icon", and
    // "a.tar.gz" gives "a.tar".
    if (dot != std::string::npos)
        file.resize(dot);
    return file;
}

MasterDigestParserLogic::MasterDigestParserLogic(std::shared_ptr<FileUtilsTavo> files)
    : mFiles(std::move(files)), mPattern("SHA1\\([^)]+\\)=\\s(\\w+)")
{
}

bool MasterDigestParserLogic::Parse(const std::string& path, std::string& digest)
{
    std::vector<std::string> lines;
    if (!mFiles || !mFiles->ReadLines(path, lines) || lines.empty())
        return false;
    return ParseLine(lines.front(), digest);
}

bool MasterDigestParserLogic::ParseLine(const std::string& line, std::string& digest) const
{
    if (line.size() > kMaxLineLength)
        return false;
    std::smatch match;
    // The whole line has to match, so a trailing blank or "\r" refuses a line that
    // HashListingParser would take.
    if (!std::regex_match(line, match, mPattern))
        return false;
    digest = match[1].str();
    return true;
}

BakedInContentDigest::BakedInContentDigest(const HashListingParser& parser, const std::shared_ptr<FileUtilsTavo>& files,
                                           const std::string& path)
{
    if (path.empty() || !files)
        return;
    std::vector<std::string> lines;
    files->ReadLines(path, lines);
    for (const std::string& line : lines)
        Add(parser, line);
}

BakedInContentDigest::BakedInContentDigest(const HashListingParser& parser, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        Add(parser, line);
}

void BakedInContentDigest::Add(const HashListingParser& parser, const std::string& line)
{
    HashListing entry;
    if (parser.Parse(line, entry))
        mEntries[entry.mName] = entry;
}

const HashListing* BakedInContentDigest::Find(const std::string& name) const
{
    const auto found = mEntries.find(name);
    // Points into the map, which is filled only by the constructors; the caller must not keep it
    // longer than this object.
    return found == mEntries.end() ? nullptr : &found->second;
}

namespace {

// The safe served folders of the lines, each with its "/", the rare gems' or the others'.
std::vector<std::string> ServedFolders(const std::vector<std::string>& lines, bool rareGems)
{
    constexpr std::size_t kMaxFolderLength = 512;
    std::vector<std::string> folders;
    for (const std::string& line : lines) {
        // Counts the folders kept, not the lines read: refused and repeated lines use up no place.
        if (folders.size() >= kMaxServedFolders)
            break;
        if (line.empty() || line.size() > kMaxFolderLength || line.find_first_of(" \t\r\n") != std::string::npos)
            continue;
        const std::string folder = line + "/";
        // A file name is added for the check because a trailing "/" alone would leave an empty
        // last part. The prefix test sees the added slash: "dudu/ruby" becomes "dudu/ruby/" and is
        // rare, "dudu2" is not.
        if (!IsSafeContentName(folder + "SHA1") || (folder.rfind("dudu/", 0) == 0) != rareGems)
            continue;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

}  // namespace

std::vector<std::string> SharedServedFolders(const std::vector<std::string>& lines)
{
    return ServedFolders(lines, false);
}

std::vector<std::string> ServedRareGemFolders(const std::vector<std::string>& lines)
{
    return ServedFolders(lines, true);
}

GroupDownloadPolicy::GroupDownloadPolicy(int deviceScale)
    : mDeviceScale(deviceScale),
      mPattern("(_([1-9])x|([1-9])x_|_x([1-9])|x([1-9])_).*\\.[a-zA-Z]+$", std::regex::ECMAScript | std::regex::icase)
{
}

int GroupDownloadPolicy::GetScale(const std::string& name) const
{
    // Listed names come from outside; very long ones are not searched.
    if (name.size() > kMaxNameLength)
        return -1;
    std::smatch match;
    if (!std::regex_search(name, match, mPattern))
        return -1;
    // Groups 2 to 5 hold the digit of the four spellings, and one of them takes part in a match:
    // "icon_3x.png" fills group 2 and gives 3, "hero_x2.png" fills group 4 and gives 2.
    for (int group = 2; group <= 5; ++group) {
        if (match[group].matched && match[group].length() > 0)
            return match[group].str()[0] - '0';
    }
    return -1;
}

bool GroupDownloadPolicy::ShouldDownload(const std::string& name, const std::string& folder)
{
    const int scale = GetScale(name);
    if (scale == -1)
        return true;
    // Double-scale art in these folders goes to devices of other scales too. With a device scale
    // of 3, "a_2x.png" in "global/ui" is taken and "a_4x.png" there is not.
    if ((folder.find("global") != std::string::npos || folder.find("cocos") != std::string::npos) && scale == 2)
        return true;
    return scale == mDeviceScale;
}

void AddPrioritizedGroup(PrioritizedGroupList& list, const std::string& name, int priority)
{
    for (const auto& group : list) {
        if (group->mName == name)
            return;
    }
    list.push_back(std::make_unique<PrioritizedGroup>(PrioritizedGroup{name, priority}));
}

std::vector<std::string> GetGroupsByPriority(PrioritizedGroupList& list)
{
    // Reorders the caller's own list. The comparison must stay strict, since std::sort does not
    // allow ">=" for equal priorities.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->mPriority > b->mPriority; });
    std::vector<std::string> names;
    for (const auto& group : list)
        names.push_back(group->mName);
    return names;
}

void FreePrioritizedGroups(PrioritizedGroupList& list)
{
    list.clear();
    list.shrink_to_fit();
}

} // namespace Tavo::Content
