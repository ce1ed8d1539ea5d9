/*
 * Keeps process-wide settings for Facebook Audience Network and AdMob and forwards changes to a
 * mediation client. Each network has one state object, reached through an accessor with a
 * function-local static, and the static methods read or change it there. For Audience Network a
 * client registered beforehand hears the privacy flags, while AdMob is handed the client with each
 * device id. The start-up and consent steps are returned as callables, which touch the state when
 * they are run, not when they are made.
 */
#include "sdk/vokads/mediation/NetworkSettings.h"

#include "sdk/vokads/core/Helpers.h"

#include <algorithm>
#include <cctype>

namespace vokads {

namespace {

struct AudienceNetworkState {
    AudienceNetworkSettings settings;
    std::weak_ptr<IMediationClient> client;
};

ProcessWide<AudienceNetworkState>& audienceNetwork()
{
    static ProcessWide<AudienceNetworkState> state;
    return state;
}

struct AdMobState {
    std::string deviceId;
};

ProcessWide<AdMobState>& adMob()
{
    static ProcessWide<AdMobState> state;
    return state;
}

} // namespace

AudienceNetworkSettings AudienceNetwork::settings()
{
    return audienceNetwork().get().settings;
}

void AudienceNetwork::reset()
{
    // The registered client goes together with the settings, so setClient must be called again
    // before any flag is forwarded.
    audienceNetwork().set({});
}

void AudienceNetwork::setClient(std::weak_ptr<IMediationClient> client)
{
    audienceNetwork().with([&](AudienceNetworkState& state) { state.client = std::move(client); });
}

void AudienceNetwork::setLDU(bool limited)
{
    // The weak client is turned into a strong reference along with the change and called
    // afterwards, outside the state callback. A client that is gone yields null, and the settings
    // are still kept.
    std::shared_ptr<IMediationClient> client = audienceNetwork().with([limited](AudienceNetworkState& state) {
        state.settings.dataProcessingOptions = limited ? std::vector<std::string>{"LDU"} : std::vector<std::string>{};
        state.settings.country = 0;
        state.settings.state = 0;
        return state.client.lock();
    });
    if (client)
        client->setPrivacyFlag("facebookLimitedDataUse", limited);
}

void AudienceNetwork::setAdTrackingFlag(const TrackingPrompt& prompt)
{
    if (!prompt.hasPrompt)
        return;
    std::optional<bool> enabled;
    if (prompt.status == "Authorized")
        enabled = true;
    else if (prompt.status == "NotDetermined" && !prompt.undeterminedMeansNo)
        enabled = true;
    else if (prompt.status == "Denied" || prompt.status == "Restricted")
        enabled = false;
    // A status that matched no branch leaves the stored flag and the client's flag as they were.
    if (!enabled)
        return;
    std::shared_ptr<IMediationClient> client = audienceNetwork().with([enabled](AudienceNetworkState& state) {
        state.settings.advertiserTrackingEnabled = enabled;
        return state.client.lock();
    });
    if (client)
        client->setPrivacyFlag("facebookAdvertiserTracking", *enabled);
}

StartUp AudienceNetwork::initializer(bool debug, std::string deviceTestHash)
{
    // The arguments are captured by value, so the callable can be kept and run after the caller's
    // strings are gone. Running it again replaces the test devices instead of adding to them.
    return [debug, deviceTestHash](std::function<void(std::optional<std::string>)> completion) {
        adsLog(true, std::string("SDK version: Facebook Audience Network - ") + kVersion);
        audienceNetwork().with([&](AudienceNetworkState& state) {
            state.settings.testDevices.clear();
            if (debug && !deviceTestHash.empty())
                state.settings.testDevices.push_back(deviceTestHash);
        });
        // initialize passes no completion, and calling an empty std::function would throw.
        // Otherwise the completion runs before this callable returns.
        if (completion)
            completion(std::nullopt);
    };
}

ConsentUpdater AudienceNetwork::consentUpdater(bool /*debug*/)
{
    return [](const PrivacyStatus& status) {
        adsLog(true, "Facebook Ads GDPR: NOT IMPLEMENTED");
        // The flag is only ever cleared here: a later status without underAgeUser does not bring
        // it back.
        if (status.underAgeUser)
            audienceNetwork().with([](AudienceNetworkState& state) { state.settings.enabled = false; });
    };
}

ConsentUpdater AudienceNetwork::initialize(bool debug, std::string deviceTestHash)
{
    initializer(debug, std::move(deviceTestHash))(nullptr);
    return consentUpdater(debug);
}

std::string AdMob::deviceIdFor(vokcentralservices::IPlatform& platform, const std::string& advertisingId)
{
    std::string canonical = advertisingId;
    // Both spellings of an identifier must give one hash, so "ab-1f" is hashed as "AB-1F". The
    // unsigned char parameter matters because std::toupper is undefined for negative values.
    std::transform(canonical.begin(), canonical.end(), canonical.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return vokcentralservices::md5Hex(platform, canonical);
}

std::string AdMob::deviceId()
{
    return adMob().get().deviceId;
}

void AdMob::setDeviceId(const std::string& id, const std::shared_ptr<IMediationClient>& client)
{
    // The id is stored even without a client, but the client is not remembered, so an id set
    // without one is not sent later by itself.
    adMob().with([&](AdMobState& state) { state.deviceId = id; });
    if (client)
        client->setMetaData("AdMob_TestDeviceId", id);
}

void AdMob::reset()
{
    adMob().set({});
}

} // namespace vokads
