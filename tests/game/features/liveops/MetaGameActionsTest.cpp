/*
 * Runs meta-game commands of the form word=parameter through the shared action registry and
 * checks, in order, what they ask of the game and what they warn about. The registry reaches the
 * game through one global set of services; the fixture fills it with functions that log into calls
 * and warnings, and empties it after each test. CanExecuteAction asks whether a command may run
 * now and ExecuteAction runs it, and the two do not test the same conditions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/features/liveops/actions/InterstitialActionRegistry.h"
#include "game/features/liveops/actions/InterstitialActions.h"

namespace {

using Registry = Tavo::InterstitialActionRegistry;

// Records what the meta-game words ask of the game, in order.
class MetaGameActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tavo::InterstitialActionServices s;
        s.logWarning = [this](const std::string& m) { warnings.push_back(m); };
        s.profileFlag = [this](const std::string& flag) { return flags.count(flag) != 0; };
        s.gameState = [this] { return state; };
        // Each entry maps a store tab to a pair whose first part is its alias. Gems and Other
        // share the alias bars, so a lookup has to pick one.
        s.storeTabTable = [] {
            return std::map<std::string, std::pair<std::string, std::string>>{
                {"Coins", {"coins", "Coins"}}, {"Gems", {"bars", "Gold bars"}}, {"Other", {"bars", "More bars"}}};
        };
        s.openStore = [this](const std::string& tab, const std::string& source, int flags) {
            calls.push_back("store:" + tab + ":" + source + ":" + std::to_string(flags));
        };
        s.freeMysteryChestFlowPending = [this] { return chestFlowPending; };
        s.dailyChallengeReady = [this] { return dailyReady; };
        s.messageCenterShowing = [this] { return messageCenterOpen; };
        s.dismissMessageCenter = [this] { calls.push_back("dismissMessageCenter"); };
        s.openDailyChallenge = [this] { calls.push_back("dailychallenge"); };
        s.questAvailable = [] { return true; };
        s.openQuestBoard = [this] { calls.push_back("quests"); };
        s.startLogin = [this] { calls.push_back("login"); };
        s.setNextOfferRareGem = [this](const std::string& gem) { calls.push_back("nextGem:" + gem); };
        s.setHarvestLaunchFlag = [this] { calls.push_back("launchFlag"); };
        s.proceedToPreGame = [this](bool grant) { calls.push_back(grant ? "preGame:grant" : "preGame:offer"); };
        // Keeps the callback, so a test can give the server's answer when it wants, even after
        // other commands have run.
        s.requestRareGemGrant = [this](const std::string& gem, std::function<void(bool)> done) {
            calls.push_back("askServer:" + gem);
            serverAnswer = std::move(done);
        };
        s.premiumBoardOffer = [this](std::string& board, std::string& sku) {
            board = "premium7";
            sku = premiumSku;
            return !premiumSku.empty();
        };
        s.findProduct = [](const std::string& sku, Tavo::InterstitialActionProduct&) { return sku == "board.sku"; };
        s.setPremiumBoardId = [this](const std::string& board) { calls.push_back("premiumBoard:" + board); };
        s.beginPremiumBoardPurchase = [this](const std::string& sku) { calls.push_back("buy:" + sku); };
        Tavo::SetInterstitialActionServices(s);
    }
    // The services hold functions that capture this fixture, so they are replaced with empty ones
    // before it is destroyed.
    void TearDown() override { Tavo::SetInterstitialActionServices({}); }

    bool Run(const std::string& command) { return Registry::GetInstance().ExecuteAction(command); }

    std::vector<std::string> warnings;
    std::vector<std::string> calls;
    std::set<std::string> flags;
    std::function<void(bool)> serverAnswer;
    std::string premiumSku = "board.sku";
    int state = 6;
    bool chestFlowPending = false;
    bool dailyReady = true;
    bool messageCenterOpen = false;
};

TEST_F(MetaGameActionsTest, TheWholeVocabularyIsRegistered)
{
    for (const char* word : {"currencygrant", "facebookconnect", "zgift", "rggrant", "rgoffer", "openinventory",
                             "dailychallenge", "purchaseSKU", "supersonic", "openstore", "openboostsscreen",
                             "openeventspage", "opendovudadira", "openLinkInExternalBrowser", "opentournament",
                             "purchasePremiumBoard", "openweeklylb", "openspinboard", "openvkq", "opensettings",
                             "openOfferwall"})
        EXPECT_TRUE(Registry::GetInstance().IsRegistered(word)) << word;
    // Words are matched by exact case.
    EXPECT_FALSE(Registry::GetInstance().IsRegistered("OpenStore"));
}

TEST_F(MetaGameActionsTest, TheStoreOpensOnAnAliasedNamedOrDefaultTab)
{
    struct Case {
        std::string command;
        std::string call;
        bool warns;
    };
    // An alias is turned into its tab name, bars into Gems because Gems sorts before Other. A name
    // that is no alias is passed on unchanged. With no parameter, or with two, the store still
    // opens, on an empty tab name, and one warning is logged.
    const std::vector<Case> cases = {
        {"openstore=bars", "store:Gems:interstitial:0", false},  // first entry in name order
        {"openstore=coins", "store:Coins:interstitial:0", false},
        {"openstore=Specials", "store:Specials:interstitial:0", false},
        {"openstore", "store::interstitial:0", true},
        {"openstore=coins,bars", "store::interstitial:0", true},
    };
    for (const Case& c : cases) {
        calls.clear();
        warnings.clear();
        EXPECT_TRUE(Run(c.command));
        EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.command;
        EXPECT_EQ(warnings.size(), c.warns ? 1u : 0u) << c.command;
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"openstore: takes one parameter. Falling to default"});
    EXPECT_TRUE(Registry::GetInstance().CanExecuteAction("openstore=coins"));
    chestFlowPending = true;
    EXPECT_FALSE(Registry::GetInstance().CanExecuteAction("openstore=coins"));
}

TEST_F(MetaGameActionsTest, TheDailyChallengeOpensOnlyWhenUnlockedAndNotAlreadyUp)
{
    EXPECT_FALSE(Registry::GetInstance().CanExecuteAction("dailychallenge"));
    // Running checks the unlock flag itself, so a caller that skips CanExecuteAction still opens
    // nothing.
    Run("dailychallenge");
    EXPECT_TRUE(calls.empty());

    flags.insert("dailychallengeunlocked");
    EXPECT_TRUE(Registry::GetInstance().CanExecuteAction("dailychallenge"));
    dailyReady = false;
    EXPECT_FALSE(Registry::GetInstance().CanExecuteAction("dailychallenge"));

    Run("dailychallenge=now");
    EXPECT_EQ(warnings, std::vector<std::string>{"dailychallenge: takes no parameters"});
    EXPECT_TRUE(calls.empty());

    // dailyReady is still false here and the challenge opens all the same: readiness counts in
    // CanExecuteAction, not when the command runs. An open message center is dismissed first.
    messageCenterOpen = true;
    Run("dailychallenge");
    EXPECT_EQ(calls, (std::vector<std::string>{"dismissMessageCenter", "dailychallenge"}));

    calls.clear();
    messageCenterOpen = false;
    // In state 13 the command does nothing, though the flag that let it through in state 6 is
    // still set.
    state = 13;
    Run("dailychallenge");
    EXPECT_TRUE(calls.empty());
}

// openvkq needs its flag and ignores a parameter. facebookconnect takes none: given one, it warns
// and does not start the login, so two commands leave one login in the log.
TEST_F(MetaGameActionsTest, QuestBoardAndLoginFollowTheirFlagsAndParameters)
{
    EXPECT_FALSE(Registry::GetInstance().CanExecuteAction("openvkq"));
    flags.insert("vkqUnlocked");
    EXPECT_TRUE(Registry::GetInstance().CanExecuteAction("openvkq=ignored"));
    Run("openvkq=ignored");
    Run("facebookconnect=now");
    EXPECT_EQ(warnings, std::vector<std::string>{"facebookconnect: tales no parameters"});
    Run("facebookconnect");
    EXPECT_EQ(calls, (std::vector<std::string>{"quests", "login"}));
}

TEST_F(MetaGameActionsTest, ARareGemOfferRunsAtOnceAndAGrantOnlyOnTheServersWord)
{
    Run("rgoffer=gem_fire");
    EXPECT_EQ(calls, (std::vector<std::string>{"nextGem:gem_fire", "launchFlag", "preGame:offer"}));

    calls.clear();
    Run("rggrant=gem_ice");
    ASSERT_EQ(calls, std::vector<std::string>{"askServer:gem_ice"});
    // A later command replaces the current action; the answer still reaches the grant.
    Run("rgoffer=a,b");
    // The grant goes through the same steps as the offer but ends in preGame:grant, and the gem is
    // still the one asked for, gem_ice.
    serverAnswer(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"askServer:gem_ice", "nextGem:gem_ice", "launchFlag", "preGame:grant"}));

    calls.clear();
    Run("rggrant=gem_ice");
    serverAnswer(false);
    EXPECT_EQ(calls, std::vector<std::string>{"askServer:gem_ice"});
    Run("rggrant");
    // The first warning comes from the offer with two parameters that ran while the grant waited,
    // the second from the server's false, the third from the grant without a gem.
    EXPECT_EQ(warnings, (std::vector<std::string>{"rgoffer: need exactly one parameter",
                                                  "rggrant: the game server issued no such rare gem",
                                                  "rggrant: need exactly one parameter"}));
}

// The command's parameter is ignored; board and SKU come from the host's offer, and the board id
// is set before the purchase begins. Both failures call nothing and log the same warning: an empty
// SKU means there is no offer, and unknown.sku is not found by findProduct.
TEST_F(MetaGameActionsTest, APremiumBoardIsBoughtOnlyWhenItsProductIsInTheStore)
{
    Run("purchasePremiumBoard=anything");
    EXPECT_EQ(calls, (std::vector<std::string>{"premiumBoard:premium7", "buy:board.sku"}));
    for (const char* sku : {"", "unknown.sku"}) {
        calls.clear();
        premiumSku = sku;
        Run("purchasePremiumBoard");
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(warnings, std::vector<std::string>(2, "InterstitialActionPremBoardPurchase :: failed to execute action"));
}

}  // namespace
