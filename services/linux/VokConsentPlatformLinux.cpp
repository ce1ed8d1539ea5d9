/*
 * Forwards tracking and consent-management questions to proxies built in the constructor over
 * systems that offer neither, and passes the consent page to the driver in the settings. The
 * page's address and description are worked out from the settings on each call. The sealing key is
 * the one piece of state that changes later: it is loaded or made under a mutex, then served from
 * memory.
 */
#include "services/linux/VokConsentPlatformLinux.h"

#include "platform/linux/files/KeychainItem.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace vokcentralservices {

namespace {

constexpr const char* kHexDigits = "0123456789abcdef";

std::string toHex(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    for (std::uint8_t b : bytes) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    return out;
}

// Reverses toHex and accepts just its lower-case digits: "3f" gives 3 * 16 + 15 = 63. An odd
// length or a foreign character empties the whole result, which secretKey then sees as a wrong
// size.
std::vector<std::uint8_t> fromHex(const std::string& text)
{
    std::vector<std::uint8_t> out;
    if (text.size() % 2 != 0)
        return {};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            return -1;
        };
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return {};
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return out;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

VokConsentPlatformLinux::VokConsentPlatformLinux(Settings settings)
    : mSettings(std::move(settings)),
      mTracking(TrackingProxy::create(Logger(nullptr, [](std::int32_t, const std::string&, const std::string&) {},
                                             nullptr, false, false),
                                      std::make_shared<UnavailableTrackingSystem>())),
      mCmp(CmpBridge::create(std::make_shared<NoCmpClient>(), [](std::function<void()> work) { work(); },
                             [] { return true; }))
{
    // The runner given to the bridge above calls its work inline, so bridge work passed to it runs
    // on the calling thread.
    mCmp->start();
}

void VokConsentPlatformLinux::requestTrackingAuthorization(std::function<void(std::int32_t)> callback)
{
    mTracking->requestAppTracking(std::move(callback));
}

void VokConsentPlatformLinux::localConsentForm(std::string& url, std::string& description)
{
    std::error_code error;
    const bool carried =
        !mSettings.consentFormPath.empty() && std::filesystem::is_regular_file(mSettings.consentFormPath, error);
    // A served address wins over the carried file. With neither, both outputs become empty, since
    // a description without a page is not read.
    const bool served = mSettings.consentFormUrl.rfind("http://", 0) == 0 || mSettings.consentFormUrl.rfind("https://", 0) == 0;
    url = served ? mSettings.consentFormUrl : carried ? "file://" + mSettings.consentFormPath : "";
    description = url.empty() || mSettings.consentDescriptionPath.empty() ? ""
                                                                          : readText(mSettings.consentDescriptionPath);
}

void VokConsentPlatformLinux::showConsent(const std::string& payload, TextCallback onEvent, TextCallback onResult)
{
    if (mSettings.pageDriver.Wired()) {
        mSettings.pageDriver(payload, std::move(onEvent), std::move(onResult));
        return;
    }
    // Without a driver the result arrives before this method returns, and onEvent is not called.
    onResult("{}");
}

void VokConsentPlatformLinux::requestCMPConsentInfo(std::function<void(bool)> callback)
{
    mCmp->requestCMPConsentInfo(std::move(callback));
}

void VokConsentPlatformLinux::showCMPConsentForm(std::function<void(const CmpAnswer&)> callback, bool settingsMode,
                                                 bool underAge)
{
    mCmp->showCMPConsentForm(std::move(callback), settingsMode, underAge);
}

std::vector<std::uint8_t> VokConsentPlatformLinux::secretKey()
{
    std::lock_guard lock(mKeyMutex);
    if (!mKey.empty())
        return mKey;
    Tavo::KeychainItem item(mSettings.keychainFolder, "vokcentralservices.seal");
    if (!item.IsValid())
        return {};
    std::vector<std::uint8_t> key = fromHex(item.GetValue("key"));
    // An absent, malformed or wrongly sized value fails this one check and is replaced by a new
    // key.
    if (key.size() != kSecretKeySize) {
        std::random_device random;
        key.resize(kSecretKeySize);
        for (std::uint8_t& b : key)
            b = static_cast<std::uint8_t>(random());
        // A key that could not be stored is neither returned nor cached: data sealed with it could
        // not be opened after a restart. The next call tries again.
        if (!item.SetValue("key", toHex(key)))
            return {};
    }
    mKey = key;
    return mKey;
}

} // namespace vokcentralservices
