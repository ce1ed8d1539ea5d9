#pragma once
// What the ads SDK asks of a native in-game ad client (ad pictures the game draws on surfaces of
// its own scene, one channel per in-game placement) and how the client answers. The real client
// exists on the phone platforms only; on this platform the stand-in serves the pictures from the
// local game server.
//
// The client talks back through three callbacks given at its start: messages as JSON text
// {"type", "subtype", "data"} ("status", "placement" and "texture" messages; a texture's "info"
// carries its own JSON text {"id", "token", "width", "height", "aspectRatio"}), the new content
// of a channel after the SDK asked it to refresh that channel, and the pixels its renderer drew.
#include "sdk/vokads/core/PrivacyStatus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vokads {

// How the ad content reaches the game: "imageFile", "rgba32" (raw pixels, 4 bytes a pixel,
// rows top first) or "engine" (drawn by the engine through the renderer).
struct NativeAdStart {
    std::string urlScheme;
    std::string bundleId;
    std::string key;
    bool debug = false;
    std::string deliveryMethod;
};

// A channel's texture instance as the client made it.
struct NativeAdTexture {
    std::int64_t channelId = 0;
    std::int64_t token = 0;     // changes whenever the channel's texture is made anew
    std::int64_t renderId = 0;  // what the renderer is called with
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// One picture of a channel: RGBA32 pixels, width x height x 4 bytes, never changed once made
// (a new picture is a new buffer).
struct NativeAdFrame {
    std::shared_ptr<std::vector<std::uint8_t>> pixels;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

struct NativeAdCallbacks {
    std::function<void(const std::string& message)> message;
    std::function<void(std::int64_t channelId, const NativeAdFrame& frame)> content;
    std::function<void(std::int64_t renderId, const NativeAdFrame& frame)> pixels;
};

class INativeAdClient {
public:
    virtual ~INativeAdClient() = default;
    // The client's version number (5.42 and its patch releases are the ones this SDK speaks).
    virtual double versionNumber() const = 0;
    // Starts the client once; later calls do nothing. Callbacks may come on any thread, and
    // during the call that caused them.
    virtual void start(const NativeAdStart& settings, NativeAdCallbacks callbacks) = 0;
    virtual bool isStarted() const = 0;
    virtual void setCoppaRegulated(bool regulated) = 0;
    virtual void setTrackingPermission(bool allowed) = 0;
    virtual void setPrivacyStatus(const PrivacyStatus& status) = 0;
    // None when the client cannot make the instance (not started, a size it cannot serve).
    virtual std::optional<NativeAdTexture> createTextureInstance(const std::string& placement, std::int64_t width,
                                                                 std::int64_t height, std::int64_t permissions,
                                                                 bool shrinkToFit) = 0;
    virtual void releaseTextureInstance(std::int64_t channelId) = 0;
    virtual void setVisibilityScore(std::int64_t channelId, float screenSum, float planeSum, float minAngle) = 0;
    // Delivers the channel's current content through the "content" callback.
    virtual void refreshTexture(std::int64_t channelId) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // The render entry point: draws the texture of a render id and hands its pixels to the
    // "pixels" callback.
    virtual std::function<void(std::int64_t renderId)> rendererCallback() = 0;
};

} // namespace vokads
