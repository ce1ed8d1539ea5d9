// The in-house ad-serving component: the request it makes, what each reply becomes, the ad
// kinds' tracking, chain and product-page rules, the mediation driver, and the request against
// the local game server through the game's own networker.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/ads/serviceplatform/MarketingComponent.h"
#include "game/ads/serviceplatform/MarketingIronSourceDriver.h"
#include "game/ads/serviceplatform/MosselLog.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/requests/NetworkerImpl.h"
#include "tests/game/net/NetTestSupport.h"
#include "tests/support/UsageAnswerScope.h"
#include "tools/gameserver/LocalRoutes.h"

namespace marketing_component_test {

using namespace Vexlin::ServicePlatform;

// Ends in a slash because the request path is appended to it directly:
// "3/vtrkrusp/ios/en/MainMenu" follows it in the first test.
constexpr const char* kBase = "https://ads.example.org/";

// Records every post; completes a post only when the test says so.
class RecordingNetworker : public MosselNetworker {
public:
    // One pending request. The completion is kept rather than run, so a test can answer requests
    // late, out of order or not at all.
    struct Request {
        std::string url, body;
        Completion done;
    };
    // Goes into the same list as the posts, with "GET" in place of a body; a tracking post has an
    // empty body, so the two stay distinguishable.
    void Get(const std::string& url, Completion done) override { posts.push_back({url, "GET", std::move(done)}); }
    void Post(const std::string& url, const std::string& body, Completion done) override
    {
        posts.push_back({url, body, std::move(done)});
    }
    std::vector<std::string> Urls() const
    {
        std::vector<std::string> urls;
        for (const auto& post : posts)
            urls.push_back(post.url);
        return urls;
    }
    // In the order sent, loads and tracking together, so a test that indexes into it must count
    // the tracking posts too.
    std::vector<Request> posts;
};

// An ad whose load answers as told and whose show records its callbacks.
class StubAd : public IAd {
public:
    explicit StubAd(bool loads = true) : mLoads(loads) {}
    // Answers before it returns, so a load that reaches this ad is settled by the time the
    // request's completion returns. Each call is counted, which lets a test prove that an ad was
    // asked exactly once.
    void LoadAd(LoadCallback onLoaded) override
    {
        ++loads;
        if (onLoaded)
            onLoaded(mLoads, mLoads ? "loaded" : "stub failed");
    }
    // Keeps the closed and clicked callbacks even when it answers false; the opened and result
    // callbacks are dropped. The test plays the user by calling the kept ones after the show.
    bool Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback, ShowResultCallback) override
    {
        closed = std::move(onClosed);
        clicked = std::move(onClicked);
        return showAnswer;
    }
    // An ad that is able to load still reports false until LoadAd has been called at least once.
    bool IsLoaded() override { return mLoads && loads > 0; }
    std::string ToString() override { return "StubAd"; }

    // The fixed answer of every load, not to be confused with the count of loads below it.
    bool mLoads;
    int loads = 0;
    bool showAnswer = true;
    ClosedCallback closed;
    ClickedCallback clicked;
};

// Makes stub ads and keeps them. The payload and the ad of one CreateAd call have the same index
// in their two vectors, and back() is the newest ad.
class StubDriver : public MosselMarketingDriver {
public:
    explicit StubDriver(std::string name) : mName(std::move(name)) {}
    std::shared_ptr<IAd> CreateAd(const MosselPayload& payload) override
    {
        payloads.push_back(payload);
        // The mere presence of the key "fails" makes an ad whose load fails; its value is not
        // looked at, so {"fails":"0"} fails as well.
        auto ad = std::make_shared<StubAd>(payload.count("fails") == 0);
        made.push_back(ad);
        return ad;
    }
    std::string GetName() override { return mName; }
    // The flag is printed as a number, so true on a driver named "stub" gives "stub:driver1". The
    // setters below write their entries the same way.
    void SetDriverFlag(bool flag) override { calls->push_back(mName + ":driver" + std::to_string(flag)); }
    bool CheckState() override { return false; }
    void SetConsentFlagA(bool flag) override { calls->push_back(mName + ":A" + std::to_string(flag)); }
    void SetUserId(const std::string& id) override { calls->push_back(mName + ":id " + id); }
    void SetThirdPartyAdsOptOut(bool optOut) override { calls->push_back(mName + ":optOut" + std::to_string(optOut)); }
    void SetConsentFlagB(bool flag) override { calls->push_back(mName + ":B" + std::to_string(flag)); }
    void SetConsentFlagC(bool flag) override { calls->push_back(mName + ":C" + std::to_string(flag)); }

    std::string mName;
    std::vector<MosselPayload> payloads;
    std::vector<std::shared_ptr<StubAd>> made;
    // Held by a shared pointer so that two drivers can be given the same list, which then shows
    // the order of calls across both.
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
};

// A switch that the test can turn while the component holds it, to show that it is read again for
// each request.
class FixedThrottle : public MosselThrottle {
public:
    bool IsEnabled() override { return enabled; }
    bool enabled = true;
};

class MarketingComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures the fixture, so TearDown has to remove it before the fixture and its
        // log go.
        SetMosselLogSink([this](const std::string& line) { log.push_back(line); });
        networker = std::make_shared<RecordingNetworker>();
        driver = std::make_shared<StubDriver>("stub");
        // The factory hands over a raw pointer that the fixture now owns. The last argument lists
        // the hosts, besides the service's own origin, to which tracking may be posted.
        component.reset(CreateMarketingComponent({driver}, networker, kBase, "vtrkrusp", "ios", "en",
                                                 {"track.example.org"}));
        throttle = std::make_shared<FixedThrottle>();
        component->SetThrottle(throttle);
    }
    void TearDown() override
    {
        // The recorded completions and show callbacks hold the component's ads: let them go.
        networker->posts.clear();
        // The comma joins both assignments into one loop body; with a semicolon and no braces the
        // second would fall outside the loop. Clearing both lets go of the ads held by these
        // callbacks, which could otherwise keep each other alive.
        for (const auto& ad : driver->made)
            ad->closed = nullptr, ad->clicked = nullptr;
        SetMosselLogSink(nullptr);
        SetMosselLogLevel(kMosselWarn);
    }

    // LoadAd answered with (status, body); what the caller heard.
    std::string Load(int status, const std::string& body)
    {
        // Appended to, never assigned, so that a second answer shows: a chain that reported each
        // link would give "failed:stub failedloaded:loaded" instead of "loaded:loaded". The tests
        // that expect a single answer rest on this.
        std::string heard;
        // Both callbacks refer to the local string above, so the completion stored in the
        // networker must not be run again once this helper has returned.
        component->LoadAd(
            "MainMenu", "u-1", {},
            [&heard](bool ok, const std::string& message) { heard += (ok ? "loaded:" : "failed:") + message; },
            [&heard](MOSSEL_ERROR kind, int code) { heard += "error:" + std::to_string(kind) + "/" + std::to_string(code); });
        // back() on an empty vector is undefined, so a load that left no request at all ends here
        // with a text that no test expects.
        if (networker->posts.empty())
            return "no request";
        // Calls a copy: a completion that sends another request grows the list, and the
        // reallocation would otherwise move the function while it is running.
        auto done = networker->posts.back().done;
        done(status, body);
        return heard;
    }

    // Requests leave only while the usage-sharing answer is yes, so this holds for the whole of
    // each test. As the first member it is destroyed last, after the component.
    Tavo::test::UsageAnswerScope given;
    std::vector<std::string> log;
    std::shared_ptr<RecordingNetworker> networker;
    std::shared_ptr<StubDriver> driver;
    std::unique_ptr<MarketingComponent> component;
    std::shared_ptr<FixedThrottle> throttle;
};

TEST_F(MarketingComponentTest, TheRequestIsAPostOfTheTargetingDocumentToThePlacementsAddress)
{
    // The caller's own "uuid" is overwritten by the id argument: "other" goes in and "u-1" comes
    // out. The expected body lists its keys in byte order, where the capital T of "TotPrch" comes
    // before the small g of "gamesPlayed". Empty callbacks are allowed.
    component->LoadAd("MainMenu", "u-1", {{"gamesPlayed", "3"}, {"TotPrch", "0"}, {"uuid", "other"}}, {}, {});
    ASSERT_EQ(networker->posts.size(), 1u);
    EXPECT_EQ(networker->posts[0].url, "https://ads.example.org/3/vtrkrusp/ios/en/MainMenu");
    EXPECT_EQ(networker->posts[0].body, "{\"game_variables\":{\"TotPrch\":\"0\",\"gamesPlayed\":\"3\",\"uuid\":\"u-1\"}}\n");
    // The address has the same form as for LoadAd; what sets the two requests apart is the extra
    // "placement_type" in the body.
    component->GetAds("Shop", "u-2", {{"a", "1"}}, {}, {});
    EXPECT_EQ(networker->posts[1].url, "https://ads.example.org/3/vtrkrusp/ios/en/Shop");
    EXPECT_EQ(networker->posts[1].body,
              "{\"game_variables\":{\"a\":\"1\",\"uuid\":\"u-2\"},\"placement_type\":\"persistent-ads\"}\n");
    // Takes effect from the next request; the game, platform and language parts stay as they were
    // given at creation.
    component->SetBaseUrl("https://staging.example.org/");
    component->LoadAd("GameOver", "u-1", {}, {}, {});
    EXPECT_EQ(networker->posts[2].url, "https://staging.example.org/3/vtrkrusp/ios/en/GameOver");
    // The last completed request is kept.
    networker->posts[0].done(200, "{}");
    // The first request was answered while two later ones were still pending, so this status
    // follows the order of completion, not of sending.
    EXPECT_EQ(component->GetLastHttpStatus(), 200);
    EXPECT_EQ(component->GetLastResponseBody(), "{}");
    // At the default threshold nothing below WARN is written.
    for (const std::string& line : log)
        EXPECT_TRUE(line.rfind("WARN", 0) == 0 || line.rfind("ERROR", 0) == 0) << line;
}

// Covers the conditions that stop a request before the networker is reached. They differ in who
// hears of it: a missing id goes to the error callback, while the throttle and the consent rule
// answer LoadAd's loaded callback with false.
TEST_F(MarketingComponentTest, NoUuidAThrottleOrNoUsageConsentSendsNothing)
{
    std::vector<std::string> heard;
    component->LoadAd(
        "MainMenu", "", {}, [&heard](bool, const std::string&) { heard.push_back("loaded"); },
        [&heard](MOSSEL_ERROR kind, int code) { heard.push_back("error " + std::to_string(kind) + "/" + std::to_string(code)); });
    EXPECT_EQ(heard, std::vector<std::string>{"error 0/0"});
    throttle->enabled = false;
    component->LoadAd(
        "MainMenu", "u-1", {}, [&heard](bool ok, const std::string& m) { heard.push_back(std::to_string(ok) + m); }, {});
    // The leading 0 is the false result turned into text, followed directly by the message.
    EXPECT_EQ(heard.back(), "0MarketingComponent throttled off: skipping LoadAd");
    component->GetAds(
        "Shop", "u-1", {}, [&heard](std::vector<std::shared_ptr<PersistentAd>>) { heard.push_back("ads"); },
        [&heard](MOSSEL_ERROR) { heard.push_back("ads error"); });
    // Still the two entries from the loads: a throttled GetAds calls neither of its callbacks, so
    // a caller must not wait for one.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_TRUE(networker->posts.empty());
    // Asked again on every request.
    throttle->enabled = true;
    component->LoadAd("MainMenu", "u-1", {}, {}, {});
    // This one request is the baseline for the loop below, where the count has to stay at 1 for
    // both answers.
    EXPECT_EQ(networker->posts.size(), 1u);
    // The targeting describes the player: nothing goes before the answer, nor after a refusal.
    for (Tavo::UsageAnswer answer : {Tavo::UsageAnswer::kNone, Tavo::UsageAnswer::kRefused}) {
        // Changed while the same component lives on, which shows that the answer is read at
        // request time and not kept from creation.
        Tavo::UsageConsent::SetAnswer(answer);
        component->LoadAd(
            "MainMenu", "u-1", {}, [&heard](bool ok, const std::string& m) { heard.push_back(std::to_string(ok) + m); }, {});
        EXPECT_EQ(heard.back(), "0MarketingComponent without usage-sharing consent: skipping LoadAd");
        component->GetAds("Shop", "u-1", {}, {}, {});
        EXPECT_EQ(networker->posts.size(), 1u);
    }
}

// Runs a table of replies through one component without resetting it, so the current ad left by
// one row is the starting point of the next.
TEST_F(MarketingComponentTest, EachReplyBecomesAnAdOrAFailure)
{
    const std::string one = R"({"provider":"stub","id":"7","payload":{"asset":"a.png","n":3,"deep":{}}})";
    struct Case {
        int status;
        std::string body;
        std::string heard;
        std::string current;  // the current ad's description, up to its first line feed
    };
    // A 2xx reply without a usable ad is reported as a failed load, and the empty ad becomes
    // current. Other statuses go to the error callback with a kind and the code: 404 gives kind 1,
    // while 503, 0 and -1 give kind 2. A lone description becomes a tracked ad, a list of two
    // becomes a chain. "ads" must be an array; an object there counts as no ad.
    const Case cases[] = {
        {200, R"({"ads":[]})", "failed:EmptyAssetURL", "NoAdImpl"},
        {200, "{}", "failed:EmptyAssetURL", "NoAdImpl"},
        {200, "not json", "failed:EmptyAssetURL", "NoAdImpl"},  // a parse that fails is no ad
        {200, R"({"ads":[{"provider":"st)", "failed:EmptyAssetURL", "NoAdImpl"},
        {200, "[1,2]", "failed:EmptyAssetURL", "NoAdImpl"},
        {200, R"({"provider":"unknown"})", "failed:EmptyAssetURL", "NoAdImpl"},
        {200, R"({"ads":{"x":)" + one + "}}", "failed:EmptyAssetURL", "NoAdImpl"},
        {204, one, "failed:EmptyAssetURL", "NoAdImpl"},
        {200, one, "loaded:loaded", "TrackedAd: "},
        {200, R"({"ads":[)" + one + "," + one + "]}", "loaded:loaded", "FallBackAdImpl: "},
        {404, one, "error:1/404", ""},
        {503, one, "error:2/503", ""},
        {-1, "", "error:2/-1", ""},  // cancelled: a failed request, not an empty success
        {0, "", "error:2/0", ""},
    };
    for (const Case& c : cases) {
        // Taken before the load so that the error rows have something to compare with. The 404 row
        // follows the list of two, so the chain's full description must still be there afterwards,
        // and likewise for the three rows after it.
        const std::string before = component->GetCurrentAd()->ToString();
        EXPECT_EQ(Load(c.status, c.body), c.heard) << c.status << " " << c.body;
        const std::string current = component->GetCurrentAd()->ToString();
        if (c.current.empty())
            EXPECT_EQ(current, before) << "a failed request keeps the current ad";
        else
            EXPECT_EQ(current.substr(0, current.find('\n')), c.current) << c.body;
    }
    // The single description: its id and provider reach the driver's ad, its payload the driver
    // (numbers as their text, objects left out).
    Load(200, one);
    EXPECT_EQ(driver->made.back()->mId, "7");
    EXPECT_EQ(driver->made.back()->mProvider, "stub");
    EXPECT_EQ(driver->payloads.back(), (MosselPayload{{"asset", "a.png"}, {"n", "3"}}));
    EXPECT_TRUE(component->IsAdLoaded());
}

// Checks the address rules on their own first, then through ads that are shown, clicked and
// closed.
TEST_F(MarketingComponentTest, OnlyHttpsTrackingOnConfiguredHostsOrTheServiceItselfIsPosted)
{
    // The whole host has to match, without regard to case: "track.example.org.evil.org" merely
    // begins with an allowed host and is refused. A port is accepted when it is in range, so 8443
    // passes and 99999, above 65535, does not. A user part or a space also rules an address out.
    const std::pair<std::string, bool> urls[] = {
        {"https://track.example.org/v?id=1", true},
        {"HTTPS://TRACK.example.org:8443/v", true},
        {"https://ads.example.org/track", true},  // the service's own origin
        {"http://track.example.org/v", false},
        {"https://evil.example.org/v", false},
        {"https://track.example.org.evil.org/v", false},
        {"https://user@track.example.org/v", false},
        {"https://track.example.org/v x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://track.example.org:99999/v", false},
        {"", false},
    };
    // The second member is the service's own origin, without a trailing slash. Checked returns an
    // accepted address unchanged and an empty string for a refused one, so callers need to test
    // for empty before posting.
    MosselTrackingRules rules{{"track.example.org"}, "https://ads.example.org"};
    for (const auto& [url, allowed] : urls)
        EXPECT_EQ(rules.Checked(url), allowed ? url : std::string()) << url;

    // A shown ad posts its view once; each click posts the click before the caller hears of it.
    Load(200, R"({"provider":"stub","view_track":"https://track.example.org/view","click_track":"https://track.example.org/click"})");
    std::vector<std::string> order;
    bool closedClicked = false;
    EXPECT_TRUE(component->ShowAd([&](bool clicked) { closedClicked = clicked; }, {}, {}));
    EXPECT_EQ(networker->Urls().back(), "https://track.example.org/view");
    // The driver keeps every ad it made, so this reference stays valid after the close below makes
    // the component drop the ad.
    StubAd& shown = *driver->made.back();
    EXPECT_FALSE(shown.clicked());
    EXPECT_FALSE(shown.clicked());
    // Counted from the start of the test: the load request, one view and two clicks. The view is
    // not repeated for a click, but each click is posted again.
    EXPECT_EQ(networker->posts.size(), 4u);
    EXPECT_EQ(networker->posts[2].url, "https://track.example.org/click");
    EXPECT_EQ(networker->posts[2].body, "");
    // The stub closes without an argument; that the caller still hears true means the wrapping ad
    // remembered the clicks above.
    shown.closed();
    EXPECT_TRUE(closedClicked);
    EXPECT_FALSE(component->IsAdLoaded());  // closed: dropped
    // Addresses elsewhere are not fetched at all.
    Load(200, R"({"provider":"stub","view_track":"http://track.example.org/view","click_track":"https://x.org/c"})");
    // Taken after the load's own request, so only a view or click post could raise it.
    const std::size_t posts = networker->posts.size();
    component->ShowAd({}, {}, {});
    driver->made.back()->clicked();
    EXPECT_EQ(networker->posts.size(), posts);
    // A wrapped ad that does not show posts no view.
    Load(200, R"({"provider":"stub","view_track":"https://track.example.org/view"})");
    // Set after the load and before the show: the ad loads normally and only its show is refused.
    driver->made.back()->showAnswer = false;
    EXPECT_FALSE(component->ShowAd({}, {}, {}));
    // The one extra request is the load itself; a view post would have made it two.
    EXPECT_EQ(networker->posts.size(), posts + 1);
}

// Replies holding several ads are tried in list order until one loads, and the caller gets a
// single answer for the whole list.
TEST_F(MarketingComponentTest, AChainLoadsTheFirstAdThatLoadsAndAnswersOnce)
{
    const std::string failing = R"({"provider":"stub","id":"a","payload":{"fails":"1"}})";
    const std::string good = R"({"provider":"stub","id":"b"})";
    EXPECT_EQ(Load(200, R"({"ads":[)" + failing + "," + good + "]}"), "loaded:loaded");
    ASSERT_EQ(driver->made.size(), 2u);
    // One load each: the failing first ad is not tried again, and the second is asked only because
    // the first failed. The first failure never reaches the caller, whose text is just
    // "loaded:loaded".
    EXPECT_EQ(driver->made[0]->loads, 1);
    EXPECT_EQ(driver->made[1]->loads, 1);
    EXPECT_TRUE(component->IsAdLoaded());
    // Every link failing: one answer, the last failure's.
    EXPECT_EQ(Load(200, R"({"ads":[)" + failing + "," + failing + "]}"), "failed:stub failed");
    // Right after creation, and after a close, the empty ad ends a show at once.
    std::unique_ptr<MarketingComponent> fresh(CreateMarketingComponent({driver}, networker, kBase, "g", "p", "l"));
    // Starts as true so that the false checked at the end can only come from the callback having
    // run.
    bool closed = true;
    EXPECT_FALSE(fresh->ShowAd([&closed](bool clicked) { closed = clicked; }, {}, {}));
    EXPECT_FALSE(closed);
}

TEST_F(MarketingComponentTest, AnItemOfTheProductPageWrapsTheAdWhoseClickIsLeftToIt)
{
    // The "app_store_view_item_id" key in the payload is what selects the product-page ad; its
    // value "123" becomes the item identifier.
    Load(200, R"({"provider":"stub","id":"9","payload":{"app_store_view_item_id":"123"}})");
    // The first line of the description names the outermost ad, and the lines after it give its
    // fields.
    const std::string text = component->GetCurrentAd()->ToString();
    EXPECT_EQ(text.substr(0, text.find('\n')), "AppStoreViewAd: ");
    EXPECT_NE(text.find("  mItemIdentifier: '123',"), std::string::npos);
    EXPECT_EQ(driver->made.back()->mId, "");  // the product-page ad carries no id or provider
    component->ShowAd({}, {}, {});
    // The driver's newest ad is the one wrapped by the product-page ad, so calling its callback
    // travels through the wrapper.
    StubAd& inner = *driver->made.back();
    // This platform has no product page: the click is left to the ad.
    EXPECT_TRUE(inner.clicked());
}

// Persistent ads come back as a list of records that the caller draws itself; nothing is created
// through the driver or shown by the component.
TEST_F(MarketingComponentTest, PersistentAdsAreRecordsOfTheReply)
{
    std::vector<std::shared_ptr<PersistentAd>> ads;
    std::vector<int> errors;
    // Sends one request and answers it at once. The list is emptied first, so after an error it is
    // empty and cannot show the previous reply's ads. Unlike LoadAd's error callback, this one
    // gets only the kind.
    const auto get = [&](int status, const std::string& body) {
        ads.clear();
        component->GetAds(
            "Shop", "u", {}, [&ads](std::vector<std::shared_ptr<PersistentAd>> list) { ads = std::move(list); },
            [&errors](MOSSEL_ERROR kind) { errors.push_back(kind); });
        networker->posts.back().done(status, body);
    };
    get(404, "{}");
    EXPECT_EQ(errors, std::vector<int>{1});
    get(200, "not json");
    // Unreadable text with status 200 gives an empty list and no error; the final count of one
    // error, from the 404, confirms it.
    EXPECT_TRUE(ads.empty());
    get(200, R"({"ads":[{"id":"p1","payload":{"asset":"https://cdn/x.png","action":"openstore"},)"
             R"("view_track":"https://track.example.org/v","click_track":"http://bad/c"},7]})");
    // The reply's array has two entries, but the bare 7 is not an object and is skipped without
    // spoiling the record before it.
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0]->GetAssetUrl(), "https://cdn/x.png");
    EXPECT_EQ(ads[0]->GetAction(), "openstore");
    EXPECT_EQ(ads[0]->GetId(), "p1");
    EXPECT_FALSE(ads[0]->IsAppStoreViewLoaded());
    // Only tracking can add requests from here on: the view adds one and the two actions add none.
    const std::size_t posts = networker->posts.size();
    ads[0]->TrackView();
    EXPECT_EQ(networker->posts.size(), posts + 1);
    EXPECT_TRUE(ads[0]->TrackAction(false));  // no item: the caller carries out the action
    EXPECT_FALSE(ads[0]->TrackAction(true));
    EXPECT_EQ(networker->posts.size(), posts + 1);  // the refused action address is never posted
    // A refused address is replaced by an empty one when the record is made, so it does not appear
    // in the description either.
    EXPECT_NE(ads[0]->ToString().find("  trackActionUrl: ''\n"), std::string::npos);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MarketingComponentTest, SettingsReachEveryDriverInNameOrder)
{
    auto other = std::make_shared<StubDriver>("alpha");
    // Both drivers now write to one list, which is what makes their relative order visible.
    other->calls = driver->calls;
    // Passed as "stub" then "alpha", yet the list below has "alpha" first: the order comes from
    // the drivers' names, not from this argument. Each setting reaches both drivers before the
    // next one starts.
    std::unique_ptr<MarketingComponent> both(CreateMarketingComponent({driver, other}, networker, kBase, "g", "p", "l"));
    both->SetDriverFlag(true);
    both->SetUserId("corvane-1");
    both->SetConsentFlagA(true);
    both->SetThirdPartyAdsOptOut(true);
    both->SetConsentFlagB(false);
    both->SetConsentFlagC(true);
    EXPECT_TRUE(both->GetDriverFlag());
    EXPECT_EQ(*driver->calls,
              (std::vector<std::string>{"alpha:driver1", "stub:driver1", "alpha:id corvane-1", "stub:id corvane-1",
                                        "alpha:A1", "stub:A1", "alpha:optOut1", "stub:optOut1", "alpha:B0", "stub:B0",
                                        "alpha:C1", "stub:C1"}));
}

// The process-wide controller the mediation driver forwards to.
class RecordingAdController : public MosselAdController {
public:
    // Reports success before it returns, so the mediation ad's load is settled within the
    // request's completion.
    void LoadInterstitial(const std::string& placement, IAd::LoadCallback onLoaded) override
    {
        loads.push_back(placement);
        if (onLoaded)
            onLoaded(true, "");
    }
    // Drops every callback, so no close can come from this controller. A close that a test hears
    // was therefore made by the ad itself.
    bool ShowInterstitial(const std::string& placement, IAd::ClosedCallback, IAd::ClickedCallback,
                          IAd::OpenedCallback, IAd::ShowResultCallback) override
    {
        shows.push_back(placement);
        return showAnswer;
    }
    bool IsInterstitialReady() override { return true; }
    std::vector<std::string> loads, shows;
    // Refuses at first; the test switches it on to compare both outcomes.
    bool showAnswer = false;
};

TEST(MarketingIronSourceDriverTest, AMediationReplyIsATrackedInterstitialOfItsAdUnit)
{
    Tavo::test::UsageAnswerScope given;
    auto controller = std::make_shared<RecordingAdController>();
    // Process-wide state: set before any ad is loaded, and cleared near the end so that later
    // tests do not reach this controller.
    SetAdController(controller);
    auto networker = std::make_shared<RecordingNetworker>();
    std::shared_ptr<IMarketingIronSourceDriver> mediation = CreateIronSourceDriver();
    // The name is also the key that a reply's "provider" must carry for this driver to make the
    // ad.
    EXPECT_EQ(mediation->GetName(), "google_dfp");
    EXPECT_FALSE(mediation->CheckState());
    std::unique_ptr<MarketingComponent> component(
        CreateMarketingComponent({mediation}, networker, kBase, "vtrkrusp", "ios", "en"));
    // Left unanswered on purpose as posts[0]; it is completed further down to replace the current
    // ad without a new request. Having no callbacks, it can be answered late without touching
    // anything else.
    component->LoadAd("GameOver", "u", {}, {}, {});
    bool loaded = false;
    component->LoadAd("GameOver", "u", {}, [&loaded](bool ok, const std::string&) { loaded = ok; }, {});
    // Answers the second request. The "ad_unit_id" becomes the placement that the controller is
    // asked to load and show.
    networker->posts.back().done(200, R"({"provider":"google_dfp","payload":{"ad_unit_id":"unit-5"}})");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(controller->loads, std::vector<std::string>{"unit-5"});
    // The component's current ad is the tracking wrapper, so the mediation ad has to be reached
    // through it.
    IAd* inner = component->GetCurrentAd()->GetWrappedAd();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->ToString(), "IronSourceAd: \n  mPlacementName: 'unit-5',\n  mIsAdLoaded: false\n");
    EXPECT_FALSE(component->IsAdLoaded());  // even after its load reported success
    // A refused show ends the ad at once, through onClosed, once.
    int closed = 0;
    EXPECT_FALSE(component->ShowAd([&closed](bool) { ++closed; }, {}, {}));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(controller->shows, std::vector<std::string>{"unit-5"});
    // A shown one leaves the close to the controller.
    networker->posts[0].done(200, R"({"provider":"google_dfp","payload":{"ad_unit_id":"unit-6"}})");
    controller->showAnswer = true;
    EXPECT_TRUE(component->ShowAd([&closed](bool) { ++closed; }, {}, {}));
    // Still the one close of the refused show: this controller accepted the second show and never
    // reports its end.
    EXPECT_EQ(closed, 1);
    // Without its key the payload gives no ad.
    EXPECT_EQ(mediation->CreateAd({})->ToString(), "NoAdImpl");
    SetAdController(nullptr);
    // Starts as true, so the check below proves that the callback was called with false and not
    // simply skipped when no controller is set.
    bool answered = true;
    mediation->LoadInterstitial("x", [&answered](bool ok, const std::string&) { answered = ok; });
    EXPECT_FALSE(answered);
    networker->posts.clear();
}

// The component over the game's networker and the local game server: the request the server
// takes, and the ad of its reply with tracking on the server itself.
TEST(MarketingLoopbackTest, ThePlacementRequestIsWhatTheLocalServerExpects)
{
    Tavo::test::UsageAnswerScope given;
    // The process id keeps test runs that go on at the same time out of each other's folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavo-mossel-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server starts. "{server}" is filled in by the server with its own address, as the asset
    // check further down shows.
    std::ofstream(folder / "data" / "mossel.json")
        << R"({"placements": {"MainMenu": {"ads": [{"provider": "stub", "id": "m-1",)"
           R"( "view_track": "{server}/ads/track?event=view&id=m-1",)"
           R"( "click_track": "https://elsewhere.example.org/click", "payload": {"asset": "{server}/a.png"}}]}},)"
           R"( "default": {"ads": []}})";
    TavoServer::LocalGameServer local(folder.string());
    std::string error;
    ASSERT_TRUE(local.Start(error)) << error;
    auto http = NetTest::MakeHttpDriver();
    Tavo::NetworkServiceManager::SetDefaultHttpDriver(http.get());
    {
        auto service = std::make_unique<Tavo::NetworkServiceManager>(http.get());
        // Owns the tasks that the networker hands out as raw pointers. Nothing runs them until
        // runAll does, so each send below needs a runAll before its result is checked.
        std::vector<std::unique_ptr<Tavo::IDataTask>> tasks;
        auto networker = std::make_shared<Tavo::NetworkerImpl>(
            service.get(), [&tasks](Tavo::IDataTask* task, const std::string&) { tasks.emplace_back(task); }, nullptr);
        auto driver = std::make_shared<StubDriver>("stub");
        // Plain http, yet the view address on this server is still posted: the service's own
        // origin is accepted as it stands, and https is demanded of the other hosts.
        const std::string base = "http://127.0.0.1:" + std::to_string(local.Server().GetPort()) + "/ads/";
        std::unique_ptr<MarketingComponent> component(
            CreateMarketingComponent({driver}, networker, base, "vtrkrusp", "ios", "en"));
        const auto runAll = [&] {
            // Goes by index and reads the size anew each round, because a completion may send
            // another request and so grow the vector while it is being walked.
            for (std::size_t i = 0; i < tasks.size(); ++i) {
                tasks[i]->Update(http.get());
                NetTest::RunUntil(*http, [&] { return tasks[i]->GetStatus() >= Tavo::TASK_DONE; });
            }
        };
        std::string heard;
        component->LoadAd(
            "MainMenu", "u-1", {{"gamesPlayed", "3"}},
            [&heard](bool ok, const std::string& message) { heard = (ok ? "loaded:" : "failed:") + message; },
            [&heard](MOSSEL_ERROR kind, int code) { heard = "error " + std::to_string(kind) + "/" + std::to_string(code); });
        runAll();
        EXPECT_EQ(heard, "loaded:loaded");
        const auto requests = local.Server().GetRequests("/ads/3/vtrkrusp/ios/en/MainMenu");
        // Checked with ASSERT because the lines after it index the first element.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_NE(requests[0].body.find("\"game_variables\""), std::string::npos) << requests[0].body;
        ASSERT_EQ(driver->payloads.size(), 1u);
        EXPECT_EQ(driver->payloads[0].at("asset"), "http://127.0.0.1:" + std::to_string(local.Server().GetPort()) + "/a.png");
        // Shown: the view goes to the server's own tracking; the click address elsewhere is dropped.
        EXPECT_TRUE(component->ShowAd({}, {}, {}));
        // The component was created without a list of tracking hosts, so the click address, which
        // lies outside the service's origin, has nowhere it may go. Only the view can reach the
        // server.
        driver->made.back()->clicked();
        runAll();
        const auto tracking = local.Server().GetRequests("/ads/track");
        ASSERT_EQ(tracking.size(), 1u);
        EXPECT_EQ(tracking[0].Param("event"), "view");
        // A placement with no ad, and a request of another form, which the server refuses.
        component->LoadAd("Shop", "u-1", {}, [&heard](bool ok, const std::string& m) { heard = std::to_string(ok) + m; }, {});
        runAll();
        // "Shop" is not among the placements of the file, so the server answers with the default
        // entry, whose list is empty.
        EXPECT_EQ(heard, "0EmptyAssetURL");
        // Sent through the networker directly, since the component itself stops a request with an
        // empty id and the server would never see it.
        networker->Post(base + "3/vtrkrusp/ios/en/MainMenu", R"({"game_variables":{"uuid":""}})",
                        [&heard](int code, const std::string&) { heard = std::to_string(code); });
        runAll();
        EXPECT_EQ(heard, "503");  // the game's networker reports an error reply as a failed request
        // The tasks go before the service they came from. The networker keeps a plain pointer to
        // that service until the block ends, so nothing may be sent after the reset.
        tasks.clear();
        service.reset();
    }
    Tavo::NetworkServiceManager::DestroyInstance();
    // The default is a plain pointer to the driver freed on the next line, so it must be cleared
    // first or it would dangle.
    Tavo::NetworkServiceManager::SetDefaultHttpDriver(nullptr);
    http.reset();  // its open connections first: the server waits for them
    local.Stop();
    std::filesystem::remove_all(folder);
}

} // namespace marketing_component_test
