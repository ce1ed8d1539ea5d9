#pragma once

// The content agent runs one content check after another: master digest,
// content digests list, group lists, then the files, and hands each verified
// batch on as an update package. It never touches the installed content; the
// downloader installs the packages and then has the agent commit the digests.
// Main thread only; the collaborators' file work runs on the task queue.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "TavoAppFramework/core/Event.h"
#include "TavoAppFramework/core/Seam.h"
#include "game/features/content/digests/DigestUpdaters.h"
#include "game/features/content/digests/ResourceUpdater.h"
#include "game/net/NetworkStatusTracker.h"

namespace Tavo {
class ContentUpdateRequestQueue;
}

namespace Tavo::Content {

// The content check's states as the common data keeps them (message 98 tells each change).
namespace ContentCheckState {
constexpr int32_t kStarted = 0;
constexpr int32_t kWaitingForMobile = 2;
constexpr int32_t kFetchingLists = 3;
constexpr int32_t kDownloadingFiles = 4;
constexpr int32_t kReady = 5;
constexpr int32_t kCancelled = 6;
constexpr int32_t kFailed = 7;
} // namespace ContentCheckState

// One delivered batch of content.
struct UpdatePackage {
    // Empty while more batches of the check follow; else the completed request's id.
    std::string mId;
    // The work folder's "resources/", holding the downloaded files.
    std::string mFolder;
    // Names of the files downloaded and verified.
    std::unordered_set<std::string> mFiles;
    // Downloaded copies no longer needed because the built-in copy is current.
    std::unordered_set<std::string> mObsoleteFiles;
};

// Content groups by kind (0 rare dudu, 1 finishers), each list in priority order.
using ContentGroups = std::map<int32_t, std::vector<std::string>>;

// What the agent asks of the rest of the game; every member may be empty.
struct ContentAgentServices {
    // The content state in the common data (posts message 98) and the download percent.
    Tavo::Seam<void(int32_t)> setState{"ContentAgentServices::setState"};
    Tavo::Seam<int32_t()> getState{"ContentAgentServices::getState"};
    Tavo::Seam<void(int32_t)> setPercent{"ContentAgentServices::setPercent"};
    // 0 none, 1 mobile network, 2 Wi-Fi.
    Tavo::Seam<int32_t()> networkStatus{"ContentAgentServices::networkStatus"};
    // The network status tracker: its changes pause the downloads on a mobile network the player
    // has not allowed and resume them on Wi-Fi (the agent listens from construction to its end).
    Tavo::Seam<::NetworkStatusTracker*()> networkTracker{"ContentAgentServices::networkTracker"};
    // Shows the mobile-network prompt; the answer is the pressed button's name.
    Tavo::Seam<void(std::function<void(const std::string&)>)> showMobilePrompt{
        "ContentAgentServices::showMobilePrompt"};
    // The button sound of the prompt's answer.
    Tavo::Seam<void(const std::string& event)> postSound{"ContentAgentServices::postSound"};
    // A new client configuration is fetched (its reply leads to a new check): a check that
    // failed is started again this way once the player allows mobile data.
    Tavo::Seam<void()> fetchConfiguration{"ContentAgentServices::fetchConfiguration"};
    // The player allowed downloads over the mobile network (kept with the content state).
    Tavo::Seam<void()> allowMobileDownloads{"ContentAgentServices::allowMobileDownloads"};
    Tavo::Seam<bool()> isTutorialFlowRunning{"ContentAgentServices::isTutorialFlowRunning"};
    Tavo::Seam<int32_t()> gameState{"ContentAgentServices::gameState"};
    // The application's content-download-complete event.
    Tavo::Seam<void()> downloadComplete{"ContentAgentServices::downloadComplete"};
    // The download-speed meter: emptied as a check starts, then given every progress sample
    // (bytes received of the file in transfer, its size).
    Tavo::Seam<void()> resetDownloadSpeed{"ContentAgentServices::resetDownloadSpeed"};
    Tavo::Seam<void(uint32_t received, uint32_t expected)> downloadSpeedSample{
        "ContentAgentServices::downloadSpeedSample"};
    // The file the last download delivered ("" between batches), as the content state keeps it.
    Tavo::Seam<void(const std::string&)> setCurrentDownloadFile{"ContentAgentServices::setCurrentDownloadFile"};
    // The registry's booleans ("IsNotV2FirstLaunch").
    Tavo::Seam<bool(const std::string&)> readFlag{"ContentAgentServices::readFlag"};
    Tavo::Seam<void(const std::string&, bool)> writeFlag{"ContentAgentServices::writeFlag"};
    // The server feature switch "enablePriorityDLC".
    Tavo::Seam<bool()> isPriorityDownloadEnabled{"ContentAgentServices::isPriorityDownloadEnabled"};
    // What the priority batches follow: the current daily challenge's id, the rare gem of the
    // tutorial's pending lesson, the events' priority gems, and a gem's finisher group.
    Tavo::Seam<std::string()> dailyChallengeId{"ContentAgentServices::dailyChallengeId"};
    Tavo::Seam<std::vector<std::string>()> tutorialGems{"ContentAgentServices::tutorialGems"};
    Tavo::Seam<std::vector<std::string>()> eventPriorityGems{"ContentAgentServices::eventPriorityGems"};
    Tavo::Seam<std::string(const std::string& gem)> companionGroup{"ContentAgentServices::companionGroup"};
};

class ContentAgent {
public:
    virtual ~ContentAgent() = default;
    virtual bool RequestUpdate(const ContentGroups& groups) = 0;
    virtual void CommitUpdate() = 0;
    // Drops a completed update that could not be installed: nothing is committed,
    // so the next check fetches its files again.
    virtual void AbandonUpdate() = 0;
    virtual bool IsGroupRequested(const std::string& name) = 0;
    virtual bool IsGroupInCompletedUpdate(const std::string& name) = 0;
    virtual bool IsNewDownload(const std::string& name) = 0;
    virtual void Cancel() = 0;
    // Whether a check is under way (its request is being resolved or downloaded), whatever the
    // content state says of it.
    virtual bool IsCheckRunning() const = 0;
    virtual bool IsMajorUpdate(const std::unordered_set<std::string>& files) = 0;
    virtual bool IsPriorityDownloadEnabled() = 0;
    // The names of the files downloaded in this session, each once, in the order they arrived
    // (names only: the folders they were written to are the device's).
    virtual std::vector<std::string> GetSessionDownloads() const = 0;
    // The application's game-state changes (6 main menu, 10 game over).
    virtual void OnGameStateChanged(int32_t newState) = 0;
    // While the start's first check waits for what names its groups (the configuration): asks for
    // what it will read whatever they are, the master digest, the digests list and the lists of the
    // groups the build serves, the rare gems' among them, so that the check finds them at hand.
    virtual void AskStartListsEarly() = 0;

    Event1<const UpdatePackage&> mMajorUpdateEvent;
    Event1<const UpdatePackage&> mMinorUpdateEvent;
    Event2<const std::list<std::string>&, const std::string&> mCheckFailedEvent;
    Event0 mUpToDateEvent;
};

class ContentAgentLogic : public ContentAgent {
public:
    ContentAgentLogic(std::unique_ptr<MasterDigestUpdater> master, std::unique_ptr<ContentDigestsListUpdater> list,
                      std::unique_ptr<ContentGroupListUpdater> groups, std::unique_ptr<ResourceUpdater> resources,
                      std::unique_ptr<ContentUpdateRequestQueue> requests, std::shared_ptr<FileUtilsTavo> files,
                      std::shared_ptr<DownloadAgent> cachedAgent, ContentAgentServices services);
    ~ContentAgentLogic() override;

    bool RequestUpdate(const ContentGroups& groups) override;
    void CommitUpdate() override;
    void AbandonUpdate() override;
    bool IsGroupRequested(const std::string& name) override;
    bool IsGroupInCompletedUpdate(const std::string& name) override;
    bool IsNewDownload(const std::string& name) override { return mResources->IsNewDownload(name); }
    void Cancel() override;
    bool IsCheckRunning() const override;
    bool IsMajorUpdate(const std::unordered_set<std::string>& files) override;
    bool IsPriorityDownloadEnabled() override;
    std::vector<std::string> GetSessionDownloads() const override { return mSessionDownloads; }
    void AskStartListsEarly() override;

    // The network status tracker's changes (0 none, 1 mobile network, 2 Wi-Fi).
    void OnNetworkStatusChanged(int32_t oldStatus, int32_t newStatus);
    // A mobile-network prompt that came due elsewhere is shown once the main menu or the
    // game-over screen is reached.
    void OnGameStateChanged(int32_t newState) override;
    // The prompt's answer ("DATA_PROCEED", "DATA_CANCEL").
    void OnPromptAnswer(const std::string& button);

    // The folders (with their "/") of the groups the build packed to be served, other than the
    // rare gems', whose lists each check asks for beside the digests list.
    void SetSharedServedFolders(std::vector<std::string> folders) { mSharedServedFolders = std::move(folders); }
    // The rare gems' folders the build serves, whose lists only the start's early ask takes: a
    // check asks for those of the gems it names.
    void SetServedRareGemFolders(std::vector<std::string> folders) { mServedRareGemFolders = std::move(folders); }

    const std::string& GetWorkFolder() const { return mWorkFolder; }
    int32_t GetTotalFiles() const { return mTotalFiles; }
    int32_t GetFilesDone() const { return mFilesDone; }
    const std::string& GetCurrentDownloadFile() const { return mCurrentFile; }

private:
    void HandleFirstLaunch();
    void StartCheck();
    void NextCheck();
    void Cleanup();
    // Keeps the group lists of the update being committed in the content folder, where the
    // digests list's filter finds them beside the digests the commit records.
    void KeepActiveLists();
    // Keeps again the group lists a check fetched only because their kept copies were gone (lost,
    // or set aside damaged) when the check found every file of them in place: with no install to
    // commit, nothing else would, and every later start would fetch them again.
    void KeepCheckedLists();
    void EndUpToDate();
    void FetchLists();
    bool MobilePrompt();
    void SetState(int32_t state);
    int32_t GetState() const;
    void WritePercent();

    void OnFailed(const std::list<std::string>& names, const std::string& reason);
    void OnDigestChecked(const std::string& digest, bool changed);
    void OnNothingToUpdate();
    void OnListReady(const HashListings& list);
    void OnNothingToDownload();
    void OnGroupsReady(const HashListings& download, const HashListings& present, int count);
    void OnResourcesUpdated(const HashListings& files);
    void OnFileDownloaded(const std::string& path);
    void SetCurrentFile(const std::string& path);
    void OnProgress(uint32_t received, uint32_t expected);
    void OnTrackerStatusChanged(::NetworkStatusTracker::NetworkStatus oldStatus,
                                ::NetworkStatusTracker::NetworkStatus newStatus);
    void DownloadBatch(const HashListings& batch);
    // Splits the files of a check into batches by what the player is about to need: the
    // daily challenge's files with everything no rule claims first, then the tutorial's gem,
    // the events' gems, each finisher and each rare gem in priority order.
    void SplitIntoBatches(HashListings files);
    HashListings ExtractWithCompanion(HashListings& from, const std::string& name);

    std::shared_ptr<DownloadAgent> mCachedAgent;
    std::unique_ptr<MasterDigestUpdater> mMaster;
    std::unique_ptr<ContentDigestsListUpdater> mList;
    std::unique_ptr<ContentGroupListUpdater> mGroups;
    std::unique_ptr<ResourceUpdater> mResources;
    std::unique_ptr<ContentUpdateRequestQueue> mRequests;
    std::shared_ptr<FileUtilsTavo> mFiles;
    ContentAgentServices mServices;
    ::NetworkStatusTracker* mTracker = nullptr;
    bool mNewFiles = false;
    std::string mWorkFolder;
    // The work folder of the update being installed, which holds its group lists.
    std::string mActiveWorkFolder;
    std::vector<std::string> mSharedServedFolders;
    std::vector<std::string> mServedRareGemFolders;
    std::string mCurrentFile;
    std::vector<std::string> mSessionDownloads;
    int32_t mTotalFiles = 0;
    int32_t mFilesDone = 0;
    bool mMobileDataAllowed = false;
    bool mPromptShown = false;
    bool mPromptPending = false;
    std::list<HashListings> mBatches;
    // A phased check: 1 while more of its groups are coming; its download started; its files.
    int mGroupsPending = 0;
    bool mDownloading = false;
    HashListings mPendingDownloads;
};

} // namespace Tavo::Content
