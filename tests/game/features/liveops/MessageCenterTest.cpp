/*
 * Feeds JSON tab and message lists to a MessageCenterConfig and checks the counts, rows, texts and
 * stored stamps that come back. The fixture plays the host, supplying the time and the last-seen
 * stamps and taking the stamps and tab count the config reports. Tabs are parsed before messages,
 * because a message list is sorted into tabs by name and cut to each tab's limit. Later tests put
 * MessageCenterTableServices and a table widget on top, click rows, and compare the ordered log of
 * what the host was asked to do.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "LiveOpsTestSupport.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/liveops/messagecenter/MessageCenterConfig.h"
#include "game/features/liveops/messagecenter/MessageCenterTableServices.h"

namespace {

using LiveOpsTest::ReadJson;

// 2024-01-05 12:00:00 UTC
constexpr double kFifthOfJanuary = 1704456000.0;
constexpr int64_t kDay = 86400;

// The host functions capture the fixture and read its members at each call, so a test can change
// stored or now in mid-run. The config is the last member and so is destroyed first, while those
// members still exist.
class MessageCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        Tavo::MessageCenterHostServices host;
        // A tab with nothing stored answers -1, so even a message of time 0 counts as newer.
        host.getLastSeen = [this](int32_t tab) { return stored.count(tab) ? stored[tab] : -1; };
        host.setLastSeen = [this](int32_t tab, int64_t stamp) { stored[tab] = stamp; };
        host.setTabCount = [this](int32_t count) { tabCount = count; };
        host.now = [this] { return now; };
        config = std::make_unique<Tavo::MessageCenterConfig>(host);
    }

    void Tabs(const std::string& json)
    {
        Tavo::StructuredData tabs = ReadJson(json);
        config->ParseTabs(tabs.GetRoot());
    }

    void Messages(const std::string& json) { config->ParseMessages(ReadJson(json)); }

    // Returns the ids in the order of the JSON list. Row 0 is the last message held, so the loop
    // runs from the highest row down: for a list a, b, c it reads rows 2, 1, 0.
    std::vector<std::string> Ids(int32_t tab)
    {
        std::vector<std::string> ids;
        for (int32_t row = config->GetMessageCount(tab) - 1; row >= 0; --row)
            ids.push_back(config->GetMessage(tab, row)->GetMessageId());
        return ids;
    }

    std::map<int32_t, int64_t> stored;
    int32_t tabCount = -1;
    double now = kFifthOfJanuary;
    std::unique_ptr<Tavo::MessageCenterConfig> config;
};

TEST_F(MessageCenterTest, TabsAreReadOnceWithTheirDefaultsAndLimits)
{
    // Strings are accepted for numbers and flags: priority "2" becomes 2 and activeForConnected
    // "false" becomes false. Out of range, cellLayoutType 7 falls back to -1 and contentType 2 to
    // 0. A missing categoryLimit is 0. Four entries give three tabs: the second "news" gets its
    // own at index 2, the fourth entry none.
    Tabs(R"([{"message":"gifts","DisplayName":"Gifts","categoryLimit":3,"priority":"2","cellLayoutType":7,
              "contentType":2,"activeForConnected":"false"},
             {"message":"news","categoryLimit":"5","cellLayoutType":2,"contentType":1,"enableClearMsgs":0},
             {"message":"news"},
             {"message":"gifts"}])");
    Tabs(R"([{"message":"late"}])");
    ASSERT_EQ(config->GetTabCount(), 3);
    EXPECT_EQ(tabCount, 3);
    const auto* gifts = config->GetTab(0);
    EXPECT_EQ(gifts->displayName, "Gifts");
    EXPECT_EQ(gifts->priority, 2);
    EXPECT_EQ(gifts->cellLayoutType, -1);
    EXPECT_EQ(gifts->contentType, 0);
    EXPECT_FALSE(gifts->activeForConnected);
    EXPECT_TRUE(gifts->hasActionableEntries);
    const auto* news = config->GetTab(1);
    EXPECT_EQ(news->cellLayoutType, 2);
    EXPECT_EQ(news->contentType, 1);
    EXPECT_FALSE(news->enableClearMsgs);
    EXPECT_EQ(config->GetTab(2)->name, "news");
    EXPECT_EQ(config->GetCategoryLimit(0), 3);
    EXPECT_EQ(config->GetCategoryLimit(1), 5);
    EXPECT_EQ(config->GetCategoryLimit(2), 0);
    EXPECT_EQ(config->GetTab(3), nullptr);
    EXPECT_EQ(config->GetTab(-1), nullptr);
}

TEST_F(MessageCenterTest, AMessageListGivesTheUnreadCountsAndNewestFirstRows)
{
    Tabs(R"([{"message":"gifts","categoryLimit":3,"templateV2":"You got <amount> coins!"},
             {"message":"news","categoryLimit":10},{"message":"none"}])");
    // Sets the mark from which unread counting starts, so it is in place before the messages are
    // parsed. 900 is older than 1000, 1100 is newer and raises the mark, and 1050 is then below
    // the new mark.
    stored[0] = 1000;
    Messages(R"({"messages":{
        "gifts":[{"messageId":"a","timestamp":900,"amount":500},{"messageId":"b","timestamp":1100},
                 {"messageId":"c","timestamp":"1050"},{"messageId":"d","timestamp":1200}],
        "news":[{"messageId":"n1","timestamp":0},{"messageId":"n2","timestamp":5.9},{"messageId":"n3","timestamp":3}],
        "none":[{"messageId":"x","timestamp":1}]}})");
    // The limit keeps the first three entries of the list whatever their stamps, so d is dropped
    // although it is the newest. Row order follows the list too: c is row 0 with 1050, while b has
    // 1100.
    EXPECT_EQ(Ids(0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(config->GetUnreadCount(0), 1);  // only 1100: 1200 was past the limit
    EXPECT_EQ(config->GetLastSeen(0), 1100);
    EXPECT_EQ(config->GetMessage(0, 2)->GetText(), "You got 500 coins!");
    EXPECT_EQ(config->GetMessage(0, 0)->GetMessageId(), "c");
    EXPECT_EQ(config->GetMessage(0, 3), nullptr);
    EXPECT_EQ(config->GetUnreadCount(1), 2);  // 0 and 5; 3 is older than 5
    EXPECT_EQ(config->GetMessageCount(2), 0);  // no limit, no messages
    EXPECT_EQ(config->GetTotalUnreadCount(), 3);
    EXPECT_EQ(config->GetUnreadCount(-1), 0);
    ASSERT_EQ(config->GetMessageCount(Tavo::MessageCenterConfig::kNotConnectedTab), 1);
    EXPECT_EQ(config->GetMessage(999, 0)->GetText(), "Please connect to facebook");

    // MarkTabSeen stores the stamp of row 0, here 1050 from c, and not the higher 1100 of b. The
    // second list below depends on this: its message of 1060 is newer than 1050 and counts as
    // unread.
    config->MarkTabSeen(0);
    config->MarkTabRead(0);
    EXPECT_EQ(stored[0], 1050);
    EXPECT_EQ(config->GetUnreadCount(0), 0);
    EXPECT_TRUE(config->GetMessage(0, 1)->IsRead());
    config->ClearTab(2);
    config->MarkTabSeen(2);
    EXPECT_EQ(stored[2], -1);

    // A second list replaces the first; the stand-in message is not added again.
    Messages(R"({"messages":{"gifts":[{"messageId":"e","timestamp":1060}]}})");
    EXPECT_EQ(Ids(0), std::vector<std::string>{"e"});
    EXPECT_EQ(config->GetUnreadCount(0), 1);
    EXPECT_EQ(config->GetMessageCount(1), 0);
    EXPECT_EQ(config->GetMessageCount(999), 1);

    // BuildClearRequest adds a member to an object that the caller opens and closes. That member,
    // removeAll, is a string which itself holds JSON text; a tab without messages gives an empty
    // id array.
    for (const auto& [tab, body] : std::map<int32_t, std::string>{{0, R"({"msgIds":["e"]})"}, {2, R"({"msgIds":[]})"}}) {
        Tavo::StructuredData params;
        params.BeginObject();
        config->BuildClearRequest(params, tab);
        params.EndObject();
        EXPECT_STREQ(params.GetRoot()->GetMemberString("removeAll", ""), body.c_str()) << tab;
    }
}

// Merging depends on the order of the incoming list. With A and B held, the list A, C, B adds C
// alone. When B comes ahead of A, it is appended a second time before C. A list that shares no id
// with the tab, X and Y, adds nothing.
TEST_F(MessageCenterTest, MergingAppendsOnlyWhatTheTabDoesNotHold)
{
    Tabs(R"([{"message":"t","categoryLimit":10}])");
    const char* start = R"({"messages":{"t":[{"messageId":"A","timestamp":1},{"messageId":"B","timestamp":2}]}})";
    struct Case {
        const char* merged;
        std::vector<std::string> ids;
    };
    const std::vector<Case> cases = {
        {R"({"messages":{"t":[{"messageId":"A"},{"messageId":"C"},{"messageId":"B"}]}})", {"A", "B", "C"}},
        {R"({"messages":{"t":[{"messageId":"B"},{"messageId":"A"},{"messageId":"C"}]}})", {"A", "B", "B", "C"}},
        {R"({"messages":{"t":[{"messageId":"X"},{"messageId":"Y"}]}})", {"A", "B"}},
    };
    for (const Case& c : cases) {
        Messages(start);
        config->MergeMessages(ReadJson(c.merged));
        EXPECT_EQ(Ids(0), c.ids) << c.merged;
    }
}

// Tab a has the default activeForConnected, true, and is emptied; tab b turns it off and keeps its
// message. The last-seen mark of b is then -1, the host's answer for a tab with nothing stored.
TEST_F(MessageCenterTest, SigningOutEmptiesTheTabsOfLoggedInPlayers)
{
    Tabs(R"([{"message":"a","categoryLimit":2},{"message":"b","categoryLimit":2,"activeForConnected":false}])");
    Messages(R"({"messages":{"a":[{"messageId":"1","timestamp":5}],"b":[{"messageId":"2","timestamp":5}]}})");
    config->ResetForSignOut();
    EXPECT_EQ(config->GetMessageCount(0), 0);
    EXPECT_EQ(config->GetMessageCount(1), 1);
    EXPECT_EQ(config->GetLastSeen(1), -1);
    EXPECT_FALSE(config->IsTabActiveForConnected(1));
    EXPECT_FALSE(config->IsTabActiveForConnected(7));
}

TEST_F(MessageCenterTest, TemplatesFillTheirPlaceholdersFromTheMessage)
{
    struct Case {
        const char* templateText;
        const char* message;
        const char* text;
    };
    // A filled-in value is scanned again: with a holding "<b>", the text goes from "<a> <b>" to
    // "<b> <b>" to "y y". A name the message does not carry becomes empty, so "[<missing>]" gives
    // "[]". A name broken by a newline, or one without a closing bracket, is left as it stands.
    const std::vector<Case> cases = {
        {"You got <amount> coins!", R"({"amount":500})", "You got 500 coins!"},
        {"<a><a>", R"({"a":"x"})", "xx"},
        {"[<missing>]", R"({})", "[]"},
        {"<a> <b>", R"({"a":"<b>","b":"y"})", "y y"},
        {"<a\n> <b>", R"({"a":"z","b":"y"})", "<a\n> y"},
        {"<<a>>", R"({"a":"q"})", ">"},  // the leftmost "<" opens the placeholder "<a"
        {"<a", R"({"a":"q"})", "<a"},
    };
    for (const Case& c : cases) {
        // Each case needs its own config, because a config takes its tabs once and ignores a later
        // list. This one has no host services; building a text works without them.
        Tavo::MessageCenterConfig one;
        Tavo::StructuredData tabs;
        tabs.BeginArray();
        tabs.BeginObject();
        tabs.AddString("message", "t");
        tabs.AddString("templateV2", c.templateText);
        tabs.EndObject();
        tabs.EndArray();
        one.ParseTabs(tabs.GetRoot());
        Tavo::StructuredData message = ReadJson(c.message);
        EXPECT_EQ(one.BuildMessageText(message.GetRoot(), 0), c.text) << c.templateText;
    }
    // With contentType 1 the text is the message's description, its placeholders left unfilled,
    // and the template is not used.
    Tabs(R"([{"message":"t","contentType":1,"templateV2":"<a>"}])");
    Tavo::StructuredData message = ReadJson(R"({"description":"<a> stays","a":"x"})");
    EXPECT_EQ(config->BuildMessageText(message.GetRoot(), 0), "<a> stays");
    EXPECT_EQ(config->BuildMessageText(message.GetRoot(), 5), "");
}

// Text alone gives layout 0, picture and text give 2, a picture alone gives 3. The first message's
// own layoutType of 1 does not come through. Rows run backwards, so row 2 is message 1.
TEST_F(MessageCenterTest, PictureMessagesChooseTheirLayoutByWhatTheyCarry)
{
    Tabs(R"([{"message":"t","categoryLimit":5,"contentType":1}])");
    Messages(R"({"messages":{"t":[{"messageId":"1","layoutType":1,"description":"hi"},
        {"messageId":"2","imageUrl":"https://example.org/p.png","description":"hi"},
        {"messageId":"3","imageUrl":"https://example.org/p.png"}]}})");
    EXPECT_EQ(config->GetMessage(0, 2)->GetLayoutType(), 0);
    EXPECT_EQ(config->GetMessage(0, 1)->GetLayoutType(), 2);
    EXPECT_EQ(config->GetMessage(0, 0)->GetLayoutType(), 3);
    EXPECT_EQ(config->GetMessage(0, 0)->GetImageUrl(), "https://example.org/p.png");
}

TEST_F(MessageCenterTest, TimesAgoAndExpiriesReadAsText)
{
    struct Case {
        int64_t stamp;
        const char* text;
    };
    const int64_t today = static_cast<int64_t>(kFifthOfJanuary);
    // A stamp of -1 gives no text, and one in the future reads as today. The December stamp lies
    // across a year boundary but is still counted in days, 16 of them; 1 October, 96 days back, is
    // counted in months.
    const std::vector<Case> cases = {
        {-1, ""},
        {today, "Today"},
        {today - kDay, "1 day ago"},
        {today + kDay, "Today"},
        {1703073600, "16 days ago"},   // 2023-12-20
        {1696161600, "3 months ago"},  // 2023-10-01
        {1641384000, "More than year ago"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(config->FormatTimeAgo(c.stamp), c.text) << c.stamp;
    // Moves the clock that the config reads through the host. 10 March is 66 days back and gives
    // months; 20 April is in the previous month but 25 days back, so days are shown.
    now = 1715774400;  // 2024-05-15
    EXPECT_EQ(config->FormatTimeAgo(1710072000), "2 months ago");  // 10 March
    EXPECT_EQ(config->FormatTimeAgo(1713614400), "25 days ago");   // 20 April

    // The argument is the seconds left, cut to whole days: 90000 / 86400 is 1.04 and gives 1,
    // 200000 / 86400 is 2.3 and gives 2.
    EXPECT_EQ(Tavo::MessageCenterConfig::FormatExpiry(90000), "Expires in 1 day");
    EXPECT_EQ(Tavo::MessageCenterConfig::FormatExpiry(200000), "Expires in 2 days");
    EXPECT_EQ(Tavo::MessageCenterConfig::FormatExpiry(3600), "Expires in less than a day.");
    EXPECT_EQ(Tavo::MessageCenterConfig::FormatExpiry(-1), "");

    Tabs(R"([{"message":"t","categoryLimit":5}])");
    // One message expired a second ago, one has no expiration and one has 200000 seconds left. The
    // sweep removes the first two, so in this tab a message without an expiration does not stay.
    Messages(R"({"messages":{"t":[{"messageId":"gone","expiration":)" + std::to_string(int64_t(now) - 1) +
             R"(},{"messageId":"none"},{"messageId":"kept","expiration":)" + std::to_string(int64_t(now) + 200000) +
             "}]}}");
    config->RemoveExpiredMessages(0);
    EXPECT_EQ(Ids(0), std::vector<std::string>{"kept"});
    EXPECT_EQ(config->GetMessage(0, 0)->GetExpiryText(), "Expires in 2 days");
    config->RemoveExpiredMessages(999);
    EXPECT_EQ(config->GetMessageCount(999), 1);
}

}  // namespace

namespace {

TEST_F(MessageCenterTest, TheMessageTableRunsADeepLinkOrOpensAnAllowedPage)
{
    Tabs(R"([{"message":"t","categoryLimit":5},{"message":"locked","categoryLimit":5,"hasActionableEntries":false}])");
    Messages(R"({"messages":{"t":[{"messageId":"page","timestamp":2,"deepLinkUrl":"https://example.org/news","expiration":1800000000},
        {"messageId":"act","timestamp":3,"deepLinkUrl":"opensettings","expiration":1800000000}],
        "locked":[{"messageId":"x","deepLinkUrl":"opensettings"}]}})");
    std::vector<std::string> calls;
    Tavo::MessageCenterTableHost host;
    // The answer decides what a click does next: true ends with the message center dismissed,
    // false lets the link be tried as a page. Both links therefore appear in the log as run.
    host.executeAction = [&calls](const std::string& command) {
        calls.push_back("run:" + command);
        return command == "opensettings";
    };
    host.dismissMessageCenter = [&calls] { calls.push_back("dismiss"); };
    Tavo::IBrowserDelegate* browserListener = nullptr;
    host.openUrl = [&](const std::string& url, Tavo::IBrowserDelegate* closed) {
        calls.push_back("open:" + url);
        browserListener = closed;
    };
    host.pauseMusic = [&calls] { calls.push_back("pause"); };
    host.resumeMusic = [&calls] { calls.push_back("resume"); };
    host.showRefusal = [&calls](const std::string& title, const std::string&) { calls.push_back("told:" + title); };
    host.allowedBrowserHosts = {"example.org", "127.0.0.1"};
    host.pageAction = [&calls](const std::string& action, const std::string& page) {
        calls.push_back("action:" + action + " of " + page);
    };
    Tavo::MessageCenterTableServices services(*config, host);
    std::vector<std::unique_ptr<Tavo::IMessageCenterTableCell>> renderers(4);
    Tavo::MessageCenterTableWidget table(&services, std::move(renderers), 1, 100, 40, nullptr, nullptr);
    table.ShowTab(0);
    table.OnCellClicked(0);  // newest first: "act"
    table.OnCellClicked(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"run:opensettings", "dismiss", "run:https://example.org/news",
                                               "pause", "open:https://example.org/news"}));
    // The browser's close reaches the table through the services (its music comes back); a page
    // that could not be loaded closes the message center and tells the player.
    ASSERT_NE(browserListener, nullptr);
    calls.clear();
    browserListener->OnActionTriggered("action://exitAndShowError?type=NonHTTP", "https://example.org/news");
    browserListener->OnBrowserClosed();
    EXPECT_EQ(calls, (std::vector<std::string>{"dismiss", "told:Page not shown", "resume"}));
    // Its other links run as the game's pages' links, from the game's pages only (the page that
    // asked, wherever it has gone): an https page on an allowed host, or a local server's page.
    calls.clear();
    for (const char* page :
         {"https://example.org/news", "https://news.example.org/more", "http://127.0.0.1:8080/pages/news.html",
          "https://elsewhere.example/", "http://example.org/news", "http://127.0.0.2/"})
        browserListener->OnActionTriggered("action://syncwallet?quest=true", page);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "action:action://syncwallet?quest=true of https://example.org/news",
                         "action:action://syncwallet?quest=true of https://news.example.org/more",
                         "action:action://syncwallet?quest=true of http://127.0.0.1:8080/pages/news.html"}));
    EXPECT_EQ(services.GetMessageCellType(0, 0), 0);
    EXPECT_FALSE(services.GetMessageExpiryText(0, 0).empty());  // the table refreshed the expiries
    calls.clear();
    table.ShowTab(1);
    table.OnCellClicked(0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(services.TabExists(2));
    EXPECT_EQ(services.GetMessageAction(0, 9), "");
    // The host is on the list but the scheme is plain http. Called directly, OpenUrl drops the
    // page without a refusal on screen; that comes from ExecuteAction.
    services.OpenUrl("http://example.org/plain", &table);
    EXPECT_TRUE(calls.empty());
}

// A table that goes while its page is open hears nothing of the page's close.
TEST_F(MessageCenterTest, APageOutlivingItsTableTellsItNothing)
{
    Tabs(R"([{"message":"t","categoryLimit":5}])");
    Messages(R"({"messages":{"t":[{"messageId":"page","timestamp":2,"deepLinkUrl":"https://example.org/news","expiration":1800000000}]}})");
    std::vector<std::string> calls;
    Tavo::IBrowserDelegate* browserListener = nullptr;
    Tavo::MessageCenterTableHost host;
    host.executeAction = [](const std::string&) { return false; };
    host.openUrl = [&](const std::string&, Tavo::IBrowserDelegate* closed) { browserListener = closed; };
    host.resumeMusic = [&calls] { calls.push_back("resume"); };
    host.allowedBrowserHosts = {"example.org"};
    Tavo::MessageCenterTableServices services(*config, host);
    {
        // The inner scope ends the table while the services, config and host live on. The
        // browser's listener is thus called after the table is gone, and the close must not reach
        // resumeMusic.
        Tavo::MessageCenterTableWidget table(&services, std::vector<std::unique_ptr<Tavo::IMessageCenterTableCell>>(4), 1,
                                             100, 40, nullptr, nullptr);
        table.ShowTab(0);
        table.OnCellClicked(0);
    }
    ASSERT_NE(browserListener, nullptr);
    browserListener->OnBrowserClosed();
    EXPECT_TRUE(calls.empty());
}

// A link that neither runs nor opens closes the message center and says why on screen; one that
// runs, or a page the browser may open, says nothing.
TEST_F(MessageCenterTest, ALinkThatDoesNothingTellsThePlayerWhy)
{
    struct Case {
        std::string link;
        bool runs;
        std::string title;  // empty: nothing shown
    };
    // A scheme in capitals is still recognised as a page link and refused. An unknown word and
    // openOfferwall, a registered word that did not run, get different titles.
    const std::vector<Case> cases = {
        {"opensettings", true, ""},
        {"https://example.org/news", false, ""},
        {"https://elsewhere.example/news", false, "LINK REFUSED"},
        {"HTTP://example.org/plain", false, "LINK REFUSED"},
        {"nosuchword=1,2", false, "Oops!"},
        {"openOfferwall", false, "Not available"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shown;
        Tavo::MessageCenterTableHost host;
        host.dismissMessageCenter = [&shown] { shown.push_back("dismiss"); };
        host.executeAction = [&c](const std::string&) { return c.runs; };
        host.allowedBrowserHosts = {"example.org"};
        host.showRefusal = [&shown](const std::string& title, const std::string& message) {
            EXPECT_FALSE(message.empty());
            shown.push_back(title);
        };
        Tavo::MessageCenterTableServices services(*config, host);
        // The return value says whether the command ran. For a page that may be opened it is false
        // with nothing shown, since opening is a separate step, OpenUrl.
        EXPECT_EQ(services.ExecuteAction(c.link), c.runs) << c.link;
        const std::vector<std::string> expected =
            c.title.empty() ? std::vector<std::string>{} : std::vector<std::string>{"dismiss", c.title};
        EXPECT_EQ(shown, expected) << c.link;
    }
}

}  // namespace
