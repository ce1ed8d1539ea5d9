/*
 * Turns a downloaded digests list into the entries that still have to be fetched.
 * BuildDownloadList reads the lines, has them parsed and their names checked, and asks
 * NeedsDownload, which goes by two things: whether a kept copy exists below the content folder and
 * which digest the registry holds for it. The list path, the content folder and the wanted gems
 * must be set beforehand, since they are read as they stand when the list is built.
 */
#include "game/features/content/digests/ContentDigestsListFilter.h"

#include "TavoAppFramework/app/IAppDriver.h"
#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/files/parsers/ContentDigestScanner.h"
#include "game/net/requests/ContentUpdateRequestQueue.h"

std::string RegistryAccessTavo::GetString(const std::string& key)
{
    std::string value;
    // No driver and a failed read both give an empty string, which the filter takes to mean that
    // no digest is recorded.
    if (!mDriver || !mDriver->RegistryReadString(key, value))
        return std::string();
    return value;
}

void RegistryAccessTavo::SetString(const std::string& key, const std::string& value)
{
    if (mDriver)
        mDriver->RegistryWriteString(key, value);
}

namespace Tavo {

bool ParseSHA1DigestLine(const std::string& line, std::string& name, std::string& digest)
{
    std::size_t at = line.find_first_not_of(" \t");
    // A line with fewer than five characters left compares unequal here, so it needs no length
    // check of its own.
    if (at == std::string::npos || line.compare(at, 5, "SHA1(") != 0)
        return false;
    at += 5;
    const std::size_t close = line.find(')', at);
    if (close == std::string::npos)
        return false;
    name = line.substr(at, close - at);
    // "SHA1(a/b.txt)= 12ab" gives the name "a/b.txt" and the digest "12ab". The name ends at the
    // first ")".
    at = line.find_first_not_of(" \t=", close + 1);
    if (at == std::string::npos)
        return false;
    const std::size_t end = line.find_first_of(" \t\r\n\f\v", at);
    digest = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return !name.empty() && !digest.empty();
}

} // namespace Tavo

ContentDigestsListFilter::ContentDigestsListFilter(std::shared_ptr<HashListingParser> parser,
                                                   std::shared_ptr<IFileUtils> files,
                                                   std::shared_ptr<RegistryAccess> recordedDigests)
    : mParser(std::move(parser)), mFiles(std::move(files)), mRecordedDigests(std::move(recordedDigests)),
      mGemFolderPattern("dudu/(\\w+)/(\\w+)")
{
}

void ContentDigestsListFilter::BuildDownloadList()
{
    if (mListPath.empty())
        return;
    // Cleared before the file is read, so a list that cannot be read leaves an empty result and
    // not the entries of an earlier one.
    mDownloadList.clear();
    std::vector<std::string> lines;
    if (!mFiles || !mParser || !mFiles->ReadLines(mListPath, lines))
        return;
    if (lines.size() > kMaxListLines)
        lines.resize(kMaxListLines);
    for (const std::string& line : lines) {
        ContentDigestEntry entry;
        // A listed name becomes a path under the download folder: one that could leave it (absolute,
        // with a backslash, or with an empty, "." or ".." part) is never selected.
        if (!mParser->ParseLine(line, entry.name, entry.digest) || !Tavo::ContentDigestScanner::IsSafeName(entry.name))
            continue;
        if (NeedsDownload(entry)) {
            SetLocalDirectory(entry);
            mDownloadList.push_back(entry);
        }
    }
}

std::string ContentDigestsListFilter::KeptPath(const std::string& name) const
{
    if (mContentFolder.empty() || !Tavo::ContentDigestScanner::IsSafeName(name))
        return std::string();
    return mContentFolder + kKeptListsFolder + name;
}

std::string ContentDigestsListFilter::RecordedDigest(const std::string& name)
{
    return mRecordedDigests ? mRecordedDigests->GetString(Tavo::ContentUpdateRequestQueue::FileDigestKey(name))
                            : std::string();
}

bool ContentDigestsListFilter::IsKept(const std::string& name)
{
    const std::string path = KeptPath(name);
    return !path.empty() && mFiles && mFiles->FileExists(path);
}

bool ContentDigestsListFilter::HasRecord(const std::string& name)
{
    return IsKept(name) && !RecordedDigest(name).empty();
}

bool ContentDigestsListFilter::NeedsDownload(const ContentDigestEntry& entry)
{
    if (!IsKept(entry.name))
        return true;
    const std::string recorded = RecordedDigest(entry.name);
    // A recorded digest settles the matter before the gem rule is tried: a changed file of an
    // unwanted gem is still fetched.
    if (!recorded.empty())
        return recorded != entry.digest;
    std::string gem;
    if (MatchGemName(entry, gem))
        return mWantedDudu.count(gem) != 0;
    return true;
}

bool ContentDigestsListFilter::MatchGemName(const ContentDigestEntry& entry, std::string& gem) const
{
    // The regular-expression engine recurses per character: very long names are not gem files.
    if (entry.name.size() > kMaxGemPathLength)
        return false;
    std::smatch match;
    // The whole name has to match: "dudu/ruby/icon" gives the gem "ruby", while
    // "dudu/ruby/icon.png" does not match, because \w takes no dot.
    if (!std::regex_match(entry.name, match, mGemFolderPattern))
        return false;
    gem = match[1].str();
    return true;
}

void ContentDigestsListFilter::SetLocalDirectory(ContentDigestEntry& entry) const
{
    entry.directory = Tavo::GetDirectoryPart(entry.name, false) + "/";
}
