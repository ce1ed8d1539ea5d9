#include "sdk/vokcentralservices/services/CentralServicesFactory.h"

#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/marketing/LinkAllowListSource.h"
#include "sdk/vokcentralservices/services/CentralServicesBuilder.h"
#include "sdk/vokcentralservices/services/CentralServicesModule.h"
#include "sdk/vokcentralservices/services/NullServices.h"
#include "sdk/vokcentralservices/services/WebClientBuilders.h"
#include "sdk/vokcentralservices/tags/TagRouter.h"
#include "sdk/vokcentralservices/tags/Tags.h"

namespace vokcentralservices {

namespace {

const std::string kRoot = "csdk.vokCentralServices.";

// Reads of "csdk.vokCentralServices." + key, never with an error text: a value of the wrong type
// reads as its zero value.
struct ConfigReader {
    const Json& config;
    bool b(const std::string& key, bool def) const { return getBool(config, kRoot + key, def); }
    std::int64_t i(const std::string& key, std::int64_t def) const { return getInt(config, kRoot + key, def); }
    double d(const std::string& key, double def) const { return getDouble(config, kRoot + key, def); }
    std::string s(const std::string& key, const std::string& def) const
    {
        return getString(config, kRoot + key, def);
    }
    std::vector<std::string> list(const std::string& key) const { return getStringArray(config, kRoot + key, {}); }
};

std::map<std::string, std::vector<std::string>> readRealtimeEvaluation(const ConfigReader& read)
{
    std::map<std::string, std::vector<std::string>> out;
    for (const Json& item : getObjectArray(read.config, kRoot + "tags.realtimeEvaluation", {})) {
        const Json& attributes = jsonMember(item, "attributes");
        const Json& tag = jsonMember(item, "tag");
        if (!attributes.is_array() || attributes.empty() || !tag.is_string())
            continue;
        std::vector<std::string> names;
        for (const Json& attribute : attributes) {
            if (attribute.is_string())
                names.push_back(attribute.get<std::string>());
        }
        out.emplace(tag.get<std::string>(), std::move(names));
    }
    auto& consent = out["SDK_CONFIG_CONSENT"];
    for (const char* name : {"deviceOS", "deviceMake", "deviceAppVersion"})
        consent.push_back(name);
    return out;
}

// The service of the caller's builder, else the factory's own (`made`); its null form when the
// settings switch it off or the builder gives none.
template <typename Interface, typename Null, typename Builder, typename Made>
std::shared_ptr<Interface> buildOrNull(bool makeNull, const Builder& builder, const Made& made,
                                       const CentralServicesParts& parts)
{
    std::shared_ptr<Interface> service;
    if (!makeNull)
        service = builder ? builder(parts) : made();
    return service ? service : std::make_shared<Null>();
}

} // namespace

CentralServicesConfig readCentralServicesConfig(const Json& config, const std::string& platformName,
                                                const std::string& bundleId, const CentralServicesEndpoints& endpoints)
{
    const ConfigReader read{config};
    CentralServicesConfig c;
    const std::string marketplace = platformName == "android" ? "GooglePlay" : platformName == "ios" ? "Apple" : "";
    // The personalization service serves the desktop's tags under a marketplace of its own; its
    // accounts are still the stores'.
    const std::string tagsMarketplace = platformName == "linux" ? "Linux" : marketplace;
    c.grandfathering = !read.b("disabled.grandFatheringSupported", true);
    c.debugAll = read.b("debug.all", false);
    c.showToasts = !read.b("disabled.showToastsForWarnings", true);
    c.configUpdateDisabled = read.b("disabled.configUpdate", false);
    c.killSwitch = getBool(config, "csdk.disabled.vokCentralServices", false);
    c.applicationId = read.s("applicationId", bundleId);
    c.preloadConfigDisabled = read.b("disabled.preloadConfig", false);
    c.setUIDFromRTConfDisabled = read.b("disabled.setUIDFromRTConf", true);
    c.debugTags = read.list("debug.tags");
    c.realtimeEvaluation = readRealtimeEvaluation(read);
    c.tagsEndpoint = read.s("endpoint.tags", endpoints.tags);
    c.tagsEnvironment = read.s("tags.environment", "production");
    c.tagsMarketplace = read.s("tags.marketplace", tagsMarketplace);
    c.revIDEndpoint = read.s("endpoint.revID", endpoints.revID);
    c.evsEndpoint = read.s("endpoint.evs", endpoints.evs);
    c.accountEndpoint = read.s("endpoint.account", endpoints.account);
    c.vpisEndpoint = read.s("endpoint.vpis", endpoints.vpis);
    c.handleTimeout = read.d("actions.handleTimeout", 2);
    c.eventBusDisabled = read.b("disabled.eventBus", false);
    c.syncUserIDDisabled = read.b("disabled.syncUserID", false);

    c.profileServiceDisabled = read.b("disabled.profileService", false);
    c.profileMaxStrLen = read.i("profileService.maxStrLen", 350);
    // Cut toward zero to whole seconds; a number past the range stops at its end.
    c.attributeUpdateTTL = read.i("attributeUpdateTTL", 60);

    c.tagsDisabled = read.b("disabled.tags", false);
    c.tagsTimeoutMS = read.i("tags.timeoutMS", 10000);
    c.tagsUseDownloadManager = read.b("tags.useDownloadManager", false);
    c.encryptionDisabled = read.b("disabled.encryption", false);
    if (!c.encryptionDisabled)
        c.encryptionWhiteList = read.list("tags.encryptionWhiteList");
    c.preloadDisabledList = read.list("disabled.preloadConfig");
    c.tags2Disabled = read.b("disabled.tags2", false);

    c.consentDisabled = read.b("disabled.consent", false);
    c.forceGDPR = read.b("debug.forceGDPR", false);
    const bool debugForceAgeGate = read.b("debug.forceAgeGate", false);
    c.forceAgeGate = read.b("consent.forceAgeGate", true) || debugForceAgeGate;
    c.forceAgeOut = read.b("debug.forceAgeOut", false);
    c.forceAgeValue = read.i("debug.forceAgeValue", 30);
    c.consentTimeoutMS = read.i("consent.timeoutMS", 10000);
    c.timeToWaitAfterATTMS = read.i("consent.timeToWaitAfterATTMS", 1000);
    const std::string beta = read.s("consent.beta", "off");
    c.betaOn = beta != "off";
    c.betaOpen = beta == "open";
    c.attMinMajor = read.i("appTrackingTransparency.minOS.major", 14);
    c.attMinMinor = read.i("appTrackingTransparency.minOS.minor", 5);
    c.attMinMicro = read.i("appTrackingTransparency.minOS.micro", 0);
    c.attEnabled = !read.b("disabled.appTrackingTransparency", false);
    c.consentFormOverridesDisabled = read.b("disabled.consentFormOverrides", false);
    c.globalOptModeEnabled = !read.b("disabled.globalOptOptMode", false);
    c.attAppliesForCMPShow = read.b("consent.attAppliesForCMPShow", true);
    c.totalAdsProviders = read.i("consent.totalAdsProviders", 12);
    c.cmpPurposeConsentAcceptMask = read.s("consent.cmpPurposeConsentAcceptMask", "1111111111");
    c.cmpPurposeLegitimateInterestAcceptMask = read.s("consent.cmpPurposeLegitimateInterestAcceptMask", "0100001111");
    c.cmpConsentEnabled = !read.b("disabled.cmpConsent", false);

    c.evsDisabled = read.b("disabled.evs", false);
    c.evsEnvironment = read.s("evs.environment", "production");
    c.accountDisabled = read.b("disabled.account", false);
    c.accountEnvironment = read.s("account.environment", "production");
    c.accountMarketplace = read.s("account.marketplace", marketplace);
    c.accountTimeoutMS = read.i("account.timeoutMS", 10000);
    c.alternativePaymentEnabled = !read.b("disabled.alternativePayment", true);
    c.vpisTimeoutMS = read.i("vpis.timeoutMS", 10000);
    c.vpisReportingIntervalInSeconds = read.i("vpis.reportingIntervalInSeconds", 300);
    c.allowedLinks = readConfiguredLinkAllowList(config, &c.allowedLinksProblems);
    return c;
}

std::shared_ptr<ICentralServices> createVokCentralServices(std::shared_ptr<IPlatform> platform,
                                                           const LogCallbacks& logCallbacks,
                                                           const std::string& configText,
                                                           const std::map<std::string, std::string>& runtimeConfig,
                                                           const CentralServicesBuilders& builders)
{
    if (!platform)
        return std::make_shared<NullCentralServices>();
    Json config;
    std::string parseError;
    const bool parsed = parseJson(minifyJson(configText), config, parseError);
    const ConfigReader early{config};
    const bool debugAll = early.b("debug.all", false);
    const bool showToasts = !early.b("disabled.showToastsForWarnings", true);
    const Logger factoryLogger = Logger::withTag(
        Logger(platform, logCallbacks.sink, logCallbacks.filter, debugAll, showToasts), "VokCentralServicesFactory");
    factoryLogger.info(std::string("VokCentralServices ") + getSdkVersion());
    if (!parsed) {
        factoryLogger.warning("Bad config. Corrupted JSON config: " + parseError);
        return std::make_shared<NullCentralServices>();
    }

    const bool configUpdateDisabled = early.b("disabled.configUpdate", false);
    const Json embedded = config;
    if (!configUpdateDisabled) {
        TagRecord cached;
        if (loadCachedTag(cached, *platform, "SDK_CONFIG_VOKCENTRALSERVICES", false).empty()) {
            Json merged;
            if (mergeJsonText(config, minifyJson(cached.set), merged)) {
                factoryLogger.info("Config has been updated dynamically");
                config = std::move(merged);
            }
        }
    }
    CentralServicesParts parts;
    parts.config = readCentralServicesConfig(config, platform->getPlatformName(), platform->getBundleId(),
                                             builders.endpoints);
    // The services' addresses are the build's: a downloaded configuration tunes the services but
    // never sends the player's ids, e-mail address and receipts to another host.
    {
        const CentralServicesConfig given = readCentralServicesConfig(embedded, platform->getPlatformName(),
                                                                      platform->getBundleId(), builders.endpoints);
        parts.config.tagsEndpoint = given.tagsEndpoint;
        parts.config.revIDEndpoint = given.revIDEndpoint;
        parts.config.evsEndpoint = given.evsEndpoint;
        parts.config.accountEndpoint = given.accountEndpoint;
        parts.config.vpisEndpoint = given.vpisEndpoint;
    }
    const CentralServicesConfig& c = parts.config;
    if (c.killSwitch)
        return std::make_shared<NullCentralServices>();
    if (c.applicationId.empty()) {
        factoryLogger.warning("Bad applicationId.");
        return std::make_shared<NullCentralServices>();
    }

    parts.platform = platform;
    parts.logger = std::make_shared<Logger>(platform, logCallbacks.sink,
                                            c.debugAll ? Logger::acceptAll() : logCallbacks.filter, c.debugAll,
                                            c.showToasts);
    parts.network = std::make_shared<NetworkService>(platform, *parts.logger, std::nullopt,
                                                     [proof = builders.webClients.identityProof] { return proof(); });
    platform->setStoreValue(static_cast<int>(StringStoreKey::Init), "vokcentralservices");
    platform->setStoreValue(static_cast<int>(StringStoreKey::PreloadConfig),
                            c.preloadConfigDisabled ? "disabled" : "enabled");
    if (!c.setUIDFromRTConfDisabled) {
        auto found = runtimeConfig.find("userIdentifier");
        parts.initialUserID = found == runtimeConfig.end() ? "" : found->second;
    }

    const WebClientOptions& web = builders.webClients;
    parts.profile = buildOrNull<IProfileService, NullProfileService>(
        c.profileServiceDisabled, builders.profile, [&] { return makeProfileService(parts); }, parts);

    vokeventbus_EventBus bus = builders.bus;
    if (!c.eventBusDisabled && !bus)
        bus = vokeventbus_shared();
    std::shared_ptr<Tags> tags;
    std::shared_ptr<PreloadAnnouncer> announcer;
    if (!c.tagsDisabled && !c.tagsEnvironment.empty() && !c.tagsMarketplace.empty() && c.tagsTimeoutMS >= 0) {
        // Generation 0 for the profile until the resources-based client and the router join below.
        parts.profile->setTagsGeneration(0);
        Tags::Settings settings;
        settings.appID = c.applicationId;
        settings.baseURL = c.tagsEndpoint;
        settings.environment = c.tagsEnvironment;
        settings.marketplace = c.tagsMarketplace;
        settings.timeoutMS = c.tagsTimeoutMS;
        settings.encryptionWhiteList = c.encryptionWhiteList;
        settings.useDownloadManager = c.tagsUseDownloadManager;
        settings.preloadDisabled = c.preloadDisabledList;
        settings.idsAllowed = builders.tagIdsAllowed;
        if (!c.eventBusDisabled) {
            settings.bus = bus;
            settings.token = builders.token ? builders.token : TOKEN_GLOBAL;
            announcer = std::make_shared<PreloadAnnouncer>(bus);
            settings.announcer = announcer;
        }
        tags = std::make_shared<Tags>(platform, *parts.logger, parts.network, std::move(settings));
        parts.tags = tags;
        // The preloads go to the name-based client itself, also where the router below takes its
        // place: every start with an analytics id from an earlier run refreshes the two modules'
        // configuration tags and registers them as bases, not only the start that stores the
        // first id (a router that took the calls would drop them on every later start).
        tags->preloadConfigTag("SDK_CONFIG_VOKAPPTRACKING", "VokAppTracking");
        tags->preloadConfigTag("SDK_CONFIG_VOKADS", "VokAds");
        if (!c.tags2Disabled) {
            Tags2::Settings second{c.applicationId,      c.tagsEndpoint,          c.tagsEnvironment,
                                   c.tagsMarketplace,    c.tagsTimeoutMS,         c.realtimeEvaluation,
                                   c.encryptionWhiteList, c.tagsUseDownloadManager, builders.tagIdsAllowed};
            if (auto router = makeTagRouter(tags, platform, *parts.logger, parts.network, parts.profile, second)) {
                parts.tags = router;
                parts.profile->setTagsGeneration(1);
            }
        }
    } else {
        parts.tags = std::make_shared<NullTagsService>();
    }

    if (!c.consentDisabled) {
        platform->setAppTrackingMinOS(static_cast<std::int32_t>(c.attMinMajor), static_cast<std::int32_t>(c.attMinMinor),
                                      static_cast<std::int32_t>(c.attMinMicro));
    }
    parts.consent = buildOrNull<IConsent, NullConsent>(
        c.consentDisabled, builders.consent, [] { return std::shared_ptr<IConsent>(); }, parts);
    parts.emailVerification = buildOrNull<IEmailVerificationService, NullEmailVerificationService>(
        c.evsDisabled || c.evsEnvironment.empty(), builders.emailVerification,
        [&] { return makeEmailVerificationService(parts); }, parts);
    parts.account = buildOrNull<IAccountService, NullAccountService>(
        c.accountDisabled || c.accountEnvironment.empty() || c.accountMarketplace.empty() || c.accountTimeoutMS < 0,
        builders.account, [&] { return makeAccountService(parts, web); }, parts);
    parts.alternativePayment = buildOrNull<IAlternativePayment, NullAlternativePayment>(
        c.vpisTimeoutMS < 0, builders.alternativePayment, [&] { return makePaymentReports(parts); }, parts);
    parts.purchaseValidation = buildOrNull<IIAPValidationService, NullIAPValidationService>(
        false, builders.purchaseValidation, [&] { return makePurchaseValidation(parts, web); }, parts);

    parts.worker = std::make_shared<WorkerThread>("VCS");
    parts.worker->start();
    if (!c.eventBusDisabled) {
        auto module = CentralServicesModule::create(bus, builders.token ? builders.token : TOKEN_GLOBAL, {},
                                                    c.configUpdateDisabled ? std::string() : configText, c.debugTags,
                                                    !c.syncUserIDDisabled);
        // The preloads' announcements are the module's events: they go out with its token.
        if (announcer)
            announcer->setToken(module->publishToken());
        parts.listener = std::move(module);
    }
    // The object hands the listener to the services as it starts.
    if (builders.centralServices) {
        if (std::shared_ptr<ICentralServices> made = builders.centralServices(parts))
            return made;
    }
    return makeCentralServices(std::move(parts), nullptr, nullptr);
}

} // namespace vokcentralservices
