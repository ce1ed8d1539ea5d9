#pragma once
// The process-wide wrapper around the native in-game ad client (named for the client it was made
// for): it checks the client's version and starts it, keeps the table of channels (one per
// in-game placement), turns the client's messages into "nativeAd" placement events for its
// delegate, and hands pixels between client and game.
//
// Until the wrapper is started (by the first consent update, and only with a client of the
// version it speaks) it has no channel table: a lookup finds nothing, and a channel the client
// still makes is not kept. The table is guarded by the wrapper's lock; delegates are called
// outside it.
#include "sdk/vokads/core/AdRecords.h"
#include "sdk/vokads/core/AppNotifications.h"
#include "sdk/vokads/mediation/NetworkConsent.h"
#include "sdk/vokads/nativeads/NativeAdClient.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vokads {

class AdsProxy;

// The receiver of the wrapper's placement events (the native-ad manager).
class AnzuDelegate {
public:
    virtual ~AnzuDelegate() = default;
    virtual void readyToSendPlacementEvent(const VokAdsPlacementEvent& event) = 0;
};

class AnzuWrapper {
public:
    using PixelCallback = std::function<void(const std::uint8_t* pixels)>;

    // The one wrapper; it lives until the process ends.
    static AnzuWrapper& sharedInstance();

    // The consent updater of the start-up path. Its first run connects a new native-ad manager
    // to the proxy (when given) and starts the shared wrapper over `client` with the app's
    // bundle id; every run hands the client the user's privacy state.
    static ConsentUpdater initialize(std::shared_ptr<INativeAdClient> client, std::string bundleId, std::string appKey,
                                     std::string urlScheme, std::string deliveryMethod, bool debug,
                                     std::shared_ptr<AdsProxy> proxy);
    // An updater that does nothing.
    static ConsentUpdater consentUpdater(bool debug);
    // The version the wrapper speaks: the client's version written with six decimals ("%f")
    // starts with "5.42".
    static bool versionMatches(double clientVersion);

    void setClient(std::shared_ptr<INativeAdClient> client);
    void initializeAnzu(const std::string& bundleId, const std::string& key, const std::string& urlScheme,
                        const std::string& deliveryMethod, bool debug);
    bool isStarted() const;

    void createChannel(const std::string& placement, std::int64_t width, std::int64_t height,
                       std::int64_t permissions, bool shrinkToFit);
    void destroyChannel(const std::string& placement);
    void setVisibilityScore(const std::string& placement, float screenSum, float planeSum, float minAngle);
    void loadDefaultImage(std::int64_t channelId);
    // A message of the client as received (JSON text); one that does not parse is logged and
    // dropped.
    void handleMessageText(const std::string& text);
    // The parsed message ({"type", "subtype", "data"}) and its text as received.
    void handleMessage(const Json& message, const std::string& originalString);

    // Makes the callback the receiver of the renderer's pixels and has the renderer draw the
    // placement's texture (when there is a renderer: not in RGBA32 delivery, where the pixels
    // come with each "contentUpdated" event).
    void getPixelData(const std::string& placement, PixelCallback callback);
    void applyTextureUpdatesToPlacement(const std::string& placement, PixelCallback callback);

    void setDelegate(std::weak_ptr<AnzuDelegate> delegate);
    // Releases every channel, stops observing the application and forgets the delegate; the
    // wrapper is unstarted again.
    void shutdown();
    void suspended();
    void resumed();

    // What the wrapper knows of a placement's channel (null when it has none): "channelId",
    // "token", "renderId", "width", "height", "aspectRatio".
    Json channelInfo(const std::string& placement) const;
    bool isDebug() const;
    std::string deliveryMethod() const;

private:
    AnzuWrapper() = default;
    void send(const VokAdsPlacementEvent& event);
    void onTextureInfo(const Json& data);
    void onContent(std::int64_t channelId, const NativeAdFrame& frame);
    void onPixels(const NativeAdFrame& frame);
    std::string placementOfChannel(std::int64_t channelId) const;

    mutable std::recursive_mutex mMutex;
    // Held by the start-up path's consent updater (and the host); the wrapper only borrows it.
    std::weak_ptr<INativeAdClient> mClient;
    bool mMapsMade = false;
    std::map<std::string, std::int64_t> mPlacementNameToChannelID;
    std::map<std::int64_t, std::string> mChannelIDToPlacementName;
    std::map<std::string, Json> mPlacementName2channelInfo;
    bool mIsDebug = false;
    bool mMediaSourceImageFile = false;
    bool mMediaSourceRGBA32 = false;
    bool mMediaSourceEngine = false;
    std::function<void(std::int64_t renderId)> mRendererCallback;
    PixelCallback mPixelDataCallback;
    std::weak_ptr<AnzuDelegate> mDelegate;
    AppObserverId mAppObserver = 0;
};

} // namespace vokads
