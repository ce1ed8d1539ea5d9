#include "game/features/content/digests/DigestUpdaters.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "game/features/content/download/ContentFileUtils.h"

namespace Tavo::Content {

namespace {

// The answer of a background run counts only while its run number is current.
std::function<bool()> RunGuard(const std::shared_ptr<uint64_t>& run)
{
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
    std::filesystem::create_directories(std::filesystem::path(to).parent_path(), error);
    std::filesystem::rename(from, to, error);
    return !error;
}

} // namespace

MasterDigestUpdaterLogic::MasterDigestUpdaterLogic(std::shared_ptr<RegistryAccess> registry,
                                                   std::shared_ptr<DownloadAgent> agent,
                                                   std::unique_ptr<MasterDigestParser> parser, ContentClock now)
    : mRegistry(std::move(registry)), mAgent(std::move(agent)), mParser(std::move(parser)), mNow(std::move(now))
{
}

MasterDigestUpdaterLogic::~MasterDigestUpdaterLogic()
{
    Cancel();
}

void MasterDigestUpdaterLogic::Update(const std::string& folder)
{
    DownloadItem item;
    item.remotePath = "v" + std::to_string(mNow ? mNow() : 0) + "/SHA1";
    mFolder = folder;
    item.targetPath = folder + kIncomingName;
    item.userData = this;
    item.maxBytes = kMaxBytes;
    mAgent->mDownloadedEvent.Add(Delegate2<const std::string&, const void*>(this, &MasterDigestUpdaterLogic::OnDownloaded));
    mAgent->Download(item);
}

void MasterDigestUpdaterLogic::CommitDigest()
{
    if (!mMasterDigest.empty() && mRegistry)
        mRegistry->SetString("SHA1", mMasterDigest);
}

void MasterDigestUpdaterLogic::Cancel()
{
    mAgent->mDownloadedEvent.Remove(
        Delegate2<const std::string&, const void*>(this, &MasterDigestUpdaterLogic::OnDownloaded));
}

void MasterDigestUpdaterLogic::OnDownloaded(const std::string& path, const void* userData)
{
    if (userData != this)
        return;
    Cancel();
    const std::string committed = mRegistry ? mRegistry->GetString("SHA1") : std::string();
    if (!mParser || !mParser->Parse(path, mMasterDigest))
        mMasterDigest.clear();
    // Only a digest that parses replaces the one kept; whatever else came goes.
    std::error_code error;
    if (mMasterDigest.empty() || mFolder.empty())
        std::filesystem::remove(path, error);
    else
        std::filesystem::rename(path, mFolder + "SHA1", error);
    const bool changed = !mMasterDigest.empty() && mMasterDigest != committed;
    mDigestCheckedEvent.Fire(mMasterDigest, changed);
}

ContentDigestsListUpdater::ContentDigestsListUpdater(std::shared_ptr<DownloadAgent> agent,
                                                     std::shared_ptr<BackgroundTaskQueue> queue,
                                                     std::shared_ptr<RegistryAccess> registry,
                                                     std::unique_ptr<ContentDigestsListFilter> differ,
                                                     int64_t launchSeconds)
    : mAgent(std::move(agent)), mQueue(std::move(queue)), mRegistry(std::move(registry)), mDiffer(std::move(differ)),
      mLaunchSeconds(launchSeconds), mRun(std::make_shared<uint64_t>(0))
{
}

ContentDigestsListUpdater::~ContentDigestsListUpdater()
{
    Cancel();
    mAgent->mDownloadedEvent.Remove(
        Delegate2<const std::string&, const void*>(this, &ContentDigestsListUpdater::OnDownloaded));
}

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
    return item;
}

void ContentDigestsListUpdater::Prefetch(const std::string& parent)
{
    mEarly = Early::kAsked;
    mEarlyPath = parent + kEarlyName;
    mEarlyFolder.clear();
    Listen();
    mAgent->Download(ListItem(mEarlyPath, &mEarlyPath));
}

void ContentDigestsListUpdater::Update(const std::string& folder)
{
    if (mEarly == Early::kAsked) {
        mEarlyFolder = folder;
        return;
    }
    if (mEarly == Early::kArrived) {
        mEarly = Early::kNone;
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
        if (mEarlyFolder.empty()) {
            mEarly = Early::kArrived;
            return;
        }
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
    job->SetListPath(path);
    job->SetWantedDudu(mRequestedGroups);
    mRequestedGroups.clear();
    ++*mRun;
    const auto current = RunGuard(mRun);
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
            if (++read > kMaxEntries)
                break;
            entry.mRemoteFolder = remoteFolder;
            const std::string installed = GetInstalledName(entry.mName);
            // The name becomes a path in the work folder and in the content folder.
            if (!IsSafeContentName(entry.mName) || !IsSafeContentName(installed)) {
                ++mRefused;
                continue;
            }
            if (!mPolicy || !mPolicy->ShouldDownload(installed, remoteFolder))
                continue;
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

bool ContentGroupListReader::IsSuperseded(const HashListing& entry, const std::string& installed)
{
    if (entry.mRemoteFolder == FileUtilsTavo::GetPropertiesFolder())
        return false;
    const HashListing* baked = mBaked ? mBaked->Find(installed) : nullptr;
    return mFiles->Exists(mFiles->GetContentFolder() + installed) && baked && baked->mDigest == entry.mDigest;
}

ContentGroupListUpdater::ContentGroupListUpdater(std::shared_ptr<DownloadAgent> agent,
                                                 std::shared_ptr<BackgroundTaskQueue> queue,
                                                 std::unique_ptr<ContentGroupListReader> reader, int64_t launchSeconds)
    : mAgent(std::move(agent)), mQueue(std::move(queue)), mReader(std::move(reader)), mLaunchSeconds(launchSeconds),
      mRun(std::make_shared<uint64_t>(0))
{
}

ContentGroupListUpdater::~ContentGroupListUpdater()
{
    Cancel();
}

std::string ContentGroupListUpdater::LocalName(const HashListing& entry)
{
    if (entry.mRemoteFolder == "/")
        return entry.mName;
    std::string folder = entry.mRemoteFolder;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return GetFileTitle(folder) + "." + GetFileTitle(entry.mName);
}

void ContentGroupListUpdater::Start(const std::string& folder, const HashListings& listing)
{
    Cancel();
    mFolder = folder;
    std::list<DownloadItem> items;
    for (const HashListing& entry : listing) {
        const std::string local = LocalName(entry);
        // The list's name is a path on the server and its local name a file of the work folder.
        if (!IsSafeContentName(entry.mName) || !IsSafeContentName(local) || local.find('/') != std::string::npos)
            continue;
        if (mLists.size() >= kMaxLists || !mLists.emplace(local, entry.mRemoteFolder).second)
            continue;
        items.push_back(
            DownloadItem{"v" + std::to_string(mLaunchSeconds) + "/" + entry.mName, folder + local, this, kMaxListBytes});
    }
    mPending = static_cast<int>(items.size());
    if (items.empty()) {
        ReadLists();
        return;
    }
    mAgent->mDownloadedEvent.Add(Delegate2<const std::string&, const void*>(this, &ContentGroupListUpdater::OnDownloaded));
    for (const DownloadItem& item : items)
        mAgent->Download(item);
}

void ContentGroupListUpdater::Cancel()
{
    mAgent->mDownloadedEvent.Remove(
        Delegate2<const std::string&, const void*>(this, &ContentGroupListUpdater::OnDownloaded));
    mFolder.clear();
    mLists.clear();
    mPending = 0;
    ++*mRun;
}

void ContentGroupListUpdater::OnDownloaded(const std::string& path, const void* userData)
{
    (void)path;
    if (userData != this || mPending <= 0)
        return;
    if (--mPending > 0)
        return;
    mAgent->mDownloadedEvent.Remove(
        Delegate2<const std::string&, const void*>(this, &ContentGroupListUpdater::OnDownloaded));
    ReadLists();
}

void ContentGroupListUpdater::ReadLists()
{
    auto job = std::make_shared<ContentGroupListReader>(*mReader);
    job->Set(mFolder, mLists);
    mFolder.clear();
    mLists.clear();
    ++*mRun;
    const auto current = RunGuard(mRun);
    mQueue->Enqueue([job] { job->Process(); },
                    [this, job, current] {
                        if (!current())
                            return;
                        if (job->GetDownloadList().empty() && job->GetPresentList().empty())
                            mNothingToDownloadEvent.Fire();
                        else
                            mGroupsReadyEvent.Fire(job->GetDownloadList(), job->GetPresentList(), job->GetCount());
                    });
}

} // namespace Tavo::Content
