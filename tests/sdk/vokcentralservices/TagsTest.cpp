/*
 * Runs the tag client against a fake platform whose server and download answers each test chooses,
 * with a worker thread and an event bus behind it. A test sets up the cache and the server first,
 * then the ids, because tag calls are held until an analytics id is set. Results are read from
 * four places: the future of the callback, the platform's request list, its log lines and the
 * events on the bus. Work goes on away from the test's thread, so a test waits for a callback or
 * an event before it counts requests.
 */
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/services/BusEventPublisher.h"
#include "sdk/vokcentralservices/tags/Tags.h"

#include "BusRecorder.h"
#include "FakePlatform.h"

#include <gtest/gtest.h>

#include <future>

namespace vokcentralservices::test {

namespace {

// Gives the first value stored under the key. A missing key and an empty value both come back as
// "", so an expected "" shows only that no value is in the address.
std::string queryValue(const std::string& url, const std::string& key)
{
    QueryParams params;
    std::string query;
    parseURI(url, nullptr, nullptr, nullptr, &query, nullptr);
    parseQueryString(query, params);
    for (const auto& [k, v] : params) {
        if (k == key)
            return v;
    }
    return "";
}

// The payload sits under "data", beside a status object. For data {"a":1} the text holds
// {"status":{"code":2000}} and {"data":{"a":1}} in one object.
std::string replyWith(const Json& data)
{
    return Json{{"status", {{"code", 2000}}}, {"data", data}}.dump();
}

// The settings of a player who said yes to usage sharing: the ids may leave the device.
Tags::Settings saidYes()
{
    Tags::Settings settings;
    settings.idsAllowed = [] { return true; };
    return settings;
}

// Everything one test needs, built anew for each, so that requests, logs, cache files and events
// start empty.
struct TagsFixture {
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    Logger logger{platform, nullptr, nullptr, false, false};
    std::shared_ptr<NetworkService> network = std::make_shared<NetworkService>(platform, logger);
    vokeventbus_EventBus bus;
    std::unique_ptr<BusRecorder> recorder;
    std::shared_ptr<BusEventPublisher> listener;
    std::shared_ptr<WorkerThread> worker = std::make_shared<WorkerThread>("VCS");
    std::shared_ptr<Tags> tags;

    // The settings come by value: what a test chose, such as idsAllowed or the white list, is
    // kept, while the application, address, bus and token fields are overwritten here.
    explicit TagsFixture(Tags::Settings settings = saidYes())
    {
        // The counter is shared by all fixtures in the process and raised before use, so the first
        // bus gets handle 701, the next 702, and two buses do not meet under one handle.
        static std::atomic<std::uintptr_t> handles{700};
        bus = createEventBus(++handles, "EventBus-TAGS");
        // The recorder listens before the client exists, so that no early event is missed.
        recorder = std::make_unique<BusRecorder>(bus, "recorder", std::vector<std::string>{"#csdk.vokCentralServices.evt"});
        BusEventPublisher::Settings module;
        module.bus = bus;
        module.token = TOKEN_GLOBAL;
        listener = std::make_shared<BusEventPublisher>(module);
        settings.appID = "com.example.game";
        settings.baseURL = "https://p.test";
        settings.environment = "production";
        settings.marketplace = "Apple";
        settings.bus = bus;
        settings.token = TOKEN_GLOBAL;
        worker->start();
        // The settings are moved from here, so they must not be read after this line.
        tags = std::make_shared<Tags>(platform, logger, network, std::move(settings));
        tags->setHandlers(worker, listener);
    }
    // The order matters: the worker is stopped before the client it serves is released, and the
    // recorder goes before the bus it listens on is destroyed.
    ~TagsFixture()
    {
        worker->stopOnce();
        tags.reset();
        recorder.reset();
        destroyEventBus(bus);
    }

    // Turns the callback into a future. The promise is shared because std::promise cannot be
    // copied and must outlive this function. A second callback would make set_value throw, so the
    // future also guards against double delivery. Waiting has no time limit: a callback that is
    // held but not called blocks the test.
    std::future<TagRecord> get(const std::string& name, const std::string& defaults)
    {
        auto promise = std::make_shared<std::promise<TagRecord>>();
        tags->getTag(name, defaults, [promise](const TagRecord& record) { promise->set_value(record); });
        return promise->get_future();
    }
    // Picks requests by the "name" in their address, in the order sent. Preloads are in the same
    // list and are found by their SDK_CONFIG_ names.
    std::vector<SentRequest> requestsFor(const std::string& name) const
    {
        std::vector<SentRequest> out;
        for (const SentRequest& r : platform->requests()) {
            if (queryValue(r.url, "name") == name)
                out.push_back(r);
        }
        return out;
    }
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // test for a prefix.
    std::vector<std::string> lines(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& line : platform->logLines()) {
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        }
        return out;
    }
};

} // namespace

// Three calls made without an analytics id must be logged but send nothing; setting the id lets
// them go in the order they came.
TEST(Tags, CallsWaitForTheAnalyticsIdAndRunInOrder)
{
    TagsFixture f;
    // A failed reply still completes each call, so the futures below become ready even though no
    // tag is served.
    f.platform->server = [](const SentRequest&) { return Reply{500, "", {}}; };
    auto a = f.get("A", "");
    auto b = f.get("B", "");
    auto c = f.get("C", "");
    EXPECT_EQ(f.lines("[20 Tags] getTag: ").size(), 3u);
    EXPECT_TRUE(f.platform->requests().empty());
    // The empty player id set here is the reason no X-Player-Id header is expected below.
    f.tags->setUserID("");
    f.tags->setAnalyticsID("x");
    // Waiting for all three answers first makes sure their requests are in the list before it is
    // read.
    a.get();
    b.get();
    c.get();
    // One line for each held call: A, B and C make three.
    EXPECT_EQ(f.lines("[20 Tags] tryFlushPendingGetTagCalls: schedule pending getTag()").size(), 3u);
    std::vector<std::string> order;
    for (const SentRequest& r : f.platform->requests()) {
        const std::string name = queryValue(r.url, "name");
        // Setting the id also starts the configuration preloads. They are left out, as only the
        // order of the held calls is tested.
        if (name.rfind("SDK_CONFIG_", 0) == 0)
            continue;
        order.push_back(name);
        // The ids go in the headers of the GET, never its address; an empty one not at all.
        EXPECT_EQ(r.headers.at("X-Analytics-Id"), "x");
        EXPECT_EQ(r.headers.count("X-Player-Id"), 0u);
        EXPECT_EQ(queryValue(r.url, "analyticsId"), "");
        EXPECT_EQ(r.headers.count("X-Integrity-Key"), 0u);
        // An ordinary tag gets 10000 ms, while a preload gets 3000 ms, as the preload test checks.
        EXPECT_EQ(r.timeoutMs, 10000);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));
    // The id is stored as well as used. The tagsIDs settings are also where the preload test puts
    // the player id that the client then sends.
    EXPECT_EQ(f.platform->settings()["tagsIDs_analyticsID"], "x");
}

// "W" is on the list and is asked for twice, so that its two keys can be compared; "P" is not on
// the list and shows that the header stays away.
TEST(Tags, WhiteListedTagsCarryAFreshIntegrityKeyEachTime)
{
    Tags::Settings settings = saidYes();
    settings.encryptionWhiteList = {"W"};
    TagsFixture f(settings);
    f.tags->setAnalyticsID("s");
    f.get("W", "").get();
    f.get("W", "").get();
    f.get("P", "").get();
    const auto w = f.requestsFor("W");
    // The count is asserted, not just expected, because the lines below index both entries.
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].headers.at("X-Integrity-Key").size(), 36u);
    EXPECT_NE(w[0].headers.at("X-Integrity-Key"), w[1].headers.at("X-Integrity-Key"));
    EXPECT_EQ(f.requestsFor("P").at(0).headers.count("X-Integrity-Key"), 0u);
}

// Covers two ways to the cached set: the server answers with a hash but no set, and the request
// fails outright. In both, the cached set is laid over the caller's defaults.
TEST(Tags, UnchangedSetIsTakenFromTheCacheAndFailuresServeTheCache)
{
    TagsFixture f;
    // In the cache file the set is JSON text inside a string, not a nested object, hence the inner
    // literal and the dump around it.
    f.platform->writeText("tags/T", Json{{"resources", {{"set", R"({"b":{"y":2}})"}}}}.dump());
    f.platform->server = [](const SentRequest&) {
        // There is a set_hash but no "set" here, so the set must come from the cache, while the
        // treatments come from this reply.
        return Reply{200, replyWith({{"resources", {{"set_hash", "h1"}}}, {"treatments", {{"t", 1}}}}), {}};
    };
    f.tags->setAnalyticsID("s");
    TagRecord remote = f.get("T", R"({"a":1,"b":{"x":1}})").get();
    // The cached {"b":{"y":2}} goes over the defaults {"a":1,"b":{"x":1}}: "a" stays, and the two
    // "b" objects are joined to x 1 and y 2.
    EXPECT_EQ(remote.set, R"({"a": 1, "b": {"x": 1, "y": 2}})");
    EXPECT_TRUE(remote.valid);
    EXPECT_EQ(remote.treatments, R"({"t": 1})");
    // The hash sent is that of the cached set alone, before any defaults are merged in; with the
    // defaults in it, it would change from caller to caller.
    EXPECT_EQ(f.requestsFor("T").at(0).headers.at("X-If-Set-Not-Match"), md5Hex(*f.platform, std::string(R"({"b":{"y":2}})")));
    TagRecord stored;
    // An empty return means the load gave no error. The stored set is still without "a" and "x",
    // so the defaults of a caller do not leak into the cache.
    ASSERT_EQ(loadCachedTag(stored, *f.platform, "T", false), "");
    EXPECT_EQ(stored.set, R"({"b":{"y":2}})");
    RecordedEvent event = f.recorder->waitFor("#csdk.vokCentralServices.evt", "tagReceived");
    EXPECT_EQ(jsonString(event.json(), "source"), "remote");
    // The event carries the merged text the callback got, not the bare cached set.
    EXPECT_EQ(jsonString(event.json(), "tag"), remote.set);

    f.platform->server = nullptr; // every request now fails
    TagRecord local = f.get("T", R"({"a":1})").get();
    EXPECT_EQ(local.set, R"({"a": 1, "b": {"y": 2}})");
    // The event follows the callback on the client's thread.
    RecordedEvent fromCache = f.recorder->waitFor([](const RecordedEvent& e) {
        return e.action == "tagReceived" && jsonString(e.json(), "source") == "local";
    });
    EXPECT_EQ(jsonString(fromCache.json(), "tag"), local.set);
}

// A payload is found by the hash of its content: "one" is already on disk and needs no download,
// "two" has to be fetched.
TEST(Tags, CachedPayloadsAreServedAndOthersDownloaded)
{
    TagsFixture f;
    const std::string cachedBytes = "cached";
    const std::string cachedHash = md5Hex(*f.platform, cachedBytes);
    // The file is named by the MD5 of its bytes, which is how the hash in the reply leads to it.
    f.platform->writeText("payloads/" + cachedHash, cachedBytes);
    const std::string freshHash = md5Hex(*f.platform, std::string("fresh"));
    const Json payloads = {{"one", {{"hash", cachedHash}, {"url", "https://cdn.test/1"}}},
                           {"two", {{"hash", freshHash}, {"url", "https://cdn.test/2"}}}};
    f.platform->server = [&](const SentRequest&) {
        // Like the set, the payload list travels as JSON text in a string, so it is dumped before
        // it goes into the reply.
        return Reply{200, replyWith({{"resources", {{"set", "{}"}, {"payloads", dumpJson(payloads)}}}}), {}};
    };
    // The body must be "fresh", as the hash announced for "two" was made from that text.
    f.platform->downloads = [](const std::string&) { return std::pair<int, std::string>{200, "fresh"}; };
    f.tags->setAnalyticsID("s");
    std::promise<std::vector<std::string>> seen;
    std::vector<std::string> names;
    f.tags->getTagWithHandlers("T", "", nullptr,
                               [&](const std::string& tag, const std::string& payload, const std::string&,
                                   const std::string& path) {
                                   // Each entry ends in 1 if a path was given and 0 if not. The
                                   // promise is fulfilled at the second payload, so the wait below
                                   // covers both.
                                   names.push_back(tag + ":" + payload + ":" + std::to_string(!path.empty()));
                                   if (names.size() == 2)
                                       seen.set_value(names);
                               });
    EXPECT_EQ(seen.get_future().get(), (std::vector<std::string>{"T:one:1", "T:two:1"}));
    EXPECT_EQ(f.platform->downloaded(), std::vector<std::string>{"https://cdn.test/2"});
    // The download event is waited for and the recorder drained before the list is read, so that
    // late events are counted too.
    f.recorder->waitFor("#csdk.vokCentralServices.evt", "payloadDownloaded");
    f.recorder->drain();
    std::vector<std::string> actions;
    for (const RecordedEvent& e : f.recorder->events("#csdk.vokCentralServices.evt")) {
        // Preload events are left out, as they belong to setting the id and not to this tag. "one"
        // came from disk, so no payloadDownloaded is expected for it.
        if (e.action != "configPreloaded")
            actions.push_back(e.action + (e.action == "payloadDownloaded" ? ":" + jsonString(e.json(), "name") : ""));
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"tagReceived", "payloadDownloaded:two"}));

    // A failed download delivers the tag without it and publishes nothing.
    std::filesystem::remove(f.platform->getFilePath("payloads/" + freshHash));
    f.platform->downloads = nullptr;
    TagRecord partial = f.get("T", "").get();
    // Only "one" is left: its file is still on disk, while the file of "two" was removed and
    // cannot be fetched again.
    EXPECT_EQ(partial.payloadList.size(), 1u);
    f.recorder->drain();
    // The two events listed above and the two preloads make 4; the partial delivery adds none.
    EXPECT_EQ(f.recorder->events("#csdk.vokCentralServices.evt").size(), actions.size() + 2); // + two preloads
}

// The first part lets the preloads run once an id is set; the second switches them off in two ways
// and compares what is told.
TEST(Tags, PreloadsConfigurationTagsOnceAnAnalyticsIdIsStored)
{
    {
        TagsFixture f;
        f.tags->preloadConfigTag("SDK_CONFIG_VOKADS", "VokAds");
        EXPECT_EQ(f.lines("[20 Tags] Preload is skipped, waiting for analytics id").size(), 1u);
        // Written after the client was built, yet "u0" is sent below, so the stored player id is
        // still picked up when the analytics id is set.
        f.platform->writeSettings("tagsIDs", {{"userID", "u0"}});
        f.platform->writeText("tags/SDK_CONFIG_VOKAPPTRACKING", Json{{"resources", {{"set", R"({"k":1})"}}}}.dump());
        f.platform->server = [](const SentRequest&) {
            // A hash without a set must leave the cached {"k":1} in place, which the load further
            // down confirms.
            return Reply{200, replyWith({{"resources", {{"set_hash", "h"}}}}), {}};
        };
        f.tags->setAnalyticsID("s1");
        RecordedEvent first = f.recorder->waitFor("#csdk.vokCentralServices.evt", "configPreloaded");
        EXPECT_EQ(first.json(), (Json{{"success", true}, {"tagName", "SDK_CONFIG_VOKAPPTRACKING"}, {"sdkName", "VokAppTracking"}}));
        const SentRequest sent = f.requestsFor("SDK_CONFIG_VOKAPPTRACKING").at(0);
        EXPECT_EQ(sent.headers.at("X-Player-Id"), "u0");
        EXPECT_EQ(sent.headers.at("X-Analytics-Id"), "s1");
        EXPECT_EQ(sent.url.find("u0"), std::string::npos);
        EXPECT_EQ(sent.timeoutMs, 3000);
        // The call skipped for want of an id and the preload started by setting it come to one
        // request for this tag, not two.
        EXPECT_EQ(f.requestsFor("SDK_CONFIG_VOKADS").size(), 1u);
        TagRecord stored;
        loadCachedTag(stored, *f.platform, "SDK_CONFIG_VOKAPPTRACKING", false);
        EXPECT_EQ(stored.set, R"({"k":1})");
        // A second id in the same run preloads nothing more; a base tag answers longer names.
        f.tags->setAnalyticsID("s2");
        EXPECT_EQ(f.requestsFor("SDK_CONFIG_VOKADS").size(), 1u);
        TagRecord local;
        f.tags->getTagLocal(local, "SDK_CONFIG_VOKAPPTRACKING_k", R"({"k":0,"z":1})");
        // No file exists for the longer name, so the set {"k":1} of the base tag goes over the
        // defaults: k turns from 0 to 1 and z stays 1.
        EXPECT_EQ(local.set, R"({"k": 1, "z": 1})");
    }
    {
        Tags::Settings settings = saidYes();
        settings.preloadDisabled = {"SDK_CONFIG_VOKADS"};
        TagsFixture f(settings);
        // The stored switch and the list act differently: with the switch off, a tag is told as
        // failed even though no analytics id is set, while the tag on the list is not told at all.
        f.platform->setStoreValue(static_cast<int>(StringStoreKey::PreloadConfig), "disabled");
        f.tags->preloadConfigTag("SDK_CONFIG_VOKAPPTRACKING", "VokAppTracking");
        f.tags->preloadConfigTag("SDK_CONFIG_VOKADS", "VokAds");
        RecordedEvent off = f.recorder->waitFor("#csdk.vokCentralServices.evt", "configPreloaded");
        EXPECT_EQ(off.json(), (Json{{"success", false}, {"tagName", "SDK_CONFIG_VOKAPPTRACKING"}, {"sdkName", "VokAppTracking"}}));
        f.recorder->drain();
        // One event in all, the one for SDK_CONFIG_VOKAPPTRACKING; the recorder is drained first
        // so that a second one would show.
        EXPECT_EQ(f.recorder->events("#csdk.vokCentralServices.evt").size(), 1u);
        EXPECT_TRUE(f.platform->requests().empty());
    }
}

// Tags whose requests wait for the player's yes to usage sharing (no until `allowed` is set),
// against a server that answers every tag with {"k":2}.
struct ConsentGatedTags : TagsFixture {
    // The base is built before the members, yet its settings need the gate. So this constructor
    // makes the gate and hands it to the private one, which gives it to the base first and only
    // then moves it into the member.
    ConsentGatedTags() : ConsentGatedTags(std::make_shared<std::atomic<bool>>(false)) {}
    std::shared_ptr<std::atomic<bool>> allowed;

private:
    // Static, because it runs before the base exists. The lambda shares the gate and reads it at
    // each call, so setting *allowed takes effect without a new client.
    static Tags::Settings gatedBy(const std::shared_ptr<std::atomic<bool>>& gate)
    {
        Tags::Settings settings;
        settings.idsAllowed = [gate] { return gate->load(); };
        return settings;
    }
    explicit ConsentGatedTags(std::shared_ptr<std::atomic<bool>> gate) : TagsFixture(gatedBy(gate)), allowed(std::move(gate))
    {
        platform->server = [](const SentRequest&) {
            return Reply{200, replyWith({{"resources", {{"set", R"({"k":2})"}}}}), {}};
        };
    }
};

// A refusal of usage sharing holds for every request that names the player: no tag and no
// preload is asked for, the caller gets its cached tag over its defaults and the preload is told
// as failed; an answer of yes lets the next call go, with the ids in its headers.
TEST(Tags, NoRequestWhileThePlayerKeepsTheIdsOnTheDevice)
{
    ConsentGatedTags f;
    f.platform->writeText("tags/A", Json{{"resources", {{"set", R"({"k":1})"}}}}.dump());
    f.tags->setUserID("u1");
    f.tags->setAnalyticsID("s1");
    RecordedEvent preload = f.recorder->waitFor("#csdk.vokCentralServices.evt", "configPreloaded");
    EXPECT_FALSE(preload.json()["success"].get<bool>());
    // Parsed before comparing, so key order and spacing do not matter: the cached k 1 joins the
    // default z 3.
    EXPECT_EQ(Json::parse(f.get("A", R"({"z":3})").get().set), (Json{{"k", 1}, {"z", 3}}));
    EXPECT_TRUE(f.platform->requests().empty());

    *f.allowed = true;
    // The server's k 2 now wins over the cached k 1.
    EXPECT_EQ(Json::parse(f.get("A", "").get().set), (Json{{"k", 2}}));
    const std::vector<SentRequest> sent = f.requestsFor("A");
    // Two calls were made for "A" but one request went out: the refused one is not sent later.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].headers.at("X-Player-Id"), "u1");
    EXPECT_EQ(sent[0].url.find("s1"), std::string::npos);
}

// A client whose switch the program never set has no answer, and no answer is no consent: no
// tag and no preload is asked for, and the caller gets its cached tag over its defaults.
TEST(Tags, AnUnsetSwitchSendsNoIds)
{
    // The fixture fills in the other settings but leaves idsAllowed empty, which is the case under
    // test.
    TagsFixture f{Tags::Settings{}};
    f.platform->server = [](const SentRequest&) {
        return Reply{200, replyWith({{"resources", {{"set", R"({"k":2})"}}}}), {}};
    };
    f.platform->writeText("tags/A", Json{{"resources", {{"set", R"({"k":1})"}}}}.dump());
    f.tags->setUserID("u1");
    f.tags->setAnalyticsID("s1");
    RecordedEvent preload = f.recorder->waitFor("#csdk.vokCentralServices.evt", "configPreloaded");
    EXPECT_FALSE(preload.json()["success"].get<bool>());
    EXPECT_EQ(Json::parse(f.get("A", R"({"z":3})").get().set), (Json{{"k", 1}, {"z", 3}}));
    // Being told of a yes is not enough by itself: the client still finds no switch that says so
    // and sends nothing.
    f.tags->usageSharingGiven();
    // Waiting for a later call gives anything started by the line above time to reach the request
    // list.
    f.get("B", "{}").get();
    EXPECT_TRUE(f.platform->requests().empty());
}

TEST(Tags, AConfigurationRefusedBeforeTheYesIsFetchedOnceItComes)
{
    ConsentGatedTags f;
    f.tags->setAnalyticsID("s1");
    // Nothing is cached under these names, so each caller gets its own defaults back.
    EXPECT_EQ(Json::parse(f.get("SDK_CONFIG_X", R"({"z":3})").get().set), (Json{{"z", 3}}));
    EXPECT_EQ(Json::parse(f.get("SDK_CONFIG_Y", "{}").get().set), Json::object());
    EXPECT_EQ(Json::parse(f.get("EVENT_launch", "{}").get().set), Json::object());
    // Told while the answer is still no, the client asks nothing.
    f.tags->usageSharingGiven();
    f.get("OTHER", "{}").get();
    EXPECT_TRUE(f.platform->requests().empty());

    *f.allowed = true;
    // A configuration its caller asks for anew after the yes is not asked for a second time.
    EXPECT_EQ(Json::parse(f.get("SDK_CONFIG_Y", "{}").get().set), (Json{{"k", 2}}));
    f.tags->usageSharingGiven();
    // The configuration, not the event's tag, is asked for again, and its answer goes to the
    // listener over the first caller's defaults.
    RecordedEvent received = f.recorder->waitFor([](const RecordedEvent& e) {
        return e.channel == "#csdk.vokCentralServices.evt" && e.action == "tagReceived" &&
               e.json()["name"] == "SDK_CONFIG_X";
    });
    EXPECT_EQ(received.json()["name"], "SDK_CONFIG_X");
    EXPECT_EQ(received.json()["source"], "remote");
    // The defaults {"z":3} of the refused call were kept until now; the server's {"k":2} is laid
    // over them.
    EXPECT_EQ(Json::parse(received.json()["tag"].get<std::string>()), (Json{{"k", 2}, {"z", 3}}));
    EXPECT_EQ(f.requestsFor("SDK_CONFIG_X").size(), 1u);
    EXPECT_TRUE(f.requestsFor("EVENT_launch").empty());
    // Asked once only.
    f.tags->usageSharingGiven();
    // This answer comes after the repeated notice, so a second request for either configuration
    // would be in the list by now.
    f.get("OTHER", "{}").get();
    EXPECT_EQ(f.requestsFor("SDK_CONFIG_X").size(), 1u);
    EXPECT_EQ(f.requestsFor("SDK_CONFIG_Y").size(), 1u);
}

} // namespace vokcentralservices::test
