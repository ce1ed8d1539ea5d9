// The SDK wrapper starting the real ads and analytics SDKs against the local game server, with the
// ad controller and its listener: nothing is sent before the player's consent; after it, a
// rewarded ad plays through the stand-in mediation client and is granted once, and analytics
// records reach the server.
#include "game/ads/controller/AdController.h"
#include "game/ads/controller/AdvertisingListener.h"
#include "game/ads/sdk/ZubSDKWrapper.h"
#include "game/net/UsageConsent.h"

#include "services/linux/VokPlatformLinux.h"
#include "sdk/vokads/api/AdsFactory.h"
#include "sdk/vokads/core/PlatformAdsStore.h"
#include "sdk/vokads/mediation/StandInMediationClient.h"
#include "sdk/vokanalytics/analytics/Interface.h"
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"
#include "sdk/vokcentralservices/api/TagsService.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"
#include "sdk/vokcentralservices/services/WebClientBuilders.h"
#include "tools/gameserver/LocalRoutes.h"
#include "tests/support/LinuxHttpDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace Tavo {

namespace {

namespace fs = std::filesystem;

// The main thread's queue: the SDKs' callbacks wait here until the test runs them.
class MainQueue {
public:
    void post(std::function<void()> task)
    {
        std::lock_guard lock(mMutex);
        mTasks.push_back(std::move(task));
    }
    void run()
    {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard lock(mMutex);
            tasks.swap(mTasks);
        }
        for (auto& task : tasks)
            task();
    }
    // Runs the queue until the condition holds or ten seconds pass.
    bool until(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1000; ++i) {
            run();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    // Runs the queue for a moment, for work that must not happen.
    void settle()
    {
        for (int i = 0; i < 50; ++i) {
            run();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    std::mutex mMutex;
    std::vector<std::function<void()>> mTasks;
};

class LoopbackSdkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder of each test's own: the platform keeps its settings' store open for the
        // process by its folder, and an id a test before stored there would still be read.
        folder = fs::current_path() / "game_ads_scratch" /
                 (std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        server = std::make_unique<TavoServer::LocalGameServer>((folder / "server").string());
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        vokcentralservices::VokPlatformLinux::Settings settings;
        settings.driverFactory = TavoTest::LinuxHttpDriverFactory();
        settings.cacheFolder = (folder / "cache").string();
        settings.dataFolder = (folder / "data").string();
        settings.bundleId = "com.example.game";
        settings.appVersion = "1.0";
        platform = std::make_shared<vokcentralservices::VokPlatformLinux>(settings);
        const std::string root = server->Server().GetRootUrl();
        client = std::make_shared<vokads::StandInMediationClient>(platform, root);
        vokads::setAdsStore(std::make_shared<vokads::PlatformAdsStore>(platform));
        vokads::setAdsEnvironment({client, nullptr, platform, false});

        ZubSDKHost host;
        host.runOnMain = [this](std::function<void()> task) { queue.post(std::move(task)); };
        host.preparePlatform = [this, root](zubsdk::InitArgs& args, SdkBuildSettings& build) {
            args.platform = platform;
            args.analyticsFolder = (folder / "analytics").string();
            build.analyticsServer = root;
        };
        host.makeAdvertisingListener = [this] {
            AdvertisingListenerHost listenerHost;
            listenerHost.runOnMain = [this](std::function<void()> task) { queue.post(std::move(task)); };
            return std::make_shared<AdvertisingListener>(AdController::GetInstance(), listenerHost);
        };
        ZubSDKWrapper::GetInstance().SetHost(host);

        AdControllerHost adHost;
        adHost.networkReachable = [] { return true; };
        adHost.throttle = [](const std::string&) { return true; };
        adHost.hardwareModel = [] { return std::string("Linux"); };
        adHost.sdkReady = [] {
            return ZubSDKWrapper::GetInstance().IsInitialised() && ZubSDKWrapper::GetInstance().IsUserIdSet();
        };
        adHost.ads = [] { return ZubSDKComponents::Get().Ads(); };
        AdController::GetInstance().SetHost(adHost);
        AdController::GetInstance().Reset();
    }
    void TearDown() override
    {
        AdController::GetInstance().Reset();
        AdController::GetInstance().SetHost({});
        ZubSDKWrapper::GetInstance().Reset();
        ZubSDKWrapper::GetInstance().SetHost({});
        queue.run();
        vokads::setAdsEnvironment({});
        vokads::setAdsStore(nullptr);
        client.reset();
        platform.reset();
        server->Stop();
        fs::remove_all(folder);
    }
    std::vector<std::string> serverLog(const std::string& name) const
    {
        std::vector<std::string> lines;
        std::ifstream in(folder / "server" / name);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path folder;
    std::unique_ptr<TavoServer::LocalGameServer> server;
    std::shared_ptr<vokcentralservices::VokPlatformLinux> platform;
    std::shared_ptr<vokads::StandInMediationClient> client;
    MainQueue queue;
};

TEST_F(LoopbackSdkTest, AfterConsentARewardedAdIsGrantedOnceAndAnalyticsReachTheServer)
{
    ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
    AdController& controller = AdController::GetInstance();
    wrapper.Init();
    ZubSDKComponents& components = ZubSDKComponents::Get();
    ASSERT_TRUE(components.Ads() && components.Analytics() && components.CentralServices());
    wrapper.setUserID("player-7");
    controller.ReportAdAppKey(true);

    auto analytics = components.Analytics();
    analytics->logEvent("game", "round", "end", "", 1, 0, {});
    controller.PreloadRewardedAd(kRewardFreeCoin);
    queue.settle();
    EXPECT_FALSE(client->isStarted()) << "no mediation before the player's answer";
    EXPECT_TRUE(serverLog("analytics.log").empty()) << "no analytics upload before the player's answer";
    EXPECT_FALSE(controller.IsRewardedAdAvailable(kRewardFreeCoin));

    wrapper.SetConsent(kConsentUsageSharing, true, false, false);
    wrapper.SetConsent(kConsentThirdPartyTargetedAds, true, false, false);
    ASSERT_TRUE(client->isStarted());

    std::vector<std::string> grants;
    controller.SetAdFlowCallback([&](bool granted, int amount) {
        grants.push_back(std::string(granted ? "granted " : "refused ") + std::to_string(amount));
    });
    controller.PreloadRewardedAd(kRewardFreeCoin);
    ASSERT_TRUE(queue.until([&] { return controller.IsRewardedAdAvailable(kRewardFreeCoin); }));
    controller.ShowRewardedAd(kRewardFreeCoin, "store");
    ASSERT_TRUE(queue.until([&] { return !grants.empty() && controller.CanOpenAd(); }));
    queue.settle();
    EXPECT_EQ(grants, (std::vector<std::string>{"granted 1"}));

    analytics->logEvent("game", "round", "end", "", 2, 0, {});
    EXPECT_TRUE(queue.until([&] { return !serverLog("analytics.log").empty(); }));
}

// The central services the wrapper makes by default ask for a tag, which names the player, only
// while the player's usage-sharing answer is yes; before any answer and after a no none goes out,
// and a yes given later lets the next one go.
TEST_F(LoopbackSdkTest, TheDefaultCentralServicesAskForTagsOnlyWhileUsageSharingIsGiven)
{
    const std::string root = server->Server().GetRootUrl();
    const std::string config =
        vokcentralservices::Json{
            {"csdk", {{"vokCentralServices", {{"endpoint", {{"tags", root}}}, {"tags", {{"marketplace", "Linux"}}}}}}}}
            .dump();
    zubsdk::InitArgs args;
    args.platform = platform;
    const ZubSDKComponents::Makers makers = ZubSDKComponents::DefaultMakers();
    ASSERT_TRUE(makers.centralServices);
    const std::shared_ptr<vokcentralservices::ICentralServices> services = makers.centralServices(args, config);
    ASSERT_TRUE(services);
    const struct {
        UsageAnswer answer;
        bool allowed;
    } cases[] = {{UsageAnswer::kNone, false},
                 {UsageAnswer::kRefused, false},
                 {UsageAnswer::kAccepted, true},
                 {UsageAnswer::kRefused, false}};
    for (const auto& c : cases) {
        UsageConsent::SetAnswer(c.answer);
        EXPECT_EQ(services->tagsService().requestsAllowed(), c.allowed) << static_cast<int>(c.answer);
    }
    UsageConsent::SetAnswer(UsageAnswer::kNone);
}

// The SDKs' end, which the program makes before the player's data goes: a hook that a thread of
// theirs is running when the end begins (here the shared bus's worker, delivering the analytics'
// id to the central services, which ask for the player's proof for their tag request) has
// returned once it is over, so what the hook reads may go then. The hook waits at a gate that the
// end itself opens, after the platform's stop: only the end's own wait orders the hook's last read
// of the player before the player goes, and under ThreadSanitizer an end that does not wait is
// seen letting the player go under that read, whichever thread gets there first.
TEST_F(LoopbackSdkTest, TheSdksEndWithTheThreadsThatCallTheirHooksSoWhatTheHooksReadMayGoAfter)
{
    struct Player {
        std::string proof = "proof-7";
    };
    auto player = std::make_unique<Player>();
    const Player* read = player.get();
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false;
        bool open = false;
        // Relaxed: it orders nothing, so that the player's read is ordered by the end alone.
        std::atomic<bool> left{false};
    } gate;
    // The shared bus's worker, whose call the gate holds (the central services' own workers,
    // which their end joins, ask the hook too): learnt from an event of the test's own.
    std::promise<std::thread::id> busWorker;
    const char* probeChannels[] = {"#test.busWorker", nullptr};
    vokeventbus_TokenInternal* probe = vokeventbus_subscribe(
        vokeventbus_shared(), TOKEN_GLOBAL, "@test.busWorker", probeChannels,
        [](vokeventbus_EventBus, vokeventbus_TokenInternal*, const char*, std::size_t, const MinEvent* evt,
           void* hData) {
            if (std::string(evt->channel) == "#test.busWorker")
                static_cast<std::promise<std::thread::id>*>(hData)->set_value(std::this_thread::get_id());
        },
        &busWorker);
    ASSERT_NE(probe, nullptr);
    MinEvent where{"#test.busWorker", "where", nullptr, nullptr};
    vokeventbus_publish(vokeventbus_shared(), TOKEN_GLOBAL, kMinEventSize, &where);
    const std::thread::id busThread = busWorker.get_future().get();
    vokeventbus_unsubscribe(vokeventbus_shared(), probe);
    const std::string root = server->Server().GetRootUrl();
    ZubSDKComponents::Makers makers = ZubSDKComponents::DefaultMakers();
    makers.centralServices = [&](const zubsdk::InitArgs& args, const std::string& config) {
        vokcentralservices::CentralServicesBuilders builders;
        vokcentralservices::addWebClientBuilders(builders, {});
        builders.tagIdsAllowed = [] { return true; };
        builders.endpoints.tags = root;
        // As the program's hook does, it reads the player on every request; the bus worker's
        // first call waits inside it until the gate opens, and reads the player then.
        builders.webClients.identityProof = [&gate, &read, busThread] {
            if (std::this_thread::get_id() == busThread) {
                std::unique_lock lock(gate.mutex);
                if (!gate.inside) {
                    gate.inside = true;
                    gate.changed.notify_all();
                    // A generous bound against a hang, not a measure of speed.
                    gate.changed.wait_for(lock, std::chrono::seconds(30), [&gate] { return gate.open; });
                    lock.unlock();
                    std::string proof = read->proof;
                    gate.left.store(true, std::memory_order_relaxed);
                    return proof;
                }
            }
            return read->proof;
        };
        return vokcentralservices::createVokCentralServices(args.platform, {}, config, args.values, builders);
    };
    ZubSDKWrapper& wrapper = ZubSDKWrapper::GetInstance();
    wrapper.SetMakers(makers);
    // The next test's SDKs are the default ones again, whichever way this one ends.
    struct DefaultMakersAfter {
        ~DefaultMakersAfter() { ZubSDKWrapper::GetInstance().SetMakers(ZubSDKComponents::DefaultMakers()); }
    } defaultMakersAfter;
    // The analytics' id reaches the central services over the bus, on its worker, and they ask
    // for their configuration's tag with it.
    wrapper.Init();
    std::weak_ptr<vokcentralservices::ICentralServices> services = ZubSDKComponents::Get().CentralServices();
    bool inside = false;
    {
        std::unique_lock lock(gate.mutex);
        inside = gate.changed.wait_for(lock, std::chrono::seconds(30), [&gate] { return gate.inside; });
    }
    ZubSDKComponents::EndAll([this, &gate] {
        platform->stop();
        std::lock_guard lock(gate.mutex);
        gate.open = true;
        gate.changed.notify_all();
    });
    const bool left = gate.left.load(std::memory_order_relaxed);
    player.reset();
    ASSERT_TRUE(inside) << "the shared bus's worker asks the hook";
    EXPECT_TRUE(left) << "the hook had returned when the SDKs' end was over";
    EXPECT_TRUE(services.expired());
}

} // namespace

} // namespace Tavo
