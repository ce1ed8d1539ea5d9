// The rare-gem tracker: equipping with the coin display's deduction, the queries, the offers
// through it, and the payment and reports at round start.

#include <gtest/gtest.h>

#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "tests/game/features/raregems/RareGemTestHost.h"

namespace RareGemTest {
namespace {

// The tests change state and host directly and expect the tracker to see it, so it must work on
// these very objects. It is declared last, which builds it after both and destroys it before them.
class TrackerTest : public ::testing::Test {
protected:
    Tavo::RareGemTrackerState state;
    FakeTrackerHost host;
    Tavo::RareGemTracker tracker{state, host};
};

// The second gem replaces the first deduction instead of adding to it: 2000 - 300 = 1700, then
// 1700 + 300 - 500 = 1500. The balance itself stays at 2000, because equipping pays nothing yet.
TEST_F(TrackerTest, EquippingTwiceDeductsOnlyTheLastPriceAndSendsTheMessageEachTime)
{
    tracker.EquipRareGem("vozevor", 300, {});
    tracker.EquipRareGem("zuvevadod", 500, {});
    EXPECT_EQ(host.DisplayedCoins(), 1500);
    EXPECT_EQ(host.balance, 2000);
    EXPECT_EQ(tracker.GetRareGemPrice(), 500);
    EXPECT_EQ(host.messages, (std::vector<int32_t>{85, 85}));
    // zuvevadod has no resource group on this host, so the second equip only unloads the art of
    // the first gem.
    EXPECT_EQ(host.art, (std::vector<std::string>{"load EXP_RAREGEM_VOZEVOR scaled", "unload EXP_RAREGEM_VOZEVOR"}));

    // Any value other than -1 would do; it makes the reset by UnequipRareGem visible.
    state.offerTiming.mNextRGOffer = 4;
    tracker.UnequipRareGem();
    EXPECT_EQ(host.DisplayedCoins(), 2000);
    EXPECT_EQ(tracker.GetRareGemPrice(), 0);
    EXPECT_EQ(host.messages.back(), 86);
    EXPECT_EQ(state.offerTiming.mNextRGOffer, -1);
}

// A gem set without a price reads as -1, which differs from the 0 after unequipping. The pending
// -300 of the earlier gem must go back, and the round then starts with the new gem without a
// spend.
TEST_F(TrackerTest, SettingAnotherGemWithoutPaymentDropsThePreviousPrice)
{
    tracker.EquipRareGem("vozevor", 300, {});
    tracker.SetEquippedRareGem("zuvevadod");
    EXPECT_EQ(tracker.GetRareGemPrice(), -1);
    EXPECT_EQ(host.DisplayedCoins(), 2000);
    EXPECT_TRUE(tracker.ConsumeRareGemAtRoundStart("Menu"));
    EXPECT_TRUE(host.spends.empty());
}

// The tutorial outranks the daily challenge, and the daily challenge outranks the equipped gem.
// During the tutorial there is no active gem even though both of the others are set.
TEST_F(TrackerTest, ActiveGemFollowsTutorialAndDailyChallenge)
{
    state.equippedGem = "vozevor";
    host.dailyChallenge = true;
    host.dailyChallengeGem = "zuvevadod";
    EXPECT_EQ(tracker.GetActiveRareGem(), "zuvevadod");
    host.tutorial = true;
    EXPECT_EQ(tracker.GetActiveRareGem(), "");
}

// A built-in gem depends on its resource file and a downloaded gem on its record, so clearing the
// files stops vozevor while jade becomes available once its record is added. In both cases the gem
// must also be listed in the active group.
TEST_F(TrackerTest, AvailabilityNeedsGroupArtAndDownloadedRecord)
{
    EXPECT_TRUE(tracker.IsRareGemAvailable("vozevor", false));
    host.resourceFiles.clear();
    EXPECT_FALSE(tracker.IsRareGemAvailable("vozevor", false));
    EXPECT_FALSE(tracker.IsRareGemAvailable("jade", false));
    host.AddConfig("jade", kJadeConfig);
    EXPECT_TRUE(tracker.IsRareGemAvailable("jade", false));
    EXPECT_FALSE(tracker.IsRareGemAvailable("unlisted", false));
    host.hasGroup = false;
    EXPECT_FALSE(tracker.IsRareGemAvailable("zuvevadod", false));

    host.hasGroup = true;
    host.UseGroup(R"({"name":"v","rare_dudu":[{"id":"zirorOvor","cost":1,"vaulted":true}]})");
    EXPECT_FALSE(tracker.IsRareGemAvailable("zirorOvor", false));
    // The second argument lets a vaulted gem through; the same gem is unavailable without it.
    EXPECT_TRUE(tracker.IsRareGemAvailable("zirorOvor", true));
}

TEST_F(TrackerTest, DisplayNamesAndImageUrl)
{
    EXPECT_EQ(tracker.GetRareGemDisplayName("vozevor"), L"VOZ'E VOR");
    // Until jade's record is there, the title from the menu group serves as its name; afterwards
    // the record's own title wins.
    EXPECT_EQ(tracker.GetRareGemDisplayName("jade"), L"Jade");
    host.AddConfig("jade", kJadeConfig);
    EXPECT_EQ(tracker.GetRareGemDisplayName("jade"), L"Jade Dragon");
    EXPECT_EQ(tracker.GetRareGemDisplayName("nobody"), L"");
    // The path holds the host's client version, 412, and the image name gets the suffix "_2x.png".
    EXPECT_EQ(tracker.GetRareGemImageUrl("abc"), "https://assets.example/iphone/412/inventory/abc_2x.png");
    // The slash becomes %2F and the space %20, so the name stays a single path segment; the dots
    // are kept.
    EXPECT_EQ(tracker.GetRareGemImageUrl("../a b"), "https://assets.example/iphone/412/inventory/..%2Fa%20b_2x.png");
    EXPECT_EQ(tracker.GetRareGemImageUrl(""), "");
}

// Having had no gem is also a state to restore: the override must not stay equipped just because
// the saved name is empty.
TEST_F(TrackerTest, RestoringAnOverrideToNoGemClearsTheEquippedName)
{
    tracker.OverrideRareGem("zuvevadod");
    EXPECT_EQ(state.equippedGem, "zuvevadod");
    tracker.RestoreOverriddenRareGem();
    EXPECT_EQ(state.equippedGem, "");

    state.equippedGem = "vozevor";
    tracker.OverrideRareGem("zuvevadod");
    tracker.RestoreOverriddenRareGem();
    EXPECT_EQ(state.equippedGem, "vozevor");
    // Neither the override nor the restored gem brings a price with it.
    EXPECT_EQ(tracker.GetRareGemPrice(), 0);
}

TEST_F(TrackerTest, OfferDrawUsesTheInjectedRandomSource)
{
    // Weights vozevor 1, zuvevadod 3; jade has none.
    host.random.values = {0};
    // The weights add up to 4. A draw of 0 falls into vozevor's single share, and 1 is the first
    // of the three shares of zuvevadod.
    EXPECT_EQ(tracker.ChooseRareGemOffer(), "vozevor");
    tracker.UnequipRareGem();
    host.random.values = {1};
    EXPECT_EQ(tracker.ChooseRareGemOffer(), "zuvevadod");

    tracker.EquipRareGem("zuvevadod", tracker.GetStreakPrice("zuvevadod"), {});
    EXPECT_EQ(tracker.GetRareGemPrice(), 500);
    // A won round moves the streak on, so the next price is the group's streak_price_one, 600
    // instead of 500.
    tracker.UpdateStreakAfterRound("zuvevadod", true);
    // The queue is empty by now, and a weight draw would give 0 and so vozevor. Getting zuvevadod
    // shows that the running streak decides the offer, not the draw.
    EXPECT_EQ(tracker.ChooseRareGemOffer(), "zuvevadod");
    EXPECT_EQ(tracker.GetStreakPrice("zuvevadod"), 600);
}

// Follows one paid round from the equip to the report, then starts a second one. The price is
// first only a pending -500 on the display and becomes a real spend at round start.
TEST_F(TrackerTest, RoundStartSpendsThePriceOnceAndReportsInOrder)
{
    // The values differ from one another, so a field that ends up in the wrong place of the event
    // or report shows in the comparison.
    host.context = {"live", "user-1", "session-9", "device-3", 4, 17, 1200, 12.5};
    tracker.EquipRareGem("zuvevadod", 500, Tavo::InventoryEntryKey{"zuvevadod", 2, Tavo::InventoryMap::Grants});
    EXPECT_EQ(host.DisplayedCoins(), 1500);

    EXPECT_TRUE(tracker.ConsumeRareGemAtRoundStart("Menu"));
    EXPECT_EQ(host.spends, (std::vector<std::string>{"500 zuvevadod Streak0 Random"}));
    EXPECT_EQ(host.balance, 1500);
    // The display reads 1500 before and after the spend: 2000 - 500 pending, then a balance of
    // 1500 with nothing pending.
    EXPECT_EQ(host.DisplayedCoins(), 1500);
    // The source "Menu" is passed on with "Inventory_" in front of it.
    EXPECT_EQ(host.consumptions, (std::vector<std::string>{"Inventory_Menu zuvevadod"}));

    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].first, 3645);
    // All ten values share the key 15, so their order alone tells them apart. The coin value is
    // 2000, the balance before the spend, so it has to be read before the 500 is taken.
    const std::vector<std::pair<int32_t, std::string>> expectedEvent = {
        {15, "zuvevadod"}, {15, "2.000000"},  {15, "0.000000"}, {15, "17.000000"}, {15, "Inventory_Menu"},
        {15, "12.500000"}, {15, "2000"},      {15, "device-3"}, {15, "user-1"},    {15, ""}};
    EXPECT_EQ(host.events[0].second, expectedEvent);

    ASSERT_EQ(host.reports.size(), 1u);
    const std::vector<std::pair<std::string, std::string>> expectedReport = {
        {"Environment", "live"},   {"SNSUserID", "user-1"},    {"SessionID", "session-9"},
        {"DeviceID", "device-3"},  {"RareGemOffered", "zuvevadod"}, {"Streak", "0"},
        {"Harvested", "1"},        {"TransactionCount", "4"},  {"GemPurchasePrice", "500"},
        {"TotalXP", "1200"},       {"GemSource", ""}};
    // The report is compared as its final list of names and texts, so the order of the fields
    // counts as well.
    EXPECT_EQ(Tavo::RareGemMetricsFields(host.reports[0], "device-3"), expectedReport);

    // The price stays: the next round with the same gem pays again.
    EXPECT_TRUE(tracker.ConsumeRareGemAtRoundStart("Menu"));
    EXPECT_EQ(host.balance, 1000);
}

// With 400 coins the price of 500 is refused. The round start gives false, the gem is no longer
// active, and the pending -500 is taken back, so the display returns from -100 to 400.
TEST_F(TrackerTest, RefusedSpendStartsTheRoundWithoutTheGem)
{
    host.balance = 400;
    tracker.EquipRareGem("zuvevadod", 500, {});
    EXPECT_FALSE(tracker.ConsumeRareGemAtRoundStart("Menu"));
    EXPECT_EQ(host.balance, 400);
    EXPECT_EQ(tracker.GetActiveRareGem(), "");
    EXPECT_EQ(host.DisplayedCoins(), 400);
}

// The host refuses a spend below 1, and a refused spend costs the player the gem. A price of 0
// must therefore skip the spend altogether, which the empty list of spends confirms.
TEST_F(TrackerTest, AGemWithoutAPricePlaysWithoutAPayment)
{
    tracker.EquipRareGem("zuvevadod", 0, {});
    EXPECT_TRUE(tracker.ConsumeRareGemAtRoundStart("Menu"));
    EXPECT_EQ(tracker.GetActiveRareGem(), "zuvevadod");
    EXPECT_TRUE(host.spends.empty());
    EXPECT_EQ(host.balance, 2000);
    EXPECT_EQ(host.DisplayedCoins(), 2000);
}

TEST_F(TrackerTest, NoGemStillConsumesTheGrantAndTracksButNeitherReportsNorSpends)
{
    host.launchFlagB = true;
    EXPECT_FALSE(tracker.ConsumeRareGemAtRoundStart("Menu"));
    // The text ends in a space because the gem name after it is empty.
    EXPECT_EQ(host.consumptions, (std::vector<std::string>{"Inventory_Items "}));
    EXPECT_EQ(host.events.size(), 1u);
    // The sixth value, 12.500000 in the paid round above, is -1.000000 in a round without a gem.
    EXPECT_EQ(host.events[0].second[5].second, "-1.000000");
    EXPECT_TRUE(host.reports.empty());
    EXPECT_TRUE(host.spends.empty());
    EXPECT_EQ(host.launchFlagClears, 1);
}

// Grants add up, 2 + 2 = 4. A refused grant must leave no trace, neither in the uses nor in the
// granted mark.
TEST_F(TrackerTest, GrantingAddsUsesOfAListedGemOnlyAndMarksItGranted)
{
    EXPECT_TRUE(tracker.GrantRareGem("vozevor", 2));
    EXPECT_TRUE(tracker.GrantRareGem("vozevor", 2));
    EXPECT_EQ(tracker.GetOwnedUses("vozevor"), 4);
    EXPECT_TRUE(tracker.IsGrantedRareGem("vozevor"));

    struct Case { const char* gem; int32_t uses; };
    // Each entry breaks one condition: no name, a gem outside the group, zero uses, negative uses.
    for (const Case& c : {Case{"", 2}, Case{"unlisted", 2}, Case{"zuvevadod", 0}, Case{"zuvevadod", -3}}) {
        EXPECT_FALSE(tracker.GrantRareGem(c.gem, c.uses)) << c.gem << " " << c.uses;
        EXPECT_EQ(tracker.GetOwnedUses(c.gem), 0) << c.gem;
        EXPECT_FALSE(tracker.IsGrantedRareGem(c.gem)) << c.gem;
    }
    // Without a group no gem counts as listed, so the grant is refused, but the four uses already
    // owned stay.
    host.hasGroup = false;
    EXPECT_FALSE(tracker.GrantRareGem("vozevor", 2));
    EXPECT_EQ(tracker.GetOwnedUses("vozevor"), 4);

    // One below the largest value, so adding 2 would overflow; the count stops at INT32_MAX and
    // the grant still succeeds.
    state.ownedUses["zuvevadod"] = INT32_MAX - 1;
    host.hasGroup = true;
    EXPECT_TRUE(tracker.GrantRareGem("zuvevadod", 2));
    EXPECT_EQ(tracker.GetOwnedUses("zuvevadod"), INT32_MAX);
}

// The boosts that act through a rare gem work only with a gem the server defines whose
// special-gem configuration drops no tokens (a missing configuration drops none).
TEST_F(TrackerTest, GemBoostsWorkWithAServerGemThatDropsNoTokens)
{
    struct Case {
        const char* gem;
        const char* config;  // null: none downloaded
        bool supported;
    };
    // The jade rows show that a missing record, a record without specialGem and an empty tokenType
    // all count as dropping no tokens; only a named tokenType turns support off.
    const Case cases[] = {
        {"vozevor", nullptr, false},  // built in
        {"unlisted", nullptr, false},
        {"", nullptr, false},
        {"jade", nullptr, true},
        {"jade", kJadeConfig, true},
        {"jade", R"({"specialGem":{"color":"green","tokenType":""}})", true},
        {"jade", R"({"specialGem":{"color":"green","tokenType":"coin","tokenValue":5}})", false},
    };
    for (const Case& c : cases) {
        // jade appears in several rows, so a record left from an earlier row would otherwise
        // decide a later one.
        host.configs.clear();
        if (c.config) host.AddConfig(c.gem, c.config);
        EXPECT_EQ(tracker.SupportsGemBoosts(c.gem), c.supported) << c.gem << " " << (c.config ? c.config : "(none)");
    }
}

}  // namespace
}  // namespace RareGemTest
