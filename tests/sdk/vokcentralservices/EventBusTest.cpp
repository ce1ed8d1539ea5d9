/*
 * Exercises the event bus through its C functions, through BusRecorder subscriptions and through
 * the VokEventBus wrapper. A subscription yields a token, and publishing with that token decides
 * whose event it is. Events that cannot be delivered turn up on "#eb.dead" and refused calls on
 * "#eb.error", so a test subscribes its recorder to those channels before it provokes the failure.
 * Delivery runs on a worker, so tests wait for a given event, or drain the bus, before they count
 * events or assert that one is absent.
 */
#include "BusRecorder.h"
#include "sdk/vokcentralservices/eventbus/EventBusServer.h"
#include "sdk/vokcentralservices/eventbus/NativeEventBus.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

namespace {

// Each test gets a bus of its own, without routing logic.
class EventBusTest : public ::testing::Test {
protected:
    // The counter is shared by all tests in the process, so each bus gets a handle of its own:
    // 7000, then 7001 and so on.
    void SetUp() override { bus = createEventBus(7000 + nextHandle++, "EventBus-test"); }
    void TearDown() override { destroyEventBus(bus); }
    vokeventbus_EventBus bus = nullptr;
    static inline int nextHandle = 0;
};

// Tokens are opaque and are not dereferenced here; as integers they can be compared and offset.
std::uintptr_t tokenValue(vokeventbus_TokenInternal* token)
{
    return reinterpret_cast<std::uintptr_t>(token);
}

// Stands in where a test needs a token but not the events, since a subscription with a null
// handler gets no token.
void ignoreEvents(vokeventbus_EventBus, vokeventbus_TokenInternal*, const char*, std::size_t, const MinEvent*, void*) {}

} // namespace

TEST_F(EventBusTest, TokensCannotBeGuessedAndOnlySubscriptionsWithHandlersTakeOne)
{
    BusRecorder dead(bus, "dead", {"#eb.dead"});
    const char* channels[] = {"#a", nullptr};
    vokeventbus_TokenInternal* first = vokeventbus_subscribe(bus, TOKEN_GLOBAL, "first", channels, &ignoreEvents, nullptr);
    EXPECT_EQ(vokeventbus_subscribe(bus, TOKEN_GLOBAL, "none", nullptr, nullptr, nullptr), nullptr);
    vokeventbus_TokenInternal* second = vokeventbus_subscribe(bus, TOKEN_GLOBAL, "second", channels, &ignoreEvents, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // A token names its subscription as the publisher: the next number is no way to another one.
    EXPECT_NE(tokenValue(second), tokenValue(first) + 1);
    // A token that was not issued must not act for a neighbouring subscription: its event ends as
    // a "publish" dead letter.
    auto* guess = reinterpret_cast<vokeventbus_TokenInternal*>(tokenValue(first) + 1);
    MinEvent evt{"#a", "guessed", nullptr, nullptr};
    vokeventbus_publish(bus, guess, kMinEventSize, &evt);
    EXPECT_EQ(dead.waitFor("#eb.dead", "publish").json()["event"]["action"], "guessed");
}

TEST_F(EventBusTest, DeliversToSubscribersAndNamesASilentPublisherByItsId)
{
    // "#news" is listed twice on purpose. The count of 2 at the end shows that each of the two
    // events still arrives once.
    BusRecorder listener(bus, "listener", {"#news", "#me", "#news"});
    BusRecorder speaker(bus, "speaker", {"#other"});
    speaker.publish("#news", "said", "{\"x\": 1}");
    // A sender given by the publisher is kept; without one, the subscription's id is filled in.
    // The data is passed on as it is, even when it is not JSON.
    speaker.publish("#news", "named", "not json", "free text");
    RecordedEvent said = listener.waitFor("#news", "said");
    EXPECT_EQ(said.sender, "speaker");
    EXPECT_EQ(said.json()["x"], 1);
    RecordedEvent named = listener.waitFor("#news", "named");
    EXPECT_EQ(named.sender, "free text");
    EXPECT_EQ(named.data, "not json");
    EXPECT_EQ(listener.events("#news").size(), 2u);
}

TEST_F(EventBusTest, UndeliverableEventsBecomeDeadLetters)
{
    BusRecorder dead(bus, "dead", {"#eb.dead"});
    BusRecorder speaker(bus, "speaker", {"#x"});
    speaker.publish("#nobody", "hello", nullptr);
    // The action of a dead letter names the step that failed: "handle" for an event no one listens
    // to, "publish" and "subscribe" for calls made with an unknown token.
    RecordedEvent handle = dead.waitFor("#eb.dead", "handle");
    EXPECT_EQ(handle.sender, "speaker");
    EXPECT_EQ(handle.json()["event"]["channel"], "#nobody");

    auto* forged = reinterpret_cast<vokeventbus_TokenInternal*>(std::uintptr_t{555});
    MinEvent evt{"#x", "forged", "speaker", nullptr};
    vokeventbus_publish(bus, forged, kMinEventSize, &evt);
    RecordedEvent publish = dead.waitFor("#eb.dead", "publish");
    // The event claims to come from "speaker", but an unknown token vouches for no one, so the
    // dead letter has no sender.
    EXPECT_EQ(publish.sender, "");
    EXPECT_EQ(publish.json()["event"]["action"], "forged");
    // Absence proves something only after everything published so far has been delivered.
    speaker.drain();
    for (const RecordedEvent& e : speaker.events("#x"))
        EXPECT_NE(e.action, "forged");

    const char* channels[] = {"#x", nullptr};
    vokeventbus_subscribe(bus, forged, "intruder", channels, &ignoreEvents, nullptr);
    RecordedEvent subscribe = dead.waitFor("#eb.dead", "subscribe");
    EXPECT_EQ(subscribe.json()["id"], "intruder");
    EXPECT_EQ(subscribe.json()["channels"], Json::array({"#x"}));
}

// A drain returns once the worker has delivered what was published before it: the count is the
// handler's own, read on this thread with no lock but the drain's.
TEST_F(EventBusTest, ADrainReturnsOnceEveryEventPublishedBeforeItWasDelivered)
{
    int delivered = 0;
    const char* channels[] = {"#a", nullptr};
    // A lambda without captures converts to the plain function pointer the C interface takes, so
    // the counter travels through hData.
    vokeventbus_TokenInternal* token = vokeventbus_subscribe(
        bus, TOKEN_GLOBAL, "counter", channels,
        [](vokeventbus_EventBus, vokeventbus_TokenInternal*, const char*, std::size_t, const MinEvent* evt,
           void* hData) {
            // The handler also gets the bus's own messages on "#me", such as "subscribed", which
            // would spoil the count.
            if (std::string(evt->channel) == "#a")
                ++*static_cast<int*>(hData);
        },
        &delivered);
    ASSERT_NE(token, nullptr);
    MinEvent evt{"#a", "counted", nullptr, nullptr};
    for (int i = 0; i < 20; ++i)
        vokeventbus_publish(bus, TOKEN_GLOBAL, kMinEventSize, &evt);
    drainEventBus(bus);
    EXPECT_EQ(delivered, 20);
}

TEST_F(EventBusTest, ALiveIdStaysWithItsSubscriptionWhichAloneMaySubscribeUnderItAgain)
{
    BusRecorder errors(bus, "errors", {"#eb.error"});
    BusRecorder first(bus, "same", {"#old"});
    // Another token cannot take the id: refused, and the first keeps its subscription.
    BusRecorder second(bus, "same", {"#new"});
    EXPECT_FALSE(second.subscribed());
    EXPECT_EQ(errors.waitFor("#eb.error", "error").json()["t"], "idTaken");
    // The refused recorder has no subscription to publish as, so this event must not reach "#old".
    second.publish("#old", "fromSecond", nullptr);
    first.publish("#old", "kept", nullptr);
    // Published after "fromSecond", so once it has arrived the absence check below is meaningful.
    first.waitFor("#old", "kept");
    EXPECT_EQ(first.events("#me").size(), 1u) << "the first was never unsubscribed";
    for (const RecordedEvent& e : first.events("#old"))
        EXPECT_NE(e.action, "fromSecond");
    // Its own token may: the new subscription replaces it.
    const char* channels[] = {"#newer", nullptr};
    vokeventbus_subscribe(bus, first.token(), "same", channels, &ignoreEvents, nullptr);
    // The replaced subscription's own handler is told, with the token it held.
    EXPECT_EQ(first.waitFor("#me", "unsubscribed").token, first.token());
}

TEST_F(EventBusTest, RefusedCallsAppearOnTheErrorChannel)
{
    BusRecorder errors(bus, "errors", {"#eb.error"});
    bool told = false;
    auto noteUnsubscribed = [](vokeventbus_EventBus, vokeventbus_TokenInternal*, const char*, std::size_t,
                               const MinEvent* evt, void* hData) {
        if (std::string(evt->channel) == "#me" && std::string(evt->action) == "unsubscribed")
            *static_cast<bool*>(hData) = true;
    };
    // The handler of a refused subscription hears "unsubscribed" before the call returns. The flag
    // is read on the next line without a drain, so this has to stay synchronous.
    EXPECT_EQ(vokeventbus_subscribe(bus, TOKEN_GLOBAL, "", nullptr, noteUnsubscribed, &told), nullptr);
    EXPECT_TRUE(told);
    const char* channels[] = {"#a", nullptr};
    vokeventbus_subscribe(bus, TOKEN_GLOBAL, "x", channels, nullptr, nullptr);
    vokeventbus_unsubscribe(bus, TOKEN_GLOBAL);
    MinEvent small{"#a", "b", nullptr, nullptr};
    // 24 is less than the 32 bytes of the smallest valid event, so the size is refused although
    // the event itself is filled in.
    vokeventbus_publish(bus, TOKEN_GLOBAL, 24, &small);
    vokeventbus_publish(bus, TOKEN_GLOBAL, kMinEventSize, nullptr);
    MinEvent noAction{"#a", "", nullptr, nullptr};
    vokeventbus_publish(bus, TOKEN_GLOBAL, kMinEventSize, &noAction);
    // No bus has this handle, so there is no channel to report on: this call has no entry in the
    // expected list, which holds eight errors for nine refused calls.
    vokeventbus_publish(reinterpret_cast<vokeventbus_EventBus>(std::uintptr_t{9}), TOKEN_GLOBAL, kMinEventSize, &small);
    // The bus's own ids are its host's alone.
    for (const char* reserved : {"@eb", "@eb.logic"})
        EXPECT_EQ(vokeventbus_subscribe(bus, TOKEN_GLOBAL, reserved, channels, &ignoreEvents, nullptr), nullptr);
    errors.drain();

    struct Expected {
        const char* func;
        const char* message;
    };
    // In the order of the calls above, since the comparison goes by index; a new refused call
    // needs its entry at the matching place.
    const Expected expected[] = {
        {"vokeventbus_subscribe", "id can't be empty"},
        {"vokeventbus_subscribe", "channels must be empty if handler is null"},
        {"vokeventbus_unsubscribe", "token can't be global"},
        {"vokeventbus_publish", "evtSize 24 < 32"},
        {"vokeventbus_publish", "evt can't be null"},
        {"vokeventbus_publish", "evt->action can't be empty"},
        {"vokeventbus_subscribe", "id is reserved for the bus"},
        {"vokeventbus_subscribe", "id is reserved for the bus"},
    };
    auto got = errors.events("#eb.error");
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i) {
        Json j = got[i].json();
        EXPECT_EQ(j["t"], "badArgs");
        EXPECT_EQ(j["func"], expected[i].func);
        EXPECT_EQ(j["m"], expected[i].message);
        EXPECT_EQ(got[i].sender, "@eb");
    }
    EXPECT_EQ(got[0].json()["args"]["id"], "");
    // The third error is the refused unsubscribe, and its token argument is the global token, 13,
    // written as 16 hex digits.
    EXPECT_EQ(got[2].json()["args"]["token"], "0x000000000000000D");
}

TEST_F(EventBusTest, AnErrorAboutAnErrorIsNeverReported)
{
    BusRecorder errors(bus, "errors", {"#eb.error"});
    MinEvent error{"#eb.error", "error", nullptr, nullptr};
    // Reporting an error about an "error" event on "#eb.error" could go round forever, so it is
    // dropped. The second call concerns no event and goes through, with empty data for its empty
    // type and null message. That is the one event counted below.
    vokeventbus_publishError(bus, TOKEN_GLOBAL, "me", "t", "m", kMinEventSize, &error);
    vokeventbus_publishError(bus, TOKEN_GLOBAL, "me", "", nullptr, kMinEventSize, nullptr);
    errors.drain();
    auto got = errors.events("#eb.error");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, "");
}

TEST(EventDescription, DescribesEventsAndPointers)
{
    MinEvent evt{"#c", "a", "", "{"};
    // The size given decides how much is described. At 16 only the size is reported; at 32 the
    // fields are, with unparsable data kept as text and an empty sender left out; at 40 the
    // description is marked incomplete, because the event is larger than the known fields.
    Json small = EventBusServer::describeEvent(16, &evt);
    EXPECT_EQ(small, (Json{{"error", "event is too small"}, {"evtSize", 16}}));
    Json bad = EventBusServer::describeEvent(kMinEventSize, &evt);
    EXPECT_EQ(bad["jsonData"], "{");
    EXPECT_FALSE(bad.contains("sender"));
    Json large = EventBusServer::describeEvent(40, &evt);
    EXPECT_EQ(large["error"], "incomplete event");
    EXPECT_EQ(large["evtSize"], 40);
    EXPECT_TRUE(EventBusServer::describeEvent(kMinEventSize, nullptr).is_null());
    EXPECT_EQ(EventBusServer::pointerToHex(reinterpret_cast<void*>(std::uintptr_t{13})), "0x000000000000000D");
    EXPECT_TRUE(EventBusServer::pointerToHex(nullptr).is_null());
}

TEST_F(EventBusTest, NativeBridgeConvertsPayloadsAndReportsFailures)
{
    BusRecorder errors(bus, "errors", {"#eb.error"});
    VokEventBus native(bus);
    // The handler appends on the bus's worker while the test reads on its own thread, so both take
    // this lock.
    std::mutex mutex;
    std::vector<VokEvent> seen;
    std::vector<std::string> channels{"#native"};
    vokeventbus_TokenInternal* token = native.subscribe(
        TOKEN_GLOBAL, "native", &channels,
        [&](VokEventBus&, vokeventbus_TokenInternal*, const std::string&, const VokEvent& e,
            std::optional<VokEventError>& error) {
            std::lock_guard lock(mutex);
            seen.push_back(e);
            // An error set by the handler is published on "#eb.error" under the subscription's id,
            // its type joined from domain and code: "D" and 7 become "D-7".
            if (e.action == "fail")
                error = VokEventError{"D", 7, "went wrong"};
        });
    ASSERT_NE(token, nullptr);
    native.publish(token, {"#native", "hello", "", Json{{"k", "v"}}});
    native.publish(token, {"#native", "fail", "", nullptr});
    // Sent by the recorder as raw text, because the wrapper takes a Json value and could not
    // produce a lone "{". The bridge reports it as "badEvent" and does not call the handler.
    errors.publish("#native", "broken", "{");
    // A lone 0xff byte is not valid UTF-8, so the JSON library throws its error 316 when
    // serializing. The bridge reports that as "json-316" and the event is not delivered.
    native.publish(token, {"#native", "badText", "", Json{{"k", std::string("\xff")}}});
    RecordedEvent failure = errors.waitFor([](const RecordedEvent& e) { return e.json()["t"] == "D-7"; });
    EXPECT_EQ(failure.sender, "native");
    EXPECT_EQ(failure.json()["m"], "went wrong");
    RecordedEvent badEvent = errors.waitFor([](const RecordedEvent& e) { return e.json()["t"] == "badEvent"; });
    EXPECT_EQ(badEvent.json()["m"], "jsonData is not a valid JSON");
    errors.waitFor([](const RecordedEvent& e) { return e.json()["t"] == "json-316"; });
    // The handler refers to locals of this test, so it is unsubscribed before they go away. The
    // drain then lets the final "unsubscribed" event arrive before the list is read.
    native.unsubscribe(token);
    errors.drain();
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen.back().action, "unsubscribed");
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0].action, "subscribed");
    EXPECT_EQ(seen[1].data, (Json{{"k", "v"}}));
    for (const VokEvent& e : seen) {
        EXPECT_NE(e.action, "broken");
        EXPECT_NE(e.action, "badText");
    }
}

} // namespace vokcentralservices::test
