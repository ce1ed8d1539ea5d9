/*
 * Tests the email verification and RevID clients against a fake server, and the records that
 * describe a change to a profile value. There is no worker here: a reply is handled within the
 * call, so answers are read right after it. Each callback is written down as one text with its
 * arguments joined by a bar, which lets a whole run be compared at once.
 */
#include "sdk/vokcentralservices/clients/EmailVerificationService.h"
#include "sdk/vokcentralservices/clients/RevIDService.h"
#include "sdk/vokcentralservices/services/BusEventPublisher.h"

#include "BusRecorder.h"
#include "FakePlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vokcentralservices::test {

namespace {

struct ClientFixture {
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
    std::shared_ptr<NetworkService> network =
        std::make_shared<NetworkService>(platform, logger, std::string("0123456789abcdef0123456789a"));
    std::shared_ptr<EmailVerificationService> evs =
        EmailVerificationService::create(logger, "app id", "production", "https://evs.test", network);
    std::vector<std::string> answers;

    // The callback keeps a pointer to the fixture, so the fixture must outlive each call it is
    // given to. An entry reads "state|message", and a missing message leaves the bar at the end.
    IEmailVerificationService::Completion record()
    {
        return [this](const std::string& state, const std::string& message) {
            answers.push_back(state + "|" + message);
        };
    }
    // Status and body are copied into the server function, as it runs after this one has returned.
    void replyWith(int status, const std::string& body)
    {
        platform->server = [status, body](const SentRequest&) { return Reply{status, body, {}}; };
    }
};

std::string envelope(const Json& data) { return Json{{"status", {{"code", 2000}}}, {"data", data}}.dump(); }

} // namespace

// The order of the checks shows in the answers: the player id comes before the email, and the
// email before the event sink.
TEST(EmailVerification, LocalChecksComeFirstAndSendNothing)
{
    ClientFixture f;
    // The email is empty too, yet the answer names the player id, so that is checked first.
    f.evs->verify("", "1234", f.record());
    f.evs->getStatus(f.record());
    f.evs->setUserID("u1");
    // A dot has to follow the @: "player.example@com" has one only before it and is refused.
    const char* refused[] = {"", "player.example@com", "player@example", "player@"};
    for (const char* email : refused)
        f.evs->verify(email, "1234", f.record());
    f.evs->requestPin("player@example.com", f.record()); // no event sink
    EXPECT_EQ(f.answers, (std::vector<std::string>{"INVALID|UserId is empty", "INVALID|UserId is empty",
                                                   "INVALID|Email is empty", "INVALID|Not a valid email address",
                                                   "INVALID|Not a valid email address",
                                                   "INVALID|Not a valid email address", "INVALID|Internal error"}));
    EXPECT_TRUE(f.platform->requests().empty());
    // The dot may even be the last character, so this check is a loose one.
    EXPECT_TRUE(EmailVerificationService::isEmailAddress("a@b."));
}

// The PIN is not requested over the network client but published as an event on the marketing
// channel.
TEST(EmailVerification, RequestingAPinGoesToTheMarketingChannel)
{
    ClientFixture f;
    vokeventbus_EventBus bus = createEventBus(9301, "EventBus-evs");
    {
        // The inner block ends the recorder's life before the bus is destroyed below.
        BusRecorder recorder(bus, "rec", {"#csdk.vokMarketing"});
        auto sink = std::make_shared<BusEventPublisher>(BusEventPublisher::Settings{bus, TOKEN_GLOBAL, "", {}, true});
        f.evs->setUserID("u1");
        f.evs->setEventSink(sink);
        f.evs->requestPin("player@example.com", f.record());
        f.evs->requestPin("player@example.com", nullptr); // silent, still published
        recorder.drain();
        // Two requests but one answer, as the second has no callback; both events are still
        // expected.
        EXPECT_EQ(f.answers, (std::vector<std::string>{"REQUESTED|"}));
        const auto events = recorder.events("#csdk.vokMarketing");
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].action, "triggerEmailEvent");
        EXPECT_EQ(events[0].json()["email"], "player@example.com");
    }
    destroyEventBus(bus);
}

TEST(EmailVerification, VerifyRepliesMapToStates)
{
    struct Case {
        int status;
        std::string body;
        const char* answer;
    };
    // Only AWARDED in a 200 reply counts as verified. A reply that is no object leaves the state
    // empty, 401 and 410 have states of their own, other codes are named in the message, and -1
    // reads as not connected.
    const Case cases[] = {
        {200, R"({"state":"AWARDED"})", "VERIFIED|"},
        {200, R"({"state":"REQUESTED"})", "REQUESTED|Invalid state"},
        {200, R"([1])", "|Invalid state"},
        {401, "", "INCORRECT_PIN|Incorrect PIN"},
        {410, "", "EXPIRED_PIN|Expired PIN"},
        {500, "", "INVALID|HTTP code = 500"},
        {-1, "", "INVALID|not connected"},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps the answer and the request at index 0.
        ClientFixture f;
        f.evs->setUserID("user/1");
        f.replyWith(c.status, c.body);
        f.evs->verify("a+b@x.com", "0042", f.record());
        ASSERT_EQ(f.answers.size(), 1u) << c.body;
        EXPECT_EQ(f.answers[0], c.answer) << c.status << " " << c.body;
        const SentRequest sent = f.platform->requests().at(0);
        EXPECT_EQ(sent.method, "POST");
        // The application id "app id" is encoded for the path and becomes "app+id".
        EXPECT_EQ(sent.url, "https://evs.test/vevs/v1/verifications/verify/app+id/email");
        // In the body nothing is encoded: the slash and the plus stay. The PIN is sent as text, or
        // "0042" would lose its zeros.
        EXPECT_EQ(Json::parse(sent.body), (Json{{"address", "a+b@x.com"},
                                                {"playerId", "user/1"},
                                                {"verificationPin", "0042"},
                                                {"rewardEnv", "production"}}));
    }
}

TEST(EmailVerification, StatusRepliesAndLateReplies)
{
    struct Case {
        int status;
        std::string body;
        const char* answer;
    };
    // Status expects a list, and one AWARDED entry is enough, even after a REQUESTED one. An empty
    // list or a lone object is INVALID without a message, and 401 has no special meaning here,
    // unlike in verify.
    const Case cases[] = {
        {200, R"([{"state":"REQUESTED"},{"state":"AWARDED"}])", "VERIFIED|"},
        {200, R"([])", "INVALID|"},
        {200, R"({"state":"VERIFIED"})", "INVALID|"},
        {401, "", "INVALID|HTTP code = 401"},
    };
    for (const Case& c : cases) {
        ClientFixture f;
        f.evs->setUserID("u1");
        f.replyWith(c.status, c.body);
        f.evs->getStatus(f.record());
        ASSERT_EQ(f.answers.size(), 1u) << c.body;
        EXPECT_EQ(f.answers[0], c.answer) << c.body;
        EXPECT_EQ(f.platform->requests().at(0).url, "https://evs.test/vevs/v1/verifications/status/app+id");
        EXPECT_EQ(f.platform->requests().at(0).headers.at("X-Player-Id"), "u1");
    }
    // A reply after the client is released reports nothing.
    ClientFixture f;
    f.evs->setUserID("u1");
    // After the fixture's pointer is reset, this copy is the last one the test holds. The server
    // function resets it through its reference, so the client is released while its own request is
    // still being answered.
    auto evs = f.evs;
    f.evs.reset();
    f.platform->server = [&](const SentRequest&) {
        evs.reset();
        return Reply{200, "[]", {}};
    };
    evs->getStatus(f.record());
    EXPECT_TRUE(f.answers.empty());
}

// The answers pile up in one list across all five calls and are compared at the end, in the order
// error, revision, initial platform.
TEST(RevID, QueriesAndReplies)
{
    ClientFixture f;
    RevIDService revid(f.logger, f.network, "game 1", "linux", "https://revid.test");
    std::vector<std::string> answers;
    auto record = [&](const std::string& error, const std::string& rev, const std::string& initial) {
        answers.push_back(error + "|" + rev + "|" + initial);
    };
    // An empty player id and an empty revision are each refused before anything is sent.
    revid.queryRevID("", false, "r1", record);
    revid.queryRevID("u1", false, "", record);
    EXPECT_TRUE(f.platform->requests().empty());

    f.replyWith(200, envelope({{"revId", "R-9"}}));
    // The flag picks the type in the body: true sends "update", false sends "insert".
    revid.queryRevID("u/1", true, "r1", record);
    const SentRequest sent = f.platform->requests().at(0);
    EXPECT_EQ(sent.url, "https://revid.test/revid/v1/games/game+1/players");
    EXPECT_EQ(Json::parse(sent.body),
              (Json{{"playerId", "u/1"}, {"revId", "r1"}, {"type", "update"}, {"platform", "linux"}}));
    EXPECT_EQ(sent.headers.count("X-Integrity-Key"), 0u);

    f.replyWith(200, envelope({{"revId", "R-1"}, {"initialPlatform", "ios"}}));
    revid.queryRevID("u1", false, "r1", record);
    EXPECT_EQ(Json::parse(f.platform->requests().at(1).body)["type"], "insert");
    f.replyWith(-1, "");
    revid.queryRevID("u1", false, "r1", record);
    // The first good reply had no initialPlatform, which leaves the third part empty instead of
    // failing the call.
    EXPECT_EQ(answers, (std::vector<std::string>{"bad args||", "bad args||", "|R-9|", "|R-1|ios", "not connected||"}));
}

TEST(ProfileValueRecord, KindsAndOperations)
{
    struct Case {
        ProfileValueUpdate record;
        const char* valType;
        const char* val;
    };
    // Values are kept as text. Floats are written with up to 17 significant digits, so 0.1 reads
    // 0.10000000000000001, and infinity becomes "null". Timestamps come in milliseconds and are
    // stored in seconds: -5000 gives -5 and 1 gives 0.001. In the last case the later setter
    // replaces both type and value.
    const Case cases[] = {
        {ProfileValueUpdate{"n"}.setInt(-7), "int", "-7"},
        {ProfileValueUpdate{"n"}.setFloat(0.1), "float", "0.10000000000000001"},
        {ProfileValueUpdate{"n"}.setFloat(std::numeric_limits<double>::infinity()), "float", "null"},
        {ProfileValueUpdate{"n"}.setBool(false), "bool", "false"},
        {ProfileValueUpdate{"n"}.setString(R"(a "q" \)"), "string", R"(a "q" \)"},
        {ProfileValueUpdate{"n"}.setTimestamp(0), "timestamp", "0"},
        {ProfileValueUpdate{"n"}.setTimestamp(-5000), "timestamp", "-5"},
        {ProfileValueUpdate{"n"}.setTimestamp(100), "timestamp", "0.10000000000000001"},
        {ProfileValueUpdate{"n"}.setTimestamp(1), "timestamp", "0.001"},
        {ProfileValueUpdate{"n"}.setTimestamp(4102444800000), "timestamp", "4102444800"},
        {ProfileValueUpdate{"n"}.setInt(3).setString("x"), "string", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.record.valType, c.valType) << c.val;
        EXPECT_EQ(c.record.val, c.val);
        EXPECT_EQ(c.record.name, "n");
        // The setters leave the column type and map key alone; assign, further down, fills them
        // in.
        EXPECT_TRUE(c.record.colType.empty() && c.record.mapKey.empty());
    }
    // The operation is set apart from the value, by a second call in the same chain.
    EXPECT_EQ(ProfileValueUpdate{"c"}.setInt(1).setIncrement().op, "increment");
    EXPECT_EQ(ProfileValueUpdate{"t"}.setTimestamp(1000).setInsert().op, "insert");
    ProfileValueUpdate assigned;
    assigned.assign("a", "map", "k", "int", "1", "upsert");
    EXPECT_EQ(assigned.colType, "map");
    EXPECT_EQ(assigned.op, "upsert");
}

} // namespace vokcentralservices::test
