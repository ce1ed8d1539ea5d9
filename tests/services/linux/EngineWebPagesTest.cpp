/*
 * Shows the local server's message in an engine page and taps its buttons, to follow a link and a
 * close from the drawn page to the program's callbacks. The message view gets the engine's pages
 * as its hosts and an allow-list for links. Taps take effect later, so the test waits for a result
 * after each one.
 */
#include "services/linux/EngineWebPages.h"
#include "sdk/vokcentralservices/marketing/ActionLinks.h"
#include "sdk/vokcentralservices/web/InAppMessageView.h"
#include "tests/platform/linux/web/EnginePagesFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tavo {

namespace {

class NullLog : public vokcentralservices::LogPlatform {
public:
    void log(std::int32_t, const std::string&, const std::string&) override {}
    void showToast(const std::string&) override {}
};

} // namespace

TEST_F(EnginePagesTest, TheServersMessageIsShownAndItsLinksGoThroughTheAllowList)
{
    vokcentralservices::Logger logger(std::make_shared<NullLog>(), nullptr, nullptr, false, false);
    std::vector<std::string> opened;
    vokcentralservices::InAppMessageView::Settings settings;
    settings.hosts = vokcentralservices::enginePages(&EngineWebPage::postToEngine, kPageWidth, kPageHeight);
    settings.openExternal = [&](const std::string& url) { opened.push_back(url); };
    settings.baseURL = server.GetRootUrl();
    settings.links.schemes = {"https"};
    settings.links.hosts = {"www.example.com"};
    auto view = vokcentralservices::InAppMessageView::create(logger, settings);

    TavoServer::ServerRequest request;
    request.method = "GET";
    request.path = "/pages/message.html";
    // Calls the route's handler directly, so the page's text is the server's own without a request
    // over the network.
    const TavoServer::ServerReply page = server.GetRoute(request.path)(request, server);
    ASSERT_EQ(page.status, 200);
    // Tests the prefix alone, as a character set may follow the type.
    ASSERT_EQ(page.contentType.rfind("text/html", 0), 0u);

    std::vector<std::pair<std::string, std::string>> results;
    view->showWebView(page.body, R"({"scheme":"vokact"})",
                      [&](const std::string& url, const std::string& error) { results.emplace_back(url, error); });
    int x = 0, y = 0;
    // Find fills in x and y, so the test must stop here if the button isn't there; the tap would
    // otherwise go to 0, 0.
    ASSERT_TRUE(Find(kMoreButton, x, y)) << "the message is drawn in front";
    Tap(x, y);
    ASSERT_TRUE(WaitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0], "https://www.example.com/gift");

    // Its Close ends the page with the message's dismiss action, in the form the services read.
    ASSERT_TRUE(Find(kMessageCloseButton, x, y));
    Tap(x, y);
    // Waits for the result and for the page to leave the front, since one may happen before the
    // other.
    ASSERT_TRUE(WaitFor([&] { return !results.empty() && EngineWebPage::front() == nullptr; }));
    // This form has no slashes after the scheme, and the parser below must still read "dismiss" as
    // the action, with no data.
    EXPECT_EQ(results[0].first, "vokact:dismiss");
    EXPECT_EQ(results[0].second, "");
    const std::optional<vokcentralservices::ActionRecord> action = vokcentralservices::parseActionUrl(results[0].first);
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(action->action, "dismiss");
    EXPECT_TRUE(action->actionData.empty());
    EXPECT_EQ(view->openMessages(), 0u);
}

} // namespace Tavo
