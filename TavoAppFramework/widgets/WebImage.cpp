#include "TavoAppFramework/widgets/WebImage.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "TavoAppFramework/core/HexFormat.h"
#include "TavoAppFramework/core/SHA256.h"
#include "TavoAppFramework/core/StringUtils.h"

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

std::string LowerExtensionOf(const std::string& url)
{
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::string();
    return LowercaseString(path.substr(dot + 1));
}

std::string AddressHashHex(const std::string& url)
{
    Sha256Context context;
    Sha256Init(context);
    Sha256Update(context, url.data(), static_cast<std::uint32_t>(url.size()));
    std::uint8_t digest[32];
    Sha256Final(context, digest);
    return HexOfBytes(digest, sizeof digest);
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

const std::string& WebImage::GetPicturesFolder()
{
    return WebImageState().folder;
}

void WebImage::SetAccessRecorder(std::function<void(const std::string& url)> recorder)
{
    WebImageState().recorder = std::move(recorder);
}

std::string WebImage::GetCachePathForUrl(const std::string& url)
{
    if (url.empty() || WebImageState().folder.empty()) return std::string();
    const std::string ext = LowerExtensionOf(url);
    const std::string suffix = ext == "png" ? ".png" : (ext == "jpg" || ext == "jpeg") ? ".jpg" : "";
    return WebImageState().folder + AddressHashHex(url) + suffix;
}

bool WebImage::IsCached(const std::string& url)
{
    const std::string path = GetCachePathForUrl(url);
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

void WebImage::SetUrl(const std::string& url)
{
    m_requestedUrl = url;
    if (WebImageState().recorder && !url.empty()) WebImageState().recorder(url);
    if (IsCached(url)) {
        Settle(url, true);
        return;
    }
    const std::string path = GetCachePathForUrl(url);
    if (url.empty() || path.empty() || !WebImageState().downloader) {
        Settle(url, false);
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(WebImageState().folder, error);
    std::weak_ptr<WebImage> self = weak_from_this();
    WebImageState().downloader->Fetch(url, path, [self, url](bool ok) {
        // A picture dropped while its download ran hears nothing.
        if (std::shared_ptr<WebImage> alive = self.lock()) alive->Settle(url, ok);
    });
}

void WebImage::Settle(const std::string& url, bool ok)
{
    // A reply for an address the picture no longer wants is dropped.
    if (url != m_requestedUrl) return;
    if (ok) m_currentUrl = url;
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
