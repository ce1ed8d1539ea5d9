#pragma once

// The steps of a content check that read the content server's digest lists:
// the master digest ("SHA1", fetched each check), the content digests list
// ("SHA1S_LIST", reduced to the group lists that need updating) and the group
// digest lists (reduced to the files to download and those already present).
// Each fetch goes through the shared plain download agent, marked with the
// updater as user data; the file work runs on the background task queue and
// is reported back on the main thread. A cancelled run's late answer is dropped.

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "TavoAppFramework/core/Event.h"
#include "game/features/content/digests/ContentDigestsListFilter.h"
#include "game/features/content/digests/ContentGroupDownload.h"
#include "game/features/content/digests/HashListing.h"
#include "game/features/content/download/ContentDownloadAgents.h"

namespace Tavo::Content {

using GroupSet = std::unordered_set<std::string>;
// Seconds of the Unix clock (the master digest's path changes with every request).
using ContentClock = std::function<int64_t()>;

class MasterDigestUpdater {
public:
    virtual ~MasterDigestUpdater() = default;
    virtual void AddFailureDelegate(const DownloadFailureDelegate& delegate) = 0;
    virtual void RemoveFailureDelegate(const DownloadFailureDelegate& delegate) = 0;
    // Asks for the master digest before a check starts; the check's Update takes the answer (or
    // waits for it) unless it is older than kEarlyMaxSeconds. A failed early ask fails no check:
    // the check asks again.
    virtual void Prefetch(const std::string& folder) = 0;
    virtual void Update(const std::string& folder) = 0;
    virtual void CommitDigest() = 0;
    virtual void Cancel() = 0;

    // Master digest (empty when the file did not parse), changed against the committed one.
    Event2<const std::string&, bool> mDigestCheckedEvent;
};

class MasterDigestUpdaterLogic : public MasterDigestUpdater {
public:
    // The master digest is one line naming a digest; anything larger is not one.
    static constexpr uint64_t kMaxBytes = 4096;
    // Where a new master digest lands until it parses: only then it replaces the one kept.
    static constexpr const char* kIncomingName = "SHA1.incoming";
    // Where the early ask's answer waits for the check.
    static constexpr const char* kEarlyName = "SHA1.early";
    // An early answer the first check comes to later than this is not the moment's: it is asked
    // for again.
    static constexpr int64_t kEarlyMaxSeconds = 60;
    // `earlyAgent` carries the early ask (whose failures fail no check); without it nothing is
    // asked early.
    MasterDigestUpdaterLogic(std::shared_ptr<RegistryAccess> registry, std::shared_ptr<DownloadAgent> agent,
                             std::unique_ptr<MasterDigestParser> parser, ContentClock now,
                             std::shared_ptr<DownloadAgent> earlyAgent = nullptr);
    ~MasterDigestUpdaterLogic() override;
    void AddFailureDelegate(const DownloadFailureDelegate& delegate) override { mAgent->AddFailureDelegate(delegate); }
    void RemoveFailureDelegate(const DownloadFailureDelegate& delegate) override
    {
        mAgent->RemoveFailureDelegate(delegate);
    }
    void Prefetch(const std::string& folder) override;
    void Update(const std::string& folder) override;
    void CommitDigest() override;
    void Cancel() override;
    const std::string& GetMasterDigest() const { return mMasterDigest; }

private:
    void Ask(const std::string& folder);
    void Unsubscribe();
    void DropEarly();
    void OnDownloaded(const std::string& path, const void* userData);
    void OnEarlyDownloaded(const std::string& path, const void* userData);
    void OnEarlyFailed(const std::list<std::string>& urls, const std::string& reason);
    // The answer at the path is read and reported as the check's master digest.
    void Take(const std::string& path);

    std::shared_ptr<RegistryAccess> mRegistry;
    std::shared_ptr<DownloadAgent> mAgent;
    std::shared_ptr<DownloadAgent> mEarlyAgent;
    // kTaken: the check's Update came while the early ask was on its way, and waits for it.
    enum class Early { kNone, kAsked, kArrived, kTaken };
    Early mEarly = Early::kNone;
    int64_t mEarlyAsked = 0;
    std::string mEarlyPath;
    std::unique_ptr<MasterDigestParser> mParser;
    ContentClock mNow;
    std::string mMasterDigest;
    // The folder the last update was for, where the digest is kept as "SHA1".
    std::string mFolder;
};

// Fetches "SHA1S_LIST" and keeps the entries that need updating (the differ's rule).
class ContentDigestsListUpdater {
public:
    // One line per group list.
    static constexpr uint64_t kMaxBytes = 4u << 20;
    // `earlyAgent`, when given, carries the prefetched list, whose failure then fails no check: the
    // check asks for the list again the usual way.
    ContentDigestsListUpdater(std::shared_ptr<DownloadAgent> agent, std::shared_ptr<BackgroundTaskQueue> queue,
                              std::shared_ptr<RegistryAccess> registry,
                              std::unique_ptr<ContentDigestsListFilter> differ, int64_t launchSeconds,
                              std::shared_ptr<DownloadAgent> earlyAgent = nullptr);
    virtual ~ContentDigestsListUpdater();
    void SetRequestedGroups(const GroupSet& groups);
    // Asks for the list at once, before the master digest has named the check's folder: a check
    // that reads the list whatever the digest says sends both side by side. The list waits in
    // `parent` until Update names the folder, which then takes it (or waits for it). A list already
    // asked for there, on its way or arrived, is not asked for twice (the start asks for it before
    // its first check).
    void Prefetch(const std::string& parent);
    void Update(const std::string& folder);
    void Cancel();
    // The group list of the name was kept from an installed update, with its digest recorded:
    // unless the digests list changed it, it is not fetched again.
    bool HasRecord(const std::string& name) { return mDiffer && mDiffer->HasRecord(name); }
    // Where an installed update's group list of the name is kept (empty: nowhere).
    std::string KeptPath(const std::string& name) const { return mDiffer ? mDiffer->KeptPath(name) : std::string(); }
    // The digest the last installed update recorded for the list of the name (empty: none).
    std::string RecordedDigest(const std::string& name)
    {
        return mDiffer ? mDiffer->RecordedDigest(name) : std::string();
    }

    Event1<const HashListings&> mListReadyEvent;
    Event0 mNothingToUpdateEvent;

    // Where a prefetched list waits, below the parent folder.
    static constexpr const char* kEarlyName = "SHA1S_LIST.early";

private:
    void OnDownloaded(const std::string& path, const void* userData);
    void OnEarlyFailed(const std::list<std::string>& urls, const std::string& reason);
    // The list, moved into the check's folder, is read.
    void TakeList(const std::string& path);
    DownloadItem ListItem(const std::string& target, const void* userData) const;

    void Listen();

    // kDropped: asked for by a check that was cancelled; thrown away once it arrives.
    enum class Early { kNone, kAsked, kArrived, kDropped };
    Early mEarly = Early::kNone;
    std::string mEarlyPath;
    // The check's folder Update named while the prefetched list was still on its way.
    std::string mEarlyFolder;

    std::shared_ptr<DownloadAgent> mAgent;
    std::shared_ptr<DownloadAgent> mEarlyAgent;
    std::shared_ptr<BackgroundTaskQueue> mQueue;
    std::shared_ptr<RegistryAccess> mRegistry;
    std::unique_ptr<ContentDigestsListFilter> mDiffer;
    int64_t mLaunchSeconds;
    GroupSet mRequestedGroups;
    // Bumped by Cancel and each run, so a late answer of an older run is dropped.
    std::shared_ptr<uint64_t> mRun;
};

// Reads downloaded group digest lists into the files to download and those present.
class ContentGroupListReader {
public:
    // The entries read from all lists of one check; lines past it are ignored.
    static constexpr int kMaxEntries = 100000;
    ContentGroupListReader(std::shared_ptr<HashListingParser> parser, std::shared_ptr<FileUtilsTavo> files,
                           std::shared_ptr<DownloadPolicy> policy, std::shared_ptr<BakedInContentDigest> baked);
    // The folder of the downloaded lists and a map from local list name to remote folder.
    void Set(const std::string& folder, const std::map<std::string, std::string>& lists);
    // Reads every list (file work: runs on a worker thread).
    void Process();
    void Reset();
    const HashListings& GetDownloadList() const { return mDownload; }
    const HashListings& GetPresentList() const { return mPresent; }
    int GetCount() const { return mCount; }
    // Entries refused because their name or folder could leave the content folder.
    int GetRefusedCount() const { return mRefused; }

private:
    bool NeedsDownload(const HashListing& entry, const std::string& installed);
    bool IsSuperseded(const HashListing& entry, const std::string& installed);

    std::shared_ptr<HashListingParser> mParser;
    std::shared_ptr<FileUtilsTavo> mFiles;
    std::shared_ptr<DownloadPolicy> mPolicy;
    std::shared_ptr<BakedInContentDigest> mBaked;
    HashListings mPresent;
    HashListings mDownload;
    int mCount = 0;
    int mRefused = 0;
    std::map<std::string, std::string> mLists;
    std::string mFolder;
};

// The group list job's installer: reads the lists the job fetched, together with the check's
// lists that came another way (prefetched, and at hand), into the files to download (first
// results) and those already present (second), with the count of entries this device takes.
class ContentGroupListInstall : public ContentGroupInstaller {
public:
    explicit ContentGroupListInstall(const ContentGroupListReader& prototype) : mReader(prototype) {}
    // The lists in the job's destination that it does not fetch (local name to remote folder),
    // read with the fetched ones at the next install: those at hand when the check starts, and
    // each prefetched one as it comes.
    void SetOthers(std::map<std::string, std::string> others) { mOthers = std::move(others); }
    void AddOther(const std::string& local, const std::string& remoteFolder) { mOthers.emplace(local, remoteFolder); }
    void Set(const std::string& destination, const std::map<std::string, std::string>& files) override;
    void Run() override { mReader.Process(); }
    void Clear() override { mReader.Reset(); }
    const HashListings& GetFirstResults() const override { return mReader.GetDownloadList(); }
    const HashListings& GetSecondResults() const override { return mReader.GetPresentList(); }
    int32_t GetResultCount() const override { return mReader.GetCount(); }

private:
    ContentGroupListReader mReader;
    std::map<std::string, std::string> mOthers;
};

class ContentGroupListUpdater {
public:
    // The group lists one check fetches, and the size of each.
    static constexpr std::size_t kMaxLists = 4096;
    static constexpr uint64_t kMaxListBytes = 4u << 20;
    // Where a list asked for before the digests list named it waits in the parent folder: its
    // local name after this (a file, so that a changed master digest's sweep of the parent's
    // folders leaves it).
    static constexpr const char* kEarlyPrefix = "early.";
    ContentGroupListUpdater(std::shared_ptr<DownloadAgent> agent, std::shared_ptr<BackgroundTaskQueue> queue,
                            std::unique_ptr<ContentGroupListReader> reader, int64_t launchSeconds,
                            std::shared_ptr<FileUtilsTavo> files = nullptr,
                            std::shared_ptr<DownloadAgent> earlyAgent = nullptr);
    virtual ~ContentGroupListUpdater();
    // Asks at once for the lists of groups the check already knows it wants (their names and
    // folders, no digests), beside the digests list, through the agent of its own (whose failures
    // fail no check: a list that is not there is asked for again once named). Start takes each
    // one the digests list names with the same digest; any other is thrown away and, if named,
    // asked for again. A list an earlier call asked for (the start's, before its first check)
    // that this one names again is kept as it is, on its way or arrived; one it does not name is
    // thrown away. Without the files or that agent nothing is prefetched.
    void Prefetch(const std::string& parent, const HashListings& named);
    // Has the group list of every entry fetched into the folder by the group list job, which
    // waits for the prefetched lists still on their way too, then reads them all. `phased`: the lists
    // already at hand are read at once and reported with more to come, the others once they have
    // all arrived, so that the files of the first groups are on their way meanwhile.
    void Start(const std::string& folder, const HashListings& listing, bool phased = false);
    void Cancel();
    // The local name of a group list: "<group>.<list title>", or the name itself in the root folder.
    static std::string LocalName(const HashListing& entry) { return ContentGroupDownload::MakeTargetName(entry); }
    // While the groups-ready event fires: whether a later one brings more groups of the check.
    bool MoreToCome() const { return mMoreToCome; }

    // Entries to download, entries already present, entries this device takes.
    Event3<const HashListings&, const HashListings&, int> mGroupsReadyEvent;
    Event0 mNothingToDownloadEvent;

private:
    struct EarlyList {
        std::string remoteName;
        std::string path;
        bool arrived = false;
    };
    void OnEarlyDownloaded(const std::string& path, const void* userData);
    void OnEarlyFailed(const std::list<std::string>& urls, const std::string& reason);
    // A prefetched list that arrived: taken into the check's folder when its digest is the one the
    // digests list gives, else fetched anew by the job; either way the job's hold on it ends.
    void TakeEarly(std::string local);
    void DropEarly();
    void OnJobRead(const HashListings& download, const HashListings& present, int32_t count);
    void OnJobDone();
    void ReadLists(const std::map<std::string, std::string>& lists);
    void Tell();
    void Report(const HashListings& download, const HashListings& present, int count, bool more);

    std::shared_ptr<BackgroundTaskQueue> mQueue;
    std::shared_ptr<ContentGroupListReader> mReader;
    std::shared_ptr<FileUtilsTavo> mFiles;
    std::shared_ptr<DownloadAgent> mEarlyAgent;
    int64_t mLaunchSeconds;
    std::shared_ptr<ContentGroupListInstall> mInstall;
    ContentGroupDownload mJob;
    std::string mFolder;
    // Prefetched lists by local name, and the digest each awaited one must have (the job holds
    // its install for each awaited one).
    std::map<std::string, EarlyList> mEarly;
    std::map<std::string, HashListing> mAwaited;
    // Prefetched lists dropped while still on their way, by path, with their remote names: their
    // answer or failure concerns no list the check awaits.
    std::map<std::string, std::string> mDroppedEarly;
    // The groups the reports of this check have brought so far.
    int mReported = 0;
    bool mMoreToCome = false;
    // The reads of this check's lists asked for and not yet told, in the order they were asked.
    struct ListRead {
        HashListings download;
        HashListings present;
        int count = 0;
        bool more = false;
        bool done = false;
    };
    std::deque<std::shared_ptr<ListRead>> mReads;
    std::shared_ptr<uint64_t> mRun;
};

} // namespace Tavo::Content
