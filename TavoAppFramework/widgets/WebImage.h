#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/ChangeableImageContainer.h"

namespace Tavo {

// One picture's download as both ends hold it: the downloader tells the outcome through Tell,
// and the asker may Cancel before that, when it no longer wants the picture (a web image that
// goes away). Whichever comes first wins and the other does nothing: a cancelled fetch never
// tells its outcome, and a fetch that has told it cancels nothing.
class WebImageFetch {
public:
    explicit WebImageFetch(std::function<void(bool ok)> done) : m_done(std::move(done)) {}
    WebImageFetch(const WebImageFetch&) = delete;
    WebImageFetch& operator=(const WebImageFetch&) = delete;

    // How the downloader stops its transfer; it runs on Cancel and must not tell the outcome.
    // Set while the fetch is still open (a fetch that settled at once needs none).
    void SetAbort(std::function<void()> abort);
    void Tell(bool ok);
    void Cancel();
    // Neither told nor cancelled yet.
    bool IsOpen() const { return m_open; }
    bool WasCancelled() const { return m_cancelled; }

private:
    std::function<void(bool ok)> m_done;
    std::function<void()> m_abort;
    bool m_open = true;
    bool m_cancelled = false;
};

// Fetches one picture into a file: the picture decoded and written again as a 32-bit TGA (never
// the bytes as they came). The application installs the real one; until it does, every fetch
// fails at once.
class IWebImageDownloader {
public:
    virtual ~IWebImageDownloader() = default;
    // Downloads url into destinationPath and tells the outcome exactly once, on the main thread,
    // unless the fetch is cancelled first. The hold it answers may be dropped at any time.
    std::shared_ptr<WebImageFetch> Fetch(const std::string& url, const std::string& destinationPath,
                                         std::function<void(bool ok)> done)
    {
        auto fetch = std::make_shared<WebImageFetch>(std::move(done));
        Start(url, destinationPath, fetch);
        return fetch;
    }

protected:
    // Starts the transfer of one fetch: Tell when it ends, and SetAbort so that a Cancel stops it.
    virtual void Start(const std::string& url, const std::string& destinationPath,
                       const std::shared_ptr<WebImageFetch>& fetch) = 0;
    // Another downloader's transfer for a fetch this one hands on.
    static void StartOn(IWebImageDownloader& other, const std::string& url, const std::string& destinationPath,
                        const std::shared_ptr<WebImageFetch>& fetch)
    {
        other.Start(url, destinationPath, fetch);
    }
};

// One downloaded picture. The file a picture is kept in is named by a hash of its address, in
// the pictures folder: no address can name a file anywhere else. A picture destroyed while its
// download runs cancels it: the transfer stops and its reply reaches nothing. As a changeable picture it
// holds the image of its current address, made by the application driver from that file when
// first asked for; elements drawing it hear when a new address's picture replaces it.
class WebImage : public std::enable_shared_from_this<WebImage>, public ChangeableImageContainer {
public:
    using LoadedListener = std::function<void(bool ok)>;

    static void SetDownloader(std::shared_ptr<IWebImageDownloader> downloader);
    // The pictures folder ("<documents>/pics/" by convention); empty: no file is ever cached.
    static void SetPicturesFolder(const std::string& folder);
    // The cache file of an address: the folder, the address's SHA-1 in 40 lowercase hex digits
    // and ".tga", whatever the address's own ending (the file is always the TGA the downloader
    // wrote, the same name the picture fetch task gives it).
    static std::string GetCachePathForUrl(const std::string& url);
    static bool IsCached(const std::string& url);
    // Every address handed to a web image is reported here (the access history listens).
    static void SetAccessRecorder(std::function<void(const std::string& url)> recorder);

    static std::shared_ptr<WebImage> Create();
    // Starts the picture's download (or reuses its cached file) and fires the loaded event when
    // it settles. The current address becomes url only when the picture is there.
    void SetUrl(const std::string& url);
    const std::string& GetCurrentUrl() const { return m_currentUrl; }
    const std::string& GetRequestedUrl() const { return m_requestedUrl; }
    std::string GetCachePath() const { return GetCachePathForUrl(m_currentUrl); }

    // Listeners are keyed by an owner; removing an owner drops all of its listeners.
    void AddLoadedListener(const void* owner, LoadedListener listener);
    void RemoveLoadedListener(const void* owner);
    size_t GetLoadedListenerCount() const { return m_listeners.size(); }

    // The current address's picture; null before one has come, or when its file does not load.
    Image* GetImage() const override;

    ~WebImage() override;

protected:
    // A picture nobody draws is not kept: its image (a texture of the render device) goes, and
    // is made again from the file when next asked for.
    void OnLastListenerRemoved() override;

private:
    WebImage() = default;
    void Settle(const std::string& url, bool ok);

    std::string m_requestedUrl;
    std::string m_currentUrl;
    // Made on demand from the cache file of m_currentUrl; one try per address.
    mutable std::unique_ptr<Image> m_image;
    mutable bool m_imageTried = false;
    std::vector<std::pair<const void*, LoadedListener>> m_listeners;
    // The download of the latest address asked for while it runs.
    std::shared_ptr<WebImageFetch> m_fetch;
};

} // namespace Tavo
