#pragma once

// Downloads the files of a content update into one folder through the cached
// download agent, then checks every file against its listed SHA-1 on the
// background task queue. A file whose digest does not match (or that is
// missing) is deleted there and reported by name; it never reaches the
// installer. A listed name that could leave the folder is never fetched and is
// reported the same way.

#include <list>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Event.h"
#include "game/features/content/digests/DigestUpdaters.h"

namespace Tavo::Content {

// Checks downloaded files against their digests (file work: runs on a worker thread).
class ResourceValidator {
public:
    explicit ResourceValidator(std::shared_ptr<FileUtilsTavo> files) : mFiles(std::move(files)) {}
    void Set(const std::string& folder, const HashListings& list);
    bool Check();
    bool IsValid() const { return mValid; }
    const std::list<std::string>& InvalidNames() const { return mInvalidNames; }
    void Reset();

private:
    std::shared_ptr<FileUtilsTavo> mFiles;
    HashListings mList;
    std::string mFolder;
    bool mValid = false;
    std::list<std::string> mInvalidNames;
};

class ResourceUpdater {
public:
    virtual ~ResourceUpdater() = default;
    // `more`: Add brings more files of the same update before it is complete.
    virtual void Update(const std::string& folder, const HashListings& files, bool more = false) = 0;
    // More files of the running update, downloaded beside those on their way; `more` as above.
    virtual void Add(const HashListings& files, bool more) = 0;
    virtual void Reset() = 0;
    virtual void Cancel() = 0;
    virtual bool IsNewDownload(const std::string& name) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;

    Event1<const HashListings&> mResourcesUpdatedEvent;
    Event2<const std::list<std::string>&, const std::string&> mUpdateFailedEvent;
    Event2<uint32_t, uint32_t> mProgressEvent;
    Event1<const std::string&> mFileDownloadedEvent;
};

class ResourceUpdaterLogic : public ResourceUpdater {
public:
    // The updater of a content system over its cached agent, with a new validator.
    static std::unique_ptr<ResourceUpdaterLogic> Create(std::shared_ptr<BackgroundTaskQueue> queue,
                                                        std::shared_ptr<DownloadAgent> agent,
                                                        std::shared_ptr<FileUtilsTavo> files);

    ResourceUpdaterLogic(std::shared_ptr<DownloadAgent> agent, std::shared_ptr<BackgroundTaskQueue> queue,
                         std::unique_ptr<ResourceValidator> validator);
    ~ResourceUpdaterLogic() override;
    void Update(const std::string& folder, const HashListings& files, bool more = false) override;
    void Add(const HashListings& files, bool more) override;
    void Reset() override;
    void Cancel() override;
    bool IsNewDownload(const std::string& name) override { return mAgent->IsNewDownload(name); }
    void Pause() override { mAgent->Pause(); }
    void Resume() override { mAgent->Resume(); }

private:
    void OnDownloaded(const std::string& path, const void* userData);
    void OnProgress(uint32_t received, uint32_t expected, const void* userData);
    void Unsubscribe();
    // The items of files not refused (refused ones are noted).
    std::list<DownloadItem> ItemsOf(const HashListings& files);
    // Every file is in and no more are coming: the whole update is checked.
    void Validate();

    std::shared_ptr<DownloadAgent> mAgent;
    std::shared_ptr<BackgroundTaskQueue> mQueue;
    std::unique_ptr<ResourceValidator> mValidator;
    HashListings mFiles;
    std::list<std::string> mRefused;
    std::string mFolder;
    int mCompleted = 0;
    int mExpected = 0;
    bool mMore = false;
    // The agent was handed this update's first files.
    bool mStarted = false;
    std::shared_ptr<uint64_t> mRun;
};

} // namespace Tavo::Content
