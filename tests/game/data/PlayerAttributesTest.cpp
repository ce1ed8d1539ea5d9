#include <gtest/gtest.h>

#include "game/data/PlayerAttributes.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserTracker.h"

namespace {

TEST(PlayerAttributesTest, AttributesComeInSendingOrderWithTheirTypes)
{
    Tavo::PlayerDataCache data(nullptr);
    data.SetCurrentUserId("fb-3");
    Tavo::PlayerRecord* me = Tavo::UserTracker(data).FindOrAddUser("fb-3", true);
    me->mLifeTimeSpent = 12.5;
    me->mXP = 750000;
    data.mCounters.mNumPurchases = 2;
    data.mSocialConnectedText = "yes";
    data.mLastSku = "coins_1";
    data.mDaysSinceLastPurchase = 4;
    data.mAverageRevenuePerUser = 0.25;
    data.mDaysSinceLastOpen = 1;
    data.mBoostLevels = {{"a", 0}, {"b", 10}, {"c", 11}};
    Tavo::PlayerAttributeSources sources;
    sources.mDaysSinceInstall = 30;
    sources.mCountryCode = "DE";
    sources.mAppVersion = "2.1";
    sources.mOsVersion = "6.1";
    sources.mBalances = {100, 1, 2, 3};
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
    Tavo::UserTracker(data).FindOrAddUser("fb-3", true);
    EXPECT_EQ(Tavo::MakeSdkUserId(data, "pid-1", "sec"), "FB_fb-3");
    data.SetCurrentUserId("apple-3");
    data.mAppleUserId = "apple-3";
    data.mCounters.mHasAppleSignedIn = true;
    EXPECT_EQ(Tavo::MakeSdkUserId(data, "pid-1", "sec"), "A_apple-3");
}

}  // namespace
