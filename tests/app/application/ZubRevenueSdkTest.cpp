// The application over the SDK wrapper: the age gate starts with the server choice, nothing about
// consent reaches the ads SDK before the player answers, and the answer reaches it through the
// application's consent hand-over.
#include "app/application/WinJXApp.h"
#include "app/application/parts/ZubRevenueSdk.h"

#include "game/ads/sdk/ZubSDKWrapper.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "tests/game/ads/AdsFakes.h"
#include "tests/app/application/AppGameFakes.h"
#include "tests/sdk/vokcentralservices/FakePlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using AppTest::AppRig;

// The real wrapper runs over a scripted consent service and an ads recorder, both kept by the
// test, so it can play the player's part and read what reached the ads side.
TEST(ZubRevenueSdkTest, ThePlayersAnswerReachesTheSdksThroughTheConsentHandOver)
{
    // The process id in the name keeps test processes running side by side out of each other's
    // saves.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zubrevenuesdk_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    auto platform = std::make_shared<vokcentralservices::test::FakePlatform>();
    auto consent = std::make_shared<Tavo::test::ScriptedConsent>();
    auto ads = std::make_shared<Tavo::test::RecordingAds>();

    Tavo::ZubSDKWrapper& wrapper = Tavo::ZubSDKWrapper::GetInstance();
    Tavo::ZubSDKComponents::Makers makers;
    // The makers capture this test's locals by reference, while the wrapper they are given to is a
    // process-wide instance, so they have to be replaced before the test returns.
    makers.centralServices = [&](const zubsdk::InitArgs&, const std::string& config) {
        vokcentralservices::CentralServicesBuilders builders;
        builders.consent = [&](const vokcentralservices::CentralServicesParts&) { return consent; };
        return vokcentralservices::createVokCentralServices(platform, {}, config, {}, builders);
    };
    makers.ads = [&](const zubsdk::InitArgs&, const std::string&) { return ads; };
    wrapper.SetMakers(makers);
    Tavo::ZubSDKHost host;
    host.postMessage = [](int message) { QZ::Messaging::GetDispatcher()->Send(message); };
    wrapper.SetHost(host);
    Tavo::ZubRevenueSdk sdk(wrapper);
    {
        // The rig lives in its own block so that the application is gone before the wrapper is
        // reset, and before the sdk it was handed by pointer.
        AppRig rig(root.string(), true, &sdk);
        Tavo::WinJXApp& app = *rig.app;
        ASSERT_TRUE(app.Run());
        app.Init();
        EXPECT_TRUE(wrapper.IsInitialised());
        QZ::Messaging::GetDispatcher()->Send(Tavo::WinJXApp::kMsgServerChosen);
        ASSERT_FALSE(consent->shown.empty());
        EXPECT_EQ(consent->shown.back(), "launch");
        EXPECT_TRUE(ads->properties.empty()) << "nothing before the answer";
        for (int kind : {0, 1, 2})
            EXPECT_FALSE(wrapper.IsConsentEnabled(kind));

        // A split answer: the notice is accepted and ads are refused, so usage sharing must turn
        // on while both targeted-ads kinds stay off. An answer applied as one yes or no would fail
        // below.
        vokcentralservices::ConsentResult answer;
        answer.placement = "launch";
        answer.gdprApplies = true;
        answer.status.noticeAccepted = true;
        answer.status.adsAccepted = false;
        // No Update follows, so the game state, the consent kinds and the ads properties must all
        // have changed by the time this call returns.
        consent->callback->onConsentUpdated(answer);

        EXPECT_EQ(app.GetGameState(), Tavo::kStateTutorialIn);
        EXPECT_TRUE(sdk.IsDobHandedOver());
        EXPECT_EQ(sdk.GetDob(), 0) << "no age was given: none is made up";
        EXPECT_TRUE(wrapper.IsConsentEnabled(Tavo::kConsentUsageSharing));
        EXPECT_FALSE(wrapper.IsConsentEnabled(Tavo::kConsentQZTargetedAds));
        EXPECT_FALSE(wrapper.IsConsentEnabled(Tavo::kConsentThirdPartyTargetedAds));
        ASSERT_FALSE(ads->properties.empty());
        EXPECT_EQ(ads->properties.back()["hasConsent"], "false") << "a refusal reaches the mediation networks";
    }
    // The instance outlives the test: its host and makers are put back so that later tests do not
    // reach this one's fakes.
    wrapper.Reset();
    wrapper.SetHost({});
    wrapper.SetMakers(Tavo::ZubSDKComponents::DefaultMakers());
    std::filesystem::remove_all(root);
}

} // namespace
