/*
 * Checks the commands carried by message links: how a text is cut into a word and its parameters,
 * which words run, and what each one asks of the application. The services are one process-wide
 * set of functions, which the fixture fills with lambdas that write into an ActionRecorder, so a
 * test runs a command through the registry and then compares the record. Popup and ad callbacks
 * are stored and called by hand. Later tests take single services away and read the unwired
 * reports, and the last one checks the link rules directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/core/UnwiredReport.h"

#include "game/features/liveops/actions/InterstitialActionRegistry.h"
#include "game/features/liveops/actions/InterstitialActions.h"
#include "game/features/liveops/actions/LinkPolicy.h"

namespace {

using Registry = Tavo::InterstitialActionRegistry;

// What the services were asked to do. The lambdas reach it through the fixture, so a test can
// empty it with rec = {} between cases without installing the services again.
struct ActionRecorder {
    std::vector<std::string> warnings;
    std::vector<std::string> grants;  // "type:amount:reason"
    std::vector<std::string> purchases;
    std::vector<std::string> opened;
    std::string popupMessage;
    // Holds the answer function of the last popup. A later popup replaces it, so a test that needs
    // an earlier one has to copy it first.
    std::function<void(const std::string&)> popupHandler;
    std::function<void(bool, int64_t)> adDone;
    int64_t adAmount = 0;
    std::vector<std::string> banked;  // what an earned ad did, in order
};

class InterstitialActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tavo::InterstitialActionServices s;
        s.logWarning = [this](const std::string& m) { rec.warnings.push_back(m); };
        s.requestServerGrant = [this](int type, int64_t amount, const std::string& reason) {
            rec.grants.push_back(std::to_string(type) + ":" + std::to_string(amount) + ":" + reason);
        };
        // Three products cover the three paths: "pack" costs 150 of a game currency, "gift" is
        // marked free, and "real" is paid with money. Any other sku returns false, meaning that
        // there is no such product.
        s.findProduct = [](const std::string& sku, Tavo::InterstitialActionProduct& p) {
            if (sku == "pack")
                p = {"coins", 150, 0, false};
            else if (sku == "gift")
                p = {"coins", 0, 0, true};
            else if (sku == "real")
                p = {"iap", 0.99, 0, false};
            else
                return false;
            return true;
        };
        s.purchaseProduct = [this](const std::string& sku, int kind) {
            rec.purchases.push_back(sku + ":" + std::to_string(kind));
        };
        s.currencyDisplayName = [](int) { return std::string("coins"); };
        s.showConfirmPopup = [this](const std::string& m, std::function<void(const std::string&)> h) {
            rec.popupMessage = m;
            rec.popupHandler = std::move(h);
        };
        s.showRewardedCoinsAd = [this](int64_t amount, std::function<void(bool, int64_t)> done) {
            rec.adAmount = amount;
            rec.adDone = std::move(done);
        };
        // This service and the two after it write to one list, so a test can check their order as
        // well as the fact that they ran.
        s.clearAdReward = [this] { rec.banked.push_back("cleared"); };
        s.earnAdCoins = [this](int64_t amount) { rec.banked.push_back("earned " + std::to_string(amount)); };
        s.trackAdCoins = [this](int64_t amount) { rec.banked.push_back("tracked " + std::to_string(amount)); };
        s.networkAvailable = [] { return true; };
        s.openUrl = [this](const std::string& url) { rec.opened.push_back(url); };
        s.allowedLinkHosts = {"example.org"};
        Tavo::SetInterstitialActionServices(s);
    }
    // The installed lambdas point at this fixture, so they must be gone before it is destroyed.
    void TearDown() override { Tavo::SetInterstitialActionServices({}); }

    ActionRecorder rec;
};

TEST(InterstitialCommandTest, CutsTheWordAndItsParameters)
{
    struct Case {
        std::string command;
        std::string word;
        std::vector<std::string> parameters;
    };
    // The rules behind the table: the word ends at the first equals sign, and a later one belongs
    // to the parameter, so "zgift=a=b" gives "a=b". Empty parameters at the front or in the middle
    // are kept, but an empty one after the last comma is dropped, so "coins,100," still gives two.
    // Spaces are kept.
    const std::vector<Case> cases = {
        {"openinventory", "openinventory", {}},
        {"openinventory=", "openinventory", {}},
        {"currencygrant=coins,100", "currencygrant", {"coins", "100"}},
        {"currencygrant=coins,100,", "currencygrant", {"coins", "100"}},
        {"currencygrant=,100", "currencygrant", {"", "100"}},
        {"zgift=a,,b", "zgift", {"a", "", "b"}},
        {"zgift=a=b", "zgift", {"a=b"}},
        {"zgift= a", "zgift", {" a"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Registry::ParseActionName(c.command), c.word) << c.command;
        EXPECT_EQ(Registry::ParseActionParameters(c.command), c.parameters) << c.command;
    }
    // Every comma of a long text cuts one parameter (each empty here).
    const std::string commas = "zgift=" + std::string(1 << 16, ',');
    const std::vector<std::string> cut = Registry::ParseActionParameters(commas);
    // 65536 commas give 65536 parameters and not one more, because the empty piece behind the last
    // comma is dropped.
    EXPECT_EQ(cut.size(), size_t{1} << 16);
    EXPECT_TRUE(std::all_of(cut.begin(), cut.end(), [](const std::string& p) { return p.empty(); }));
}

TEST_F(InterstitialActionsTest, ACommandLongerThanTheLimitIsRefusedUnparsed)
{
    Registry& registry = Registry::GetInstance();
    const std::string word = "openweeklylb=";
    // Fills the parameter so that the whole command, word and equals sign included, is exactly
    // kMaxCommandLength long. That length is still accepted, and one more character is refused.
    const std::string atLimit = word + std::string(Registry::kMaxCommandLength - word.size(), 'x');
    EXPECT_TRUE(registry.CanExecuteAction(atLimit));
    EXPECT_FALSE(registry.CanExecuteAction(atLimit + "x"));
    // ExecuteAction applies the limit itself and doesn't depend on the caller having asked
    // CanExecuteAction first.
    EXPECT_FALSE(registry.ExecuteAction(atLimit + "x"));
}

TEST_F(InterstitialActionsTest, OnlyRegisteredWordsRunAndCaseCounts)
{
    Registry& registry = Registry::GetInstance();
    // Words are compared exactly: another case or a leading space makes a word unknown, and so
    // does empty text.
    for (const char* command : {"OpenStore=coins", " openweeklylb", "", "nosuchword", "OPENSETTINGS"}) {
        EXPECT_FALSE(registry.ExecuteAction(command)) << command;
        EXPECT_FALSE(registry.CanExecuteAction(command)) << command;
    }
    EXPECT_TRUE(registry.CanExecuteAction("openweeklylb"));
    // True means that the word was found and its action ran, not that it had any effect. Callers
    // can't read success of the grant from it.
    EXPECT_TRUE(registry.ExecuteAction("zgift"));  // runs, only warns
    EXPECT_EQ(rec.warnings, std::vector<std::string>{"zgift: need exactly one parameter"});
    EXPECT_TRUE(rec.grants.empty());
}

TEST_F(InterstitialActionsTest, CurrencyGrantsAskTheServerForPositiveAmountsOfKnownCurrencies)
{
    struct Case {
        std::string command;
        std::string grant;  // empty: refused
    };
    // The currency name must match exactly: coins is type 0, goldbars 1 and shards 3. The amount
    // may have a leading space or plus sign, but the whole text must be a number above zero. So
    // "12abc" is refused for its tail, the long row of nines because it doesn't fit in 64 bits,
    // and a lone space because it has no digits.
    const std::vector<Case> cases = {
        {"currencygrant=goldbars,250", "1:250:CurrencyGrant"},
        {"currencygrant=coins,+7", "0:7:CurrencyGrant"},
        {"currencygrant=coins, 7", "0:7:CurrencyGrant"},
        {"currencygrant=shards,3", "3:3:CurrencyGrant"},
        {"currencygrant=Coins,10", ""},
        {"currencygrant=coins,0", ""},
        {"currencygrant=coins,-5", ""},
        {"currencygrant=coins,12abc", ""},
        {"currencygrant=currency1,250", ""},
        {"currencygrant=gold bars,250", ""},
        {"currencygrant=coins,99999999999999999999", ""},
        {"currencygrant=coins, ", ""},
    };
    for (const Case& c : cases) {
        rec = {};
        EXPECT_TRUE(Registry::GetInstance().ExecuteAction(c.command)) << c.command;
        if (c.grant.empty()) {
            EXPECT_TRUE(rec.grants.empty()) << c.command;
            // An unknown currency gets the same warning as a bad amount, so this text alone
            // doesn't tell which of the two was wrong.
            EXPECT_EQ(rec.warnings, std::vector<std::string>{"coingrant: parameter must be a positive integer"})
                << c.command;
        } else {
            EXPECT_EQ(rec.grants, std::vector<std::string>{c.grant}) << c.command;
            EXPECT_TRUE(rec.warnings.empty()) << c.command;
        }
    }
    rec = {};
    // The trailing comma is dropped by the parser, so the action sees a single parameter and warns
    // about that, with a different text from the one for a bad amount.
    Registry::GetInstance().ExecuteAction("currencygrant=coins,");  // one parameter left
    EXPECT_TRUE(rec.grants.empty());
    ASSERT_EQ(rec.warnings.size(), 1u);
    EXPECT_NE(rec.warnings[0], "coingrant: parameter must be a positive integer");
}

TEST_F(InterstitialActionsTest, PurchasesAskFirstForGameCurrencyAndKeepTheirSku)
{
    Registry& registry = Registry::GetInstance();
    // A product paid with money goes straight to the purchase, with no popup from the game.
    registry.ExecuteAction("purchaseSKU=real");
    EXPECT_EQ(rec.purchases, std::vector<std::string>{"real:0"});
    EXPECT_FALSE(rec.popupHandler);

    registry.ExecuteAction("purchaseSKU=pack");
    EXPECT_EQ(rec.popupMessage, "Do you really want to buy the  product?150 coins will be deducted.");
    // Copied because the test goes on to run another command before answering. The handler has to
    // carry the sku itself, as the action that made it no longer exists by then.
    auto handler = rec.popupHandler;
    registry.ExecuteAction("opensettings");  // the purchase action is gone now
    // Cancelling buys nothing. The same handler is then answered with "OK" and buys "pack", which
    // shows that the sku survived.
    handler("CANCEL");
    EXPECT_EQ(rec.purchases.size(), 1u);
    handler("OK");
    EXPECT_EQ(rec.purchases.back(), "pack:0");

    registry.ExecuteAction("purchaseSKU=gift");
    EXPECT_EQ(rec.popupMessage, "Would you like to claim this free reward?");
    rec.popupHandler("OK");
    // A free product is bought with kind 2, where the paid ones use 0.
    EXPECT_EQ(rec.purchases.back(), "gift:2");
    // An unknown sku is passed over without a warning, while a command without any sku gives the
    // one warning expected below. Neither adds to the three purchases made so far.
    registry.ExecuteAction("purchaseSKU=missing");
    registry.ExecuteAction("purchaseSKU");
    EXPECT_EQ(rec.purchases.size(), 3u);
    EXPECT_EQ(rec.warnings, std::vector<std::string>{"dopurchase: 1 parameter(sku) required to complete action"});
}

// The ad's own reward is banked, not the link's amount; the pending reward goes first, so that
// the next start does not pay it again.
TEST_F(InterstitialActionsTest, AnEarnedAdRewardBanksWhatTheAdPaid)
{
    Registry& registry = Registry::GetInstance();
    // An amount that is no number, or is zero, shows no ad and gives no warning either.
    registry.ExecuteAction("supersonic=abc");
    registry.ExecuteAction("supersonic=0");
    EXPECT_FALSE(rec.adDone);
    EXPECT_TRUE(rec.warnings.empty());
    // Leading digits are enough here: "25coins" is read as 25. The currency grant is stricter and
    // refuses "12abc".
    registry.ExecuteAction("supersonic=25coins");
    EXPECT_EQ(rec.adAmount, 25);
    ASSERT_TRUE(rec.adDone);
    // An ad that wasn't earned banks nothing, even though it reports an amount. The second call
    // reports 250 against the link's 25, so the record shows which of the two was used.
    rec.adDone(false, 250);
    EXPECT_TRUE(rec.banked.empty());
    rec.adDone(true, 250);
    EXPECT_EQ(rec.banked, (std::vector<std::string>{"cleared", "earned 250", "tracked 250"}));
    EXPECT_TRUE(rec.grants.empty()) << "no grant is asked for a link's amount";
}

TEST_F(InterstitialActionsTest, ExternalLinksOpenOnlyHttpsOnAllowedHosts)
{
    Registry& registry = Registry::GetInstance();
    // The first two addresses open, since a www in front of an allowed host is accepted. The other
    // six fail on the scheme, on a user name before the host, or on a host that merely contains
    // the allowed name: as its beginning in one, as its ending without a dot in another.
    for (const char* url : {"https://example.org/help", "https://www.example.org", "http://example.org/",
                            "https://example.org.evil.com/", "https://user@example.org/", "javascript:alert(1)",
                            "file:///etc/passwd", "https://badexample.org/"})
        registry.ExecuteAction(std::string("openLinkInExternalBrowser=") + url);
    EXPECT_EQ(rec.opened, (std::vector<std::string>{"https://example.org/help", "https://www.example.org"}));
    // One warning for each of the six refused links, so a refusal isn't silent.
    EXPECT_EQ(rec.warnings.size(), 6u);
}

// A word that reaches a service the application left unset fails, and that seam names itself:
// whether the service is an action, a question the word asks first or a setting. The same word
// with the service set runs.
TEST_F(InterstitialActionsTest, AWordThatReachesAnUnsetServiceFailsAndNamesIt)
{
    using Services = Tavo::InterstitialActionServices;
    // Starts from the fixture's services and adds the two that the events page needs, so that
    // every word in the table can succeed before something is taken away.
    Services wired = Tavo::GetInterstitialActionServices();
    wired.eventsAvailable = [] { return true; };
    wired.openEventsPage = [this] { rec.opened.push_back("events"); };
    struct Case {
        std::string command;
        std::function<void(Services&)> unset;
        std::string seam;
    };
    // Each entry takes away one service. The openeventspage word appears twice because it first
    // asks whether events are available and then opens the page. For allowedLinkHosts, which is a
    // list and not a function, being empty counts as unset.
    const std::vector<Case> cases = {
        {"purchaseSKU=real", [](Services& s) { s.purchaseProduct = nullptr; }, "purchaseProduct"},
        {"purchaseSKU=real", [](Services& s) { s.findProduct = nullptr; }, "findProduct"},
        {"supersonic=25", [](Services& s) { s.showRewardedCoinsAd = nullptr; }, "showRewardedCoinsAd"},
        {"currencygrant=coins,5", [](Services& s) { s.requestServerGrant = nullptr; }, "requestServerGrant"},
        {"openeventspage", [](Services& s) { s.eventsAvailable = nullptr; }, "eventsAvailable"},
        {"openeventspage", [](Services& s) { s.openEventsPage = nullptr; }, "openEventsPage"},
        {"openLinkInExternalBrowser=https://example.org/help", [](Services& s) { s.openUrl = nullptr; }, "openUrl"},
        {"openLinkInExternalBrowser=https://example.org/help", [](Services& s) { s.allowedLinkHosts.clear(); },
         "allowedLinkHosts"},
    };
    Registry& registry = Registry::GetInstance();
    for (const Case& c : cases) {
        Tavo::SetInterstitialActionServices(wired);
        // The reports are kept for the whole process, so entries left by earlier commands have to
        // be cleared before an exact comparison.
        Tavo::ResetUnwiredReports();
        // The command runs with everything wired first. That ties the failure below to the one
        // service taken away and not to the command itself.
        EXPECT_TRUE(registry.ExecuteAction(c.command)) << c.command;
        EXPECT_TRUE(Tavo::UnwiredReports().empty()) << c.command;
        Services unwired = wired;
        c.unset(unwired);
        Tavo::SetInterstitialActionServices(unwired);
        EXPECT_FALSE(registry.ExecuteAction(c.command)) << c.command << " without " << c.seam;
        // Exactly one report is expected: the word stops at the unset seam and reaches no other
        // that is unset.
        EXPECT_EQ(Tavo::UnwiredReports(), std::vector<std::string>{"InterstitialActionServices::" + c.seam})
            << c.command;
    }
    Tavo::ResetUnwiredReports();
}

// A word fails on the seams it calls itself, not on those of the screen it opens: the settings
// opened from a message link run with their own seams unset (each reports itself), and the word
// still did what it says; the same word without its own seam fails.
TEST_F(InterstitialActionsTest, AWordThatOpensAScreenWithUnsetSeamsStillSucceeds)
{
    using Services = Tavo::InterstitialActionServices;
    // A seam with a name and no function. Calling it adds its name to the unwired reports.
    const Tavo::Seam<void()> screenSeam{"SettingsScreenServices::volume"};
    Services wired = Tavo::GetInterstitialActionServices();
    wired.showPopup = [this, &screenSeam](const std::string& view, int) {
        rec.opened.push_back(view);
        screenSeam();  // the screen's own seam, left unset
    };
    Tavo::SetInterstitialActionServices(wired);
    Tavo::ResetUnwiredReports();
    Registry& registry = Registry::GetInstance();
    // The word succeeds although a report was added while it ran, so its result can't be taken
    // from whether the report list grew.
    EXPECT_TRUE(registry.ExecuteAction("opensettings"));
    EXPECT_EQ(rec.opened, std::vector<std::string>{"SettingsMenu"});
    EXPECT_EQ(Tavo::UnwiredReports(), std::vector<std::string>{"SettingsScreenServices::volume"});

    Services unwired = wired;
    // Now the word's own service is gone. The popup is never reached, so the screen's seam adds no
    // report and rec.opened keeps its single entry.
    unwired.showPopup = nullptr;
    Tavo::SetInterstitialActionServices(unwired);
    Tavo::ResetUnwiredReports();
    EXPECT_FALSE(registry.ExecuteAction("opensettings"));
    EXPECT_EQ(Tavo::UnwiredReports(), std::vector<std::string>{"InterstitialActionServices::showPopup"});
    EXPECT_EQ(rec.opened.size(), 1u);
    Tavo::ResetUnwiredReports();
}

// The game promotion opens for the web address of its picture and the game's page on an allowed
// host, the message center's page closed first; any other parameter list opens nothing and says why.
TEST_F(InterstitialActionsTest, TheGamePromotionOpensForItsPicturesAddressAndTheGamesPage)
{
    Tavo::InterstitialActionServices s = Tavo::GetInterstitialActionServices();
    bool centreShowing = true;
    // Tied to the flag that dismissMessageCenter clears, so the fake page really counts as closed
    // once it has been dismissed.
    s.messageCenterShowing = [&centreShowing] { return centreShowing; };
    s.dismissMessageCenter = [this, &centreShowing] {
        rec.opened.push_back("<page closed>");
        centreShowing = false;
    };
    s.showGamePromo = [this](const std::string& url, const std::string& game) {
        rec.opened.push_back(url);
        rec.opened.push_back(game);
    };
    Tavo::SetInterstitialActionServices(s);
    Registry& registry = Registry::GetInstance();
    // The two addresses follow different rules. The picture may come over plain http from a host
    // outside the allowed list, while the game's page must use https on an allowed host. A
    // subdomain such as games.example.org passes with just example.org in the list.
    const std::string url = "http://127.0.0.1:8080/vtr/mobile/kruspV2/gamePromoPicture.php?featureId=orbit-drift";
    const std::string game = "https://games.example.org/orbit-drift";
    EXPECT_TRUE(registry.CanExecuteAction("opengamepromo=" + url + "," + game));
    EXPECT_TRUE(registry.ExecuteAction("opengamepromo=" + url + "," + game));
    EXPECT_EQ(rec.opened, (std::vector<std::string>{"<page closed>", url, game}));
    // The refused lists, in order: no parameters, empty parameters, a picture without a page, a
    // picture that is no web address, a page over plain http, a page on a host that only begins
    // like an allowed one, and three parameters instead of two.
    for (const std::string& bad :
         std::vector<std::string>{"opengamepromo", "opengamepromo=", "opengamepromo=" + url,
                                  "opengamepromo=picture.png," + game, "opengamepromo=" + url + ",http://example.org/g",
                                  "opengamepromo=" + url + ",https://example.org.evil.net/g",
                                  "opengamepromo=" + url + "," + game + "," + game}) {
        SCOPED_TRACE(bad);
        rec.warnings.clear();
        // For this word CanExecuteAction also checks the parameters, so a caller can learn
        // beforehand that the promotion wouldn't open.
        EXPECT_FALSE(registry.CanExecuteAction(bad));
        registry.ExecuteAction(bad);
        // Still the three entries of the good command above, so neither a page was opened nor the
        // message center closed.
        EXPECT_EQ(rec.opened.size(), 3u);
        EXPECT_EQ(rec.warnings.size(), 1u);
    }
}

TEST(LinkPolicyTest, HostsAndSchemesAreCheckedWithoutRegardToCase)
{
    // The capital letter is deliberate: case is ignored in the list as well as in the link.
    const std::vector<std::string> hosts = {"Example.org"};
    // Port, path, query and fragment play no part in the comparison: only EXAMPLE.ORG is left to
    // match.
    EXPECT_TRUE(Tavo::IsAllowedLink("HTTPS://EXAMPLE.ORG:443/a?b#c", hosts));
    EXPECT_FALSE(Tavo::IsAllowedLink("https://example.org x", hosts));
    EXPECT_FALSE(Tavo::IsAllowedLink("https://", hosts));
    // The string holds one backslash, which makes the link refused although its text starts with
    // the allowed host.
    EXPECT_FALSE(Tavo::IsAllowedLink("https://example.org\\@evil.com", hosts));
    // An empty list allows nothing. It doesn't mean that every host is welcome.
    EXPECT_FALSE(Tavo::IsAllowedLink("https://example.org", {}));
}

}  // namespace
