// The program's SDKs and ads against the local game server: the consent service's questions
// reach the player as in-game popups and a birth-month picker; no ad is requested before the
// player's answer and one is after; a question closed without an answer gives nothing, and no ad
// follows. A birth month given goes to the player-services' age compliance, and only an adult's
// brings the personalised-ads question and ads that are not child-directed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "ProgramFlowFixture.h"
#include "game/ads/controller/AdController.h"
#include "game/ads/controller/AdvertisingListener.h"
#include "game/ads/sdk/ZubSDKComponents.h"
#include "game/ads/sdk/ZubSDKWrapper.h"
#include "game/features/liveops/inhouseads/MarketingPlatform.h"
#include "game/screens/common/FeatureServices.h"
#include "app/program/base/LinuxAppServices.h"
#include "app/program/ads/ProgramAds.h"
#include "platform/linux/web/EngineWebPage.h"
#include "sdk/vokads/api/AdsFactory.h"
#include "sdk/vokads/core/AppNotifications.h"
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokanalytics/analytics/Interface.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

// The screens as the consent questions see them: each popup is kept until the test answers it.
class QuestionScreens : public Tavo::IAppScreens {
public:
    std::vector<Tavo::GenericPopupInfo> open;
    std::vector<std::string> titles;
    std::vector<std::shared_ptr<BirthMonthPickerData>> pickers;

    void InitAndRunFirstScene() override {}
    void CloseAllPopups() override {}
    void ShowView(const std::string&, int32_t) override {}
    void HideView(const std::string&) override {}
    void ChangeScene(const std::string&) override {}
    void PushScene(const std::string&) override {}
    bool HasPopup() const override { return !open.empty(); }
    bool IsPopupQueued(const std::string&) const override { return false; }
    bool HandleBackButton() override { return false; }
    void UpdateToasters() override {}
    void ResetViews() override {}
    void ShowGenericPopup(const Tavo::GenericPopupInfo& popup) override
    {
        open.push_back(popup);
        titles.push_back(popup.title);
    }
    void QueueGenericPopup(const Tavo::GenericPopupInfo& popup) override { ShowGenericPopup(popup); }
    void ShowViewWithData(const std::string& name, std::shared_ptr<CocosViewData> data) override
    {
        if (auto picker = std::dynamic_pointer_cast<BirthMonthPickerData>(data); picker && name == CSBirthMonthPopup::kViewName)
            pickers.push_back(std::move(picker));
    }
    void OpenInGamePauseMenu() override {}
    void ShowFullScreenLoader(std::function<void()> onDone) override
    {
        if (onDone)
            onDone();
    }
    void HideFullScreenLoader() override {}
    void DrawFrame(bool) override {}
    void CancelTouches() override {}

    // Presses a button of the oldest open popup.
    void Answer(const std::string& button)
    {
        Tavo::GenericPopupInfo popup = open.front();
        open.erase(open.begin());
        popup.onButton(button);
    }
};

class ProgramAdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The browser engine is off in this process, as where it cannot start: the consent page
        // fails at the first pump (see Pump) and the questions are the game's.
        Tavo::EngineWebPage::switchOff();
        // A folder of its own for each test: what one install stored must not reach the next.
        mDir = fs::temp_directory_path() / ("tavo-programads-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        mServer = std::make_unique<TavoServer::LocalGameServer>((mDir / "server").string());
        std::string error;
        ASSERT_TRUE(mServer->Start(error)) << error;
        MakeAds("install");
    }
    // The program's ads over a fresh install in the folder `install`.
    void MakeAds(const std::string& install)
    {
        mAds.reset();
        mScreens = QuestionScreens();
        mPosted.clear();
        mBirthdates.clear();
        mServer->Server().ClearRequests();
        Tavo::ProgramAds::Settings settings;
        settings.cachesFolder = (mDir / install / "caches").string();
        settings.appSupportFolder = (mDir / install / "support").string();
        settings.keychainFolder = (mDir / install / "keychain").string();
        fs::create_directories(settings.keychainFolder);
        settings.serverRoot = mServer->Server().GetRootUrl();
        settings.bundleId = "com.example.game";
        settings.appVersion = "1.0";
        settings.postMessage = [this](int message) { mPosted.push_back(message); };
        settings.canShowPopups = [] { return true; };
        settings.userId = [] { return std::string("player-9"); };
        settings.birthdateGiven = [this](std::time_t birthdate) { mBirthdates.push_back(birthdate); };
        mAds = std::make_unique<Tavo::ProgramAds>(std::move(settings), mScreens);
        // The application, which is not here, tells the ads whether the network is there (the
        // local server is) and answers the server's switches (its data turns the ads' on).
        Tavo::AdController::GetInstance().Host().networkReachable = [] { return true; };
        Tavo::AdController::GetInstance().Host().throttle = [](const std::string& name) {
            return name == "enableAdFrequency" || name == "allow2XCoinsByAd";
        };
    }
    void TearDown() override
    {
        mAds.reset();
        mServer->Stop();
        fs::remove_all(mDir);
    }
    // One pass of the main thread: the program's ads, and the browser engine's answers (a page's
    // failure), as the program's frames run both.
    void Pump()
    {
        Tavo::EngineWebPage::pump();
        mAds->Pump();
    }
    // Pumps the main thread until the condition holds or 90 seconds pass.
    // Waits for what must come; the bound is only there to end a test that would hang, so it
    // leaves room for a machine loaded by other tests (a condition met ends the wait at once).
    bool PumpUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 9000; ++i) {
            Pump();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }
    void Settle()
    {
        for (int i = 0; i < 100; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The ad requests the stand-in mediation client sent the local server.
    std::size_t AdRequests() { return mServer->Server().CountRequests("vokads/v1/ad"); }
    bool Posted(int message) const { return std::find(mPosted.begin(), mPosted.end(), message) != mPosted.end(); }
    // Answers every question until the flow ends: each popup with `button`, each birth-month
    // picker with `month` (none: Not now).
    void AnswerAll(const std::string& button, std::optional<BirthMonth> month)
    {
        while (PumpUntil([this] {
            return !mScreens.open.empty() || !mScreens.pickers.empty() || mAds->IsConsentFlowOver();
        })) {
            if (!mScreens.pickers.empty()) {
                std::shared_ptr<BirthMonthPickerData> picker = mScreens.pickers.front();
                mScreens.pickers.erase(mScreens.pickers.begin());
                picker->Give(month);
            } else if (!mScreens.open.empty()) {
                mScreens.Answer(button);
            } else {
                break;
            }
        }
    }
    // Starts the SDKs and the consent flow as the application's start-up does.
    void StartConsentFlow()
    {
        Tavo::IRevenueSdk* sdk = mAds->RevenueSdk();
        ASSERT_TRUE(sdk);
        sdk->Init();
        sdk->ShowAgeGate({});
        ASSERT_TRUE(PumpUntil([this] { return !mScreens.open.empty(); })) << "the player is asked";
        Settle();
        EXPECT_EQ(AdRequests(), 0u) << "no ad before the answer";
        EXPECT_FALSE(mAds->IsConsentFlowOver());
        EXPECT_TRUE(mAds->IsConsentQuestionOpen());
    }

    fs::path mDir;
    std::unique_ptr<TavoServer::LocalGameServer> mServer;
    QuestionScreens mScreens;
    std::vector<int> mPosted;
    std::vector<std::time_t> mBirthdates;
    std::unique_ptr<Tavo::ProgramAds> mAds;
};

TEST_F(ProgramAdsTest, NoAdIsRequestedBeforeThePlayerAnswersAndOneIsAfter)
{
    StartConsentFlow();
    AnswerAll("accept", std::nullopt);
    ASSERT_TRUE(PumpUntil([this] { return Posted(Tavo::kMsgAgeGateDone); })) << "the consent flow ends";
    EXPECT_FALSE(mAds->IsConsentQuestionOpen());
    EXPECT_TRUE(PumpUntil([this] { return AdRequests() > 0; })) << "an ad once the player answered";
}

// The ads SDK's environment has the stand-in native-ad client, and hears the program's
// background and foreground transitions.
TEST_F(ProgramAdsTest, TheAdsSdkHasNativeAdsAndHearsTheBackgroundAndForeground)
{
    EXPECT_TRUE(vokads::adsEnvironment().nativeAdClient);
    std::vector<std::string> heard;
    const vokads::AppObserverId id = vokads::observeApplicationState([&heard] { heard.push_back("background"); },
                                                                     [&heard] { heard.push_back("foreground"); });
    mAds->OnDidEnterBackground();
    mAds->OnWillEnterForeground();
    vokads::stopObservingApplicationState(id);
    EXPECT_EQ(heard, (std::vector<std::string>{"background", "foreground"}));
    mAds.reset();
    EXPECT_FALSE(vokads::adsEnvironment().nativeAdClient) << "the SDK's environment goes with the program's ads";
}

// The analytics object hears the program's background and foreground: each visit away ends the
// session's performance sample and the return starts a new one; and its frame-rate sampling
// counts the program's frames, so the rate it reads is measured, not the target it starts from.
TEST_F(ProgramAdsTest, TheAnalyticsHearTheBackgroundTheForegroundAndTheFrames)
{
    StartConsentFlow();
    AnswerAll("accept", std::nullopt);
    ASSERT_TRUE(PumpUntil([this] { return Posted(Tavo::kMsgAgeGateDone); })) << "the consent flow ends";
    const std::shared_ptr<vokanalytics::IVokAnalytics> analytics = Tavo::ZubSDKComponents::Get().Analytics();
    ASSERT_TRUE(analytics);
    // A first launch is sampled: the session's sample counts its time (none: -1).
    const auto sampledFor = [&analytics] { return analytics->perfGetValues()[4]; };
    ASSERT_NE(sampledFor(), -1.0);
    EXPECT_TRUE(PumpUntil([&analytics] {
        const double fps = analytics->perfGetValues()[0];
        return fps > 0.0 && fps != 30.0;
    })) << "the sampler reads the frames' rate, not its target of 30";
    mAds->OnDidEnterBackground();
    EXPECT_EQ(sampledFor(), -1.0) << "the visit's sample ended with it";
    mAds->OnWillEnterForeground();
    EXPECT_NE(sampledFor(), -1.0) << "the return's session samples anew";
}

// The platform's tracking authorization is what the consent says: this system has no prompt, so
// nothing authorizes tracking (the attribution, which needs it, never runs); without the consent
// nobody was asked.
TEST_F(ProgramAdsTest, TheTrackingAuthorizationIsWhatTheConsentSays)
{
    Tavo::LinuxAppServices services((mDir / "keychain").string(), nullptr);
    EXPECT_EQ(services.GetTrackingAuthorizationStatus(), 0) << "not determined";
    services.SetTrackingStatusSource([this] { return mAds->TrackingAuthorizationStatus(); });
    EXPECT_EQ(services.GetTrackingAuthorizationStatus(), 1) << "restricted: no prompt on this system";
    StartConsentFlow();
    // Every question accepted, the birth month's too (no age given): the flow ends.
    AnswerAll("accept", std::nullopt);
    ASSERT_TRUE(PumpUntil([this] { return Posted(Tavo::kMsgAgeGateDone); })) << "the consent flow ends";
    EXPECT_EQ(services.GetTrackingAuthorizationStatus(), 1) << "accepting the questions authorizes no tracking";
}

TEST_F(ProgramAdsTest, AQuestionClosedWithoutAnAnswerGivesNothingAndNoAd)
{
    StartConsentFlow();
    AnswerAll("", std::nullopt);  // closed: neither button, no month
    ASSERT_TRUE(PumpUntil([this] { return Posted(Tavo::kMsgAgeGateDone); }));
    const Tavo::ConsentStatus status = Tavo::ZubSDKWrapper::GetInstance().GetConsentStatus();
    EXPECT_FALSE(status.status.noticeAccepted || status.status.adsAccepted);
    Settle();
    EXPECT_EQ(AdRequests(), 0u);
}

// Where the page asks the age (and, under GDPR, about personalised ads): a birth month given goes
// to the player-services' age compliance as the month's last day; only an adult's brings the
// personalised-ads question, and only then are the ads not child-directed.
TEST_F(ProgramAdsTest, OnlyAGivenAdultsAgeBringsPersonalisedAdsAndAdsThatAreNotChildDirected)
{
    TavoProgramTest::WriteConsentTagWithGdpr(mDir / "server");
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const int year = today.tm_year + 1900;
    const auto lastOfMay = [](int birthYear) {
        std::tm day{};
        day.tm_year = birthYear - 1900;
        day.tm_mon = 4;
        day.tm_mday = 31;
        return timegm(&day);
    };
    struct Case {
        const char* name;
        std::optional<BirthMonth> month;
        bool adult;
    };
    const Case cases[] = {
        {"an adult", BirthMonth{year - 30, 5}, true},
        {"a child", BirthMonth{year - 5, 5}, false},
        {"no age given", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeAds("install-" + std::to_string(&c - cases));
        StartConsentFlow();
        AnswerAll("accept", c.month);
        ASSERT_TRUE(PumpUntil([this] { return Posted(Tavo::kMsgAgeGateDone); }));
        const bool askedAboutAds =
            std::find(mScreens.titles.begin(), mScreens.titles.end(), "Personalised ads") != mScreens.titles.end();
        EXPECT_EQ(askedAboutAds, c.adult);
        const std::vector<std::time_t> handedOver =
            c.month ? std::vector<std::time_t>{lastOfMay(c.month->year)} : std::vector<std::time_t>{};
        EXPECT_EQ(mBirthdates, handedOver);
        const Tavo::ZubSDKWrapper& wrapper = Tavo::ZubSDKWrapper::GetInstance();
        EXPECT_EQ(wrapper.GetConsentStatus().status.ageGroupKnown, c.month.has_value());
        EXPECT_EQ(wrapper.IsChildDirected(), !c.adult);
        // Ads follow the answer whatever the age; their requests end before the next install's.
        EXPECT_TRUE(PumpUntil([this] { return AdRequests() > 0; }));
        Settle();
    }
}

// The mediation interstitial stands in for the in-house one when the ad-serving service answers
// with it: its open, show and close reach the in-house interstitial through the program's
// listener, so the close ends the in-house cycle and wakes the music; the offerwall's close
// sends its ad metric to the game's metric sink.
TEST_F(ProgramAdsTest, TheMediationInterstitialsEventsReachTheInHouseInterstitial)
{
    int resumed = 0;
    Tavo::ShutDownMarketingPlatform();
    Tavo::MarketingPlatformSettings marketing;
    marketing.interstitialHost = [&resumed](Tavo::VexlinInterstitialHost& host) {
        host.resumeMusic = [&resumed] { ++resumed; };
    };
    Tavo::SetMarketingPlatformSettings(std::move(marketing));
    std::vector<std::string> metrics;
    GetFeatureServices().sendAdMetric = [&metrics](const std::string& category, const std::string& action,
                                                         const std::string& label, int value) {
        metrics.push_back(category + "/" + action + "/" + label + "/" + std::to_string(value));
    };
    std::shared_ptr<vokads::IAdvertisingListener> listener = mAds->MakeAdvertisingListener();
    ASSERT_TRUE(listener);
    const auto event = [&listener](const char* type, const char* status) {
        vokads::PlacementEvent placement;
        placement.advertisementType = type;
        placement.status = status;
        listener->onPlacementEvent(placement);
    };
    Tavo::VexlinInterstitial* interstitial = Tavo::GetVexlinInterstitial();
    ASSERT_TRUE(interstitial);
    event(Tavo::kAdTypeInterstitial, "showStarted");
    mAds->Pump();
    EXPECT_EQ(interstitial->GetState(), Tavo::VexlinInterstitial::kShowing) << "opened and shown";
    EXPECT_EQ(resumed, 0);
    event(Tavo::kAdTypeInterstitial, "showFinished");
    mAds->Pump();
    EXPECT_EQ(interstitial->GetState(), Tavo::VexlinInterstitial::kDone) << "the in-house cycle is over";
    EXPECT_EQ(resumed, 1) << "the music is back";

    event(Tavo::kAdTypeOfferwall, "showFinished");
    mAds->Pump();
    EXPECT_EQ(metrics, (std::vector<std::string>{"thankYouPopup/acknowledged/shards/0"}));

    GetFeatureServices().sendAdMetric = nullptr;
    Tavo::ShutDownMarketingPlatform();
    Tavo::SetMarketingPlatformSettings({});
}

// The ads SDK runs on the process's event bus: it asks the central services for its
// configuration there and is made with the answer, never without the bus.
TEST_F(ProgramAdsTest, TheAdsSdkTakesItsConfigurationOverTheEventBus)
{
    EXPECT_EQ(vokads::adsEnvironment().eventBus, vokeventbus_shared());
    auto lines = std::make_shared<std::vector<std::string>>();
    auto mutex = std::make_shared<std::mutex>();
    vokads::setLogSink([lines, mutex](const std::string& line) {
        std::lock_guard<std::mutex> lock(*mutex);
        lines->push_back(line);
    });
    const auto configured = [lines, mutex]() -> std::string {
        std::lock_guard<std::mutex> lock(*mutex);
        for (const std::string& line : *lines)
            if (line.find("Configure VokAds: source = ") != std::string::npos)
                return line;
        return {};
    };
    StartConsentFlow();
    AnswerAll("accept", std::nullopt);
    const bool done = PumpUntil([&configured] { return !configured().empty(); });
    vokads::setLogSink(nullptr);
    ASSERT_TRUE(done) << "the ads SDK is made";
    EXPECT_EQ(configured().find("APP-NO-EB"), std::string::npos) << configured();
    EXPECT_EQ(configured().find("APP-TIMEOUT"), std::string::npos) << configured();
    EXPECT_TRUE(PumpUntil([this] { return AdRequests() > 0; })) << "and requests its ads";
}

}  // namespace
