/*
 * Checks the application layer's small rule tables and helpers with GoogleTest, mostly by running
 * rows of input and expected output through one function in a loop. Parts that talk to the
 * platform, the sound, the screens or the player's data get fakes instead, which write to a
 * journal or keep lists that the test reads afterwards. Several tests walk one object through a
 * sequence of states, so the order of their statements is part of the check. The update dialog
 * manager and the build number provider are shared instances, which is why those tests reset or
 * reconfigure them. The last test asks the engine's object factory for layout readers by name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "app/application/parts/BuildNumberProvider.h"
#include "game/features/content/digests/ContentDigestsListFilter.h"
#include "app/application/parts/DesignResolution.h"
#include "app/application/parts/DeviceIdentity.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/parts/GameStates.h"
#include "app/application/parts/OfflineLeaderboard.h"
#include "app/application/parts/OpenUrlGifts.h"
#include "app/application/parts/PushNotificationRegistrationMetrics.h"
#include "app/application/parts/RevenueSdkValues.h"
#include "app/application/parts/UpdateDialogManager.h"
#include "game/net/requests/ContentUpdateRequestQueue.h"
#include "engine/base/ObjectFactory.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/boosts/screens/CLInventoryList.h"
#include "game/features/boosts/screens/CSInventory.h"
#include "game/features/quests/screens/VKQScreens.h"
#include "game/features/tournaments/screens/TourLobby.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/ingame/boosts/CLInGameBoostView.h"
#include "game/ingame/boosts/InGameUIReaders.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/menus/CSGameBrightness.h"
#ifdef TAVO_DEBUG_TOOLS
#include "game/screens/debug/CSServerSelect.h"
#endif
#include "tests/app/application/AppGameFakes.h"

namespace {

// The reader works on a mutable character range, so the text is copied first and the caller's
// string stays as it was. The result is false when parsing fails, which callers assert on before
// they use the output.
bool ParseAppJson(const std::string& text, Tavo::StructuredData& out)
{
    std::string copy = text;
    Tavo::JsonReader reader;
    return reader.Parse(copy.data(), copy.data() + copy.size(), out, nullptr);
}

TEST(AppTables, DesignSizeFollowsTheDeviceWidth)
{
    struct Case {
        int32_t device, width, height, sizeClass;
    };
    // The rows sit on both sides of each step: the design width is the largest step not above the
    // device width, and anything under 640 gets 320. So 767 still gives 640x960 and 768 gives
    // 768x1024, while 9000 stays at the top step.
    const Case cases[] = {{0, 320, 480, 1},       {479, 320, 480, 1},    {639, 320, 480, 1},
                          {640, 640, 960, 2},     {767, 640, 960, 2},    {768, 768, 1024, 2},
                          {1079, 768, 1024, 2},   {1080, 1080, 1920, 3}, {1536, 1536, 2048, 3},
                          {2047, 1536, 2048, 3},  {2048, 2048, 2732, 3}, {9000, 2048, 2732, 3}};
    for (const Case& c : cases) {
        const Tavo::DesignSize size = Tavo::GetDesignResolution(c.device);
        EXPECT_EQ(size.width, c.width) << c.device;
        EXPECT_EQ(size.height, c.height) << c.device;
        // The size class is asked for the design width, not the device width. A device 1079 wide
        // is first brought down to 768 and so lands in class 2; class 3 begins with the 1080
        // design and also covers 1536 and 2048.
        EXPECT_EQ(Tavo::GetScreenSizeClass(size.width), c.sizeClass) << c.device;
    }
}

TEST(AppTables, GameStateNames)
{
    // The numbering has gaps: 9 and 14 lie next to named states yet give "Unknown", as does a
    // negative state. A lookup that used the state directly as an array index would fail on -1.
    const std::map<int32_t, std::string> names = {{0, "None"},   {3, "LOADING"},  {6, "MAINMENU"},
                                                  {8, "GAME"},   {9, "Unknown"},  {10, "GAMEOVER"},
                                                  {13, "DAILY_CHALLENGE"}, {14, "Unknown"}, {-1, "Unknown"}};
    for (const auto& [state, name] : names)
        EXPECT_EQ(Tavo::GetGameStateName(state), name) << state;
}

// Holds the fakes and switches behind one events view. Members are initialised in declaration
// order, so the journal has to stay above the fakes that are built from it.
struct EventsRig {
    AppTest::Journal journal;
    AppTest::FakeData data{journal};
    AppTest::FakePlatform platform{journal};
    AppTest::FakeSound sound{journal};
    std::vector<std::string> actions;
    bool contentReady = false;
    bool reachable = true;
    std::set<std::string> availableGems;

    // The callbacks capture this rig, so it must outlive the view and stay at the same address. In
    // return they read its members at call time: a test can change reachable, contentReady or
    // availableGems after Make and the next query sees the new value.
    Tavo::EventsWebView Make()
    {
        Tavo::EventsWebViewHost host;
        host.data = &data;
        host.platform = &platform;
        host.sound = &sound;
        // Answers true for this one name, so the events feature counts as switched on and a
        // question about any other throttle gets false.
        host.isThrottleEnabled = [](const std::string& name) { return name == "enableWebEvents"; };
        host.isNetworkReachable = [this] { return reachable; };
        host.isRareGemAvailable = [this](const std::string& gem) { return availableGems.count(gem) != 0; };
        host.isContentReady = [this] { return contentReady; };
        host.processAction = [this](const std::string& action, const std::string&) { actions.push_back(action); };
        return Tavo::EventsWebView(std::move(host));
    }
};

TEST(AppTables, EventsQueryEncodesEveryValueAndCarriesNoTokenOrId)
{
    struct Case {
        const char* url;
        bool loggedIn, limited, apple;
        const char* expectedQuery;
    };
    const std::string tail = "client_version=4%2e0%20beta&platform=IPHONE";
    // The separator depends on whether the address already has a query: "?" opens one and "&"
    // continues "?a=1". Only the limited login adds a parameter in front of the common tail; a
    // full login, an Apple sign-in and a guest all produce the same text.
    const Case cases[] = {
        {"https://e.example/p", false, false, false, "?"},
        {"https://e.example/p?a=1", false, false, false, "&"},
        {"https://e.example/p", true, false, false, "?"},
        {"https://e.example/p", true, true, false, "?limited_login=1&"},
        {"http://e.example/p", true, false, false, "?"},
        {"https://e.example/p", false, false, true, "?"},
    };
    for (const Case& c : cases) {
        EventsRig rig;
        rig.data.loggedIn = c.loggedIn;
        rig.data.limitedLogin = c.limited;
        rig.data.appleSignedIn = c.apple;
        // The identifiers contain characters that need encoding, so a leaked user id would show up
        // as "u%20..." even under an unexpected parameter name. That is why the search below looks
        // for this fragment as well as for the parameter names.
        rig.data.userId = "u &1";
        rig.data.appleId = "a/b";
        Tavo::EventsWebView view = rig.Make();
        std::string url = c.url;
        view.AppendUserQuery(url);
        EXPECT_EQ(url, std::string(c.url) + c.expectedQuery + tail) << c.url;
        for (const char* id : {"user_id", "apple_id", "device_id", "secondary_id", "oauth_token", "u%20"})
            EXPECT_EQ(url.find(id), std::string::npos) << id << " in " << url;
    }
}

TEST(AppTables, EventsConfigurationAndAvailability)
{
    struct Case {
        const char* json;
        bool events, notification;
        const char* button;
        const char* path;
    };
    // The settings arrive in loose types. For the flags, the string "1", a true and the integer 3
    // count as set, while "false", "yes" and the fraction 1.5 do not. Numbers are accepted as
    // text, so 42 becomes "42" and 7 becomes "7". An empty or absent button name falls back to
    // "Daily Event", and leading slashes are stripped from the path.
    const Case cases[] = {
        {R"({"webEvents":{"eventsAvailable":"1","notificationAvailable":true,"buttonName":42,)"
         R"("eventsAccessURL":"//events/home"}})",
         true, true, "42", "events/home"},
        {R"({"webEvents":{"eventsAvailable":"false","notificationAvailable":3,"buttonName":""}})", false, true,
         "Daily Event", ""},
        {R"({"webEvents":{"eventsAvailable":"yes","notificationAvailable":1.5,"eventsAccessURL":7}})", false, false,
         "Daily Event", "7"},
    };
    for (const Case& c : cases) {
        EventsRig rig;
        Tavo::EventsWebView view = rig.Make();
        Tavo::StructuredData config;
        ASSERT_TRUE(ParseAppJson(c.json, config)) << c.json;
        view.ParseAvailability(config);
        rig.data.unlocked = {"RareGemUnlocked", "Events_Unlocked"};
        EXPECT_EQ(view.IsNotificationAvailable(), c.notification) << c.json;
        EXPECT_EQ(view.GetButtonName(), c.button) << c.json;
        EXPECT_EQ(view.GetEventsAccessPath(), c.path) << c.json;
        // With content ready and the unlocks in place, the one thing left to decide availability
        // is the parsed eventsAvailable value, so the expectation tests just that.
        rig.contentReady = true;
        EXPECT_EQ(view.IsEventsAvailable(), c.events) << c.json;
    }

    // Incomplete content: availability follows the priority dudu, not the content-ready flag.
    EventsRig rig;
    Tavo::EventsWebView view = rig.Make();
    Tavo::StructuredData config;
    // The list of names holds a number among its strings. The 5 is skipped rather than turned into
    // text or failing the whole list, which leaves Rivere and Phoenix in their given order.
    ASSERT_TRUE(ParseAppJson(
        R"({"webEvents":{"eventsAvailable":true,"dlcdownload":"partial","priorityDudu":["Rivere",5,"Phoenix"]}})",
        config));
    view.ParseAvailability(config);
    rig.data.unlocked = {"RareGemUnlocked", "Events_Unlocked"};
    EXPECT_EQ(view.GetPriorityDudu(), (std::vector<std::string>{"Rivere", "Phoenix"}));
    // One gem out of two is not enough: the events open when both listed gems are available,
    // although contentReady is still false in this rig. Losing the network afterwards closes them
    // again, so availability is worked out anew on each call and not remembered.
    rig.availableGems = {"Rivere"};
    EXPECT_FALSE(view.IsEventsAvailable());
    rig.availableGems = {"Rivere", "Phoenix"};
    EXPECT_TRUE(view.IsEventsAvailable());
    rig.reachable = false;
    EXPECT_FALSE(view.IsEventsAvailable());
}

TEST(AppTables, EventsPagesOpenOverHttpsOrLoopbackAndActionsComeOnlyFromTheEventsOrigin)
{
    EventsRig rig;
    Tavo::EventsWebView view = rig.Make();
    Tavo::StructuredData config;
    ASSERT_TRUE(ParseAppJson(R"({"webEvents":{"notificationAvailable":true}})", config));
    view.ParseAvailability(config);

    EXPECT_TRUE(view.OpenEventsPath("/events/spring"));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It also shows that the leading slash of "/events/spring" does not double the one that
    // ends the host address.
    ASSERT_EQ(rig.platform.openedPages.size(), 1u);
    EXPECT_EQ(rig.platform.openedPages[0].rfind("https://events.vantrelle.example/events/spring?client_version=", 0),
              0u);
    EXPECT_FALSE(view.OpenEventsPath("again"));  // one page at a time
    // The view counts as open until it is told that the browser has closed. Without this call the
    // later OpenEventsPath in this test would be refused, just like the second one above.
    view.OnBrowserClosed();
    EXPECT_FALSE(view.IsOpen());

    struct Case {
        const char* page;
        bool trusted;
    };
    // An action is accepted when scheme, host and port of the sending page all match the events
    // address. The rows break one part at a time: plain http, the events host appearing only in
    // the path, the events host as a mere prefix of a longer name, and a different port.
    const Case cases[] = {{"https://events.vantrelle.example/events/x", true},
                          {"http://events.vantrelle.example/events/x", false},
                          {"https://evil.example/events.vantrelle.example/", false},
                          {"https://events.vantrelle.example.evil.example/", false},
                          {"https://events.vantrelle.example:8443/", false}};
    for (const Case& c : cases) {
        // The rows share one rig, so actions left from the previous row would be counted again.
        rig.actions.clear();
        view.OnActionTriggered("action://SyncWallet", c.page);
        EXPECT_EQ(rig.actions.size(), c.trusted ? 1u : 0u) << c.page;
    }
    // The configuration announced a notification, and opening the page and closing it has used it
    // up. A change that stops clearing it would leave the notice showing after the player has
    // looked.
    EXPECT_FALSE(view.IsNotificationAvailable());

    // A plain-http events host opens nothing.
    rig.data.webPagesUrl = "http://events.vantrelle.example/";
    rig.platform.openedPages.clear();
    EXPECT_FALSE(view.OpenEventsPage());
    EXPECT_TRUE(rig.platform.openedPages.empty());

    // A local game server on the machine itself serves them over plain http: its own origin only.
    rig.data.webPagesUrl = "http://127.0.0.1:8080/";
    EXPECT_TRUE(view.OpenEventsPath("pages/events.html"));
    ASSERT_EQ(rig.platform.openedPages.size(), 1u);
    EXPECT_EQ(rig.platform.openedPages[0].rfind("http://127.0.0.1:8080/pages/events.html?client_version=", 0), 0u);
    view.OnBrowserClosed();
    const Case loopback[] = {{"http://127.0.0.1:8080/pages/events.html", true},
                             {"http://127.0.0.1:9090/pages/events.html", false},
                             {"https://127.0.0.1:8080/pages/events.html", false},
                             {"http://localhost:8080/pages/events.html", false}};
    for (const Case& c : loopback) {
        rig.actions.clear();
        view.OnActionTriggered("action://SyncWallet", c.page);
        EXPECT_EQ(rig.actions.size(), c.trusted ? 1u : 0u) << c.page;
    }
}

// A browser outside the program closes the page as it takes it: each way of opening a page
// leaves none open, and the next page opens.
TEST(AppTables, EventsPagesHandedToAnOutsideBrowserCountAsClosed)
{
    EventsRig rig;
    rig.platform.closesAtOnce = true;
    Tavo::EventsWebView view = rig.Make();
    // The three openers run on the same view without a call to OnBrowserClosed between them. If
    // one left its page marked as open, the next would return false and the assertion in the loop
    // would stop the test.
    const std::function<bool()> opens[] = {
        [&view] { return view.OpenEventsPath("events/spring"); },
        [&view] { return view.OpenPage("https://pages.example/welcome"); },
        [&view] { return view.OpenEventsPage(); },
    };
    for (const auto& open : opens) {
        ASSERT_TRUE(open());
        EXPECT_FALSE(view.IsOpen());
    }
    EXPECT_EQ(rig.platform.openedPages.size(), 3u);
}

TEST(AppTables, GiftLinks)
{
    struct Case {
        const char* link;
        const char* gift;  // empty: none
    };
    // The rows fix the order of precedence. An accepted inner address in target_url comes first,
    // and there as in the outer link zgift beats rid, so an inner rid=R2 still wins over the outer
    // zgift=OUTER. An inner address that is refused doesn't cancel the link; the outer gift is
    // used instead. Values are percent-decoded, so "a%20b" yields "a b".
    const Case cases[] = {
        {"vk://open?zgift=G1&rid=R1", "G1"},
        {"vk://open?rid=R1", "R1"},
        {"vk://open?x=1", ""},
        {"vk://open?zgift=OUTER#target_url=https%3A%2F%2Fgifts.vantrelle.example%2Fg%3Fzgift%3DINNER", "INNER"},
        {"vk://open?zgift=OUTER#target_url=https%3A%2F%2Fgifts.vantrelle.example%2Fg%3Frid%3DR2", "R2"},
        // Inner addresses on other hosts or schemes are not followed.
        {"vk://open?zgift=OUTER#target_url=https%3A%2F%2Fevil.example%2Fg%3Fzgift%3DINNER", "OUTER"},
        {"vk://open?zgift=OUTER#target_url=javascript%3Agifts.vantrelle.example%3Fzgift%3DX", "OUTER"},
        {"vk://open?zgift=a%20b", "a b"},
    };
    for (const Case& c : cases) {
        AppTest::Journal journal;
        AppTest::FakeData data(journal);
        Tavo::OpenUrlContext context{data};
        context.giftHosts = {"gifts.vantrelle.example"};
        EXPECT_EQ(Tavo::FindGiftId(context, TavoURL(c.link)), c.gift) << c.link;
        // The return value says whether a gift was found. When one was, the journal must also show
        // a queued task sequence that carries the decoded id, so finding and queuing are checked
        // together.
        EXPECT_EQ(Tavo::ProcessGiftUrl(context, TavoURL(c.link)), *c.gift != '\0') << c.link;
        if (*c.gift)
            EXPECT_TRUE(AppTest::JournalHas(
                journal, std::string("data.AddTaskSequence AttemptToProcessFacebookTargetURL VXValidateGift ") + c.gift));
    }
}

TEST(AppTables, PendingGiftLinkWaitsForTheLogin)
{
    AppTest::Journal journal;
    AppTest::FakeData data(journal);
    int dialogs = 0;
    Tavo::OpenUrlContext context{data};
    context.showGiftLoginDialog = [&] { ++dialogs; };
    // Nothing is pending yet, so the call reports that there was nothing to handle.
    EXPECT_FALSE(Tavo::HandlePendingOpenUrl(context));
    data.pendingUrl = "vk://open?zgift=G7";
    // While a login is under way the link is held: the call returns true, yet the address stays
    // and no dialog appears. True therefore means that a gift link was recognised, not that it has
    // been consumed.
    data.loginPending = true;
    EXPECT_TRUE(Tavo::HandlePendingOpenUrl(context));
    EXPECT_EQ(data.pendingUrl, "vk://open?zgift=G7");
    data.loginPending = false;
    // For a guest with no login running, each call shows the dialog and keeps the link, hence two
    // dialogs after two calls. Were the link cleared here, the login that follows would have no G7
    // left to deliver.
    EXPECT_TRUE(Tavo::HandlePendingOpenUrl(context));
    EXPECT_TRUE(Tavo::HandlePendingOpenUrl(context));
    EXPECT_EQ(dialogs, 2);
    data.loggedIn = true;
    EXPECT_TRUE(Tavo::HandlePendingOpenUrl(context));
    EXPECT_TRUE(data.pendingUrl.empty());
    EXPECT_TRUE(AppTest::JournalHas(journal, "data.AddTaskSequence AttemptToProcessFacebookTargetURL VXValidateGift G7"));
    // A guest's link with no gift in it is consumed with no login asked for and nothing queued.
    data.loggedIn = false;
    data.pendingUrl = "vk://open?st=mail&sst1=winter";
    EXPECT_FALSE(Tavo::HandlePendingOpenUrl(context));
    EXPECT_TRUE(data.pendingUrl.empty());
    EXPECT_EQ(dialogs, 2);

    // Without a social network the gift goes at once to the player the server knows; a login
    // under way still holds it.
    AppTest::Journal withoutJournal;
    AppTest::FakeData without(withoutJournal);
    Tavo::OpenUrlContext direct{without};
    direct.showGiftLoginDialog = [&] { ++dialogs; };
    // This switch removes the need for a social login, so a guest's gift is queued straight away.
    // The shared dialog counter must stay at 2, which proves that neither of the two calls asked
    // for a login.
    direct.socialLoginRequired = false;
    without.pendingUrl = "vk://open?zgift=G8";
    without.loginPending = true;
    EXPECT_TRUE(Tavo::HandlePendingOpenUrl(direct));
    EXPECT_EQ(without.pendingUrl, "vk://open?zgift=G8");
    without.loginPending = false;
    EXPECT_TRUE(Tavo::HandlePendingOpenUrl(direct));
    EXPECT_TRUE(without.pendingUrl.empty());
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(AppTest::JournalHas(withoutJournal, "data.AddTaskSequence AttemptToProcessFacebookTargetURL VXValidateGift G8"));
}

TEST(AppTables, OptionalUpdatePromptIntervalAndForcedStoreAddress)
{
    const uint64_t hour = 3600000;
    struct Case {
        uint64_t gap;
        bool respect;
        bool shownSecond;
    };
    // The interval is 12 hours and its end is inclusive: a gap of 43,200,000 milliseconds already
    // shows the prompt, and 11 hours does not. When the interval is not respected, a gap of one
    // millisecond is enough.
    const Case cases[] = {{11 * hour, true, false}, {12 * hour, true, true}, {13 * hour, true, true},
                          {1, false, true}};
    for (const Case& c : cases) {
        Tavo::UpdateDialogManager& manager = Tavo::UpdateDialogManager::GetInstance();
        // The manager is shared between cases, so the time of the last prompt has to be forgotten
        // or it would count against the first prompt of the next case.
        manager.Reset();
        // Starting at 5 hours, less than the interval, makes sure that a prompt never shown before
        // isn't mistaken for one shown at time zero.
        uint64_t now = 5 * hour;
        // The clock reads the local variable by reference, so adding the gap below moves the
        // manager's time forward without another Configure. It also ties the clock to this pass of
        // the loop, and each pass has to set its own.
        manager.Configure(nullptr, {}, [&] { return now; });
        EXPECT_TRUE(manager.ShowOptionalUpdate(L"new", c.respect));
        now += c.gap;
        EXPECT_EQ(manager.ShowOptionalUpdate(L"new", c.respect), c.shownSecond) << c.gap;
    }

    struct UrlCase {
        const char* given;
        bool kept;
    };
    // The given address is kept only when it is https, carries no user name and names exactly the
    // store host. Plain http, a name before the @, the store host as a prefix of another host,
    // other schemes and an empty text all lead to the default store address.
    const UrlCase urls[] = {{"https://store.vantrelle.example/app/42", true},
                            {"http://store.vantrelle.example/app/42", false},
                            {"https://player@store.vantrelle.example/app/42", false},
                            {"", false},
                            {"javascript:alert(1)", false},
                            {"https://store.vantrelle.example.evil.example/", false},
                            {"file:///etc/passwd", false}};
    for (const UrlCase& u : urls) {
        AppTest::Journal journal;
        AppTest::FakeScreens screens(journal);
        std::vector<std::string> opened;
        Tavo::UpdateDialogManager& manager = Tavo::UpdateDialogManager::GetInstance();
        manager.Reset();
        manager.Configure(&screens, [&](const std::string& url) { opened.push_back(url); return true; },
                          [] { return uint64_t(1); });
        manager.ShowForcedUpdate(L"must update", u.given);
        ASSERT_EQ(screens.popups.size(), 1u);
        // A forced update offers no way out: the negative button has no label, and pressing it
        // anyway opens nothing. Only the positive button leads to the store, and it opens one
        // address.
        EXPECT_TRUE(screens.popups[0].negativeText.empty());
        screens.popups[0].onButton("NEGATIVE");
        EXPECT_TRUE(opened.empty());
        screens.popups[0].onButton("POSITIVE");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], u.kept ? u.given : Tavo::UpdateDialogManager::kDefaultStoreUrl) << u.given;
    }
    Tavo::UpdateDialogManager::GetInstance().Reset();

    // The map already holds an entry under the same key, so the check shows that the provider
    // overwrites it instead of keeping the old text.
    std::map<std::string, std::string> params{{"BuildVersion", "old"}};
    Tavo::BuildNumberProvider::GetInstance().SetBuildNumberSource([] { return 4120; });
    Tavo::BuildNumberProvider::GetInstance().GetAdvertTargetingParams(params);
    EXPECT_EQ(params["BuildVersion"], "4120");
    Tavo::BuildNumberProvider::GetInstance().SetBuildNumberSource(nullptr);

    // Records each report as one line with its fields joined by "|". An empty last field leaves a
    // trailing bar, and a report that must be sent gets "|always" at the end, so the expected text
    // below also proves that the registration report is left to sampling.
    struct Metrics : Tavo::IAppMetrics {
        std::vector<std::string> reports;
        void SubmitUIBehavior(const std::string& user, const std::string& type, const std::string& s1,
                              const std::string& s2, bool always) override
        {
            reports.push_back(user + "|" + type + "|" + s1 + "|" + s2 + (always ? "|always" : ""));
        }
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
        // The override keyword needs a matching virtual method in the interface, so this guard has
        // to agree with the condition under which IAppMetrics declares it.
        void ClearSamplingKey() override { reports.push_back("sampling cleared"); }
#endif
    } metrics;
    Tavo::PushNotificationRegistrationMetrics push(&metrics, [] { return std::string("p7"); });
    push.OnPushRegistered();
    EXPECT_EQ(metrics.reports, (std::vector<std::string>{"p7|PushNotification|RegisteredSucceeded|"}));
}

TEST(AppTables, OfflineBotsFromAnXmlFile)
{
    const std::string xml = R"(<?xml version="1.0"?>
<OfflineLeaderboard>
  <Bots>
    <Entry id="BoT_One" name="First" minScore="1000" maxScore="1000"/>
    <Entry id="two" name="Second" minScore="1000" maxScore="2000"/>
    <Entry id="three" name="Third" minScore="2000" maxScore="1000"/>
    <Entry name="NoId"/>
    <Other id="x"/>
  </Bots>
  <HSRange lowerScore="0" upperScore="0" botId="3"/>
  <HSRange lowerScore="2000" upperScore="5000" botId="2"/>
</OfflineLeaderboard>)";
    Tavo::OfflineLeaderboard board;
    uint32_t draws = 0;
    // The draws are fixed at 777, then 787, which makes the scores predictable. Only bots whose
    // two limits differ take a draw: "BoT_One" has equal limits and the entry without an id has
    // none, so four bots use two draws. The element named Other is not a bot at all.
    ASSERT_TRUE(board.LoadFromText(xml, [&] { return 777u + 10 * draws++; }));
    ASSERT_EQ(board.GetBots().size(), 4u);
    EXPECT_EQ(draws, 2u);
    EXPECT_EQ(board.GetBots()[0].id, "bot_one");
    EXPECT_EQ(board.GetBots()[0].score, 1000);
    // The draw is reduced by the width of the range, added to minScore, rounded down to a multiple
    // of 50 and raised by 50. Here 1000 + 777 = 1777 becomes 1750 and then 1800.
    EXPECT_EQ(board.GetBots()[1].score, (1000 + 777) / 50 * 50 + 50);
    EXPECT_EQ(board.GetBots()[1].minScore, 1000);
    // Swapped limits still work, as the width is taken without its sign and the sum starts from
    // minScore: 2000 + 787 = 2787 becomes 2750 and then 2800, above both limits.
    EXPECT_EQ(board.GetBots()[2].score, (2000 + 787 % 1000) / 50 * 50 + 50);
    EXPECT_EQ(board.GetBots()[3].id, "");
    EXPECT_EQ(board.GetBots()[3].score, 0);
    ASSERT_EQ(board.GetRanges().size(), 2u);

    struct Case {
        uint32_t highScore;
        std::vector<std::size_t> bots;
    };
    // Below 1500 the list starts with the first bot. Above that, the matching range names the
    // starting bot, counted from one: 3000 falls in 2000 to 5000 with botId 2, so the answer
    // begins at index 1. The upper end is exclusive, so 5000 goes with 9000 to the range of 0 to
    // 0, which acts as the default and starts at index 2.
    const Case cases[] = {{0, {0, 1, 2, 3}}, {1499, {0, 1, 2, 3}}, {3000, {1, 2, 3}}, {9000, {2, 3}}, {5000, {2, 3}}};
    for (const Case& c : cases)
        EXPECT_EQ(board.SelectBots(c.highScore), c.bots) << c.highScore;

    // Ten at most; no default range above 1500 writes nothing; broken XML leaves both lists empty.
    std::string many = "<r>";
    for (int i = 0; i < 14; ++i)
        many += "<Entry id=\"b" + std::to_string(i) + "\" minScore=\"5\" maxScore=\"5\"/>";
    // An empty random source is enough here because the limits of each bot are equal and no draw
    // is made.
    ASSERT_TRUE(board.LoadFromText(many + "</r>", {}));
    EXPECT_EQ(board.SelectBots(100).size(), 10u);
    // This also shows that loading replaces what was there: with the first file's default range
    // still present, 1500 would have selected bots.
    EXPECT_TRUE(board.SelectBots(1500).empty());
    EXPECT_FALSE(board.LoadFromText("<r><Entry id=\"a\"></r>", {}));
    EXPECT_TRUE(board.GetBots().empty());
}

// The file is read by the framework's XML reader, byte by byte unless a byte-order mark says
// otherwise: its quoting, entities and comments decide what a bot is called.
TEST(AppTables, OfflineBotsAreReadWithTheFrameworksXmlRules)
{
    struct Case {
        const char* what;
        std::string xml;
        bool read;
        std::vector<std::string> ids, names;
        std::vector<int64_t> scores;
    };
    // The reference 235 is 0xEB, stored as one byte. The pair C3 A9 stays two bytes without a
    // mark, but after the UTF-8 mark it is decoded to the single byte E9. Single quotes are
    // ordinary characters, so they end up inside the id, and a limit written as '7' doesn't read
    // as a number and leaves the score at 0. An Entry may be the root element itself.
    const Case cases[] = {
        {"a no-break entity is a plain space",
         R"(<r><Entry id="A" name="Big&nbsp;Al" minScore="10" maxScore="10"/></r>)",
         true,
         {"a"},
         {"Big Al"},
         {10}},
        {"a character reference keeps its low byte",
         R"(<Entry id="z" name="Zo&#235;" minScore="1" maxScore="1"/>)",
         true,
         {"z"},
         {"Zo\xEB"},
         {1}},
        {"an unknown entity is one ampersand", R"(<Entry id="q" name="R&amp;D &who;"/>)", true, {"q"}, {"R&D &"}, {0}},
        {"text without a mark is bytes", "<Entry id=\"u\" name=\"\xC3\xA9\"/>", true, {"u"}, {"\xC3\xA9"}, {0}},
        {"a UTF-8 mark decodes the text",
         "\xEF\xBB\xBF<Entry id=\"u\" name=\"\xC3\xA9\"/>",
         true,
         {"u"},
         {"\xE9"},
         {0}},
        {"only the double quote quotes", "<Entry id='s' minScore='7' maxScore='7'/>", true, {"'s'"}, {""}, {0}},
        {"a commented bot is none",
         R"(<r><!-- <Entry id="gone"/> --><Entry id="kept"/></r>)",
         true,
         {"kept"},
         {""},
         {0}},
        {"a damaged end drops the bots before it", R"(<r><Entry id="a"/></q>)", false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        Tavo::OfflineLeaderboard board;
        EXPECT_EQ(board.LoadFromText(c.xml, [] { return 0u; }), c.read) << c.what;
        std::vector<std::string> ids, names;
        std::vector<int64_t> scores;
        for (const Tavo::OfflineBot& bot : board.GetBots()) {
            ids.push_back(bot.id);
            names.push_back(bot.name);
            scores.push_back(bot.score);
        }
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(scores, c.scores) << c.what;
    }
}

// File access without a disk: existence comes from a set, and each path asked for is remembered so
// that a test can check where the filter looked. ReadLines ignores its path and always succeeds,
// so the list path given to a filter matters only by being set or empty.
class MapFiles : public IFileUtils {
public:
    std::set<std::string> existing;
    std::vector<std::string> lines;
    std::vector<std::string> asked;
    bool FileExists(const std::string& path) override
    {
        asked.push_back(path);
        return existing.count(path) != 0;
    }
    bool ReadLines(const std::string&, std::vector<std::string>& out) override
    {
        out = lines;
        return true;
    }
};

class MapRegistry : public RegistryAccess {
public:
    std::map<std::string, std::string> values;
    // Looking up a missing key with the brackets alone would insert an empty entry; the count
    // keeps reading free of side effects. An unrecorded key reads as an empty string.
    std::string GetString(const std::string& key) override { return values.count(key) ? values[key] : ""; }
    void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
};

TEST(AppTables, DigestListFilter)
{
    struct LineCase {
        const char* line;
        bool parses;
        const char* name;
        const char* digest;
    };
    // Blanks around the line, before the equals sign and around the digest are dropped. A
    // different algorithm name, a missing closing bracket or an empty digest makes the line fail,
    // and the outputs are then not looked at.
    const LineCase lines[] = {{" \tSHA1(dudu/Blue_Gem/anim.pak)= 0a1b2c  ", true, "dudu/Blue_Gem/anim.pak", "0a1b2c"},
                              {"SHA1(a.txt) = ff", true, "a.txt", "ff"},
                              {"MD5(a.txt)= ff", false, "", ""},
                              {"SHA1(a.txt= ff", false, "", ""},
                              {"SHA1(a.txt)=", false, "", ""}};
    for (const LineCase& c : lines) {
        std::string name, digest;
        EXPECT_EQ(Tavo::ParseSHA1DigestLine(c.line, name, digest), c.parses) << c.line;
        if (c.parses) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(digest, c.digest);
        }
    }

    auto files = std::make_shared<MapFiles>();
    auto registry = std::make_shared<MapRegistry>();
    files->lines = {"SHA1(dudu/Blue_Gem/anim)= aa",  // exists, gem wanted, no record: selected
                    "SHA1(dudu/Red_Gem/anim)= bb",   // exists, gem not wanted, no record: skipped
                    "SHA1(fonts/a.ttf)= cc",         // exists, recorded equal: skipped
                    "SHA1(fonts/b.ttf)= dd",         // exists, recorded different: selected
                    "SHA1(x/dudu/a/b)= ee",          // exists, not a gem path, no record: selected
                    "SHA1(top.txt)= ff",             // missing: selected
                    // names that would leave the download folder: never selected
                    "SHA1(../escape.txt)= 01", "SHA1(fonts/../../escape.txt)= 02", "SHA1(/etc/escape)= 03",
                    "SHA1(fonts\\..\\..\\escape.txt)= 04", "SHA1(fonts//a.ttf)= 05", "SHA1(./top.txt)= 06",
                    "garbage"};
    // Kept files are looked for in the content folder's kept lists, by their listed names only.
    const std::string kept = "/content/" + std::string(ContentDigestsListFilter::kKeptListsFolder);
    files->existing = {kept + "dudu/Blue_Gem/anim", kept + "dudu/Red_Gem/anim", kept + "fonts/a.ttf",
                       kept + "fonts/b.ttf", kept + "x/dudu/a/b",
                       // the doubled folder and the bare name count for nothing
                       "top.txt", "/top.txt", kept + "top.txt/top.txt"};
    registry->values = {{"ContentDigest/fonts/a.ttf", "cc"}, {"ContentDigest/fonts/b.ttf", "old"},
                        {"fonts/b.ttf", "dd"}};  // a bare name is no recorded digest
    ContentDigestsListFilter filter(std::make_shared<HashListingParser>(), files, registry);
    filter.SetContentFolder("/content/");
    filter.BuildDownloadList();
    EXPECT_TRUE(filter.GetDownloadList().empty());  // no list path yet
    filter.SetListPath("digests.txt");
    filter.SetWantedDudu({"Blue_Gem"});
    filter.BuildDownloadList();
    std::vector<std::string> names, dirs;
    for (const ContentDigestEntry& e : filter.GetDownloadList()) {
        names.push_back(e.name);
        dirs.push_back(e.directory);
    }
    // The order of the list file is kept. The gem rule applies only to names that start with
    // dudu/, which is why x/dudu/a/b is chosen although no gem called "a" was wanted.
    EXPECT_EQ(names, (std::vector<std::string>{"dudu/Blue_Gem/anim", "fonts/b.ttf", "x/dudu/a/b", "top.txt"}));
    // The directory keeps its trailing slash, and a file at the top level gets "/" rather than an
    // empty text.
    EXPECT_EQ(dirs, (std::vector<std::string>{"dudu/Blue_Gem/", "fonts/", "x/dudu/a/", "/"}));
    EXPECT_NE(std::find(files->asked.begin(), files->asked.end(), kept + "top.txt"), files->asked.end());
    EXPECT_TRUE(filter.HasRecord("fonts/a.ttf"));
    EXPECT_FALSE(filter.HasRecord("dudu/Blue_Gem/anim"));  // kept, nothing recorded
    // A name that would climb out of the folder has no kept path at all. The empty result must not
    // be used as a path prefix.
    EXPECT_EQ(filter.KeptPath("../escape.txt"), "");
    // Without a list path a build does nothing, so the four earlier entries survive. Emptying the
    // list takes an explicit ClearDownloadList.
    filter.SetListPath("");
    filter.BuildDownloadList();
    EXPECT_EQ(filter.GetDownloadList().size(), 4u);
    filter.ClearDownloadList();
    EXPECT_TRUE(filter.GetDownloadList().empty());
}

// What the content-update queue records for a committed file, the filter reads back: an unchanged
// file present on disk is not downloaded again.
TEST(AppTables, DigestsTheQueueRecordsKeepUnchangedFilesFromDownloadingAgain)
{
    auto registry = std::make_shared<MapRegistry>();
    Tavo::ContentUpdateRequestQueue queue(
        "ContentMaster", [&registry](const std::string& key, const std::string& value) { registry->SetString(key, value); });
    // The steps follow the life of an update: enqueue the files, supply their listings with
    // digests, mark the file as finished, then commit. The digest "cc" has to reach the registry
    // under the same key that the filter reads, or the file would be selected below.
    ASSERT_TRUE(queue.Enqueue({{0, {"fonts/a.ttf"}}}));
    queue.SetCurrentListings({{"fonts/a.ttf", "cc", ""}});
    queue.FinishCurrent({"fonts/a.ttf"});
    queue.CommitActive();

    auto files = std::make_shared<MapFiles>();
    files->lines = {"SHA1(fonts/a.ttf)= cc", "SHA1(fonts/c.ttf)= ee"};
    ContentDigestsListFilter filter(std::make_shared<HashListingParser>(), files, registry);
    filter.SetContentFolder("/content/");
    // KeptPath builds on the content folder, so the folder is set first. Both files are present on
    // disk and only one has a recorded digest, so the difference in outcome comes from the record
    // alone.
    files->existing = {filter.KeptPath("fonts/a.ttf"), filter.KeptPath("fonts/c.ttf")};
    filter.SetListPath("digests.txt");
    filter.BuildDownloadList();
    ASSERT_EQ(filter.GetDownloadList().size(), 1u);
    EXPECT_EQ(filter.GetDownloadList()[0].name, "fonts/c.ttf");

    // Without a content folder nothing is kept: every listed file is fetched.
    ContentDigestsListFilter unplaced(std::make_shared<HashListingParser>(), files, registry);
    unplaced.SetListPath("digests.txt");
    unplaced.BuildDownloadList();
    EXPECT_EQ(unplaced.GetDownloadList().size(), 2u);
}

// Only a known age group gives a date, exact in UTC; an age not known stays unknown (0), whatever
// the groups' flags say, and never becomes an adult's.
TEST(AppTables, DateOfBirthEstimateIsExactInUtcAndOnlyForAKnownAge)
{
    struct Case {
        int64_t now;
        bool ageKnown;
        bool underAge;
        bool teen;
        int64_t expected;
    };
    // The estimate goes back 12, 16 or 25 calendar years and keeps the time of day. From 2023 to
    // 2011 that is 4383 days, three more than 12 times 365, so a fixed year length would miss the
    // date. The leap day row lands on another leap year, so February 29 stays as it is.
    const Case cases[] = {
        {1700000000, true, true, false, 1321308800},   // 2023-11-14 22:13:20 -> 2011-11-14 22:13:20
        {1700000000, true, false, true, 1195078400},   // a teen -> 2007-11-14 22:13:20
        {1700000000, true, false, false, 911081600},   // an adult -> 1998-11-14 22:13:20
        {1709164800, true, true, false, 1330473600},   // 2024-02-29 00:00:00 -> 2012-02-29 00:00:00
        {1700000000, false, false, false, 0},          // never answered
        {1700000000, false, true, false, 0},
        {1700000000, false, false, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tavo::EstimateDateOfBirth(c.now, c.ageKnown, c.underAge, c.teen), c.expected)
            << c.now << " known " << c.ageKnown << " under age " << c.underAge << " teen " << c.teen;
}

TEST(AppTables, DeviceIdentityAndExceptionReport)
{
    struct Case {
        const char* version;
        bool atLeast103;
    };
    // The parts are compared as numbers from left to right. As plain text "10.10" would sort
    // before "10.3" and "9.9" after it, and both rows would come out wrong. An empty version
    // counts as older.
    const Case cases[] = {{"10.2.1", false}, {"10.3", true}, {"10.3.0", true}, {"11.0", true}, {"9.9", false},
                          {"", false}, {"10.10", true}};
    for (const Case& c : cases)
        EXPECT_EQ(Tavo::IsVersionAtLeast(c.version, "10.3"), c.atLeast103) << c.version;

    const Tavo::ExceptionReport report =
        Tavo::BuildExceptionReport(Tavo::kLiveServerUrl, "Oops", "a&b=c", {"frame 1", "frame 2"});
    EXPECT_EQ(report.url, std::string(Tavo::kLiveServerUrl) + "iosUniversal/logClientError.php?client_version=99999");
    // The body is percent-encoded with lower-case hex digits, line ends included as %0a. The
    // reason "a&b=c" must become a%26b%3dc, since a raw ampersand would end the exception field
    // and start another one.
    EXPECT_EQ(report.body.rfind("exception=Objective%20C%20exception%20report%0a", 0), 0u);
    EXPECT_NE(report.body.find("frame%201%0aframe%202%0a"), std::string::npos);
    EXPECT_NE(report.body.find("Reason%20a%26b%3dc%0a"), std::string::npos);
    EXPECT_FALSE(Tavo::GetHardwareModel().empty());
    EXPECT_EQ(Tavo::GetInstallTime("/nonexistent-folder"), Tavo::GetInstallTime("/"));  // computed once
}

TEST(AppTables, HslToRgb)
{
    struct Case {
        int32_t h, s, l;
        uint32_t argb;
    };
    // All three inputs run from 0 to 255, so hue 85 is a third of the circle and gives green. With
    // full saturation and lightness 128 the usual formula yields a high channel of 128 + 255 - 128
    // = 255 and a low one of 2 * 128 - 255 = 1, which explains the 01 where 00 might be expected.
    // Without saturation each channel equals the lightness: 100 is 0x64.
    const Case cases[] = {{0, 255, 128, 0xffff0101u}, {85, 255, 128, 0xff01ff01u}, {0, 0, 100, 0xff646464u}};
    for (const Case& c : cases)
        EXPECT_EQ(Tavo::TavoAppBase::HSLToRGB(c.h, c.s, c.l), c.argb) << c.h << "," << c.s << "," << c.l;
}

TEST(AppTables, RevenueSdkValuesAndGameVariables)
{
    // The type number selects which member of a raw value is read: 1 the integer, 2 the boolean, 3
    // the text. An entry of type 4 is left out of the result instead of being stored empty.
    std::map<std::string, Tavo::ZubSdkRawValue> raw;
    raw["usageSharing"].type = 3;
    raw["usageSharing"].text = "true";
    raw["internalTargetedAds"].type = 2;
    raw["internalTargetedAds"].boolean = true;
    raw["weird"].type = 4;
    raw["n"].type = 1;
    raw["n"].integer = 9;
    const auto values = Tavo::ConvertZubSdkValues(raw);
    EXPECT_EQ(values.count("weird"), 0u);
    EXPECT_EQ(values.at("n").Get().AsLongLong(), 9);
    // The accessors don't convert: an integer asked for as a string gives an empty text, not "9".
    EXPECT_EQ(values.at("n").Get().AsString(), "");
    EXPECT_FALSE(Tavo::GetPrivacyFlagFromValues(1, values));  // a string is not a boolean
    // The one true boolean in the map is internalTargetedAds, so this flag has to be answered from
    // that entry. The flag below finds nothing true and stays off.
    EXPECT_TRUE(Tavo::GetPrivacyFlagFromValues(0, values));
    EXPECT_FALSE(Tavo::GetPrivacyFlagFromValues(2, values));
    EXPECT_EQ(zubsdk::Value().Get().GetType(), 5);
}

} // namespace

namespace {

// The layout readers of the neighbouring features' widgets: each layout class name is known to
// the engine's object factory as the name and "Reader", and gives the one reader of that widget
// class, the same instance on every call.
TEST(NeighbourReadersTest, EachWidgetClassHasOneRegisteredReader)
{
    // Registration has to come first, because the factory can only create classes it has been told
    // about.
    RegisterFrameworkScreenReaders();
    Tavo::RegisterVKQScreenReaders();
    Tavo::RegisterTourScreenReaders();
    Tavo::RegisterBoostScreenReaders();
    RegisterInGameUIReaders();
    // The readers are held as pointers to the common base, the same type the factory returns, so
    // the comparison is between like addresses even though each reader is a different template
    // class.
    const std::pair<const char*, cocos2d::Ref*> readers[] = {
        {"CLVKQIconReader", CocosScreenReader<Tavo::CLVKQIcon>::GetInstance()},
        {"CSGameBrightnessReader", CocosScreenReader<CSGameBrightness>::GetInstance()},
        {"CLTourMenuReader", CocosScreenReader<Tavo::CLTourMenu>::GetInstance()},
        {"CSInventoryReader", CocosScreenReader<CSInventory>::GetInstance()},
        {"CLInGameBoostViewReader", CocosScreenReader<CLInGameBoostView>::GetInstance()},
        {"CLInventoryListReader", CocosScreenReader<CLInventoryList>::GetInstance()},
#ifdef TAVO_DEBUG_TOOLS
        {"CLServerSelectElementReader", CocosScreenReader<CLServerSelectElement>::GetInstance()},
#endif
    };
    for (const auto& [name, reader] : readers) {
        // This must be checked before the comparisons, since a null reader would match a null
        // answer from the factory and the row would pass without a registered class.
        ASSERT_NE(reader, nullptr) << name;
        EXPECT_EQ(cocos2d::ObjectFactory::getInstance()->createObject(name), reader) << name;
        EXPECT_EQ(cocos2d::ObjectFactory::getInstance()->createObject(name), reader) << name;
    }
}

} // namespace
