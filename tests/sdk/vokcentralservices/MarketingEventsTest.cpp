/*
 * Follows a game event from its name to the actions it runs. The name becomes a request for the
 * tag EVENT_ plus the name, the entries of the answer run through MarketingActions, and their
 * counters are written through the profile service. ScriptedTags answers at once when answer is
 * set and otherwise leaves the request in held for the test to complete. A hand-set clock decides
 * whether an answer is late.
 */
#include "sdk/vokcentralservices/marketing/MarketingEvents.h"
#include "sdk/vokcentralservices/api/TagCache.h"

#include "FakeConsentPlatform.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

namespace {

// Records the writes and reports nothing as pending, so the code under test never sees its earlier
// writes through this service.
class ProfileWrites : public IProfileService {
public:
    std::vector<ProfileValueUpdate> writes;
    void setEventSink(const std::weak_ptr<ICentralServicesListener>&) override {}
    void setTagsGeneration(int) override {}
    void updateValue(const ProfileValueUpdate& update, bool) override { writes.push_back(update); }
    void recordAnalyticsRequest(const std::map<std::string, std::string>&) override {}
    std::map<std::string, ProfileValueUpdate> pendingWrites() const override { return {}; }
    std::int64_t countPendingAttributeUpdates() const override { return 0; }
    bool hasPendingAttributeUpdateFor(const std::string&) const override { return false; }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const ProfileValueUpdate& w : writes)
            out.push_back(w.name + "=" + w.val + (w.op.empty() ? "" : "/" + w.op));
        return out;
    }
};

class NoWebView : public IWebViewPlatform {
public:
    void showWebView(const std::string&, const std::string&, Callback) override {}
};

struct EventsFixture {
    // Members are built in the order they are declared, and the later ones take the earlier ones
    // as arguments, so this order must stay.
    std::shared_ptr<ManualClockPlatform> platform = std::make_shared<ManualClockPlatform>();
    std::shared_ptr<ScriptedTags> tags = std::make_shared<ScriptedTags>();
    std::shared_ptr<ProfileWrites> profile = std::make_shared<ProfileWrites>();
    Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
    std::shared_ptr<MarketingActions> actions =
        MarketingActions::create(platform, std::make_shared<NoWebView>(), logger, {});
    std::shared_ptr<MarketingEvents> events =
        MarketingEvents::create(platform, tags, profile, actions, nullptr, logger, 2);
    std::vector<std::string> ran;

    EventsFixture()
    {
        platform->now = 1700000000;
        // The handler holds a pointer to this fixture, so the fixture must not be copied or moved.
        actions->registerActionHandler("reward", [this](const ActionRecord& a) {
            ran.push_back(a.action + ":" + (a.actionData.count("n") ? a.actionData.at("n") : ""));
        });
    }
    bool logged(const std::string& text)
    {
        for (const std::string& line : platform->logLines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

} // namespace

TEST(MarketingEvents, AnEventFetchesItsTagAndRunsItsActions)
{
    EventsFixture f;
    // Only the boolean true disables an action: action.7 is skipped, while action.8 still runs
    // because its flag is the text "true". The key other is not an action and is passed over.
    f.tags->answer = R"({"action.5": {"a": "reward", "gid": "g1", "data": {"n": "2", "x": 3}},
                         "action.7": {"a": "reward"}, "disabled.action.7": true,
                         "action.8": {"a": "reward"}, "disabled.action.8": "true",
                         "other": 1})";
    f.events->onEvent("levelUp");
    // An empty event name asks for no tag.
    f.events->onEvent("");
    EXPECT_EQ(f.tags->names, (std::vector<std::string>{"EVENT_levelUp"}));
    EXPECT_EQ(f.ran, (std::vector<std::string>{"reward:2", "reward:"}));
    EXPECT_TRUE(f.logged("key 'action.7' is disabled"));
    // Action 5 has the group g1, so it also writes act_g counters, which have no firstTs. Action 8
    // has no group and writes only its own. The first run in a session sets sessionCount to 1
    // without an operation.
    EXPECT_EQ(f.profile->lines(), (std::vector<std::string>{
                                      "act.5.firstTs=1700000000/insert", "act.5.lastTs=1700000000",
                                      "act.5.count=1/increment", "act.5.sessionCount=1",
                                      "act_g.g1.lastTs=1700000000", "act_g.g1.count=1/increment",
                                      "act_g.g1.sessionCount=1", "act.8.firstTs=1700000000/insert",
                                      "act.8.lastTs=1700000000", "act.8.count=1/increment", "act.8.sessionCount=1"}));
    f.profile->writes.clear();
    f.events->onEvent("levelUp");
    // Index 3 is the fourth write of action 5. The action has already run in this session, so its
    // count now goes up by an increment instead of being set.
    EXPECT_EQ(f.profile->lines()[3], "act.5.sessionCount=1/increment");
}

TEST(MarketingEvents, OneRequestAtATimeAndLateAnswersAreNotActedOn)
{
    EventsFixture f;
    f.events->onEvent("shop");
    f.events->onEvent("shop");
    // While the first request is unanswered, the same event does not send another.
    EXPECT_EQ(f.tags->requests, 1);
    // 2001 times 1,000,000 nanoseconds is 2001 ms, just past the time limit, so even a valid
    // answer is dropped.
    f.platform->steadyNanos = 2001 * 1000000LL;
    TagRecord late;
    late.set = R"({"action.1": {"a": "reward"}})";
    late.valid = true;
    f.tags->held(late);
    EXPECT_TRUE(f.ran.empty());
    EXPECT_TRUE(f.logged("event 'shop' timed out: 2001ms"));

    // Marked late: the next occurrence reads the cache (empty here) and asks again.
    f.tags->answer = R"({"action.1": {"a": "reward"}})";
    f.events->onEvent("shop");
    EXPECT_EQ(f.tags->requests, 2);
    EXPECT_EQ(f.ran.size(), 1u);

    // A locally cached answer is not acted on; a tag that does not parse is reported.
    TagRecord local;
    local.set = R"({"action.1": {"a": "reward"}})";
    // Without a scripted answer the request stays open until the test calls held.
    f.tags->answer.reset();
    f.events->onEvent("menu");
    // The valid flag of this record was not set, which marks it as a local copy and not an answer
    // from the server.
    f.tags->held(local);
    EXPECT_TRUE(f.logged("event 'menu' ignore local cache."));
    // The last field marks the tag as valid, so it gets past the cache check and reaches the
    // parser, which fails on the lone brace.
    f.events->handleEventTag("broken", TagRecord{"{", "", "", "", "", {}, true});
    EXPECT_TRUE(f.logged("failed to parse tag EVENT_broken"));
    EXPECT_EQ(f.ran.size(), 1u);
}

TEST(MarketingEvents, WithoutUsageSharingAKeptEventTagShowsNothing)
{
    EventsFixture f;
    // With the player's yes the server's answer came late and was kept in the cache.
    f.events->onEvent("shop");
    f.platform->steadyNanos = 2001 * 1000000LL;
    TagRecord late;
    late.set = R"({"action.1": {"a": "reward"}})";
    late.valid = true;
    f.tags->held(late);
    writeTagFile(*f.platform, "EVENT_shop", Json::object(), Json{{"set", late.set}});
    TagRecord kept;
    // Proves that the kept tag can be loaded, so the empty result below does not come from a
    // missing file. An empty text means success.
    ASSERT_EQ(loadCachedTag(kept, *f.platform, "EVENT_shop", true), "");

    // The player withdraws it: the next occurrence asks the service, which makes no request and
    // answers with the kept tag as not valid, and nothing runs.
    f.tags->allowed = false;
    f.tags->answer = late.set;
    f.events->onEvent("shop");
    EXPECT_EQ(f.tags->requests, 2);
    EXPECT_TRUE(f.ran.empty());
    EXPECT_TRUE(f.logged("event 'shop' ignore local cache."));

    // With the yes again, the server's answer is acted on.
    f.tags->allowed = true;
    f.tags->answer.reset();
    f.events->onEvent("shop");
    // The clock has not moved since this request was sent, so the same record that came late
    // before is now on time.
    f.tags->held(late);
    EXPECT_EQ(f.ran, std::vector<std::string>{"reward:"});
}

} // namespace vokcentralservices::test
