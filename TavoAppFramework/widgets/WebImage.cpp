#include "TavoAppFramework/widgets/WebImage.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

namespace Tavo {

namespace {

struct WebImageSharedState {
    std::shared_ptr<IWebImageDownloader> downloader;
    std::string folder;
    std::function<void(const std::string&)> recorder;
};

WebImageSharedState& WebImageState()
{
    static WebImageSharedState globals;
    return globals;
}

} // namespace

std::shared_ptr<WebImage> WebImage::Create()
{
    return std::shared_ptr<WebImage>(new WebImage());
}

void WebImage::SetDownloader(std::shared_ptr<IWebImageDownloader> downloader)
{
    WebImageState().downloader = std::move(downloader);
}

void WebImage::SetPicturesFolder(const std::string& folder)
{
    WebImageState().folder = folder;
    if (!WebImageState().folder.empty() && WebImageState().folder.back() != '/') WebImageState().folder += '/';
}

void WebImage::SetAccessRecorder(std::function<void(const std::string& url)> recorder)
{
    WebImageState().recorder = std::move(recorder);
}

std::string WebImage::GetCachePathForUrl(const std::string& url)
{
    if (url.empty() || WebImageState().folder.empty()) return std::string();
    return WebImageState().folder + SHA1HexOfString(url) + ".tga";
}

bool WebImage::IsCached(const std::string& url)
{
    const std::string path = GetCachePathForUrl(url);
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

namespace {

// The cache file holds a picture the image library reads back (a file cut short by a crash, or
// changed outside the game, does not).
bool CachedFileDecodes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return false;
    if (ImageLib::DecodeTGA(bytes.data(), bytes.size()))
        return true;
    // A picture put there in another of the library's forms is read as well.
    Buffer buffer;
    buffer.SetDataBytes(bytes.data(), bytes.size());
    return ImageLib::DecodeImageFromBuffer(buffer) != nullptr;
}

}  // namespace

void WebImage::SetUrl(const std::string& url)
{
    m_requestedUrl = url;
    if (WebImageState().recorder && !url.empty()) WebImageState().recorder(url);
    const std::string path = GetCachePathForUrl(url);
    if (IsCached(url)) {
        if (CachedFileDecodes(path)) {
            Settle(url, true);
            return;
        }
        // A cached file that does not read as a picture is fetched again.
        std::error_code removed;
        std::filesystem::remove(path, removed);
        ConnectionLog::LogInfo(__LINE__, "WebImage",
                               "the cached picture of " + url + " does not decode; fetched again");
    }
    if (url.empty() || path.empty() || !WebImageState().downloader) {
        Settle(url, false);
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(WebImageState().folder, error);
    std::weak_ptr<WebImage> self = weak_from_this();
    // A download of an earlier address goes on (its file serves a later picture of it), unheard.
    std::shared_ptr<WebImageFetch> fetch = WebImageState().downloader->Fetch(url, path, [self, url](bool ok) {
        if (!ok)
            ConnectionLog::LogInfo(__LINE__, "TaskFailed", "Failed to fetch picture : " + url);
        if (std::shared_ptr<WebImage> alive = self.lock())
            alive->Settle(url, ok);
    });
    // One that settled at once has nothing left to cancel.
    if (url == m_requestedUrl)
        m_fetch = fetch->IsOpen() ? std::move(fetch) : nullptr;
}

WebImage::~WebImage()
{
    // Nobody is left to want the picture: its transfer stops, and no reply of it comes back.
    if (std::shared_ptr<WebImageFetch> fetch = std::move(m_fetch))
        fetch->Cancel();
}

void WebImageFetch::SetAbort(std::function<void()> abort)
{
    if (m_open)
        m_abort = std::move(abort);
}

void WebImageFetch::Tell(bool ok)
{
    if (!m_open)
        return;
    m_open = false;
    m_abort = nullptr;
    // Moved out first: the outcome may drop the last hold on this fetch.
    std::function<void(bool)> done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(ok);
}

void WebImageFetch::Cancel()
{
    if (!m_open)
        return;
    m_open = false;
    m_cancelled = true;
    m_done = nullptr;
    std::function<void()> abort = std::move(m_abort);
    m_abort = nullptr;
    if (abort)
        abort();
}

Image* WebImage::GetImage() const
{
    if (m_image || m_imageTried || m_currentUrl.empty())
        return m_image.get();
    m_imageTried = true;
    TavoAppBase* app = TavoAppBase::GetInstance();
    AppDriver* driver = app ? app->GetAppDriver() : nullptr;
    const std::string path = GetCachePath();
    if (driver && IsCached(m_currentUrl))
        m_image.reset(driver->GetOptimizedImage(path));
    return m_image.get();
}

void WebImage::OnLastListenerRemoved()
{
    m_image.reset();
    m_imageTried = false;
}

void WebImage::Settle(const std::string& url, bool ok)
{
    // A reply for an address the picture no longer wants is dropped.
    if (url != m_requestedUrl) return;
    m_fetch.reset();
    if (ok) {
        // The elements drawing the old picture switch to the new one before it goes.
        std::unique_ptr<Image> previous = std::move(m_image);
        m_currentUrl = url;
        m_imageTried = false;
        if (GetListenerCount() > 0)
            NotifyImageChanged();
    }
    std::vector<std::pair<const void*, LoadedListener>> listeners = m_listeners;
    for (auto& entry : listeners) entry.second(ok);
}

void WebImage::AddLoadedListener(const void* owner, LoadedListener listener)
{
    m_listeners.emplace_back(owner, std::move(listener));
}

void WebImage::RemoveLoadedListener(const void* owner)
{
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [owner](const auto& entry) { return entry.first == owner; }),
                      m_listeners.end());
}

} // namespace Tavo
