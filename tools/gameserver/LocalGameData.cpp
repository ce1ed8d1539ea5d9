// The default data files of the local game server: what a fresh server folder
// serves until a developer edits them.

#include <map>

#include "tools/assets/DefaultBoostConfig.h"
#include "tools/assets/DefaultServedTexts.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/rivals/RecordedRivalRounds.h"
#include "tools/gameserver/rivals/RivalTournaments.h"

namespace TavoServer {

namespace {

// {"friends": [{"id": "weekly-1", "name": "Rival 1"}, ... "weekly-12"]}
std::string SocialFriendsDefault()
{
    std::string text = "{\"friends\": [";
    for (int i = 1; i <= kLocalWeeklyRivals; ++i) {
        const std::string n = std::to_string(i);
        text += (i > 1 ? ", " : "") + std::string("{\"id\": \"weekly-") + n + "\", \"name\": \"Rival " + n + "\"}";
    }
    return text + "]}";
}

const std::map<std::string, std::string>& DefaultDataFiles()
{
    static const std::map<std::string, std::string> files = {
        {"player_defaults.json", R"({
  "coins": 1000, "currency1": 0, "currency3": 10, "xp": 0, "high_score": 0,
  "gamesPlayed": 0, "userName": "", "medals": "0:0",
  "boosts": {}, "questProgress": {}, "tournaments": {}, "legalTrackers": {}
})"},
        // The social network's stand-in: the friends every social account of this server has
        // (the weekly leaderboard's rivals, by their ids and names).
        {"social.json", SocialFriendsDefault()},
        {"payment_reports.json", R"({"webstoreReports": [], "iapReports": [], "offerwallReports": []})"},
        {"tags.json", R"({
  "SDK_CONFIG_VOKADS": {"set": {"adsEnabled": true, "interstitialCooldownSeconds": 120,
    "csdk": {"vokAds": {"components": {"interstitial": "ironSource", "rewardedInterstitial": "ironSource",
      "nativeAd": "anzu"}, "anzu": {"appKey": "local-native-ads"}, "nativeAds": {"deliveryMethod": "rgba32"}}}}},
  "SDK_CONFIG_VOKAPPTRACKING": {"set": {"trackingEnabled": false}},
  "SDK_CONFIG_VOKCENTRALSERVICES": {"set": {}},
  "SDK_CONFIG_CONSENT": {"set": {"ageGateAge": 16}}
})"},
        // The client configuration. Its events ("webEvents") are the server's own events page,
        // which the tutorial's events lesson sends the player to.
        {"config.json", R"({
  "result": "success",
  "firstConnect": 0,
  "appPermissions": "",
  "crosspromotion": {"crosspromotion": [{"anyGame_key": "KruspBlitz", "anyGame_value": "kruspblitz"}]},
  "throttles": {"enableSaveNCUserData": 1, "finisher": true, "dailyChallenge": 1, "enableTournaments": 1,
    "replay": 1, "enableQuests": 1, "enableMessageCenter": 1, "enablePremiumBoard": 1,
    "enableLocalNotes": 1, "enableLTO": 1, "enableAdFrequency": 1, "allow2XCoinsByAd": 1, "enableWebEvents": 1,
    "enableBoostCFeedback": 1},
  "webEvents": {"eventsAvailable": true, "notificationAvailable": true, "buttonName": "Weekly Event",
    "dlcdownload": "complete", "eventsAccessURL": "/pages/events.html"},
  "drgVersion": "1",
  "dlcTimestamp": 0,
  "isOfferwallEnabled": "false",
  "syncDelay": "1800",
  "feeds": [],
  "serverMessages": [{"name": "FriendInvite",
    "text": "Join me in Vantrelle Krusp! Match dudu, beat my best score this week and start with free bonus Coins."}],
  "featuredGem": {"first": "flame", "second": "star"},
  "boost_menu": [{"name": "normal", "id": "boosts-normal"}],
  "rare_gem_menu": [{"name": "normal", "id": "raregems-normal", "rare_gem_delays": {"min": 0, "max": 0},
    "rare_dudu": [{"id": "vozevor", "cost": 500, "streak_price_one": 400, "streak_price_two": 300, "weight": 1},
      {"id": "zuvevadod", "cost": 300, "streak_price_one": 250, "streak_price_two": 200, "weight": 1},
      {"id": "rodudezIziru", "cost": 400, "weight": 1}, {"id": "dazuzuzAzuri", "cost": 600, "weight": 1},
      {"id": "zirorOvor", "cost": 450, "weight": 1},
      {"id": "duzoria", "cost": 350, "weight": 1, "is_dynamic_gem": true},
      {"id": "vorelin", "cost": 350, "weight": 1, "is_dynamic_gem": true},
      {"id": "aurimel", "cost": 300, "weight": 1, "is_dynamic_gem": true},
      {"id": "horalin", "cost": 300, "weight": 1, "is_dynamic_gem": true},
      {"id": "donavel", "cost": 300, "weight": 1, "is_dynamic_gem": true}]}],
  "messagesStore": [{"config": {"messagesConfigs": [{"type": "poke", "limit": 5, "message": "pokes",
    "DisplayName": "Inbox", "categoryLimit": 5, "contentType": 1, "priority": 1, "cellLayoutType": 0}]}}],
  "featurePromo": [{"id": "promo-store", "featurePromoDeepLink": "openstore=coins",
    "surfaceCount": 1, "priority": 1, "latency": 0,
    "picture": {"title": "COIN STORE", "lines": ["Coins buy boosts", "and rare gems.", "Tap to open the store!"],
      "colour": "2A6FB8"}}],
  "adFrequency": {"freeCoins": {"spender": "0", "nonSpender": 0}},
  "legalTrackers": {"usageShare": 1},
  "ftue": {"flows": [], "ftuefreechestsku": "freemystery"},
  "toasterConfig": {"toasterTypes": [{"type": "missionCompleted", "priority": 0}, {"type": "taskCompleted", "priority": 1},
      {"type": "threasholdProgressMet", "priority": 2}, {"type": "targetMissed", "priority": 3},
      {"type": "miscellaneous", "priority": 4}],
    "toasterGroups": [{"featureGroup": "VKQ", "priority": 0, "maxCount": 3}, {"featureGroup": "GE", "priority": 1, "maxCount": 3},
      {"featureGroup": "GEP", "priority": 2, "maxCount": 3}, {"featureGroup": "miscellaneous", "priority": 3, "maxCount": 2}]},
  "first_spin": false,
  "adCapData": {"freeCoins": {"count": "0"}},
  "coin_bonus": {"coins": 0},
  "easterEgg": {"easterSku": "chests.treasure", "questEasterClaim": false},
  "clientId": "1"
})"},
        // What the player-services director knows of the app (its service URLs are added per
        // request) and the minimum age the geo-IP service reports.
        {"director.json",
         R"({"sellId": 12, "hwId": 5601, "clientId": "local-client", "mirathClientId": "local-identity-client",
  "clientSecret": "local-client-secret", "mdmAppKey": "local-app-key", "appUpgrade": 0, "telemetryFreq": 300,
  "disabledFeatures": []})"},
        {"agerequirements.json", R"({"minLegalRegAge": 13})"},
        // The oldest client version the server serves: an older client's configuration request is
        // answered with the forced update (message and store address) instead.
        {"upgrade.json", R"({"minimumVersion": 0, "message": "A new version of Vantrelle Krusp is out.",
  "app_url": "https://store.vantrelle.example/apps/vantrelle-krusp"})"},
        // The ads of the stand-in mediation client: every ad unit fills with a rewarded outcome.
        // The gift links' gifts, each once to each player: "local-coins" gives 250 coins,
        // "local-gem" the catalogue's zuvevadod for a round at no price.
        {"gifts.json", R"({"gifts": {"local-coins": {"type": "CoinAwardMessage", "awardAmount": 250},
  "local-gem": {"gemName": "zuvevadod", "costKey": "free"}}})"},
        // The in-house ad service: no ad for any placement unless a test or a developer names one.
        {"mossel.json", R"({"placements": {}, "default": {"ads": []}})"},
        // The mediation's rewarded placements, as the game names them; the top bar's free coins pay
        // 4,000 coins, the others the ad's own reward.
        {"ads.json", R"({"adUnits": {}, "default": {"fill": true, "network": "STANDIN_NETWORK", "revenue": 0.01,
  "show": {"result": "complete", "reward": {"amount": 1, "label": "coins"}}},
  "placements": {"free_coins": {"reward": {"name": "coins", "amount": 4000}}, "retry_dc": {}, "free_spin": {},
    "free_chest": {}, "Double_Coins": {}, "mossel_qz2": {}}})"},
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
  "UIBehavior": {"value": 1.0}, "GamePlay": {"value": 1.0}, "DailyChallenges": {"value": 1.0},
  "GameCurrencyCoins": {"value": 1.0}})"},
        // The store's catalogue. The chest "freemystery" costs nothing and is the one the
        // configuration's tutorial data names: a new player's lesson leads to it, and it is
        // claimed once per player. The treasure chest carries its information icon, which opens
        // its drop rates.
        {"products.json", R"({"freeChestDuration": 3600,
  "products": [{"sku": "coins.small", "price": "0.99", "type": "coins", "groups": [{"name": "REGULAR", "skus": [
    {"sku": "small", "type": "coin", "price_usd": "0.99", "amount": 1000, "title": "Pile of coins", "description": "1,000 coins"},
    {"sku": "large", "type": "coin", "price_usd": "4.99", "amount": 6000, "title": "Chest of coins", "description": "6,000 coins"},
    {"sku": "freecoins", "type": "coin", "label": "special", "amount": 250, "title": "Free coins",
     "description": ")" + std::string(TavoDefaults::kFreeCoinsDescription) +
                              R"(", "offerText": "More free coins in [TIMER]",
     "activationPeriod": 86400, "adLimit": 3, "cost": [{"currencyType": "currency1", "price": "0"}]}]},
      {"name": "COINS_LTO", "title": "Limited time!", "description": "Ends in [TIMER]", "startsIn": -60, "endsIn": 5400, "skus": [
        {"sku": "lto", "type": "coin", "price_usd": "2.99", "amount": 9000, "title": "Vault of coins",
         "description": ")" + TavoDefaults::kLimitedCoinsDescription +
                              R"("}]}]},
    {"sku": "goldbars.bag", "price": "1.99", "type": "currency1", "groups": [
      {"name": "BARS_HAPPYHOUR", "startsIn": -600, "endsIn": 2700, "skus": [
        {"sku": "bag", "type": "currency1", "price_usd": "1.99", "amount": 50, "title": "Bag of gold bars",
         "description": "50 gold bars", "label": "best_deal"}]},
      {"name": "BARS", "skus": [
        {"sku": "bag", "type": "currency1", "price_usd": "1.99", "amount": 50, "title": "Bag of gold bars",
         "description": "50 gold bars"}]}]},
    {"sku": "chests.treasure", "type": "chest", "groups": [{"name": "CHESTS", "skus": [
      {"sku": "freemystery", "type": "chest", "assetType": "Chest", "tier": "1",
       "title": "Mystery chest", "description": ")" +
                              TavoDefaults::kFreeMysteryChestDescription + R"(",
       "cost": [{"currencyType": "coins", "price": "0"}],
       "rewards": {"guaranteed": [{"type": "coins", "amount": 300}, {"type": "gem", "name": "zuvevadod", "amount": 1}]}},
      {"sku": "treasure", "type": "chest", "picture": true, "showInfoIcon": "1", "assetType": "Chest", "tier": "2",
       "title": "Treasure chest",
       "description": "Gold bars, coins and a rare gem", "cost": [{"currencyType": "coins", "price": "500"}],
       "rewards": {"guaranteed": [{"type": "currency1", "amount": 20}, {"type": "coins", "amount": 100}],
         "variable": [{"drawCount": 1, "choices": [{"type": "gem", "name": "vozevor", "amount": 1, "weight": 1}]}]}}]}]}],
  "groups": [{"id": "REGULAR"}]})"},
        // The boosts the program ships, so a reply the client caches keeps them.
        {"boosts.json", Tavo::DefaultAssets::DefaultBoostConfig()},
        // One free finisher offered with 3 s left to a round that scored at least nothing (its
        // decision names the score by the threshold name the server's decisions use): its
        // character throws a prop at a random gem every 10 ticks through two action loops and
        // each gem reached explodes.
        {"finishers.json", R"({"globalProperties": {"triggerTime": 300},
  "configs": [{"id": "finisher-default", "assetId": "finisher_default", "label": "Gem Blaster",
    "description": "Blasts gems when the clock runs out.", "extraTime": 500, "weight": 1,
    "decision": {"operation": "AND", "value": [{"operation": "==", "key": "platform", "value": "Ios"},
      {"operation": ">=", "key": "thresholdScore", "value": 0}]},
    "cost": {"type": "coins", "value": 0}, "popup": {"lifetime": 600},
    "preview": {"placement": {"relativeTo": "GameBoard", "xOffset": 4, "yOffset": 4}},
    "actor": {"placement": {"relativeTo": "GameBoard", "xOffset": 0, "yOffset": 0},
      "animStates": [{"introFrame": "1-10", "exitFrame": "20-30", "states": [
        {"introFrame": "1-3", "actionFrame": "11-40", "exitFrame": "41-45",
         "action": {"iteration": 2, "numProps": 1, "propCreationRate": 10, "propSpeed": 1600,
           "gemPicker": {"type": "RandomGemPicker", "config": {"pattern": ["11111111", "11111111", "11111111",
             "11111111", "11111111", "11111111", "11111111", "11111111"]}},
           "gemModifier": {"type": "ExplodeGemModifier"}}}]}]}}]})"},
        // The gem characters; the program's configured gem "duzoria" links "character-duzoria",
        // which throws its props at the blue gems when the clock runs out.
        {"characters.json", R"({"configs": [{"id": "character-default"},
  {"id": "character-duzoria", "assetId": "character_duzoria", "label": "Duzoria", "weight": 1,
    "actor": {"placement": {"relativeTo": "GameBoard", "xOffset": 0, "yOffset": 0},
      "animStates": [{"introFrame": "1-10", "exitFrame": "20-30", "states": [
        {"introFrame": "1-3", "actionFrame": "11-40", "exitFrame": "41-45",
         "action": {"iteration": 2, "numProps": 1, "propCreationRate": 10, "propSpeed": 1600,
           "gemPicker": {"type": "RandomGemPicker", "config": {"pattern": ["11111111", "11111111", "11111111",
             "11111111", "11111111", "11111111", "11111111", "11111111"]}},
           "gemModifier": {"type": "ExplodeGemModifier"}}}]}],
      "PreprestigeAnimStates": [{"introFrame": "1-10", "exitFrame": "20-30", "states": [
        {"introFrame": "1-3", "actionFrame": "11-40", "exitFrame": "41-45",
         "action": {"iteration": 1, "numProps": 1, "propCreationRate": 10, "propSpeed": 1600,
           "gemPicker": {"type": "RandomGemPicker", "config": {"pattern": ["11111111", "11111111", "11111111",
             "11111111", "11111111", "11111111", "11111111", "11111111"]}},
           "gemModifier": {"type": "ExplodeGemModifier"}}}]}]}}]})"},
        // The toasters the replies named under "replies" carry, each once to a player: the quest
        // board's welcome rides on the first user report and opens the board.
        {"toasters.json",
         R"({"toasters": [{"id": "quest-welcome", "heading": "YOUR QUEST AWAITS!", "type": "miscellaneous",
  "featureGroup": "VKQ", "deepLink": "openvkq", "replies": ["updateUser"]}]})"},
        // The local notifications the client schedules: offsets are days from the moment it
        // schedules them.
        {"notifications.json", R"({"GrantResetIn": "3600", "LocalNotifications": [
  {"id": "daily-spin-reminder", "type": "Vantrelle Krusp", "message": "Your daily spin is waiting!",
   "frequency": 1, "offsetTime": 1, "sound": "default"}]})"},
        // The message center's lists by tab name ("pokes" in config.json); texts for tabs whose
        // content type is 1 are the messages' descriptions. A message's deep link is what tapping
        // it opens: the welcome leads to the store it names, the older one to the promotion of
        // another game ("{server}" stands for this server's address).
        {"messages.json", R"({"messages": {"pokes": [{"messageId": "game-promo-1", "timestamp": 1764900000,
  "description": "Meet Orbit Drift, our new game! Tap here to see it.",
  "deepLinkUrl": "opengamepromo={server}kruspV2/gamePromoPicture.php?featureId=orbit-drift,https://www.vantrelle.example/games/orbit-drift",
  "expiration": 4102444800},
  {"messageId": "welcome-1", "timestamp": 1765000000,
  "description": "Welcome to the message center! Tap here to visit the store.", "deepLinkUrl": "openstore=coins",
  "expiration": 4102444800}]}})"},
        // The games the message center's promotions show, by id: the picture this server draws
        // for each (its title, lines and ground colour), which the game downloads when its
        // promotion opens.
        {"gamepromos.json", R"({"orbit-drift": {"title": "ORBIT DRIFT",
  "lines": ["Steer through the rings,", "collect the stars.", "Try it now!"], "colour": "5B3A9E"}})"},
        // The rivals' rounds, best first: "weekly-1" played the first. The build recorded them
        // with the rules engine (rival_rounds_recorder); each is a replay document, its score the
        // rival's on the weekly leaderboard. A tournament's rivals play the rounds recorded under
        // its rule set.
        {"rivalrounds.json", RecordedRivalRounds()},
        // Tournament times are offsets in seconds from the start of the current week.
        {"tournaments.json", kDefaultTournaments},
        {"quests.json", R"({"quests": [{"questId": "weekly-quest", "description": ")" +
                            std::string(TavoDefaults::kWeeklyQuestDescription) + R"(",
   "startOffset": 0, "endOffset": 604800, "pages": [
    {"reward": {"sku": "quest.chest.1", "title": "Quest Chest", "tier": "1", "type": "chest", "rewards": {"guaranteed": [{"type": "coins", "amount": 100}]}}, "tasks": [
      {"taskId": 0, "target": 1, "deeplink": "KruspChampions", "description": "Play 1 round", "iconPicture": "tournament", "category": {"type": "play", "value": ""}},
      {"taskId": 1, "target": 2, "deeplink": "Spins", "description": "Play 2 rounds", "iconPicture": "spins", "category": {"type": "play", "value": ""}},
      {"taskId": 2, "target": 3, "deeplink": "Chest", "description": "Play 3 rounds", "iconPicture": "chest", "category": {"type": "play", "value": ""}}]},
    {"reward": {"sku": "quest.chest.2", "title": "Quest Chest", "tier": "2", "type": "chest", "rewards": {"guaranteed": [{"type": "coins", "amount": 250}]}}, "tasks": [
      {"taskId": 0, "target": 3, "deeplink": "WeeklyLeaderBoard", "description": "Play 3 rounds", "iconPicture": "weekly", "category": {"type": "play", "value": ""}},
      {"taskId": 1, "target": 4, "deeplink": "DailyChallenges", "description": "Play 4 rounds", "iconPicture": "challenge", "category": {"type": "play", "value": ""}},
      {"taskId": 2, "target": 5, "deeplink": "Spins", "description": "Play 5 rounds", "iconPicture": "spins", "category": {"type": "play", "value": ""}}]},
    {"reward": {"sku": "quest.chest.3", "title": "Quest Chest", "tier": "3", "type": "chest", "rewards": {"guaranteed": [{"type": "coins", "amount": 500}]}}, "tasks": [
      {"taskId": 0, "target": 5, "deeplink": "KruspChampions", "description": "Play 5 rounds", "iconPicture": "tournament", "category": {"type": "play", "value": ""}},
      {"taskId": 1, "target": 6, "deeplink": "WebEvents", "description": "Play 6 rounds", "iconPicture": "events", "category": {"type": "play", "value": ""}},
      {"taskId": 2, "target": 7, "deeplink": "Chest", "description": "Play 7 rounds", "iconPicture": "chest", "category": {"type": "play", "value": ""}},
      {"taskId": 3, "target": 8, "deeplink": "Spins", "description": "Play 8 rounds", "iconPicture": "spins", "category": {"type": "play", "value": ""}}]}
  ]}]})"},
        // Spin boards: times are offsets in seconds from the start of the current week; each
        // board's 25 cells cycle through its "cells"; the boards marked "ftue" are the ones the
        // tutorial shows first (a regular and a premium one). Products are the spin packs and premium
        // boards sold through the currency purchase. The boards with a gem list five cells, so the
        // gem falls in every row's last cell; premium-deluxe repeats its coins and currency cells to
        // make up the five.
        {"spinboards.json", R"({"tileHighlightMSec": 300, "ftueSpinReward": 10, "freeSpinIntervalSeconds": 86400,
  "boards": [
    {"spinBoardId": "regular-weekly", "type": "regular", "ftue": "false", "priority": 10,
     "startOffset": 0, "endOffset": 604800, "frenzyThresholds": [5, 12, 20],
     "cells": [{"type": "coins", "value": 100, "weight": 40}, {"type": "spins", "value": 1, "weight": 20},
               {"type": "currency1", "value": 5, "weight": 15}, {"type": "coins", "value": 250, "weight": 25},
               {"type": "gem", "name": "dazuzuzAzuri", "value": 1, "weight": 5, "exclusive": true, "upgradeWeight": 5}]},
    {"spinBoardId": "tutorial", "type": "regular", "ftue": "true", "priority": 1,
     "startOffset": 0, "endOffset": 604800, "frenzyThresholds": [3],
     "cells": [{"type": "coins", "value": 50, "weight": 10}]},
    {"spinBoardId": "premium-deluxe", "type": "premium", "ftue": "false", "priority": 5,
     "previewText": "Deluxe Spin", "offerText1": "Bigger rewards", "offerText2": "For one day",
     "premiumBoardSku": "premium.deluxe", "premiumBoardDurationTime": 1440,
     "startOffset": 0, "endOffset": 604800, "frenzyThresholds": [4, 10],
     "cells": [{"type": "coins", "value": 500, "weight": 30}, {"type": "currency1", "value": 20, "weight": 10},
               {"type": "coins", "value": 500, "weight": 30}, {"type": "currency1", "value": 20, "weight": 10},
               {"type": "gem", "name": "vozevor", "value": 1, "weight": 5, "exclusive": true, "upgradeWeight": 5}]},
    {"spinBoardId": "tutorial-premium", "type": "premium", "ftue": "true", "priority": 1,
     "previewText": "Deluxe Spin", "offerText1": "Bigger rewards", "offerText2": "For one day",
     "premiumBoardSku": "premium.tutorial", "premiumBoardDurationTime": 1440,
     "startOffset": 0, "endOffset": 604800, "frenzyThresholds": [4, 10],
     "cells": [{"type": "coins", "value": 400, "weight": 30}, {"type": "spins", "value": 1, "weight": 10}]}
  ],
  "products": [
    {"sku": "spins.pack5", "type": "spins", "amount": 5, "currency": "currency1", "price": 10},
    {"sku": "premium.deluxe", "type": "premiumboard", "boardId": "premium-deluxe", "durationMinutes": 1440,
     "currency": "currency1", "price": 50},
    {"sku": "premium.tutorial", "type": "premiumboard", "boardId": "tutorial-premium", "durationMinutes": 1440,
     "currency": "currency1", "price": 50}
  ]})"},
        {"dailychallenge.json",
         R"({"challenges": [{"idPrefix": "daily", "startOffset": 0, "endOffset": 86399, "config": {
           "challengeTitle": "FIVE COLOURS", "challengeBody": "Only five colours fall today.",
           "colors": ["red", "green", "blue", "yellow", "purple"], "gameDurationSeconds": 30, "retryCost": 500,
           "starCatGoals": [5000, 20000, 60000], "starCatRewards": [{"type": "coins", "value": 200},
           {"type": "coins", "value": 500}, {"type": "coins", "value": 1500}],
           "boostsV2": [{"type": "Scrambler", "level": 1}]}}]})"},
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
