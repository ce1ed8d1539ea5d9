#pragma once
// The native in-game ad client of this platform. Each texture instance asks the local game
// server for an ad of its placement ("vokads/v1/ad", format "NATIVE", the channel's size), as
// the stand-in mediation client does, so the server's scripted outcomes apply: no fill or an
// error makes the channel "empty" (the SDK then reports default content), a fill fetches the
// ad's picture ("vokads/v1/creative", a binary PPM), turns it into RGBA32 pixels and announces
// the texture ("texture"/"info"); the SDK's refresh then delivers the pixels. The first visibility
// score that finds a channel's picture on screen is its impression: told to the SDK
// ("placement"/"impression") and reported to the server ("vokads/v1/native/impression", a POST
// of {"adUnit", "creativeId"}), once for each picture. Everything the SDK
// hands it (start settings, privacy, visibility, pause) is kept and can be read back.
#include "sdk/vokads/nativeads/NativeAdClient.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <map>
#include <mutex>

namespace vokads {

// The RGBA32 pixels of a binary PPM ("P6", maximum value 1 to 255, sides up to `maxSide`);
// none for anything else.
std::optional<NativeAdFrame> decodePortablePixmap(const std::vector<std::uint8_t>& bytes, std::int64_t maxSide);

class StandInNativeAdClient : public INativeAdClient, public std::enable_shared_from_this<StandInNativeAdClient> {
public:
    // The version this client speaks.
    static constexpr double kVersion = 5.42;

    // `serverBase`: scheme, host and port of the local game server ("http://127.0.0.1:8080").
    StandInNativeAdClient(std::shared_ptr<vokcentralservices::IPlatform> platform, std::string serverBase);

    double versionNumber() const override { return kVersion; }
    void start(const NativeAdStart& settings, NativeAdCallbacks callbacks) override;
    bool isStarted() const override;
    void setCoppaRegulated(bool regulated) override;
    void setTrackingPermission(bool allowed) override;
    void setPrivacyStatus(const PrivacyStatus& status) override;
    std::optional<NativeAdTexture> createTextureInstance(const std::string& placement, std::int64_t width,
                                                         std::int64_t height, std::int64_t permissions,
                                                         bool shrinkToFit) override;
    void releaseTextureInstance(std::int64_t channelId) override;
    void setVisibilityScore(std::int64_t channelId, float screenSum, float planeSum, float minAngle) override;
    void refreshTexture(std::int64_t channelId) override;
    void pause() override;
    void resume() override;
    std::function<void(std::int64_t renderId)> rendererCallback() override;

    // What the SDK handed it, for the tests and the debug log.
    NativeAdStart startSettings() const;
    PrivacyStatus privacyStatus() const;
    bool paused() const;
    // The channels the client holds, by id.
    std::vector<std::int64_t> channels() const;
    // The permissions and last visibility score ({screenSum, planeSum, minAngle}) of a channel.
    std::int64_t permissions(std::int64_t channelId) const;
    std::vector<float> visibility(std::int64_t channelId) const;

    // The reply of the ad server for a channel, as received (status, body).
    void onAdReply(std::int64_t channelId, std::int64_t token, int status, const std::vector<std::uint8_t>& body);
    void onPicture(std::int64_t channelId, std::int64_t token, int status, const std::vector<std::uint8_t>& body);

private:
    struct Channel {
        std::string placement;
        std::int64_t token = 0;
        std::int64_t width = 0;
        std::int64_t height = 0;
        std::int64_t permissions = 0;
        std::vector<float> visibility;
        NativeAdFrame frame;
        std::string creativeId;
        bool impressionReported = false;
    };
    void message(const Json& message);
    void empty(std::int64_t channelId, const std::string& error);
    bool current(std::int64_t channelId, std::int64_t token) const;

    std::shared_ptr<vokcentralservices::IPlatform> mPlatform;
    std::string mServerBase;
    mutable std::mutex mMutex;
    bool mStarted = false;
    NativeAdStart mStart;
    NativeAdCallbacks mCallbacks;
    bool mCoppa = false;
    bool mTracking = false;
    PrivacyStatus mPrivacy;
    bool mPaused = false;
    std::int64_t mNextChannel = 1;
    std::int64_t mNextToken = 1;
    std::map<std::int64_t, Channel> mChannels;
};

} // namespace vokads
