#include "game/features/content/ContentAgent.h"

#include <algorithm>

#include "game/features/content/download/ContentFileUtils.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "game/net/requests/ContentUpdateRequestQueue.h"

namespace Tavo::Content {

namespace {

constexpr int32_t kGameStateMainMenu = 6;
constexpr int32_t kGameStateGameOver = 10;

std::vector<ContentHashListing> ToRequestListings(const HashListings& list)
{
    std::vector<ContentHashListing> out;
    for (const HashListing& entry : list)
        out.push_back(ContentHashListing{entry.mName, entry.mDigest, entry.mRemoteFolder});
    return out;
}

// Moves the entries whose remote folder holds the lower-cased name out of `from`, in order.
HashListings ExtractMatches(HashListings& from, const std::string& name)
{
    HashListings matches;
    const std::string needle = LowercaseString(name);
    for (auto it = from.begin(); it != from.end();) {
        if (it->mRemoteFolder.find(needle) != std::string::npos) {
            matches.push_back(*it);
            it = from.erase(it);
        } else {
            ++it;
        }
    }
    return matches;
}

// The lists of the folders, each "<folder>SHA1" (no digest: the digests list gives it).
void AddFolderLists(HashListings& named, const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders)
        named.push_back(HashListing{folder + "SHA1", std::string(), folder});
}

std::vector<std::string> NamesOf(const HashListings& list)
{
    std::vector<std::string> names;
    for (const HashListing& entry : list)
        names.push_back(entry.mName);
    return names;
}

} // namespace

ContentAgentLogic::ContentAgentLogic(std::unique_ptr<MasterDigestUpdater> master,
                                     std::unique_ptr<ContentDigestsListUpdater> list,
                                     std::unique_ptr<ContentGroupListUpdater> groups,
                                     std::unique_ptr<ResourceUpdater> resources,
                                     std::unique_ptr<ContentUpdateRequestQueue> requests,
                                     std::shared_ptr<FileUtilsTavo> files, std::shared_ptr<DownloadAgent> cachedAgent,
                                     ContentAgentServices services)
    : mCachedAgent(std::move(cachedAgent)), mMaster(std::move(master)), mList(std::move(list)),
      mGroups(std::move(groups)), mResources(std::move(resources)), mRequests(std::move(requests)),
      mFiles(std::move(files)), mServices(std::move(services))
{
    HandleFirstLaunch();
    mMaster->mDigestCheckedEvent.Add(Delegate2<const std::string&, bool>(this, &ContentAgentLogic::OnDigestChecked));
    mMaster->AddFailureDelegate(DownloadFailureDelegate(this, &ContentAgentLogic::OnFailed));
    mList->mNothingToUpdateEvent.Add(Delegate0(this, &ContentAgentLogic::OnNothingToUpdate));
    mList->mListReadyEvent.Add(Delegate1<const HashListings&>(this, &ContentAgentLogic::OnListReady));
    mGroups->mNothingToDownloadEvent.Add(Delegate0(this, &ContentAgentLogic::OnNothingToDownload));
    mGroups->mGroupsReadyEvent.Add(
        Delegate3<const HashListings&, const HashListings&, int>(this, &ContentAgentLogic::OnGroupsReady));
    mResources->mResourcesUpdatedEvent.Add(
        Delegate1<const HashListings&>(this, &ContentAgentLogic::OnResourcesUpdated));
    mResources->mUpdateFailedEvent.Add(
        Delegate2<const std::list<std::string>&, const std::string&>(this, &ContentAgentLogic::OnFailed));
    mResources->mFileDownloadedEvent.Add(Delegate1<const std::string&>(this, &ContentAgentLogic::OnFileDownloaded));
    mResources->mProgressEvent.Add(Delegate2<uint32_t, uint32_t>(this, &ContentAgentLogic::OnProgress));
    mCachedAgent->AddFailureDelegate(DownloadFailureDelegate(this, &ContentAgentLogic::OnFailed));
    mTracker = mServices.networkTracker.CallOr(nullptr);
    if (mTracker)
        mTracker->GetNetworkStatusChanged().Add(
            Delegate2<::NetworkStatusTracker::NetworkStatus, ::NetworkStatusTracker::NetworkStatus>(
                this, &ContentAgentLogic::OnTrackerStatusChanged));
}

ContentAgentLogic::~ContentAgentLogic()
{
    if (mTracker)
        mTracker->GetNetworkStatusChanged().Remove(
            Delegate2<::NetworkStatusTracker::NetworkStatus, ::NetworkStatusTracker::NetworkStatus>(
                this, &ContentAgentLogic::OnTrackerStatusChanged));
    // The download agents may outlive the agent: nothing of theirs may call back into it.
    mMaster->RemoveFailureDelegate(DownloadFailureDelegate(this, &ContentAgentLogic::OnFailed));
    mCachedAgent->RemoveFailureDelegate(DownloadFailureDelegate(this, &ContentAgentLogic::OnFailed));
}

void ContentAgentLogic::HandleFirstLaunch()
{
    if (mServices.readFlag.CallOr(false, "IsNotV2FirstLaunch"))
        return;
    const std::string content = mFiles->GetContentFolder();
    for (const std::string& name : mFiles->ListFiles(content, "*_GLOBAL.rsg"))
        mFiles->DeleteFile(content + name);
    mServices.writeFlag("IsNotV2FirstLaunch", true);
}

void ContentAgentLogic::SetState(int32_t state) { mServices.setState(state); }

int32_t ContentAgentLogic::GetState() const { return mServices.getState.CallOr(-1); }

void ContentAgentLogic::WritePercent() { mServices.setPercent(mTotalFiles > 0 ? mFilesDone * 100 / mTotalFiles : 0); }

bool ContentAgentLogic::RequestUpdate(const ContentGroups& groups)
{
    if (!mRequests->Enqueue(groups))
        return false;
    StartCheck();
    return true;
}

void ContentAgentLogic::StartCheck()
{
    // Every check, the first of a run too, tells the screens that it started.
    SetState(ContentCheckState::kStarted);
    mWorkFolder = mFiles->GetDownloadFolder();
    mServices.resetDownloadSpeed();
    // A check for groups reads the digests list whatever the master digest says, so the list is
    // asked for beside it rather than after it (on a mobile network only once the player allowed it).
    const bool waitsForMobile = mServices.networkStatus() == 1 && !mMobileDataAllowed;
    if (!mRequests->GetCurrentFiles().empty() && !waitsForMobile) {
        mList->Prefetch(mWorkFolder);
        // The lists of the groups the check asks for by name travel beside it too: their files
        // can be on their way while the lists of groups only the digests list names arrive.
        HashListings named;
        for (const auto& [kind, names] : mRequests->GetCurrentFileLists()) {
            if (kind != 0 && kind != 1)
                continue;
            for (const std::string& name : names) {
                const std::string folder =
                    std::string(kind == 1 ? "finishers/" : "dudu/") + LowercaseString(name) + "/";
                if (!name.empty())
                    named.push_back(HashListing{folder + "SHA1", std::string(), folder});
            }
        }
        // So do those of the other groups the build packed to be served (shared ones, finishers):
        // otherwise only the digests list, or a configuration that comes later, names them, and
        // their files would wait three replies in a row.
        AddFolderLists(named, mSharedServedFolders);
        // A list kept from an installed update waits for the digests list: fetched only if changed.
        named.remove_if([this](const HashListing& entry) { return mList->HasRecord(entry.mName); });
        mGroups->Prefetch(mWorkFolder, named);
    }
    // Last: a master digest the start asked for early is at hand, and the check goes on from it
    // at once (to the digests list, into the digest's folder).
    mMaster->Update(mWorkFolder);
}

void ContentAgentLogic::AskStartListsEarly()
{
    if (mRequests->HasCurrent())
        return;
    // The first check takes them from the download folder, where it works.
    const std::string parent = mFiles->GetDownloadFolder();
    mMaster->Prefetch(parent);
    if (mServices.networkStatus() == 1 && !mMobileDataAllowed)
        return;
    mList->Prefetch(parent);
    // The rare gems' lists too: the configuration that names the gems comes a reply later, and
    // their files would wait for it. A gem it does not name has its list thrown away, and none of
    // its files is fetched.
    HashListings named;
    AddFolderLists(named, mSharedServedFolders);
    AddFolderLists(named, mServedRareGemFolders);
    named.remove_if([this](const HashListing& entry) { return mList->HasRecord(entry.mName); });
    mGroups->Prefetch(parent, named);
}

void ContentAgentLogic::NextCheck()
{
    if (mRequests->PromoteNext())
        StartCheck();
}

void ContentAgentLogic::CommitUpdate()
{
    // The lists first: a digest recorded for a list that is not kept only costs a fetch.
    KeepActiveLists();
    mRequests->CommitActive();
    Cleanup();
    NextCheck();
}

void ContentAgentLogic::KeepActiveLists()
{
    if (!mRequests->HasActive() || mActiveWorkFolder.empty())
        return;
    for (const ContentHashListing& listing : mRequests->GetActiveListings()) {
        const std::string kept = mList->KeptPath(listing.fileName);
        const std::string local =
            ContentGroupListUpdater::LocalName(HashListing{listing.fileName, listing.digest, listing.extra});
        if (kept.empty() || !IsSafeContentName(local) || local.find('/') != std::string::npos)
            continue;
        // A list that could not be kept is fetched again: no older copy may stand in for it.
        if (!mFiles->CopyFile(mActiveWorkFolder + local, kept))
            mFiles->DeleteFile(kept);
    }
    mActiveWorkFolder.clear();
}

void ContentAgentLogic::KeepCheckedLists()
{
    if (mWorkFolder.empty())
        return;
    for (const ContentHashListing& listing : mRequests->GetCurrentListings()) {
        const std::string kept = mList->KeptPath(listing.fileName);
        const std::string local =
            ContentGroupListUpdater::LocalName(HashListing{listing.fileName, listing.digest, listing.extra});
        // Only a list the installed update recorded as it is now describes what is installed.
        if (kept.empty() || mFiles->Exists(kept) || listing.digest.empty() ||
            mList->RecordedDigest(listing.fileName) != listing.digest || !IsSafeContentName(local) ||
            local.find('/') != std::string::npos)
            continue;
        const std::string fetched = mWorkFolder + local;
        if (mFiles->Exists(fetched) && mFiles->GetFileSha1(fetched) == listing.digest &&
            !mFiles->CopyFile(fetched, kept))
            mFiles->DeleteFile(kept);
    }
}

void ContentAgentLogic::AbandonUpdate()
{
    if (!mRequests->HasActive()) {
        // An earlier batch of a check still downloading: the check stops here.
        Cancel();
        return;
    }
    mRequests->DropActive();
    Cleanup();
    NextCheck();
}

bool ContentAgentLogic::IsGroupRequested(const std::string& name)
{
    return mRequests->IsQueued(name);
}

bool ContentAgentLogic::IsGroupInCompletedUpdate(const std::string& name)
{
    return mRequests->IsInstalling(name);
}

void ContentAgentLogic::Cancel()
{
    mRequests->ClearCurrentRequest();
    mResources->Cancel();
    mMaster->Cancel();
    mList->Cancel();
    mGroups->Cancel();
    mResources->Reset();
    // Batches of a cancelled check never count as work still to do.
    mBatches.clear();
    mGroupsPending = 0;
    mDownloading = false;
    mPendingDownloads.clear();
    NextCheck();
}

bool ContentAgentLogic::IsCheckRunning() const { return mRequests->HasCurrent(); }

bool ContentAgentLogic::IsMajorUpdate(const std::unordered_set<std::string>& files)
{
    for (const std::string& name : files) {
        if (name.find(FileUtilsTavo::GetMainBundleFileName()) != std::string::npos)
            return true;
    }
    std::string target;
    if (!mFiles->ReadLink(mFiles->GetContentFolder() + FileUtilsTavo::GetLocationSetFileName(), target))
        return false;
    const std::size_t slash = target.find_last_of('/');
    const std::string file = slash == std::string::npos ? target : target.substr(slash + 1);
    for (const std::string& name : files) {
        if (name.find(file) != std::string::npos)
            return true;
    }
    return false;
}

bool ContentAgentLogic::IsPriorityDownloadEnabled() { return mServices.isPriorityDownloadEnabled.CallOr(false); }

void ContentAgentLogic::OnFailed(const std::list<std::string>& names, const std::string& reason)
{
    mCheckFailedEvent.Fire(names, reason);
}

void ContentAgentLogic::Cleanup()
{
    mGroupsPending = 0;
    mDownloading = false;
    mPendingDownloads.clear();
    if (mRequests->HasActive())
        return;
    mMaster->Cancel();
    mList->Cancel();
    mGroups->Cancel();
    mResources->Reset();
    // The work folder holds only this check's lists and files.
    if (!mWorkFolder.empty() && mWorkFolder != mFiles->GetDownloadFolder())
        mFiles->DeleteFolder(mWorkFolder);
    mWorkFolder.clear();
}

void ContentAgentLogic::EndUpToDate()
{
    mUpToDateEvent.Fire();
    mRequests->ClearCurrentRequest();
    Cleanup();
    NextCheck();
}

void ContentAgentLogic::OnDigestChecked(const std::string& digest, bool changed)
{
    mRequests->SetCurrentMasterDigest(digest);
    // A digest that did not parse names no folder: the check works in a folder of its own.
    mWorkFolder += (digest.empty() ? std::string("unversioned") : digest) + "/";
    if (!changed && mRequests->GetCurrentFiles().empty()) {
        EndUpToDate();
        return;
    }
    if (changed) {
        const std::string parent = mFiles->GetDownloadFolder();
        for (const std::string& folder : mFiles->ListFolders(parent)) {
            if (folder != digest)
                mFiles->DeleteFolder(parent + folder);
        }
    }
    if (mServices.networkStatus() == 1 && !mMobileDataAllowed) {
        SetState(ContentCheckState::kWaitingForMobile);
        MobilePrompt();
        return;
    }
    FetchLists();
}

void ContentAgentLogic::FetchLists()
{
    SetState(ContentCheckState::kFetchingLists);
    GroupSet requested;
    for (const std::string& name : mRequests->GetCurrentFiles())
        requested.insert(name);
    mList->SetRequestedGroups(requested);
    mList->Update(mWorkFolder);
}

void ContentAgentLogic::OnNothingToUpdate()
{
    // Every group list is the one installed: the content is all there, as when the lists are
    // read and name nothing to download.
    OnNothingToDownload();
}

void ContentAgentLogic::OnListReady(const HashListings& list)
{
    mRequests->SetCurrentListings(ToRequestListings(list));
    if (list.empty()) {
        EndUpToDate();
        return;
    }
    // Batches by priority need every group's files before the first batch: only an unbatched
    // check starts on the groups at hand while the others' lists are on their way.
    mGroupsPending = 0;
    mGroups->Start(mWorkFolder, list, !IsPriorityDownloadEnabled());
}

void ContentAgentLogic::OnNothingToDownload()
{
    KeepCheckedLists();
    EndUpToDate();
    if (mFilesDone >= mTotalFiles)
        mServices.downloadComplete();
}

void ContentAgentLogic::OnGroupsReady(const HashListings& download, const HashListings& present, int count)
{
    const bool more = mGroups->MoreToCome();
    const bool first = mGroupsPending == 0;
    if (first) {
        mTotalFiles = 0;
        mFilesDone = 0;
        mPendingDownloads.clear();
        mBatches.clear();
    }
    mGroupsPending = more ? 1 : 0;
    mTotalFiles += count;
    mFilesDone += std::max(0, count - static_cast<int32_t>(download.size()));
    WritePercent();
    mRequests->AddResolvedNames(ToRequestListings(present));
    mPendingDownloads.insert(mPendingDownloads.end(), download.begin(), download.end());
    if (!mPendingDownloads.empty())
        mRequests->SetCurrentPendingListings(ToRequestListings(mPendingDownloads));
    if (!download.empty())
        mNewFiles = true;
    if (!first || more) {
        // A phased check: its groups' files join one download, taken in as one update.
        if (!mDownloading && !download.empty()) {
            mDownloading = true;
            SetState(ContentCheckState::kDownloadingFiles);
            mResources->Update(mWorkFolder + "resources/", download, more);
        } else if (mDownloading) {
            mResources->Add(download, more);
        } else if (!more) {
            OnResourcesUpdated(HashListings());
        }
        if (!more)
            mDownloading = false;
        SetCurrentFile(std::string());
        return;
    }
    if (!download.empty()) {
        if (IsPriorityDownloadEnabled())
            SplitIntoBatches(download);
        else
            DownloadBatch(download);
    } else {
        OnResourcesUpdated(HashListings());
    }
    SetCurrentFile(std::string());
}

void ContentAgentLogic::SetCurrentFile(const std::string& path)
{
    mCurrentFile = path;
    mServices.setCurrentDownloadFile(path);
}

void ContentAgentLogic::DownloadBatch(const HashListings& batch)
{
    if (batch.empty())
        return;
    SetState(ContentCheckState::kDownloadingFiles);
    mResources->Update(mWorkFolder + "resources/", batch);
}

HashListings ContentAgentLogic::ExtractWithCompanion(HashListings& from, const std::string& name)
{
    HashListings matches = ExtractMatches(from, name);
    const std::string companion = mServices.companionGroup.CallOr(std::string(), name);
    if (!companion.empty())
        matches.splice(matches.end(), ExtractMatches(from, companion));
    return matches;
}

void ContentAgentLogic::SplitIntoBatches(HashListings files)
{
    mBatches.clear();
    HashListings first;
    const std::string challenge = mServices.dailyChallengeId.CallOr(std::string());
    if (!challenge.empty())
        first = ExtractWithCompanion(files, challenge);
    for (const std::string& gem : mServices.tutorialGems()) {
        HashListings batch = ExtractWithCompanion(files, gem);
        if (!batch.empty())
            mBatches.push_back(std::move(batch));
    }
    HashListings events;
    for (const std::string& gem : mServices.eventPriorityGems()) {
        if (!gem.empty())
            events.splice(events.end(), ExtractWithCompanion(files, gem));
    }
    if (!events.empty())
        mBatches.push_back(std::move(events));
    const ContentUpdateRequestQueue::FileLists priorities = mRequests->GetCurrentFileLists();
    for (const int32_t kind : {1, 0}) {
        HashListings ofKind = ExtractMatches(files, kind == 1 ? "finishers/" : "dudu/");
        const auto names = priorities.find(kind);
        if (names != priorities.end()) {
            for (const std::string& name : names->second) {
                HashListings batch = ExtractMatches(ofKind, name);
                if (kind == 0) {
                    const std::string companion = mServices.companionGroup.CallOr("", name);
                    if (!companion.empty())
                        batch.splice(batch.end(), ExtractMatches(files, companion));
                }
                if (!batch.empty())
                    mBatches.push_back(std::move(batch));
            }
        }
        if (!ofKind.empty())
            mBatches.push_back(std::move(ofKind));
    }
    if (!first.empty()) {
        first.splice(first.end(), files);
        DownloadBatch(first);
    } else if (!files.empty()) {
        DownloadBatch(files);
    } else if (!mBatches.empty()) {
        HashListings next = std::move(mBatches.front());
        mBatches.pop_front();
        DownloadBatch(next);
    }
}

void ContentAgentLogic::OnResourcesUpdated(const HashListings& files)
{
    const bool more = !mBatches.empty();
    if (more)
        mRequests->AddFinishedNames(NamesOf(files));
    else {
        mRequests->FinishCurrent(NamesOf(files));
        mActiveWorkFolder = mWorkFolder;
    }
    UpdatePackage package;
    package.mId = more ? std::string() : mRequests->GetActiveDigest();
    package.mFolder = mWorkFolder + "resources/";
    for (const HashListing& entry : files)
        package.mFiles.insert(entry.mName);
    if (mNewFiles) {
        for (const std::string& name : mRequests->GetResolvedNames())
            package.mObsoleteFiles.insert(name);
        mNewFiles = false;
    }
    if (IsMajorUpdate(package.mFiles))
        mMajorUpdateEvent.Fire(package);
    else
        mMinorUpdateEvent.Fire(package);
    if (mFilesDone >= mTotalFiles)
        mServices.downloadComplete();
    if (!mBatches.empty()) {
        HashListings next = std::move(mBatches.front());
        mBatches.pop_front();
        DownloadBatch(next);
    }
}

void ContentAgentLogic::OnFileDownloaded(const std::string& path)
{
    mFilesDone = mFilesDone < mTotalFiles ? mFilesDone + 1 : mTotalFiles;
    WritePercent();
    SetCurrentFile(path);
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (!name.empty() && std::find(mSessionDownloads.begin(), mSessionDownloads.end(), name) == mSessionDownloads.end())
        mSessionDownloads.push_back(name);
}

void ContentAgentLogic::OnProgress(uint32_t received, uint32_t expected)
{
    mServices.downloadSpeedSample(received, expected);
}

void ContentAgentLogic::OnNetworkStatusChanged(int32_t oldStatus, int32_t newStatus)
{
    (void)oldStatus;
    if (newStatus == 2) {
        mResources->Resume();
        mPromptPending = false;
    } else if (newStatus == 1 && mMobileDataAllowed) {
        mPromptPending = false;
    } else if (newStatus == 1) {
        mResources->Pause();
        const int32_t state = GetState();
        if (state == ContentCheckState::kFailed || state == ContentCheckState::kWaitingForMobile || state == ContentCheckState::kFetchingLists || state == ContentCheckState::kDownloadingFiles)
            MobilePrompt();
    } else {
        mPromptPending = false;
    }
}

void ContentAgentLogic::OnTrackerStatusChanged(::NetworkStatusTracker::NetworkStatus oldStatus,
                                               ::NetworkStatusTracker::NetworkStatus newStatus)
{
    OnNetworkStatusChanged(static_cast<int32_t>(oldStatus), static_cast<int32_t>(newStatus));
}

void ContentAgentLogic::OnGameStateChanged(int32_t newState)
{
    if ((newState == kGameStateMainMenu || newState == kGameStateGameOver) && mPromptPending)
        MobilePrompt();
}

bool ContentAgentLogic::MobilePrompt()
{
    if ((mServices.isTutorialFlowRunning.CallOr(false)) || mMobileDataAllowed)
        return false;
    if (mPromptShown) {
        SetState(ContentCheckState::kCancelled);
        Cancel();
        return false;
    }
    const int32_t game = mServices.gameState.CallOr(kGameStateMainMenu);
    if (game == kGameStateMainMenu || game == kGameStateGameOver) {
        mPromptShown = true;
        mPromptPending = false;
        mServices.showMobilePrompt([this](const std::string& button) { OnPromptAnswer(button); });
        return true;
    }
    mPromptPending = true;
    return true;
}

void ContentAgentLogic::OnPromptAnswer(const std::string& button)
{
    const int32_t state = GetState();
    if (button == "DATA_PROCEED") {
        mMobileDataAllowed = true;
        mServices.allowMobileDownloads();
        mResources->Resume();
        if (state == ContentCheckState::kWaitingForMobile)
            FetchLists();
        else if (state == ContentCheckState::kFailed)
            mServices.fetchConfiguration();
    } else if (button == "DATA_CANCEL") {
        if (state == ContentCheckState::kWaitingForMobile || state == ContentCheckState::kFetchingLists || state == ContentCheckState::kDownloadingFiles) {
            SetState(ContentCheckState::kCancelled);
            Cancel();
        }
    }
    mServices.postSound("play_button_press");
}

} // namespace Tavo::Content
