#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/ChangeableImageContainer.h"

namespace Tavo {

// Fetches one picture into a file: the picture decoded and written again as a 32-bit TGA (never
// the bytes as they came). The application installs the real one; until it does, every fetch
// fails at once.
class IWebImageDownloader {
public:
    virtual ~IWebImageDownloader() = default;
    // Downloads url into destinationPath and calls done exactly once, on the main thread.
    virtual void Fetch(const std::string& url, const std::string& destinationPath, std::function<void(bool ok)> done) = 0;
};

// One downloaded picture. The file a picture is kept in is named by a hash of its address, in
// the pictures folder: no address can name a file anywhere else. As a changeable picture it
// holds the image of its current address, made by the application driver from that file when
// first asked for; elements drawing it hear when a new address's picture replaces it.
class WebImage : public std::enable_shared_from_this<WebImage>, public ChangeableImageContainer {
public:
    using LoadedListener = std::function<void(bool ok)>;

    static void SetDownloader(std::shared_ptr<IWebImageDownloader> downloader);
    // The pictures folder ("<documents>/pics/" by convention); empty: no file is ever cached.
    static void SetPicturesFolder(const std::string& folder);
    static const std::string& GetPicturesFolder();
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
};

} // namespace Tavo
