#pragma once

// Downloads one list of changed content files into a destination folder and
// then has them installed by the content installer on the task queue. The job
// is itself its result event: when the install reports results it fires them
// (first list, second list, count); when both lists are empty it fires
// mDoneEvent instead. A target name that could leave the destination is never
// queued; such an entry counts as done, so the job still finishes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Event.h"
#include "game/features/content/digests/DigestUpdaters.h"

namespace Tavo {

// What the job needs of the content installer.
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
    // `contentVersion`: the content version the player data holds (the source's "v" folder).
    ContentGroupDownload(std::shared_ptr<DownloadAgent> agent, std::shared_ptr<BackgroundTaskQueue> taskRunner,
                         ContentGroupInstaller* installer, std::function<int32_t()> contentVersion);
    ~ContentGroupDownload() override;

    void Start(const std::string& destination, const Content::HashListings& files);
    void Cancel();
    void Reset();
    // The path itself for a file of the root folder ("/"), else "<folder name>.<file title>".
    static std::string MakeTargetName(const Content::HashListing& entry);
    bool IsBusy() const { return mPending > 0 || mInstalling; }

    Event0 mDoneEvent;

private:
    void QueueFile(const Content::HashListing& entry);
    void OnFileDownloaded(const std::string& path, const void* userData);
    void Install();

    std::shared_ptr<DownloadAgent> mAgent;
    std::shared_ptr<BackgroundTaskQueue> mTaskRunner;
    ContentGroupInstaller* mInstaller;
    std::function<int32_t()> mContentVersion;
    std::string mDestination;
    int32_t mPending = 0;
    std::map<std::string, std::string> mFiles;
    bool mInstalling = false;
    std::shared_ptr<uint64_t> mRun;
};

} // namespace Tavo
