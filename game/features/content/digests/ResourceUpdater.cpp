/*
 * Takes a content update from its list of files to one verdict. Update hands the files to the
 * download agent and Add may bring more; when the expected number is in and no more are announced,
 * Validate has a copy of the validator check the digests on the task queue. The answer fires the
 * updated or the failed event. A shared run number ties an answer to its check: a newer check, a
 * reset or the destructor raises it, and an older answer is then dropped.
 */
#include "game/features/content/digests/ResourceUpdater.h"

#include "game/features/content/download/ContentFileUtils.h"

namespace Tavo::Content {

void ResourceValidator::Set(const std::string& folder, const HashListings& list)
{
    mValid = false;
    mFolder = folder;
    mList = list;
}

bool ResourceValidator::Check()
{
    // Starts as true, so an empty list is valid; one bad entry turns it false for good.
    mValid = true;
    for (auto it = mList.begin(); it != mList.end();) {
        // Joined without a separator, so the folder has to end with its own "/".
        const std::string path = mFolder + it->mName;
        const bool safe = IsSafeContentName(it->mName);
        // The name is judged first, so an unsafe one never reaches the file functions. The digests
        // are compared as text, so the case of the hex digits counts.
        if (safe && mFiles->Exists(path) && mFiles->GetFileSha1(path) == it->mDigest) {
            ++it;
            continue;
        }
        // An unsafe name is reported but not deleted, as its path could lie outside the folder.
        if (safe)
            mFiles->DeleteFile(path);
        mInvalidNames.push_back(it->mName);
        it = mList.erase(it);
        mValid = false;
    }
    return mValid;
}

void ResourceValidator::Reset()
{
    mValid = false;
    mFolder.clear();
    mList.clear();
    mInvalidNames.clear();
}

std::unique_ptr<ResourceUpdaterLogic> ResourceUpdaterLogic::Create(std::shared_ptr<BackgroundTaskQueue> queue,
                                                                   std::shared_ptr<DownloadAgent> agent,
                                                                   std::shared_ptr<FileUtilsTavo> files)
{
    return std::make_unique<ResourceUpdaterLogic>(std::move(agent), std::move(queue),
                                                  std::make_unique<ResourceValidator>(std::move(files)));
}

ResourceUpdaterLogic::ResourceUpdaterLogic(std::shared_ptr<DownloadAgent> agent,
                                           std::shared_ptr<BackgroundTaskQueue> queue,
                                           std::unique_ptr<ResourceValidator> validator)
    : mAgent(std::move(agent)), mQueue(std::move(queue)), mValidator(std::move(validator)),
      mRun(std::make_shared<uint64_t>(0))
{
}

ResourceUpdaterLogic::~ResourceUpdaterLogic()
{
    // The agent is shared and may live on, so its events must let go of this object before it is
    // gone.
    Unsubscribe();
    ++*mRun;
}

void ResourceUpdaterLogic::Unsubscribe()
{
    mAgent->mDownloadedEvent.Remove(
        Delegate2<const std::string&, const void*>(this, &ResourceUpdaterLogic::OnDownloaded));
    mAgent->mProgressEvent.Remove(
        Delegate3<uint32_t, uint32_t, const void*>(this, &ResourceUpdaterLogic::OnProgress));
}

std::list<DownloadItem> ResourceUpdaterLogic::ItemsOf(const HashListings& files)
{
    std::list<DownloadItem> items;
    for (const HashListing& entry : files) {
        // A name from the list becomes a path below the folder: one that could leave it is never fetched.
        if (!IsSafeContentName(entry.mName) || (!entry.mRemoteFolder.empty() && entry.mRemoteFolder != "/" &&
                                                 !IsSafeContentName(entry.mRemoteFolder + entry.mName))) {
            // Only added to here: Update clears the refused names, while Add lets them gather over
            // the whole update.
            mRefused.push_back(entry.mName);
            continue;
        }
        // With the remote folder "gems/", the name "a.png" and the folder "tmp/", this fetches
        // "gems/a.png" into "tmp/a.png". The last value marks the item as ours for OnDownloaded.
        items.push_back(DownloadItem{entry.mRemoteFolder + entry.mName, mFolder + entry.mName, this});
    }
    return items;
}

void ResourceUpdaterLogic::Update(const std::string& folder, const HashListings& files, bool more)
{
    mCompleted = 0;
    mFolder = folder;
    if (&files != &mFiles)
        mFiles = files;
    mRefused.clear();
    mMore = more;
    mStarted = false;
    const std::list<DownloadItem> items = ItemsOf(mFiles);
    // The count and the subscriptions are in place before the agent is called, so that a file
    // reported during that call is counted too.
    mExpected = static_cast<int>(items.size());
    if (items.empty()) {
        // With files still to come, the refusals wait for the final verdict. An empty list without
        // refusals fires no event.
        if (!mRefused.empty() && !mMore)
            mUpdateFailedEvent.Fire(mRefused, "Invalid resources");
        return;
    }
    mStarted = true;
    mAgent->mDownloadedEvent.Add(Delegate2<const std::string&, const void*>(this, &ResourceUpdaterLogic::OnDownloaded));
    mAgent->mProgressEvent.Add(Delegate3<uint32_t, uint32_t, const void*>(this, &ResourceUpdaterLogic::OnProgress));
    mAgent->DownloadAll(items);
}

void ResourceUpdaterLogic::Add(const HashListings& files, bool more)
{
    mMore = more;
    mFiles.insert(mFiles.end(), files.begin(), files.end());
    const std::list<DownloadItem> items = ItemsOf(files);
    // Raised before the agent gets the new files, or an early arrival could look like the last
    // one.
    mExpected += static_cast<int>(items.size());
    if (!items.empty()) {
        // Update had nothing to fetch, so the subscribing and the first download happen here
        // instead.
        if (!mStarted) {
            mStarted = true;
            mAgent->mDownloadedEvent.Add(
                Delegate2<const std::string&, const void*>(this, &ResourceUpdaterLogic::OnDownloaded));
            mAgent->mProgressEvent.Add(
                Delegate3<uint32_t, uint32_t, const void*>(this, &ResourceUpdaterLogic::OnProgress));
            mAgent->DownloadAll(items);
        } else {
            mAgent->DownloadMore(items);
        }
        return;
    }
    if (mMore)
        return;
    // Nothing was ever fetched, so there is nothing to check and only refusals can be reported.
    if (mExpected == 0) {
        if (!mRefused.empty())
            mUpdateFailedEvent.Fire(mRefused, "Invalid resources");
        return;
    }
    // The files on their way were all in before the last ones were known to be none.
    if (mCompleted >= mExpected)
        Validate();
}

void ResourceUpdaterLogic::Reset()
{
    mCompleted = 0;
    mExpected = 0;
    mMore = false;
    mStarted = false;
    mFolder.clear();
    mFiles.clear();
    mRefused.clear();
    // A check still running works on its own copy; its answer is dropped.
    ++*mRun;
    mValidator->Reset();
}

void ResourceUpdaterLogic::Cancel()
{
    // Done first, so that events fired while the agent cancels no longer arrive here. A check
    // already queued still answers; Reset is what drops it.
    Unsubscribe();
    mAgent->CancelAll();
}

void ResourceUpdaterLogic::OnProgress(uint32_t received, uint32_t expected, const void* userData)
{
    (void)userData;
    mProgressEvent.Fire(received, expected);
}

void ResourceUpdaterLogic::OnDownloaded(const std::string& path, const void* userData)
{
    if (userData != this)
        return;
    mFileDownloadedEvent.Fire(path);
    // Counts the file even while more are announced. With 3 expected, the third arrival starts the
    // check; if mMore is still set, a later Add has to finish the update.
    if (++mCompleted < mExpected || mMore)
        return;
    Validate();
}

void ResourceUpdaterLogic::Validate()
{
    Unsubscribe();
    HashListings toCheck;
    for (const HashListing& entry : mFiles) {
        if (IsSafeContentName(entry.mName))
            toCheck.push_back(entry);
    }
    // The worker gets its own copy and never touches mValidator; both functions hold the job,
    // which keeps it alive until the answer.
    auto job = std::make_shared<ResourceValidator>(*mValidator);
    job->Set(mFolder, toCheck);
    ++*mRun;
    std::weak_ptr<uint64_t> weak = mRun;
    const uint64_t number = *mRun;
    mQueue->Enqueue([job] { job->Check(); },
                    [this, job, weak, number] {
                        // Must come before any use of a member, because the updater may be gone by
                        // now. Nothing locks this test, so the answer has to run on the thread
                        // that uses and destroys the updater.
                        const std::shared_ptr<uint64_t> alive = weak.lock();
                        if (!alive || *alive != number)
                            return;
                        *mValidator = *job;
                        std::list<std::string> invalid = job->InvalidNames();
                        invalid.insert(invalid.end(), mRefused.begin(), mRefused.end());
                        // Refusals fail the update even when the fetched files are good: with 5
                        // listed, 1 refused and 4 matching, the failed event carries that 1 name.
                        if (job->IsValid() && mRefused.empty())
                            mResourcesUpdatedEvent.Fire(mFiles);
                        else
                            mUpdateFailedEvent.Fire(invalid, "Invalid resources");
                    });
}

} // namespace Tavo::Content
