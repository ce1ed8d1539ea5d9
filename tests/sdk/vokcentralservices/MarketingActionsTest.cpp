/*
 * Runs marketing actions from the link or record that names them to their effect: a URL opened, a
 * web view shown or an event on the bus. The ActionLinks tests call the parsing, escaping and
 * allow list code directly. The MarketingFixture tests dispatch actions against a platform that
 * records opened URLs and a web view that answers with scripted links, then read the bus through a
 * recorder.
 */
#include "sdk/vokcentralservices/marketing/MarketingActions.h"
#include "sdk/vokcentralservices/services/BusEventPublisher.h"

#include "BusRecorder.h"
#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

namespace {

// Keeps the URLs in call order instead of opening them, so a refused link shows up as a missing
// entry.
class OpeningPlatform : public FakePlatform {
public:
    std::vector<std::string> opened;
    void openURL(const std::string& url) override { opened.push_back(url); }
};

// Shows nothing; answers each page with the next scripted link.
class ScriptedWebView : public IWebViewPlatform {
public:
    struct Shown {
        std::string content;
        Json configuration;
    };
    std::vector<Shown> shown;
    std::vector<std::string> links;
    void showWebView(const std::string& content, const std::string& configuration, Callback callback) override
    {
        // Json::parse throws on text that is not JSON, so a malformed configuration fails the test
        // right here.
        shown.push_back({content, Json::parse(configuration)});
        if (links.empty())
            return;
        const std::string link = links.front();
        // The link is removed before the callback runs, because the callback can dispatch an
        // action that shows another page. With the link still in front, that page would get the
        // same answer again.
        links.erase(links.begin());
        callback(link, "");
    }
};

// True when the script holds exactly one single-quoted string and nothing follows it.
bool oneClosedString(const std::string& script)
{
    // The search starts at innerText because the element id before it is also in single quotes.
    const std::size_t open = script.find('\'', script.find("innerText"));
    std::size_t i = open + 1;
    for (; i < script.size(); ++i) {
        // A backslash takes the next character with it, so an escaped quote does not count as the
        // end of the string.
        if (script[i] == '\\')
            ++i;
        else if (script[i] == '\'')
            break;
    }
    // The closing quote must be the last character. A quote that ends the string early leaves i
    // smaller, and a string that is never closed leaves i at the size or beyond.
    return i == script.size() - 1;
}

struct MarketingFixture : ::testing::Test {
    void SetUp() override
    {
        // The counter is static, so each test in the run gets a bus handle of its own, starting at
        // 9401.
        static int handles = 9400;
        bus = createEventBus(++handles, "EventBus-marketing");
        recorder = std::make_unique<BusRecorder>(
            bus, "rec", std::vector<std::string>{"#csdk.vokIAP", "#csdk.vokMarketing.crossPromo", "#csdk.vokCentralServices.evt"});
        listener = std::make_shared<BusEventPublisher>(BusEventPublisher::Settings{bus, TOKEN_GLOBAL, "", {}, true});
        actions = MarketingActions::create(platform, webView, Logger(platform, nullptr, nullptr, false, false),
                                           LinkAllowList{{"https", "othergame"}, {"*.example.com"}});
        actions->setListener(listener);
        tag.payloadList.push_back({"p1", "{}", platform->getFilePath("payloads/abc"), true});
        tag.treatments = "[]";
    }
    void TearDown() override
    {
        // The recorder listens on the bus, so it has to go before the bus is destroyed.
        actions.reset();
        recorder.reset();
        destroyEventBus(bus);
    }
    std::vector<std::string> actionsOn(const std::string& channel)
    {
        // Queued events must reach the recorder before its list is read.
        recorder->drain();
        std::vector<std::string> out;
        for (const RecordedEvent& e : recorder->events(channel))
            out.push_back(e.action);
        return out;
    }

    vokeventbus_EventBus bus = nullptr;
    std::unique_ptr<BusRecorder> recorder;
    std::shared_ptr<BusEventPublisher> listener;
    // The platform and the web view are built with the fixture, so they exist by the time SetUp
    // hands them to MarketingActions.
    std::shared_ptr<OpeningPlatform> platform = std::make_shared<OpeningPlatform>();
    std::shared_ptr<ScriptedWebView> webView = std::make_shared<ScriptedWebView>();
    std::shared_ptr<MarketingActions> actions;
    TagRecord tag;
};

} // namespace

TEST(ActionLinks, VokactLinksBecomeActions)
{
    struct Case {
        const char* link;
        bool parses;
        const char* name;
        std::map<std::string, std::string> data;
    };
    // One slash or three before the name are accepted, but after two slashes the name stands where
    // a URL has its host, and the link is refused. When a key is repeated the last value wins, so
    // sku ends as gold and not gem_pack. The url of a deepLink keeps its own query, so y=2 stays
    // part of the address and does not become a second key.
    const Case cases[] = {
        {"vokact:dismiss", true, "dismiss", {}},
        {"vokact:/dismiss/", true, "dismiss", {}},
        {"vokact:///dismiss", true, "dismiss", {}},
        {"vokact://dismiss", false, "", {}},
        {"vokact:/", false, "", {}},
        {"https://example.com/dismiss", false, "", {}},
        {"vokact:purchaseIAP?sku=gem_pack&src=iam&sku=gold", true, "purchaseIAP", {{"sku", "gold"}, {"src", "iam"}}},
        {"vokact:deepLink?url=https://www.example.com/a?x=1&y=2", true, "deepLink",
         {{"url", "https://www.example.com/a?x=1&y=2"}}},
    };
    for (const Case& c : cases) {
        const auto parsed = parseActionUrl(c.link);
        ASSERT_EQ(parsed.has_value(), c.parses) << c.link;
        if (parsed) {
            EXPECT_EQ(parsed->action, c.name) << c.link;
            EXPECT_EQ(parsed->actionData, c.data) << c.link;
        }
    }
    // Only a placeholder with percent-encoded braces is filled in; the plain {payload} stays as it
    // is.
    EXPECT_EQ(fillUrlTemplate("vokact:inAppMessage?payload=%7Bpayload%7D&x={payload}", {{"payload", "p1"}}),
              "vokact:inAppMessage?payload=p1&x={payload}");
}

TEST(ActionLinks, AQuoteInAPriceNeitherBreaksNorInjectsIntoTheScript)
{
    // Whatever the price holds, the script must stay one line with one string literal, and it must
    // have no < that could start or end markup in the page. A harmless price such as 9,99 € has to
    // come through unchanged.
    for (const char* price : {"9,99 €", "1'; alert(document.cookie); '", "\\'", "a\nb", "</script><script>x()",
                              "\xE2\x80\xA8", "it's \"fine\""}) {
        const std::string script = priceScript(price);
        EXPECT_TRUE(oneClosedString(script)) << script;
        EXPECT_EQ(script.find('\n'), std::string::npos);
        EXPECT_EQ(script.find('<'), std::string::npos);
    }
    EXPECT_EQ(priceScript("9,99 €"), "document.getElementById('iapProduct').innerText = '9,99 €'");
    // The quote and the backslash each get one backslash in front, so five characters become
    // seven.
    EXPECT_EQ(escapeScriptString("a'b\\c"), "a\\'b\\\\c");
}

TEST(ActionLinks, AllowList)
{
    // The wildcard covers example.com itself as well as its subdomains, but it matches at a dot,
    // so badexample.com is out. store.test has no wildcard and stands for that one host.
    const LinkAllowList allow{{"https", "othergame"}, {"*.example.com", "store.test"}};
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://www.example.com/x", true},  {"https://example.com", true},
        {"HTTPS://Store.Test/app", true},     {"https://user@store.test:443/", true},
        {"https://badexample.com/", false},   {"https://example.com.evil.test/", false},
        {"http://www.example.com/", false},   {"othergame://open?level=3", true},
        {"javascript:alert(1)", false},       {"file:///etc/passwd", false},
        {"", false},                          {"https:///nohost", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(allow.allows(c.url), c.allowed) << c.url;
    EXPECT_FALSE(LinkAllowList{}.allows("https://www.example.com/"));
}

TEST_F(MarketingFixture, DeepLinksOpenOnlyAllowedUrls)
{
    actions->dispatchAction("evt", {"deepLink", {{"url", "https://www.example.com/sale"}}}, "a1", nullptr);
    actions->dispatchAction("evt", {"deepLink", {{"url", "javascript:alert(1)"}}}, "a1", nullptr);
    actions->dispatchAction("evt", {"crosspromoV2", {{"url", "othergame://open"}}}, "a1", nullptr);
    actions->dispatchAction("evt", {"crosspromoV2", {{"url", "evilgame://open"}}}, "a1", nullptr);
    // Both action names go through the same allow list, and the refused URLs never reach openURL.
    EXPECT_EQ(platform->opened, (std::vector<std::string>{"https://www.example.com/sale", "othergame://open"}));
}

TEST_F(MarketingFixture, AnInAppMessageShowsItsPayloadAndItsLinksBecomeActions)
{
    actions->setIAPProductPrice("gems", "1'; steal(); '");
    // The web view answers with this link while the message is being dispatched, so the purchase
    // event is already published when dispatchAction returns.
    webView->links = {"vokact:purchaseIAP?sku=gem_pack&src=iam"};
    actions->dispatchAction("EVENT_levelUp", {"inAppMessage", {{"payload", "p1"}, {"iapProduct", "gems"}}}, "a7", &tag);
    ASSERT_EQ(webView->shown.size(), 1u);
    EXPECT_EQ(webView->shown[0].content, "file://" + platform->getFilePath("payloads/abc"));
    EXPECT_EQ(webView->shown[0].configuration["scheme"], "vokact");
    EXPECT_TRUE(oneClosedString(webView->shown[0].configuration["script"].get<std::string>()));
    EXPECT_EQ(actionsOn("#csdk.vokIAP"), (std::vector<std::string>{"purchaseIAP"}));
    recorder->drain();
    const auto iap = recorder->events("#csdk.vokIAP");
    EXPECT_EQ(iap[0].json()["sku"], "gem_pack");

    // Missing pieces show nothing.
    actions->dispatchAction("e", {"inAppMessage", {{"payload", "p1"}}}, "a", nullptr);
    // The tag lists only p1, so p2 has no file to show.
    actions->dispatchAction("e", {"inAppMessage", {{"payload", "p2"}}}, "a", &tag);
    actions->dispatchAction("e", {"inAppMessage", {}}, "a", &tag);
    EXPECT_EQ(webView->shown.size(), 1u);
}

TEST_F(MarketingFixture, CrossPromotionChecksAndVerification)
{
    // These entries make the message a cross promotion, which has to pass more checks than a plain
    // message with the same payload.
    std::map<std::string, std::string> data{{"payload", "p1"},
                                            {"crosspromoV2data", "place"},
                                            {"campaign_name", "c"},
                                            {"cid_key", "k"},
                                            {"prefix", "p"},
                                            {"targetAppID", "t"},
                                            {"firebaseLinkJSON", "{}"}};
    actions->dispatchAction("e", {"inAppMessage", data}, "a", &tag); // cross promotion not ready
    actions->setCrossPromoReady(true);
    actions->dispatchAction("e", {"inAppMessage", data}, "a", &tag); // firebaseLinkJSON missing
    EXPECT_TRUE(webView->shown.empty());
    data["firebaseLinkJSON"] = R"({"apn":"a","ibi":"i","link":"l","targetSchemeiOS":"othergame"})";
    actions->dispatchAction("e", {"inAppMessage", data}, "a", &tag);
    EXPECT_TRUE(webView->shown.empty()); // waits for the marketing module's check
    // Instead of showing the page, the dispatch asks for a check over the bus. The page appears
    // only when crossPromoTargetSchemeVerified is called with the answer.
    const auto marketing = actionsOn("#csdk.vokMarketing.crossPromo");
    EXPECT_NE(std::find(marketing.begin(), marketing.end(), "requestTargetSchemeVerification"), marketing.end());

    const std::string payload = "file://" + platform->getFilePath("payloads/abc");
    // An answer for a url other than the payload's shows nothing, and it does not use up the wait:
    // the right answer after it is still accepted.
    actions->crossPromoTargetSchemeVerified(Json{{"url", "https://attacker.test/page"}, {"config", "{}"}});
    actions->crossPromoTargetSchemeVerified(Json{{"url", payload}, {"config", R"({"scheme":"vokact"})"}});
    ASSERT_EQ(webView->shown.size(), 1u);
    EXPECT_EQ(webView->shown[0].content, payload);
}

} // namespace vokcentralservices::test
