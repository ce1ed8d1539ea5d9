/*
 * Pins the game's constant tables and texts by comparing them with literal copies, so changing a
 * constant means changing the expectation here too. Arrays are flattened into string vectors and
 * compared by position, while lookup maps are compared whole, which makes a missing, extra or
 * altered entry fail alike. The ease curves are checked both by their stored parameters and by the
 * values they evaluate to.
 */
#include "TavoAppFramework/core/curves/GameConstants.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace game_constants_test {

using namespace Tavo;

namespace {

// Copies an array of string-like items into owned strings, so that one comparison with a braced
// list covers length, order and content. The range constructor builds each element directly, which
// also works for std::string_view, whose conversion to std::string is explicit.
template <typename Array>
std::vector<std::string> ToVector(const Array& array) {
    return std::vector<std::string>(array.begin(), array.end());
}

} // namespace

TEST(GameConstantsTest, CurrencyKeysNamesAndTypes) {
    EXPECT_EQ(ToVector(kCurrencyKeys), (std::vector<std::string>{"coins", "currency1", "currency2", "currency3"}));

    // Types -1 and 4, one step outside the real currencies on either side, are present with an
    // empty key, so at() works for them. From 5 up or -2 down there is no entry.
    const std::map<int, std::string> expectedByType = {
        {-1, ""}, {0, "coins"}, {1, "currency1"}, {2, "currency2"}, {3, "currency3"}, {4, ""}};
    EXPECT_EQ(CurrencyKeyByType(), expectedByType);
    // count() probes for a key without inserting it and without the exception that at() throws
    // when the key is absent.
    EXPECT_EQ(CurrencyKeyByType().count(5), 0u);
    EXPECT_EQ(CurrencyKeyByType().count(-2), 0u);
    // Ties the array to the map: the position in kCurrencyKeys is the currency type, so index 2
    // must give "currency2" in both. Reordering the array alone would break this.
    for (std::size_t type = 0; type < kCurrencyKeys.size(); ++type)
        EXPECT_EQ(CurrencyKeyByType().at(static_cast<int>(type)), kCurrencyKeys[type]);

    const auto& names = CurrencyNamesByKey();
    // With the size fixed at four and four distinct keys looked up below, no further currency can
    // be in the map unnoticed.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names.at("coins").internalName, "coins");
    EXPECT_EQ(names.at("coins").displayName, "coins");
    // currency1 is the entry whose two names differ: the internal one has no space, the displayed
    // one does. Swapping the fields would go unseen in the other three.
    EXPECT_EQ(names.at("currency1").internalName, "goldbars");
    EXPECT_EQ(names.at("currency1").displayName, "gold bars");
    EXPECT_EQ(names.at("currency2").internalName, "diamonds");
    EXPECT_EQ(names.at("currency2").displayName, "diamonds");
    EXPECT_EQ(names.at("currency3").internalName, "shards");
    EXPECT_EQ(names.at("currency3").displayName, "shards");
}

TEST(GameConstantsTest, BoostsRewardsAndStore) {
    EXPECT_EQ(ToVector(kBoostNames), (std::vector<std::string>{"Scramble", "Detonate", "Mystery", "FreeMult",
                                                               "ExtraTime", "Gemerator", "RGDash", "ZidozOzi"}));
    EXPECT_EQ(kLevelLabel, "LVL");
    EXPECT_EQ(kMaxLevelLabel, "Max");
    // The last entry is an empty string and counts as an element, so the array has eight items;
    // dropping it would change the size and fail the comparison.
    EXPECT_EQ(ToVector(kRewardTypes), (std::vector<std::string>{"coins", "currency1", "currency2", "currency3",
                                                                "gem", "finisher", "spins", ""}));
    EXPECT_EQ(ToVector(kRewardTypesShortList), (std::vector<std::string>{"currency1", "chest", "coins", "spins"}));
    EXPECT_EQ(ToVector(kStoreTabKeys),
              (std::vector<std::string>{"featured", "popular", "special", "best_deal", "free"}));
    EXPECT_EQ(ToVector(kStoreItemTypes), (std::vector<std::string>{"coins", "spins", "chest", "currency1", "finisher",
                                                                   "bundle", "premiumboard"}));

    // Not every value is a plural in form: "bundle" and "premiumboard" map to themselves, and
    // "currency1" maps to the internal name "goldbars" rather than to a form of its key.
    const std::map<std::string, std::string> plurals = {
        {"coins", "coins"},         {"currency1", "goldbars"}, {"chest", "chests"},     {"spins", "spins"},
        {"finisher", "finishers"}, {"bundle", "bundle"},      {"premiumboard", "premiumboard"}};
    EXPECT_EQ(StoreItemTypePluralNames(), plurals);
    // Every store item type has a plural name.
    for (std::string_view type : kStoreItemTypes)
        EXPECT_EQ(StoreItemTypePluralNames().count(std::string(type)), 1u) << type;

    // The numbering has a gap at 3, and categories 0 and 2 share one group, so a group name does
    // not lead back to a single category. Code that looks up a category has to allow for the
    // absent 3.
    const std::map<int, std::string> groups = {{0, "CommonImages_Dudu"}, {1, "CommonImages_Boosts"},
                                               {2, "CommonImages_Dudu"}, {4, "Store"},
                                               {5, "chest"},             {6, "currency1"},
                                               {7, "coins"},             {8, "spins"},
                                               {9, "Tournaments"}};
    EXPECT_EQ(RewardCategoryResourceGroups(), groups);
    EXPECT_EQ(RewardCategoryResourceGroups().count(3), 0u);
}

TEST(GameConstantsTest, KeysAndTexts) {
    // Choices 2 and 3 exist with empty text, which differs from being absent: a lookup succeeds
    // and yields nothing to show.
    const std::map<int, std::string> rareGem = {{0, "No Rare Gem."}, {1, "Any Rare Gem."}, {2, ""}, {3, ""}};
    EXPECT_EQ(RareGemChoiceTexts(), rareGem);
    EXPECT_EQ(kPlatformKey, "IPHONE");
    EXPECT_EQ(kSpinBoardPlatformKey, "IPHONE_SPINS2_0");
    EXPECT_EQ(kEmptyText, "");
    EXPECT_EQ(ToVector(kSaleTags), (std::vector<std::string>{"HAPPYHOUR", "SALE", "LTO"}));

    const std::map<int, std::string> claims = {{0, "currency"},        {1, "adSource"},   {2, "claim"},
                                               {3, "tournamentClaim"}, {4, "questClaim"}, {5, "easterEggClaim"}};
    EXPECT_EQ(ClaimSources(), claims);
    EXPECT_EQ(BoardKinds(), (std::map<int, std::string>{{0, "regular"}, {1, "premium"}}));

    // The wording is pinned exactly as it stands, with a capital P after the comma and two closing
    // dots. The checks after the equality single out these details, because they are the ones most
    // easily altered in passing.
    const std::string_view text = kPurchaseWithoutNetworkText;
    EXPECT_EQ(text,
              "To purchase our product, Please make sure you have internet connection and try again in some time..");
    EXPECT_TRUE(text.ends_with("time.."));
    EXPECT_FALSE(text.ends_with("..."));
    EXPECT_NE(text.find(", Please"), std::string_view::npos);
    EXPECT_EQ(kFormatVersion, "6.0");
}

TEST(GameConstantsTest, TournamentTables) {
    // All five entries hold the same text, so what the comparison really guards is the number of
    // them.
    EXPECT_EQ(ToVector(kWinTexts), std::vector<std::string>(5, "You won!"));
    const std::map<int, std::string> errors = {{0, "TOUR_ENDED"},
                                               {1, "TOUR_SERVER_REJECTED_SCORE"},
                                               {2, "TOUR_CRITERIA_NOT_MET"},
                                               {3, "TOUR_NO_INTERNET"},
                                               {4, "TOUR_PROGRESS_FETCH_ERROR"},
                                               {5, "TOUR_CATALOGUE_FETCH_ERROR"},
                                               {6, "TOUR_LB_FETCH_ERROR"},
                                               {7, "TOUR_SCORE_NOT_POSTED"}};
    EXPECT_EQ(TournamentErrorKeys(), errors);
    EXPECT_EQ(ToVector(kTournamentBackdropImages),
              (std::vector<std::string>{"Scene_Tournament/N_TournamentBacker01.png",
                                        "Scene_Tournament/N_TournamentBacker02.png",
                                        "Scene_Tournament/N_TournamentBacker03.png"}));
    EXPECT_EQ(ToVector(kTournamentPositionTags),
              (std::vector<std::string>{"Scene_Tournament/PositionTag_01.png", "Scene_Tournament/PositionTag_02.png",
                                        "Scene_Tournament/PositionTag_03.png"}));
    // Repeated names are deliberate positions in the array: entries 0 to 2 share one animation,
    // and so do 4 and 5. Merging duplicates would shift each later index.
    EXPECT_EQ(ToVector(kTournamentAnimationNames),
              (std::vector<std::string>{"animation_Ongoing", "animation_Ongoing", "animation_Ongoing",
                                        "animation_Computing", "animation_Ended", "animation_Ended",
                                        "animation_EndedNotJoined"}));
    // The steps are uneven: 25K apart up to 250K, 50K apart up to 500K, then 1M, 3M, 5M and 10M. A
    // label therefore cannot be computed from its index with one formula.
    EXPECT_EQ(ToVector(kScoreMilestoneLabels),
              (std::vector<std::string>{"25K", "50K", "75K", "100K", "125K", "150K", "175K", "200K", "225K", "250K",
                                        "300K", "350K", "400K", "450K", "500K", "1M", "3M", "5M", "10M"}));
}

TEST(GameConstantsTest, StandardEaseCurves) {
    // The curve is held by reference, so the checks run on the shared constant itself and not on a
    // copy.
    struct Case {
        const EaseCurve& curve;
        float startSpeed, endSpeed, accelerationEnd, decelerationStart;
    };
    // In each row the acceleration end equals the deceleration start, so none of these curves has
    // a stretch of steady speed between two different phases. The rows differ in where that point
    // lies: 1 for pure speeding up, 0 for pure slowing down, 0.5 for the other two.
    const Case cases[] = {
        {kEaseConstantSpeed, 1.0f, 1.0f, 0.5f, 0.5f},
        {kEaseSpeedUp, 0.0f, 1.0f, 1.0f, 1.0f},
        {kEaseSlowDown, 1.0f, 0.0f, 0.0f, 0.0f},
        {kEaseSpeedUpSlowDown, 0.0f, 0.0f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.curve.StartSpeed(), c.startSpeed);
        EXPECT_FLOAT_EQ(c.curve.EndSpeed(), c.endSpeed);
        EXPECT_FLOAT_EQ(c.curve.AccelerationEnd(), c.accelerationEnd);
        EXPECT_FLOAT_EQ(c.curve.DecelerationStart(), c.decelerationStart);
        // Every ease runs from 0 to 1.
        EXPECT_NEAR(c.curve.Evaluate(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(c.curve.Evaluate(1.0f), 1.0f, 1e-6f);
    }
    // At constant speed the progress equals the elapsed fraction, which makes this curve the
    // yardstick for the comparisons below.
    EXPECT_NEAR(kEaseConstantSpeed.Evaluate(0.25f), 0.25f, 1e-6f);
    EXPECT_LT(kEaseSpeedUp.Evaluate(0.5f), 0.5f);    // behind at first
    EXPECT_GT(kEaseSlowDown.Evaluate(0.5f), 0.5f);   // ahead at first
    EXPECT_NEAR(kEaseSpeedUpSlowDown.Evaluate(0.5f), 0.5f, 1e-6f);  // symmetric
    // The midpoint alone would not tell this curve from constant speed, as both give 0.5 there.
    // Being behind at a quarter shows the slow start.
    EXPECT_LT(kEaseSpeedUpSlowDown.Evaluate(0.25f), 0.25f);
}

}  // namespace game_constants_test
