#pragma once

// Keeps the downloadable-content update requests in order while the content
// agent works through them: at most one being installed (active), one being
// resolved and downloaded (current) and one waiting (next). A request that
// asks for nothing new, or that arrives while one is waiting, is dropped.
//
// A committed request writes the master digest under the queue's name and one
// digest per installed file. File names come from the content server, so the
// per-file digests live under their own prefix: a listed name can never
// overwrite another registry value (such as "SeenTutorial" or "Environment").

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tavo {

// One entry of a content digest list.
struct ContentHashListing {
    std::string fileName;
    std::string digest;
    std::string extra;
};

class ContentUpdateRequestQueue {
public:
    using FileLists = std::map<int32_t, std::vector<std::string>>;
    using RegistryWriter = std::function<void(const std::string& key, const std::string& value)>;

    static constexpr const char* kFileDigestPrefix = "ContentDigest/";
    // The registry key of a content file's digest: written here when a request
    // is committed, read by the digest-list filter to skip unchanged files.
    static std::string FileDigestKey(const std::string& fileName) { return kFileDigestPrefix + fileName; }

    ContentUpdateRequestQueue(std::string name, RegistryWriter registry);

    // True only when the request became the current one at once.
    bool Enqueue(const FileLists& fileLists);
    void SetCurrentMasterDigest(const std::string& digest);
    void SetCurrentListings(const std::vector<ContentHashListing>& listings);
    void SetCurrentPendingListings(const std::vector<ContentHashListing>& listings);
    void AddResolvedNames(const std::vector<ContentHashListing>& listings);
    void AddFinishedNames(const std::vector<std::string>& names);
    // Digests the current request and makes it the active one.
    void FinishCurrent(const std::vector<std::string>& names);
    void ClearCurrentRequest();
    bool PromoteNext();
    void CommitActive();
    // Forgets the active request without writing anything (its install failed).
    void DropActive() { mActive.reset(); }

    FileLists GetCurrentFileLists() const;
    std::set<std::string> GetCurrentFiles() const;
    std::set<std::string> GetResolvedNames() const;
    // The digest-list entries the current request resolved to.
    std::vector<ContentHashListing> GetCurrentListings() const;
    std::string GetActiveDigest() const;
    // The digest-list entries of the active request, whose digests its commit records.
    std::vector<ContentHashListing> GetActiveListings() const;
    bool IsQueued(const std::string& fileName) const;
    bool IsInstalling(const std::string& fileName) const;
    bool HasActive() const { return mActive != nullptr; }
    bool HasCurrent() const { return mCurrent != nullptr; }
    bool HasNext() const { return mNext != nullptr; }

private:
    struct Request {
        std::string digest;
        std::string masterDigest;
        FileLists fileLists;
        std::set<std::string> files;  // lower case; ordered, so the digest is stable
        std::vector<ContentHashListing> listings;
        std::vector<ContentHashListing> pendingListings;
        std::set<std::string> finishedNames;
        std::set<std::string> resolvedNames;
    };

    std::string mName;
    RegistryWriter mRegistry;
    std::shared_ptr<Request> mNext;
    std::shared_ptr<Request> mCurrent;
    std::shared_ptr<Request> mActive;
};

} // namespace Tavo
