/*
 * Runs Tavo::NetworkServiceManager against a local HTTP server and, for a reply that never ends,
 * against a driver fed by hand. A test describes a request as a tree, sends it through the manager
 * and pumps the driver until the recording listener has seen enough events. It then compares those
 * events with the manager's slot and queue counts and with what the server received. The manager
 * works through a raw pointer to its driver, so the driver has to be created first and destroyed
 * last.
 */
#include <gtest/gtest.h>

#include <climits>
#include <malloc.h>

#include "NetTestSupport.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "gameserver/GameServer.h"

namespace {

using NetTest::RecordingListener;
using TavoTest::GameServer;
using TavoTest::ServerReply;
using TavoTest::ServerRequest;

class NsmTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
    // therefore has to cope with a null manager and driver.
    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        driver = NetTest::MakeHttpDriver();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(driver.get());
        manager = std::make_unique<Tavo::NetworkServiceManager>(driver.get());
        // A route that holds every request for a while, so that overlap shows.
        server.AddRoute("/t/slow", [](const ServerRequest&, GameServer& s) {
            s.WaitOrStop(120);
            return ServerReply::Json(R"({"result":"success"})");
        });
    }
    // The order matters: the manager goes before the driver it points to, and the default driver
    // is set back to null before the driver is freed, so that no dangling default is left for the
    // next test. Stopping the server also ends handlers that are still waiting in WaitOrStop.
    void TearDown() override
    {
        manager.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(nullptr);
        driver.reset();
        server.Stop();
    }

    // Builds the description and returns the id that SendRequest gives. The user value travels
    // twice, as the parameter "n" that the server records and as the value the listener gets back,
    // so a test can match both sides of one request. An empty channel or schema leaves its key out
    // altogether instead of sending an empty string.
    int32_t Send(const std::string& path, const std::string& channel, uint64_t userValue,
                 const std::string& schema = std::string())
    {
        Tavo::StructuredData description;
        description.BeginObject();
        description.AddString("url", server.GetRootUrl().c_str());
        description.AddString("path", path.c_str());
        if (!channel.empty()) {
            description.AddString("channel", channel.c_str());
        }
        if (!schema.empty()) {
            description.AddString("schema", schema.c_str());
        }
        description.BeginObject("params");
        description.AddString("n", std::to_string(userValue).c_str());
        description.EndObject();
        description.EndObject();
        return manager->SendRequest(description, &listener, userValue);
    }

    // The count is the total since the events were last cleared, not the number still to come. A
    // surplus event also satisfies it, so tests that forbid extra events check the exact size
    // afterwards.
    bool RunUntilEnded(size_t count, double seconds = 10.0)
    {
        return NetTest::RunUntil(*driver, [&] { return listener.events.size() >= count; }, seconds);
    }

    GameServer server;
    std::unique_ptr<Tavo::CurlHttpDriver> driver;
    std::unique_ptr<Tavo::NetworkServiceManager> manager;
    RecordingListener listener;
};

// Sends five requests at once to the slow route and expects the peak overlap seen by the server to
// equal the channel's slot count. With PICTURES set to 3, three requests run together and the
// other two wait for a free slot. Channels left alone, the unnamed one included, get two slots.
TEST_F(NsmTest, ChannelsRunTheirConcurrencyInSendingOrder)
{
    struct Case {
        std::string channel;
        int concurrency;  // 0: left at the default
        int expected;
    };
    const Case cases[] = {{"", 0, 2}, {"VX_CONFIG", 1, 1}, {"PICTURES", 3, 3}, {"VX_OTHER", 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // The second case expects a peak of 1 after the first has reached 2, so the server's
        // record must start afresh for each case. The events are cleared as well because
        // RunUntilEnded counts a total.
        server.ClearRequests();
        listener.events.clear();
        if (c.concurrency > 0) {
            manager->SetChannelConcurrency(c.channel, c.concurrency);
        }
        const int count = 5;
        for (int i = 0; i < count; ++i) {
            Send("/t/slow", c.channel, static_cast<uint64_t>(100 + i));
        }
        // Read before the driver is pumped again: sending alone has already given an unconfigured
        // channel its slots.
        EXPECT_EQ(manager->GetSlotCount(c.channel), c.expected);
        ASSERT_TRUE(RunUntilEnded(count));
        EXPECT_EQ(server.GetMaxConcurrent("/t/slow"), c.expected);
        EXPECT_EQ(listener.Count("json"), static_cast<size_t>(count));
        // Only a single slot fixes the order. With two or more, requests overlap and may arrive or
        // finish in another order than they were sent.
        if (c.expected == 1) {
            auto requests = server.GetRequests("/t/slow");
            ASSERT_EQ(requests.size(), static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(requests[static_cast<size_t>(i)].Param("n"), std::to_string(100 + i));
                EXPECT_EQ(listener.events[static_cast<size_t>(i)].userValue, static_cast<uint64_t>(100 + i));
            }
        }
    }
}

// Each case registers a route with a chosen status, content type and body, then checks which kind
// of listener event the reply turns into.
TEST_F(NsmTest, RepliesAreRoutedByContentTypeAndSchema)
{
    const char* schema = R"({"type":"object","properties":{"result":{"type":"string","required":true}}})";
    ASSERT_TRUE(manager->RegisterSchemaFromString("Header", schema, nullptr));
    // The schema text is parsed at registration, so a cut-off one is refused here and not when a
    // reply needs it.
    EXPECT_FALSE(manager->RegisterSchemaFromString("Broken", "{\"type\": ", nullptr));

    // Width and height differ, so the later check for a width of 3 would notice the two being
    // swapped.
    auto png = ImageLib::Image::Create(3, 2);
    std::string pngBytes;
    ASSERT_TRUE(ImageLib::EncodePNG(*png, 0, pngBytes));

    struct Case {
        const char* name;
        int status;
        std::string contentType;
        std::string body;
        bool withSchema;
        std::string kind;
        std::string text;  // expected text ("" when not compared)
    };
    // The schema is applied only to status 200: the same body {"other":1} comes through unchanged
    // with 201, while with 200 it fails the check. Text that parses as JSON is delivered as JSON
    // even when sent as text/plain, and "hello" falls back to raw. An image that cannot be decoded
    // arrives as a JSON error, not as a failed request.
    const Case cases[] = {
        {"valid", 200, "application/json", R"({"result":"success"})", true, "validated", R"({"result":"success"})"},
        {"invalid", 200, "application/json", R"({"other":1})", true, "json", ""},
        {"not200", 201, "application/json", R"({"other":1})", true, "json", R"({"other":1})"},
        {"plainjson", 200, "text/plain", R"({"a":1})", false, "json", R"({"a":1})"},
        {"plaintext", 200, "text/plain", "hello", false, "raw", "hello"},
        {"badimage", 200, "image/png", "nope", false, "json",
         R"({"error":"Could not decode image.","contentType":"image/png"})"},
        {"image", 200, "image/png", pngBytes, false, "image", ""},
        {"badjson", 200, "application/json", "{\"a\":", false, "json", ""},
    };
    uint64_t userValue = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string("/t/") + c.name;
        // The route stays registered until TearDown, when the array of cases is already gone, so
        // the handler keeps its own copy of the case.
        server.AddRoute(path, [c](const ServerRequest&, GameServer&) {
            ServerReply reply = ServerReply::Bytes(c.body, c.contentType);
            reply.status = c.status;
            return reply;
        });
        listener.events.clear();
        Send(path, "", userValue, c.withSchema ? "Header" : "");
        ASSERT_TRUE(RunUntilEnded(1));
        ASSERT_EQ(listener.events.size(), 1u);
        EXPECT_EQ(listener.events[0].kind, c.kind);
        EXPECT_EQ(listener.events[0].userValue, userValue);
        if (!c.text.empty()) {
            EXPECT_EQ(listener.events[0].text, c.text);
        }
        if (c.kind == "image") {
            EXPECT_EQ(listener.events[0].width, 3);
        }
        // A new value for each case lets the check above notice an event that belongs to an
        // earlier one.
        ++userValue;
    }
    // The failed schema check and the bad JSON hand over the error trees.
    server.AddRoute("/t/badjson2", [](const ServerRequest&, GameServer&) {
        return ServerReply::Bytes("[1,", "application/json");
    });
    listener.events.clear();
    Send("/t/badjson2", "", 1);
    ASSERT_TRUE(RunUntilEnded(1));
    // Looks only for the key, so the wording of the parser's messages may change without breaking
    // the test.
    EXPECT_NE(listener.events[0].text.find("jsonParseErrors"), std::string::npos);
}

// Request 7 takes the only slot and fails. While the listener is being told, the slot counts as
// deferred, so request 8, sent from inside that call, has to queue. Later driver updates free the
// slot, and request 8 then runs and ends normally.
TEST_F(NsmTest, HttpErrorStatusFailsAndHoldsTheSlotOneMoreStep)
{
    manager->SetChannelConcurrency("ONE", 1);
    size_t deferredDuringCall = 0;
    // Starting at -1 tells a callback that never ran apart from one that found an empty queue.
    int queuedDuringCall = -1;
    listener.onEvent = [&](const RecordingListener::Event& event) {
        // Without this filter the successful reply to request 8 would send yet another request,
        // and so on without end.
        if (event.kind != "failed") {
            return;
        }
        // The failed request's slot stays taken until the deferred slots are
        // processed, so a request sent now waits in the queue.
        deferredDuringCall = manager->GetDeferredSlotCount();
        Send("/t/slow", "ONE", 8);
        queuedDuringCall = manager->GetQueuedCount("ONE");
    };
    // No route is registered for this path, which is what produces the 404.
    Send("/t/missing", "ONE", 7);
    ASSERT_TRUE(RunUntilEnded(2));
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0].kind, "failed");
    EXPECT_EQ(listener.events[0].text, "com.vexlin.HttpResponseCode: 404");
    EXPECT_EQ(deferredDuringCall, 1u);
    EXPECT_EQ(queuedDuringCall, 1);
    EXPECT_EQ(listener.events[1].kind, "json");
    EXPECT_EQ(listener.events[1].userValue, 8u);
    EXPECT_EQ(manager->GetDeferredSlotCount(), 0u);
}

TEST_F(NsmTest, CancellingAChannelEndsQueuedAndRunningRequestsOnce)
{
    // One slot makes the split certain: request 1 runs while 2 and 3 wait, so a single cancel has
    // to deal with both states.
    manager->SetChannelConcurrency("C", 1);
    for (uint64_t i = 1; i <= 3; ++i) {
        Send("/t/slow", "C", i);
    }
    // Wait until the first one is running on the server.
    ASSERT_TRUE(NetTest::RunUntil(*driver, [&] { return server.CountRequests("/t/slow") == 1; }));
    EXPECT_EQ(manager->GetRunningCount("C"), 1);
    EXPECT_EQ(manager->GetQueuedCount("C"), 2);
    // A listener that cancels the same channel again from inside the call.
    listener.onEvent = [&](const RecordingListener::Event&) { manager->CancelChannel("C"); };
    manager->CancelChannel("C");
    // The driver is not pumped between the cancel and these checks, so all three events must come
    // from within CancelChannel itself. Exactly three also shows that the nested calls made by the
    // listener report no request a second time.
    EXPECT_EQ(listener.Count("cancelled"), 3u);
    EXPECT_EQ(listener.events.size(), 3u);
    EXPECT_EQ(manager->GetRunningCount("C"), 0);
    EXPECT_EQ(manager->GetQueuedCount("C"), 0);
    // Nothing more arrives for them later.
    NetTest::RunUntil(*driver, [] { return false; }, 0.3);
    // The predicate above is never true, so the wait runs its full 0.3 s and its result is ignored
    // on purpose.
    EXPECT_EQ(listener.events.size(), 3u);
}

TEST_F(NsmTest, CancelRequestTouchesOnlyItsRequest)
{
    manager->SetChannelConcurrency("C", 1);
    int32_t first = Send("/t/slow", "C", 1);
    int32_t second = Send("/t/slow", "C", 2);
    // SendRequest returns -1 for a refused request, so a caller may well pass that value on. It
    // must be ignored, as must the unknown id in the next call.
    manager->CancelRequest(-1);
    manager->CancelRequest(second + 1000);
    EXPECT_EQ(listener.events.size(), 0u);
    // With one slot the second request is still queued, so it ends at once, without the server
    // having seen it. The first keeps running and is answered below.
    manager->CancelRequest(second);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].userValue, 2u);
    EXPECT_EQ(listener.events[0].kind, "cancelled");
    ASSERT_TRUE(RunUntilEnded(2));
    EXPECT_EQ(listener.events[1].userValue, 1u);
    EXPECT_EQ(listener.events[1].kind, "json");
    (void)first;
}

TEST_F(NsmTest, RequestsCancelledFromInsideAReplyAndFromOutsideEndOnce)
{
    // Both ways of taking the slot lock with the driver's: a reply's delivery checks the slot,
    // and a cancel releases the transaction under the slot lock, once from inside a listener
    // call and once from outside any. The driver tells the listeners without its own lock
    // held, so the two locks are always taken in the same order.
    server.AddRoute("/t/holds", [](const ServerRequest&, GameServer& s) {
        s.WaitOrStop(60000);  // until the server stops
        return ServerReply::Json(R"({"result":"late"})");
    });
    server.AddRoute("/t/quick",
                    [](const ServerRequest&, GameServer&) { return ServerReply::Json(R"({"result":"quick"})"); });
    // HELD keeps the default of two slots, so both held requests reach the server together. With a
    // single slot the wait for two arrivals would time out.
    const int32_t first = Send("/t/holds", "HELD", 1);
    const int32_t second = Send("/t/holds", "HELD", 2);
    ASSERT_TRUE(NetTest::RunUntil(*driver, [&] { return server.CountRequests("/t/holds") == 2; }));
    listener.onEvent = [&](const RecordingListener::Event& event) {
        // The cancel itself raises another event and so enters this callback again. Testing for
        // user value 3 keeps that nested call from cancelling anything.
        if (event.userValue == 3) {
            manager->CancelRequest(first);
        }
    };
    Send("/t/quick", "", 3);
    ASSERT_TRUE(RunUntilEnded(2));
    ASSERT_EQ(listener.events.size(), 2u);
    // The reply to request 3 is recorded before its callback cancels request 1, which fixes the
    // order of these two events.
    EXPECT_EQ(listener.events[0].kind, "json");
    EXPECT_EQ(listener.events[0].userValue, 3u);
    EXPECT_EQ(listener.events[1].kind, "cancelled");
    EXPECT_EQ(listener.events[1].userValue, 1u);
    // This cancel comes from outside any listener call, and its event must be there immediately,
    // as the next check runs without pumping the driver.
    manager->CancelRequest(second);
    ASSERT_EQ(listener.events.size(), 3u);
    EXPECT_EQ(listener.events[2].kind, "cancelled");
    EXPECT_EQ(listener.events[2].userValue, 2u);
    // Both slots are free although the server's handlers are still waiting, so the channel does
    // not depend on them to go on.
    EXPECT_EQ(manager->GetRunningCount("HELD"), 0);
    // A later request of the held channel is answered, and nothing more comes for the two.
    server.AddRoute("/t/after", [](const ServerRequest&, GameServer&) { return ServerReply::Json(R"({"a":1})"); });
    Send("/t/after", "HELD", 4);
    ASSERT_TRUE(RunUntilEnded(4));
    EXPECT_EQ(listener.events.size(), 4u);
    EXPECT_EQ(listener.events[3].userValue, 4u);
    EXPECT_EQ(listener.Count("cancelled"), 2u);
}

// Ids run from 2147483647 to -2147483648 and then to 1, not to -2147483647. The value -1 has to
// stay out of use because SendRequest returns it for a refusal.
TEST_F(NsmTest, RequestIdsWrapAndSkipNegativeOne)
{
    manager->SetNextRequestIdForTesting(INT32_MAX);
    EXPECT_EQ(Send("/t/slow", "", 1), INT32_MAX);
    EXPECT_EQ(Send("/t/slow", "", 2), INT32_MIN);
    EXPECT_EQ(Send("/t/slow", "", 3), 1);
    ASSERT_TRUE(RunUntilEnded(3));
}

// Both refusals return -1, but they differ for the listener: a description without a URL raises no
// event, while a URL with the file scheme raises one "cancelled" event. A caller that cleans up in
// its listener must not rely on being told in the first case.
TEST_F(NsmTest, RefusedDescriptionsAndUrls)
{
    Tavo::StructuredData noUrl = NetTest::FromJson(R"({"path":"x"})");
    EXPECT_EQ(manager->SendRequest(noUrl, &listener, 1), -1);
    EXPECT_TRUE(listener.events.empty());
    Tavo::StructuredData badUrl = NetTest::FromJson(R"({"url":"file:///etc/passwd"})");
    EXPECT_EQ(manager->SendRequest(badUrl, &listener, 2), -1);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].kind, "cancelled");
}

// A channel set to zero has no slot that could ever run a request, so sending raises it to the
// default of two instead of leaving the request queued for good.
TEST_F(NsmTest, SettingConcurrencyToZeroThenSendingGivesTwoSlots)
{
    manager->SetChannelConcurrency("Z", 0);
    EXPECT_EQ(manager->GetSlotCount("Z"), 0);
    Send("/t/slow", "Z", 1);
    EXPECT_EQ(manager->GetSlotCount("Z"), 2);
    ASSERT_TRUE(RunUntilEnded(1));
}

TEST_F(NsmTest, PostBodiesAndFormsReachTheServer)
{
    std::string body;
    std::string contentType;
    std::map<std::string, std::string> form;
    // The handler writes into locals of this test, so each request has to be waited for before
    // they are read, and none may still be on its way when the test body ends.
    server.AddRoute("/t/echo", [&](const ServerRequest& request, GameServer&) {
        body = request.body;
        form = request.form;
        contentType = request.Header("content-type");
        return ServerReply::Json(R"({"result":"success"})");
    });
    Tavo::StructuredData json = NetTest::FromJson(
        "{\"url\":\"" + server.GetRootUrl() + "\",\"path\":\"t/echo\",\"postData\":{\"a\":[1,2],\"b\":\"x\"}}");
    manager->SendRequest(json, &listener, 1);
    ASSERT_TRUE(RunUntilEnded(1));
    // The tree is written without spaces and with its keys in their given order, so the text can
    // be compared as a whole.
    EXPECT_EQ(body, R"({"a":[1,2],"b":"x"})");
    EXPECT_EQ(contentType, "application/json;charset=UTF-8");

    Tavo::StructuredData formRequest = NetTest::FromJson(
        "{\"url\":\"" + server.GetRootUrl() + "\",\"path\":\"t/echo\",\"formData\":{\"k\":\"v\",\"e\":\"\",\"o\":{}}}");
    manager->SendRequest(formRequest, &listener, 2);
    ASSERT_TRUE(RunUntilEnded(2));
    // Of the three form entries only "k" arrives: the empty string "e" and the object "o" are left
    // out. Checking the size first also matters because operator[] would insert a missing key.
    ASSERT_EQ(form.size(), 1u);
    EXPECT_EQ(form["k"], "v");
    // The boundary is the same fixed text for each request, which allows the full header to be
    // compared.
    EXPECT_EQ(contentType, "multipart/form-data; boundary=_{{}}_");
}

// BuildUrl is static, so no server, driver or manager is needed. The four cases cover a slash on
// both sides, on neither and on one side only.
TEST(NsmUrlTest, PathsJoinWithOneSlashAndParamsBecomeTheQuery)
{
    struct Case {
        const char* base;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"http://h/a/", "/b.php", "http://h/a/b.php"},
        {"http://h/a", "b.php", "http://h/a/b.php"},
        {"http://h/a/", "b.php", "http://h/a/b.php"},
        {"http://h/a", "/b.php", "http://h/a/b.php"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tavo::NetworkServiceManager::BuildUrl(c.base, c.path, nullptr), c.expected);
    }
    // A space is escaped as %20, the nested object "skip" is dropped, and the list becomes one
    // value joined by commas that are not escaped.
    Tavo::StructuredData params = NetTest::FromJson(R"({"a":"x y","b":"1","skip":{"c":1},"list":["p","q"]})");
    EXPECT_EQ(Tavo::NetworkServiceManager::BuildUrl("http://h/", "p", params.GetRoot()),
              "http://h/p?a=x%20y&b=1&list=p,q");
}

TEST_F(NsmTest, AReplyLongerThanItsCapFailsItsRequest)
{
    // The cap is 1,048,576 bytes. The first route sends 3,145,728 and must fail, the second sends
    // 524,288 and must pass.
    const uint64_t cap = 1 << 20;
    server.AddRoute("/t/big", [](const ServerRequest&, GameServer&) {
        return ServerReply::Bytes(std::string(3 << 20, 'x'), "text/plain");
    });
    server.AddRoute("/t/fits", [](const ServerRequest&, GameServer&) {
        return ServerReply::Bytes(std::string(1 << 19, 'y'), "text/plain");
    });
    const struct {
        const char* path;
        const char* kind;
    } cases[] = {{"/t/big", "failed"}, {"/t/fits", "raw"}};
    uint64_t userValue = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Adding 1 to the path skips its leading slash, giving "t/big"; joining it to the root URL
        // puts the slash back.
        Tavo::StructuredData description = NetTest::FromJson(
            "{\"url\":\"" + server.GetRootUrl() + "\",\"path\":\"" + (c.path + 1) + "\",\"maxReplyBytes\":" +
            std::to_string(cap) + "}");
        ASSERT_GE(manager->SendRequest(description, &listener, userValue), 0);
        // The events are not cleared between the cases, so the user value, 1 and then 2, is also
        // the total number of events to wait for.
        ASSERT_TRUE(RunUntilEnded(userValue));
        EXPECT_EQ(listener.events.back().kind, c.kind);
        if (std::string(c.kind) == "failed") {
            EXPECT_EQ(listener.events.back().text, Tavo::NetworkServiceManager::kReplyTooLargeError);
        }
        ++userValue;
    }
    // The caps of the kinds themselves: pictures may be larger than data.
    EXPECT_LT(Tavo::NetworkServiceManager::kMaxDataReplyBytes, Tavo::NetworkServiceManager::kMaxPictureReplyBytes);
}

// A server that holds a reply past its request's total time-out (the inactivity time-out set
// longer) does not hold the channel: the request fails, and the one queued behind it is sent.
// The driver's total here is 2 s instead of the kind's own, so that the test runs quickly.
TEST_F(NsmTest, AHeldReplyEndsAtTheTotalTimeOutAndTheQueuedRequestIsSent)
{
    // Takes the kind's own limits and replaces only the total, so the other limits stay as in
    // normal use.
    auto limits = [](Tavo::HttpRequestKind kind) {
        Tavo::HttpRequestLimits l = Tavo::DefaultHttpRequestLimits(kind);
        l.totalSeconds = 2;
        return l;
    };
    // The fixture's manager points to the driver that is about to be replaced, so it has to go
    // first. The default is moved to the new driver before the new manager is built.
    manager.reset();
    driver = std::make_unique<Tavo::CurlHttpDriver>(nullptr, limits);
    Tavo::NetworkServiceManager::SetDefaultHttpDriver(driver.get());
    manager = std::make_unique<Tavo::NetworkServiceManager>(driver.get());
    manager->SetChannelConcurrency("ONE", 1);
    server.AddRoute("/t/held", [](const ServerRequest&, GameServer& s) {
        s.WaitOrStop(60000);
        return ServerReply::Json(R"({"result":"late"})");
    });
    server.AddRoute("/t/fits", [](const ServerRequest&, GameServer&) {
        return ServerReply::Json(R"({"result":"queued"})");
    });
    for (const auto& [path, userValue] : {std::pair<const char*, uint64_t>{"t/held", 1}, {"t/fits", 2}}) {
        Tavo::StructuredData description = NetTest::FromJson("{\"url\":\"" + server.GetRootUrl() + "\",\"path\":\"" +
                                                             path + "\",\"channel\":\"ONE\",\"timeout\":100}");
        ASSERT_GE(manager->SendRequest(description, &listener, userValue), 0);
    }
    // The held request has the only slot. The second can reach the server only once the total
    // time-out has ended the first.
    EXPECT_EQ(manager->GetQueuedCount("ONE"), 1);
    ASSERT_TRUE(RunUntilEnded(2, 30.0));
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0].userValue, 1u);
    EXPECT_EQ(listener.events[0].kind, "failed");
    EXPECT_EQ(listener.events[1].userValue, 2u);
    EXPECT_EQ(listener.events[1].kind, "json");
}

// A driver whose transactions the test feeds by hand: a reply without a length, chunk by chunk.
class HandFedTransaction : public Tavo::IHttpTransaction {
public:
    // Nothing is reported through a listener here, because the test calls the manager's callbacks
    // itself.
    void SetListener(Tavo::IHttpListener*) override {}
    // The value is kept, unlike those of the other setters: the callbacks receive just the
    // transaction, so whatever the manager attaches must be returned by GetUserData.
    void SetUserData(void* data) override { userData = data; }
    void SetHeader(const std::string&, const std::string&) override {}
    void SetBody(const void*, std::size_t) override {}
    void SetTimeout(int) override {}
    void SetTotalTimeout(int) override {}
    void SetMaxRedirects(int) override {}
    void SetRequestKind(Tavo::HttpRequestKind) override {}
    void SetSlackCerts(bool) override {}
    void SetBasicAuth(const std::string&, const std::string&) override {}
    void Start() override {}
    // Only sets a flag. The driver's vector owns the object, so the test can still look at it
    // after the release.
    void Release() override { released = true; }
    std::string GetUrl() const override { return "http://127.0.0.1/endless"; }
    void* GetUserData() const override { return userData; }
    long GetStatusCode() const override { return 200; }
    std::string GetStatusLine() const override { return "HTTP/1.1 200 OK"; }
    // No length is announced, so an oversized reply cannot be refused in advance and the manager
    // has to count the bytes as they arrive.
    int64_t GetContentLength() const override { return -1; }
    int64_t GetFileTime() const override { return -1; }
    std::string GetResponseHeader(const std::string& name) const override
    {
        // JSON makes this a data reply, which puts it under the data cap and not the larger one
        // for pictures.
        return name == "Content-Type" ? "application/json" : "";
    }
    std::string GetSerializedRequest() const override { return ""; }
    std::string GetErrorMessage() const override { return ""; }
    long GetErrorCode() const override { return 0; }
    std::string GetErrorDescription() const override { return ""; }

    void* userData = nullptr;
    bool released = false;
};

class HandFedDriver : public Tavo::IHttpDriver {
public:
    void Update() override {}
    Tavo::IHttpTransaction* CreateTransaction(const std::string&, const std::string&, std::size_t) override
    {
        // Each transaction is allocated on its own, so the raw pointers handed out stay valid when
        // the vector grows.
        transactions.push_back(std::make_unique<HandFedTransaction>());
        return transactions.back().get();
    }
    NetworkStatus GetNetworkStatus() const override { return ReachableViaWiFi; }
    void AddNetworkStatusListener(Tavo::INetworkStatusListener*) override {}
    void RemoveNetworkStatusListener(Tavo::INetworkStatusListener*) override {}

    std::vector<std::unique_ptr<HandFedTransaction>> transactions;
};

} // namespace

// The heap in use: the sanitizer's count under AddressSanitizer, the C library's otherwise.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

size_t NsmHeapInUse()
{
    // A weak function that nothing defines has a null address, so it must be tested before the
    // call. AddressSanitizer replaces malloc, which is why the C library's own count would not
    // serve there.
    if (__sanitizer_get_current_allocated_bytes != nullptr) {
        return __sanitizer_get_current_allocated_bytes();
    }
    return mallinfo2().uordblks;
}

TEST(NsmReplyCapTest, AnEndlessReplyFailsAtItsCapWithoutGrowingMemory)
{
    // Declared before the manager and therefore destroyed after it, since the manager uses the
    // driver by pointer.
    HandFedDriver driver;
    Tavo::NetworkServiceManager manager(&driver);
    RecordingListener listener;
    Tavo::StructuredData description = NetTest::FromJson("{\"url\":\"http://127.0.0.1/endless\"}");
    ASSERT_GE(manager.SendRequest(description, &listener, 5), 0);
    ASSERT_EQ(driver.transactions.size(), 1u);
    HandFedTransaction* t = driver.transactions[0].get();
    manager.OnTransactionResponse(t);
    // Four times the cap for data replies, in 64 KB chunks of one buffer.
    const std::vector<char> chunk(64 << 10, ' ');
    // Measured after the chunk has been allocated, so the test's own buffer does not count as
    // growth.
    const size_t before = NsmHeapInUse();
    size_t peak = before;
    const uint64_t total = 4 * Tavo::NetworkServiceManager::kMaxDataReplyBytes;
    for (uint64_t sent = 0; sent < total; sent += chunk.size()) {
        // The loop goes on after the cap has been passed. Those later chunks must neither be
        // stored nor raise a second event, which the single event checked below confirms.
        manager.OnTransactionData(t, chunk.data(), static_cast<long>(chunk.size()));
        peak = std::max(peak, NsmHeapInUse());
    }
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].kind, "failed");
    EXPECT_EQ(listener.events[0].text, Tavo::NetworkServiceManager::kReplyTooLargeError);
    // At most the cap (and the vector's doubling) was ever held, and it is freed again.
    EXPECT_LT(peak - before, 2 * Tavo::NetworkServiceManager::kMaxDataReplyBytes + (1 << 20));
    EXPECT_LT(NsmHeapInUse(), before + (1 << 20));
    // The failed request's slot is deferred until this call, so the release is checked only
    // afterwards.
    manager.ProcessPendingSlots();
    EXPECT_TRUE(t->released);
}

} // namespace
