/*
 * Holds the digest stages of a content check: one class fetches the master digest and compares it
 * with the registry's, one fetches the digests list and filters it, and one fetches the group
 * lists and reads them into files to download and files present. Each has a Prefetch that asks
 * early, and a later Update or Start takes over that answer, whether it has arrived or is still on
 * its way. Lists are read on the task queue by copies of the filter or reader, and a shared run
 * number makes outdated answers drop out. The stages report through events and do not start one
 * another.
 */
#include "game/features/content/digests/DigestUpdaters.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "TavoAppFramework/core/StringUtils.h"
#include "game/features/content/download/ContentFileUtils.h"

namespace Tavo::Content {

namespace {

// The answer of a background run counts only while its run number is current.
std::function<bool()> RunGuard(const std::shared_ptr<uint64_t>& run)
{
    // The count is held weakly, so the guard also says no once the owner is destroyed. With run 4
    // captured, a Cancel that makes it 5 turns the answer away.
    std::weak_ptr<uint64_t> weak = run;
    const uint64_t number = *run;
    return [weak, number] {
        const std::shared_ptr<uint64_t> alive = weak.lock();
        return alive && *alive == number;
    };
}

// Moves a downloaded file to its place, making the folders on the way.
bool MoveInto(const std::string& from, const std::string& to)
{
    std::error_code error;
    // The result of making the folders is not looked at here: rename sets the error anew and fails
    // if the folder is missing. Callers take false as a reason to fetch the file again.
    std::filesystem::create_directories(std::filesystem::path(to).parent_path(), error);
    std::filesystem::rename(from, to, error);
    return !error;
}

} // namespace

MasterDigestUpdaterLogic::MasterDigestUpdaterLogic(std::shared_ptr<RegistryAccess> registry,
                                                   std::shared_ptr<DownloadAgent> agent,
                                                   std::unique_ptr<MasterDigestParser> parser, ContentClock now,
                                                   std::shared_ptr<DownloadAgent> earlyAgent)
    : mRegistry(std::move(registry)), mAgent(std::move(agent)), mEarlyAgent(std::move(earlyAgent)),
      mParser(std::move(parser)), mNow(std::move(now))
{
    // The early listeners stay for the life of the object, unlike the one on the ordinary agent,
    // which Ask adds and the answer or Cancel removes.
    if (mEarlyAgent) {
        mEarlyAgent->mDownloadedEvent.Add(
            Delegate2<const std::string&, const void*>(this, &MasterDigestUpdaterLogic::OnEarlyDownloaded));
        mEarlyAgent->AddFailureDelegate(DownloadFailureDelegate(this, &MasterDigestUpdaterLogic::OnEarlyFailed));
    }
}

MasterDigestUpdaterLogic::~MasterDigestUpdaterLogic()
{
    Cancel();
    if (mEarlyAgent) {
        mEarlyAgent->mDownloadedEvent.Remove(
            Delegate2<const std::string&, const void*>(this, &MasterDigestUpdaterLogic::OnEarlyDownloaded));
        mEarlyAgent->RemoveFailureDelegate(DownloadFailureDelegate(this, &MasterDigestUpdaterLogic::OnEarlyFailed));
    }
}

namespace {

// The master digest of the moment, asked for under its own version folder: never asked for again.
DownloadItem MasterDigestItem(int64_t now, const std::string& target, const void* userData)
{
    DownloadItem item;
    // With now at 1700000000 the path is "v1700000000/SHA1".
    item.remotePath = "v" + std::to_string(now) + "/SHA1";
    item.targetPath = target;
    item.userData = userData;
    item.maxBytes = MasterDigestUpdaterLogic::kMaxBytes;
    item.resumableAfterRestart = false;
    return item;
}

}  // namespace

void MasterDigestUpdaterLogic::Prefetch(const std::string& folder)
{
    // Once a run: a late answer of an earlier early ask could not be told from a later one's.
    if (!mEarlyAgent || mEarlyAsked != 0)
        return;
    mEarly = Early::kAsked;
    // Zero means that no early ask was made, so a clock that is missing or reads 0 is raised to 1;
    // otherwise a second Prefetch would get through.
    mEarlyAsked = std::max<int64_t>(1, mNow ? mNow() : 0);
    mEarlyPath = folder + kEarlyName;
    // The address of mEarlyPath serves as the user data, while the ordinary ask passes the object
    // itself; the two handlers recognise their answers by it.
    mEarlyAgent->Download(MasterDigestItem(mEarlyAsked, mEarlyPath, &mEarlyPath));
}

void MasterDigestUpdaterLogic::Update(const std::string& folder)
{
    mFolder = folder;
    const bool fresh = (mNow ? mNow() : 0) - mEarlyAsked <= kEarlyMaxSeconds;
    // The early ask is still on its way, so nothing new is sent: OnEarlyDownloaded takes the file
    // when it comes, and OnEarlyFailed falls back to Ask with the folder stored above.
    if (mEarly == Early::kAsked && fresh) {
        mEarly = Early::kTaken;
        return;
    }
    if (mEarly == Early::kArrived && fresh) {
        // The state is settled before Take, because Take fires an event whose handler may start
        // another check.
        mEarly = Early::kNone;
        Take(mEarlyPath);
        return;
    }
    DropEarly();
    Ask(folder);
}

void MasterDigestUpdaterLogic::Ask(const std::string& folder)
{
    // Added before the download is requested, so an answer given during the call is heard.
    mAgent->mDownloadedEvent.Add(Delegate2<const std::string&, const void*>(this, &MasterDigestUpdaterLogic::OnDownloaded));
    mAgent->Download(MasterDigestItem(mNow ? mNow() : 0, folder + kIncomingName, this));
}

// Take does not write the digest to the registry; that happens here. Until this is called, later
// checks compare with the older digest and report a change again. An empty digest, left by an
// answer that did not parse, is not written over the recorded one.
void MasterDigestUpdaterLogic::CommitDigest()
{
    if (!mMasterDigest.empty() && mRegistry)
        mRegistry->SetString("SHA1", mMasterDigest);
}

void MasterDigestUpdaterLogic::Unsubscribe()
{
    mAgent->mDownloadedEvent.Remove(
        Delegate2<const std::string&, const void*>(this, &MasterDigestUpdaterLogic::OnDownloaded));
}

void MasterDigestUpdaterLogic::DropEarly()
{
    // An answer still on its way is thrown away once it arrives.
    if (mEarly == Early::kArrived) {
        std::error_code error;
        std::filesystem::remove(mEarlyPath, error);
    }
    mEarly = Early::kNone;
}

void MasterDigestUpdaterLogic::Cancel()
{
    Unsubscribe();
    DropEarly();
}

void MasterDigestUpdaterLogic::OnDownloaded(const std::string& path, const void* userData)
{
    // The event tells of the agent's other downloads too; those carry different user data.
    if (userData != this)
        return;
    Unsubscribe();
    Take(path);
}

void MasterDigestUpdaterLogic::OnEarlyDownloaded(const std::string& path, const void* userData)
{
    if (userData != &mEarlyPath)
        return;
    // The early answer came before any Update: the file stays at mEarlyPath until Update takes it
    // or DropEarly removes it.
    if (mEarly == Early::kAsked) {
        mEarly = Early::kArrived;
        return;
    }
    if (mEarly == Early::kTaken) {
        mEarly = Early::kNone;
        Take(path);
        return;
    }
    // Reached when the ask was dropped in the meantime, so no check wants the file.
    std::error_code error;
    std::filesystem::remove(path, error);
}

void MasterDigestUpdaterLogic::OnEarlyFailed(const std::list<std::string>& urls, const std::string& reason)
{
    (void)urls;
    (void)reason;
    // The early agent carries this ask alone; the check that waits for it asks the usual way,
    // whose failure is the check's.
    const bool waiting = mEarly == Early::kTaken;
    mEarly = Early::kNone;
    if (waiting)
        Ask(mFolder);
}

void MasterDigestUpdaterLogic::Take(const std::string& path)
{
    const std::string committed = mRegistry ? mRegistry->GetString("SHA1") : std::string();
    // A failed parse empties the digest, so the event below goes out with an empty digest and no
    // change, and a waiting check still gets its answer.
    if (!mParser || !mParser->Parse(path, mMasterDigest))
        mMasterDigest.clear();
    // Only a digest that parses replaces the one kept; whatever else came goes.
    std::error_code error;
    if (mMasterDigest.empty() || mFolder.empty())
        std::filesystem::remove(path, error);
    else
        std::filesystem::rename(path, mFolder + "SHA1", error);
    // With "aa" committed, a parsed "bb" counts as changed; a parsed "aa" or an answer that did
    // not parse does not.
    const bool changed = !mMasterDigest.empty() && mMasterDigest != committed;
    mDigestCheckedEvent.Fire(mMasterDigest, changed);
}

ContentDigestsListUpdater::ContentDigestsListUpdater(std::shared_ptr<DownloadAgent> agent,
                                                     std::shared_ptr<BackgroundTaskQueue> queue,
                                                     std::shared_ptr<RegistryAccess> registry,
                                                     std::unique_ptr<ContentDigestsListFilter> differ,
                                                     int64_t launchSeconds, std::shared_ptr<DownloadAgent> earlyAgent)
    : mAgent(std::move(agent)), mEarlyAgent(std::move(earlyAgent)), mQueue(std::move(queue)),
      mRegistry(std::move(registry)), mDiffer(std::move(differ)), mLaunchSeconds(launchSeconds),
      mRun(std::make_shared<uint64_t>(0))
{
    // One download handler serves both agents; it tells an early list from an ordinary one by the
    // user data.
    if (mEarlyAgent) {
        mEarlyAgent->mDownloadedEvent.Add(
            Delegate2<const std::string&, const void*>(this, &ContentDigestsListUpdater::OnDownloaded));
        mEarlyAgent->AddFailureDelegate(DownloadFailureDelegate(this, &ContentDigestsListUpdater::OnEarlyFailed));
    }
}

ContentDigestsListUpdater::~ContentDigestsListUpdater()
{
    Cancel();
    mAgent->mDownloadedEvent.Remove(
        Delegate2<const std::string&, const void*>(this, &ContentDigestsListUpdater::OnDownloaded));
    if (mEarlyAgent) {
        mEarlyAgent->mDownloadedEvent.Remove(
            Delegate2<const std::string&, const void*>(this, &ContentDigestsListUpdater::OnDownloaded));
        mEarlyAgent->RemoveFailureDelegate(DownloadFailureDelegate(this, &ContentDigestsListUpdater::OnEarlyFailed));
    }
}

// The groups last for one list: TakeList and Cancel clear them, so they have to be set again for
// the next check.
void ContentDigestsListUpdater::SetRequestedGroups(const GroupSet& groups)
{
    if (&groups != &mRequestedGroups)
        mRequestedGroups = groups;
}

DownloadItem ContentDigestsListUpdater::ListItem(const std::string& target, const void* userData) const
{
    DownloadItem item;
    item.remotePath = "v" + std::to_string(mLaunchSeconds) + "/SHA1S_LIST";
    item.targetPath = target;
    item.userData = userData;
    item.maxBytes = kMaxBytes;
    item.resumableAfterRestart = false;
    return item;
}

void ContentDigestsListUpdater::Prefetch(const std::string& parent)
{
    // The same early list, on its way or arrived, is not asked for twice; another parent folder
    // means another path and a new ask.
    if ((mEarly == Early::kAsked || mEarly == Early::kArrived) && mEarlyPath == parent + kEarlyName)
        return;
    mEarly = Early::kAsked;
    mEarlyPath = parent + kEarlyName;
    mEarlyFolder.clear();
    if (mEarlyAgent) {
        mEarlyAgent->Download(ListItem(mEarlyPath, &mEarlyPath));
        return;
    }
    // Without an early agent the ordinary one carries the early ask, and its listener stays on
    // until the list is taken or the check is cancelled.
    Listen();
    mAgent->Download(ListItem(mEarlyPath, &mEarlyPath));
}

void ContentDigestsListUpdater::OnEarlyFailed(const std::list<std::string>& urls, const std::string& reason)
{
    (void)urls;
    (void)reason;
    // The early agent carries the prefetched list alone: a check that waits for it asks again.
    const bool asked = mEarly == Early::kAsked;
    // Reset before Update is called below, which would otherwise see an ask under way and wait for
    // an answer that has already failed.
    mEarly = Early::kNone;
    if (asked && !mEarlyFolder.empty())
        Update(std::exchange(mEarlyFolder, std::string()));
}

void ContentDigestsListUpdater::Update(const std::string& folder)
{
    if (mEarly == Early::kAsked) {
        // A non-empty folder is the sign that a check waits for the early list; OnDownloaded and
        // OnEarlyFailed go by it.
        mEarlyFolder = folder;
        return;
    }
    if (mEarly == Early::kArrived) {
        mEarly = Early::kNone;
        // When the move fails, control falls through to the ordinary request, which writes the
        // list into the check's folder itself.
        if (MoveInto(mEarlyPath, folder + "SHA1S_LIST")) {
            mAgent->mDownloadedEvent.Remove(
                Delegate2<const std::string&, const void*>(this, &ContentDigestsListUpdater::OnDownloaded));
            TakeList(folder + "SHA1S_LIST");
            return;
        }
    }
    Listen();
    mAgent->Download(ListItem(folder + "SHA1S_LIST", this));
}

void ContentDigestsListUpdater::Listen()
{
    // Never twice: each answer is read once.
    const Delegate2<const std::string&, const void*> listener(this, &ContentDigestsListUpdater::OnDownloaded);
    mAgent->mDownloadedEvent.Remove(listener);
    mAgent->mDownloadedEvent.Add(listener);
}

void ContentDigestsListUpdater::Cancel()
{
    // A prefetched list no check took goes; one still on its way goes once it arrives.
    if (mEarly == Early::kAsked) {
        // The listener on the ordinary agent is left on in this case, since OnDownloaded has to
        // hear the late answer to remove its file.
        mEarly = Early::kDropped;
    } else {
        mAgent->mDownloadedEvent.Remove(
            Delegate2<const std::string&, const void*>(this, &ContentDigestsListUpdater::OnDownloaded));
        if (mEarly == Early::kArrived) {
            std::error_code error;
            std::filesystem::remove(mEarlyPath, error);
        }
        mEarly = Early::kNone;
    }
    mEarlyFolder.clear();
    mRequestedGroups.clear();
    ++*mRun;
}

void ContentDigestsListUpdater::OnDownloaded(const std::string& path, const void* userData)
{
    if (userData == &mEarlyPath) {
        if (mEarly != Early::kAsked) {
            std::error_code error;
            std::filesystem::remove(path, error);
            if (mEarly == Early::kDropped)
                mEarly = Early::kNone;
            return;
        }
        // No check waits yet, so the file stays where it is and the next Update picks it up.
        if (mEarlyFolder.empty()) {
            mEarly = Early::kArrived;
            return;
        }
        // State and folder are both reset before the move: if it fails, Update must find no early
        // ask and request the list anew.
        mEarly = Early::kNone;
        const std::string folder = std::exchange(mEarlyFolder, std::string());
        if (!MoveInto(path, folder + "SHA1S_LIST")) {
            // The list cannot be moved into the check's folder: it is asked for there instead.
            Update(folder);
            return;
        }
        mAgent->mDownloadedEvent.Remove(
            Delegate2<const std::string&, const void*>(this, &ContentDigestsListUpdater::OnDownloaded));
        TakeList(folder + "SHA1S_LIST");
        return;
    }
    if (userData != this)
        return;
    mAgent->mDownloadedEvent.Remove(
        Delegate2<const std::string&, const void*>(this, &ContentDigestsListUpdater::OnDownloaded));
    TakeList(path);
}

void ContentDigestsListUpdater::TakeList(const std::string& path)
{
    // The differ works on its own copy, so nothing on the main thread touches what the worker reads.
    auto job = std::make_shared<ContentDigestsListFilter>(*mDiffer);
    // Path and groups go to the copy, so mDiffer keeps its own settings for the next list.
    job->SetListPath(path);
    job->SetWantedDudu(mRequestedGroups);
    mRequestedGroups.clear();
    // Outdates the answer of an earlier list that may still be on the queue.
    ++*mRun;
    const auto current = RunGuard(mRun);
    // Both closures hold the job, so its result outlives the worker's part. The guard comes first
    // in the answer because the updater itself may be gone.
    mQueue->Enqueue([job] { job->BuildDownloadList(); },
                    [this, job, current] {
                        if (!current())
                            return;
                        HashListings result;
                        for (const ContentDigestEntry& entry : job->GetDownloadList())
                            result.push_back(HashListing{entry.name, entry.digest, entry.directory});
                        if (result.empty())
                            mNothingToUpdateEvent.Fire();
                        else
                            mListReadyEvent.Fire(result);
                    });
}

ContentGroupListReader::ContentGroupListReader(std::shared_ptr<HashListingParser> parser,
                                               std::shared_ptr<FileUtilsTavo> files,
                                               std::shared_ptr<DownloadPolicy> policy,
                                               std::shared_ptr<BakedInContentDigest> baked)
    : mParser(std::move(parser)), mFiles(std::move(files)), mPolicy(std::move(policy)), mBaked(std::move(baked))
{
}

void ContentGroupListReader::Set(const std::string& folder, const std::map<std::string, std::string>& lists)
{
    mFolder = folder;
    mLists = lists;
}

void ContentGroupListReader::Reset()
{
    mFolder.clear();
    mLists.clear();
    mPresent.clear();
    mDownload.clear();
}

// Sorts the lines of the lists given to Set into files to download and files present. Folder and
// lists are emptied at the end, so another call without a new Set returns at once and leaves the
// results as they were.
void ContentGroupListReader::Process()
{
    if (mFolder.empty())
        return;
    mPresent.clear();
    mDownload.clear();
    mCount = 0;
    mRefused = 0;
    int read = 0;
    for (const auto& [local, remoteFolder] : mLists) {
        std::vector<std::string> lines;
        mFiles->ReadLines(mFolder + local, lines);
        for (const std::string& line : lines) {
            HashListing entry;
            if (!mParser->Parse(line, entry))
                continue;
            // The counter runs across all lists while the break leaves just this one; once the
            // limit is passed, each later list stops at its first line that parses.
            if (++read > kMaxEntries)
                break;
            // The folder belongs to the list, not to the line; it decides where NeedsDownload
            // looks for the installed file.
            entry.mRemoteFolder = remoteFolder;
            const std::string installed = GetInstalledName(entry.mName);
            // The name becomes a path in the work folder and in the content folder.
            if (!IsSafeContentName(entry.mName) || !IsSafeContentName(installed)) {
                ++mRefused;
                continue;
            }
            // Without a policy nothing is selected.
            if (!mPolicy || !mPolicy->ShouldDownload(installed, remoteFolder))
                continue;
            // Counts what the policy lets through, so it can exceed both lists together: one file
            // to download, one superseded and one simply up to date give a count of 3 with one
            // entry in each list.
            ++mCount;
            if (NeedsDownload(entry, installed))
                mDownload.push_back(entry);
            else if (IsSuperseded(entry, installed))
                mPresent.push_back(entry);
        }
    }
    mFolder.clear();
    mLists.clear();
}

// A properties file is compared with its installed copy alone. For others a matching baked-in
// digest is enough and spares hashing the file: listed "aa" and baked "aa" need nothing; listed
// "bb" needs nothing if the installed file hashes to "bb"; otherwise the file is fetched. The
// digests are compared as plain strings.
bool ContentGroupListReader::NeedsDownload(const HashListing& entry, const std::string& installed)
{
    const std::string content = mFiles->GetContentFolder();
    if (entry.mRemoteFolder == FileUtilsTavo::GetPropertiesFolder()) {
        const std::string path = content + entry.mRemoteFolder + installed;
        return !mFiles->Exists(path) || mFiles->GetFileSha1(path) != entry.mDigest;
    }
    const HashListing* baked = mBaked ? mBaked->Find(installed) : nullptr;
    if (baked && baked->mDigest == entry.mDigest)
        return false;
    const std::string path = content + installed;
    return !(mFiles->Exists(path) && mFiles->GetFileSha1(path) == entry.mDigest);
}

// Asked after NeedsDownload has said no. True when the baked-in file has the listed digest and an
// installed copy also exists, whatever that copy's own digest is. A file that is current through
// its installed copy alone lands in neither list.
bool ContentGroupListReader::IsSuperseded(const HashListing& entry, const std::string& installed)
{
    if (entry.mRemoteFolder == FileUtilsTavo::GetPropertiesFolder())
        return false;
    const HashListing* baked = mBaked ? mBaked->Find(installed) : nullptr;
    return mFiles->Exists(mFiles->GetContentFolder() + installed) && baked && baked->mDigest == entry.mDigest;
}

void ContentGroupListInstall::Set(const std::string& destination, const std::map<std::string, std::string>& files)
{
    // Nothing of an earlier check's read is left to answer for this one.
    mReader.Reset();
    std::map<std::string, std::string> lists = mOthers;
    // insert leaves existing keys alone, so a list already in mOthers keeps its folder when the
    // job brings the same local name.
    lists.insert(files.begin(), files.end());
    mReader.Set(destination, lists);
}

namespace {

// Every group list is fetched under the check's start-up seconds, bounded to a list's size, and
// is no use to a later start (whose lists are addressed by its own seconds).
DownloadItem GroupListLimits()
{
    DownloadItem limits;
    limits.maxBytes = ContentGroupListUpdater::kMaxListBytes;
    limits.resumableAfterRestart = false;
    return limits;
}

}  // namespace

ContentGroupListUpdater::ContentGroupListUpdater(std::shared_ptr<DownloadAgent> agent,
                                                 std::shared_ptr<BackgroundTaskQueue> queue,
                                                 std::unique_ptr<ContentGroupListReader> reader, int64_t launchSeconds,
                                                 std::shared_ptr<FileUtilsTavo> files,
                                                 std::shared_ptr<DownloadAgent> earlyAgent)
    : mQueue(queue), mReader(std::move(reader)), mFiles(std::move(files)), mEarlyAgent(std::move(earlyAgent)),
      mLaunchSeconds(launchSeconds), mInstall(std::make_shared<ContentGroupListInstall>(*mReader)),
      mJob(
          std::move(agent), queue, mInstall, [launchSeconds] { return launchSeconds; }, GroupListLimits()),
      mRun(std::make_shared<uint64_t>(0))
{
    // The job fires one event for results and another for two empty lists. Both are turned into a
    // final read, so a finished job closes the sequence in either case.
    mJob.Add(Delegate3<const HashListings&, const HashListings&, int32_t>(this, &ContentGroupListUpdater::OnJobRead));
    mJob.mDoneEvent.Add(Delegate0(this, &ContentGroupListUpdater::OnJobDone));
    if (mEarlyAgent) {
        mEarlyAgent->mDownloadedEvent.Add(
            Delegate2<const std::string&, const void*>(this, &ContentGroupListUpdater::OnEarlyDownloaded));
        mEarlyAgent->AddFailureDelegate(DownloadFailureDelegate(this, &ContentGroupListUpdater::OnEarlyFailed));
    }
}

ContentGroupListUpdater::~ContentGroupListUpdater()
{
    // Outdates reads still on the queue; the agent may outlive this object, so the listeners below
    // have to go as well.
    Cancel();
    if (mEarlyAgent) {
        mEarlyAgent->mDownloadedEvent.Remove(
            Delegate2<const std::string&, const void*>(this, &ContentGroupListUpdater::OnEarlyDownloaded));
        mEarlyAgent->RemoveFailureDelegate(DownloadFailureDelegate(this, &ContentGroupListUpdater::OnEarlyFailed));
    }
}

void ContentGroupListUpdater::Prefetch(const std::string& parent, const HashListings& named)
{
    // A list already asked for that is named again (on its way or arrived) is kept, not asked for
    // twice: the start asks for the lists it can before its first check names its groups. The
    // others are not this check's.
    std::error_code error;
    for (auto it = mEarly.begin(); it != mEarly.end();) {
        const bool again = std::any_of(named.begin(), named.end(), [&](const HashListing& entry) {
            return entry.mName == it->second.remoteName && parent + kEarlyPrefix + LocalName(entry) == it->second.path;
        });
        if (again) {
            ++it;
            continue;
        }
        // An arrived list can be deleted now. One on its way is remembered by path, so that its
        // failure is not laid on the lists still wanted.
        if (it->second.arrived)
            std::filesystem::remove(it->second.path, error);
        else
            mDroppedEarly[it->second.path] = it->second.remoteName;
        it = mEarly.erase(it);
    }
    mAwaited.clear();
    // Nothing is asked early then, and Start leaves all the lists to the job.
    if (!mFiles || !mEarlyAgent)
        return;
    for (const HashListing& entry : named) {
        const std::string local = LocalName(entry);
        // A local name already in mEarly is skipped here, which is how the lists kept above escape
        // a second request.
        if (!IsSafeContentName(entry.mName) || !IsSafeContentName(local) || local.find('/') != std::string::npos ||
            mEarly.count(local) != 0 || mEarly.size() >= kMaxLists)
            continue;
        const std::string path = parent + kEarlyPrefix + local;
        // Entered before the download is requested, so an answer given at once finds its entry.
        mEarly[local] = EarlyList{entry.mName, path, false};
        mEarlyAgent->Download(
            DownloadItem{"v" + std::to_string(mLaunchSeconds) + "/" + entry.mName, path, this, kMaxListBytes, false});
    }
}

void ContentGroupListUpdater::DropEarly()
{
    // Lists still on their way are thrown away once they arrive (no entry of theirs is left).
    std::error_code error;
    for (const auto& [local, early] : mEarly) {
        if (early.arrived)
            std::filesystem::remove(early.path, error);
        else
            mDroppedEarly[early.path] = early.remoteName;
    }
    mEarly.clear();
    mAwaited.clear();
}

// Splits the named lists three ways: early ones that arrived with the right digest are in hand,
// early ones on their way are awaited as holds of the job, and the rest are fetched by it. Reads
// of an earlier start are outdated first.
void ContentGroupListUpdater::Start(const std::string& folder, const HashListings& listing, bool phased)
{
    // The job's own start below drops whatever the job had under way.
    mAwaited.clear();
    mReported = 0;
    mReads.clear();
    ++*mRun;
    mFolder = folder;
    std::map<std::string, std::string> lists;
    std::map<std::string, std::string> inHand;
    HashListings fetch;
    for (const HashListing& entry : listing) {
        const std::string local = LocalName(entry);
        // The list's name is a path on the server and its local name a file of the work folder.
        if (!IsSafeContentName(entry.mName) || !IsSafeContentName(local) || local.find('/') != std::string::npos)
            continue;
        // Of two entries with the same local name the first is kept, since both would be written
        // to the same file.
        if (lists.size() >= kMaxLists || !lists.emplace(local, entry.mRemoteFolder).second)
            continue;
        const auto early = mEarly.find(local);
        // An entry without a digest gives nothing to check the early file against, so the job
        // fetches it.
        if (early != mEarly.end() && early->second.remoteName == entry.mName && !entry.mDigest.empty()) {
            if (!early->second.arrived) {
                mAwaited[local] = entry;
                continue;
            }
            // Copied, because the erase destroys the entry it comes from.
            const EarlyList taken = early->second;
            mEarly.erase(early);
            // Only the list the digests list vouches for is read; another is fetched again.
            if (mFiles->GetFileSha1(taken.path) == entry.mDigest && MoveInto(taken.path, folder + local)) {
                inHand.emplace(local, entry.mRemoteFolder);
                continue;
            }
            std::error_code error;
            std::filesystem::remove(taken.path, error);
        }
        fetch.push_back(entry);
    }
    // Prefetched lists the digests list does not name are not this check's.
    for (auto it = mEarly.begin(); it != mEarly.end();) {
        if (mAwaited.count(it->first) != 0) {
            ++it;
            continue;
        }
        std::error_code error;
        if (it->second.arrived)
            std::filesystem::remove(it->second.path, error);
        it = mEarly.erase(it);
    }
    // With nothing left to come, the lists at hand are read with the rest, in one read.
    if (phased && !inHand.empty() && (!fetch.empty() || !mAwaited.empty())) {
        // With two lists in hand and one to fetch, the two are read now and reported as a first
        // part; the job reads the third and closes the sequence.
        ReadLists(inHand);
        inHand.clear();
    }
    // Must come before the start: with nothing to fetch or await, the job installs at once and
    // takes these lists along.
    mInstall->SetOthers(std::move(inHand));
    // Each awaited list is one hold, which TakeEarly or OnEarlyFailed releases.
    mJob.Start(folder, fetch, static_cast<int32_t>(mAwaited.size()));
}

void ContentGroupListUpdater::Cancel()
{
    mJob.Cancel();
    DropEarly();
    mFolder.clear();
    mReported = 0;
    mReads.clear();
    ++*mRun;
}

void ContentGroupListUpdater::OnEarlyDownloaded(const std::string& path, const void* userData)
{
    if (userData != this)
        return;
    const auto early =
        std::find_if(mEarly.begin(), mEarly.end(), [&path](const auto& entry) { return entry.second.path == path; });
    if (early == mEarly.end() || early->second.arrived) {
        // The dropped list has come to its end, so it must no longer absorb a failure in
        // OnEarlyFailed.
        mDroppedEarly.erase(path);
        std::error_code error;
        std::filesystem::remove(path, error);
        return;
    }
    // A list no check awaits yet is just marked; Start checks its digest when it takes it.
    early->second.arrived = true;
    if (mAwaited.count(early->first) != 0)
        TakeEarly(early->first);
}

void ContentGroupListUpdater::TakeEarly(std::string local)
{
    // `local` is a copy: the entries it named go below.
    const HashListing entry = mAwaited[local];
    const EarlyList early = mEarly[local];
    mAwaited.erase(local);
    mEarly.erase(local);
    if (mFiles->GetFileSha1(early.path) == entry.mDigest && MoveInto(early.path, mFolder + local)) {
        // Added before the hold is released, because releasing the last one sets up the install,
        // which reads these lists then.
        mInstall->AddOther(local, entry.mRemoteFolder);
    } else {
        std::error_code error;
        std::filesystem::remove(early.path, error);
        // Queued before the hold is released. With this hold the last, the count goes 1, 2, 1 and
        // the job waits for the file; the other way round it would reach 0 and install without the
        // list.
        mJob.AddFile(entry);
    }
    mJob.Release();
}

void ContentGroupListUpdater::OnEarlyFailed(const std::list<std::string>& urls, const std::string& reason)
{
    (void)reason;
    // The failed address ends with the list's remote path; one that names none of them gives up
    // every list still on its way. Those the check awaits are fetched by the job instead.
    // (in whatever case the masked address comes).
    const auto names = [&urls, this](const std::string& remoteName) {
        // With start-up seconds 1700000000 and the name "g/list" the address has to end in
        // "/v1700000000/g/list"; the leading slash keeps a longer folder name from matching.
        const std::string end = LowercaseString("/v" + std::to_string(mLaunchSeconds) + "/" + remoteName);
        for (const std::string& url : urls) {
            const std::string lower = LowercaseString(url);
            // The length test comes first, as the subtraction would wrap around for an address
            // shorter than the ending.
            if (lower.size() >= end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0)
                return true;
        }
        return false;
    };
    const auto failed = [&names](const EarlyList& early) { return names(early.remoteName); };
    // A list no check wants any more (the start asked for it, the check did not name it) fails
    // none of the others.
    for (auto it = mDroppedEarly.begin(); it != mDroppedEarly.end(); ++it)
        if (names(it->second)) {
            mDroppedEarly.erase(it);
            return;
        }
    const bool known = std::any_of(mEarly.begin(), mEarly.end(),
                                   [&](const auto& entry) { return !entry.second.arrived && failed(entry.second); });
    for (auto it = mEarly.begin(); it != mEarly.end();) {
        // With A and B on their way, a failure naming A gives up A alone, and one naming neither
        // gives up both. Arrived lists stay in either case.
        if (it->second.arrived || (known && !failed(it->second))) {
            ++it;
            continue;
        }
        const auto awaited = mAwaited.find(it->first);
        if (awaited != mAwaited.end()) {
            const HashListing entry = awaited->second;
            mAwaited.erase(awaited);
            // The same order as in TakeEarly: the file is added while the hold still keeps the job
            // open.
            mJob.AddFile(entry);
            mJob.Release();
        }
        it = mEarly.erase(it);
    }
}

void ContentGroupListUpdater::ReadLists(const std::map<std::string, std::string>& lists)
{
    auto job = std::make_shared<ContentGroupListReader>(*mReader);
    job->Set(mFolder, lists);
    auto read = std::make_shared<ListRead>();
    read->more = true;
    // The read takes its place in the queue before the worker starts, which fixes its turn in
    // Tell. It is marked as having more to come because the job's own read follows it.
    mReads.push_back(read);
    const auto current = RunGuard(mRun);
    mQueue->Enqueue([job] { job->Process(); },
                    [this, job, read, current] {
                        if (!current())
                            return;
                        read->download = job->GetDownloadList();
                        read->present = job->GetPresentList();
                        read->count = job->GetCount();
                        read->done = true;
                        Tell();
                    });
}

// The job's read arrives complete and is the last. If an earlier read is still with its worker,
// this one waits behind it, and both are told when that worker is done.
void ContentGroupListUpdater::OnJobRead(const HashListings& download, const HashListings& present, int32_t count)
{
    auto read = std::make_shared<ListRead>(ListRead{download, present, count, false, true});
    mReads.push_back(read);
    Tell();
}

void ContentGroupListUpdater::OnJobDone() { OnJobRead({}, {}, 0); }

void ContentGroupListUpdater::Tell()
{
    // The reads are told in the order they were asked for, however their workers finish: the
    // last one (no more to come) told before an earlier one would leave the check waiting for
    // groups that never come.
    while (!mReads.empty() && mReads.front()->done) {
        // Held and taken off before it is reported: a handler that calls Start or Cancel empties
        // mReads, and the loop then tests the new state.
        const std::shared_ptr<ListRead> next = mReads.front();
        mReads.pop_front();
        Report(next->download, next->present, next->count, next->more);
    }
}

// An empty part is passed over while more is to come. An empty last part means nothing to download
// if no part was reported before; otherwise it still goes out with empty lists, since that call
// tells the check that the sequence has ended.
void ContentGroupListUpdater::Report(const HashListings& download, const HashListings& present, int count, bool more)
{
    const bool empty = download.empty() && present.empty();
    if (empty && more)
        return;
    if (empty && mReported == 0) {
        mNothingToDownloadEvent.Fire();
        return;
    }
    // Counted before firing, because a handler that starts or cancels sets the count back to 0.
    ++mReported;
    // The flag holds for the length of the event, so a handler has to read it during the call.
    mMoreToCome = more;
    mGroupsReadyEvent.Fire(download, present, count);
    mMoreToCome = false;
}

} // namespace Tavo::Content
