// The program's SDKs and ads against the local game server: the consent service's questions
// reach the player as in-game popups; no ad is requested before the player's answer and one is
// after; a question closed without an answer gives nothing, and no ad follows.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "game/ads/sdk/ZubSDKWrapper.h"
#include "app/program/LinuxAppServices.h"
#include "app/program/ProgramAds.h"
#include "sdk/vokads/api/AdsFactory.h"
#include "sdk/vokads/core/AppNotifications.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

// The screens as the consent questions see them: each popup is kept until the test answers it.
class QuestionScreens : public Tavo::IAppScreens {
public:
    std::vector<Tavo::GenericPopupInfo> open;
    std::vector<std::string> titles;

    void InitAndRunFirstScene() override {}
    void CloseAllPopups() override {}
    void ShowView(const std::string&, int32_t) override {}
    void HideView(const std::string&) override {}
    void ChangeScene(const std::string&) override {}
    void PushScene(const std::string&) override {}
    bool HasPopup() const override { return !open.empty(); }
    bool HandleBackButton() override { return false; }
    void UpdateToasters() override {}
    void ResetViews() override {}
    void ShowGenericPopup(const Tavo::GenericPopupInfo& popup) override
    {
        open.push_back(popup);
        titles.push_back(popup.title);
    }
    void QueueGenericPopup(const Tavo::GenericPopupInfo& popup) override { ShowGenericPopup(popup); }
    void OpenInGamePauseMenu() override {}
    void ShowFullScreenLoader(std::function<void()> onDone) override
    {
        if (onDone)
            onDone();
    }
    void HideFullScreenLoader() override {}
    void DrawFrame() override {}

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
        // A folder of its own for each test: what one install stored must not reach the next.
        mDir = fs::temp_directory_path() / ("tavo-programads-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        mServer = std::make_unique<TavoServer::LocalGameServer>((mDir / "server").string());
        std::string error;
        ASSERT_TRUE(mServer->Start(error)) << error;
        Tavo::ProgramAds::Settings settings;
        settings.cachesFolder = (mDir / "caches").string();
        settings.appSupportFolder = (mDir / "support").string();
        settings.keychainFolder = (mDir / "keychain").string();
        fs::create_directories(settings.keychainFolder);
        settings.serverRoot = mServer->Server().GetRootUrl();
        settings.bundleId = "com.example.game";
        settings.appVersion = "1.0";
        settings.postMessage = [this](int message) { mPosted.push_back(message); };
        settings.canShowPopups = [] { return true; };
        settings.userId = [] { return std::string("player-9"); };
        mAds = std::make_unique<Tavo::ProgramAds>(std::move(settings), mScreens);
    }
    void TearDown() override
    {
        mAds.reset();
        mServer->Stop();
        fs::remove_all(mDir);
    }
    // Pumps the main thread until the condition holds or 30 seconds pass.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 3000; ++i) {
            mAds->Pump();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }
    void Settle()
    {
        for (int i = 0; i < 100; ++i) {
            mAds->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Requests the stand-in mediation client made for an ad.
    std::size_t AdRequests()
    {
        std::size_t count = 0;
        for (const TavoServer::ServerRequest& request : mServer->Server().GetRequests()) {
            const std::string suffix = "vokads/v1/ad";
            const std::string& path = request.path;
            count += path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
        }
        return count;
    }
    bool Posted(int message) const { return std::find(mPosted.begin(), mPosted.end(), message) != mPosted.end(); }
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
    std::unique_ptr<Tavo::ProgramAds> mAds;
};

TEST_F(ProgramAdsTest, NoAdIsRequestedBeforeThePlayerAnswersAndOneIsAfter)
{
    StartConsentFlow();
    while (PumpUntil([this] { return !mScreens.open.empty() || mAds->IsConsentFlowOver(); }) &&
           !mScreens.open.empty())
        mScreens.Answer("accept");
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
    while (PumpUntil([this] { return !mScreens.open.empty() || mAds->IsConsentFlowOver(); }) &&
           !mScreens.open.empty())
        mScreens.Answer("accept");
    EXPECT_EQ(services.GetTrackingAuthorizationStatus(), 1) << "accepting the questions authorizes no tracking";
}

TEST_F(ProgramAdsTest, AQuestionClosedWithoutAnAnswerGivesNothingAndNoAd)
{
    StartConsentFlow();
    while (PumpUntil([this] { return !mScreens.open.empty() || mAds->IsConsentFlowOver(); }) &&
           !mScreens.open.empty())
        mScreens.Answer("");  // closed: neither button
    ASSERT_TRUE(PumpUntil([this] { return Posted(Tavo::kMsgAgeGateDone); }));
    const Tavo::ConsentStatus status = Tavo::ZubSDKWrapper::GetInstance().GetConsentStatus();
    EXPECT_FALSE(status.status.noticeAccepted || status.status.adsAccepted);
    Settle();
    EXPECT_EQ(AdRequests(), 0u);
}

}  // namespace
