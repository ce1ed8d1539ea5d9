/*
 * Plays the part of an ad network client by fetching ads and pictures over HTTP and reporting the
 * outcome as JSON messages. A channel runs from createTextureInstance through onAdReply to
 * onPicture, which stores the decoded frame; refreshTexture and the renderer callback then hand
 * out that frame. State sits behind one mutex that is not recursive, so callbacks and requests are
 * issued after it is released. Replies carry the channel's id and token and are matched against
 * mChannels before their content is stored. Asynchronous work holds the client weakly and does
 * nothing once it is gone.
 */
#include "sdk/vokads/nativeads/StandInNativeAdClient.h"

#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/mediation/StandInMediationClient.h"
#include "sdk/vokcentralservices/core/Utilities.h"

#include <algorithm>
#include <cctype>

namespace vokads {

namespace {

constexpr std::int64_t kNativeRequestTimeoutMs = 10000;
// The largest channel and picture this client serves (the server draws up to 1024 a side).
constexpr std::int64_t kMaxSide = 1024;
// Render ids are told apart from channel ids.
constexpr std::int64_t kRenderIdBase = 1000;

std::string nativeTextOf(const Json& object, const char* key, const std::string& fallback = "")
{
    // A missing key and a value that is not a string both give the fallback.
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : fallback;
}

// The next header field of a PPM: whitespace and "#" comments skipped, digits read.
bool headerNumber(const std::vector<std::uint8_t>& bytes, std::size_t& at, std::int64_t& out)
{
    // Comments and whitespace may alternate in any number. A comment is skipped up to its newline,
    // which the next round takes as whitespace.
    while (at < bytes.size()) {
        if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
        } else if (std::isspace(bytes[at])) {
            ++at;
        } else {
            break;
        }
    }
    const std::size_t begin = at;
    out = 0;
    // At most seven digits are read, so the value stays below 10,000,000 and cannot overflow. An
    // eighth digit makes the function fail instead of splitting one number into two.
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - begin < 7)
        out = out * 10 + (bytes[at++] - '0');
    // Fails when no digit was found, for instance at the end of the data or on a minus sign.
    return at > begin && (at >= bytes.size() || !std::isdigit(bytes[at]));
}

} // namespace

std::optional<NativeAdFrame> decodePortablePixmap(const std::vector<std::uint8_t>& bytes, std::int64_t maxSide)
{
    // The size test comes first so that an empty or one-byte body is never indexed.
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6')
        return std::nullopt;
    std::size_t at = 2;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t maxValue = 0;
    if (!headerNumber(bytes, at, width) || !headerNumber(bytes, at, height) || !headerNumber(bytes, at, maxValue))
        return std::nullopt;
    // One whitespace byte ends the header.
    if (at >= bytes.size() || !std::isspace(bytes[at]))
        return std::nullopt;
    // Exactly one byte is skipped, because the first pixel byte may itself have the value of a
    // whitespace character.
    ++at;
    // The bounds are checked before the multiplication below, which keeps the pixel count at
    // maxSide squared or less. Values up to 255 mean one byte per sample; larger ones would need
    // two.
    if (width < 1 || height < 1 || width > maxSide || height > maxSide || maxValue < 1 || maxValue > 255)
        return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(width * height);
    // `at` is at most the size here, so the subtraction cannot wrap. Bytes beyond the last pixel
    // are ignored.
    if (bytes.size() - at < count * 3)
        return std::nullopt;
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            // Samples above the declared maximum are capped, so the scaled result cannot pass 255.
            // With a maximum of 100, a sample of 50 becomes 50 * 255 / 100 = 127, rounded down.
            const int value = std::min<int>(bytes[at + i * 3 + c], static_cast<int>(maxValue));
            (*pixels)[i * 4 + c] = static_cast<std::uint8_t>(value * 255 / maxValue);
        }
        (*pixels)[i * 4 + 3] = 255;
    }
    return NativeAdFrame{pixels, width, height};
}

StandInNativeAdClient::StandInNativeAdClient(std::shared_ptr<vokcentralservices::IPlatform> platform,
                                             std::string serverBase)
    : mPlatform(std::move(platform)), mServerBase(std::move(serverBase))
{
    // Request paths are appended with their own leading slash, so trailing slashes are removed
    // here to avoid doubling them.
    while (!mServerBase.empty() && mServerBase.back() == '/')
        mServerBase.pop_back();
}

void StandInNativeAdClient::start(const NativeAdStart& settings, NativeAdCallbacks callbacks)
{
    {
        std::lock_guard lock(mMutex);
        // Testing and setting the flag under one lock lets just one of several concurrent starts
        // through; the settings and callbacks of the others are dropped.
        if (mStarted)
            return;
        mStarted = true;
        mStart = settings;
        mCallbacks = std::move(callbacks);
    }
    // Sent after the lock is released, because message() takes the same mutex and the receiver may
    // call straight back into the client.
    message({{"type", "status"}, {"subtype", "initialize"}, {"data", "ready"}});
}

bool StandInNativeAdClient::isStarted() const
{
    std::lock_guard lock(mMutex);
    return mStarted;
}

void StandInNativeAdClient::setCoppaRegulated(bool regulated)
{
    std::lock_guard lock(mMutex);
    mCoppa = regulated;
}

void StandInNativeAdClient::setTrackingPermission(bool allowed)
{
    std::lock_guard lock(mMutex);
    mTracking = allowed;
}

void StandInNativeAdClient::setPrivacyStatus(const PrivacyStatus& status)
{
    bool coppa = false;
    {
        std::lock_guard lock(mMutex);
        mPrivacy = status;
        // Copied while locked so that the report below can be built without holding the mutex. The
        // other values come from the argument.
        coppa = mCoppa;
    }
    // The regulations the client now applies, as the client reports them.
    message({{"type", "status"},
             {"subtype", "regulations"},
             {"data", {{"coppa", coppa}, {"gdpr", status.gdprApplies}, {"consent", status.hasConsent},
                       {"ccpa", status.ccpaApplies}, {"ccpaOptOut", status.ccpaOptOut}}}});
}

void StandInNativeAdClient::message(const Json& value)
{
    std::function<void(const std::string&)> sink;
    {
        // The callback is copied under the lock and called outside it. Before start() it is empty,
        // so messages sent that early are dropped.
        std::lock_guard lock(mMutex);
        sink = mCallbacks.message;
    }
    if (sink)
        sink(jsonStringFromObject(value));
}

std::optional<NativeAdTexture> StandInNativeAdClient::createTextureInstance(const std::string& placement,
                                                                            std::int64_t width, std::int64_t height,
                                                                            std::int64_t permissions, bool)
{
    NativeAdTexture texture;
    {
        std::lock_guard lock(mMutex);
        // An oversized request is refused, not shrunk. Nothing has been allocated at this point,
        // so a refusal uses up no id.
        if (!mStarted || placement.empty() || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
            return std::nullopt;
        // Ids and tokens only count up, so a late reply for a released channel cannot match a
        // newer one. The first channel gets id 1, token 1 and render id 1001.
        texture.channelId = mNextChannel++;
        texture.token = mNextToken++;
        texture.renderId = kRenderIdBase + texture.channelId;
        texture.width = width;
        texture.height = height;
        Channel channel;
        channel.placement = placement;
        channel.token = texture.token;
        channel.width = width;
        channel.height = height;
        channel.permissions = permissions;
        // The channel is stored before the request goes out, because onAdReply drops replies for
        // channels it cannot find, and a reply could come back quickly.
        mChannels[texture.channelId] = std::move(channel);
    }
    using vokcentralservices::urlEncode;
    const std::string url = mServerBase + "/vtr/mobile/vokads/v1/ad?adUnit=" + urlEncode(placement) +
                            "&format=NATIVE&width=" + std::to_string(width) + "&height=" + std::to_string(height);
    // Held weakly so that a pending request does not keep the client alive.
    std::weak_ptr<StandInNativeAdClient> weakSelf = weak_from_this();
    const std::int64_t channelId = texture.channelId;
    const std::int64_t token = texture.token;
    mPlatform->sendRequest(url, "GET", {}, "", kNativeRequestTimeoutMs,
                           [weakSelf, channelId, token](int status, std::vector<std::uint8_t> body,
                                                        vokcentralservices::HeaderMap) {
                               if (auto self = weakSelf.lock())
                                   self->onAdReply(channelId, token, status, body);
                           });
    // Returned without waiting for the ad. The size is the one asked for; the picture's real size
    // follows in the "info" message.
    return texture;
}

bool StandInNativeAdClient::current(std::int64_t channelId, std::int64_t token) const
{
    std::lock_guard lock(mMutex);
    auto found = mChannels.find(channelId);
    // False once the channel is released. The answer can be out of date as soon as the lock is
    // dropped, so code that writes to a channel checks again under its own lock.
    return found != mChannels.end() && found->second.token == token;
}

void StandInNativeAdClient::empty(std::int64_t channelId, const std::string& error)
{
    // An error produces two messages, first the reason and then the empty placement. A plain
    // no-fill passes no text and sends just the second.
    if (!error.empty())
        message({{"type", "status"}, {"subtype", "error"}, {"data", error}});
    message({{"type", "placement"}, {"subtype", "empty"}, {"data", channelId}});
}

void StandInNativeAdClient::onAdReply(std::int64_t channelId, std::int64_t token, int status,
                                      const std::vector<std::uint8_t>& body)
{
    // A reply for a released channel ends here without any message.
    if (!current(channelId, token))
        return;
    // Transport failures and malformed replies are reported at once; the scripted delay is read
    // from the reply and so applies just to the well-formed ones.
    if (status != 200) {
        empty(channelId, "ad server unreachable");
        return;
    }
    std::optional<Json> reply = jsonFromString(std::string(body.begin(), body.end()));
    if (!reply || !reply->is_object()) {
        empty(channelId, "malformed ad reply");
        return;
    }
    const Json& ad = *reply;
    std::weak_ptr<StandInNativeAdClient> weakSelf = weak_from_this();
    auto later = standin::scriptedDelay(mPlatform, ad);
    if (ad.contains("error") && ad["error"].is_object()) {
        const std::string error = nativeTextOf(ad["error"], "message", "load error");
        later([weakSelf, channelId, error]() {
            if (auto self = weakSelf.lock())
                self->empty(channelId, error);
        });
        return;
    }
    {
        // The channel is looked up again because it may have been released since the check at the
        // top. The creative id is kept for the impression report.
        std::lock_guard lock(mMutex);
        auto found = mChannels.find(channelId);
        if (found != mChannels.end() && found->second.token == token)
            found->second.creativeId = nativeTextOf(ad, "creativeId");
    }
    const std::string creative = nativeTextOf(ad, "creative");
    // A missing or non-boolean "fill" counts as no fill.
    const bool fill = ad.contains("fill") && ad["fill"].is_boolean() && ad["fill"].get<bool>();
    // The path comes from the reply and is joined to the server base, so one that
    // isServerPicturePath rejects is handled like a no-fill.
    if (!fill || !standin::isServerPicturePath(creative)) {
        later([weakSelf, channelId]() {
            if (auto self = weakSelf.lock())
                self->empty(channelId, "");
        });
        return;
    }
    // The picture is requested immediately and the delay runs after it arrives, so the time until
    // the texture is announced is the fetch plus the delay.
    mPlatform->sendRequest(mServerBase + creative, "GET", {}, "", kNativeRequestTimeoutMs,
                           [weakSelf, channelId, token, later](int pictureStatus, std::vector<std::uint8_t> picture,
                                                               vokcentralservices::HeaderMap) {
                               later([weakSelf, channelId, token, pictureStatus, picture]() {
                                   if (auto self = weakSelf.lock())
                                       self->onPicture(channelId, token, pictureStatus, picture);
                               });
                           });
}

void StandInNativeAdClient::onPicture(std::int64_t channelId, std::int64_t token, int status,
                                      const std::vector<std::uint8_t>& body)
{
    std::optional<NativeAdFrame> frame =
        status == 200 ? decodePortablePixmap(body, kMaxSide) : std::nullopt;
    // A failed request and undecodable data end the same way: the channel is reported empty,
    // unless it has been released in the meantime.
    if (!frame) {
        if (current(channelId, token))
            empty(channelId, "unreadable picture");
        return;
    }
    {
        std::lock_guard lock(mMutex);
        auto found = mChannels.find(channelId);
        // Decoding ran without the lock, so the channel has to be found again before the frame is
        // stored.
        if (found == mChannels.end() || found->second.token != token)
            return;
        found->second.frame = *frame;
        // A new picture earns its own impression.
        found->second.impressionReported = false;
    }
    // The size is the decoded picture's, which may differ from the channel's. A 512 x 256 picture
    // gives an aspect ratio of 2.0; the decoder refuses a height of 0, so the division is defined.
    const Json info = {{"id", channelId},
                       {"token", token},
                       {"width", frame->width},
                       {"height", frame->height},
                       {"aspectRatio", double(frame->width) / double(frame->height)}};
    // Sent after the frame is stored, so a receiver that answers with refreshTexture right away
    // finds the picture.
    message({{"type", "texture"}, {"subtype", "init"}, {"data", channelId}});
    message({{"type", "texture"}, {"subtype", "info"}, {"data", jsonStringFromObject(info)}});
}

void StandInNativeAdClient::releaseTextureInstance(std::int64_t channelId)
{
    std::lock_guard lock(mMutex);
    // This also invalidates replies still on their way, since their id no longer matches. Frames
    // already handed out live on through their shared buffer.
    mChannels.erase(channelId);
}

void StandInNativeAdClient::setVisibilityScore(std::int64_t channelId, float screenSum, float planeSum, float minAngle)
{
    std::string report;
    {
        std::lock_guard lock(mMutex);
        auto found = mChannels.find(channelId);
        if (found == mChannels.end())
            return;
        Channel& channel = found->second;
        // Recorded before the impression test, so scores from before the picture arrived can be
        // read back too. They do not count later: an impression needs a new score once the picture
        // is there.
        channel.visibility = {screenSum, planeSum, minAngle};
        // A picture on screen counts as an impression, once for each picture.
        if (!(screenSum > 0) || channel.frame.pixels == nullptr || channel.impressionReported)
            return;
        // Set under the lock, so two threads scoring the same channel cannot both report the
        // picture.
        channel.impressionReported = true;
        report = jsonStringFromObject(Json{{"adUnit", channel.placement}, {"creativeId", channel.creativeId}});
    }
    // The SDK is told first, then the server. The server's answer is ignored, so a failed report
    // is not repeated.
    message({{"type", "placement"}, {"subtype", "impression"}, {"data", channelId}});
    mPlatform->sendRequest(mServerBase + "/vtr/mobile/vokads/v1/native/impression", "POST",
                           {{"Content-Type", "application/json"}}, report, kNativeRequestTimeoutMs,
                           [](int, std::vector<std::uint8_t>, vokcentralservices::HeaderMap) {});
}

void StandInNativeAdClient::refreshTexture(std::int64_t channelId)
{
    NativeAdFrame frame;
    std::function<void(std::int64_t, const NativeAdFrame&)> sink;
    {
        std::lock_guard lock(mMutex);
        auto found = mChannels.find(channelId);
        if (found == mChannels.end() || !found->second.frame.pixels)
            return;
        // Copies the shared pointer, not the pixels. The buffer stays valid for the receiver even
        // if the channel is released meanwhile.
        frame = found->second.frame;
        sink = mCallbacks.content;
    }
    if (sink)
        sink(channelId, frame);
}

void StandInNativeAdClient::pause()
{
    std::lock_guard lock(mMutex);
    // Kept for paused() to read; requests and deliveries in this client do not depend on it.
    mPaused = true;
}

void StandInNativeAdClient::resume()
{
    std::lock_guard lock(mMutex);
    mPaused = false;
}

std::function<void(std::int64_t renderId)> StandInNativeAdClient::rendererCallback()
{
    // The returned function can be kept longer than the client; after that, calling it does
    // nothing.
    std::weak_ptr<StandInNativeAdClient> weakSelf = weak_from_this();
    return [weakSelf](std::int64_t renderId) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        NativeAdFrame frame;
        std::function<void(std::int64_t, const NativeAdFrame&)> sink;
        {
            std::lock_guard lock(self->mMutex);
            // Undoes the offset added at creation: render id 1003 looks up channel 3. Ids of 1000
            // and below match no channel, since channels start at 1.
            auto found = self->mChannels.find(renderId - kRenderIdBase);
            if (found == self->mChannels.end() || !found->second.frame.pixels)
                return;
            frame = found->second.frame;
            sink = self->mCallbacks.pixels;
        }
        // The receiver gets the render id it was called with, whereas refreshTexture reports the
        // channel id.
        if (sink)
            sink(renderId, frame);
    };
}

NativeAdStart StandInNativeAdClient::startSettings() const
{
    std::lock_guard lock(mMutex);
    return mStart;
}

PrivacyStatus StandInNativeAdClient::privacyStatus() const
{
    std::lock_guard lock(mMutex);
    return mPrivacy;
}

bool StandInNativeAdClient::paused() const
{
    std::lock_guard lock(mMutex);
    return mPaused;
}

std::vector<std::int64_t> StandInNativeAdClient::channels() const
{
    std::lock_guard lock(mMutex);
    std::vector<std::int64_t> ids;
    // The map is ordered, so the ids come out ascending, which is also the order of creation.
    for (const auto& [id, channel] : mChannels)
        ids.push_back(id);
    return ids;
}

std::int64_t StandInNativeAdClient::permissions(std::int64_t channelId) const
{
    std::lock_guard lock(mMutex);
    auto found = mChannels.find(channelId);
    // 0 stands for an unknown channel as well as for one created without permissions.
    return found == mChannels.end() ? 0 : found->second.permissions;
}

std::vector<float> StandInNativeAdClient::visibility(std::int64_t channelId) const
{
    std::lock_guard lock(mMutex);
    auto found = mChannels.find(channelId);
    // Empty for an unknown channel and for one that has not been scored yet.
    return found == mChannels.end() ? std::vector<float>() : found->second.visibility;
}

} // namespace vokads
