/*
 * Plays the part of a web page against the consent dialog and the in-app message view, with fake
 * hosts in place of a browser. A factory in the settings keeps the hosts it makes, and the tests
 * then call navigate, events.finished or events.failed on them as a page would. The outcome is
 * read from two sides: the host's list of calls shows what the view asked of the page, and the
 * recorded events, results and links show what reached the program. The parsers for consent URLs
 * and page origins are checked first on their own.
 */
#include "sdk/vokcentralservices/web/ConsentDialog.h"
#include "sdk/vokcentralservices/web/ConsentProtocol.h"
#include "sdk/vokcentralservices/web/InAppMessageView.h"

#include "FakePageHost.h"
#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

namespace {

const std::string kPage = "https://consent.test/form/index.html";

// The callbacks made here capture this, so a Dialog must stay where it was built: a copy's
// callbacks would still write to the first object.
struct Dialog {
    // Declared before logger, whose initialiser uses it; members are initialised in declaration
    // order.
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
    // Holding the hosts here keeps a page's calls readable after the dialog has finished with it.
    std::vector<std::shared_ptr<FakePageHost>> hosts;
    std::vector<std::string> opened;
    std::vector<std::string> results;
    std::vector<std::string> events;
    std::shared_ptr<ConsentDialog> dialog;

    Dialog()
    {
        ConsentDialog::Settings settings;
        settings.hosts = [this] {
            hosts.push_back(std::make_shared<FakePageHost>());
            return hosts.back();
        };
        settings.openExternal = [this](const std::string& url) { opened.push_back(url); };
        settings.appName = "Gems";
        dialog = ConsentDialog::create(logger, settings);
    }
    void show(const std::string& url = kPage)
    {
        dialog->show(Json{{"consent_form_url", url}, {"show_age_gate", true}}.dump(),
                     [this](const std::string& t) { events.push_back(t); },
                     [this](const std::string& t) { results.push_back(t); });
    }
    // Gives the newest page, so show must have made one first. The reference is to the host itself
    // and not to the vector's slot, so it stays good when a later run adds a host.
    FakePageHost& host() { return *hosts.back(); }
};

} // namespace

TEST(ConsentProtocol, ParametersAndOrigins)
{
    // Values are percent-decoded, so Error%3A%20timeout reads "Error: timeout". A broken escape
    // (%zz) or a second equals sign (a=b=c) makes the parameter missing, not partly read.
    const ConsentRequest r = parseConsentURL("consent://x?action=load_complete&status=Error%3A%20timeout&bad=%zz&a=b=c");
    EXPECT_EQ(r.action, "load_complete");
    EXPECT_EQ(*r.param("status"), "Error: timeout");
    EXPECT_EQ(r.param("bad"), nullptr);
    EXPECT_EQ(r.param("a"), nullptr);
    EXPECT_EQ(parseConsentURL("consent://x?action=event&status=a=b").param("status"), nullptr);
    // When a name is repeated the last value wins.
    EXPECT_EQ(*parseConsentURL("consent://?status=1&status=2").param("status"), "2");
    EXPECT_EQ(parseConsentURL("consent://nothing").action, "");
    // The scheme is matched without regard to case, but both slashes are required.
    EXPECT_TRUE(isConsentURL("CONSENT://x"));
    EXPECT_FALSE(isConsentURL("consent:/x"));

    // An origin keeps scheme, host in lower case and port. What stands before an @ is user
    // information, so the second address belongs to evil.test. A file address keeps its path and
    // loses the query, and an address without a host gives an empty origin.
    const struct {
        const char* url;
        const char* origin;
    } origins[] = {
        {"https://Consent.test:8443/a/b?q#f", "https://consent.test:8443"},
        {"https://consent.test@evil.test/", "https://evil.test"},
        {"file:///app/consentform.html?x=1", "file:///app/consentform.html"},
        {"about:blank", ""},
        {"", ""},
        {"https:///path", ""},
    };
    for (const auto& o : origins)
        EXPECT_EQ(pageOrigin(o.url), o.origin) << o.url;
    // No status at all counts as a failure with a fixed text. A status that begins with "error",
    // here in capitals, is itself the failure text, and an empty answer means the load succeeded.
    EXPECT_EQ(loadCompleteFailure(nullptr), "No information.");
    const std::string upper = "ERROR x";
    const std::string ok = "ok";
    EXPECT_EQ(loadCompleteFailure(&upper), "ERROR x");
    EXPECT_EQ(loadCompleteFailure(&ok), "");
}

TEST(ConsentDialog, ScriptedRunFromLoadToDismiss)
{
    Dialog d;
    d.show();
    FakePageHost& page = d.host();
    // Showing just starts the load; the set-up script waits for the page to report that it
    // finished.
    EXPECT_EQ(page.calls, (std::vector<std::string>{"load " + kPage}));
    page.events.finished(kPage);
    ASSERT_EQ(page.calls.size(), 2u);
    const std::string script = page.calls[1];
    // rfind with position 0 tests for a prefix. The info value is JSON text inside a JSON string,
    // which is why the quotes looked for below carry a backslash of their own.
    EXPECT_EQ(script.rfind("script setTimeout(function(){setUpConsentDialog({\"args\":{\"info\":\"{", 0), 0u) << script;
    EXPECT_NE(script.find("\\\"app_name\\\":\\\"Gems\\\""), std::string::npos);
    EXPECT_NE(script.find("\\\"plat\\\":\\\"ios\\\""), std::string::npos);

    // False means the navigation is stopped: consent URLs are messages to the dialog, not places
    // to go.
    EXPECT_FALSE(page.navigate("consent://x?action=load_complete&status=ok", kPage));
    EXPECT_FALSE(page.navigate("consent://x?action=event&status=NOTICE_ACCEPTED", kPage));
    // The second equals sign drops the status, yet the event is still delivered, as the empty
    // second entry in events.
    EXPECT_FALSE(page.navigate("consent://x?action=event&status=a=b", kPage));
    EXPECT_FALSE(page.navigate("consent://x?action=browser&url=https%3A%2F%2Fprivacy.test%2F", kPage));
    // The decoded address is a script, so it is not handed to openExternal and opened keeps its
    // single https entry.
    EXPECT_FALSE(page.navigate("consent://x?action=browser&url=javascript%3Aalert(1)", kPage));
    // Same origin as the form, so the page may go there itself.
    EXPECT_TRUE(page.navigate("https://consent.test/form/terms.html", kPage));
    EXPECT_FALSE(page.navigate("consent://x?action=dismiss&status=accepted", kPage));
    EXPECT_EQ(d.events, (std::vector<std::string>{"NOTICE_ACCEPTED", ""}));
    EXPECT_EQ(d.opened, (std::vector<std::string>{"https://privacy.test/"}));
    EXPECT_EQ(d.results, (std::vector<std::string>{"accepted"}));
    EXPECT_EQ(page.calls.back(), "dismiss");
    EXPECT_FALSE(d.dialog->inProgress());
}

TEST(ConsentDialog, ResultsFromAnotherOriginAndNavigationsAwayAreRefused)
{
    Dialog d;
    d.show();
    FakePageHost& page = d.host();
    EXPECT_FALSE(page.navigate("consent://x?action=load_complete&status=ok", "https://evil.test/frame.html"));
    // This origin begins with the text of the real one, so a prefix comparison would accept it;
    // origins have to match whole.
    EXPECT_FALSE(page.navigate("consent://x?action=dismiss&status=accepted", "https://consent.test.evil.test/"));
    EXPECT_FALSE(page.navigate("consent://x?action=dismiss&status=accepted", ""));
    EXPECT_FALSE(page.navigate("https://evil.test/", kPage));
    // The last argument marks a link that wants a new window, which is refused even for the form's
    // own origin.
    EXPECT_FALSE(page.navigate("https://consent.test/popup", kPage, false));
    page.events.finished("https://evil.test/"); // no set-up call for a foreign page
    EXPECT_TRUE(d.results.empty());
    EXPECT_EQ(page.calls, (std::vector<std::string>{"load " + kPage}));
    EXPECT_TRUE(d.dialog->inProgress());
}

TEST(ConsentDialog, FailuresEndTheRunAndOneDialogAtATime)
{
    Dialog d;
    // An empty address ends the run at once with a result and makes no host.
    d.show("");
    d.show();
    d.show(); // refused while the first loads
    FakePageHost& page = d.host();
    EXPECT_FALSE(page.navigate("consent://x?action=load_complete&status=Error%3A%20timeout", kPage));
    d.show();
    d.host().events.failed("The Internet connection appears to be offline.");
    d.show();
    // A load_complete without a status ends the run as a failure.
    d.host().navigate("consent://x?action=load_complete", kPage);
    // "Already presented." comes before "Error: timeout" because the refusal is reported at once,
    // while the first run goes on and fails later.
    EXPECT_EQ(d.results, (std::vector<std::string>{"consent_form_url is not set", "Already presented.",
                                                   "Error: timeout",
                                                   "The Internet connection appears to be offline.",
                                                   "No information."}));
    // Five calls to show made three hosts: the empty address and the refused call made none.
    EXPECT_EQ(d.hosts.size(), 3u);
    // A local page is its own origin.
    d.show("file:///app/consentform.html");
    // The fragment is not part of a file's origin, so #top still matches. The other file below
    // does not, and its dismiss leaves "present" as the last call.
    EXPECT_FALSE(d.host().navigate("consent://x?action=load_complete&status=ok", "file:///app/consentform.html#top"));
    EXPECT_FALSE(d.host().navigate("consent://x?action=dismiss&status=x", "file:///tmp/other.html"));
    EXPECT_EQ(d.host().calls.back(), "present");
}

// A page that never says it is ready can be given up while it loads: nothing more of it counts,
// and the next run starts afresh. A page that was shown is not given up.
TEST(ConsentDialog, APageStillLoadingIsAbandonedWithoutAResult)
{
    Dialog d;
    EXPECT_FALSE(d.dialog->abandonLoading());
    d.show();
    // Kept by reference because host() will mean the second page after the next show.
    FakePageHost& first = d.host();
    first.events.finished(kPage);
    EXPECT_TRUE(d.dialog->abandonLoading());
    EXPECT_FALSE(d.dialog->inProgress());
    // The late message is swallowed: it neither presents the page nor gives a result.
    EXPECT_FALSE(first.navigate("consent://x?action=load_complete&status=ok", kPage));
    EXPECT_TRUE(d.results.empty());
    EXPECT_EQ(first.calls.back().rfind("script ", 0), 0u) << "never shown";
    d.show();
    EXPECT_FALSE(d.host().navigate("consent://x?action=load_complete&status=ok", kPage));
    // The page has been presented by now, so the call refuses and the run goes on to its dismiss.
    EXPECT_FALSE(d.dialog->abandonLoading());
    EXPECT_FALSE(d.host().navigate("consent://x?action=dismiss&status=%7B%7D", kPage));
    EXPECT_EQ(d.results, (std::vector<std::string>{"{}"}));
    EXPECT_EQ(d.hosts.size(), 2u);
}

TEST(InAppMessageView, MessagesCloseThroughTheirActionScheme)
{
    auto platform = std::make_shared<FakePlatform>();
    Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
    std::vector<std::shared_ptr<FakePageHost>> hosts;
    std::vector<std::string> opened;
    InAppMessageView::Settings settings;
    settings.hosts = [&hosts] {
        hosts.push_back(std::make_shared<FakePageHost>());
        return hosts.back();
    };
    settings.openExternal = [&opened](const std::string& url) { opened.push_back(url); };
    settings.baseURL = "file:///cache/";
    settings.links = {{"https"}, {"shop.test"}};
    auto view = InAppMessageView::create(logger, settings);
    std::vector<std::string> results;
    const auto record = [&results](const std::string& tag) {
        // The tag is captured by value, since record's parameter is gone by the time the callback
        // runs. An entry reads tag:url|error.
        return [&results, tag](const std::string& url, const std::string& error) {
            results.push_back(tag + ":" + url + "|" + error);
        };
    };
    // The js delimiter is needed because init()" contains the two characters that would end a
    // plain raw string.
    view->showWebView("<p>one</p>", R"js({"scheme":"vokact","script":"init()"})js", record("one"));
    view->showWebView("file:///cache/two.html", R"({"scheme":"vokact"})", record("two"));
    // Options that don't parse still open the message, but leave it without a closing scheme.
    view->showWebView("<p>three</p>", "not json", record("three"));
    EXPECT_EQ(view->openMessages(), 3u);
    FakePageHost& one = *hosts[0];
    FakePageHost& two = *hosts[1];
    EXPECT_EQ(one.calls[0], "html <p>one</p> @file:///cache/");
    EXPECT_EQ(two.calls[0], "load file:///cache/two.html");
    one.events.finished("x");
    // A second finish runs the script again but presents the page just once.
    one.events.finished("x");
    EXPECT_EQ(one.calls, (std::vector<std::string>{"html <p>one</p> @file:///cache/",
                                                   "script setTimeout(function(){init();}, 1);", "present",
                                                   "script setTimeout(function(){init();}, 1);"}));
    EXPECT_FALSE(one.navigate("https://shop.test/", "", false));
    // New-window links off the allow-list open nothing.
    for (const char* link : {"https://elsewhere.test/", "http://shop.test/", "javascript:alert(1)", "file:///etc/passwd"})
        EXPECT_FALSE(one.navigate(link, "", false)) << link;
    // The same host inside the page is allowed to load there, so it adds nothing to opened.
    EXPECT_TRUE(one.navigate("https://shop.test/inner", "", true));
    two.events.failed("missing file");
    EXPECT_FALSE(one.navigate("vokact://claim?id=1", ""));
    hosts[2]->events.finished("x"); // no scheme: it can never close itself
    // The order is that of closing, not of opening: two failed before one sent its action.
    EXPECT_EQ(results, (std::vector<std::string>{"two:|missing file", "one:vokact://claim?id=1|"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://shop.test/"}));
    // Three were opened and two have ended, which leaves the one without a scheme.
    EXPECT_EQ(view->openMessages(), 1u);
}

} // namespace vokcentralservices::test
