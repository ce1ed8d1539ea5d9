/*
 * Fetches the files of one listing into a folder and installs them on the task runner once the
 * last is accounted for. Start queues the entries, OnFileDownloaded counts down those tagged with
 * this object, and Install hands the batch over. mRun is a run number behind a shared pointer:
 * Reset raises it, so an install's answer can tell whether its run is still current, and a weak
 * pointer shows whether the object still exists.
 */
#include "game/features/content/ContentGroupDownload.h"

namespace Tavo {

ContentGroupDownload::ContentGroupDownload(std::shared_ptr<DownloadAgent> agent,
                                           std::shared_ptr<BackgroundTaskQueue> taskRunner,
                                           ContentGroupInstaller* installer, std::function<int32_t()> contentVersion)
    : mAgent(std::move(agent)), mTaskRunner(std::move(taskRunner)), mInstaller(installer),
      mContentVersion(std::move(contentVersion)), mRun(std::make_shared<uint64_t>(0))
{
}

ContentGroupDownload::~ContentGroupDownload()
{
    mAgent->mDownloadedEvent.Remove(
        Delegate2<const std::string&, const void*>(this, &ContentGroupDownload::OnFileDownloaded));
    ++*mRun;
}

std::string ContentGroupDownload::MakeTargetName(const Content::HashListing& entry)
{
    if (entry.mRemoteFolder == "/")
        return entry.mName;
    std::string folder = entry.mRemoteFolder;
    // Without this, "groups/ruby/" would end in an empty last part. A folder made only of slashes
    // ends up empty, which the first test guards.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return Content::GetFileTitle(folder) + "." + Content::GetFileTitle(entry.mName);
}

void ContentGroupDownload::Start(const std::string& destination, const Content::HashListings& files)
{
    Reset();
    mDestination = destination;
    // Set to the full count before queueing, because a refused name counts down at once: with
    // three entries and one refused, two downloads remain and the install waits for both.
    mPending = static_cast<int32_t>(files.size());
    mAgent->mDownloadedEvent.Add(
        Delegate2<const std::string&, const void*>(this, &ContentGroupDownload::OnFileDownloaded));
    for (const Content::HashListing& entry : files)
        QueueFile(entry);
    // No file will ever report for an empty listing, so the install is started here.
    if (files.empty())
        Install();
}

void ContentGroupDownload::QueueFile(const Content::HashListing& entry)
{
    const std::string target = MakeTargetName(entry);
    // Both names come from a digest list: a target or a source that could leave its folder
    // is not fetched, and counts as done.
    if (!Content::IsSafeContentName(target) || !Content::IsSafeContentName(entry.mName)) {
        OnFileDownloaded(std::string(), this);
        return;
    }
    const int32_t version = mContentVersion ? mContentVersion() : 0;
    mFiles[target] = entry.mRemoteFolder;
    // With version 12, "a.bin" is requested as "v12/a.bin". The destination is joined without a
    // separator, so it must end in one.
    mAgent->Download(DownloadItem{"v" + std::to_string(version) + "/" + entry.mName, mDestination + target, this});
}

void ContentGroupDownload::Cancel()
{
    Reset();
    // A running install keeps the installer until it reports; its answer is dropped then.
    if (!mInstalling && mInstaller)
        mInstaller->Clear();
}

void ContentGroupDownload::Reset()
{
    mDestination.clear();
    mFiles.clear();
    mAgent->mDownloadedEvent.Remove(
        Delegate2<const std::string&, const void*>(this, &ContentGroupDownload::OnFileDownloaded));
    mPending = 0;
    ++*mRun;
}

void ContentGroupDownload::OnFileDownloaded(const std::string& path, const void* userData)
{
    (void)path;
    // The agent tells its listeners of other owners' files too; the tag picks out those queued
    // here.
    if (userData != this || mPending <= 0)
        return;
    if (--mPending > 0)
        return;
    mAgent->mDownloadedEvent.Remove(
        Delegate2<const std::string&, const void*>(this, &ContentGroupDownload::OnFileDownloaded));
    Install();
}

void ContentGroupDownload::Install()
{
    if (!mInstaller)
        return;
    // Handed over before Reset, which clears both the destination and the files.
    mInstaller->Set(mDestination, mFiles);
    Reset();
    mInstalling = true;
    std::weak_ptr<uint64_t> weak = mRun;
    // Read after Reset has raised it. If this is 5, a later Cancel or Start makes it 6 and the
    // answer is dropped.
    const uint64_t number = *mRun;
    // The task uses the installer without this object, so the installer must live until the task
    // has run.
    ContentGroupInstaller* installer = mInstaller;
    mTaskRunner->Enqueue([installer] { installer->Run(); },
                         [this, weak, number] {
                             const std::shared_ptr<uint64_t> alive = weak.lock();
                             if (!alive)
                                 return;
                             mInstalling = false;
                             if (*alive != number) {
                                 mInstaller->Clear();
                                 return;
                             }
                             // Copied out first, so a handler that calls Cancel, and so clears the
                             // installer, does not disturb the results being reported.
                             const Content::HashListings first = mInstaller->GetFirstResults();
                             const Content::HashListings second = mInstaller->GetSecondResults();
                             const int32_t count = mInstaller->GetResultCount();
                             if (first.empty() && second.empty())
                                 mDoneEvent.Fire();
                             else
                                 Fire(first, second, count);
                         });
}

} // namespace Tavo
