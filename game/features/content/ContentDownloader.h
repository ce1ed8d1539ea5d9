#pragma once

// The content system's face towards the game: the resource-group trackers hand
// it the groups the player needs, screens allow or forbid installing, and the
// application pumps the task queue through it. It turns groups into requests of
// the content agent, keeps the delivered packages until they may be installed,
// installs them through the installer (at once, or during a resource restart
// when a package carries a new main bundle) and records the content state.
// A package is committed only when its install completed; otherwise the update
// is abandoned, the old content stays and the state is 7 (failed).
//
// An install made at once runs on the background queue: the moves, the journal and every flush to
// the device happen on a worker, so no frame waits for the device. Only when the worker is done
// does the main thread take the result in (commit the digests, record the groups, put the content
// folder on the resource path, tell the screens), so nothing on the main thread sees an install
// in progress. A restart's install, a reset and the downloader's end first wait for an install
// still running.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "TavoAppFramework/core/Event.h"
#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/widgets/ResourceManagerRestarter.h"
#include "game/features/content/ContentAgent.h"
#include "game/features/content/UpdateInstaller.h"

namespace Tavo::Content {

// What the downloader asks of the rest of the game; every member may be empty.
struct ContentDownloaderServices {
    Tavo::Seam<void(int32_t)> setState{"ContentDownloaderServices::setState"};
    Tavo::Seam<int32_t()> getState{"ContentDownloaderServices::getState"};
    // Application messages (32 restart waiting, 33 installed without restart).
    Tavo::Seam<void(int32_t)> postMessage{"ContentDownloaderServices::postMessage"};
    Tavo::Seam<int32_t()> clientVersionCode{"ContentDownloaderServices::clientVersionCode"};
    // The registry integer "DLCVersionCode" (false when absent) and its write.
    Tavo::Seam<bool(int32_t&)> readDlcVersionCode{"ContentDownloaderServices::readDlcVersionCode"};
    Tavo::Seam<void(int32_t)> writeDlcVersionCode{"ContentDownloaderServices::writeDlcVersionCode"};
    // The server feature switch "finisher".
    Tavo::Seam<bool()> isFinisherEnabled{"ContentDownloaderServices::isFinisherEnabled"};
    // The common data's downloaded groups of a package: listed, then installed.
    Tavo::Seam<void(const UpdatePackage&)> recordDownloaded{"ContentDownloaderServices::recordDownloaded"};
    Tavo::Seam<void(const UpdatePackage&)> recordInstalled{"ContentDownloaderServices::recordInstalled"};
    Tavo::Seam<void()> clearDownloadedGroups{"ContentDownloaderServices::clearDownloadedGroups"};
    // The resource-streams manager's search paths.
    Tavo::Seam<void(const std::string&)> addContentSearchPath{"ContentDownloaderServices::addContentSearchPath"};
    // The application's resource restart with a client.
    Tavo::Seam<void(ResourceManagerRestarterClient*)> restartResources{"ContentDownloaderServices::restartResources"};
    // The generic popup: title, message, positive label and name, answer.
    Tavo::Seam<void(const std::string&, const std::string&, const std::string&,
                    std::function<void(const std::string&)>)>
        showPopup{"ContentDownloaderServices::showPopup"};
    Tavo::Seam<bool()> isTutorialFlowRunning{"ContentDownloaderServices::isTutorialFlowRunning"};
    // The resource-group trackers reload their items (clear first or not).
    Tavo::Seam<void(bool)> refreshGroupTrackers{"ContentDownloaderServices::refreshGroupTrackers"};
    // One support-log line under a category.
    Tavo::Seam<void(const std::string&, const std::string&)> log{"ContentDownloaderServices::log"};
    // Telemetry: a custom event with typed text values, sent only while tracking is allowed;
    // the ids and texts each event carries.
    Tavo::Seam<void(int32_t, const std::vector<std::pair<int32_t, std::string>>&)> trackEvent{
        "ContentDownloaderServices::trackEvent"};
    Tavo::Seam<bool()> isTrackingAllowed{"ContentDownloaderServices::isTrackingAllowed"};
    Tavo::Seam<std::string()> corvaneId{"ContentDownloaderServices::corvaneId"};
    Tavo::Seam<std::string()> hardwareVersion{"ContentDownloaderServices::hardwareVersion"};
    Tavo::Seam<int32_t()> buildNumber{"ContentDownloaderServices::buildNumber"};
    Tavo::Seam<std::string()> deviceId{"ContentDownloaderServices::deviceId"};
};

class KruspContentDownloader {
public:
    virtual ~KruspContentDownloader() = default;
    virtual void ClearGroupPriorities() = 0;
    virtual void SetGroupPriorities(int32_t kind, const std::vector<std::string>& names) = 0;
    virtual void UpdateTasks() = 0;
    virtual void SetInstallAllowed(bool allowed) = 0;
    virtual bool IsInstallAllowed() const = 0;
    virtual bool IsRestartPending() const = 0;
    virtual bool HasUpdateWaiting() const = 0;
    virtual void RestartAndInstall() = 0;
    virtual void NotifyInstaller(int value) = 0;
    virtual void ShowRestartPopup() = 0;
    virtual bool TakeRestartInstallFlag() = 0;
    virtual void ResetContent() = 0;
    virtual void CancelDownloads() = 0;
    virtual void AbortPendingDownload() = 0;
    virtual void InstallForRestart() = 0;
    virtual void RefreshGroupTrackers() = 0;

    Event0 mContentInstalledEvent;
};

class KruspContentDownloaderLogic : public KruspContentDownloader, public ResourceManagerRestarterClient {
public:
    KruspContentDownloaderLogic(std::shared_ptr<ContentAgent> agent, std::shared_ptr<FileUtilsTavo> files,
                                std::shared_ptr<BackgroundTaskQueue> queue,
                                std::shared_ptr<ContentUpdateInstaller> installer, ContentDownloaderServices services);
    ~KruspContentDownloaderLogic() override;

    void ClearGroupPriorities() override { mPriorities.clear(); }
    void SetGroupPriorities(int32_t kind, const std::vector<std::string>& names) override;
    void UpdateTasks() override;
    void SetInstallAllowed(bool allowed) override;
    bool IsInstallAllowed() const override { return mInstallAllowed; }
    bool IsRestartPending() const override { return mRestartPending; }
    bool HasUpdateWaiting() const override { return mRestartPending || mUpdateWaiting; }
    void RestartAndInstall() override;
    void NotifyInstaller(int value) override { mInstaller->Notify(value); }
    void ShowRestartPopup() override;
    bool TakeRestartInstallFlag() override;
    void ResetContent() override;
    void CancelDownloads() override;
    // Drops a download that holds the content check up: one in its states 2 to 4, or a check
    // the agent still runs while the state tells of none (its master digest still on its way, the
    // state still reading that the check started). The check ends cancelled, so a request made
    // next starts at once instead of waiting behind it. An install on the worker is left to end:
    // it is moving files, and stopping it half-way would leave the content half old, half new.
    void AbortPendingDownload() override;
    void InstallForRestart() override { InstallDuringRestart(); }
    void RefreshGroupTrackers() override;

    void OnBeforeRestart() override { InstallForRestart(); }
    void OnAfterRestart() override { RefreshGroupTrackers(); }

    ContentAgent& GetAgent() { return *mAgent; }
    // The application's content-download-complete event.
    void ContentDownloadComplete() { OnDownloadComplete(); }

    static constexpr int32_t kContentTelemetryEvent = 3683;
    std::size_t GetWaitingCount() const { return mWaiting.size(); }
    // The groups the trackers handed over last, by kind.
    const ContentGroups& GetGroupPriorities() const { return mPriorities; }
    // An install is running on the background queue and its result is not taken in yet.
    bool IsInstallRunning() const { return mRun != nullptr; }

private:
    // One install of the waiting packages: handed to the worker, filled in there, taken in on the
    // main thread.
    struct InstallRun {
        std::list<UpdatePackage> packages;
        // Whether the content version is written after an install, and which.
        bool marksVersion = false;
        int32_t versionCode = 0;
        // Filled in by the install: the packages installed (the first ones, in order), whether one
        // failed, whether the content version was written.
        std::size_t installed = 0;
        bool failed = false;
        bool versionWritten = true;
        std::mutex mutex;
        std::condition_variable finishedSignal;
        bool finished = false;
        // Taken in on the main thread, or abandoned with the downloader.
        bool taken = false;
    };
    // The file work of an install, on whichever thread runs it.
    static void RunInstall(InstallRun& run, ContentUpdateInstaller& installer, FileUtilsTavo& files);
    static void WaitFor(InstallRun& run);
    std::shared_ptr<InstallRun> MakeRun();
    // Takes a finished install in, on the main thread.
    void TakeIn(InstallRun& run, bool restart);
    // After an install without restart: the group trackers load the new items, then message 33
    // and the installed event tell of it.
    void RefreshAndAnnounceInstalled();
    // Waits for the running install, if any, and takes it in.
    void SettleRunningInstall();
    void RequestIfReady();
    void InstallNow();
    void InstallDuringRestart();
    void OnMinorPackage(const UpdatePackage& package);
    void OnMajorPackage(const UpdatePackage& package);
    void OnUpToDate();
    void OnCheckFailed(const std::list<std::string>& names, const std::string& reason);
    // The content-download-complete event of the application.
    void OnDownloadComplete();
    void RefillTelemetry(const UpdatePackage& package);
    void ReportGroups(const std::unordered_set<std::string>& names, bool major, const std::string& status);
    void SetState(int32_t state);
    void Log(const std::string& category, const std::string& line);

    bool mInstallAllowed = false;
    std::shared_ptr<FileUtilsTavo> mFiles;
    std::shared_ptr<BackgroundTaskQueue> mQueue;
    std::shared_ptr<ContentAgent> mAgent;
    std::shared_ptr<ContentUpdateInstaller> mInstaller;
    ContentDownloaderServices mServices;
    std::list<UpdatePackage> mWaiting;
    ContentGroups mPriorities;
    bool mReceived[2] = {false, false};
    bool mUpdateWaiting = false;
    bool mRestartPending = false;
    bool mRestartInstallDone = false;
    bool mRestartPopupShown = false;
    // The install on the background queue; null when none runs.
    std::shared_ptr<InstallRun> mRun;
    // Telemetry: the rare gems and the other groups of the last delivered package.
    std::unordered_set<std::string> mDeliveredGems;
    std::unordered_set<std::string> mDeliveredGroups;
};

} // namespace Tavo::Content
