#include "sdk/vokanalytics/upload/CacheService.h"

#include "sdk/vokanalytics/analytics/Interface.h"

#include "AnalyticsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vokanalytics {
namespace {

// The Linux platform whose requests the cache service's endpoint answers with a set status and
// the record it was sent (as a service echoing it would), counting them.
class AnsweringPlatform : public vokcentralservices::VokPlatformLinux {
public:
    using VokPlatformLinux::VokPlatformLinux;
    std::atomic<int> status{200};
    std::atomic<int> requests{0};
    void sendRequest(const std::string&, const std::string&, const vokcentralservices::HeaderMap&,
                     const std::string& body, std::int64_t, RequestCallback callback) override
    {
        ++requests;
        callback(status, std::vector<std::uint8_t>(body.begin(), body.end()), {});
    }
};

Json EnabledConfig()
{
    return Json::parse(R"({"csdk": {"vokAnalytics": {"disabled": {"cacheService": false},
        "endpoint": {"cacheService": "https://cache.example/api/v1/putData"}}}})");
}

// An unchanged record is sent again only after the time-out once the service answered it,
// whatever the answer's status (a refusal would be refused again); only a transport failure, with
// no answer, leaves it to be sent again.
TEST(CacheServiceTest, AnyAnsweredRecordWaitsOutTheTimeOut)
{
    struct Case {
        int firstStatus;
        int requestsAfterSecondPut;
    };
    const Case cases[] = {{200, 1}, {204, 1}, {500, 1}, {404, 1}, {-1, 2}};
    for (const Case& c : cases) {
        test::Scratch scratch;
        vokcentralservices::VokPlatformLinux::Settings settings;
        settings.cacheFolder = scratch.sub("cache");
        settings.dataFolder = scratch.sub("data");
        settings.bundleId = "com.example.game";
        auto platform = std::make_shared<AnsweringPlatform>(settings);
        platform->status = c.firstStatus;
        auto service = std::make_shared<VokAnalyticsCacheService>(EnabledConfig(), platform);
        ASSERT_FALSE(service->disabled());
        test::LogCapture log;
        service->putData("device", "game", "player-7c1e5a", "rev", "session");
        ASSERT_TRUE(service->waitIdle(10000));
        EXPECT_EQ(platform->requests, 1) << c.firstStatus;
        // The answer is logged by its status and size: the record it echoes names the player.
        const std::string sent =
            VokAnalyticsCacheService::body("device", "game", "player-7c1e5a", "rev", "session", "com.example.game");
        EXPECT_EQ(log.all().find("player-7c1e5a"), std::string::npos) << log.all();
        if (c.firstStatus >= 0)
            EXPECT_NE(log.all().find("[VKA] CacheService SendRequest: " + std::to_string(c.firstStatus) + ", " +
                                     std::to_string(sent.size()) + " bytes"),
                      std::string::npos)
                << log.all();
        platform->status = 200;
        service->putData("device", "game", "player-7c1e5a", "rev", "session");
        ASSERT_TRUE(service->waitIdle(10000));
        EXPECT_EQ(platform->requests, c.requestsAfterSecondPut) << c.firstStatus;
        // Stopped, as its owner stops it when let go: even a changed record is no longer sent.
        service->stop();
        EXPECT_TRUE(service->disabled());
        service->putData("device", "game", "player-7c1e5a", "rev", "another session");
        ASSERT_TRUE(service->waitIdle(10000));
        EXPECT_EQ(platform->requests, c.requestsAfterSecondPut) << c.firstStatus;
    }
}

// The cache service's request, made on its own thread, waits there for its reply and holds the
// service meanwhile. The analytics' owner letting go stops it: the request ends as a transport
// failure and the service ends with the analytics, on the owner's thread, so nothing of the SDK
// (here: its last hold on the platform) is left on a worker running past its owners.
TEST(CacheServiceTest, TheAnalyticsLettingGoEndsTheCacheServicesWaitingRequestAndTheService)
{
    // The reply to the cache service's request, held until the test gives it.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        vokcentralservices::IPlatform::RequestCallback reply;
    };
    // Answers the session id request at once; holds the cache service's reply at the gate.
    class GatedPlatform : public vokcentralservices::VokPlatformLinux {
    public:
        GatedPlatform(const Settings& settings, std::shared_ptr<Gate> gate, std::thread::id* destroyedOn)
            : VokPlatformLinux(settings), mGate(std::move(gate)), mDestroyedOn(destroyedOn)
        {
        }
        ~GatedPlatform() override { *mDestroyedOn = std::this_thread::get_id(); }
        void sendRequest(const std::string& url, const std::string&, const vokcentralservices::HeaderMap&,
                         const std::string&, std::int64_t, RequestCallback callback) override
        {
            if (url.find("/v1/sessions/") != std::string::npos) {
                const std::string body = R"({"status": {"code": 2000}, "data": {"sessionId": "session-1"}})";
                callback(200, std::vector<std::uint8_t>(body.begin(), body.end()), {});
                return;
            }
            std::lock_guard<std::mutex> lock(mGate->mutex);
            mGate->reply = std::move(callback);
            mGate->changed.notify_all();
        }

    private:
        std::shared_ptr<Gate> mGate;
        std::thread::id* mDestroyedOn;
    };
    test::Scratch scratch;
    vokcentralservices::VokPlatformLinux::Settings settings;
    settings.cacheFolder = scratch.sub("cache");
    settings.dataFolder = scratch.sub("data");
    settings.bundleId = "com.example.game";
    auto gate = std::make_shared<Gate>();
    std::thread::id platformEndedOn;
    auto platform = std::make_shared<GatedPlatform>(settings, gate, &platformEndedOn);
    const std::weak_ptr<GatedPlatform> platformWatch = platform;
    VokAnalyticsHost host;
    host.platform = platform;
    host.folder = scratch.sub("sdk");
    platform.reset();
    const std::string config = R"({"csdk": {"vokAnalytics": {
        "vokAnalytics": {"applicationName": "gems"},
        "endpoint": {"sessionID": "https://session.example", "cacheService": "https://cache.example/api/v1/putData"},
        "disabled": {"eventBus": true, "cacheService": false, "performance": true},
        "playerProfileService": {"applicationId": "app42"}}}})";
    std::shared_ptr<IVokAnalytics> analytics = createVokAnalytics(config, {}, std::move(host));
    analytics->setUserIdentifier("player-1");
    // The player's yes: the session id comes, and with it the cache service's record goes out.
    analytics->setCustomProperties({{"usageSharing", "true"}});
    {
        std::unique_lock<std::mutex> lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->reply != nullptr; }))
            << "the cache service sent nothing";
    }
    // The reply comes a while after the owner let go, so that an owner not ending the request is
    // seen.
    std::thread replier([gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->reply(200, {}, {});
    });
    analytics.reset();
    const bool ended = platformWatch.expired();
    replier.join();
    EXPECT_TRUE(ended) << "the cache service still held the platform when the owner's release returned";
    EXPECT_EQ(platformEndedOn, std::this_thread::get_id()) << "the SDK's last part ended on the owner's thread";
}

}  // namespace
}  // namespace vokanalytics
