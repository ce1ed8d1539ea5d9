#pragma once

#include <memory>
#include <regex>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/features/content/download/ContentFileUtils.h"

namespace Tavo {
class IAppDriver;
}

// A string key-value store (the digest recorded for each content file).
class RegistryAccess {
public:
    virtual ~RegistryAccess() = default;
    virtual std::string GetString(const std::string& key) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
};

// The store over the application driver's registry; an absent key reads empty.
class RegistryAccessTavo : public RegistryAccess {
public:
    explicit RegistryAccessTavo(Tavo::IAppDriver* driver) : mDriver(driver) {}
    std::string GetString(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override;

private:
    Tavo::IAppDriver* mDriver;
};

namespace Tavo {
// One line of a digests list: blanks and tabs, "SHA1(", the name up to ")",
// blanks, tabs and "=", then the digest up to the next white space. False for
// any other line (and for an empty name or digest).
bool ParseSHA1DigestLine(const std::string& line, std::string& name, std::string& digest);
} // namespace Tavo

// Parser of digests-list lines.
class HashListingParser {
public:
    virtual ~HashListingParser() = default;
    virtual bool ParseLine(const std::string& line, std::string& name, std::string& digest)
    {
        return Tavo::ParseSHA1DigestLine(line, name, digest);
    }
};

struct ContentDigestEntry {
    std::string name;
    std::string digest;
    std::string directory;  // set for selected entries: the directory part of the name and "/"
};

// Picks from a downloaded digests list the content files to download: those
// not kept in the content folder, those whose recorded digest differs from the
// list, and, among files without a recorded digest, every file except those of
// rare-gem folders ("dudu/<gem>/<file>") whose gem is not wanted.
//
// A listed file counts as kept when it is under the kept-lists folder of the
// content folder by its listed name: the content agent keeps there the lists of
// every update it installs, beside the digests it records for them. Without a
// content folder nothing is kept (never anything of whatever folder the
// process happens to run in).
class ContentDigestsListFilter {
public:
    // Lists longer than this many lines are cut off: the list is downloaded, its size is not ours.
    static constexpr std::size_t kMaxListLines = 200000;
    // Names longer than this are never taken for files of a rare-gem folder.
    static constexpr std::size_t kMaxGemPathLength = 512;
    // Below the content folder: where the lists of installed updates are kept by their listed names.
    static constexpr const char* kKeptListsFolder = ".lists/";

    ContentDigestsListFilter(std::shared_ptr<HashListingParser> parser, std::shared_ptr<IFileUtils> files,
                             std::shared_ptr<RegistryAccess> recordedDigests);

    void SetListPath(const std::string& path) { mListPath = path; }
    // The installed content's folder (ending in "/"); empty: no file is kept.
    void SetContentFolder(const std::string& folder) { mContentFolder = folder; }
    // Where the file of a listed name is kept; empty without a content folder or for a name
    // that could leave it.
    std::string KeptPath(const std::string& name) const;
    // The file of the name is kept and a digest is recorded for it.
    bool HasRecord(const std::string& name);
    // The digest recorded for the name (empty: none), kept file or not.
    std::string RecordedDigest(const std::string& name);
    void SetWantedDudu(const std::unordered_set<std::string>& names) { mWantedDudu = names; }
    // Rebuilds the list from the list file; with no list path the previous list stays.
    void BuildDownloadList();
    const std::vector<ContentDigestEntry>& GetDownloadList() const { return mDownloadList; }
    void ClearDownloadList() { mDownloadList.clear(); }
    bool NeedsDownload(const ContentDigestEntry& entry);
    bool MatchGemName(const ContentDigestEntry& entry, std::string& gem) const;
    void SetLocalDirectory(ContentDigestEntry& entry) const;

private:
    bool IsKept(const std::string& name);

    std::shared_ptr<HashListingParser> mParser;
    std::shared_ptr<IFileUtils> mFiles;
    std::shared_ptr<RegistryAccess> mRecordedDigests;
    std::vector<ContentDigestEntry> mDownloadList;
    std::unordered_set<std::string> mWantedDudu;
    std::regex mGemFolderPattern;
    std::string mListPath;
    std::string mContentFolder;
};
