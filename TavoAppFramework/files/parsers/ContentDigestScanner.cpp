#include "TavoAppFramework/files/parsers/ContentDigestScanner.h"

#include <cctype>

namespace Tavo {

ContentDigestScanner::ContentDigestScanner(std::shared_ptr<HashListingParser> parser, std::shared_ptr<IFileUtils> files,
                                           std::shared_ptr<DownloadPolicy> policy,
                                           std::shared_ptr<BakedInContentDigest> shipped)
    : mParser(std::move(parser)), mFiles(std::move(files)), mPolicy(std::move(policy)), mShipped(std::move(shipped))
{
}

void ContentDigestScanner::SetInput(const std::string& baseFolder, const std::map<std::string, std::string>& lists)
{
    mBaseFolder = baseFolder;
    mLists = lists;
}

void ContentDigestScanner::Clear()
{
    mBaseFolder.clear();
    mLists.clear();
    mFetchList.clear();
}

std::vector<ContentDigestScanner::Entry> ContentDigestScanner::TakeShippedAndDownloadedList()
{
    std::vector<Entry> taken = std::move(mShippedAndDownloaded);
    mShippedAndDownloaded.clear();
    mShippedSeen.clear();
    return taken;
}

std::string ContentDigestScanner::StripExtension(const std::string& name)
{
    // A dot followed by one or more word characters at the very end.
    size_t i = name.size();
    while (i > 0 && (std::isalnum(static_cast<unsigned char>(name[i - 1])) || name[i - 1] == '_'))
        --i;
    if (i < name.size() && i > 0 && name[i - 1] == '.')
        return name.substr(0, i - 1);
    return name;
}

bool ContentDigestScanner::IsSafeName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = name.find('/', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

void ContentDigestScanner::Run()
{
    if (mBaseFolder.empty())
        return;
    mFetchList.clear();
    mWantedCount = 0;
    for (const auto& [file, group] : mLists)
        ScanList(mBaseFolder + file, group);
    mBaseFolder.clear();
    mLists.clear();
}

void ContentDigestScanner::ScanList(const std::string& path, const std::string& group)
{
    std::vector<std::string> lines;
    if (!mFiles->ReadLines(path, lines))
        return;
    if (lines.size() > kMaxListLines)
        lines.resize(kMaxListLines);
    for (const std::string& line : lines) {
        Entry entry;
        entry.mGroup = group;
        if (!mParser->ParseLine(line, entry.mName, entry.mDigest) || !IsSafeName(entry.mName))
            continue;
        const std::string stripped = StripExtension(entry.mName);
        if (!mPolicy->IsWanted(stripped, group))
            continue;
        ++mWantedCount;
        if (MustFetch(entry, stripped))
            mFetchList.push_back(entry);
        else if (IsShippedAndDownloaded(entry, stripped) && mShippedSeen.insert(entry).second)
            mShippedAndDownloaded.push_back(entry);
    }
}

bool ContentDigestScanner::ShippedDigestMatches(const std::string& stripped, const std::string& digest)
{
    std::string shipped;
    return mShipped->Find(stripped, shipped) && shipped == digest;
}

bool ContentDigestScanner::DownloadedCopyMatches(const std::string& path, const std::string& digest)
{
    return mFiles->FileExists(path) && mFiles->GetFileDigest(path) == digest;
}

bool ContentDigestScanner::MustFetch(const Entry& entry, const std::string& stripped)
{
    const std::string folder = mFiles->GetDownloadFolder();
    if (entry.mGroup == mFiles->GetInstalledGroup())
        return !DownloadedCopyMatches(folder + entry.mGroup + stripped, entry.mDigest);
    if (ShippedDigestMatches(stripped, entry.mDigest))
        return false;
    return !DownloadedCopyMatches(folder + stripped, entry.mDigest);
}

bool ContentDigestScanner::IsShippedAndDownloaded(const Entry& entry, const std::string& stripped)
{
    if (entry.mGroup == mFiles->GetInstalledGroup())
        return false;
    return mFiles->FileExists(mFiles->GetDownloadFolder() + stripped) && ShippedDigestMatches(stripped, entry.mDigest);
}

}  // namespace Tavo
