/*
 * Feeds action URLs to WebViewAction and compares the ordered list of service calls they cause.
 * Each service is a lambda that writes a short entry such as "page:0" to a shared log, so an
 * expected log fixes which calls are made, their arguments and their order. An action is judged
 * together with the page it came from: the same URL may act fully, partly or not at all depending
 * on that page's scheme and host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/features/liveops/actions/WebViewAction.h"

namespace {

class WebViewActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        services.allowedPageHosts = {"events.example.org"};
        services.setReturn = [this](const std::string& path, const std::string& gem) {
            returnPath = path;
            returnGem = gem;
            log.push_back("return:" + path + "|" + gem);
        };
        // The same answer is given whichever flag is asked for, so unlocked alone decides whether
        // the tournament opens.
        services.profileFlag = [this](const std::string&) { return unlocked; };
        services.setMainMenuPage = [this](int page) { log.push_back("page:" + std::to_string(page)); };
        services.setGameState = [this](int state) { log.push_back("state:" + std::to_string(state)); };
        services.hasMainMenu = [] { return true; };
        services.scrollMainMenu = [this](int page, int mode) {
            log.push_back("scroll:" + std::to_string(page) + "," + std::to_string(mode));
        };
        services.showTournamentLockedTip = [this] { log.push_back("locked"); };
        services.setNextOfferRareGem = [this](const std::string& gem) { log.push_back("gem:" + gem); };
        services.proceedToPreGame = [this](int) { log.push_back("pregame"); };
        services.queueWalletSync = [this](bool update) { log.push_back(update ? "sync:true" : "sync:false"); };
        services.showPopup = [this](const std::string& title, const std::string&) { log.push_back("popup:" + title); };
        services.trackTournamentLogin = [this] { log.push_back("track"); };
        services.startLogin = [this] { log.push_back("login"); };
        services.setPlayerName = [this](const std::string& name) { log.push_back("name:" + name); };
    }

    // The log is emptied and a new action built from services on every run, so runs do not mix and
    // a change to services between two runs takes effect.
    std::vector<std::string> Run(const std::string& url, const std::string& page = kPage)
    {
        log.clear();
        Tavo::WebViewAction(services).parseAndProcessAction(url, page);
        return log;
    }

    // The default page uses https and a host on the list, so tests that pass no page have their
    // actions accepted.
    static constexpr const char* kPage = "https://events.example.org/events/home";
    Tavo::WebViewActionServices services;
    std::vector<std::string> log;
    std::string returnPath = "kept";
    std::string returnGem = "kept";
    bool unlocked = true;
};

using Log = std::vector<std::string>;

TEST_F(WebViewActionTest, KeywordsRunInTheirOrderOnTheLowerCasedActionPart)
{
    // The return target is cleared, both parts empty, before the popup appears.
    EXPECT_EQ(Run("action://exitAndShowError?type=NonHTTP"), (Log{"return:|", "popup:Oops!"}));
    EXPECT_EQ(Run("action://harvest"), (Log{"page:0", "state:6", "scroll:0,2"}));
    // Keywords are matched in lower case, but a parameter's value keeps its case: the gem arrives
    // as "X". Naming a gem is also what leads on to the pre-game step.
    EXPECT_EQ(Run("action://harvest?gem=X"), (Log{"page:0", "state:6", "scroll:0,2", "gem:X", "pregame"}));
    EXPECT_EQ(Run("action://harvest?gem=X&back=events/abc"),
              (Log{"page:0", "state:6", "scroll:0,2", "return:events/abc|X", "gem:X", "pregame"}));
    // The value counts as true when it contains "true" in either case, so "istrue" passes too;
    // without a parameter the answer is false.
    EXPECT_EQ(Run("action://syncwall?q=TRUE"), Log{"sync:true"});
    EXPECT_EQ(Run("action://syncwall?q=istrue"), Log{"sync:true"});
    EXPECT_EQ(Run("action://syncwall"), Log{"sync:false"});
    EXPECT_EQ(Run("action://showerror?type=other"), Log{});
    EXPECT_EQ(Run("action://OpenTournament?page=events/t"), (Log{"page:1", "state:6", "scroll:1,2", "return:events/t|"}));
    EXPECT_EQ(Run("action://fbconnect?from=Tournament"), Log{"login"});
    // Here the value's case matters: "tournament" is tracked before the login, "Tournament" just
    // logs in.
    EXPECT_EQ(Run("action://fbconnect?from=tournament"), (Log{"track", "login"}));
    // The parameter's name plays no part; its value is taken as the player's name.
    EXPECT_EQ(Run("action://saveusername?anything=Player1"), Log{"name:Player1"});
    EXPECT_EQ(Run("no colon here"), Log{});
    // While locked, the menu goes to page 0 and shows the tip, without scrolling to the
    // tournament.
    unlocked = false;
    EXPECT_EQ(Run("action://opentournament"), (Log{"page:0", "state:6", "locked"}));
}

// A local game server's pages come over plain http from the machine itself: trusted only when
// that very host is on the list; plain http from anywhere else never is.
TEST_F(WebViewActionTest, PlainHttpPagesAreTrustedOnlyFromAnAllowedLoopbackHost)
{
    services.allowedPageHosts = {"127.0.0.1", "events.example.org"};
    // The short spelling in the second row is the same loopback address as the listed one and is
    // accepted. Another loopback address and the name localhost are not on the list, and a domain
    // that merely begins with the address is a different host.
    const struct {
        const char* page;
        bool trusted;
    } cases[] = {
        {"http://127.0.0.1:8080/pages/events.html", true},
        {"http://127.1/pages/events.html", true},
        {"https://events.example.org/events/home", true},
        {"http://events.example.org/events/home", false},
        {"http://127.0.0.2/pages/events.html", false},
        {"http://localhost/pages/events.html", false},
        {"http://127.0.0.1.example.com/", false},
        {"ftp://127.0.0.1/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run("action://syncwall?q=true", c.page), c.trusted ? Log{"sync:true"} : Log{}) << c.page;
}

TEST_F(WebViewActionTest, UntrustedPagesAndUnsafeValuesChangeNothing)
{
    // Three ways to fail: a listed host over plain http, a host not on the list, and no page at
    // all.
    for (const char* page : {"http://events.example.org/", "https://evil.example.com/", ""}) {
        EXPECT_EQ(Run("action://harvest?gem=X", page), Log{}) << page;
        EXPECT_EQ(Run("action://saveusername?n=Player1", page), Log{}) << page;
        EXPECT_EQ(Run("action://syncwall?q=true", page), Log{}) << page;
        // The browser's own failure report and closing work from anywhere.
        EXPECT_EQ(Run("action://exitAndShowError?type=NonHTTP", page), (Log{"return:|", "popup:Oops!"})) << page;
    }
    // Markup in the name drops the whole action, so no name is set.
    EXPECT_EQ(Run("action://saveusername?n=<b>bad</b>"), Log{});
    // A refused return path does not stop the action: the tournament opens, but no return entry is
    // logged.
    EXPECT_EQ(Run("action://opentournament?p=https://evil.example.com/"), (Log{"page:1", "state:6", "scroll:1,2"}));
    EXPECT_EQ(Run("action://opentournament?p=../../secret"), (Log{"page:1", "state:6", "scroll:1,2"}));
    // A relative path may carry a query; a leading slash or a scheme is refused.
    EXPECT_TRUE(Tavo::WebViewAction::IsSafeReturnPath("events/t?x=1&y=2"));
    EXPECT_FALSE(Tavo::WebViewAction::IsSafeReturnPath("/etc/passwd"));
    EXPECT_FALSE(Tavo::WebViewAction::IsSafeReturnPath("javascript:alert(1)"));
}

}  // namespace
