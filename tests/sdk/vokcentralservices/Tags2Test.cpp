/*
 * Runs the tag client that posts to the resources address, and the router that picks a client by
 * tag name, against a fake platform and server. A call goes from the test thread to the worker,
 * from there to the fake server, and comes back through the callback, with listener events after
 * it. The tests cover waiting for the analytics id, the consent switch, merging replies over
 * defaults, fallback to the cached tag and names that must not become files. Most set the server's
 * answer and the ids before the first call, since the worker may act at once.
 */
#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/services/NullServices.h"
#include "sdk/vokcentralservices/tags/TagRouter.h"
#include "sdk/vokcentralservices/tags/Tags2.h"

#include "FakePlatform.h"
#include "RecordingListener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

namespace vokcentralservices::test {

namespace {

// Records each event as one line, for example "tag P {...} remote" or "payload p1". The mutex is
// needed because events arrive on another thread while the test reads them.
class TagListener : public RecordingListener {
public:
    void onTagReceived(const std::string& name, const std::string& tag, const std::string&,
                       const std::string& source) override
    {
        std::lock_guard lock(mutex);
        events.push_back("tag " + name + " " + tag + " " + source);
    }
    void onPayloadDownloaded(const std::string& name, const std::string&) override
    {
        std::lock_guard lock(mutex);
        events.push_back("payload " + name);
    }
    // The events follow the caller's callback on the delivering thread: waits for `count`.
    std::vector<std::string> waitFor(std::size_t count)
    {
        // At most 500 rounds of 10 ms, about five seconds. After that the events so far are
        // returned, so a missing one shows up as a failed comparison and not as a hang. A count of
        // 0 returns at once.
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard lock(mutex);
                if (events.size() >= count)
                    return events;
            }
            // The lock is released before sleeping; otherwise the delivering thread could hardly
            // add its events.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard lock(mutex);
        return events;
    }
    std::mutex mutex;
    std::vector<std::string> events;
};

// A complete client with its services. Members are initialised in the order of declaration, and
// the later ones take platform and logger as arguments, so those two have to stay in front.
struct Tags2Fixture {
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
    std::shared_ptr<NetworkService> network = std::make_shared<NetworkService>(platform, logger);
    // Tag T has the one realtime field x, and the settings below repeat the same map; the two must
    // agree for the tests on recent updates.
    std::shared_ptr<ProfileService> profile =
        std::make_shared<ProfileService>(logger, platform, 350, 60, std::map<std::string, std::vector<std::string>>{
                                                                         {"T", {"x"}}});
    std::shared_ptr<WorkerThread> worker = std::make_shared<WorkerThread>("VCS");
    std::shared_ptr<TagListener> listener = std::make_shared<TagListener>();
    std::shared_ptr<Tags2> tags;

    // By default the player said yes to usage sharing: the ids may leave the device.
    explicit Tags2Fixture(std::function<bool()> idsAllowed = [] { return true; })
    {
        worker->start();
        Tags2::Settings settings;
        settings.appID = "app";
        settings.endpoint = "https://tags.test";
        settings.environment = "production";
        settings.marketplace = "Apple";
        settings.realtimeEvaluation = {{"T", {"x"}}};
        settings.idsAllowed = std::move(idsAllowed);
        tags = std::make_shared<Tags2>(platform, logger, network, profile, settings);
        tags->setHandlers(worker, listener);
        profile->setAttributeRecording(true);
    }
    // The body of a destructor runs before the members are destroyed, so the worker is stopped
    // while the services its tasks use still exist.
    ~Tags2Fixture() { worker->stopOnce(); }

    TagRecord get(const std::string& name, const std::string& defaults = "{}")
    {
        // The callback shares ownership of the promise, so one that comes after the wait has run
        // out still finds it alive.
        auto done = std::make_shared<std::promise<TagRecord>>();
        auto result = done->get_future();
        tags->getTag(name, defaults, [done](const TagRecord& r) { done->set_value(r); });
        // Turns the callback into a blocking call. After five seconds without an answer the caller
        // gets an empty record, and its own checks fail.
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
            return {};
        return result.get();
    }
};

std::string tags2Envelope(const Json& data) { return Json{{"status", {{"code", 2000}}}, {"data", data}}.dump(); }

} // namespace

TEST(Tags2, CallsWaitForTheAnalyticsIdThenPostInOrder)
{
    Tags2Fixture f;
    const auto record = [&](const TagRecord&) {};
    // No analytics id is stored yet, so both calls are held back and no request goes out.
    f.tags->getTag("A", "{}", record);
    f.tags->getTag("B", "{}", record);
    EXPECT_TRUE(f.platform->requests().empty());
    // Has to be in place before the id is announced, since that releases the waiting calls.
    f.platform->server = [](const SentRequest&) { return Reply{200, tags2Envelope({{"resources", Json::object()}}), {}}; };
    f.platform->setStoreValue(static_cast<int>(StringStoreKey::AnalyticsID), "a1");
    // The other tests store the id before their first call and get by without this step; here two
    // calls are already waiting and have to be told.
    f.tags->setAnalyticsID("a1");
    f.get("C"); // runs after A and B on the worker
    const auto sent = f.platform->requests();
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].method, "POST");
        EXPECT_EQ(sent[i].url, "https://tags.test/personalization/v2/games/app/resources");
        // 'A' + i gives "A", "B" and "C", so the waiting calls went out in the order they were
        // made.
        EXPECT_EQ(Json::parse(sent[i].body)["name"], std::string(1, static_cast<char>('A' + i)));
    }
    // With no user id stored and no update recorded, the two members are missing from the body
    // rather than empty.
    EXPECT_FALSE(Json::parse(sent[0].body).contains("playerId"));
    EXPECT_FALSE(Json::parse(sent[0].body).contains("attributeUpdates"));
}

// The body names the player: while usage sharing is not given no tag is asked for, and the caller
// gets the cached tag over its defaults; once given, the next call posts with the ids.
TEST(Tags2, NoRequestWhileThePlayerKeepsTheIdsOnTheDevice)
{
    // Declared before the fixture so that it outlives it, as the client's callback refers to it.
    // It is atomic because the test changes it while the worker is running.
    std::atomic<bool> allowed{false};
    Tags2Fixture f([&allowed] { return allowed.load(); });
    f.platform->setStoreValue(static_cast<int>(StringStoreKey::AnalyticsID), "a1");
    f.platform->setStoreValue(static_cast<int>(StringStoreKey::UserID), "u1");
    f.platform->writeText("tags/A", Json{{"resources", {{"set", R"({"k":1})"}}}}.dump());
    f.platform->server = [](const SentRequest&) { return Reply{200, tags2Envelope({{"resources", Json::object()}}), {}}; };
    // The cached k = 1 replaces the default 0, and z = 2 comes from the defaults.
    EXPECT_EQ(Json::parse(f.get("A", R"({"k":0,"z":2})").set), (Json{{"k", 1}, {"z", 2}}));
    EXPECT_TRUE(f.platform->requests().empty());
    EXPECT_TRUE(f.listener->waitFor(0).empty());
    allowed = true;
    // Same client, same tag: the switch is asked again for a new call, so the earlier refusal is
    // not remembered.
    f.get("A");
    const auto sent = f.platform->requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Json::parse(sent[0].body)["playerId"], "u1");
    // The analytics id must not appear in the address.
    EXPECT_EQ(sent[0].url.find("a1"), std::string::npos);
}

// A client whose switch the program never set asks for nothing: the caller gets the cached tag.
TEST(Tags2, AnUnsetSwitchSendsNoIds)
{
    // A null pointer makes an empty std::function, which the client has to recognise, as calling
    // it would throw. It counts as a refusal.
    Tags2Fixture f(nullptr);
    f.platform->setStoreValue(static_cast<int>(StringStoreKey::AnalyticsID), "a1");
    f.platform->setStoreValue(static_cast<int>(StringStoreKey::UserID), "u1");
    f.platform->writeText("tags/A", Json{{"resources", {{"set", R"({"k":1})"}}}}.dump());
    f.platform->server = [](const SentRequest&) {
        return Reply{200, tags2Envelope({{"resources", Json::object()}}), {}};
    };
    EXPECT_EQ(Json::parse(f.get("A", R"({"k":0,"z":2})").set), (Json{{"k", 1}, {"z", 2}}));
    // No file is cached for B, and even then no request is made.
    f.get("B");
    EXPECT_TRUE(f.platform->requests().empty());
}

TEST(Tags2, SendsTheTagsRecentUpdatesAndStoresNoStatuses)
{
    Tags2Fixture f;
    f.platform->setStoreValue(static_cast<int>(StringStoreKey::AnalyticsID), "a1");
    f.platform->setStoreValue(static_cast<int>(StringStoreKey::UserID), "u1");
    // x is a realtime field of T and y is not. Both are updated below, but the body may carry x
    // alone.
    ProfileValueUpdate x;
    x.assign("x", "", "", "int", "1", "");
    ProfileValueUpdate y;
    y.assign("y", "", "", "int", "2", "");
    f.profile->updateValue(x, false);
    f.profile->updateValue(y, false);
    const Json data = {{"resources", {{"set", R"({"a":2})"}, {"set_hash", "h"}}},
                       {"treatments", {{"t", 1}}},
                       {"attributeUpdateStatuses", {{{"code", 2000}}, {{"code", 4000}, {"message", "m"}}}}};
    f.platform->server = [&data](const SentRequest&) { return Reply{200, tags2Envelope(data), {}}; };
    const TagRecord record = f.get("T", R"({"a":1,"b":1})");
    // The reply lies over the defaults: a = 2 comes from the server, b = 1 from the caller.
    EXPECT_EQ(Json::parse(record.set), Json::parse(R"({"a":2,"b":1})"));
    // An empty payloads text does not parse: the caller gets the tag, no events are published.
    EXPECT_TRUE(f.listener->events.empty());
    const Json body = Json::parse(f.platform->requests().at(0).body);
    ASSERT_EQ(body["attributeUpdates"].size(), 1u);
    EXPECT_EQ(body["attributeUpdates"][0]["fieldName"], "x");
    // The update was assigned no map key, and an empty one is left out of the body.
    EXPECT_FALSE(body["attributeUpdates"][0].contains("mapKeyName"));
    EXPECT_EQ(body["playerId"], "u1");
    // The cache file keeps the treatments but not the statuses, which belong to this one request
    // and are reported in the log instead.
    const std::string stored = f.platform->readText("tags/T");
    EXPECT_NE(stored.find("treatments"), std::string::npos);
    EXPECT_EQ(stored.find("attributeUpdateStatuses"), std::string::npos);
    bool logged = false;
    // Searches all lines, as the logger accepts every level and other lines may surround this one.
    for (const std::string& line : f.platform->logLines())
        logged = logged || line == "[20 Tags2] attributeUpdateStatuses: 4000: m";
    EXPECT_TRUE(logged);
}

TEST(Tags2, EventsForATagWithPayloadsAndTheCachedTagOnFailure)
{
    Tags2Fixture f;
    f.platform->setStoreValue(static_cast<int>(StringStoreKey::AnalyticsID), "a1");
    const Json payloads = {{"p1", {{"url", "https://cdn.test/p1"}, {"hash", "00"}}},
                           {"p2", {{"url", "https://cdn.test/p2"}, {"hash", "11"}}}};
    const Json data = {{"resources", {{"set", R"({"a":2})"}, {"payloads", payloads.dump()}}}};
    f.platform->server = [&data](const SentRequest&) { return Reply{200, tags2Envelope(data), {}}; };
    // p1 downloads and p2 fails with 500, so the two outcomes can be told apart below.
    f.platform->downloads = [](const std::string& url) {
        return url.find("p1") != std::string::npos ? std::make_pair(200, std::string("bytes"))
                                                   : std::make_pair(500, std::string());
    };
    const TagRecord record = f.get("P");
    // The record lists both payloads, including the one that fails to download; the events name p1
    // alone.
    EXPECT_EQ(record.payloadList.size(), 2u);
    EXPECT_EQ(f.listener->waitFor(2), (std::vector<std::string>{"tag P {\"a\": 2} remote", "payload p1"}));

    f.listener->events.clear();
    // The server now fails, so the second call can answer only from what the first one stored. No
    // tag event is expected for that.
    f.platform->server = [](const SentRequest&) { return Reply{503, "", {}}; };
    const TagRecord failed = f.get("P");
    EXPECT_EQ(Json::parse(failed.set), Json::parse(R"({"a":2})")); // the cached tag
    EXPECT_TRUE(f.listener->events.empty());
}

TEST(Tags2, ATagNameThatLeavesTheTagFolderIsAnsweredButNeverStored)
{
    namespace fs = std::filesystem;
    for (const std::string name : {"../../escaped", "..", ".", "a/../../escaped", "/escaped", "tags/../escaped", ""}) {
        SCOPED_TRACE(name);
        // A new fixture for each name, so the file list at the end shows what this name alone
        // caused.
        Tags2Fixture f;
        const fs::path beside = fs::path(f.platform->folder()).parent_path() / "escaped";
        fs::remove(beside);
        f.platform->setStoreValue(static_cast<int>(StringStoreKey::AnalyticsID), "a1");
        const Json data = {{"resources", {{"set", R"({"a":2})"}}}};
        f.platform->server = [&data](const SentRequest&) { return Reply{200, tags2Envelope(data), {}}; };
        // The name is refused as a file name but not as a tag: the caller still gets the server's
        // set.
        EXPECT_EQ(Json::parse(f.get(name).set), Json::parse(R"({"a":2})"));
        // "../../escaped" from the tag folder is beside the cache folder.
        EXPECT_FALSE(fs::exists(beside));
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(f.platform->folder())) {
            if (!entry.is_directory())
                files.push_back(entry.path().lexically_relative(f.platform->folder()).generic_string());
        }
        // Looks through the whole cache folder, not just tags/, because a name such as
        // "tags/../escaped" could land elsewhere inside it. The version file is the one file
        // allowed.
        EXPECT_EQ(files, std::vector<std::string>{"tags/app_version"});
    }
}

TEST(Tags2, WithoutAWorkerCallsEndWithNullScheduler)
{
    Tags2Fixture f;
    // Replaces the handlers from the fixture, leaving the client with a listener but no worker.
    f.tags->setHandlers(nullptr, f.listener);
    f.platform->setStoreValue(static_cast<int>(StringStoreKey::AnalyticsID), "a1");
    bool called = false;
    f.tags->getTag("N", R"({"d":1})", [&called](const TagRecord& r) {
        called = true;
        EXPECT_EQ(Json::parse(r.set), Json::parse(R"({"d":1})"));
    });
    // Holds right after getTag returns: the callback ran inside the call and received the
    // defaults, so nothing waits for a thread that does not exist.
    EXPECT_TRUE(called);
    EXPECT_TRUE(f.listener->events.empty());
    TagRecord none;
    // resources is a number here and not an object, so the record is not marked valid.
    Tags2::readResourcesReply(Json::parse(R"({"resources":7})"), none);
    EXPECT_FALSE(none.valid);
}

} // namespace vokcentralservices::test

namespace vokcentralservices::test {

TEST(TagRouter, TagsWithRecentRealtimeUpdatesGoToTheResourcesClient)
{
    Tags2Fixture f;
    // Stands for the ordinary client. The checks compare addresses: equal to first means the
    // ordinary one, anything else the resources client.
    auto first = std::make_shared<NullTagsService>();
    auto router = makeTagRouter(first, f.platform, f.logger, f.network, f.profile,
                                Tags2::Settings{"app", "https://tags.test", "production", "Apple", 1000, {{"T", {"x"}}}});
    ASSERT_TRUE(router);
    EXPECT_EQ(&router->clientFor("T"), first.get()); // nothing recorded yet
    ProfileValueUpdate y;
    y.assign("y", "", "", "int", "1", "");
    f.profile->updateValue(y, false); // not a realtime field: not recorded
    EXPECT_EQ(&router->clientFor("T"), first.get());
    ProfileValueUpdate x;
    x.assign("x", "", "", "int", "1", "");
    f.profile->updateValue(x, false);
    EXPECT_NE(&router->clientFor("T"), first.get());
    EXPECT_EQ(&router->clientFor("U"), first.get()); // no realtime fields of its own
    // With a NullProfileService and empty settings the result is null, which callers have to test
    // for before routing.
    EXPECT_FALSE(makeTagRouter(first, f.platform, f.logger, f.network, std::make_shared<NullProfileService>(), {}));

    // A recorded update counts only for its time to live (60 s here); local reads are routed by
    // the tag's name too.
    struct ClockPlatform : FakePlatform {
        // Time moves only when the test adds to this field, so the expiry can be checked without
        // waiting.
        std::int64_t millis = 5'000'000;
        std::int64_t getTimeMillis() const override { return millis; }
    };
    auto clock = std::make_shared<ClockPlatform>();
    auto profile = std::make_shared<ProfileService>(f.logger, clock, 350, 60,
                                                    std::map<std::string, std::vector<std::string>>{{"T", {"x"}}});
    profile->setTagsGeneration(1);
    auto timed = makeTagRouter(first, clock, f.logger, f.network, profile,
                               Tags2::Settings{"app", "https://tags.test", "production", "Apple", 1000, {{"T", {"x"}}}});
    ASSERT_TRUE(timed);
    profile->updateValue(x, false);
    // 59 s after the update, still within the 60 s; the next step brings it to 61 s, and T goes
    // back to the ordinary client.
    clock->millis += 59'000;
    EXPECT_NE(&timed->clientFor("T"), first.get());
    clock->millis += 2'000;
    EXPECT_EQ(&timed->clientFor("T"), first.get());
}

} // namespace vokcentralservices::test
