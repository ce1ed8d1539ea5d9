/*
 * Turns events into GET addresses for an attribution service. A Nanigans object holds only the
 * keyed digest of its user id and passes it, with a fixed type and name, to the shared
 * NanigansDriver; TrackEvent there checks the settings, gathers the identifiers, builds the query
 * and hands the address to the configured send function. Configure must run before a tracker is
 * given its user id, because the digest is computed at that moment. The settings and the
 * application id live in the shared driver, so changing them affects the later events of every
 * tracker.
 */
#include "platform/linux/net/AttributionDriver.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/core/hashing/SHA256.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/data/Base64.h"
#include "PlatformSettings.h"

namespace Tavo {

namespace {

constexpr std::size_t kHmacBlock = 64;

void HmacSha256(const std::vector<uint8_t>& keyBytes, const std::string& message, uint8_t out[32])
{
    // Starts as zeros, so a key shorter than the block, or the 32-byte digest that replaces one
    // over 64 bytes, is already padded as HMAC requires.
    uint8_t key[kHmacBlock] = {};
    if (keyBytes.size() > kHmacBlock) {
        Sha256Context context;
        Sha256Init(context);
        Sha256Update(context, keyBytes.data(), static_cast<uint32_t>(keyBytes.size()));
        Sha256Final(context, key);
    } else if (!keyBytes.empty()) {
        std::memcpy(key, keyBytes.data(), keyBytes.size());
    }
    uint8_t inner[kHmacBlock], outer[kHmacBlock];
    for (std::size_t i = 0; i < kHmacBlock; ++i) {
        inner[i] = static_cast<uint8_t>(key[i] ^ 0x36);
        outer[i] = static_cast<uint8_t>(key[i] ^ 0x5c);
    }
    uint8_t innerDigest[32];
    Sha256Context context;
    Sha256Init(context);
    Sha256Update(context, inner, kHmacBlock);
    Sha256Update(context, message.data(), static_cast<uint32_t>(message.size()));
    Sha256Final(context, innerDigest);
    // The context is started again for the outer hash, which covers the outer pad and the inner
    // digest, not the message itself.
    Sha256Init(context);
    Sha256Update(context, outer, kHmacBlock);
    Sha256Update(context, innerDigest, sizeof innerDigest);
    Sha256Final(context, out);
}

bool IsUnreservedByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

void SetParam(NanigansDriver::Params& params, const std::string& key, std::vector<std::string> values)
{
    for (auto& entry : params)
        if (entry.first == key) {
            // Replacing in place keeps the parameter's position in the query; a new key goes to
            // the end.
            entry.second = std::move(values);
            return;
        }
    params.emplace_back(key, std::move(values));
}

} // namespace

std::string TransformAttributionUserId(const std::string& userId, const std::string& key)
{
    // The key's bytes and its terminating zero byte.
    std::vector<uint8_t> keyBytes(key.begin(), key.end());
    // Up to 63 key bytes this equals HMAC's own zero padding and changes nothing. A 64-byte key
    // becomes 65 bytes and is therefore hashed first, so dropping the zero would change the
    // resulting ids.
    keyBytes.push_back(0);
    uint8_t digest[32];
    HmacSha256(keyBytes, userId, digest);
    char text[Base64::EncodedLength(sizeof digest)];
    const std::size_t length = Base64(Base64::kUrlSafe).Encode(text, digest, sizeof digest);
    return std::string(text, length);
}

NanigansDriver& NanigansDriver::SharedDriver()
{
    static NanigansDriver driver;
    return driver;
}

std::string NanigansDriver::EscapeValue(const std::string& value)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        // Works on bytes, not characters: "a b" becomes "a%20b", and the UTF-8 bytes C3 A9 become
        // "%C3%A9".
        if (IsUnreservedByte(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string NanigansDriver::BuildQuery(const Params& params)
{
    std::string query;
    for (const auto& [key, values] : params) {
        // One value gives "k=a", two give "k[]=a&k[]=b", and an empty list adds nothing to the
        // query.
        const bool list = values.size() != 1;
        for (const std::string& value : values) {
            query += query.empty() ? "?" : "&";
            query += key + (list ? "[]" : "") + "=" + EscapeValue(value);
        }
    }
    return query;
}

std::string NanigansDriver::NewUniqueId()
{
    std::string id = NewRandomUuid();
    // The usual 36-character form loses its four hyphens, leaving 32 digits.
    std::erase(id, '-');
    return LowercaseString(id);
}

bool NanigansDriver::TrackEvent(const std::string& userId, const std::string& type, const std::string& name,
                                const Params& extra)
{
    if (userId.empty() || type.empty() || name.empty() || mFbAppId.empty())
        return false;
    // Tested before any identifier is asked for, so an unconfigured driver calls none of the
    // callbacks.
    if (mSettings.key.empty() || mSettings.endpoint.empty() || !mSettings.send)
        return false;
    const bool allowed = mSettings.trackingAllowed && mSettings.trackingAllowed();
    const std::string advertisingId = allowed && mSettings.advertisingId ? mSettings.advertisingId() : std::string();
    const std::string lowerType = LowercaseString(type);
    std::string attributionId;
    // Only installs and visits ask for the attribution id. The type is compared in lower case but
    // sent as the caller wrote it.
    const bool haveAttribution = (lowerType == "install" || lowerType == "visit") && mSettings.attributionId &&
                                 mSettings.attributionId(attributionId);
    if (!haveAttribution && advertisingId.empty())
        return false;
    // A callback may return true with an empty id. That alone does not justify an event, but with
    // an advertising id present the event goes out with an empty "fb_attr_id".
    if (haveAttribution && attributionId.empty() && advertisingId.empty())
        return false;

    Params params;
    params.emplace_back("user_id", std::vector<std::string>{userId});
    params.emplace_back("type", std::vector<std::string>{type});
    params.emplace_back("name", std::vector<std::string>{name});
    params.emplace_back("fb_app_id", std::vector<std::string>{mFbAppId});
    if (haveAttribution)
        params.emplace_back("fb_attr_id", std::vector<std::string>{attributionId});
    if (!advertisingId.empty())
        params.emplace_back("advertising_id", std::vector<std::string>{advertisingId});
    params.emplace_back("unique", std::vector<std::string>{NewUniqueId()});
    for (const auto& [key, values] : extra)
        SetParam(params, key, values);
    // True from here on means the address was handed over, not that the service received it.
    mSettings.send(mSettings.endpoint + "/mobile.php" + BuildQuery(params));
    return true;
}

Nanigans::Nanigans(const std::string& userId)
{
    SetUserId(userId);
}

void Nanigans::SetUserId(const std::string& id)
{
    // Without a key there is nothing to send with, and the id is never kept as it stands.
    mTrackedUserId.clear();
    // The key is read now, not when an event is sent. If it is configured later, the tracked id
    // stays empty and TrackEvent refuses this tracker's events until SetUserId is called again.
    const std::string& key = NanigansDriver::SharedDriver().GetKey();
    if (!key.empty())
        mTrackedUserId = TransformAttributionUserId(id, key);
}

void Nanigans::SetFacebookAppId(const std::string& id)
{
    // Until this id is set, TrackEvent sends nothing for any tracker.
    NanigansDriver::SharedDriver().SetFbAppId(id);
}

void Nanigans::TrackInstall(bool installed)
{
    if (installed)
        NanigansDriver::SharedDriver().TrackEvent(mTrackedUserId, "install", "main");
}

void Nanigans::TrackVisit(bool installed)
{
    // A visit with `installed` set sends two events, the visit first and then the install.
    NanigansDriver::SharedDriver().TrackEvent(mTrackedUserId, "visit", "dau");
    TrackInstall(installed);
}

void Nanigans::TrackFacebookConnect()
{
    NanigansDriver::SharedDriver().TrackEvent(mTrackedUserId, "user", "fb_connect");
}

void Nanigans::TrackTutorialComplete()
{
    NanigansDriver::SharedDriver().TrackEvent(mTrackedUserId, "user", "tutorial");
}

void Nanigans::TrackPurchase(const std::string& currency, double amount)
{
    (void)currency;
    char value[64];
    std::snprintf(value, sizeof value, "%1.2f", amount);
    // A single value, so 4.5 goes out as "value=4.50" without list brackets.
    NanigansDriver::SharedDriver().TrackEvent(mTrackedUserId, "purchase", "main", {{"value", {value}}});
}

AttributionSettings AttributionSettingsFromBuild()
{
    // The callbacks stay empty here; without a send function TrackEvent returns false, so the
    // caller must fill them in before Configure.
    AttributionSettings settings;
    settings.key = TavoBuild::kAttributionKey;
    settings.endpoint = TavoBuild::kAttributionEndpoint;
    return settings;
}

std::unique_ptr<ExternalTrackingInterface> CreateNanigansTracker(const std::string& userId)
{
    return std::make_unique<Nanigans>(userId);
}

} // namespace Tavo
