#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/widgets/ChangeableImageContainer.h"

namespace ImageLib {
class Image;
}

namespace Tavo {

class WebImage;

// The download of one web image's picture as the web image holds it: the game's picture fetch
// task, which lives in its task sequence. It attaches itself to its web image when it is made and
// detaches when it ends or goes; in between it tells the web image the picture (OnImageReceived)
// or the failure (OnFetchFailed), and then its final status (OnTaskCompleted, OnTaskError,
// OnTaskCancelled with the URL as the report name).
class IWebImageFetchTask {
public:
    // Stops this picture's request (only this one, not its channel) and marks the task cancelled.
    virtual void CancelExternalExecution() = 0;
    // The web image goes: from now on the task reports to nothing and never touches it.
    virtual void ReleaseWebImage() = 0;

protected:
    ~IWebImageFetchTask() = default;
};

// A picture named by a URL (promotions, in-house ads, downloadable art). Given a URL it takes the
// picture from its cache file when that loads, or has a picture fetch task download it once; a
// downloaded picture is written to its cache file first and then made the image this container
// holds. Its listeners hear whether each load worked. The cache file of a URL is the pictures
// folder, the URL's SHA-1 in 40 lowercase hex digits and ".tga": no URL can name a file anywhere
// else. A fetch that failed is started again by the next SetUrl of its URL (a downloadable image
// asks again when the network comes back). All of it runs on the main thread.
class WebImage : public ChangeableImageContainer {
public:
    using LoadedListener = std::function<void(bool ok)>;
    using CompletionCallback = std::function<void(bool ok)>;
    // Makes a picture fetch task for `url` that reports to `owner` (it attaches itself to it) and
    // appends it to the running task sequences in a one-task sequence, neither blocking nor modal;
    // false when it could not (no sequences run yet): the fetch has then failed.
    using FetchTaskStarter = bool(WebImage& owner, const std::string& url);

    // The game's picture fetch tasks; set by the program's assembly while its task sequences run.
    static Seam<FetchTaskStarter>& FetchTaskStarterHook();
    // The pictures folder ("<caches>/pics/" by convention); empty: no file is ever cached.
    static void SetPicturesFolder(const std::string& folder);
    // The cache file of any URL; empty for an empty URL. Also read by the access history's
    // deletion cycle.
    static std::string CachePathForUrl(const std::string& url);
    static bool CacheFileExists(const std::string& url);
    // Every URL whose image a web image takes is reported here (the access history listens).
    static void SetAccessRecorder(std::function<void(const std::string& url)> recorder);

    static std::shared_ptr<WebImage> Create();
    ~WebImage() override;

    // Asks for the picture of url. The held image's own URL answers true at once; a URL whose
    // fetch runs is answered when it ends; an empty URL answers false and keeps the image.
    void SetUrl(const std::string& url);
    // The URL of the image held now (empty when none), and the one being loaded or fetched.
    const std::string& GetCurrentUrl() const { return m_currentUrl; }
    const std::string& GetPendingUrl() const { return m_pendingUrl; }
    std::string GetCachePath() const { return CachePathForUrl(m_currentUrl); }
    // The last load or fetch produced the image.
    bool IsLoaded() const { return m_loaded; }
    // The cell grid every image this object takes is given.
    void SetCellGrid(int32_t rows, int32_t columns);

    // The one callback told each load's result (after the listeners when a picture arrives,
    // before them when it comes from the cache file).
    void SetCompletionCallback(CompletionCallback callback) { m_completionCallback = std::move(callback); }
    void ClearCompletionCallback() { m_completionCallback = nullptr; }
    // The loaded event: listeners keyed by an owner, told in order; removing an owner drops all
    // of its listeners.
    void AddLoadedListener(const void* owner, LoadedListener listener, bool atFront = false);
    void RemoveLoadedListener(const void* owner);
    size_t GetLoadedListenerCount() const { return m_listeners.size(); }

    // The held picture; null before one was loaded. While no element draws it the image (a
    // texture of the render device) is not kept: it is made again from the cache file when asked.
    Image* GetImage() const override;

    // What the picture fetch task tells. The picture of url arrived: written to its cache file and
    // then taken (imageData is cleared when the image now owns its pixels, or when nothing draws
    // it yet and the file alone keeps it).
    void OnImageReceived(std::unique_ptr<ImageLib::Image>& imageData, const std::string& url);
    // The reply was no picture, or the request failed; the task's final status follows.
    void OnFetchFailed();
    // The task's final status, with its report name (the URL it fetched).
    void OnTaskCompleted(const std::string& name);
    void OnTaskError(const std::string& name);
    void OnTaskCancelled(const std::string& name);
    // A task starts or stops reporting to this web image.
    void AttachFetchTask(IWebImageFetchTask* task);
    void DetachFetchTask(IWebImageFetchTask* task);
    // The fetch task running for the latest URL asked for; null when none runs.
    IWebImageFetchTask* GetFetchTask() const;

protected:
    void OnLastListenerRemoved() override;

private:
    WebImage() = default;
    void Load(const std::string& url);
    void StartFetch();
    void SetImage(std::unique_ptr<Image> image, const std::string& url);
    // An image is held (or can be made again from its file) for currentUrl.
    bool HoldsImage() const { return !m_currentUrl.empty() && (m_image || m_loaded); }
    // The application driver's image of a cache file; without a driver (no renderer) the
    // file's pixels decoded into a memory image. Null when the file is no picture.
    static std::unique_ptr<Image> ImageFromFile(const std::string& path);
    std::unique_ptr<Image> ImageFromData(std::unique_ptr<ImageLib::Image>& data, const std::string& path);
    void FireLoaded(bool ok);
    void TellCompletion(bool ok);
    void EndFailedFetch(const std::string& name, bool logged);

    std::string m_currentUrl;
    std::string m_pendingUrl;
    // Made from the picture when it loads; dropped while nobody draws it (pictures live in
    // process-wide caches, and a texture must not outlive the render device that made it).
    mutable std::unique_ptr<Image> m_image;
    bool m_loaded = false;
    int32_t m_cellRows = 1;
    int32_t m_cellColumns = 1;
    // Guards m_fetchTask (start, end of a fetch, destruction).
    mutable std::recursive_mutex m_fetchLock;
    IWebImageFetchTask* m_fetchTask = nullptr;
    // Every task that still reports here: each is released when this web image goes.
    std::vector<IWebImageFetchTask*> m_reportingTasks;
    CompletionCallback m_completionCallback;
    std::vector<std::pair<const void*, LoadedListener>> m_listeners;
};

}  // namespace Tavo
