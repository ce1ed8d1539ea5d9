/*
 * Builds the advertising stack from a JSON configuration. createAdvertisingQueue returns a queue
 * object, settles whether the app's own configuration or one obtained over the event bus applies,
 * and has the queue filled on the main thread through createAdvertisingInternal. That function
 * derives the network switches, gathers the consent updaters, makes the handlers by ad type and
 * joins them in a router. The environment and the derived settings sit in process-wide holders, so
 * setAdsEnvironment has to run before a queue is created.
 */
#include "sdk/vokads/api/AdsFactory.h"

#include "sdk/vokads/mediation/AppLovinStartGate.h"
#include "sdk/vokads/mediation/TapjoyConnection.h"

#include "sdk/vokads/bus/AdsEventHandler.h"
#include "sdk/vokads/bus/ConfigGetterEventHandler.h"
#include "sdk/vokads/core/ConfigUtil.h"
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/managers/IronSourceAdManagers.h"
#include "sdk/vokads/managers/MediatedAdManager.h"
#include "sdk/vokads/managers/OfferwallManager.h"
#include "sdk/vokads/nativeads/AnzuWrapper.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vokads {

namespace {

ProcessWide<AdsEnvironment>& environmentHolder()
{
    // A local static is constructed on first use, so the holder is ready even when other static
    // initializers call in early.
    static ProcessWide<AdsEnvironment> environment;
    return environment;
}

ProcessWide<MediationSettings>& settingsHolder()
{
    static ProcessWide<MediationSettings> settings;
    return settings;
}

bool flag(const Json& config, const std::string& path, bool fallback = false)
{
    return ConfigUtil::getBoolean(config, path, fallback);
}

std::string upper(std::string text)
{
    // The parameter is unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The configuration with the values of "appKey" and "sdkKey" members masked, for the log.
Json masked(Json value)
{
    // Works on its own copy, so the caller's configuration keeps its keys. Objects and arrays are
    // walked at any depth: {"tapjoy": {"sdkKey": "abc"}} becomes {"tapjoy": {"sdkKey": "****"}}. A
    // member of either name that holds an object is walked like the others instead of being
    // replaced.
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if ((it.key() == "appKey" || it.key() == "sdkKey") && it.value().is_string())
                it.value() = "****";
            else
                it.value() = masked(it.value());
        }
    } else if (value.is_array()) {
        for (Json& item : value)
            item = masked(item);
    }
    return value;
}

// The placement mapping of a key, the device variant ("Tablet" / "Phone") first; only an absent
// variant falls back to the plain key.
Json placementMapping(const Json& config, const std::string& path, bool tablet)
{
    // The nullopt fallback is what tells an absent variant from an empty one. An empty object
    // under the "Tablet" key is returned as it is, and makeManager then makes no manager for that
    // type on tablets.
    std::optional<Json> variant = ConfigUtil::getDictionary(config, path + (tablet ? "Tablet" : "Phone"), std::nullopt);
    if (variant)
        return *variant;
    return ConfigUtil::getDictionary(config, path, Json::object()).value_or(Json::object());
}

std::string defaultAdUnit(const Json& mapping)
{
    // The "*" entry names the ad unit for placements without their own. contains has to precede
    // the lookup, because indexing a const JSON object with a missing key is undefined.
    return mapping.is_object() && mapping.contains("*") && mapping["*"].is_string() ? mapping["*"].get<std::string>()
                                                                                     : "";
}

void checkRuntimeConfig(const Json& runtimeConfig, const char* key)
{
    // A missing key is only logged; setup continues without it.
    if (!ConfigUtil::getObject(runtimeConfig, key))
        adsLog(true, std::string("Missing '") + key + "' in runtime config.");
}

std::int64_t installTimestamp()
{
    // The first call stores the current time and later calls return that stored value. A stored
    // value that is not a number is replaced by the current time.
    std::optional<Json> stored = adsStore()->read("INSTALL_TIMESTAMP");
    if (stored && stored->is_number())
        return stored->get<std::int64_t>();
    const auto now = static_cast<std::int64_t>(nowInSeconds());
    adsStore()->write("INSTALL_TIMESTAMP", now);
    return now;
}

std::shared_ptr<AdvertisingBase> makeManager(const Json& config, const std::string& adType,
                                             const AdsEnvironment& env, vokeventbus_EventBus bus, bool debug)
{
    // No component, no manager: a rewarded type the configuration does not name stays unserved
    // (the mediation that starts is chosen from the named components alone).
    const std::string component = ConfigUtil::stringOr(config, "csdk.vokAds.components." + adType, "");
    const bool maxDisabled = flag(config, "csdk.vokAds.disabled.max");
    const bool interstitial = adType == AdType::kInterstitial;
    std::string service;
    // "moPub" is served through MAX for interstitials only, and the disabled.max switch does not
    // affect that case. A rewarded type naming "moPub", or either type naming "max" while MAX is
    // disabled, gets no manager.
    if ((component == "max" && !maxDisabled) || (interstitial && component == "moPub"))
        service = "max";
    else if (component == "ironSource")
        service = "ironSource";
    else
        return nullptr;
    // The service picks the section and the ad type picks the member, so moving a type to another
    // mediation also moves where its placements are read from.
    const std::string path = "csdk.vokAds." + service + "." + adType + "PlacementMapping";
    MediatedAdManagerSettings settings;
    settings.advertisementType = adType;
    settings.mediationNetwork = service == "max" ? "MAX" : "ironSource";
    settings.placementMapping = placementMapping(config, path, env.tablet);
    // Without placements there is nothing to serve, so the type stays out of the handler map.
    if (settings.placementMapping.empty())
        return nullptr;
    settings.defaultAdUnit = defaultAdUnit(settings.placementMapping);
    settings.shouldSendImpressionData = !flag(config, "csdk.vokAds.disabled.impressionData");
    settings.shouldIsLoadedIgnoreFrequencyCapping = flag(config, "csdk.vokAds.disabled.isLoadedIgnoreFrequencyCapping");
    // Rewards, frequency and separator are filled in for rewarded ads only; an interstitial keeps
    // the defaults of the settings type.
    if (!interstitial) {
        settings.rewardMapping =
            ConfigUtil::getDictionary(config, "csdk.vokAds." + service + ".rewards", Json::object()).value_or(Json::object());
        // With no frequency configured this becomes a JSON null, which stays distinct from a
        // configured empty object.
        settings.defaultFrequency = ConfigUtil::getDictionary(config, "csdk.vokAds.frequency", std::nullopt).value_or(nullptr);
        settings.placementRewardSeparator =
            ConfigUtil::stringOr(config, "csdk.vokAds." + service + ".placementRewardSeparator", ",");
        settings.shouldIgnoreGlobalFreqCapping = flag(config, "csdk.vokAds.disabled.globalFrequencyCapping");
    }
    // The dedicated ironSource managers need their own client. Without one, an ironSource type
    // falls through to MediatedAdManager over the mediation client, labelled "ironSource".
    // Returning here also bypasses the debug and event bus steps below.
    if (service == "ironSource" && env.ironSourceClient) {
        IronSourceManagerSettings own;
        own.placementMapping = settings.placementMapping;
        own.defaultAdUnit = settings.defaultAdUnit;
        own.rewardMapping = settings.rewardMapping;
        own.defaultFrequency = settings.defaultFrequency;
        own.placementRewardSeparator = settings.placementRewardSeparator;
        own.shouldSendImpressionData = settings.shouldSendImpressionData;
        own.shouldIsLoadedIgnoreFrequencyCapping = settings.shouldIsLoadedIgnoreFrequencyCapping;
        own.shouldIgnoreGlobalFreqCapping = settings.shouldIgnoreGlobalFreqCapping;
        if (interstitial)
            return IronSourceInterstitialManager::create(std::move(own), env.ironSourceClient);
        return IronSourceRewardedManager::create(std::move(own), env.ironSourceClient);
    }
    auto manager = MediatedAdManager::create(std::move(settings), env.mediationClient);
    if (debug)
        manager->enableDebug();
    // Each ad type has its own switch, and the subscription is made for MAX managers only.
    const char* crossPromoSwitch = interstitial ? "csdk.vokAds.disabled.interstitialCrossPromoBlocked"
                                                : "csdk.vokAds.disabled.rewardedInterstitialCrossPromoBlocked";
    if (service == "max" && !flag(config, crossPromoSwitch))
        manager->subscribe(bus);
    return manager;
}

} // namespace

void setAdsEnvironment(AdsEnvironment environment)
{
    environmentHolder().set(std::move(environment));
}

AdsEnvironment adsEnvironment()
{
    return environmentHolder().get();
}

MediationSettings mediationSettings()
{
    return settingsHolder().get();
}

Json parseAdsConfig(const std::string& jsonConfig)
{
    // Text that does not parse, or parses to something other than an object, such as [1], gives
    // JSON null. Callers test for that null to tell an unusable configuration from an empty one.
    std::optional<Json> parsed = jsonFromString(stripJson(jsonConfig));
    return parsed && parsed->is_object() ? *parsed : Json(nullptr);
}

std::shared_ptr<AdvertisingRouter> createAdvertisingInternal(const Json& config, const Json& runtimeConfig)
{
    // This is a local copy. The client wrappers put into it below do not reach the shared
    // environment, so a later build starts from the unwrapped clients again.
    AdsEnvironment env = adsEnvironment();
    const bool debug = flag(config, "csdk.vokAds.debug.all");
    adsLog(debug, "Initialized with config: \n" + masked(config).dump(2));
    // A disabled setup still yields a router, one without handlers or updaters, so the caller need
    // not deal with a null. The shared settings are left as they were.
    if (config.is_null() || flag(config, "csdk.disabled.vokAds")) {
        adsLog(true, "VokAdsAdvertising is disabled");
        return AdvertisingRouter::create({}, nullptr, nullptr, {}, {});
    }
    MediationSettings settings;
    settings.offerWallLoadingIndicatorEnabled = !flag(config, "csdk.vokAds.disabled.offerWallLoadingIndicator");
    settings.inAppMessageAdLoadingIndicatorEnabled =
        !flag(config, "csdk.vokAds.disabled.inAppMessageAdLoadingIndicator");
    const bool advancedBiddingDisabled = flag(config, "csdk.vokAds.disabled.advancedBidding");
    // The fallback is true, so the runtime map supplies the router's properties only if the
    // configuration sets this switch to false explicitly.
    const bool privacyFlagsOffRuntime = flag(config, "csdk.vokAds.disabled.privacyFlagsInRTConfig", true);
    // A null bus stands for both "switched off" and "not provided". The later steps test only this
    // pointer.
    vokeventbus_EventBus bus = flag(config, "csdk.vokAds.disabled.eventBus") ? nullptr : env.eventBus;

    // Consent never comes from defaults: a status from the runtime map has no consent unless the
    // map grants it.
    if (!(bus && privacyFlagsOffRuntime))
        for (const char* key : {"gdprApplies", "hasConsent", "ccpaApplies", "ccpaOptOut", "underAgeUser"})
            checkRuntimeConfig(runtimeConfig, key);

    // A network is on unless its switch disables it. The AppLovin and ironSource values are
    // provisional, as the choice of mediation below may change them.
    settings.adMobEnabled = !flag(config, "csdk.vokAds.disabled.adMob");
    settings.appLovinEnabled = !flag(config, "csdk.vokAds.disabled.appLovin");
    settings.fyberEnabled = !flag(config, "csdk.vokAds.disabled.fyber");
    settings.facebookAudienceNetworkEnabled = !flag(config, "csdk.vokAds.disabled.facebookAudienceNetwork");
    settings.gamEnabled = !flag(config, "csdk.vokAds.disabled.GAM");
    settings.ironSourceEnabled = !flag(config, "csdk.vokAds.disabled.ironSource");
    settings.mintegralEnabled = !flag(config, "csdk.vokAds.disabled.mintegral");
    // Tapjoy is the offerwall's network beside either mediation: it starts with its key, and the
    // offerwall is offered only then (it shows nothing from a network that never connected).
    const std::string tapjoyKey = ConfigUtil::stringOr(config, "csdk.vokAds.tapjoy.sdkKey", "");
    settings.tapjoyEnabled = !flag(config, "csdk.vokAds.disabled.tapjoy") && !tapjoyKey.empty();
    settings.unityAdsEnabled = !flag(config, "csdk.vokAds.disabled.unityAds");
    settings.vungleEnabled = !flag(config, "csdk.vokAds.disabled.vungle");

    // The order of insertion is kept in the router: the mediation's updater, then Tapjoy's, then
    // the native-ad client's.
    std::vector<ConsentUpdater> consentUpdaters;
    const std::string interstitialComponent = ConfigUtil::stringOr(config, "csdk.vokAds.components.interstitial", "");
    const std::string rewardedComponent =
        ConfigUtil::stringOr(config, "csdk.vokAds.components.rewardedInterstitial", "");
    // One of the two ad types naming "max" is enough to choose MAX. The ironSource updater is
    // added only when neither does.
    if (interstitialComponent == "max" || rewardedComponent == "max") {
        const std::string sdkKey = ConfigUtil::stringOr(config, "csdk.vokAds.appLovin.sdkKey", "");
        if (flag(config, "csdk.vokAds.disabled.appLovin") || sdkKey.empty()) {
            settings.appLovinEnabled = false;
        } else {
            settings.appLovinEnabled = true;
            settings.appLovinSDKKey = sdkKey;
            // A user id given while AppLovin starts waits for the start.
            if (env.mediationClient)
                env.mediationClient = std::make_shared<AppLovinStartGate>(env.mediationClient);
            settings.advancedBiddingAppLovinEnabled =
                !advancedBiddingDisabled && !flag(config, "csdk.vokAds.disabled.appLovinAdvancedBidding");
            // The updater receives the gate, not the bare client. The gate is put into env first
            // so that the updater, the network switches and the managers made below all work
            // through the same object.
            consentUpdaters.push_back(appLovinConsentUpdater(env.mediationClient, sdkKey, true, debug));
        }
        settings.advancedBiddingTapjoyEnabled =
            settings.tapjoyEnabled && !advancedBiddingDisabled && !flag(config, "csdk.vokAds.disabled.tapjoyAdvancedBidding");
    } else {
        // Starts from false and turns true only when the switch allows it and an app key is
        // present, so no updater is added for a network that cannot start.
        settings.ironSourceEnabled = false;
        if (!flag(config, "csdk.vokAds.disabled.ironSource")) {
            const std::string appKey = ConfigUtil::stringOr(config, "csdk.vokAds.ironSource.appKey", "");
            if (!appKey.empty()) {
                settings.ironSourceEnabled = true;
                consentUpdaters.push_back(ironSourceConsentUpdater(
                    env.mediationClient, appKey, debug, flag(config, "csdk.vokAds.ironSource.enableGoogleTestAds"),
                    env.platform));
            }
        }
    }
    // Tapjoy, after the mediation's updater, whatever the mediation.
    if (settings.tapjoyEnabled && env.offerwallClient) {
        // The wrapper replaces the client before the offerwall manager is made, so that the
        // manager and the consent updater share one connection object.
        env.offerwallClient = std::make_shared<TapjoyConnection>(env.offerwallClient, debug);
        consentUpdaters.push_back(tapjoyConsentUpdater(env.offerwallClient, tapjoyKey, debug));
    }
    settings.debugEnabled = debug;
    // Published before the client gets its callback below, because the callback reads these
    // settings from the shared holder and not from this local variable.
    settingsHolder().set(settings);
    // The client asks for the switches on every load: a consent update may clear one later.
    if (env.mediationClient) {
        const std::string mediation = interstitialComponent == "max" || rewardedComponent == "max" ? "MAX" : "IS";
        env.mediationClient->setNetworkSwitches([mediation] {
            // Read anew at each call. "FAN" also depends on the AudienceNetwork setting at that
            // moment, so it can be off while its configuration switch is on.
            const MediationSettings now = mediationSettings();
            return IMediationClient::NetworkSwitches{
                mediation,
                {{"AdMob", now.adMobEnabled}, {"AppLovin", now.appLovinEnabled},
                 {"FAN", now.facebookAudienceNetworkEnabled && AudienceNetwork::settings().enabled}, {"Fyber", now.fyberEnabled}, {"GAM", now.gamEnabled},
                 {"ironSource", now.ironSourceEnabled}, {"Mintegral", now.mintegralEnabled},
                 {"Tapjoy", now.tapjoyEnabled}, {"UnityAds", now.unityAdsEnabled}, {"Vungle", now.vungleEnabled}}};
        });
    }

    std::map<std::string, std::shared_ptr<AdvertisingBase>> handlers;
    // Only types for which makeManager returned a manager enter the map.
    for (const char* type : {AdType::kInterstitial, AdType::kRewardedInterstitial})
        if (auto manager = makeManager(config, type, env, bus, debug))
            handlers[type] = manager;
    // The offerwall needs four things: the component named "tapjoy", an enabled network with its
    // key, a placement mapping that is not empty, and a client. If one is missing, the type has no
    // handler.
    if (ConfigUtil::stringOr(config, "csdk.vokAds.components.offerWall", "") == "tapjoy" && settings.tapjoyEnabled) {
        const Json mapping = placementMapping(config, "csdk.vokAds.tapjoy.offerWallPlacementMapping", env.tablet);
        if (!mapping.empty() && env.offerwallClient)
            handlers[AdType::kOfferWall] = OfferwallManager::create(env.offerwallClient, mapping,
                                                                    settings.offerWallLoadingIndicatorEnabled);
    }
    if (ConfigUtil::stringOr(config, "csdk.vokAds.components.nativeAd", "") == "anzu") {
        // The native-ad manager is made by the client's first consent update; the proxy stands
        // in for it until then, and stays even when the client is not started.
        auto proxy = std::make_shared<AdsProxy>();
        handlers[AdType::kNativeAd] = proxy;
        const std::string appKey = ConfigUtil::stringOr(config, "csdk.vokAds.anzu.appKey", "");
        if (!flag(config, "csdk.vokAds.disabled.anzu") && !appKey.empty())
            consentUpdaters.push_back(AnzuWrapper::initialize(
                env.nativeAdClient, env.platform ? env.platform->getBundleId() : "", appKey,
                ConfigUtil::stringOr(config, "csdk.vokAds.anzu.urlScheme", "anzu.vostrahelm"),
                ConfigUtil::stringOr(config, "csdk.vokAds.nativeAds.deliveryMethod", "rgba32"), debug, proxy));
    }

    // installTimestamp may store the current time here, so on a first run the rules count the
    // install from about the same moment as the launch.
    auto checker = SuppressionRuleChecker::create(config, installTimestamp(),
                                                  {AdType::kInterstitial, AdType::kBanner});
    checker->setTimeAppLaunched(nowInSeconds());

    std::shared_ptr<AdsEventHandler> eventHandler;
    // Without a bus the handler stays null. The router is created with that null, and the start
    // and the configuration requests further down are skipped.
    if (bus) {
        eventHandler = AdsEventHandler::create();
        if (!flag(config, "csdk.vokAds.disabled.autoFetchRulesTagOnShow"))
            eventHandler->enableAutoRulesTagFetchOnShow();
        if (!flag(config, "csdk.vokAds.disabled.xpv2ImpressionMapping"))
            eventHandler->enableImpressionMapping();
        if (settings.inAppMessageAdLoadingIndicatorEnabled)
            eventHandler->enableIndicatorView();
        // The networks the configuration names, and two that serve through others' adapters.
        std::vector<std::string> networks;
        // Each level is tested before it is indexed, since the const lookup needs an existing key.
        // Other than the four sections excluded below, every member name under vokAds is taken as
        // a network name, so a "tapjoy" section adds "tapjoy".
        if (const Json* ads = config.is_object() && config.contains("csdk") && config["csdk"].is_object() &&
                                      config["csdk"].contains("vokAds") && config["csdk"]["vokAds"].is_object()
                                  ? &config["csdk"]["vokAds"]
                                  : nullptr)
            for (auto it = ads->begin(); it != ads->end(); ++it)
                if (it.key() != "components" && it.key() != "debug" && it.key() != "disabled" &&
                    it.key() != "suppressionRules")
                    networks.push_back(it.key());
        networks.push_back("facebook");
        networks.push_back("adMob");
        eventHandler->trackAdShownFor(std::move(networks));
    }
    // The handlers and updaters are moved into the router, so both collections must be complete by
    // this point and must not be used afterwards.
    auto router = AdvertisingRouter::create(std::move(handlers), checker, eventHandler, std::move(consentUpdaters), {});
    if (!privacyFlagsOffRuntime)
        router->setCustomProperties(runtimeConfig.is_object() ? runtimeConfig : Json::object());
    if (eventHandler) {
        // The two objects refer to each other: the router gets the handler when it is created, and
        // the handler can start only once the router exists.
        eventHandler->start(bus, router, kVersion);
        // The rewards come from the section of the rewarded component: "ironSource" reads
        // csdk.vokAds.ironSource.rewards, and with no component named the max section is read. A
        // missing section is sent as an empty object.
        const std::string component =
            ConfigUtil::stringOr(config, "csdk.vokAds.components.rewardedInterstitial", "max");
        const Json rewards = ConfigUtil::getDictionary(config, "csdk.vokAds." + component + ".rewards", Json::object())
                                 .value_or(Json::object());
        eventHandler->requestRewardConfig(jsonStringFromObject(rewards));
        const Json frequency =
            ConfigUtil::getDictionary(config, "csdk.vokAds.frequency", Json::object()).value_or(Json::object());
        eventHandler->requestRulesConfig(jsonStringFromObject(frequency), "");
    }
    // Off by default: the user id is taken from the runtime map only when this switch is set to
    // false explicitly.
    if (!flag(config, "csdk.vokAds.disabled.setUIDFromRTConf", true)) {
        std::optional<std::string> userId = ConfigUtil::getString(runtimeConfig, "userIdentifier", std::nullopt);
        if (userId)
            router->setUserIdentifier(*userId, nullptr);
    }
    return router;
}

std::shared_ptr<QueuingAdvertising> createAdvertisingQueue(const std::string& jsonConfig, const Json& runtimeConfig)
{
    adsLog(true, std::string("Initializing VokAds: v") + kVersion);
    const Json config = parseAdsConfig(jsonConfig);
    const std::string defaultConfig = config.is_null() ? "" : jsonStringFromObject(config);
    auto queue = std::make_shared<QueuingAdvertising>();
    const AdsEnvironment env = adsEnvironment();
    // The configuration's answer may come after the queue's owners let go: it builds nothing then.
    std::weak_ptr<QueuingAdvertising> weakQueue = queue;
    // Both values are captured by copy because the build can run after this function has returned.
    auto build = [weakQueue, runtimeConfig](const Json& chosen) {
        runOnMain([weakQueue, runtimeConfig, chosen]() {
            QueuingAdvertising::buildInto(weakQueue, [&] { return createAdvertisingInternal(chosen, runtimeConfig); });
        });
    };
    // When no fetch is possible, the app's own configuration is built directly. A null one is
    // passed on as well and ends in the router without handlers.
    if (flag(config, "csdk.vokAds.disabled.eventBus") || !env.eventBus ||
        flag(config, "csdk.vokAds.disabled.configUpdate")) {
        adsLog(true, "Configure VokAds: source = APP-NO-EB");
        build(config);
        return queue;
    }
    const double timeout = ConfigUtil::getNumber(config, "csdk.vokAds.configUpdate.timeoutInSec", 5.0).value_or(0);
    auto getter = ConfigGetterEventHandler::create();
    // The getter keeps itself until it delivered; the callback then lets it go.
    auto keep = std::make_shared<std::shared_ptr<ConfigGetterEventHandler>>(getter);
    getter->start(env.eventBus, defaultConfig, [build, config, keep](const std::string& text, const std::string& source) {
        // An answer that is not a JSON object falls back to the app's configuration, so the queue
        // gets built either way. The source is logged in capitals: "remote" appears as "REMOTE".
        const Json fetched = parseAdsConfig(text);
        if (!fetched.is_null()) {
            adsLog(true, "Configure VokAds: source = " + upper(source));
            build(fetched);
        } else {
            adsLog(true, "Configure VokAds: source = APP");
            build(config);
        }
        // The callback owns keep and keep owns the getter, so clearing the inner pointer ends that
        // hold once the answer has been handled.
        runOnMain([keep]() { keep->reset(); });
    });
    std::shared_ptr<vokcentralservices::IPlatform> platform = env.platform;
    // Seconds become whole milliseconds, capped at one hour: 5.0 gives 5000 and 7200 gives
    // 3600000. Zero, negative and non-finite values give 0. Capping before the cast matters
    // because converting a double outside the integer's range is undefined.
    const auto timeoutMs = std::isfinite(timeout) && timeout > 0 ? static_cast<std::int64_t>(std::min(timeout, 3600.0) * 1000) : 0;
    // The request follows start, which put the callback in place. The timer function holds its own
    // reference to the platform and returns its task to the main thread; without a platform it
    // schedules nothing.
    getter->requestConfig(timeoutMs, [platform](std::int64_t delayMs, std::function<void()> task) {
        if (platform)
            platform->runAfter(delayMs, [task]() { runOnMain(task); });
    });
    return queue;
}

} // namespace vokads
