#include "app/program/ads/ProgramAds.h"
#include "app/program/ads/ProgramBillboard.h"
#include "app/program/analytics/ProgramBusMonitor.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/FormatString.h"
#include "game/ads/controller/AdController.h"
#include "game/ads/controller/AdvertisingListener.h"
#include "game/ads/metrics/AdMetrics.h"
#include "game/ads/sdk/ZubSDKWrapper.h"
#include "app/application/parts/ZubRevenueSdk.h"
#include "game/features/liveops/actions/InterstitialActions.h"
#include "game/features/liveops/inhouseads/MarketingPlatform.h"
#include "game/features/store/screens/CSFreeCoinsPopup.h"
#include "game/net/UsageConsent.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/menus/MenuSupport.h"
#include "app/program/base/ProgramHttpDriver.h"
#include "platform/linux/web/EngineWebPage.h"
#include "services/linux/EngineWebPages.h"
#include "services/linux/VokConsentPlatformLinux.h"
#include "services/linux/VokPlatformLinux.h"
#include "sdk/vokads/api/AdsFactory.h"
#include "sdk/vokads/core/AppNotifications.h"
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/core/PlatformAdsStore.h"
#include "sdk/vokads/mediation/OfferwallClient.h"
#include "sdk/vokads/mediation/StandInIronSourceClient.h"
#include "sdk/vokads/mediation/StandInMediationClient.h"
#include "sdk/vokanalytics/analytics/Interface.h"
#include "sdk/vokads/nativeads/StandInNativeAdClient.h"
#include "sdk/vokcentralservices/consent/AgeGroups.h"
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "sdk/vokcentralservices/services/CentralServicesBuilder.h"
#include "sdk/vokcentralservices/services/ServiceBuilders.h"
#include "sdk/vokcentralservices/web/ConsentDialog.h"
#include "sdk/vokcentralservices/web/InAppMessageView.h"

namespace Tavo {

namespace {

constexpr const char* kAppName = "Vantrelle Krusp";
// A message page covers the game's window (its pixels at scale 1).
constexpr int kMessagePageWidth = 640;
constexpr int kMessagePageHeight = 960;
// The ads' loading indicator: its page's colours and its Close button's link.
constexpr uint32_t kLoadingIndicatorBackground = 0x14243a;
constexpr uint32_t kLoadingIndicatorRing = 0x3aa0e0;
constexpr uint32_t kLoadingIndicatorCloseColour = 0xb83a3a;
constexpr const char* kLoadingIndicatorClose = "https://indicator.invalid/close";
// How long the consent page may load before its questions are put in the game instead.
constexpr int kConsentPageLoadLimitMs = 30000;
// The screens that offer rewarded ads hear of an ad's result with this message.
constexpr int kMsgAdResult = 15;

std::string FolderBelow(const std::string& folder, const char* name)
{
    return (std::filesystem::path(folder) / name).string();
}

// The consent page of this program is the local game server's; the page file it carries only
// names the in-game questions put where that page cannot be shown, and the description gives the
// versions of the texts both put.
void WriteConsentDocuments(const std::string& folder, std::string& pagePath, std::string& descriptionPath)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    pagePath = (std::filesystem::path(folder) / "consentform.html").string();
    descriptionPath = (std::filesystem::path(folder) / "consentformMeta.json").string();
    std::ofstream(pagePath, std::ios::binary | std::ios::trunc)
        << "<!DOCTYPE html><html><body><p>The consent questions of this game are put in the game.</p></body></html>\n";
    std::ofstream(descriptionPath, std::ios::binary | std::ios::trunc)
        << R"({"noticeVersion":1,"ageGateVersion":1,"behavioralAdsConsentVersion":1,)"
           R"("appTrackingTransparencySettingsVersion":1})" << "\n";
}

// The last day of the birth month, midnight UTC: the player-services' age checks then never take
// the player for older than the month allows.
std::time_t LastDayOf(const BirthMonth& month)
{
    std::tm day{};
    day.tm_year = month.year - 1900;
    day.tm_mon = month.month;  // the next month's day 0: the month's last day
    day.tm_mday = 0;
    return timegm(&day);
}

// An age of the page's payload: a whole number of years from 1 to 120, else the fallback.
int PageAge(const vokcentralservices::Json& page, const char* key, int fallback)
{
    const vokcentralservices::Json& value = vokcentralservices::jsonMember(page, key);
    if (!value.is_number_integer())
        return fallback;
    const auto years = value.get<std::int64_t>();
    return years >= 1 && years <= 120 ? static_cast<int>(years) : fallback;
}

// A page the program watches: whether it was ever put in front of the game.
class WatchedPage : public vokcentralservices::IWebPageHost {
public:
    WatchedPage(std::shared_ptr<vokcentralservices::IWebPageHost> page, std::shared_ptr<bool> presented)
        : mPage(std::move(page)), mPresented(std::move(presented))
    {
    }
    void setEvents(Events events) override { mPage->setEvents(std::move(events)); }
    void loadURL(const std::string& url) override { mPage->loadURL(url); }
    void loadHTML(const std::string& html, const std::string& baseURL) override { mPage->loadHTML(html, baseURL); }
    void evaluateScript(const std::string& script) override { mPage->evaluateScript(script); }
    void present() override
    {
        *mPresented = true;
        mPage->present();
    }
    void dismiss(std::function<void()> done) override { mPage->dismiss(std::move(done)); }

private:
    std::shared_ptr<vokcentralservices::IWebPageHost> mPage;
    std::shared_ptr<bool> mPresented;
};

bool IsWebAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The birth month of the consent page's result ({"date_of_birth":"YYYY-MM"}), when it has one.
std::optional<BirthMonth> ResultBirthMonth(const std::string& text)
{
    vokcentralservices::Json result;
    std::string error;
    if (!vokcentralservices::parseJson(text, result, error) || !result.is_object())
        return std::nullopt;
    BirthMonth month;
    if (!vokcentralservices::parseBirthMonth(vokcentralservices::jsonString(result, "date_of_birth"), &month.year,
                                             &month.month))
        return std::nullopt;
    return month;
}

// Today in the device's calendar.
std::tm Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

ProgramAds::ProgramAds(Settings settings, IAppScreens& screens) : mSettings(std::move(settings)), mScreens(screens)
{
    // Printed as the SDKs print their own lines; stdio's lock keeps the worker's lines whole.
    mBusMonitor = std::make_unique<ProgramBusMonitor>(
        vokeventbus_shared(), [](const std::string& line) { std::fprintf(stderr, "[eb] %s\n", line.c_str()); });
    vokcentralservices::VokPlatformLinux::Settings platform;
    platform.cacheFolder = FolderBelow(mSettings.cachesFolder, "vok");
    platform.dataFolder = FolderBelow(mSettings.appSupportFolder, "vok");
    platform.bundleId = mSettings.bundleId;
    platform.appVersion = mSettings.appVersion;
    // The central services make their driver on their own thread: the OS layer's, given here.
    platform.driverFactory = Tavo::ProgramHttpDriverFactory();
    // The analytics SDK keeps the player's in-house targeted-ads choice (the settings' TARGETED
    // ADS, the consent's targeted-marketing answer) in its own store; the consent service asks the
    // device's user defaults for it, which on this platform is that store.
    platform.sharedUserDefault = [made = mMadeAnalytics](const std::string& key) -> std::string {
        if (key != "internalTargetedAds")
            return "";
        std::shared_ptr<vokanalytics::IVokAnalytics> analytics;
        {
            std::lock_guard lock(made->mutex);
            analytics = made->analytics.lock();
        }
        if (!analytics)
            return "";
        const vokanalytics::ValueMap kept = analytics->getCustomProperties();
        const auto choice = kept.find(key);
        if (choice == kept.end())
            return "";  // not chosen
        return choice->second->getBool() ? "true" : "false";
    };
    mPlatform = std::make_shared<vokcentralservices::VokPlatformLinux>(std::move(platform));

    vokcentralservices::VokConsentPlatformLinux::Settings consent;
    consent.keychainFolder = mSettings.keychainFolder;
    WriteConsentDocuments(FolderBelow(mSettings.cachesFolder, "consent"), consent.consentFormPath,
                          consent.consentDescriptionPath);
    if (!mSettings.serverRoot.empty()) {
        std::string root = mSettings.serverRoot;
        if (root.back() != '/')
            root += '/';
        consent.consentFormUrl = root + "pages/consent.html";
    }
    consent.pageDriver = [this](const std::string& payload, TextCallback onEvent, TextCallback onResult) {
        Ask(payload, std::move(onEvent), std::move(onResult));
    };
    mConsentPlatform = std::make_shared<vokcentralservices::VokConsentPlatformLinux>(std::move(consent));

    if (!mSettings.serverRoot.empty()) {
        mMediation = std::make_shared<vokads::StandInMediationClient>(mPlatform, mSettings.serverRoot);
        // An ad with a length shows its picture over the game for that long, a page of the browser
        // engine that goes nowhere; then it pays and closes.
        mMediation->setPresenter([this](const std::string& pictureUrl, std::int64_t lengthMs, std::function<void()> done) {
            RunOnMain([this, pictureUrl, lengthMs, done = std::move(done)] { PresentAd(pictureUrl, lengthMs, done); });
        });
        // The offerwall's page is the local server's picture, shown the same way.
        mOfferwall = std::make_shared<vokads::StandInOfferwallClient>(mPlatform, mSettings.serverRoot);
        mOfferwall->setPresenter([this](const std::string& pictureUrl, std::int64_t lengthMs, std::function<void()> done) {
            RunOnMain([this, pictureUrl, lengthMs, done = std::move(done)] { PresentAd(pictureUrl, lengthMs, done); });
        });
        vokads::setAdsStore(std::make_shared<vokads::PlatformAdsStore>(mPlatform));
        vokads::AdsEnvironment environment;
        environment.mediationClient = mMediation;
        // Where the configuration picks ironSource, its placement managers run on its client,
        // which plays its ads through the mediation client above (its presenter included).
        environment.ironSourceClient =
            std::make_shared<vokads::StandInIronSourceClient>(mMediation, mPlatform, mSettings.serverRoot);
        environment.offerwallClient = mOfferwall;
        environment.nativeAdClient = std::make_shared<vokads::StandInNativeAdClient>(mPlatform, mSettings.serverRoot);
        environment.platform = mPlatform;
        // The process's shared bus, the one the central services route on: the ads SDK takes its
        // configuration and the player's consent from them over it.
        environment.eventBus = vokeventbus_shared();
        vokads::setAdsEnvironment(std::move(environment));
        // The loading indicator the ads SDK shows while an in-app message's rewarded ad loads: a
        // page over the game with its Close button, put up and taken down on the main thread.
        vokads::LoadingIndicatorHost indicator;
        indicator.show = [this](std::function<void()> onClose) {
            RunOnMain([this, onClose = std::move(onClose)] { ShowLoadingIndicator(onClose); });
        };
        indicator.hide = [this] { RunOnMain([this] { HideLoadingIndicator(); }); };
        vokads::setLoadingIndicatorHost(std::move(indicator));
    }

    ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
    ZubSDKHost host;
    host.runOnMain = [this](std::function<void()> task) { RunOnMain(std::move(task)); };
    host.postMessage = [this](int message) {
        // The wrapper ends the consent flow with this message, on the main thread.
        if (message == kMsgAgeGateDone)
            mConsentAnswered = true;
        mSettings.postMessage(message);
    };
    // The consent questions are this program's own page, so no consent manager of the SDKs hands
    // the player's usage-sharing answer to the analytics SDK, which sends nothing (profile values
    // included) until it has one. Only an answer the player gave is handed on.
    host.usageSharingChanged = [this](bool enabled) {
        // The game keeps the player's answer (the settings' switch included): in a run without a
        // question answered, that answer stands over the value the consent service reports.
        if (!mPlayerAnswered && UsageConsent::IsAnswered())
            enabled = UsageConsent::IsGiven();
        if (!enabled && !mPlayerAnswered)
            return;
        // The game's own record of the choice changes only on an answer given in this run (one
        // from an earlier run was kept then); the value the consent service reports otherwise
        // is no answer of the player's.
        if (mPlayerAnswered)
            mSettings.usageSharingAnswered(enabled);
        if (auto analytics = ZubSDKComponents::Get().Analytics())
            analytics->setCustomProperties({{"usageSharing", vokanalytics::ValueHandle(enabled)}});
    };
    host.startLegalTrackersUpdate = mSettings.consentChanged;
    host.sendSdkUserId = [this] {
        if (mSettings.userId)
            ZubSDKWrapper::GetInstance().setUserID(mSettings.userId());
    };
    host.preparePlatform = [this](zubsdk::InitArgs& args, SdkBuildSettings& build) {
        args.platform = mPlatform;
        args.analyticsFolder = FolderBelow(mSettings.appSupportFolder, "vok-analytics");
        if (!mSettings.serverRoot.empty())
            build.analyticsServer = mSettings.serverRoot;
    };
    host.makeAdvertisingListener = [this] { return MakeAdvertisingListener(); };
    // The player's targeted-ads answers reach what follows them: the parent company's goes to the
    // player record, other companies' to the in-house interstitial.
    host.qzTargetedAdsChanged = [this](bool enabled) { mSettings.targetedAdsChanged(kConsentQZTargetedAds, enabled); };
    host.thirdPartyTargetedAdsChanged = [this](bool enabled) {
        mSettings.targetedAdsChanged(kConsentThirdPartyTargetedAds, enabled);
    };
    host.trace = [](const std::string& line) { DebugTrace("%s", line.c_str()); };
    host.warning = [](const std::string& category, const std::string& line) {
        ConnectionLog::LogWarning(__LINE__, category.c_str(), line);
    };
    wrapper.SetHost(std::move(host));

    ZubSDKComponents::Makers makers = ZubSDKComponents::DefaultMakers();
    makers.analytics = [make = std::move(makers.analytics), made = mMadeAnalytics,
                        facts = mSettings.deviceFacts](const zubsdk::InitArgs& args, const std::string& config) {
        // The device's facts go to the analytics only: the other SDKs have no use for them.
        zubsdk::InitArgs withFacts = args;
        for (const auto& [name, value] : facts)
            if (!value.empty())
                withFacts.values[name] = value;
        std::shared_ptr<vokanalytics::IVokAnalytics> analytics = make(withFacts, config);
        std::lock_guard lock(made->mutex);
        made->analytics = analytics;
        return analytics;
    };
    std::string services = mSettings.serverRoot;
    while (!services.empty() && services.back() == '/')
        services.pop_back();
    std::shared_ptr<vokcentralservices::IConsentPlatform> consentPlatform = mConsentPlatform;
    // The in-app messages are pages of the browser engine over the game's window; the engine
    // runs on the main thread, where its pages' calls and events are posted to it.
    vokcentralservices::InAppMessageView::Settings messages;
    messages.hosts = vokcentralservices::enginePages(&Tavo::EngineWebPage::postToEngine,
                                                     kMessagePageWidth, kMessagePageHeight);
    messages.openExternal = mSettings.openLink;
    messages.baseURL = mSettings.serverRoot;
    makers.centralServices = [consentPlatform, services, messages, session = mSettings.accountSession,
                              proof = mSettings.identityProof](
                                 const zubsdk::InitArgs& args, const std::string& config) {
        vokcentralservices::CentralServicesBuilders builders;
        vokcentralservices::addServiceBuilders(builders, consentPlatform, kAppName);
        builders.webClients.accountSession = session;
        builders.webClients.identityProof = proof;
        builders.centralServices = [consentPlatform, messages](vokcentralservices::CentralServicesParts parts) {
            // A message's new-window link may open what the marketing actions may.
            vokcentralservices::InAppMessageView::Settings settings = messages;
            settings.links = parts.config.allowedLinks;
            auto view = vokcentralservices::InAppMessageView::create(
                vokcentralservices::Logger::withTag(*parts.logger, "VCS"), std::move(settings));
            return vokcentralservices::makeCentralServices(std::move(parts), view, consentPlatform);
        };
        // A tag request names the player: none goes out without the usage-sharing answer yes.
        builders.tagIdsAllowed = [] { return UsageConsent::IsGiven(); };
        if (!services.empty()) {
            builders.endpoints.tags = builders.endpoints.revID = builders.endpoints.evs = services;
            builders.endpoints.account = builders.endpoints.vpis = services;
        }
        return vokcentralservices::createVokCentralServices(args.platform, {}, config, args.values, builders);
    };
    wrapper.SetMakers(std::move(makers));

    mBillboard = std::make_unique<ProgramBillboard>([] { return ZubSDKComponents::Get().Ads(); });

    AdControllerHost ads;
    ads.console = [](const std::string& line) { DebugTrace("%s", line.c_str()); };
    ads.hardwareModel = [] { return std::string("Linux"); };
    ads.sdkReady = [] {
        return ZubSDKWrapper::GetInstance().IsInitialised() && ZubSDKWrapper::GetInstance().IsUserIdSet();
    };
    ads.ads = [] { return ZubSDKComponents::Get().Ads(); };
    ads.runAfter = [this](int milliseconds, std::function<void()> task) {
        mDelayed.emplace_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds),
                              std::move(task));
    };
    // The result lives while the message is sent: the screens read it then.
    ads.sendAdResult = [](const AdWatchResult& result) {
        MenuSupport::SendMessage(kMsgAdResult, const_cast<AdWatchResult*>(&result));
    };
    ads.showView = [this](const std::string& view) { mScreens.ShowViewWithData(view, nullptr); };
    ads.showPopup = [this](const AdPopup& popup) {
        GenericPopupInfo info;
        info.title = popup.title;
        info.message = popup.message;
        info.positiveText = popup.positiveLabel;
        info.positiveId = popup.positiveName;
        info.negativeText = popup.negativeLabel;
        info.negativeId = popup.negativeName;
        info.onButton = popup.onButton;
        info.gdprStyle = popup.customFont;
        info.gdprFont = popup.fontName;
        // An ad's outcome comes when the ad closes, the screens perhaps changing: it waits for them.
        mScreens.QueueGenericPopup(info);
    };
    AdController::GetInstance().SetHost(std::move(ads));
    AdController::GetInstance().Reset();

    mRevenueSdk = std::make_unique<ZubRevenueSdk>(wrapper);
}

ProgramAds::~ProgramAds()
{
    vokads::setLoadingIndicatorHost({});
    HideLoadingIndicator();
    mAlive.reset();
    mBillboard.reset();
    GetFeatureServices().isFreeCoinsOfferReady = nullptr;
    GetFeatureServices().openFreeCoinsOffer = nullptr;
    GetFreeCoinsPopupServices() = FreeCoinsPopupServices();
    AdController::GetInstance().SetAdFlowCallback(nullptr);
    AdController::GetInstance().Reset();
    AdController::GetInstance().SetHost({});
    StopSdks();
    ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
    wrapper.Reset();
    wrapper.SetHost({});
    wrapper.SetMakers(ZubSDKComponents::DefaultMakers());
    // The process's shared bus outlives the SDKs: its routing forgets what they announced (ids,
    // ready modules), so SDKs made later start from nothing. The program is the bus's host, the
    // only one the routing takes a reset from.
    vokcentralservices::publishAsHost(vokeventbus_shared(), MinEvent{"#eb.logic", "reset", nullptr, nullptr});
    if (mMediation) {
        mMediation->setPresenter(nullptr);
        mOfferwall->setPresenter(nullptr);
        vokads::setAdsEnvironment({});
        vokads::setAdsStore(nullptr);
    }
}

void ProgramAds::StopSdks()
{
    // The SDKs' singletons may hold the platform until the process's statics go: its service
    // thread and HTTP driver end here, while the OS layer they use is still there. (Before the
    // queue's lock, which the thread's callbacks take to hand work to the main thread.)
    ZubSDKComponents::EndAll([this] { mPlatform->stop(); });
    // What the SDKs left for the main thread goes with them.
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mQueue.clear();
}

std::shared_ptr<vokads::IAdvertisingListener> ProgramAds::MakeAdvertisingListener()
{
    AdvertisingListenerHost listener;
    listener.runOnMain = [this](std::function<void()> task) { RunOnMain(std::move(task)); };
    // A delayed step (a reward that comes after its ad closed) waits with the controller's own.
    listener.runOnMainAfter = [this](int delayMs, std::function<void()> task) {
        RunOnMain([this, delayMs, task = std::move(task)]() mutable {
            mDelayed.emplace_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs),
                                  std::move(task));
        });
    };
    listener.console = [](const std::string& line) { DebugTrace("%s", line.c_str()); };
    // The mediation interstitial is shown for the in-house interstitial (a "google_dfp" reply
    // of the ad-serving service), which hears of its open, show and close only here: the close
    // ends the in-house cycle and wakes the music it paused.
    listener.interstitialOpened = [] {
        if (VexlinInterstitial* interstitial = GetVexlinInterstitial())
            interstitial->OnAdOpened();
    };
    listener.interstitialShown = [](bool success, const std::string& message) {
        if (VexlinInterstitial* interstitial = GetVexlinInterstitial())
            interstitial->OnAdShown(success, message);
    };
    listener.interstitialClosed = [](bool clicked) {
        if (VexlinInterstitial* interstitial = GetVexlinInterstitial())
            interstitial->OnAdClosed(clicked);
    };
    listener.nativeAdEvent = [this](const vokads::PlacementEvent& event) {
        if (mBillboard)
            mBillboard->OnEvent(event);
    };
    listener.adMetric = [](const std::string& category, const std::string& action, const std::string& label,
                           int value) { GetFeatureServices().sendAdMetric(category, action, label, value); };
    return std::make_shared<AdvertisingListener>(AdController::GetInstance(), listener);
}

void ProgramAds::AttachBillboard(cocos2d::Node* menu)
{
    mBillboard->Attach(menu);
}

void ProgramAds::InstallFreeCoinsOffer(FreeCoinsOffer offer)
{
    if (offer.commonData) {
        mPendingReward = std::make_unique<PendingAdRewards>(*offer.commonData, offer.saveCommonData);
        // Set on the controller's own host: the application has set its funnel, metrics, loaders
        // and music there since this one was handed over, and a new copy would drop them.
        AdControllerHost& host = AdController::GetInstance().Host();
        host.dropPendingAdReward = [this](bool save) { mPendingReward->Drop(save); };
        host.rewardEarned = [this](int amount) { mPendingReward->OnRewardEarned(amount); };
        host.setAdFinishedToAwardPendingRewards = [this](bool finished) {
            if (finished)
                mPendingReward->OnAdFinished();
            else
                mPendingReward->OnAdRequested();
        };
    }
    FeatureServices& features = GetFeatureServices();
    features.isFreeCoinsOfferReady = [] {
        AdController& ads = AdController::GetInstance();
        return ads.IsAdFrequencyEnabled() && ads.IsRewardedAdAvailable(kRewardFreeCoin);
    };
    features.openFreeCoinsOffer = [] { AdController::GetInstance().OpenOfferwallPopup(); };
    FreeCoinsPopupServices& popup = GetFreeCoinsPopupServices();
    popup.showRewardedAd = [this, userId = offer.userId](std::function<void(bool, int64_t)> done) {
        // The popup credits the reward when the player banks it: it is no longer pending.
        RequestCoinsAd(kRewardFreeCoin, "FreeCoins", userId(), true, std::move(done));
    };
    // A live-ops link's video for coins: kept as the pending reward of its own type (the link's
    // amount is no claim), and cleared once the game server has been asked to grant what it paid.
    InterstitialActionServices actions = GetInterstitialActionServices();
    actions.showRewardedCoinsAd = [this, userId = offer.userId](int64_t, std::function<void(bool, int64_t)> done) {
        RequestCoinsAd(kRewardMosselQz2, "Mossel FreeCoin", userId(), false, std::move(done));
    };
    SetInterstitialActionServices(std::move(actions));
    popup.reportAdWatched = std::move(offer.reportAdWatched);
    popup.flushUserReports = std::move(offer.flushUserReports);
}

void ProgramAds::RequestCoinsAd(int rewardType, const char* source, const std::string& userId, bool dropWhenPaid,
                                std::function<void(bool, int64_t)> done)
{
    // Another ad under way keeps its own pending reward.
    if (AdController::GetInstance().IsAdUnderWay()) {
        if (done)
            done(false, 0);
        return;
    }
    // The record holds no coins until the ad pays them: an ad that fails or ends early owes
    // nothing, then or at the next start.
    if (mPendingReward)
        mPendingReward->Set(rewardType, 0, userId);
    AdController::GetInstance().RequestRewardedAd(
        rewardType, source, [this, dropWhenPaid, done = std::move(done)](bool granted, int amount) {
            if (granted && dropWhenPaid && mPendingReward)
                mPendingReward->Drop(true);
            if (done)
                done(granted, amount);
        });
}

void ProgramAds::OnDidEnterBackground()
{
    vokads::postApplicationDidEnterBackground();
    // The central services pause their payment-report polling, and poll again on return.
    mPlatform->notifyAppEvent("pause");
    // The analytics session ends with the visit; the next one starts on the return.
    if (const auto analytics = ZubSDKComponents::Get().Analytics())
        analytics->applicationDidEnterBackground();
}

void ProgramAds::OnUsageSharingGiven()
{
    if (const auto services = ZubSDKComponents::Get().CentralServices())
        services->usageSharingGiven();
}

void ProgramAds::OnWillEnterForeground()
{
    vokads::postApplicationWillEnterForeground();
    mPlatform->notifyAppEvent("resume");
    if (const auto analytics = ZubSDKComponents::Get().Analytics())
        analytics->applicationWillEnterForeground();
}

void ProgramAds::OnMemoryWarning()
{
    if (const auto analytics = ZubSDKComponents::Get().Analytics())
        analytics->applicationReceivedMemoryWarning();
}

std::function<bool()> ProgramAds::SubmitKeptRecords()
{
    std::shared_ptr<vokanalytics::IVokAnalytics> analytics = ZubSDKComponents::Get().Analytics();
    if (!analytics)
        return [] { return true; };
    return analytics->submitKeptRecords();
}

IRevenueSdk* ProgramAds::RevenueSdk()
{
    return mRevenueSdk.get();
}

void ProgramAds::PresentAd(const std::string& pictureUrl, std::int64_t lengthMs, const std::function<void()>& done)
{
    std::string error;
    std::shared_ptr<Tavo::EngineWebPage> page = Tavo::EngineWebPage::create(
        &Tavo::EngineWebPage::postToEngine, kMessagePageWidth, kMessagePageHeight, &error);
    if (!page) {
        std::fprintf(stderr, "tavo_game: the ad's picture cannot be shown (%s)\n", error.c_str());
        done();
        return;
    }
    // A page that cannot load ends the ad at once: the game is never held by it.
    auto failed = std::make_shared<bool>(false);
    Tavo::EngineWebPage::Events events;
    events.decideNavigation = [](const std::string&, const std::string&, bool) { return false; };
    events.failed = [failed](const std::string&) { *failed = true; };
    page->setEvents(std::move(events));
    // The ad runs its length: the back key does not cut it short.
    page->setBackKey([] {});
    std::string escaped;
    for (const char c : pictureUrl) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '\'': escaped += "&#39;"; break;
        case '"': escaped += "&quot;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    page->loadHTML("<!DOCTYPE html><html><body style='margin:0;background:#000'><img src='" + escaped +
                       "' style='display:block;width:100vw;height:100vh;object-fit:contain'></body></html>",
                   mSettings.serverRoot);
    page->present();
    // Its length runs from the moment its picture is on screen.
    mShownAds.push_back({page, lengthMs, {}, done, failed});
}

void ProgramAds::ShowLoadingIndicator(const std::function<void()>& onClose)
{
    if (mLoadingIndicator)
        return;
    std::string error;
    mLoadingIndicator =
        Tavo::EngineWebPage::create(&Tavo::EngineWebPage::postToEngine, kMessagePageWidth, kMessagePageHeight, &error);
    if (!mLoadingIndicator) {
        std::fprintf(stderr, "tavo_game: the ad's loading indicator cannot be shown (%s)\n", error.c_str());
        return;
    }
    // Its Close button is a link the page never follows: the player's close goes to the ads SDK,
    // which drops what waited to be shown and takes the indicator down.
    Tavo::EngineWebPage::Events events;
    events.decideNavigation = [this, onClose](const std::string& url, const std::string&, bool) {
        if (url.find(kLoadingIndicatorClose) != std::string::npos) {
            ConnectionLog::LogInfo(__LINE__, "Ads", "the player closed the ad's loading indicator");
            RunOnMain([onClose] {
                if (onClose)
                    onClose();
            });
        }
        return url.rfind("about:", 0) == 0 || url.rfind("data:", 0) == 0;
    };
    mLoadingIndicator->setEvents(std::move(events));
    mLoadingIndicator->setBackKey([this, onClose] {
        RunOnMain([onClose] {
            if (onClose)
                onClose();
        });
    });
    mLoadingIndicator->loadHTML(
        FormatString("<!DOCTYPE html><html><head><style>"
                     "body{margin:0;height:100vh;background:#%06x;display:flex;flex-direction:column;"
                     "align-items:center;justify-content:center;font-family:sans-serif;color:#fff}"
                     ".ring{width:96px;height:96px;border-radius:50%%;border:14px solid #%06x;"
                     "border-top-color:transparent;animation:turn 1s linear infinite}"
                     "@keyframes turn{to{transform:rotate(360deg)}}"
                     "p{font-size:36px;margin:40px}"
                     "a{display:block;width:280px;padding:28px 0;text-align:center;background:#%06x;color:#fff;"
                     "font-size:34px;text-decoration:none}"
                     "</style></head><body><div class='ring'></div><p>Loading...</p>"
                     "<a href='%s'>Close</a></body></html>",
                     static_cast<unsigned>(kLoadingIndicatorBackground), static_cast<unsigned>(kLoadingIndicatorRing),
                     static_cast<unsigned>(kLoadingIndicatorCloseColour), kLoadingIndicatorClose),
        "about:blank");
    mLoadingIndicator->present();
    ConnectionLog::LogInfo(__LINE__, "Ads", "the ad's loading indicator shows");
}

void ProgramAds::HideLoadingIndicator()
{
    if (!mLoadingIndicator)
        return;
    std::shared_ptr<Tavo::EngineWebPage> page = std::move(mLoadingIndicator);
    page->setBackKey(nullptr);
    page->dismiss([page] {});
    ConnectionLog::LogInfo(__LINE__, "Ads", "the ad's loading indicator is taken down");
}

void ProgramAds::PumpShownAds()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto it = mShownAds.begin(); it != mShownAds.end();) {
        if (*it->failed)
            it->until = now;
        else if (it->until == std::chrono::steady_clock::time_point{} && it->page->isReady())
            it->until = now + std::chrono::milliseconds(it->lengthMs);
        if (it->until == std::chrono::steady_clock::time_point{} || now < it->until) {
            ++it;
            continue;
        }
        ShownAd ad = std::move(*it);
        it = mShownAds.erase(it);
        ad.page->setBackKey(nullptr);
        ad.page->dismiss([page = ad.page] {});
        ad.done();
    }
}

void ProgramAds::RunOnMain(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mQueue.push_back(std::move(task));
}

void ProgramAds::Pump()
{
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        tasks.swap(mQueue);
    }
    for (auto& task : tasks)
        task();
    for (const std::string& line : mBusMonitor->TakeErrors())
        ConnectionLog::LogWarning(__LINE__, "EventBus", line);
    // The analytics' frame-rate sampling counts the program's frames (the pump runs once a frame).
    if (const auto analytics = ZubSDKComponents::Get().Analytics())
        analytics->frameDrawn(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
    PumpShownAds();
    if (!mDelayed.empty()) {
        const auto now = std::chrono::steady_clock::now();
        std::vector<std::function<void()>> due;
        for (auto it = mDelayed.begin(); it != mDelayed.end();) {
            if (it->first <= now) {
                due.push_back(std::move(it->second));
                it = mDelayed.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& task : due)
            task();
    }
    if (mAnsweredPopupClosing && !mSettings.genericPopupShown.CallOr(false))
        mAnsweredPopupClosing = false;
    if (mQuestionWaiting && !mAnsweredPopupClosing && mSettings.canShowPopups.CallOr(true)) {
        mQuestionWaiting = false;
        PutNextQuestion();
    }
    ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
    // Ads wait for the player's answer: given now, or kept from an earlier run.
    const vokcentralservices::ContentStatus status = wrapper.GetConsentStatus().status;
    const bool answered = mPlayerAnswered || status.noticeAccepted || status.adsAccepted;
    const bool adsAllowed = mConsentAnswered && answered && mMediation && wrapper.IsInitialised() && wrapper.IsUserIdSet();
    mBillboard->Pump(adsAllowed);
    if (adsAllowed && !mPreloaded) {
        mPreloaded = true;
        // The ads' app key follows the age the consent flow settled: the ads of a child, and of a
        // player whose age is not known, are the child-directed kind.
        AdController::GetInstance().ReportAdAppKey(!wrapper.IsChildDirected());
        AdController::GetInstance().PreloadRewardedAd(kRewardFreeCoin);
        // The spin packs' offer of a spin for an ad.
        AdController::GetInstance().PreloadRewardedAd(kRewardDailySpin);
        // The store's ad-funded products.
        AdController::GetInstance().PreloadRewardedAd(kRewardFreeStoreSku);
    }
}

int32_t ProgramAds::TrackingAuthorizationStatus() const
{
    switch (mConsentPlatform->requestTrackingStatus()) {
    case vokcentralservices::kTrackingAuthorized: return 3;
    case vokcentralservices::kTrackingDenied: return 2;
    case vokcentralservices::kTrackingNotDetermined: return 0;
    default: return 1;  // restricted, or no prompt on this system
    }
}

bool ProgramAds::IsConsentQuestionOpen() const
{
    return mQuestionOpen || mQuestionWaiting || mConsentPageOpen;
}

void ProgramAds::Ask(const std::string& payload, TextCallback onEvent, TextCallback onResult)
{
    RunOnMain([this, payload, onEvent = std::move(onEvent), onResult = std::move(onResult)] {
        if (mSettings.askConsent && ShowConsentPage(payload, onEvent, onResult))
            return;
        AskInGame(payload, onEvent, onResult);
    });
}

bool ProgramAds::ShowConsentPage(const std::string& payload, const TextCallback& onEvent, const TextCallback& onResult)
{
    vokcentralservices::Json page;
    std::string error;
    if (!vokcentralservices::parseJson(payload, page, error) || !page.is_object() ||
        !IsWebAddress(vokcentralservices::jsonString(page, "consent_form_url")))
        return false;
    if (!mConsentDialog) {
        vokcentralservices::ConsentDialog::Settings dialog;
        // Each run's page tells whether it came in front.
        dialog.hosts = [this, pages = vokcentralservices::enginePages(&Tavo::EngineWebPage::postToEngine,
                                                                      kMessagePageWidth, kMessagePageHeight)] {
            return std::make_shared<WatchedPage>(pages(), mPagePresented);
        };
        dialog.openExternal = mSettings.openLink;
        dialog.appName = kAppName;
        mConsentDialog = vokcentralservices::ConsentDialog::create(
            vokcentralservices::Logger(nullptr, [](std::int32_t, const std::string&, const std::string&) {}, nullptr,
                                       false, false),
            std::move(dialog));
    }
    // A page still in progress stays; the dialog refuses the newer request.
    if (mConsentDialog->inProgress()) {
        mConsentDialog->show(payload, nullptr, onResult);
        return true;
    }
    // Whether this run's page came in front: one that never did (no engine, a page that could
    // not load or said it failed) leaves the questions to the game.
    auto presented = std::make_shared<bool>(false);
    mPagePresented = presented;
    std::weak_ptr<int> alive = mAlive;
    mConsentPageOpen = true;
    // A page that loads but never says it is ready would hold the start-up for good: given up
    // while still loading, its questions are the game's.
    mDelayed.emplace_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(kConsentPageLoadLimitMs),
                          [this, presented, payload, onEvent, onResult] {
                              if (mPagePresented != presented || *presented || !mConsentDialog->abandonLoading())
                                  return;
                              mConsentPageOpen = false;
                              std::fprintf(stderr, "tavo_game: the consent page did not get ready; the game asks instead\n");
                              AskInGame(payload, onEvent, onResult);
                          });
    mConsentDialog->show(
        payload,
        [this, alive, onEvent](const std::string& name) {
            if (alive.expired())
                return;
            ConnectionLog::LogInfo(__LINE__, "Consent", "the consent page said " + name);
            const auto endsWith = [&name](const std::string& end) {
                return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
            };
            if (endsWith("_ACCEPTED") || endsWith("_DECLINED"))
                mPlayerAnswered = true;
            if (onEvent)
                onEvent(name);
        },
        [this, alive, presented, payload, onEvent, onResult](const std::string& text) {
            if (alive.expired())
                return;
            mConsentPageOpen = false;
            if (!*presented) {
                std::fprintf(stderr, "tavo_game: the consent page cannot be shown (%s); the game asks instead\n",
                             text.c_str());
                AskInGame(payload, onEvent, onResult);
                return;
            }
            if (const std::optional<BirthMonth> month = ResultBirthMonth(text)) {
                mPlayerAnswered = true;
                mSettings.birthdateGiven(LastDayOf(*month));
            }
            if (onResult)
                onResult(text);
        });
    return true;
}

void ProgramAds::AskInGame(const std::string& payload, TextCallback onEvent, TextCallback onResult)
{
    // A new run of the page ends one still open: its unanswered questions give nothing.
    if (mOnResult) {
        TextCallback previous = std::move(mOnResult);
        mOnResult = nullptr;
        previous("{}");
    }
    vokcentralservices::Json page;
    std::string error;
    if (!vokcentralservices::parseJson(payload, page, error) || !page.is_object())
        page = vokcentralservices::Json::object();
    const std::string app = vokcentralservices::jsonString(page, "app_name");
    const std::string name = app.empty() ? kAppName : app;
    ++mPageRun;
    mQuestions.clear();
    mBirthMonth.clear();
    mMarketingAnswer.clear();
    mTeenAge = PageAge(page, "teenAge", 18);
    if (vokcentralservices::jsonBool(page, "show_terms_update"))
        mQuestions.push_back({Question::kAcceptOrDecline, "Terms and privacy",
                              "Do you accept the terms of service and the privacy notice of " + name + "?",
                              "NOTICE"});
    const bool asksAge = vokcentralservices::jsonBool(page, "show_age_gate");
    if (asksAge)
        mQuestions.push_back({Question::kBirthMonth, "", "", "AGE_GATE"});
    // On a page that asks the age, personalised ads are put only after an adult's answer: a
    // player who may be a child is not offered them.
    if (vokcentralservices::jsonBool(page, "show_ads_consent"))
        mQuestions.push_back({Question::kAcceptOrDecline, "Personalised ads",
                              "May " + name + " and its ad partners use data about you to choose the ads you see?",
                              "ADS_CONSENT", asksAge});
    // The studio's own targeted marketing: due for a player who has come of age after turning it
    // off, and put to adults only.
    if (vokcentralservices::jsonBool(page, "show_qz_targeted_marketing"))
        mQuestions.push_back({Question::kAcceptOrDecline, "Targeted ads",
                              "May " + name + " use what it knows about your play to choose its own offers for you?",
                              "MARKETING", asksAge});
    mOnEvent = onEvent;
    mOnResult = onResult;
    mQuestionOpen = false;
    if (!mSettings.askConsent)
        mQuestions.clear();  // nobody to ask: the flow ends with nothing given
    mQuestionWaiting = !mQuestions.empty();
    if (!mQuestionWaiting)
        PutNextQuestion();
}

void ProgramAds::PutNextQuestion()
{
    while (!mQuestions.empty() && mQuestions.front().adultsOnly && !AnsweredAsAdult())
        mQuestions.erase(mQuestions.begin());
    if (mQuestions.empty()) {
        mQuestionOpen = false;
        TextCallback done = std::move(mOnResult);
        mOnResult = nullptr;
        mOnEvent = nullptr;
        vokcentralservices::Json answers = vokcentralservices::Json::object();
        if (!mBirthMonth.empty())
            answers["date_of_birth"] = mBirthMonth;
        if (!mMarketingAnswer.empty())
            answers["marketing"] = mMarketingAnswer;
        const std::string result = answers.dump();
        mBirthMonth.clear();
        mMarketingAnswer.clear();
        if (done)
            done(result);
        return;
    }
    const Question question = mQuestions.front();
    mQuestions.erase(mQuestions.begin());
    mQuestionOpen = true;
    if (question.kind == Question::kBirthMonth) {
        AskBirthMonth();
        return;
    }
    GenericPopupInfo popup;
    popup.title = question.title;
    popup.message = question.message;
    popup.positiveText = "Accept";
    popup.positiveId = "accept";
    popup.negativeText = "Decline";
    popup.negativeId = "decline";
    const std::string prefix = question.eventPrefix;
    popup.onButton = [this, prefix](const std::string& button) {
        // Only the two answers count; a popup closed any other way gives nothing.
        if (button == "accept" || button == "decline") {
            mPlayerAnswered = true;
            if (prefix == "MARKETING")
                mMarketingAnswer = button == "accept" ? "yes" : "no";
            else if (mOnEvent)
                mOnEvent(prefix + (button == "accept" ? "_ACCEPTED" : "_DECLINED"));
        }
        // Inside the popup's own click: the next question is put once this popup has gone.
        mQuestionOpen = false;
        mQuestionWaiting = true;
        mAnsweredPopupClosing = true;
    };
    mScreens.ShowGenericPopup(popup);
}

void ProgramAds::AskBirthMonth()
{
    if (mOnEvent)
        mOnEvent("AGE_GATE_SHOWN");
    // The picker answers once, also when it goes without an answer; the answer is taken on the
    // main thread's next pump, outside the picker's own click.
    std::weak_ptr<int> alive = mAlive;
    const int run = mPageRun;
    auto answer = [this, alive, run](std::optional<BirthMonth> month) {
        if (!alive.expired())
            RunOnMain([this, run, month] { OnBirthMonth(run, month); });
    };
    const std::tm today = Today();
    auto picker = std::make_shared<BirthMonthPickerData>(today.tm_mon + 1, today.tm_year + 1900, std::move(answer));
    mScreens.ShowViewWithData(CSBirthMonthPopup::kViewName, std::move(picker));
}

void ProgramAds::OnBirthMonth(int pageRun, std::optional<BirthMonth> month)
{
    // The answer of a page that a newer run already ended belongs to no question.
    if (pageRun != mPageRun || !mQuestionOpen)
        return;
    if (month) {
        mPlayerAnswered = true;
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d", month->year, month->month);
        mBirthMonth = text;
        mSettings.birthdateGiven(LastDayOf(*month));
    }
    PutNextQuestion();
}

bool ProgramAds::AnsweredAsAdult() const
{
    if (mBirthMonth.empty())
        return false;
    const vokcentralservices::AgeResult age = vokcentralservices::computeAgeFromBirthMonth(
        mBirthMonth, 0, {mTeenAge, mTeenAge}, std::time(nullptr));
    return age.known() && !age.underAge;
}

}  // namespace Tavo
