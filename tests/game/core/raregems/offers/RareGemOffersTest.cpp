// The offer chosen before a round and the streak kept after it, and the stored offer timing.

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/core/raregems/catalogue/RareGemMenuGroup.h"
#include "game/core/raregems/offers/IRareGemOfferHost.h"
#include "game/core/raregems/offers/PlayerRareGemInfo.h"
#include "game/core/raregems/offers/RareGemOfferRandom.h"
#include "game/core/raregems/offers/RareGemOffers.h"
#include "game/core/raregems/offers/RareGemPlayerState.h"
#include "tests/game/core/raregems/RareGemJsonSupport.h"

namespace KruspTest {
namespace {

using Tavo::RareGemOffers;

// The tracker and the application as the offer rules see them: the active gem is the equipped
// one, unequipping empties it and resets the offer timing, and the rest is set by the test.
class FakeOfferHost : public Tavo::IRareGemOfferHost {
public:
    // Shares the state object with the RareGemOffers under test, so an unequip done here is seen
    // by the rules at once.
    explicit FakeOfferHost(Tavo::RareGemPlayerState& state) : m_state(state) {}

    std::string GetActiveRareGem() override { return m_state.equippedGem; }
    bool IsRareGemAvailable(const std::string& id, bool ignoreVaulted) override {
        // Fails the test if the offer rules ever ask for vaulted gems to be ignored in the check.
        EXPECT_FALSE(ignoreVaulted);
        return unavailable.count(id) == 0;
    }
    // Leaves streak and offeredStreak alone, so a test that finds them at 0 after an unequip has
    // seen the offer rules clear them.
    void UnequipRareGem() override {
        ++unequips;
        m_state.equippedGem.clear();
        m_state.offerTiming.ResetOfferTiming();
    }
    void ClearHarvestLaunchFlags() override { ++launchFlagClears; }
    bool IsRareGemOfferUnlocked() override { return unlocked; }
    const Tavo::RareGemMenuGroup* GetActiveMenuGroup() override { return hasGroup ? &group : nullptr; }
    bool IsDailyChallengeActive() override { return dailyChallenge; }

    Tavo::RareGemMenuGroup group;
    bool hasGroup = true;
    bool unlocked = true;
    bool dailyChallenge = false;
    std::set<std::string> unavailable;
    int unequips = 0;
    int launchFlagClears = 0;

private:
    Tavo::RareGemPlayerState& m_state;
};

// Answers the queued values in turn and writes down what it was asked.
class ScriptedRandom : public Tavo::IRareGemOfferRandom {
public:
    int64_t DrawOfferDelay(int64_t low, int64_t high) override {
        // The bounds are recorded even when no value is queued, so a test can check that a draw
        // was or was not asked for.
        delayAsks.push_back({low, high});
        return Next();
    }
    int64_t DrawWeight(int64_t total) override {
        weightTotals.push_back(total);
        return Next();
    }
    int64_t Next() {
        // An empty queue answers 0, which in a weighted draw points at the first gem taking part.
        if (values.empty()) return 0;
        const int64_t v = values.front();
        values.pop_front();
        return v;
    }
    std::deque<int64_t> values;
    std::vector<std::pair<int64_t, int64_t>> delayAsks;
    std::vector<int64_t> weightTotals;
};

// The members are declared in dependency order: offers is built from state, host and random, so
// they must exist before it and outlive it.
class OffersTest : public ::testing::Test {
protected:
    // Gems A (weight 1) and B (weight 3) with three prices each; no delay between offers.
    void SetUp() override { UseGroup(R"({"name":"g","rare_gem_delays":{"min":0,"max":0},"rare_dudu":[
        {"id":"A","cost":100,"streak_price_one":200,"streak_price_two":300,"weight":1,"is_dynamic_gem":true},
        {"id":"B","cost":50,"weight":3,"is_dynamic_gem":true}]})"); }

    void UseGroup(const std::string& json) {
        Tavo::StructuredData tree;
        ParseJsonInto(json, tree);
        // Starts from a fresh group, so gems and delays from an earlier call do not linger.
        host.group = Tavo::RareGemMenuGroup();
        host.group.Parse(tree.GetRoot());
    }

    Tavo::RareGemPlayerState state;
    FakeOfferHost host{state};
    ScriptedRandom random;
    RareGemOffers offers{state, host, random};
};

// The weights 1 and 3 total 4. A draw of 0 falls within A's share, and 1 to 3 fall within B's. The
// draw of -4 is held to 0 and gives A, while 99 is held to 3 and gives B.
TEST_F(OffersTest, TheWeightedDrawWalksTheWeightsInCatalogueOrder) {
    struct Case {
        int64_t r;
        const char* gem;
    } cases[] = {{0, "A"}, {1, "B"}, {2, "B"}, {3, "B"}, {-4, "A"}, {99, "B"}};  // out of range is held to 0..3
    for (const Case& c : cases) {
        random.values = {c.r};
        EXPECT_EQ(offers.ChooseRareGemOffer(), c.gem) << c.r;
        EXPECT_EQ(random.weightTotals.back(), 4);
        host.unequips = 0;
    }
    EXPECT_TRUE(random.delayAsks.empty()) << "equal bounds wait exactly that long without a draw";
}

// With A unavailable the total is B's 3 alone, so a draw of 0 now gives B. In the second group a
// zero, a negative and an absent weight all keep a gem out, leaving nothing to offer.
TEST_F(OffersTest, OnlyAvailableGemsWithAWeightTakePart) {
    host.unavailable = {"A"};
    random.values = {0};
    EXPECT_EQ(offers.ChooseRareGemOffer(), "B");
    EXPECT_EQ(random.weightTotals, std::vector<int64_t>{3});

    UseGroup(R"({"name":"g","rare_dudu":[{"id":"A","weight":0},{"id":"B","weight":-1},{"id":"C"}]})");
    host.unavailable.clear();
    EXPECT_EQ(offers.ChooseRareGemOffer(), "");
    EXPECT_EQ(random.weightTotals.size(), 1u) << "no draw without a weight";
    EXPECT_EQ(state.offerTiming.mNextRGOffer, -1) << "the timing was used up all the same";
}

TEST_F(OffersTest, ASeededEngineGivesTheGemItsDrawPointsAt) {
    // The delay bounds are equal, so the engine's first draw is the weighted one.
    for (uint32_t seed : {1u, 7u, 12345u, 99u, 2024u}) {
        std::mt19937 engine(seed);
        std::mt19937 copy(seed);
        Tavo::RareGemOfferRandom seeded(engine);
        RareGemOffers drawn(state, host, seeded);
        // The copy starts from the same seed and uses the same distribution, so it predicts the
        // draw without hard-coding numbers that depend on the standard library.
        const int64_t r = std::uniform_int_distribution<int64_t>(0, 3)(copy);
        EXPECT_EQ(drawn.ChooseRareGemOffer(), r == 0 ? "A" : "B") << "seed " << seed;
    }
    // The same seed gives the same offers again.
    auto sequence = [this](uint32_t seed) {
        std::mt19937 engine(seed);
        Tavo::RareGemOfferRandom seeded(engine);
        RareGemOffers drawn(state, host, seeded);
        std::string gems;
        // The ids are one letter long, so the joined string is the order of offers. With weights 1
        // and 3, both letters are expected to turn up within 24 draws.
        for (int i = 0; i < 24; ++i) gems += drawn.ChooseRareGemOffer();
        return gems;
    };
    const std::string first = sequence(4242);
    EXPECT_EQ(sequence(4242), first);
    EXPECT_NE(first.find('A'), std::string::npos);
    EXPECT_NE(first.find('B'), std::string::npos);
}

TEST_F(OffersTest, TheDelayIsDrawnBelowTheUpperBound) {
    std::mt19937 engine(5);
    Tavo::RareGemOfferRandom seeded(engine);
    RareGemOffers drawn(state, host, seeded);
    std::set<int32_t> seen;
    // Two hundred draws are ample to hit 3, 4 and 5, and the exact set comparison also shows that
    // 6 does not occur.
    for (int i = 0; i < 200; ++i) seen.insert(drawn.DrawOfferDelay(3, 6));
    EXPECT_EQ(seen, (std::set<int32_t>{3, 4, 5}));

    // When the maximum is not above the minimum, the minimum is the delay, as with 6 and 3 giving
    // 6. Bounds of 4 and 5 leave 4 as the one possible value.
    struct Case {
        int32_t min;
        int32_t max;
        int32_t delay;
    } cases[] = {{4, 4, 4}, {-1, -1, -1}, {4, 5, 4}, {6, 3, 6}};
    for (const Case& c : cases) EXPECT_EQ(drawn.DrawOfferDelay(c.min, c.max), c.delay) << c.min << ".." << c.max;
    // The span between these bounds does not fit in 32 bits, which is why the random interface
    // works with 64-bit values.
    const int32_t wide = drawn.DrawOfferDelay(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);

    // A draw outside the asked range is held to it.
    random.values = {100, -100};
    EXPECT_EQ(offers.DrawOfferDelay(3, 6), 5);
    EXPECT_EQ(offers.DrawOfferDelay(3, 6), 3);
    EXPECT_EQ(random.delayAsks, (std::vector<std::pair<int64_t, int64_t>>{{3, 5}, {3, 5}}));
}

// A stored mNextRGOffer of -1 means no delay is pending. The first call draws 3 and stores it;
// with 2 rounds passed the offer still waits, and with 3 it is made. Making it sets the delay back
// to -1 and the round count to 0, ready for the next wait.
TEST_F(OffersTest, AnOfferWaitsUntilEnoughRoundsHavePassed) {
    host.group.mDelayMin = 2;
    host.group.mDelayMax = 4;
    random.values = {3};  // the delay: 3 rounds
    EXPECT_EQ(offers.ChooseRareGemOffer(), "");
    EXPECT_EQ(state.offerTiming.mNextRGOffer, 3);
    state.offerTiming.mNumGamesSinceOffer = 2;
    EXPECT_EQ(offers.ChooseRareGemOffer(), "");
    EXPECT_EQ(random.delayAsks.size(), 1u) << "drawn once, then kept";
    state.offerTiming.mNumGamesSinceOffer = 3;
    random.values = {0};
    EXPECT_EQ(offers.ChooseRareGemOffer(), "A");
    EXPECT_EQ(state.offerTiming.mNextRGOffer, -1);
    EXPECT_EQ(state.offerTiming.mNumGamesSinceOffer, 0);
    // Three calls were made but one offer, so waiting calls leave the launch flags alone.
    EXPECT_EQ(host.launchFlagClears, 1);

    // With no delays sent (both -1) the timing never blocks.
    host.group.mDelayMin = -1;
    host.group.mDelayMax = -1;
    // The queued 1 reaches the weighted draw and picks B, which shows that no delay draw used it
    // up first.
    random.values = {1};
    EXPECT_EQ(offers.ChooseRareGemOffer(), "B");
}

// Going from A to the harvested B clears both streak values, since they belonged to A. The swap
// happens without an unequip or a weighted draw, and the harvested id is emptied so it is used
// once.
TEST_F(OffersTest, AnAvailableHarvestedGemIsEquippedAndOfferedFirst) {
    state.harvestedGem = "B";
    state.equippedGem = "A";
    state.streak = 2;
    state.offeredStreak = 1;
    host.unlocked = false;  // the harvested gem comes before the unlock check
    EXPECT_EQ(offers.ChooseRareGemOffer(), "B");
    EXPECT_EQ(state.equippedGem, "B");
    EXPECT_EQ(state.harvestedGem, "");
    EXPECT_EQ(state.streak, 0);
    EXPECT_EQ(state.offeredStreak, 0);
    EXPECT_EQ(host.launchFlagClears, 1);
    EXPECT_EQ(host.unequips, 0);
    EXPECT_TRUE(random.weightTotals.empty());

    // Harvesting the gem already equipped keeps its streak.
    state.harvestedGem = "B";
    state.streak = 1;
    EXPECT_EQ(offers.ChooseRareGemOffer(), "B");
    EXPECT_EQ(state.streak, 1);
}

// A is unavailable both as a harvested gem and in the draw, so the draw has B alone to choose from
// and 0 selects it.
TEST_F(OffersTest, AHarvestedGemThatIsNotAvailableIsDroppedAndTheUsualChoiceFollows) {
    state.harvestedGem = "A";
    host.unavailable = {"A"};
    random.values = {0};
    EXPECT_EQ(offers.ChooseRareGemOffer(), "B");
    EXPECT_EQ(state.harvestedGem, "");

    state.harvestedGem = "error";
    random.values = {0};
    EXPECT_EQ(offers.ChooseRareGemOffer(), "B");
    EXPECT_EQ(state.harvestedGem, "error") << "neither used nor cleared";
}

// A locked offer still unequips the current gem before returning nothing. Without an active group
// there are no weights to walk, so no draw is asked for.
TEST_F(OffersTest, LockedOffersOrNoActiveGroupOfferNothing) {
    state.equippedGem = "A";
    host.unlocked = false;
    EXPECT_EQ(offers.ChooseRareGemOffer(), "");
    EXPECT_EQ(host.unequips, 1);
    EXPECT_EQ(state.equippedGem, "");

    host.unlocked = true;
    host.hasGroup = false;
    EXPECT_EQ(offers.ChooseRareGemOffer(), "");
    EXPECT_TRUE(random.weightTotals.empty());
}

// offeredStreak records the streak step already offered. At first it is 0 against a streak of 1,
// so A is offered again and the two become equal. The next call finds them equal, drops A, clears
// both and draws B.
TEST_F(OffersTest, ARunningStreakOffersItsGemAgainOncePerStep) {
    state.equippedGem = "A";
    state.streak = 1;
    EXPECT_EQ(offers.ChooseRareGemOffer(), "A");
    EXPECT_EQ(state.offeredStreak, 1);
    EXPECT_EQ(host.unequips, 0);

    // Offered at this step already: the gem is unequipped and a new one drawn.
    random.values = {1};
    EXPECT_EQ(offers.ChooseRareGemOffer(), "B");
    EXPECT_EQ(host.unequips, 1);
    EXPECT_EQ(state.streak, 0);
    EXPECT_EQ(state.offeredStreak, 0);
}

// The price is read before each round is counted: streak 0 costs 100, 1 costs 200 and 2 costs 300.
// The third counted round brings the streak back to 0, so the fourth price is 100 again. Nothing
// enters continuousStreaks, because A is not marked continuous.
TEST_F(OffersTest, PricesFollowTheStreakAndItEndsAfterTheLastPrice) {
    state.equippedGem = "A";
    std::vector<int32_t> prices;
    std::vector<int32_t> streaks;
    for (int round = 0; round < 4; ++round) {
        prices.push_back(offers.GetStreakPrice("A"));
        offers.UpdateStreakAfterRound("A", true);
        streaks.push_back(state.streak);
    }
    EXPECT_EQ(prices, (std::vector<int32_t>{100, 200, 300, 100}));
    EXPECT_EQ(streaks, (std::vector<int32_t>{1, 2, 0, 1}));
    EXPECT_TRUE(state.continuousStreaks.empty());

    offers.UpdateStreakAfterRound("A", false);
    EXPECT_EQ(state.streak, 0) << "a round that does not count ends the streak";
    EXPECT_EQ(offers.GetStreakPrice("nope"), -1) << "no price for a gem the group does not list";
}

TEST_F(OffersTest, AContinuousStreakKeepsCountingAndIsRememberedPerGem) {
    // Descriptor 0 is A, following the order in the JSON. With this flag set, the third counted
    // round no longer ends the streak.
    host.group.mDescriptors[0].mContinuousStreak = 1;
    for (int round = 0; round < 4; ++round) offers.UpdateStreakAfterRound("A", true);
    EXPECT_EQ(state.streak, 4);
    EXPECT_EQ(state.continuousStreaks, (std::map<std::string, int32_t>{{"A", 4}}));
    EXPECT_EQ(offers.GetStreakPrice("A"), 300) << "the last price from then on";

    // Drawn again later, the gem resumes its remembered streak.
    state.streak = 0;
    state.offeredStreak = 0;
    random.values = {0};
    EXPECT_EQ(offers.ChooseRareGemOffer(), "A");
    EXPECT_EQ(state.streak, 4);
    EXPECT_EQ(state.offeredStreak, 4);

    offers.RestoreContinuousStreak("B", true);
    EXPECT_EQ(state.streak, 4) << "nothing remembered for B";
    state.streak = 1;
    // With false as the second argument, the remembered 4 for A is not applied and the current 1
    // stays.
    offers.RestoreContinuousStreak("A", false);
    EXPECT_EQ(state.streak, 1);
}

// The streak is set to 2 before each of the first two updates, so a result of 0 shows that the
// update cleared it.
TEST_F(OffersTest, UnsupportedOrUnlistedGemsAndTheSharableFlag) {
    state.streak = 2;
    offers.UpdateStreakAfterRound("plain", true);  // neither built in nor a listed downloaded gem
    EXPECT_EQ(state.streak, 0);

    state.streak = 2;
    host.hasGroup = false;
    offers.UpdateStreakAfterRound("A", true);
    EXPECT_EQ(state.streak, 0) << "no active group";
    host.hasGroup = true;

    // A built-in gem the group does not list: three rounds make a streak, and it is not sharable.
    state.lastRoundSharable = true;
    for (int round = 0; round < 2; ++round) offers.UpdateStreakAfterRound("vozevor", true);
    EXPECT_EQ(state.streak, 2);
    EXPECT_FALSE(state.lastRoundSharable);
    offers.UpdateStreakAfterRound("vozevor", true);
    EXPECT_EQ(state.streak, 0);

    // Descriptor 1 is B. A is left unsharable, so its round would normally clear the flag; that it
    // stays true shows the daily challenge skips the update.
    host.group.mDescriptors[1].mIsSharable = true;
    offers.UpdateStreakAfterRound("B", true);
    EXPECT_TRUE(state.lastRoundSharable);
    host.dailyChallenge = true;
    offers.UpdateStreakAfterRound("A", true);
    EXPECT_TRUE(state.lastRoundSharable) << "a daily-challenge round leaves the flag alone";
}

// Save writes its rginfo object into an object the caller has already opened, and Load takes the
// root that contains it.
TEST(PlayerRareGemInfoTest, TheOfferTimingIsStoredUnderItsOwnObject) {
    Tavo::PlayerRareGemInfo info;
    info.mNextRGOffer = 5;
    info.mNumGamesSinceOffer = 2;
    Tavo::StructuredData writer;
    writer.BeginObject();
    info.Save(writer);
    writer.EndObject();
    EXPECT_EQ(CompactJson(writer), R"({"rginfo":{"mNextRGOffer":5,"mNumGamesSinceOffer":2}})");

    Tavo::PlayerRareGemInfo loaded;
    loaded.Load(writer.GetRoot());
    EXPECT_EQ(loaded.mNextRGOffer, 5);
    EXPECT_EQ(loaded.mNumGamesSinceOffer, 2);

    // Both fields start at 9 to tell a reset from an untouched value. An empty rginfo object gives
    // the defaults -1 and 0, the string "7" is read as 7, and true does not count as a number and
    // gives 0. If rginfo is absent or not an object, the 9s remain.
    struct Case {
        const char* stored;
        int32_t next;
        int32_t games;
    } cases[] = {{R"({"rginfo":{}})", -1, 0},
                 {R"({"rginfo":{"mNextRGOffer":"7","mNumGamesSinceOffer":true}})", 7, 0},
                 {R"({"rginfo":3})", 9, 9},
                 {R"({"other":{}})", 9, 9}};
    for (const Case& c : cases) {
        Tavo::StructuredData tree;
        ParseJsonInto(c.stored, tree);
        Tavo::PlayerRareGemInfo read;
        read.mNextRGOffer = 9;
        read.mNumGamesSinceOffer = 9;
        read.Load(tree.GetRoot());
        EXPECT_EQ(read.mNextRGOffer, c.next) << c.stored;
        EXPECT_EQ(read.mNumGamesSinceOffer, c.games) << c.stored;
    }
    Tavo::PlayerRareGemInfo untouched;
    // Loading from a null node changes nothing, so the default -1 is still there.
    untouched.Load(nullptr);
    EXPECT_EQ(untouched.mNextRGOffer, -1);
}

}  // namespace
}  // namespace KruspTest
