#pragma once

// Downloads one list of content files into a destination folder and then has
// them installed by its installer on the task queue. The job is itself its
// result event: when the install reports results it fires them (first list,
// second list, count); when both lists are empty it fires mDoneEvent instead.
//
// The content agent's group lists come through one such job: the lists the
// digests list names as changed are fetched with it, and its installer reads
// them into the files to download and those already present.
//
// Only entries whose target stays inside the destination are queued, and only
// queued entries (and the holds its starter asked for) are waited for, so the
// job always finishes; with nothing to wait for it installs at once. One install runs at a time: a job started again
// while an earlier install is still on the queue installs once that one has
// reported (whose answer is then dropped), so the installer is never set up
// while it runs.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Event.h"
#include "game/features/content/digests/HashListing.h"
#include "game/features/content/download/ContentDownloadAgents.h"

namespace Tavo {

// What the job needs of its installer.
class ContentGroupInstaller {
public:
    virtual ~ContentGroupInstaller() = default;
    // The destination and a map from target name to folder (copied).
    virtual void Set(const std::string& destination, const std::map<std::string, std::string>& files) = 0;
    // The install itself (file work: runs on a worker thread).
    virtual void Run() = 0;
    // Empties the destination, the map and the results.
    virtual void Clear() = 0;
    virtual const Content::HashListings& GetFirstResults() const = 0;
    virtual const Content::HashListings& GetSecondResults() const = 0;
    virtual int32_t GetResultCount() const = 0;
};

class ContentGroupDownload : public Event3<const Content::HashListings&, const Content::HashListings&, int32_t> {
public:
    // The content version is the number of the source's "v" folder: the content server addresses
    // the files of one version below "v<version>/" (for the group lists, the start-up seconds the
    // whole check is addressed by). `limits` carries what every fetch of the job is bounded by
    // (its most bytes, whether a later start may resume it); its paths and user data are the job's.
    // The installer is shared with the worker that runs it, so a job destroyed mid-install
    // leaves it whole until the worker is done.
    ContentGroupDownload(std::shared_ptr<DownloadAgent> agent, std::shared_ptr<BackgroundTaskQueue> taskRunner,
                         std::shared_ptr<ContentGroupInstaller> installer, std::function<int64_t()> contentVersion,
                         DownloadItem limits = {});
    ~ContentGroupDownload() override;

    // `holds`: files that reach the destination another way while the job downloads (each one
    // Release, or Add when it has to be fetched after all); the install waits for them too.
    void Start(const std::string& destination, const Content::HashListings& files, int32_t holds = 0);
    // One of the started job's holds is done with.
    void Release();
    // Queues one more file for the started job, before its last file or hold is done; false when
    // it is not queued (an unsafe or repeated target, or no job under way).
    bool AddFile(const Content::HashListing& entry);
    void Cancel();
    void Reset();
    // The path itself for a file of the root folder ("/"), else "<folder name>.<file title>".
    static std::string MakeTargetName(const Content::HashListing& entry);
    bool IsBusy() const { return mPending > 0 || mInstalling; }

    Event0 mDoneEvent;

private:
    // Whether the entry may be queued (its target kept in the file map); QueueFile fetches it.
    bool Accept(const Content::HashListing& entry);
    void QueueFile(const Content::HashListing& entry);
    void Done();
    void OnFileDownloaded(const std::string& path, const void* userData);
    void Install();
    void RunInstall(const std::string& destination, const std::map<std::string, std::string>& files);
    void OnInstallFinished(uint64_t run);
    void Listen(bool on);

    std::shared_ptr<DownloadAgent> mAgent;
    std::shared_ptr<BackgroundTaskQueue> mTaskRunner;
    std::shared_ptr<ContentGroupInstaller> mInstaller;
    std::function<int64_t()> mContentVersion;
    DownloadItem mLimits;
    std::string mDestination;
    int32_t mPending = 0;
    std::map<std::string, std::string> mFiles;
    // An install is on the task queue; a newer one waits for it in mWaiting.
    bool mInstalling = false;
    struct WaitingInstall {
        uint64_t run = 0;
        std::string destination;
        std::map<std::string, std::string> files;
    };
    std::unique_ptr<WaitingInstall> mWaiting;
    // Bumped by every Reset (and so by every Start and Cancel): an install's answer counts only
    // while the run it was started in is current.
    std::shared_ptr<uint64_t> mRun;
};

}  // namespace Tavo
