#include "services/linux/VokPlatformLinux.h"
#include "TavoAppFramework/app/HttpRequestLimits.h"
#include "sdk/vokcentralservices/eventbus/EventPublishing.h"
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"
#include "sdk/vokcentralservices/api/TagsService.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"
#include "tests/support/LinuxHttpDriver.h"
#include "platform/linux/net/CurlHttpDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>
#include <unistd.h>

namespace {

using vokcentralservices::HeaderMap;
using VJson = vokcentralservices::Json; // jsoncpp takes the name Json here
using vokcentralservices::VokPlatformLinux;

namespace fs = std::filesystem;

struct ScratchFolder {
    fs::path path;
    ScratchFolder()
    {
        static int counter = 0;
        path = fs::current_path() / "vok_platform_scratch" / (std::to_string(::getpid()) + "_" + std::to_string(++counter));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }
};

std::shared_ptr<VokPlatformLinux> makePlatform(const ScratchFolder& scratch,
                                               std::function<std::string(const std::string&)> sharedUserDefault = {})
{
    VokPlatformLinux::Settings settings;
    if (sharedUserDefault)
        settings.sharedUserDefault = std::move(sharedUserDefault);
    settings.driverFactory = TavoTest::LinuxHttpDriverFactory();
    settings.cacheFolder = (scratch.path / "cache").string();
    settings.dataFolder = (scratch.path / "data").string();
    settings.bundleId = "com.example.game";
    settings.appVersion = "2.1";
    return std::make_shared<VokPlatformLinux>(settings);
}

struct RequestResult {
    int status = 0;
    std::string body;
    HeaderMap headers;
};

RequestResult send(VokPlatformLinux& platform, const std::string& url, const std::string& method,
                   const HeaderMap& headers, const std::string& body)
{
    std::promise<RequestResult> done;
    platform.sendRequest(url, method, headers, body, 5000,
                         [&](int status, std::vector<std::uint8_t> bytes, HeaderMap replyHeaders) {
                             done.set_value({status, std::string(bytes.begin(), bytes.end()), std::move(replyHeaders)});
                         });
    return done.get_future().get();
}

std::pair<int, std::string> download(VokPlatformLinux& platform, const std::string& url, const std::string& path)
{
    std::promise<std::pair<int, std::string>> done;
    platform.downloadFile(url, path, 5000, [&](int status, std::string p) { done.set_value({status, p}); }, false);
    return done.get_future().get();
}

std::string readAll(const fs::path& path)
{
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    std::fclose(file);
    return text;
}

} // namespace

TEST(VokPlatformLinux, SendsRequestsWithEveryHeaderBothWays)
{
    ScratchFolder scratch;
    TavoServer::GameServer server;
    server.AddRoute("/vok/echo", [](const TavoServer::ServerRequest& request, TavoServer::GameServer&) {
        TavoServer::ServerReply reply = TavoServer::ServerReply::Json(
            VJson{{"method", request.method}, {"body", request.body}, {"x", request.Header("x-one")}}.dump());
        reply.headers.emplace_back("X-Integrity-Code", "abc");
        return reply;
    });
    ASSERT_TRUE(server.Start());
    auto platform = makePlatform(scratch);
    const std::string base = server.GetRootUrl();
    const RequestResult posted = send(*platform, base + "vok/echo", "POST", {{"X-One", "1"}}, "");
    EXPECT_EQ(posted.status, 200);
    EXPECT_EQ(VJson::parse(posted.body), (VJson{{"method", "POST"}, {"body", ""}, {"x", "1"}}));
    EXPECT_EQ(posted.headers.at("X-Integrity-Code"), "abc");
    const RequestResult missing = send(*platform, base + "vok/none", "GET", {}, "");
    EXPECT_EQ(missing.status, 404);
    server.Stop();
    const RequestResult refused = send(*platform, base + "vok/echo", "GET", {}, "");
    EXPECT_EQ(refused.status, -1);
    EXPECT_TRUE(refused.body.empty());
    EXPECT_TRUE(refused.headers.empty());
}

TEST(VokPlatformLinux, DownloadsResumeFromTheKeptBytesAndReplaceTheDestination)
{
    ScratchFolder scratch;
    const std::string content = std::string(5000, 'a') + std::string(5000, 'b');
    TavoServer::GameServer server;
    server.AddRoute("/vok/file", [&](const TavoServer::ServerRequest& request, TavoServer::GameServer&) {
        const std::string range = request.Header("range");
        if (range.rfind("bytes=", 0) == 0) {
            const std::size_t from = std::stoul(range.substr(6));
            TavoServer::ServerReply reply = TavoServer::ServerReply::Bytes(content.substr(from), "application/octet-stream");
            reply.status = 206;
            return reply;
        }
        return TavoServer::ServerReply::Bytes(content, "application/octet-stream");
    });
    ASSERT_TRUE(server.Start());
    auto platform = makePlatform(scratch);
    const std::string url = server.GetRootUrl() + "vok/file";
    // An earlier attempt left the first 5000 bytes.
    const std::string partial = platform->getFilePath(vokcentralservices::md5Hex(*platform, url) + ".dl");
    {
        std::FILE* file = std::fopen(partial.c_str(), "wb");
        std::fwrite(content.data(), 1, 5000, file);
        std::fclose(file);
    }
    const fs::path destination = scratch.path / "out" / "deep" / "file.bin";
    fs::create_directories(destination.parent_path());
    std::FILE* old = std::fopen(destination.c_str(), "wb");
    std::fputs("old", old);
    std::fclose(old);
    const auto [status, path] = download(*platform, url, destination.string());
    EXPECT_EQ(status, 206);
    EXPECT_EQ(path, destination.string());
    EXPECT_EQ(readAll(destination), content);
    EXPECT_FALSE(fs::exists(partial));
    ASSERT_EQ(server.GetRequests("/vok/file").size(), 1u);
    EXPECT_EQ(server.GetRequests("/vok/file")[0].Header("range"), "bytes=5000-");

    const auto [fresh, freshPath] = download(*platform, url, (scratch.path / "second.bin").string());
    EXPECT_EQ(fresh, 200);
    EXPECT_EQ(readAll(freshPath), content);
}

// A user default another SDK keeps in its own store (the analytics' targeted-ads choice) is read
// through the program's hook, for a key this store does not hold; one it holds is its own.
TEST(VokPlatformLinux, AUserDefaultKeptByAnotherSdkIsReadThroughTheHook)
{
    ScratchFolder scratch;
    std::vector<std::string> asked;
    auto platform = makePlatform(scratch, [&asked](const std::string& key) {
        asked.push_back(key);
        return key == "internalTargetedAds" ? std::string("false") : std::string();
    });
    EXPECT_EQ(platform->readSetting("internalTargetedAds"), "false");
    EXPECT_EQ(platform->readSetting("usageSharing"), "");
    platform->writeSettings("marketing", {{"show_marketing", "yes"}});
    EXPECT_EQ(platform->readSetting("marketing_show_marketing"), "yes");
    EXPECT_EQ(asked, (std::vector<std::string>{"internalTargetedAds", "usageSharing"}));
}

TEST(VokPlatformLinux, FilesSettingsStoreAndDigests)
{
    ScratchFolder scratch;
    auto platform = makePlatform(scratch);
    EXPECT_TRUE(platform->isTagsFolderMissing());
    platform->writeFile("tags/A", 2, reinterpret_cast<const std::uint8_t*>("{}"));
    EXPECT_FALSE(platform->isTagsFolderMissing());
    EXPECT_TRUE(platform->removeFile(platform->getFilePath("tags")));
    platform->writeFile("tags", 1, reinterpret_cast<const std::uint8_t*>("x"));
    EXPECT_TRUE(platform->isTagsFolderMissing()); // a plain file is no folder

    platform->writeSettings("tagsIDs", {{"userID", "u1"}});
    platform->writeSettings("tagsIDs", {});
    std::map<std::string, std::string> read;
    platform->readSettings("tagsIDs", {"userID", "analyticsID"}, read);
    EXPECT_EQ(read, (std::map<std::string, std::string>{{"userID", "u1"}}));
    EXPECT_EQ(platform->readSetting("tagsIDs_userID"), "u1");
    EXPECT_EQ(platform->readSetting(""), "");

    EXPECT_EQ(vokcentralservices::md5Hex(*platform, std::string("abc")), "900150983cd24fb0d6963f7d28e17f72");
    const std::string uuid = platform->makeUUID();
    ASSERT_EQ(uuid.size(), 36u);
    EXPECT_EQ(uuid[14], '4');
    EXPECT_NE(uuid, platform->makeUUID());
    EXPECT_EQ(uuid.find_first_of("abcdef"), std::string::npos);

    platform->setStoreValue(4, "player");
    EXPECT_EQ(platform->getStoreValue(4), "player");
    EXPECT_EQ(platform->getStoreValue(11), "");
    const vokcentralservices::DeviceInfo info = platform->getDeviceInfo();
    EXPECT_EQ(info.deviceTier, -1);
    EXPECT_EQ(info.cpuCoreCount, 1);
    EXPECT_EQ(VokPlatformLinux::languageFromLocale("de_CH.UTF-8"), "de-CH");
    EXPECT_EQ(VokPlatformLinux::languageFromLocale("C"), "");

    std::vector<std::string> events;
    platform->setAppEventListener([&](const std::string& e) { events.push_back("first " + e); });
    platform->setAppEventListener([&](const std::string& e) { events.push_back(e); });
    platform->notifyAppEvent("pause");
    platform->notifyAppEvent("resume");
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "resume"}));

    std::promise<void> fired;
    const auto start = std::chrono::steady_clock::now();
    platform->runAfter(50, [&] { fired.set_value(); });
    fired.get_future().get();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

namespace {

// A module on the shared bus: records what reaches its channels and can answer for the central
// services' command channels the way their module does (tag requests and the analytics id).
class TestModule {
public:
    using Handler = std::function<void(TestModule&, const std::string& action, const VJson& data)>;

    TestModule(const char* id, std::vector<std::string> channels, Handler handler = nullptr)
        : mHandler(std::move(handler))
    {
        std::vector<const char*> names;
        for (const std::string& c : channels)
            names.push_back(c.c_str());
        names.push_back(nullptr);
        mToken = vokeventbus_subscribe(vokeventbus_shared(), TOKEN_GLOBAL, id, names.data(), &TestModule::handle, this);
    }
    ~TestModule()
    {
        vokeventbus_unsubscribe(vokeventbus_shared(), mToken);
        // The bus calls the handler until it confirms the end: wait for that however long it takes.
        while (waitFor("#me", "unsubscribed").is_null()) {
        }
    }
    vokeventbus_TokenInternal* token() const { return mToken; }
    void publish(const char* channel, const char* action, const VJson& data)
    {
        vokcentralservices::publishEvent(vokeventbus_shared(), mToken, channel, action, data);
    }
    // The data of the first event on the channel with the action whose data passes `match`
    // (null after 20 seconds without one).
    VJson waitFor(const std::string& channel, const std::string& action,
                 const std::function<bool(const VJson&)>& match = nullptr)
    {
        std::unique_lock lock(mMutex);
        VJson found;
        mWake.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const auto& [c, a, d] : mEvents) {
                if (c != channel || a != action)
                    continue;
                VJson data = d.empty() ? VJson::object() : VJson::parse(d, nullptr, false);
                if (!match || match(data)) {
                    found = data;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

private:
    static void handle(vokeventbus_EventBus, vokeventbus_TokenInternal*, const char*, std::size_t, const MinEvent* evt,
                       void* data)
    {
        auto* self = static_cast<TestModule*>(data);
        const std::string text = evt->data ? evt->data : "";
        // The module is answered first and recorded last: once "unsubscribed" is recorded the
        // module may be gone.
        if (self->mHandler && std::string(evt->channel) != "#me")
            self->mHandler(*self, evt->action, text.empty() ? VJson::object() : VJson::parse(text, nullptr, false));
        std::lock_guard lock(self->mMutex);
        self->mEvents.emplace_back(evt->channel, evt->action, text);
        self->mWake.notify_all();
    }

    Handler mHandler;
    vokeventbus_TokenInternal* mToken = nullptr;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<std::tuple<std::string, std::string, std::string>> mEvents;
};

} // namespace

TEST(VokPlatformLinux, AModulesConfigurationComesFromTheLocalTagServer)
{
    ScratchFolder scratch;
    TavoServer::LocalGameServer local((scratch.path / "server").string());
    std::string error;
    ASSERT_TRUE(local.Start(error)) << error;
    auto platform = makePlatform(scratch);

    std::shared_ptr<vokcentralservices::ICentralServices> services;
    std::mutex servicesMutex;
    auto currentServices = [&] {
        std::lock_guard lock(servicesMutex);
        return services;
    };
    // Stands where the central services' bus module will, under its registered id: it answers
    // tag requests and takes the analytics id the routing hands on.
    TestModule central("@csdk.vokCentralServices",
                       {"#csdk.vokCentralServices", "#csdk.vokCentralServices.tags"},
                       [&](TestModule& self, const std::string& action, const VJson& data) {
                           auto s = currentServices();
                           if (!s)
                               return;
                           if (action == "setAnalyticsID") {
                               s->setAnalyticsID(vokcentralservices::jsonString(data, "value"));
                           } else if (action == "getTag" && vokcentralservices::jsonBool(data, "local")) {
                               vokcentralservices::TagRecord record;
                               const std::string name = vokcentralservices::jsonString(data, "name");
                               s->tagsService().getTagLocal(record, name,
                                                            vokcentralservices::jsonString(data, "currentTag"));
                               self.publish("#csdk.vokCentralServices.evt", "tagReceived",
                                            {{"name", name}, {"tag", record.set}, {"resources", record.resources},
                                             {"source", "local"}});
                           } else if (action == "getTag") {
                               s->tagsService().getTagWithHandlers(vokcentralservices::jsonString(data, "name"),
                                                                   vokcentralservices::jsonString(data, "currentTag"),
                                                                   nullptr, nullptr);
                           }
                       });
    TestModule analytics("@csdk.vokAnalytics", {"#csdk.vokAnalytics"});
    TestModule ads("@csdk.vokAds", {"#csdk.vokAds"});
    TestModule watcher("watcher", {"#eb.error", "#eb.dead"});

    vokcentralservices::CentralServicesBuilders builders;
    builders.bus = vokeventbus_shared();
    builders.token = central.token();
    builders.tagIdsAllowed = [] { return true; };  // the player said yes to usage sharing
    const std::string config = VJson{{"csdk",
                                     {{"vokCentralServices",
                                       {{"endpoint", {{"tags", "http://127.0.0.1:" + std::to_string(local.Server().GetPort())}}},
                                        {"tags", {{"marketplace", "Linux"}, {"encryptionWhiteList", {"SDK_CONFIG_VOKADS"}}}},
                                        {"disabled",
                                         {{"preloadConfig", {"SDK_CONFIG_VOKADS", "SDK_CONFIG_VOKAPPTRACKING"}}}}}}}}}
                                   .dump();
    {
        std::lock_guard lock(servicesMutex);
        services = vokcentralservices::createVokCentralServices(platform, {}, config, {}, builders);
    }
    analytics.publish("#csdk.vokAnalytics.evt", "analyticsDeviceID", {{"id", "device-1"}});
    ads.publish("#csdk.vokAds.evt", "configRequested", {{"jsonConfig", R"({"adsEnabled":false,"mine":1})"}});

    const VJson reconfigure = ads.waitFor("#csdk.vokAds", "reconfigure", [](const VJson& data) {
        return vokcentralservices::jsonString(data, "source") == "remote";
    });
    ASSERT_TRUE(reconfigure.is_object());
    VJson adsConfig;
    ASSERT_TRUE(vokcentralservices::parseJson(vokcentralservices::jsonString(reconfigure, "jsonConfig"), adsConfig, error));
    // The server's values over the module's defaults, the module's own value kept.
    EXPECT_EQ(adsConfig["adsEnabled"], true);
    EXPECT_EQ(adsConfig["interstitialCooldownSeconds"], 120);
    EXPECT_EQ(adsConfig["mine"], 1);
    EXPECT_EQ(adsConfig["csdk"]["vokAds"]["components"]["interstitial"], "ironSource") << adsConfig.dump();
    // The request went with an integrity key and the analytics id (in its headers, never its
    // address), and its signed reply passed.
    bool keyed = false;
    for (const TavoServer::ServerRequest& request : local.Server().GetRequests()) {
        EXPECT_EQ(request.rawQuery.find("device-1"), std::string::npos) << request.rawQuery;
        if (request.Param("name") == "SDK_CONFIG_VOKADS" && request.Header("x-analytics-id") == "device-1")
            keyed = keyed || request.Header("x-integrity-key").size() == 36;
    }
    EXPECT_TRUE(keyed);

    // A refused publish shows on "#eb.error"; an event nobody listens to on "#eb.dead".
    MinEvent bad{"", "x", nullptr, nullptr};
    vokeventbus_publish(vokeventbus_shared(), ads.token(), kMinEventSize, &bad);
    // (The central services' own module also refuses the configuration the routing forwards to it
    // as "reconfigure": it takes its configuration from the cached tag at its next start.)
    EXPECT_TRUE(watcher.waitFor("#eb.error", "error", [](const VJson& data) {
                           return vokcentralservices::jsonString(data, "t") == "badArgs";
                       }).is_object());
    ads.publish("#csdk.nobodyListens", "hello", VJson::object());
    EXPECT_TRUE(watcher.waitFor("#eb.dead", "handle", [](const VJson& data) {
                           return data.dump().find("nobodyListens") != std::string::npos;
                       }).is_object());
    {
        std::lock_guard lock(servicesMutex);
        services.reset();
    }
    local.Stop();
}

// A reply past the central services' cap ends the request as not connected; the bytes are not
// all kept (the driver stops reading at the cap).
TEST(VokPlatformLinux, AReplyPastTheCapIsRefused)
{
    ScratchFolder scratch;
    TavoServer::GameServer server;
    const uint64_t cap = Tavo::DefaultHttpRequestLimits(Tavo::HttpRequestKind::CentralServices).maxReplyBytes;
    server.AddRoute("/vok/big", [&](const TavoServer::ServerRequest& request, TavoServer::GameServer&) {
        const std::size_t size = static_cast<std::size_t>(request.body == "over" ? cap + 1 : cap);
        return TavoServer::ServerReply::Bytes(std::string(size, 'x'), "application/octet-stream");
    });
    ASSERT_TRUE(server.Start());
    auto platform = makePlatform(scratch);
    const RequestResult within = send(*platform, server.GetRootUrl() + "vok/big", "POST", {}, "at");
    EXPECT_EQ(within.status, 200);
    EXPECT_EQ(within.body.size(), cap);
    const RequestResult over = send(*platform, server.GetRootUrl() + "vok/big", "POST", {}, "over");
    EXPECT_EQ(over.status, -1);
    EXPECT_TRUE(over.body.empty());
}

namespace {

// The shell's driver, telling when it is destroyed.
struct WatchedDriver : Tavo::CurlHttpDriver {
    explicit WatchedDriver(std::shared_ptr<std::atomic<bool>> gone)
        : Tavo::CurlHttpDriver(nullptr), mGone(std::move(gone))
    {
    }
    ~WatchedDriver() override { *mGone = true; }
    std::shared_ptr<std::atomic<bool>> mGone;
};

}  // namespace

// The program's quit stops the platform while SDKs still hold it: the service thread has ended and
// taken its driver with it when stop returns, and what is asked after it fails at once.
TEST(VokPlatformLinux, StopEndsTheServiceThreadWithItsDriverAndLaterWorkFailsAtOnce)
{
    ScratchFolder scratch;
    auto driverGone = std::make_shared<std::atomic<bool>>(false);
    VokPlatformLinux::Settings settings;
    settings.driverFactory = [driverGone]() -> std::unique_ptr<Tavo::IHttpDriver> {
        return std::make_unique<WatchedDriver>(driverGone);
    };
    settings.cacheFolder = (scratch.path / "cache").string();
    settings.dataFolder = (scratch.path / "data").string();
    auto platform = std::make_shared<VokPlatformLinux>(settings);
    auto timerRan = std::make_shared<std::atomic<bool>>(false);
    platform->runAfter(0, [] {});
    platform->runAfter(60000, [timerRan] { *timerRan = true; });

    platform->stop();
    EXPECT_TRUE(*driverGone);
    int status = 0;
    std::thread::id answeredOn;
    platform->sendRequest("http://127.0.0.1:9/", "GET", {}, "", 1000, [&](int s, std::vector<std::uint8_t>, HeaderMap) {
        status = s;
        answeredOn = std::this_thread::get_id();
    });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    platform->runAfter(0, [timerRan] { *timerRan = true; });
    platform->stop();  // a second stop finds nothing left to end
    platform.reset();
    EXPECT_FALSE(*timerRan);
}
