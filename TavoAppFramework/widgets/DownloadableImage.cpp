/*
 * Hands out item pictures that start as sprite frames and switch to a downloaded file once it
 * arrives. A group turns a key into an address and a frame name and keeps one shared picture per
 * key; the picture drives a WebImage, whose loaded callback picks the texture source and then
 * calls the ready listeners. A download that fails offline puts the picture on one process-wide
 * listener list, and the next change to a live network sets the address again. Constructing a
 * group already calls the services, so they have to be in place by then.
 */
#include "TavoAppFramework/widgets/DownloadableImage.h"

#include <algorithm>

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/widgets/WebImage.h"

namespace Tavo {

namespace {

// Never destroyed: pictures still held by the image cache's groups at exit are destroyed after
// every function-local static made before them, and each takes itself off this list.
std::vector<std::pair<const void*, std::function<void(int, int)>>>& StatusListeners()
{
    static auto* listeners = new std::vector<std::pair<const void*, std::function<void(int, int)>>>();
    return *listeners;
}

std::string ImageResolutionFolder()
{
    const DownloadableImageServices& services = GetDownloadableImageServices();
    return services.resolutionFolder ? services.resolutionFolder() : std::string("2x");
}

} // namespace

DownloadableImageServices& GetDownloadableImageServices()
{
    static DownloadableImageServices services;
    return services;
}

namespace ImageNetworkStatus {

void AddListener(const void* owner, std::function<void(int, int)> listener)
{
    StatusListeners().emplace_back(owner, std::move(listener));
}

void RemoveListener(const void* owner)
{
    auto& listeners = StatusListeners();
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(), [owner](const auto& e) { return e.first == owner; }),
                    listeners.end());
}

void NotifyChanged(int oldStatus, int newStatus)
{
    // Listeners remove themselves while they are called: walk a copy, skip the removed ones.
    auto copy = StatusListeners();
    for (auto& entry : copy) {
        auto& live = StatusListeners();
        // Calling from the copy keeps a listener's captured state alive while it removes itself.
        // One added during the walk, such as a picture whose retry fails at once, is not in the
        // copy and waits for the next change.
        if (std::any_of(live.begin(), live.end(), [&](const auto& e) { return e.first == entry.first; }))
            entry.second(oldStatus, newStatus);
    }
}

size_t ListenerCount()
{
    return StatusListeners().size();
}

} // namespace ImageNetworkStatus

// --- KruspImage --------------------------------------------------------------------------------

KruspImage::KruspImage(const std::string& url, const std::string& frameName, int kind)
    : mFrameName(frameName), mUrl(url), mKind(kind)
{
    // Without an address there is no WebImage, and the picture stays on its sprite frame for good.
    if (mUrl.empty()) return;
    mWebImage = WebImage::Create();
    // Registered before SetUrl, so a load that settles inside that call is still heard.
    mWebImage->AddLoadedListener(this, [this](bool ok) { OnWebImageLoaded(ok); });
    mWebImage->SetUrl(mUrl);
}

KruspImage::~KruspImage()
{
    // Both callbacks capture this as a raw pointer, so they must be gone before the picture is.
    if (mWebImage) mWebImage->RemoveLoadedListener(this);
    ImageNetworkStatus::RemoveListener(this);
}

std::string KruspImage::GetTexturePath() const
{
    if (mTextureSource == kTextureSourceFile && mWebImage) return mWebImage->GetCachePath();
    return mFrameName;
}

void KruspImage::AddReadyListener(const void* owner, std::function<void(bool)> listener)
{
    mOnReady.emplace_back(owner, std::move(listener));
}

void KruspImage::RemoveReadyListener(const void* owner)
{
    mOnReady.erase(std::remove_if(mOnReady.begin(), mOnReady.end(), [owner](const auto& e) { return e.first == owner; }),
                   mOnReady.end());
}

void KruspImage::OnWebImageLoaded(bool ok)
{
    const DownloadableImageServices& services = GetDownloadableImageServices();
    if (ok) {
        mTextureSource = kTextureSourceFile;
    } else {
        mTextureSource = kTextureSourceFrame;
        const bool online = services.isNetworkAvailable();
        if (online) {
            services.setCrashReportValue("WebImageFetchFailed", mWebImage ? mWebImage->GetCurrentUrl() : std::string());
        } else if (!mWaitingForNetwork) {
            // The flag keeps a picture to one entry on the status list however often it fails
            // offline. A failure while online is reported instead and waits for nothing.
            mWaitingForNetwork = true;
            ImageNetworkStatus::AddListener(this, [this](int o, int n) { OnNetworkStatusChanged(o, n); });
        }
    }
    // A copy, because a listener may add or remove entries while it runs. The argument is true
    // after a failure too; GetTextureSource tells the outcome.
    auto listeners = mOnReady;
    for (auto& entry : listeners) entry.second(true);
}

void KruspImage::OnNetworkStatusChanged(int oldStatus, int newStatus)
{
    // A change from 0 to 1 retries; 1 to 0 is ignored and the picture stays on the list.
    if (newStatus == oldStatus || newStatus == 0) return;
    // Cleared before SetUrl, so that another offline failure can register again.
    mWaitingForNetwork = false;
    ImageNetworkStatus::RemoveListener(this);
    if (mWebImage) mWebImage->SetUrl(mUrl);
}

// --- KruspImageGroup ---------------------------------------------------------------------------

KruspImageGroup::KindInfo KruspImageGroup::GetKindInfo(int kind)
{
    // Kinds 0 and 2 share one row. Kind 9 uses the sheet of kind 3 but has its own resource-group
    // name.
    switch (kind) {
    case 0: return {"CommonImages_Dudu", "/inventory", "CommonImages_Dudu", Naming::Download};
    case 1: return {"CommonImages_Boosts", "/boost_inventory", "CommonImages_Boosts", Naming::Download};
    case 2: return {"CommonImages_Dudu", "/inventory", "CommonImages_Dudu", Naming::Download};
    case 3: return {"CommonImages_Misc", nullptr, "Misc", Naming::LocalName};
    case 4: return {"Store", nullptr, "Store", Naming::LocalName};
    case 5: return {"chest", nullptr, "chest", Naming::UrlKey};
    case 6: return {"currency1", nullptr, "currency1", Naming::UrlKey};
    case 7: return {"coins", nullptr, "coins", Naming::UrlKey};
    case 8: return {"spins", nullptr, "spins", Naming::UrlKey};
    case 9: return {"CommonImages_Misc", nullptr, "Tournaments", Naming::LocalName};
    default: return {"CommonImages_Misc", nullptr, "Misc", Naming::LocalName};
    }
}

KruspImageGroup::KruspImageGroup(int kind) : mKind(kind)
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        if (!dispatcher->IsSubscribed(this, kClientVersionChangedMessage)) dispatcher->Subscribe(this, kClientVersionChangedMessage, 0);
    Setup();
}

KruspImageGroup::~KruspImageGroup()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        if (dispatcher->IsSubscribed(this, kClientVersionChangedMessage))
            dispatcher->Unsubscribe(this, kClientVersionChangedMessage, QZ::Messaging::Dispatcher::kAnyPriority);
}

std::string KruspImageGroup::SheetPlist() const
{
    std::string path = mSheetName + "/%s.plist";
    path.replace(path.find("%s"), 2, ImageResolutionFolder());
    return path;
}

void KruspImageGroup::Setup()
{
    const DownloadableImageServices& services = GetDownloadableImageServices();
    const KindInfo info = GetKindInfo(mKind);
    const std::string assets = services.assetsUrl();
    const int version = services.clientVersionCode();
    // No slash is added after the assets address, so it must bring its own: "A/" with version 7
    // and kind 1 gives "A/iphone/7/boost_inventory".
    mBaseUrl = assets + "iphone" + "/" + std::to_string(version) + (info.suffix ? info.suffix : "");
    mSheetName = info.sheet;
    // SheetPlist reads mSheetName, so the name has to be set first.
    services.addSheet(SheetPlist());
}

void KruspImageGroup::EnsureSheetLoaded()
{
    const DownloadableImageServices& services = GetDownloadableImageServices();
    const std::string plist = SheetPlist();
    if (services.isSheetLoaded(plist)) return;
    services.addSheet(plist);
}

std::pair<std::string, std::string> KruspImageGroup::GetImageNames(const std::string& key) const
{
    switch (GetKindInfo(mKind).naming) {
    case Naming::Download:
        // Key "sword" of kind 0 gives the frame "CommonImages_Dudu/sword_2x.png". The _2x here is
        // fixed and does not follow the resolution folder.
        return {mBaseUrl + "/" + key + "_2x.png", mSheetName + "/" + key + "_2x.png"};
    case Naming::UrlKey: {
        // The key is itself the address, and the frame is named after its last part: "a/b/gem.png"
        // of kind 5 gives "chest/gem.png".
        const size_t slash = key.rfind('/');
        const std::string last = slash == std::string::npos ? std::string() : key.substr(slash + 1);
        return {key, mSheetName + "/" + last};
    }
    case Naming::LocalName:
    default:
        return {key, mSheetName + "/" + key + ".png"};
    }
}

std::shared_ptr<KruspImage> KruspImageGroup::GetImage(const std::string& key, bool localOnly)
{
    auto [url, frame] = GetImageNames(key);
    auto it = mImages.find(key);
    // The stored picture wins whatever localOnly says, so the first request for a key decides
    // whether it downloads, until Clear.
    if (it != mImages.end()) return it->second;
    if (!localOnly) {
        auto image = std::make_shared<KruspImage>(url, frame, mKind);
        mImages[key] = image;
        return image;
    }
    const DownloadableImageServices& services = GetDownloadableImageServices();
    // A missing frame is not remembered, so the same key can succeed once its sheet is loaded.
    if (services.hasFrame(frame)) {
        auto image = std::make_shared<KruspImage>(std::string(), frame, mKind);
        mImages[key] = image;
        return image;
    }
    return nullptr;
}

void KruspImageGroup::Clear()
{
    // This drops the group's own shares; a picture a caller still holds lives on.
    mImages.clear();
    const DownloadableImageServices& services = GetDownloadableImageServices();
    services.removeSheet(SheetPlist());
    services.unloadResourceGroup(GetResourceGroupName());
}

std::string KruspImageGroup::GetResourceGroupName() const
{
    // Kind 0 at 2x gives "COCOS_COMMONIMAGES_DUDU_2X".
    return UppercaseString("COCOS_" + std::string(GetKindInfo(mKind).groupPart) + "_" + ImageResolutionFolder());
}

bool KruspImageGroup::HandleMessage(int32_t messageId, void*)
{
    // Setup rebuilds the address with the new version; pictures already stored keep the address
    // they were made with.
    if (messageId == kClientVersionChangedMessage) Setup();
    return true;
}

} // namespace Tavo
