// The default data files of the local game server: what a fresh server folder
// serves until a developer edits them.

#include <map>

#include "tools/assets/DefaultBoostConfig.h"
#include "tools/gameserver/LocalGame.h"

namespace TavoServer {

namespace {

const std::map<std::string, std::string>& DefaultDataFiles()
{
    static const std::map<std::string, std::string> files = {
        {"player_defaults.json", R"({
  "coins": 1000, "currency1": 0, "currency3": 10, "xp": 0, "high_score": 0,
  "gamesPlayed": 0, "userName": "", "medals": "0:0",
  "boosts": {}, "questProgress": {}, "tournaments": {}, "legalTrackers": {}
})"},
        {"tags.json", R"({
  "SDK_CONFIG_VOKADS": {"set": {"adsEnabled": true, "interstitialCooldownSeconds": 120}},
  "SDK_CONFIG_VOKAPPTRACKING": {"set": {"trackingEnabled": false}},
  "SDK_CONFIG_VOKCENTRALSERVICES": {"set": {}},
  "SDK_CONFIG_CONSENT": {"set": {"ageGateAge": 16}}
})"},
        {"config.json", R"({
  "result": "success",
  "firstConnect": 0,
  "appPermissions": "",
  "throttles": {"enableSaveNCUserData": 1, "finisher": true, "dailyChallenge": 1, "enableTournaments": 1,
    "replay": 1},
  "drgVersion": "1",
  "dlcTimestamp": 0,
  "isOfferwallEnabled": "false",
  "syncDelay": "1800",
  "feeds": [],
  "featuredGem": {"first": "flame", "second": "star"},
  "boost_menu": [{"name": "normal", "id": "boosts-normal"}],
  "rare_gem_menu": [{"name": "normal", "id": "raregems-normal"}],
  "messagesStore": [{"config": {"messagesConfigs": [{"type": "poke", "limit": 5}]}}],
  "adFrequency": {"freeCoins": {"spender": "0", "nonSpender": 0}},
  "legalTrackers": {"usageShare": 1},
  "ftue": {"flows": []},
  "first_spin": false,
  "adCapData": {"freeCoins": {"count": "0"}},
  "coin_bonus": {"coins": 0},
  "clientId": "1"
})"},
        // What the player-services director knows of the app (its service URLs are added per
        // request) and the minimum age the geo-IP service reports.
        {"director.json", R"({"sellId": 12, "hwId": 5601, "clientId": "local-client", "mirathClientId": "local-identity-client",
  "clientSecret": "local-client-secret", "mdmAppKey": "local-app-key", "appUpgrade": 0, "telemetryFreq": 300,
  "disabledFeatures": []})"},
        {"agerequirements.json", R"({"minLegalRegAge": 13})"},
        // The identity proxy's geo age requirements for this device's country.
        {"geoagerequirements.json", R"({"country": "US", "minLegalRegAge": 13})"},
        // The push service's credentials; empty ones accept any registration.
        {"push.json", R"({"apiKey": "", "apiSecret": ""})"},
        // In-app notifications: for everyone, and per player alias, given only with that alias's
        // token.
        {"inapp.json", R"({"everyone": [{"id": "welcome", "title": "Welcome", "body": "New levels every week."}],
  "players": {"player-1": [{"id": "gift", "title": "A gift", "body": "A present waits in your inbox."}]},
  "tokens": {"player-1": "local-inapp-token"}})"},
        {"throttles.json", R"({"SessionReport": {"value": 1.0}, "PurchaseReport": {"value": 1.0},
  "UIBehavior": {"value": 1.0}, "GamePlay": {"value": 1.0}})"},
        {"products.json", R"({"freeChestDuration": 3600,
  "products": [{"sku": "coins.small", "price": "0.99", "type": "coins", "groups": [{"name": "REGULAR", "skus": [
    {"sku": "small", "type": "coin", "price_usd": "0.99", "amount": 1000, "title": "Pile of coins", "description": "1,000 coins"},
    {"sku": "large", "type": "coin", "price_usd": "4.99", "amount": 6000, "title": "Chest of coins", "description": "6,000 coins"}]}]}],
  "groups": [{"id": "REGULAR"}]})"},
        // The boosts the program ships, so a reply the client caches keeps them.
        {"boosts.json", Tavo::DefaultAssets::DefaultBoostConfig()},
        {"finishers.json", R"({"configs": [{"id": "finisher-default"}]})"},
        {"characters.json", R"({"configs": [{"id": "character-default"}]})"},
        {"notifications.json", R"({"GrantResetIn": "3600", "LocalNotifications": []})"},
        {"messages.json", R"({"messages": []})"},
        // Tournament times are offsets in seconds from the start of the current week.
        {"tournaments.json", R"({"tournamentExpiry": 604800, "tournamentEndGracePeriod": 300,
  "tournamentProgressCallFrequency": 300, "generatedPlayers": 8,
  "tournaments": [
    {"tournamentId": "weekly-blitz", "name": "Weekly Blitz", "description": "One minute, every gem counts.",
     "category": "common", "startOffset": 0, "endOffset": 604800, "leaderboardSize": 50,
     "joiningCost": {"type": "coins", "value": 100}, "retryCost": {"type": "coins", "value": 25},
     "ruleSet": {"gameDurationSeconds": 60, "fastGemDrop": true},
     "criteria": {"rgRequirement": "none", "maxBoosts": 3},
     "rewardTiers": [{"minRank": 1, "maxRank": 1, "reward": {"sku": "chest-gold", "type": "coins", "amount": 2000}},
                     {"minRank": 2, "maxRank": 10, "reward": {"sku": "chest-silver", "type": "coins", "amount": 500}},
                     {"minRank": 11, "maxRank": 50, "reward": {"sku": "chest-bronze", "type": "coins", "amount": 100}}]},
    {"tournamentId": "vip-marathon", "name": "VIP Marathon", "description": "Ninety seconds at blazing speed.",
     "category": "vip", "startOffset": 0, "endOffset": 604800, "leaderboardSize": 25,
     "joiningCost": {"type": "coins", "value": 500}, "retryCost": {"type": "coins", "value": 100},
     "ruleSet": {"gameDurationSeconds": 90, "eternalBlazingSpeed": true},
     "criteria": {"rgRequirement": "none", "maxBoosts": 0},
     "rewardTiers": [{"minRank": 1, "maxRank": 3, "reward": {"sku": "chest-gold", "type": "coins", "amount": 5000}}]},
    {"tournamentId": "last-week", "name": "Last Week's Cup", "description": "The cup of the week before.",
     "category": "rare", "startOffset": -604800, "endOffset": 0, "leaderboardSize": 50,
     "joiningCost": {"type": "coins", "value": 100},
     "ruleSet": {"gameDurationSeconds": 60},
     "rewardTiers": [{"minRank": 1, "maxRank": 10, "reward": {"sku": "chest-silver", "type": "coins", "amount": 500}}]},
    {"tournamentId": "next-week", "name": "Next Week's Sprint", "description": "Opens with the next week.",
     "category": "common", "startOffset": 604800, "endOffset": 1209600, "leaderboardSize": 50,
     "ruleSet": {"gameDurationSeconds": 45},
     "rewardTiers": [{"minRank": 1, "maxRank": 10, "reward": {"sku": "chest-silver", "type": "coins", "amount": 500}}]}
  ]})"},
        {"quests.json", R"({"quests": [{"id": "quest-play3", "goal": 3, "reward": {"coins": 250}}]})"},
        {"spinboards.json", R"({"boards": [{"id": "daily", "slots": [50, 100, 150, 200, 250, 500]}]})"},
        {"dailychallenge.json", R"({"challenges": [{"id": "daily", "goal": 50000, "reward": {"coins": 200}}]})"},
    };
    return files;
}

} // namespace

const std::vector<std::string>& LocalGame::DataFileNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& [name, text] : DefaultDataFiles())
            list.push_back(name);
        return list;
    }();
    return names;
}

std::string LocalGame::DefaultDataFile(const std::string& name)
{
    auto it = DefaultDataFiles().find(name);
    return it == DefaultDataFiles().end() ? std::string() : it->second;
}

} // namespace TavoServer
