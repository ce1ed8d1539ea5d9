/*
 * Runs a download job on one pending count: Start adds the accepted files and the holds, an answer
 * or a Release takes one off, and at zero the destination and the file map go to the installer on
 * the task queue. Reset bumps the run number, by which a late install answer is told from a
 * current one. The state has no lock, so nothing but the installer's Run belongs on the worker.
 */
#include "game/features/content/digests/ContentGroupDownload.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Tavo {

ContentGroupDownload::ContentGroupDownload(std::shared_ptr<DownloadAgent> agent,
                                           std::shared_ptr<BackgroundTaskQueue> taskRunner,
                                           std::shared_ptr<ContentGroupInstaller> installer,
                                           std::function<int64_t()> contentVersion, DownloadItem limits)
    : mAgent(std::move(agent)), mTaskRunner(std::move(taskRunner)), mInstaller(std::move(installer)),
      mContentVersion(std::move(contentVersion)), mLimits(std::move(limits)), mRun(std::make_shared<uint64_t>(0))
{
}

ContentGroupDownload::~ContentGroupDownload() { Listen(false); }

void ContentGroupDownload::Listen(bool on)
{
    // Removed before it is added, so a repeated call does not make one answer count twice.
    const Delegate2<const std::string&, const void*> listener(this, &ContentGroupDownload::OnFileDownloaded);
    mAgent->mDownloadedEvent.Remove(listener);
    if (on)
        mAgent->mDownloadedEvent.Add(listener);
}

std::string ContentGroupDownload::MakeTargetName(const Content::HashListing& entry)
{
    if (entry.mRemoteFolder == "/")
        return entry.mName;
    std::string folder = entry.mRemoteFolder;
    // "a/b/" is cut to "a/b" first, so that the title is taken from the last folder's name.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return Content::GetFileTitle(folder) + "." + Content::GetFileTitle(entry.mName);
}

bool ContentGroupDownload::Accept(const Content::HashListing& entry)
{
    // Both names come from a digest list: an entry whose target or source could leave its folder
    // is not fetched, nor is a second entry for a target already queued.
    const std::string target = MakeTargetName(entry);
    // The emplace stands last, so a refused name leaves nothing in the map that the installer
    // later receives.
    return Content::IsSafeContentName(target) && Content::IsSafeContentName(entry.mName) &&
           mFiles.emplace(target, entry.mRemoteFolder).second;
}

void ContentGroupDownload::Start(const std::string& destination, const Content::HashListings& files, int32_t holds)
{
    Reset();
    mDestination = destination;
    // Only what is queued is counted, before the first request goes out, so that an answer given
    // at once counts too.
    std::vector<const Content::HashListing*> queued;
    for (const Content::HashListing& entry : files)
        if (Accept(entry))
            queued.push_back(&entry);
    // Three accepted files and two holds give 5; a negative hold count is taken as 0.
    mPending = static_cast<int32_t>(queued.size()) + std::max(holds, 0);
    if (mPending == 0) {
        Install();
        return;
    }
    Listen(true);
    for (const Content::HashListing* entry : queued)
        QueueFile(*entry);
}

void ContentGroupDownload::Release()
{
    if (mPending > 0)
        Done();
}

bool ContentGroupDownload::AddFile(const Content::HashListing& entry)
{
    // The pending count is tested first, because Accept would otherwise put the target in the map
    // with no job under way.
    if (mPending <= 0 || !Accept(entry))
        return false;
    ++mPending;
    QueueFile(entry);
    return true;
}

void ContentGroupDownload::QueueFile(const Content::HashListing& entry)
{
    DownloadItem item = mLimits;
    item.remotePath = "v" + std::to_string(mContentVersion ? mContentVersion() : 0) + "/" + entry.mName;
    item.targetPath = mDestination + MakeTargetName(entry);
    item.userData = this;
    mAgent->Download(item);
}

void ContentGroupDownload::Cancel()
{
    Reset();
    mWaiting.reset();
    // A running install keeps the installer until it reports; its answer is dropped then.
    if (!mInstalling)
        mInstaller->Clear();
}

void ContentGroupDownload::Reset()
{
    mDestination.clear();
    mFiles.clear();
    Listen(false);
    mPending = 0;
    ++*mRun;
}

void ContentGroupDownload::OnFileDownloaded(const std::string& path, const void* userData)
{
    (void)path;
    if (userData != this || mPending <= 0)
        return;
    Done();
}

void ContentGroupDownload::Done()
{
    if (--mPending > 0)
        return;
    Listen(false);
    Install();
}

void ContentGroupDownload::Install()
{
    // Taken out before Reset, which empties both. Reset also bumps the run, so the number stored
    // below is the one a later Start or Cancel makes stale.
    std::string destination = std::move(mDestination);
    std::map<std::string, std::string> files = std::move(mFiles);
    Reset();
    if (mInstalling) {
        mWaiting = std::make_unique<WaitingInstall>(WaitingInstall{*mRun, std::move(destination), std::move(files)});
        return;
    }
    RunInstall(destination, files);
}

void ContentGroupDownload::RunInstall(const std::string& destination, const std::map<std::string, std::string>& files)
{
    mInstalling = true;
    mInstaller->Set(destination, files);
    std::weak_ptr<uint64_t> alive = mRun;
    const uint64_t run = *mRun;
    // The worker holds the installer and not the job; the answer checks the weak count before it
    // touches the job, which may be gone by then.
    mTaskRunner->Enqueue([installer = mInstaller] { installer->Run(); },
                         [this, alive, run] {
                             if (alive.lock())
                                 OnInstallFinished(run);
                         });
}

void ContentGroupDownload::OnInstallFinished(uint64_t run)
{
    mInstalling = false;
    if (mWaiting) {
        const std::unique_ptr<WaitingInstall> waiting = std::move(mWaiting);
        // A waiting install overtaken by a Start or Cancel is dropped; the finished run is older
        // still, so the test below clears the installer.
        if (waiting->run == *mRun) {
            RunInstall(waiting->destination, waiting->files);
            return;
        }
    }
    if (run != *mRun) {
        mInstaller->Clear();
        return;
    }
    // Copied before firing: a handler that calls Cancel clears the installer while the lists are
    // still being passed on.
    const Content::HashListings first = mInstaller->GetFirstResults();
    const Content::HashListings second = mInstaller->GetSecondResults();
    const int32_t count = mInstaller->GetResultCount();
    if (first.empty() && second.empty())
        mDoneEvent.Fire();
    else
        Fire(first, second, count);
}

}  // namespace Tavo
