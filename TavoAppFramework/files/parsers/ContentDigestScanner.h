#pragma once

// Decides, from the digest lists of downloadable content groups, which
// listed files must be fetched and which are shipped with the app while a
// downloaded copy also exists. A digest list holds one line per file (name
// and SHA-1 digest in hex); the collaborators parse lines, reach the files,
// say which files are wanted, and know the digests of the shipped content.
//
// The lists are downloaded, so a name that could leave the download folder
// (empty, absolute, with a backslash, or with an empty, "." or ".." part) is
// skipped; a list longer than kMaxListLines is cut off, and the
// shipped-and-downloaded list keeps each entry once however often a scan runs.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Tavo {

class ContentDigestScanner {
public:
    static constexpr size_t kMaxListLines = 200000;

    struct Entry {
        std::string mName;
        std::string mDigest;
        std::string mGroup;
        bool operator<(const Entry& other) const
        {
            return std::tie(mName, mDigest, mGroup) < std::tie(other.mName, other.mDigest, other.mGroup);
        }
    };

    // Splits one line into a file name and a hex digest; false for another form.
    class HashListingParser {
    public:
        virtual ~HashListingParser() = default;
        virtual bool ParseLine(const std::string& line, std::string& name, std::string& digest) = 0;
    };
    class IFileUtils {
    public:
        virtual ~IFileUtils() = default;
        virtual bool ReadLines(const std::string& path, std::vector<std::string>& lines) = 0;
        virtual std::string GetInstalledGroup() = 0;
        // Ends with a separator.
        virtual std::string GetDownloadFolder() = 0;
        virtual bool FileExists(const std::string& path) = 0;
        virtual std::string GetFileDigest(const std::string& path) = 0;
    };
    class DownloadPolicy {
    public:
        virtual ~DownloadPolicy() = default;
        // `name` without its extension.
        virtual bool IsWanted(const std::string& name, const std::string& group) = 0;
    };
    class BakedInContentDigest {
    public:
        virtual ~BakedInContentDigest() = default;
        // The shipped digest of a name without extension; false when not shipped.
        virtual bool Find(const std::string& name, std::string& digest) = 0;
    };

    ContentDigestScanner(std::shared_ptr<HashListingParser> parser, std::shared_ptr<IFileUtils> files,
                         std::shared_ptr<DownloadPolicy> policy, std::shared_ptr<BakedInContentDigest> shipped);

    // The lists' folder and a map from list file name to its group.
    void SetInput(const std::string& baseFolder, const std::map<std::string, std::string>& lists);
    // Scans every list; nothing happens without a base folder.
    void Run();
    void Clear();
    const std::vector<Entry>& GetFetchList() const { return mFetchList; }
    const std::vector<Entry>& GetShippedAndDownloadedList() const { return mShippedAndDownloaded; }
    // Hands the shipped-and-downloaded list over and empties it.
    std::vector<Entry> TakeShippedAndDownloadedList();
    int GetWantedCount() const { return mWantedCount; }

    // The name without a final ".<word characters>".
    static std::string StripExtension(const std::string& name);
    // Whether a listed name stays inside the download folder when joined to it.
    static bool IsSafeName(const std::string& name);

private:
    void ScanList(const std::string& path, const std::string& group);
    bool MustFetch(const Entry& entry, const std::string& stripped);
    bool IsShippedAndDownloaded(const Entry& entry, const std::string& stripped);
    bool ShippedDigestMatches(const std::string& stripped, const std::string& digest);
    bool DownloadedCopyMatches(const std::string& path, const std::string& digest);

    std::shared_ptr<HashListingParser> mParser;
    std::shared_ptr<IFileUtils> mFiles;
    std::shared_ptr<DownloadPolicy> mPolicy;
    std::shared_ptr<BakedInContentDigest> mShipped;
    std::string mBaseFolder;
    std::map<std::string, std::string> mLists;
    std::vector<Entry> mFetchList;
    std::vector<Entry> mShippedAndDownloaded;
    std::set<Entry> mShippedSeen;
    int mWantedCount = 0;
};

}  // namespace Tavo
