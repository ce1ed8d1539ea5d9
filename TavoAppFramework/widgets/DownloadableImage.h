#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

class WebImage;

// What downloadable pictures need from their surroundings: the sprite-frame cache of the
// screens (an engine adapter installs it), the network status, crash-report values, the
// content server's assets address and client version, and resource-group unloading.
struct DownloadableImageServices {
    Seam<void(const std::string& plist)> addSheet{"DownloadableImageServices::addSheet"};
    Seam<void(const std::string& plist)> removeSheet{"DownloadableImageServices::removeSheet"};
    Seam<bool(const std::string& plist)> isSheetLoaded{"DownloadableImageServices::isSheetLoaded"};
    Seam<bool(const std::string& frameName)> hasFrame{"DownloadableImageServices::hasFrame"};
    Seam<bool()> isNetworkAvailable{"DownloadableImageServices::isNetworkAvailable"};
    Seam<void(const std::string& key, const std::string& value)> setCrashReportValue{
        "DownloadableImageServices::setCrashReportValue"};
    Seam<std::string()> assetsUrl{"DownloadableImageServices::assetsUrl"};
    Seam<int()> clientVersionCode{"DownloadableImageServices::clientVersionCode"};
    Seam<void(const std::string& group)> unloadResourceGroup{"DownloadableImageServices::unloadResourceGroup"};
    // The art-resolution folder ("2x" by default) and its group suffix ("2X").
    std::function<std::string()> resolutionFolder;
};

DownloadableImageServices& GetDownloadableImageServices();

// Network status changes reach waiting pictures through here (0: no network).
namespace ImageNetworkStatus {
void AddListener(const void* owner, std::function<void(int oldStatus, int newStatus)> listener);
void RemoveListener(const void* owner);
void NotifyChanged(int oldStatus, int newStatus);
size_t ListenerCount();
} // namespace ImageNetworkStatus

// Texture sources, as the engine image view counts them.
constexpr int kTextureSourceFile = 0;
constexpr int kTextureSourceFrame = 1;

// One item picture: a sprite frame shipped with the app and, when it has an address, the
// downloaded file that replaces the frame once it arrives. A failed download while offline is
// tried again when the network comes back.
class KruspImage {
public:
    KruspImage(const std::string& url, const std::string& frameName, int kind);
    virtual ~KruspImage();
    KruspImage(const KruspImage&) = delete;
    KruspImage& operator=(const KruspImage&) = delete;

    std::string GetTexturePath() const;
    int GetTextureSource() const { return mTextureSource; }
    int GetKind() const { return mKind; }
    const std::string& GetUrl() const { return mUrl; }
    // The downloaded picture behind this entry; none for a picture that is only a sprite frame.
    const std::shared_ptr<WebImage>& GetWebImage() const { return mWebImage; }
    const std::string& GetFrameName() const { return mFrameName; }

    // Fired (with true) each time the download settles; keyed by owner.
    void AddReadyListener(const void* owner, std::function<void(bool)> listener);
    void RemoveReadyListener(const void* owner);
    size_t GetReadyListenerCount() const { return mOnReady.size(); }

    void OnWebImageLoaded(bool ok);
    void OnNetworkStatusChanged(int oldStatus, int newStatus);

private:
    std::string mFrameName;
    std::string mUrl;
    std::shared_ptr<WebImage> mWebImage;
    int mTextureSource = kTextureSourceFrame;
    int mKind = 0;
    bool mWaitingForNetwork = false;
    std::vector<std::pair<const void*, std::function<void(bool)>>> mOnReady;
};

// The pictures of one kind: its sprite sheet and download folder, item key -> frame name and
// address, and one shared picture per key.
class KruspImageGroup : public QZ::Messaging::IHandler {
public:
    // Sent when the client version the download folder follows changes.
    static constexpr int kClientVersionChangedMessage = 105;

    explicit KruspImageGroup(int kind);
    ~KruspImageGroup() override;

    std::shared_ptr<KruspImage> GetImage(const std::string& key, bool localOnly);
    // (url, frame name) of a key.
    std::pair<std::string, std::string> GetImageNames(const std::string& key) const;
    void Clear();
    void EnsureSheetLoaded();
    std::string GetResourceGroupName() const;
    bool HandleMessage(int32_t messageId, void* payload) override;

    int GetKind() const { return mKind; }
    const std::string& GetBaseUrl() const { return mBaseUrl; }
    const std::string& GetSheetName() const { return mSheetName; }
    size_t GetImageCount() const { return mImages.size(); }

    // The table of kinds: sheet, download suffix, group-name part, naming rule.
    enum class Naming { Download, UrlKey, LocalName };
    struct KindInfo {
        const char* sheet;
        const char* suffix;  // null: not downloaded from the assets folder
        const char* groupPart;
        Naming naming;
    };
    static KindInfo GetKindInfo(int kind);

private:
    void Setup();
    std::string SheetPlist() const;

    std::map<std::string, std::shared_ptr<KruspImage>> mImages;
    int mKind = 0;
    std::string mBaseUrl;
    std::string mSheetName;
};

} // namespace Tavo
