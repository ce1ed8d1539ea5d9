#include "sdk/vokanalytics/upload/CacheService.h"

#include "AnalyticsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace vokanalytics {
namespace {

// The Linux platform whose requests the cache service's endpoint answers with a set status,
// counting them.
class AnsweringPlatform : public vokcentralservices::VokPlatformLinux {
public:
    using VokPlatformLinux::VokPlatformLinux;
    std::atomic<int> status{200};
    std::atomic<int> requests{0};
    void sendRequest(const std::string&, const std::string&, const vokcentralservices::HeaderMap&, const std::string&,
                     std::int64_t, RequestCallback callback) override
    {
        ++requests;
        callback(status, {}, {});
    }
};

Json EnabledConfig()
{
    return Json::parse(R"({"csdk": {"vokAnalytics": {"disabled": {"cacheService": false},
        "endpoint": {"cacheService": "https://cache.example/api/v1/putData"}}}})");
}

// An unchanged record is sent again only after the time-out once the service took it; a reply
// that refused it (or a transport failure) leaves it to be sent again.
TEST(CacheServiceTest, OnlyAnAcceptedRecordWaitsOutTheTimeOut)
{
    struct Case {
        int firstStatus;
        int requestsAfterSecondPut;
    };
    const Case cases[] = {{200, 1}, {204, 1}, {500, 2}, {404, 2}, {-1, 2}};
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
        service->putData("device", "game", "user", "rev", "session");
        ASSERT_TRUE(service->waitIdle(10000));
        EXPECT_EQ(platform->requests, 1) << c.firstStatus;
        platform->status = 200;
        service->putData("device", "game", "user", "rev", "session");
        ASSERT_TRUE(service->waitIdle(10000));
        EXPECT_EQ(platform->requests, c.requestsAfterSecondPut) << c.firstStatus;
        service->destroy();
    }
}

}  // namespace
}  // namespace vokanalytics
