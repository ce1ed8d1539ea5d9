/*
 * Turns lists of groups into content requests and carries each delivered package on until it is
 * installed or abandoned. The agent reports through delegates added in the constructor: a minor
 * package is installed as soon as installing is allowed, a major one waits for a resource restart.
 * An install has three steps: MakeRun gathers the waiting packages on the main thread, RunInstall
 * does the file work on whichever thread runs it, and TakeIn applies the result on the main
 * thread. mRun marks the install on the worker and keeps a second one from starting beside it.
 */
#include "game/features/content/ContentDownloader.h"

#include "TavoAppFramework/core/StringUtils.h"
#include "game/features/content/download/ContentFileUtils.h"

namespace Tavo::Content {

namespace {

constexpr int32_t kMessageRestartWaiting = 32;
constexpr int32_t kMessageInstalled = 33;

} // namespace

KruspContentDownloaderLogic::KruspContentDownloaderLogic(std::shared_ptr<ContentAgent> agent,
                                                         std::shared_ptr<FileUtilsTavo> files,
                                                         std::shared_ptr<BackgroundTaskQueue> queue,
                                                         std::shared_ptr<ContentUpdateInstaller> installer,
                                                         ContentDownloaderServices services)
    : mFiles(std::move(files)), mQueue(std::move(queue)), mAgent(std::move(agent)), mInstaller(std::move(installer)),
      mServices(std::move(services))
{
    // Each delegate points at this object, so the destructor has to remove the same four, or the
    // agent would call into an object that is gone.
    mAgent->mMinorUpdateEvent.Add(Delegate1<const UpdatePackage&>(this, &KruspContentDownloaderLogic::OnMinorPackage));
    mAgent->mMajorUpdateEvent.Add(Delegate1<const UpdatePackage&>(this, &KruspContentDownloaderLogic::OnMajorPackage));
    mAgent->mUpToDateEvent.Add(Delegate0(this, &KruspContentDownloaderLogic::OnUpToDate));
    mAgent->mCheckFailedEvent.Add(Delegate2<const std::list<std::string>&, const std::string&>(
        this, &KruspContentDownloaderLogic::OnCheckFailed));
}

KruspContentDownloaderLogic::~KruspContentDownloaderLogic()
{
    // An install cut off here would be rolled back at the next start and its files fetched again:
    // its worker finishes first. Its result is not taken in (the game around is going away), so
    // the next check fetches the digests of what it installed.
    if (const std::shared_ptr<InstallRun> run = mRun) {
        WaitFor(*run);
        // The completion step handed to the queue captures this object as well as the run. It
        // reads this flag from the shared run first and returns before it touches the downloader.
        run->taken = true;
    }
    mAgent->mMinorUpdateEvent.Remove(
        Delegate1<const UpdatePackage&>(this, &KruspContentDownloaderLogic::OnMinorPackage));
    mAgent->mMajorUpdateEvent.Remove(
        Delegate1<const UpdatePackage&>(this, &KruspContentDownloaderLogic::OnMajorPackage));
    mAgent->mUpToDateEvent.Remove(Delegate0(this, &KruspContentDownloaderLogic::OnUpToDate));
    mAgent->mCheckFailedEvent.Remove(Delegate2<const std::list<std::string>&, const std::string&>(
        this, &KruspContentDownloaderLogic::OnCheckFailed));
}

void KruspContentDownloaderLogic::SetState(int32_t state) { mServices.setState(state); }

void KruspContentDownloaderLogic::Log(const std::string& category, const std::string& line)
{
    mServices.log(category, line);
}

void KruspContentDownloaderLogic::SetGroupPriorities(int32_t kind, const std::vector<std::string>& names)
{
    mPriorities[kind] = names;
    // Lists of other kinds are stored and go along with the next request, but they do not count
    // towards the set that triggers one.
    if (kind == 0 || kind == 1)
        mReceived[kind] = true;
    RequestIfReady();
}

void KruspContentDownloaderLogic::RequestIfReady()
{
    // An unset switch counts as on, so both lists are then needed. With finishers on, kind 0 alone
    // returns here and the later kind 1 sends the request; with finishers off, kind 0 is enough.
    const bool finishers = mServices.isFinisherEnabled.CallOr(true);
    if (!mReceived[0] || (finishers && !mReceived[1]))
        return;
    // Both marks are used up together, so the next request needs fresh lists and a single late
    // list does not send a second one.
    mReceived[0] = mReceived[1] = false;
    const int32_t version = mServices.clientVersionCode.CallOr(0);
    int32_t stored = -1;
    // Drops whatever a failed read left in the variable. An absent value then stays -1 and does
    // not match the 0 used when the client version is unset.
    if (!mServices.readDlcVersionCode(stored))
        stored = -1;
    if (stored == version) {
        mServices.writeDlcVersionCode(version);
        return;
    }
    mAgent->RequestUpdate(mPriorities);
}

void KruspContentDownloaderLogic::UpdateTasks()
{
    if (mQueue)
        mQueue->Update();
}

void KruspContentDownloaderLogic::SetInstallAllowed(bool allowed)
{
    // Forbidding installs only affects later ones: a run already on the worker goes on to its end.
    mInstallAllowed = allowed;
    if (allowed)
        InstallNow();
}

// Sorts the package's files into the two telemetry sets, which hold the last delivered package
// only. Being sets, they name a group once even when several of its files arrive.
void KruspContentDownloaderLogic::RefillTelemetry(const UpdatePackage& package)
{
    mDeliveredGems.clear();
    mDeliveredGroups.clear();
    const auto gems = mPriorities.find(0);
    for (const std::string& name : package.mFiles) {
        std::string installed;
        mInstaller->GetInstalledName(name, installed);
        if (installed.find("rsb") != std::string::npos)
            continue;
        bool gem = false;
        if (gems != mPriorities.end()) {
            for (const std::string& priority : gems->second) {
                // The priority is put in upper case and sought anywhere in the installed name:
                // "ruby" matches a name containing "RUBY", and "ruby", not the file name, is what
                // gets reported. The loop goes on after a match, so one file can count for several
                // gems.
                if (installed.find(UppercaseString(priority)) != std::string::npos) {
                    mDeliveredGems.insert(priority);
                    gem = true;
                }
            }
        }
        if (!gem)
            mDeliveredGroups.insert(installed);
    }
}

// Sends one event per name. The status does double duty: "SUCCESS" is reported as "complete",
// while any other text is reported as "failure" and also sent as it stands, which is how a
// failure's reason gets through.
void KruspContentDownloaderLogic::ReportGroups(const std::unordered_set<std::string>& names, bool major,
                                               const std::string& status)
{
    if (!mServices.isTrackingAllowed.CallOr(true))
        return;
    // An unset service yields an empty text instead of dropping the value, so the values after it
    // keep their places.
    const auto text = [](const std::function<std::string()>& f) { return f ? f() : std::string(); };
    for (const std::string& name : names) {
        if (name == "DailyChallenge")
            continue;
        // The slots below all carry the same number, so a value can be told from the others only
        // by its place in this list. Reordering it changes what the event says.
        const std::vector<std::string> values = {text(mServices.corvaneId),
                                                 text(mServices.hardwareVersion),
                                                 major ? "1" : "0",
                                                 status == "SUCCESS" ? "complete" : "failure",
                                                 std::to_string(mServices.buildNumber.CallOr(0)),
                                                 text(mServices.deviceId),
                                                 status,
                                                 name};
        std::vector<std::pair<int32_t, std::string>> slots;
        for (const std::string& value : values)
            slots.emplace_back(15, value);
        mServices.trackEvent(kContentTelemetryEvent, slots);
    }
}

void KruspContentDownloaderLogic::OnDownloadComplete()
{
    // The text takes the place of a group name, so the end of the whole download goes out as one
    // event of the usual shape, marked major and complete.
    ReportGroups({"SUCCESS_FINAL"}, true, "SUCCESS");
}

void KruspContentDownloaderLogic::OnMinorPackage(const UpdatePackage& package)
{
    mServices.recordDownloaded(package);
    mWaiting.push_back(package);
    // Has to come before InstallNow, because TakeIn reports from the same two sets.
    RefillTelemetry(package);
    ReportGroups(mDeliveredGems, false, "SUCCESS");
    ReportGroups(mDeliveredGroups, false, "SUCCESS");
    // Set before the install starts: without a queue the install ends inside InstallNow, where
    // TakeIn works the flag out afresh. Set afterwards, it would claim a waiting update that is
    // already installed.
    mUpdateWaiting = true;
    if (mInstallAllowed)
        InstallNow();
    // The check is ready while the install may still run on its worker: the agent may go on to
    // its next batch meanwhile. An install that fails later reports the failure then; one that
    // failed at once has already reported it.
    if (mServices.getState() != ContentCheckState::kFailed)
        SetState(ContentCheckState::kReady);
}

void KruspContentDownloaderLogic::OnMajorPackage(const UpdatePackage& package)
{
    mServices.recordDownloaded(package);
    mWaiting.push_back(package);
    // From here InstallNow does nothing, so minor packages that arrive later also stay in the list
    // and go in with this one at the restart, in order of delivery.
    mRestartPending = true;
    mServices.postMessage(kMessageRestartWaiting);
    RefillTelemetry(package);
    ReportGroups(mDeliveredGems, true, "SUCCESS");
    ReportGroups(mDeliveredGroups, true, "SUCCESS");
    SetState(ContentCheckState::kReady);
}

std::shared_ptr<KruspContentDownloaderLogic::InstallRun> KruspContentDownloaderLogic::MakeRun()
{
    mInstaller->Log("====== Start DRUGS installation operation =======\n\n");
    auto run = std::make_shared<InstallRun>();
    for (const UpdatePackage& package : mWaiting) {
        Log("PerformInstall", "major update files");
        for (const std::string& name : package.mFiles)
            Log("PerformInstall", name);
        Log("PerformInstall", "major update files end");
    }
    // The run now owns the packages, and those delivered from here on gather for the next run. The
    // list is cleared because a move leaves its content unspecified.
    run->packages = std::move(mWaiting);
    mWaiting.clear();
    // The version is read here, on the main thread, since the worker is given no access to the
    // services. Without a version service nothing is written, and versionWritten keeps its default
    // of true so that TakeIn reports no failed write.
    run->marksVersion = static_cast<bool>(mServices.clientVersionCode);
    run->versionCode = run->marksVersion ? mServices.clientVersionCode() : 0;
    return run;
}

// Works only on its arguments, which is why it can run beside the main thread. The packages
// installed are the first ones of the list: if the second of three fails, installed is 1, failed
// is true and the third is not tried.
void KruspContentDownloaderLogic::RunInstall(InstallRun& run, ContentUpdateInstaller& installer, FileUtilsTavo& files)
{
    for (const UpdatePackage& package : run.packages) {
        installer.SetPackage(package);
        installer.Install();
        // Nothing of the package was installed: the old content stays, and the later packages
        // are not tried.
        if (!installer.IsInstallComplete()) {
            run.failed = true;
            break;
        }
        ++run.installed;
    }
    // The next start finds what was installed: start-up puts the content folder on the resource
    // path only for content of this client version.
    if (run.installed > 0 && run.marksVersion)
        run.versionWritten = files.MarkContentCurrent(run.versionCode);
    {
        // The flag is set under the lock as the last write to the run, so a thread that sees it in
        // WaitFor also sees the results written before it.
        std::lock_guard<std::mutex> lock(run.mutex);
        run.finished = true;
    }
    run.finishedSignal.notify_all();
}

void KruspContentDownloaderLogic::WaitFor(InstallRun& run)
{
    std::unique_lock<std::mutex> lock(run.mutex);
    // The condition is checked before sleeping, so a run that finished earlier returns at once and
    // a wake-up without cause does not end the wait.
    run.finishedSignal.wait(lock, [&run] { return run.finished; });
}

void KruspContentDownloaderLogic::InstallNow()
{
    // A pending restart installs the waiting packages itself, and a run under way comes back here
    // once it has been taken in.
    if (mRestartPopupShown || mWaiting.empty() || mRestartPending || mRun)
        return;
    std::shared_ptr<InstallRun> run = MakeRun();
    const auto taken = [this, run] {
        // SettleRunningInstall may have taken this run in already. Without the check its packages
        // would be committed and recorded twice.
        if (run->taken)
            return;
        TakeIn(*run, false);
        RefreshAndAnnounceInstalled();
        // Packages delivered meanwhile go next.
        InstallNow();
    };
    // Without a queue the install runs inside this call and mRun stays null. The nested InstallNow
    // ends as soon as nothing is waiting.
    if (!mQueue) {
        RunInstall(*run, *mInstaller, *mFiles);
        taken();
        return;
    }
    // Set before the work is queued, so that TakeIn finds the run to clear however soon the
    // completion step comes.
    mRun = run;
    // The file work holds the run, the installer and the files by shared pointer and not the
    // downloader, so all it uses lives until it ends.
    mQueue->Enqueue([run, installer = mInstaller, files = mFiles] { RunInstall(*run, *installer, *files); },
                    taken);
}

void KruspContentDownloaderLogic::SettleRunningInstall()
{
    // TakeIn resets mRun, so this copy keeps the run alive until it has been dealt with.
    const std::shared_ptr<InstallRun> run = mRun;
    if (!run)
        return;
    WaitFor(*run);
    TakeIn(*run, false);
    RefreshAndAnnounceInstalled();
}

void KruspContentDownloaderLogic::RefreshAndAnnounceInstalled()
{
    // The trackers load the items whose content just arrived before anyone hears of it: a screen
    // that waits for a gem's content checks again on the message and must find the gem there.
    mServices.refreshGroupTrackers(false);
    mServices.postMessage(kMessageInstalled);
    mContentInstalledEvent.Fire();
}

void KruspContentDownloaderLogic::TakeIn(InstallRun& run, bool restart)
{
    run.taken = true;
    // A run made for a restart or without a queue was never stored in mRun, so only the matching
    // one is cleared.
    if (mRun.get() == &run)
        mRun.reset();
    auto package = run.packages.begin();
    // Only the installed packages at the front are committed and recorded: with three packages and
    // installed at 1, just the first. A package without an id is recorded but commits nothing.
    for (std::size_t index = 0; index < run.installed; ++index, ++package) {
        if (!package->mId.empty())
            mAgent->CommitUpdate();
        mServices.recordInstalled(*package);
    }
    if (run.installed > 0 && !run.versionWritten)
        Log("PerformInstall", "content version not written");
    if (run.failed) {
        // The digests are not committed, so the next check fetches the files again. The later
        // packages of the same update lived in the work folder that goes with it.
        Log("PerformInstall", "install incomplete: the previous content is kept");
        mWaiting.clear();
        mAgent->AbandonUpdate();
        SetState(ContentCheckState::kFailed);
    }
    // Only now, with the install whole on disk, may the resources look into the content folder.
    if (!restart)
        mServices.addContentSearchPath(mFiles->GetContentFolder());
    mInstaller->Log("====== End DRUGS installation operation =======\n\n");
    // True only if packages came in while the worker was busy; after a failure the list has just
    // been emptied.
    mUpdateWaiting = !mWaiting.empty();
    // Without a restart, the caller announces the install once the trackers have the new items.
    if (restart)
        mRestartInstallDone = true;
    // A run that failed part way reports no success, even for the packages it did install.
    if (!run.failed && (!mDeliveredGems.empty() || !mDeliveredGroups.empty())) {
        ReportGroups(mDeliveredGems, restart, "SUCCESS");
        ReportGroups(mDeliveredGroups, restart, "SUCCESS");
    }
}

void KruspContentDownloaderLogic::InstallDuringRestart()
{
    // A restart installs during the resources' reload, which cannot wait for a later frame.
    SettleRunningInstall();
    // Made after the running install is settled, so it also picks up packages delivered meanwhile,
    // and the two never use the installer at the same time.
    std::shared_ptr<InstallRun> run = MakeRun();
    RunInstall(*run, *mInstaller, *mFiles);
    TakeIn(*run, true);
}

void KruspContentDownloaderLogic::RestartAndInstall()
{
    mRestartPending = false;
    // The restart calls back through the client interface: OnBeforeRestart installs the waiting
    // packages and OnAfterRestart reloads the trackers.
    mServices.restartResources(this);
}

void KruspContentDownloaderLogic::ShowRestartPopup()
{
    // Leaves before the shown flag is set, so a tutorial neither blocks installs nor counts as
    // having shown the popup.
    if (mServices.isTutorialFlowRunning.CallOr(false))
        return;
    mRestartPopupShown = true;
    mServices.showPopup("NEW CONTENT READY!", "Tap 'Load' to restart and apply.  Your game progress will be saved.",
                        "LOAD", [this](const std::string& button) {
                            if (button == "LOAD")
                                RestartAndInstall();
                        });
}

bool KruspContentDownloaderLogic::TakeRestartInstallFlag()
{
    // Reading clears the flag, so each restart install is reported to one caller only.
    const bool done = mRestartInstallDone;
    mRestartInstallDone = false;
    return done;
}

void KruspContentDownloaderLogic::ResetContent()
{
    // Settling comes first: a worker still moving files would fill the folder again while it is
    // deleted, and taking its result in later would record groups that had just been cleared.
    SettleRunningInstall();
    mServices.clearDownloadedGroups();
    mFiles->DeleteFolder(mFiles->GetContentFolder());
}

void KruspContentDownloaderLogic::CancelDownloads()
{
    // An unset state service gives -1, which matches none of the three download states, so nothing
    // is cancelled.
    const int32_t state = mServices.getState.CallOr(-1);
    if (state != ContentCheckState::kWaitingForMobile && state != ContentCheckState::kFetchingLists &&
        state != ContentCheckState::kDownloadingFiles)
        return;
    SetState(ContentCheckState::kCancelled);
    mAgent->Cancel();
}

void KruspContentDownloaderLogic::AbortPendingDownload()
{
    const int32_t state = mServices.getState.CallOr(-1);
    const bool downloading = state == ContentCheckState::kWaitingForMobile ||
                             state == ContentCheckState::kFetchingLists ||
                             state == ContentCheckState::kDownloadingFiles;
    if (!downloading && !mAgent->IsCheckRunning())
        return;
    Log("AbortPendingDownload",
        "KruspContentDownloaderLogic::AbortPendingDownload drops the content check in state " + std::to_string(state));
    SetState(ContentCheckState::kCancelled);
    mAgent->Cancel();
}

// The reload after a restart clears the trackers' items first, while the one after an install
// without restart passes false.
void KruspContentDownloaderLogic::RefreshGroupTrackers() { mServices.refreshGroupTrackers(true); }

void KruspContentDownloaderLogic::OnUpToDate()
{
    SetState(ContentCheckState::kReady);
}

void KruspContentDownloaderLogic::OnCheckFailed(const std::list<std::string>& names, const std::string& reason)
{
    // A name listed twice is logged twice but reported once. An empty list sends no event, yet the
    // check still ends as failed.
    std::unordered_set<std::string> failed;
    for (const std::string& name : names) {
        Log("OnHaveFailUpdate",
            "KruspContentDownloaderLogic::OnHaveFailUpdate Downloads Canceled: " + name + " because " + reason);
        failed.insert(name);
    }
    ReportGroups(failed, mAgent->IsMajorUpdate(failed), reason);
    SetState(ContentCheckState::kFailed);
    mAgent->Cancel();
}

} // namespace Tavo::Content
