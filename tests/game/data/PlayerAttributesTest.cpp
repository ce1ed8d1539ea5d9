/*
 * Covers what is sent to the consent SDK about a player: the typed attribute list, the user id
 * whose form depends on how the player signed in, and the reporter that joins the two. Values come
 * partly from the player data cache and partly from the sources handed in. The reporter sends the
 * user id first and the attributes after it in a fixed order, which the tests check by position.
 */
#include <gtest/gtest.h>

#include "game/data/PlayerAttributes.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserTracker.h"

namespace {

TEST(PlayerAttributesTest, AttributesComeInSendingOrderWithTheirTypes)
{
    Tavo::PlayerDataCache data(nullptr);
    data.SetCurrentUserId("fb-3");
    // Spending and XP are stored on the player's record rather than on the cache, so the record
    // has to exist under the current user id.
    Tavo::PlayerRecord* me = Tavo::UserTracker(data).FindOrAddUser("fb-3", true);
    me->mLifeTimeSpent = 12.5;
    me->mXP = 750000;
    data.mCounters.mNumPurchases = 2;
    data.mSocialConnectedText = "yes";
    data.mLastSku = "coins_1";
    data.mDaysSinceLastPurchase = 4;
    data.mAverageRevenuePerUser = 0.25;
    data.mDaysSinceLastOpen = 1;
    // Level 0 does not count as unlocked, so two of the three boosts do, and one of those counts
    // as maxed out.
    data.mBoostLevels = {{"a", 0}, {"b", 10}, {"c", 11}};
    Tavo::PlayerAttributeSources sources;
    sources.mDaysSinceInstall = 30;
    sources.mCountryCode = "DE";
    sources.mAppVersion = "2.1";
    sources.mOsVersion = "6.1";
    // Four different amounts, because the attributes are sent in another order: shards 3, gold
    // bars 1, coins 100, diamonds 2.
    sources.mBalances = {100, 1, 2, 3};
    // Values travel as text next to a type name, and floats are written with six decimals, so 12.5
    // becomes "12.500000".
    const std::vector<Tavo::PlayerAttribute> expected{
        {"lifetimeSpent", "12.500000", "float"}, {"numPurchases", "2", "int"},
        {"facebookConnected", "yes", "string"},  {"lastSku", "coins_1", "string"},
        {"daysSinceLastPurchase", "4", "int"},   {"arps", "0.250000", "float"},
        {"daysSinceLastOpen", "1", "int"},       {"daysSinceInstall", "30", "int"},
        {"countryCode", "DE", "string"},         {"appVersion", "2.1", "string"},
        {"osVersion", "6.1", "string"},          {"platform", "ios", "string"},
        {"shardBalance", "3", "int"},            {"goldbarBalance", "1", "int"},
        {"coinBalance", "100", "int"},           {"diamondBalance", "2", "int"},
        {"boostsMaxedOut", "1", "int"},          {"boostsUnlocked", "2", "int"},
        {"playerRank", "2", "int"},
    };
    EXPECT_EQ(Tavo::BuildPlayerAttributes(data, sources), expected);
}

TEST(PlayerAttributesTest, SdkUserIdNamesTheKindOfPlayer)
{
    Tavo::PlayerDataCache data(nullptr);
    EXPECT_EQ(Tavo::MakeSdkUserId(data, "", "sec"), "S_");
    EXPECT_EQ(Tavo::MakeSdkUserId(data, "pid-1", "sec"), "S_pid-1");
    data.SetCurrentUserId("fb-3");
    EXPECT_EQ(Tavo::MakeSdkUserId(data, "pid-1", "sec"), "fb-3") << "no record: neither login kind";
    // Once a record exists for the same id, the prefix FB_ appears; the id alone was not enough.
    Tavo::UserTracker(data).FindOrAddUser("fb-3", true);
    EXPECT_EQ(Tavo::MakeSdkUserId(data, "pid-1", "sec"), "FB_fb-3");
    data.SetCurrentUserId("apple-3");
    // The Apple form is checked with both the matching Apple id and the signed-in flag set.
    data.mAppleUserId = "apple-3";
    data.mCounters.mHasAppleSignedIn = true;
    EXPECT_EQ(Tavo::MakeSdkUserId(data, "pid-1", "sec"), "A_apple-3");
}

struct RecordingConsentSdk : Tavo::IConsentSdkAttributes {
    std::vector<std::string> calls;
    void SetUserId(const std::string& id) override { calls.push_back("user " + id); }
    void SetPlayerAttribute(const std::string& name, const std::string& value, const std::string& type,
                            const std::string& action) override
    {
        // One line per call keeps action, name, value and type in a single comparable string.
        calls.push_back(action + " " + name + "=" + value + " (" + type + ")");
    }
};

TEST(PlayerAttributesTest, TheReporterStoresTheServersValuesThenSendsTheIdAndEveryAttribute)
{
    Tavo::PlayerDataCache data(nullptr);
    RecordingConsentSdk sdk;
    Tavo::PlayerAttributeReporter::Sources sources;
    sources.playerIdentityId = [] { return std::string("pid-9"); };
    sources.attributeSources = [] {
        Tavo::PlayerAttributeSources s;
        s.mCountryCode = "FR";
        return s;
    };
    Tavo::PlayerAttributeReporter reporter(data, sdk, sources);
    // Writes into the cache and sends nothing, so it has to come before the report that reads
    // these values.
    Tavo::PlayerAttributeReporter::ApplyTargetingParameters(data, "no", "gems_2", 7, 1.5, 3);
    EXPECT_EQ(data.mLastSku, "gems_2");
    EXPECT_EQ(data.mDaysSinceLastOpen, 3);

    reporter.ReportPlayerAttributes();
    // One user id call plus 19 attributes. The id takes index 0, so the ninth attribute,
    // countryCode, is found at index 9.
    ASSERT_EQ(sdk.calls.size(), 20u);
    EXPECT_EQ(sdk.calls[0], "user S_pid-9");  // the anonymous default user
    EXPECT_EQ(sdk.calls[1], "upsert lifetimeSpent=0.000000 (float)");
    EXPECT_EQ(sdk.calls[3], "upsert facebookConnected=no (string)");
    EXPECT_EQ(sdk.calls[4], "upsert lastSku=gems_2 (string)");
    EXPECT_EQ(sdk.calls[9], "upsert countryCode=FR (string)");
    // This player has earned no XP, so the expected rank is computed from 0 instead of being
    // written out.
    EXPECT_EQ(sdk.calls[19], "upsert playerRank=" + std::to_string(Tavo::GetPlayerRankFromXP(0)) + " (int)");

    // Without a player-identity id the anonymous player is "S_".
    Tavo::PlayerAttributeReporter bare(data, sdk, {});
    bare.UpdateSdkUserId();
    EXPECT_EQ(sdk.calls.back(), "user S_");
}

}  // namespace
