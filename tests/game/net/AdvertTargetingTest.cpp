/*
 * Checks the key and value pairs that the advert targeting providers write into a map owned by the
 * caller. A provider adds or overwrites its own keys and leaves the rest, so one map can pass
 * through several of them in turn. The second test works on process-wide instances, so it removes
 * the apps and callbacks it installed before it ends.
 */
#include <gtest/gtest.h>

#include "game/net/AdvertTargeting.h"

namespace {

TEST(AdvertTargetingTest, PlayerKeysFollowTheRecord)
{
    struct Case {
        Tavo::AdvertPlayerFacts facts;
        Tavo::AdvertTargetingParams expected;
    };
    Tavo::AdvertPlayerFacts fresh;
    Tavo::AdvertPlayerFacts player;
    player.gamesPlayed = 12;
    player.numPurchases = 3;
    player.userId = "u-1";
    player.maxStarsToday = 2;
    player.hasPlayerRecord = true;
    // Default facts give five keys at "0". The filled record turns LoggedIn and FBConn to "1" and
    // adds a sixth key, lifetimeSpent, as text with six decimals.
    const Case cases[] = {
        {fresh,
         {{"gamesPlayed", "0"}, {"TotPrch", "0"}, {"LoggedIn", "0"}, {"FBConn", "0"}, {"MaxStarsToday", "0"}}},
        {player,
         {{"gamesPlayed", "12"},
          {"TotPrch", "3"},
          {"LoggedIn", "1"},
          {"FBConn", "1"},
          {"MaxStarsToday", "2"},
          {"lifetimeSpent", "0.000000"}}},
    };
    for (const Case& c : cases) {
        Tavo::PlayerAdvertData provider([&] { return c.facts; });
        Tavo::AdvertTargetingParams params{{"other", "kept"}};
        provider.GetAdvertTargetingParams(params);
        Tavo::AdvertTargetingParams expected = c.expected;
        expected["other"] = "kept";
        EXPECT_EQ(params, expected);
    }
}

TEST(AdvertTargetingTest, CrossPromotionAndLocation)
{
    auto& games = Tavo::NetworkEngagementAdvertData::GetInstance();
    games.Clear();
    games.SetUrlOpener([](const std::string& scheme) { return scheme == "gemgame://"; });
    games.AddApp("GemGame", "gemgame://");
    // The five calls leave two keys: a repeated app counts once, and an empty name or an empty
    // scheme yields no key.
    games.AddApp("GemGame", "gemgame://");
    games.AddApp("Other", "other://");
    games.AddApp("", "empty://");
    games.AddApp("NoScheme", "");
    Tavo::AdvertTargetingParams params;
    games.GetAdvertTargetingParams(params);
    EXPECT_EQ(params, (Tavo::AdvertTargetingParams{{"GemGame_Installed", "1"}, {"Other_Installed", "0"}}));
    games.Clear();
    games.SetUrlOpener(nullptr);

    auto& location = Tavo::LocationTargetingProvider::GetInstance();
    location.SetCountrySource([] { return std::string("de"); });
    location.GetAdvertTargetingParams(params);
    EXPECT_EQ(params["UserLocation"], "DE");
    location.SetCountrySource(nullptr);
    // Without a source the key is still written, as an empty string, so the "DE" left in the map
    // does not survive.
    location.GetAdvertTargetingParams(params);
    EXPECT_EQ(params["UserLocation"], "");
}

} // namespace
