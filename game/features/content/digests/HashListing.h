#pragma once

// The content server describes its content with SHA-1 digest lists, one entry
// a line: "SHA1(", the entry's name, ")", separators, the digest. These are the
// record one line becomes, its parser, the stricter master-digest line, the
// digests built into the app, and the choice of art-scale variants.
//
// The content system's own types live in Tavo::Content: the common data has an
// UpdatePackage of its own (the groups it records), and the older digest-list
// differ keeps a global HashListingParser.
//
// Names in the lists come from outside. Every name that is joined to a folder
// goes through IsSafeContentName first: an empty, absolute, backslashed or
// "."/".." part could leave the folder, and such an entry is refused.

#include <list>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace Tavo {
class FileUtilsTavo;
}

namespace Tavo::Content {

struct HashListing {
    // The entry's path as written between the parentheses; may hold "/".
    std::string mName;
    // As written after the name; 40 lower-case hex digits for a valid entry.
    std::string mDigest;
    // Server folder before mName when downloaded; empty after parsing.
    std::string mRemoteFolder;
};

using HashListings = std::list<HashListing>;

class HashListingParser {
public:
    // True for a digest line, with `out`'s name and digest set (an empty name is
    // a line too: it is refused where it would become a path).
    bool Parse(const std::string& line, HashListing& out) const;
};

// Whether a listed name stays inside the folder it is joined to.
bool IsSafeContentName(const std::string& name);
// The name with its final extension ("." and word characters) removed.
std::string GetInstalledName(const std::string& name);
// The directory part of a name (before its last slash or backslash; empty without one).
std::string GetDirectoryPart(const std::string& name);
// The file-name part of a path without its final extension.
std::string GetFileTitle(const std::string& path);

class MasterDigestParser {
public:
    virtual ~MasterDigestParser() = default;
    // True with the digest when the file's first line is a master digest line.
    virtual bool Parse(const std::string& path, std::string& digest) = 0;
};

class MasterDigestParserLogic : public MasterDigestParser {
public:
    // Lines longer than this are never master lines (the expression engine
    // recurses per character).
    static constexpr std::size_t kMaxLineLength = 1024;

    explicit MasterDigestParserLogic(std::shared_ptr<FileUtilsTavo> files);
    bool Parse(const std::string& path, std::string& digest) override;
    // The whole line must be "SHA1(" name ")=" one blank and a word.
    bool ParseLine(const std::string& line, std::string& digest) const;

private:
    std::shared_ptr<FileUtilsTavo> mFiles;
    std::regex mPattern;
};

// The digests of the content built into the app ("SHA1.baked"), by name.
class BakedInContentDigest {
public:
    // An empty path gives an empty map without touching the files.
    BakedInContentDigest(const HashListingParser& parser, const std::shared_ptr<FileUtilsTavo>& files,
                         const std::string& path);
    // From lines already read (the last line of a name wins).
    BakedInContentDigest(const HashListingParser& parser, const std::vector<std::string>& lines);
    const HashListing* Find(const std::string& name) const;
    std::size_t Size() const { return mEntries.size(); }

private:
    void Add(const HashListingParser& parser, const std::string& line);
    std::map<std::string, HashListing> mEntries;
};

// The groups the build packed to be served rather than shipped ("SHA1.served" beside the bundle:
// one remote folder a line, as the packer put them). Their lists can be asked for before the
// digests list names them, which a fresh start otherwise waits a reply for. A rare gem's folder
// ("dudu/...") is left out: a check takes only the gems the configuration names, and asks for
// their lists by name. Each comes back with its "/"; a folder whose list could leave the download
// folder, and lines past kMaxServedFolders, are left out.
constexpr std::size_t kMaxServedFolders = 64;
std::vector<std::string> SharedServedFolders(const std::vector<std::string>& lines);
// The rare gems' folders of the same lines ("dudu/<gem>/"), by the same rules: a start asks for
// their lists while the configuration that names its gems is on its way, and takes the files only
// of the gems it names.
std::vector<std::string> ServedRareGemFolders(const std::vector<std::string>& lines);

class DownloadPolicy {
public:
    virtual ~DownloadPolicy() = default;
    // Whether this device downloads the entry `name` (installed name) of the group in `folder`.
    virtual bool ShouldDownload(const std::string& name, const std::string& folder) = 0;
};

// Chooses the art-scale variants of this device by the marker in a file's name
// ("_3x", "3x_", "_x3", "x3_", any case, followed later by a letters-only extension).
class GroupDownloadPolicy : public DownloadPolicy {
public:
    static constexpr std::size_t kMaxNameLength = 1024;

    explicit GroupDownloadPolicy(int deviceScale);
    bool ShouldDownload(const std::string& name, const std::string& folder) override;
    // The marker's digit, or -1 without one.
    int GetScale(const std::string& name) const;

private:
    int mDeviceScale;
    std::regex mPattern;
};

// Group names with priorities, the first priority of a name kept.
struct PrioritizedGroup {
    std::string mName;
    int mPriority = 0;
};
using PrioritizedGroupList = std::vector<std::unique_ptr<PrioritizedGroup>>;
void AddPrioritizedGroup(PrioritizedGroupList& list, const std::string& name, int priority);
// Sorted highest priority first (equal priorities in no fixed order).
std::vector<std::string> GetGroupsByPriority(PrioritizedGroupList& list);
void FreePrioritizedGroups(PrioritizedGroupList& list);

} // namespace Tavo::Content
