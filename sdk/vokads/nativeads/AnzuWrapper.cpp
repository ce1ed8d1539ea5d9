/*
 * Carries a native ad client from its first consent update to shutdown and matches what it sends
 * back to placements. The updater made by initialize calls initializeAnzu, which resets the
 * channel tables and registers the callbacks; messages and frames then arrive by channel id and
 * leave as events through send. Three maps under mMutex describe the channels and have to change
 * together: name to id, id to name, and name to info. Methods mostly copy what they need under the
 * lock and call the client after releasing it. The pixel path differs: renderer and receiver run
 * with the lock held.
 */
#include "sdk/vokads/nativeads/AnzuWrapper.h"

#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/nativeads/NativeAdManager.h"
#include "sdk/vokads/router/Router.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace vokads {

namespace {

constexpr const char* kNetwork = "anzu";
// Has to stay four characters long, since versionMatches compares exactly four; with another
// length no version would match.
constexpr const char* kVersionPrefix = "5.42";

// A value read as an integer the way the client's numbers and texts are: a number (truncated
// and bounded), a text's leading decimal digits, a boolean as 0 or 1; anything else 0.
std::int64_t asInteger(const Json& value)
{
    // Just below the 64-bit maximum of about 9.22e18, so the cast after clamping stays in range;
    // casting a larger double would be undefined.
    constexpr double kLimit = 9.0e18;
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(),
                                                                  std::numeric_limits<std::int64_t>::max()));
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // NaN and the infinities become 0, since they have no integer form to cast to.
        return std::isfinite(number) ? static_cast<std::int64_t>(std::clamp(number, -kLimit, kLimit)) : 0;
    }
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // Leading blanks and one sign are skipped, and reading stops at the first character that
        // is not a digit: " -42px" gives -42, while "px42" and a lone "-" give 0.
        std::size_t at = text.find_first_not_of(" \t\n");
        if (at == std::string::npos)
            return 0;
        bool negative = false;
        if (text[at] == '-' || text[at] == '+')
            negative = text[at++] == '-';
        std::int64_t number = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            // Stops while another digit is still sure to fit, so the multiplication below cannot
            // overflow. The digits left over in a very long text are ignored.
            if (number > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
                break;
            number = number * 10 + (text[at] - '0');
        }
        return negative ? -number : number;
    }
    return 0;
}

// Only real JSON numbers keep their fraction. A text goes through asInteger, so "1.78" gives 1.0,
// and a missing (null) value gives 0.0.
double asFloat(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    return static_cast<double>(asInteger(value));
}

// `present` tells an absent or non-text member from one that holds an empty text; both return an
// empty string.
std::string textMember(const Json& message, const char* key, bool& present)
{
    present = false;
    if (!message.is_object())
        return {};
    auto found = message.find(key);
    if (found == message.end() || !found->is_string())
        return {};
    present = true;
    return found->get<std::string>();
}

// A text is returned bare because dump() would put it in quotes and escape it; other values are
// shown as JSON.
std::string describe(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

VokAdsPlacementEvent nativeEvent(const std::string& placement, const char* status, const std::string& network)
{
    return makePlacementEvent(AdType::kNativeAd, placement, status, network);
}

} // namespace

AnzuWrapper& AnzuWrapper::sharedInstance()
{
    // Never destroyed: the client may call back from its own threads until the process ends.
    static AnzuWrapper* const instance = new AnzuWrapper();
    return *instance;
}

bool AnzuWrapper::versionMatches(double clientVersion)
{
    // 5.42 is written "5.420000" and matches; 5.5 gives "5.500000" and 15.42 gives "15.420000",
    // which do not. snprintf cuts a huge number to the buffer and still ends it with a zero.
    char text[64] = {};
    std::snprintf(text, sizeof text, "%f", clientVersion);
    return std::string(text).compare(0, 4, kVersionPrefix) == 0;
}

ConsentUpdater AnzuWrapper::initialize(std::shared_ptr<INativeAdClient> client, std::string bundleId,
                                       std::string appKey, std::string urlScheme, std::string deliveryMethod,
                                       bool debug, std::shared_ptr<AdsProxy> proxy)
{
    sharedInstance().setClient(client);
    // Shared by pointer so that copies of the returned updater agree on whether the start has been
    // made.
    auto started = std::make_shared<std::atomic<bool>>(false);
    // The updater may be kept for long, so it holds the proxy weakly; if the proxy has gone by the
    // first run, no manager is connected and the start still goes ahead. The client, by contrast,
    // is captured strongly.
    std::weak_ptr<AdsProxy> weakProxy = proxy;
    const bool hadProxy = proxy != nullptr;
    return [client, bundleId, appKey, urlScheme, deliveryMethod, debug, weakProxy, hadProxy,
            started](const PrivacyStatus& status) {
        if (status.underAgeUser)
            adsLog(true, "Anzu_SetCoppaRegulated");
        // Comes before the start below, so on the first run the client already knows the user's
        // age status when it is started. Later runs repeat it with the current status.
        if (client)
            client->setCoppaRegulated(status.underAgeUser);
        // exchange returns the previous value, so exactly one run gets false and enters, even when
        // two threads deliver consent at once.
        if (!started->exchange(true)) {
            if (hadProxy)
                if (std::shared_ptr<AdsProxy> target = weakProxy.lock())
                    target->connect(NativeAdManager::create());
            sharedInstance().initializeAnzu(bundleId, appKey, urlScheme, deliveryMethod, debug);
        }
        if (client) {
            // This platform has no app-tracking authorisation: the permission is never given.
            client->setTrackingPermission(false);
            client->setPrivacyStatus(status);
        }
    };
}

ConsentUpdater AnzuWrapper::consentUpdater(bool)
{
    return [](const PrivacyStatus&) {};
}

void AnzuWrapper::setClient(std::shared_ptr<INativeAdClient> client)
{
    std::lock_guard lock(mMutex);
    mClient = client;
}

void AnzuWrapper::initializeAnzu(const std::string& bundleId, const std::string& key, const std::string& urlScheme,
                                 const std::string& deliveryMethod, bool debug)
{
    // The version, bundle id and key are checked before anything is changed, so a refused start
    // leaves the tables, the observer and the delivery method as they were.
    std::shared_ptr<INativeAdClient> client;
    {
        std::lock_guard lock(mMutex);
        client = mClient.lock();
    }
    // An expired client takes the same path as a wrong version and logs the same text.
    if (!client || !versionMatches(client->versionNumber())) {
        adsLog(mIsDebug || debug, std::string("Anzu Log(error): initAnzuSDK failed because anzu SDK does not match ") +
                                      kVersionPrefix);
        return;
    }
    if (bundleId.empty() || key.empty())
        return;
    {
        std::lock_guard lock(mMutex);
        mIsDebug = debug;
        // At most one of the three flags is set. A method not listed here leaves the earlier
        // choice standing; before any choice, deliveryMethod() returns an empty text.
        if (deliveryMethod == "imageFile" || deliveryMethod == "engine" || deliveryMethod == "rgba32") {
            mMediaSourceImageFile = deliveryMethod == "imageFile";
            mMediaSourceEngine = deliveryMethod == "engine";
            mMediaSourceRGBA32 = deliveryMethod == "rgba32";
        }
        // The tables are ready before client->start, so a message that comes during the start
        // already finds them.
        mPlacementNameToChannelID.clear();
        mChannelIDToPlacementName.clear();
        mPlacementName2channelInfo.clear();
        mMapsMade = true;
        // A repeated start replaces the earlier observer; with both registered, each change of the
        // application's state would pause or resume the client twice.
        if (mAppObserver)
            stopObservingApplicationState(mAppObserver);
        mAppObserver = observeApplicationState([this] { suspended(); }, [this] { resumed(); });
    }
    NativeAdCallbacks callbacks;
    // Capturing `this` bare relies on the shared instance never being destroyed, as the callbacks
    // can outlast any other owner.
    callbacks.message = [this](const std::string& text) { handleMessageText(text); };
    callbacks.content = [this](std::int64_t channelId, const NativeAdFrame& frame) { onContent(channelId, frame); };
    callbacks.pixels = [this](std::int64_t, const NativeAdFrame& frame) { onPixels(frame); };
    // Called without the lock, so a callback arriving on another thread during the start is not
    // blocked by it.
    client->start({urlScheme, bundleId, key, debug, deliveryMethod}, std::move(callbacks));
    std::function<void(std::int64_t)> renderer;
    bool rgba32 = false;
    {
        std::lock_guard lock(mMutex);
        rgba32 = mMediaSourceRGBA32;
    }
    // In rgba32 delivery `renderer` stays empty, and storing it below also clears a renderer left
    // from an earlier start.
    if (!rgba32)
        renderer = client->rendererCallback();
    std::lock_guard lock(mMutex);
    mRendererCallback = std::move(renderer);
}

bool AnzuWrapper::isStarted() const
{
    std::lock_guard lock(mMutex);
    std::shared_ptr<INativeAdClient> client = mClient.lock();
    // The client is borrowed, so this turns false when its owners let it go, even though the
    // tables still exist.
    return mMapsMade && client && client->isStarted();
}

void AnzuWrapper::send(const VokAdsPlacementEvent& event)
{
    // The strong reference keeps the delegate alive through the call, and with the lock released
    // the delegate may use the wrapper from any thread. With no delegate the event is dropped.
    std::shared_ptr<AnzuDelegate> target;
    {
        std::lock_guard lock(mMutex);
        target = mDelegate.lock();
    }
    if (target)
        target->readyToSendPlacementEvent(event);
}

// Reports only failure, as a load-finished event carrying an error; success sends nothing from
// here, and the placement's first event comes with its content or with an empty-channel message.
// The texture is made outside the lock and entered in the tables afterwards.
void AnzuWrapper::createChannel(const std::string& placement, std::int64_t width, std::int64_t height,
                                std::int64_t permissions, bool shrinkToFit)
{
    if (placement.empty()) {
        VokAdsPlacementEvent event = nativeEvent(placement, Status::kLoadFinished, kNetwork);
        event.error = makeError(2, "Required arguments not specified");
        send(event);
        return;
    }
    std::shared_ptr<INativeAdClient> client;
    {
        std::lock_guard lock(mMutex);
        client = mClient.lock();
    }
    // A client that has gone counts as a failed creation, so the delegate gets the same error for
    // both.
    std::optional<NativeAdTexture> texture =
        client ? client->createTextureInstance(placement, width, height, permissions, shrinkToFit) : std::nullopt;
    if (!texture) {
        VokAdsPlacementEvent event = nativeEvent(placement, Status::kLoadFinished, kNetwork);
        event.error = makeError(2, "Internal error, Anzu__Texture_CreateInstance failed");
        send(event);
        return;
    }
    // 0 stands for nothing to release; the variable serves both the unstarted case and the
    // replaced channel further down.
    std::int64_t replaced = 0;
    {
        std::lock_guard lock(mMutex);
        // Not started: the wrapper keeps no channel, so the client's instance is let go.
        if (!mMapsMade)
            replaced = texture->channelId;
    }
    if (replaced) {
        client->releaseTextureInstance(replaced);
        return;
    }
    {
        std::lock_guard lock(mMutex);
        // A placement loaded again gets a new channel; the old one is let go.
        auto old = mPlacementNameToChannelID.find(placement);
        // The client may answer with the channel the placement already has. Without the comparison
        // of ids, the texture just made would be released at the end.
        if (old != mPlacementNameToChannelID.end() && old->second != texture->channelId) {
            // The old id has to leave the reverse map too, otherwise late frames for it would
            // still be reported under this placement.
            replaced = old->second;
            mChannelIDToPlacementName.erase(replaced);
        }
        mPlacementNameToChannelID[placement] = texture->channelId;
        mChannelIDToPlacementName[texture->channelId] = placement;
        // The token identifies this texture, and onTextureInfo compares against it. The ratio is
        // width over height, so 1920 by 1080 gives about 1.78; a height of 0 gives 0.0 instead of
        // a division by zero.
        mPlacementName2channelInfo[placement] = {
            {"token", texture->token},
            {"renderId", texture->renderId},
            {"width", texture->width},
            {"height", texture->height},
            {"aspectRatio", texture->height > 0 ? double(texture->width) / double(texture->height) : 0.0}};
    }
    if (replaced)
        client->releaseTextureInstance(replaced);
}

// Removes the placement from all three maps under one lock, then releases the texture outside it.
// An unknown placement releases nothing but still gets its show-finished event, so a caller
// waiting for that event hears it either way.
void AnzuWrapper::destroyChannel(const std::string& placement)
{
    std::shared_ptr<INativeAdClient> client;
    std::int64_t channel = 0;
    {
        std::lock_guard lock(mMutex);
        adsLog(mIsDebug, "Destroying channel: " + placement);
        client = mClient.lock();
        auto found = mPlacementNameToChannelID.find(placement);
        if (found != mPlacementNameToChannelID.end()) {
            // The id is copied first, because erasing through `found` ends the iterator's
            // validity.
            channel = found->second;
            mChannelIDToPlacementName.erase(channel);
            mPlacementNameToChannelID.erase(found);
            mPlacementName2channelInfo.erase(placement);
        }
    }
    // The client's texture instance goes with the channel.
    if (channel && client)
        client->releaseTextureInstance(channel);
    send(nativeEvent(placement, Status::kShowFinished, kNetwork));
}

void AnzuWrapper::setVisibilityScore(const std::string& placement, float screenSum, float planeSum, float minAngle)
{
    std::shared_ptr<INativeAdClient> client;
    std::int64_t channel = 0;
    {
        // Only the lookup is locked; a score for a placement without a channel is dropped
        // silently.
        std::lock_guard lock(mMutex);
        auto found = mPlacementNameToChannelID.find(placement);
        if (found == mPlacementNameToChannelID.end())
            return;
        channel = found->second;
        client = mClient.lock();
    }
    if (client)
        client->setVisibilityScore(channel, screenSum, planeSum, minAngle);
}

std::string AnzuWrapper::placementOfChannel(std::int64_t channelId) const
{
    // Returns a copy, since a reference into the map could be invalidated once the lock is
    // released. An unknown channel gives an empty name.
    std::lock_guard lock(mMutex);
    auto found = mChannelIDToPlacementName.find(channelId);
    return found == mChannelIDToPlacementName.end() ? std::string() : found->second;
}

// Answers an empty channel with a load-finished event that has no error, an empty network name and
// a default-made texture record. These set it apart from real content, which names kNetwork and
// carries pixels.
void AnzuWrapper::loadDefaultImage(std::int64_t channelId)
{
    const std::string placement = placementOfChannel(channelId);
    VokAdsPlacementEvent event = nativeEvent(placement, Status::kLoadFinished, "");
    event.textureInfo = std::make_shared<TextureInfo>();
    send(event);
    adsLog(isDebug(), "Loading default content for placement: " + placement);
}

void AnzuWrapper::handleMessageText(const std::string& text)
{
    // The original text is passed on beside the parsed message because the regulations status is
    // logged exactly as received.
    std::optional<Json> message = jsonFromString(text);
    if (!message) {
        adsLog(isDebug(), "*** SDK ERROR: invalid json: " + text);
        return;
    }
    handleMessage(*message, text);
}

// Routes by type and then subtype, and each known type returns within its own block. Subtypes that
// need no action are still listed, so that they do not reach the "unhandled" log. For example,
// type "placement" with subtype "empty" and data "7" becomes channel 7 and ends in
// loadDefaultImage(7).
void AnzuWrapper::handleMessage(const Json& message, const std::string& originalString)
{
    const bool debug = isDebug();
    bool hasType = false;
    bool hasSubtype = false;
    const std::string type = textMember(message, "type", hasType);
    const std::string subtype = textMember(message, "subtype", hasSubtype);
    // Gives `data` a lasting null to refer to when the member is absent; reading a missing key of
    // a const Json is not allowed, hence the check with contains.
    static const Json none;
    const Json& data = message.is_object() && message.contains("data") ? message["data"] : none;
    // The regulations status is logged even without debug; the other logged statuses depend on the
    // flag.
    if (hasType && type == "status") {
        if (!hasSubtype)
            adsLog(debug, "*** missing status subtype");
        else if (subtype == "regulations")
            adsLog(true, originalString);
        else if (subtype == "config" || subtype == "initialize" || subtype == "limits")
            return;
        else if (subtype == "uninitialize")
            adsLog(debug, "Got uninitialize status: " + describe(data));
        else if (subtype == "error")
            adsLog(debug, "Got error data: " + describe(data));
        else
            adsLog(debug, "*** unhandled status subtype: " + subtype);
        return;
    }
    if (hasType && type == "placement") {
        if (!hasSubtype) {
            adsLog(debug, "*** missing status subtype");
        } else if (subtype == "impression") {
            return;
        } else if (subtype == "empty") {
            const std::int64_t channel = asInteger(data);
            adsLog(debug, "Got empty channel: " + std::to_string(channel));
            loadDefaultImage(channel);
        } else {
            adsLog(debug, "*** unhandled placement subtype: " + subtype);
        }
        return;
    }
    if (hasType && type == "texture") {
        if (!hasSubtype)
            adsLog(debug, "*** missing texture subtype");
        else if (subtype == "info")
            onTextureInfo(data);
        else if (subtype == "init")
            return;
        else if (subtype == "complete")
            adsLog(debug, "Playback Completed");
        else
            adsLog(debug, "*** unhandled texture subtype: " + subtype);
        return;
    }
    adsLog(debug, "Unhandled Anzu Message: " + message.dump());
}

void AnzuWrapper::onTextureInfo(const Json& data)
{
    // The data is a JSON text inside the JSON message, so it is parsed a second time. Data that
    // arrives as an object, not as text, is logged as invalid.
    std::optional<Json> info = data.is_string() ? jsonFromString(data.get<std::string>()) : std::nullopt;
    if (!info || !info->is_object()) {
        adsLog(isDebug(), "*** SDK ERROR: invalid json: " + describe(data));
        return;
    }
    // A missing id reads as channel 0 and is then looked up like any other; an id not in the table
    // ends the update.
    const std::int64_t channel = info->contains("id") ? asInteger((*info)["id"]) : 0;
    std::shared_ptr<INativeAdClient> client;
    {
        std::lock_guard lock(mMutex);
        auto placement = mChannelIDToPlacementName.find(channel);
        if (placement == mChannelIDToPlacementName.end())
            return;
        auto stored = mPlacementName2channelInfo.find(placement->second);
        if (stored == mPlacementName2channelInfo.end())
            return;
        Json& channelInfo = stored->second;
        const Json none;
        // Checks with contains first, because indexing a non-const Json would insert the missing
        // key. An absent member reads as null, which the conversions turn into 0.
        auto member = [&info, &none](const char* key) -> const Json& {
            return info->contains(key) ? (*info)[key] : none;
        };
        // A message for an earlier texture of the channel (since made anew) changes nothing.
        if (asInteger(member("token")) != asInteger(channelInfo["token"]))
            return;
        channelInfo["width"] = asInteger(member("width"));
        channelInfo["height"] = asInteger(member("height"));
        const double aspect = asFloat(member("aspectRatio"));
        // Keeps the stored ratio finite, since onContent copies it into the texture record
        // unchanged.
        channelInfo["aspectRatio"] = std::isfinite(aspect) ? aspect : 0.0;
        client = mClient.lock();
    }
    // Asked for after the new size and ratio are stored, so a frame that follows the refresh is
    // reported with the new ratio.
    if (client)
        client->refreshTexture(channel);
}

void AnzuWrapper::onContent(std::int64_t channelId, const NativeAdFrame& frame)
{
    // Bounding both sides keeps width * height * 4 at 1073741824 or less, so the product cannot
    // overflow. The side checks therefore have to stand before the size comparison.
    constexpr std::int64_t kMaxSide = 16384;
    // A frame has to hold exactly four bytes a pixel: 256 by 128 needs 131072 bytes. Any other
    // size is dropped without an event, so the receiver can rely on width, height and size
    // agreeing.
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || frame.width > kMaxSide || frame.height > kMaxSide ||
        frame.pixels->size() != static_cast<std::uint64_t>(frame.width * frame.height * 4))
        return;
    std::string placement;
    auto texture = std::make_shared<TextureInfo>();
    {
        std::lock_guard lock(mMutex);
        auto found = mChannelIDToPlacementName.find(channelId);
        if (found == mChannelIDToPlacementName.end())
            return;
        placement = found->second;
        // Indexing is meant to find an existing entry, as the maps are filled and cleared
        // together. The client's stored ratio is preferred, and the frame's own sides serve only
        // when no number is stored.
        const Json& info = mPlacementName2channelInfo[placement];
        texture->aspectRatio = info.contains("aspectRatio") && info["aspectRatio"].is_number()
                                   ? info["aspectRatio"].get<double>()
                                   : double(frame.width) / double(frame.height);
    }
    // The event shares the frame's buffer instead of copying it.
    texture->pixelData = frame.pixels;
    texture->size = static_cast<std::int64_t>(frame.pixels->size());
    texture->width = frame.width;
    texture->height = frame.height;
    // The closure holds its own reference, so the bytes outlive the frame for as long as the
    // texture record or a copy of getPixelData exists.
    std::shared_ptr<std::vector<std::uint8_t>> pixels = frame.pixels;
    texture->getPixelData = [pixels](const std::function<void(const std::uint8_t*)>& receiver) {
        if (receiver)
            receiver(pixels->data());
    };
    VokAdsPlacementEvent event = nativeEvent(placement, Status::kContentUpdated, kNetwork);
    event.textureInfo = texture;
    send(event);
}

// Passes the pixels to the last callback set, whichever channel they came from. The callback stays
// in place afterwards and receives later frames too, until it is replaced or shutdown clears it.
void AnzuWrapper::onPixels(const NativeAdFrame& frame)
{
    std::lock_guard lock(mMutex);
    if (mPixelDataCallback && frame.pixels && !frame.pixels->empty())
        mPixelDataCallback(frame.pixels->data());
}

void AnzuWrapper::getPixelData(const std::string& placement, PixelCallback callback)
{
    // The wrapping function is never empty itself, so the inner check is what lets a caller pass
    // an empty callback: the pixels are then simply dropped.
    sharedInstance().applyTextureUpdatesToPlacement(
        placement, [callback = std::move(callback)](const std::uint8_t* pixels) {
            if (callback)
                callback(pixels);
        });
}

void AnzuWrapper::applyTextureUpdatesToPlacement(const std::string& placement, PixelCallback callback)
{
    std::lock_guard lock(mMutex);
    auto found = mPlacementName2channelInfo.find(placement);
    // An unknown placement leaves the earlier callback in place and draws nothing.
    if (found == mPlacementName2channelInfo.end())
        return;
    // Has to be set before the renderer runs, because the pixels come back during that call
    // through onPixels. A plain mutex would deadlock there, as onPixels takes the same lock again
    // on this thread.
    mPixelDataCallback = std::move(callback);
    // The renderer hands its pixels back on this thread, under this (recursive) lock.
    if (mRendererCallback)
        mRendererCallback(asInteger(found->second["renderId"]));
}

void AnzuWrapper::setDelegate(std::weak_ptr<AnzuDelegate> delegate)
{
    std::lock_guard lock(mMutex);
    mDelegate = std::move(delegate);
}

// Collects the channel ids and empties the tables under one lock, then releases the textures
// outside it. A second call finds no channels and no observer, so it releases nothing more. The
// borrowed client, the debug flag and the delivery method are kept.
void AnzuWrapper::shutdown()
{
    std::shared_ptr<INativeAdClient> client;
    std::vector<std::int64_t> channels;
    bool debug = false;
    {
        std::lock_guard lock(mMutex);
        // An observer id of 0 means none is registered; resetting it keeps a later start or
        // shutdown from stopping the same one twice.
        if (mAppObserver)
            stopObservingApplicationState(mAppObserver);
        mAppObserver = 0;
        for (const auto& [placement, info] : mPlacementName2channelInfo) {
            auto channel = mPlacementNameToChannelID.find(placement);
            if (channel != mPlacementNameToChannelID.end())
                channels.push_back(channel->second);
        }
        mPlacementNameToChannelID.clear();
        mChannelIDToPlacementName.clear();
        mPlacementName2channelInfo.clear();
        // Unstarted again: the next start-up path's first consent update starts it anew.
        mMapsMade = false;
        mDelegate.reset();
        mPixelDataCallback = nullptr;
        mRendererCallback = nullptr;
        // Copied while locked, for use after the lock is released.
        client = mClient.lock();
        debug = mIsDebug;
    }
    if (client)
        for (std::int64_t channel : channels)
            client->releaseTextureInstance(channel);
    adsLog(debug, "Anzu shutting down.");
}

// Run by the observer that initializeAnzu registers. The client is taken under the lock and paused
// outside it, and nothing happens if it has gone; resumed() works the same way.
void AnzuWrapper::suspended()
{
    std::shared_ptr<INativeAdClient> client;
    {
        std::lock_guard lock(mMutex);
        client = mClient.lock();
    }
    if (client)
        client->pause();
}

void AnzuWrapper::resumed()
{
    std::shared_ptr<INativeAdClient> client;
    {
        std::lock_guard lock(mMutex);
        client = mClient.lock();
    }
    if (client)
        client->resume();
}

Json AnzuWrapper::channelInfo(const std::string& placement) const
{
    // Both maps are read under one lock, so the id and the details belong to the same channel.
    std::lock_guard lock(mMutex);
    auto found = mPlacementName2channelInfo.find(placement);
    auto channel = mPlacementNameToChannelID.find(placement);
    if (found == mPlacementName2channelInfo.end() || channel == mPlacementNameToChannelID.end())
        return nullptr;
    // The id is added to a copy, so the stored record stays without it and
    // mPlacementNameToChannelID remains the one place that holds it.
    Json info = found->second;
    info["channelId"] = channel->second;
    return info;
}

bool AnzuWrapper::isDebug() const
{
    std::lock_guard lock(mMutex);
    return mIsDebug;
}

std::string AnzuWrapper::deliveryMethod() const
{
    std::lock_guard lock(mMutex);
    // Rebuilds the name from the flags, so it gives the last recognised method and not necessarily
    // the text last passed to initializeAnzu.
    return mMediaSourceImageFile ? "imageFile" : mMediaSourceEngine ? "engine" : mMediaSourceRGBA32 ? "rgba32" : "";
}

} // namespace vokads
