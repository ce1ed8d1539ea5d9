// The tutorial flows of the default resources. The first rounds ("Welcome", "SandboxGame",
// "BlazingSpeedGame") are started by the game itself and carry their step looks in the persistent
// file; the files of the two user types list the flows that start at screens once the player has
// played enough rounds. Flows of features that wait for something (tournaments, the quest board,
// an upgrade in diamonds) do not block the ones after them. The last two classic boosts come after
// the diamonds' lesson, which a load-out forces once its rounds are played. A returning player's
// first load-out grants the tutorial's rare gem and hands out the first boost, as the new
// player's rare-gem and first-boost lessons do.

#include "tools/assets/DefaultFtueFlows.h"

namespace Tavo::DefaultAssets {

namespace {

// The steps of the flows both user types have, each under its own user type's name.
const std::string kCurrency2Steps = R"([
      {"message": "Some upgrades cost diamonds.", "posY": 50, "targetOpacity": "MEDIUM", "boxType": "NEXT"},
      {"message": "Your diamonds are counted here.", "posY": 35, "targetOpacity": "MEDIUM", "boxType": "NEXT"}])";
const std::string kTournamentSteps = R"([
      {"message": "Tournaments are open!", "posY": 40, "targetOpacity": "LIGHT", "boxType": "NONE"},
      {"message": "Play a tournament to win prizes.", "posY": 40, "targetOpacity": "DARK", "boxType": "PLAY"}])";
// The spin-board tutorials: the regular board's first claims fill the frenzy meter, then the
// premium board's switch and its buy button are shown. "%d" takes the spins and the hours.
const std::string kRegularBoardSteps = R"([
      {"message": "Spin the board to win prizes!", "posY": 75, "targetOpacity": "LIGHT", "boxType": "NONE"},
      {"message": "Here are %d free spins to start with!", "posY": 60, "targetOpacity": "DARK", "boxType": "CHECK"},
      {"message": "Tap CLAIM to spin.", "posY": 75, "targetOpacity": "MEDIUM", "boxType": "NONE"},
      {"message": "Every claim fills the frenzy meter.", "posY": 75, "targetOpacity": "MEDIUM", "boxType": "NONE"},
      {"message": "Spin again!", "posY": 75, "targetOpacity": "MEDIUM", "boxType": "NONE", "hasIntro": false},
      {"message": "One more spin!", "posY": 75, "targetOpacity": "MEDIUM", "boxType": "NONE"}])";
const std::string kPremiumBoardSteps = R"([
      {"message": "The premium board has bigger prizes!", "posY": 70, "targetOpacity": "MEDIUM", "boxType": "NONE"},
      {"message": "", "targetOpacity": "VERY_LIGHT", "targetDuration": 0.0},
      {"message": "Get the premium board: it lasts %d hours.", "posY": 70, "targetOpacity": "MEDIUM",
       "boxType": "NEXT"}])";
// The store's free chest: the store button, then its chest tab; the chest itself needs no text of
// its own (the tab's step goes on to it). The tab's message sits under the store's rows, clear of
// the tab buttons and of the chest's row it leads to.
const std::string kFreeChestSteps = R"([
      {"message": "A free chest waits in the store!", "posY": 60, "targetOpacity": "DARK", "boxType": "NONE"},
      {"message": "Open the chest tab and claim it.", "posY": 20, "targetOpacity": "MEDIUM", "boxType": "NONE"}])";
// What is new in this version: the page itself tells it; the message under it says so, and its
// button ends the lesson, leaving the page to be read and closed.
const std::string kWhatsNewSteps = R"([
      {"message": "Here is what is new in this version!", "posY": 0, "targetOpacity": "VERY_LIGHT",
       "boxType": "CHECK"}])";
// The quest board's message has no button of its own: only a tap on the quest icon ends it, which
// opens the board's introduction, whose close completes the flow. A NEXT here let the message go
// with the flow still waiting for the introduction, so it came back at every start.
const std::string kQuestSteps = R"([
      {"message": "The quest board is open: tap QUEST to finish tasks and win chests.", "posY": 40,
       "targetOpacity": "DARK", "boxType": "NONE"}])";

}  // namespace

const std::vector<std::pair<std::string, std::string>>& DefaultFtueFlowFiles()
{
    // The files are JSON text pieced together; the formatter would break the pieces apart.
    // clang-format off
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"FTUE_NewUser.json", R"({
  "Flows": [
    {"name": "WhatsNew_MessageCenter", "triggerPoint": "MainMenuScreen", "isBlocking": false},
    {"name": "LeaderboardUnlocked", "triggerPoint": "MainMenuScreen", "minGamesRequired": 0, "isBlocking": false},
    {"name": "Boost_Upgrade_Reward", "triggerPoint": "BoostLoadOutScreen", "minGamesRequired": 2, "isBlocking": false},
    {"name": "RareGemUnlocked", "triggerPoint": "BoostLoadOutScreen", "minGamesRequired": 2, "isBlocking": false},
    {"name": "Boost_1_Equip", "triggerPoint": "BoostLoadOutScreen", "minGamesRequired": 3, "isBlocking": false},
    {"name": "NinePickerCurrency3", "triggerPoint": "PostGameScreen", "minGamesRequired": 3, "isBlocking": false},
    {"name": "RareGemUnequipTip", "triggerPoint": "BoostLoadOutScreen", "minGamesRequired": 4, "isBlocking": false},
    {"name": "Boost_2_Unlock", "triggerPoint": "BoostLoadOutScreen", "minGamesRequired": 4, "isBlocking": false},
    {"name": "Boost_2_Equip", "triggerPoint": "InGameScreen", "minGamesRequired": 4, "isBlocking": false},
    {"name": "Boost_3_Unlock", "triggerPoint": "BoostLoadOutScreen", "minGamesRequired": 5, "isBlocking": false},
    {"name": "Boost_3_Equip", "triggerPoint": "InGameScreen", "minGamesRequired": 5, "isBlocking": false},
    {"name": "Daily_Spin_Unlocked", "triggerPoint": "MainMenuScreen", "minGamesRequired": 3, "isBlocking": false},
    {"name": "Daily_Challenge_Unlocked", "triggerPoint": "MainMenuScreen", "minGamesRequired": 3, "isBlocking": false},
    {"name": "Events_Unlocked", "triggerPoint": "MainMenuScreen", "minGamesRequired": 5, "isBlocking": false,
     "requiresNetwork": true},
    {"name": "Boost_Upgrade_Currency2_Intro", "triggerPoint": "BoostLoadOutScreen", "minGamesRequired": 4,
     "forceCompleteAfterGames": 6, "isBlocking": false},
    {"name": "Boost_4_Unlock", "triggerPoint": "BoostLoadOutScreen", "minGamesRequired": 6, "isBlocking": false},
    {"name": "Boost_5_Unlock", "triggerPoint": "BoostLoadOutScreen", "minGamesRequired": 7, "isBlocking": false},
    {"name": "Tournaments_Unlocked", "triggerPoint": "MainMenuScreen", "minGamesRequired": 5, "isBlocking": false,
     "requiresNetwork": true},
    {"name": "VKQ_Unlocked", "triggerPoint": "MainMenuScreen", "minGamesRequired": 6, "isBlocking": false,
     "requiresNetwork": true},
    {"name": "Free_Mystery_Chest", "triggerPoint": "MainMenuScreen", "minGamesRequired": 6, "isBlocking": false,
     "requiresNetwork": true},
    {"name": "RG_Inventory", "triggerPoint": "MainMenuScreen", "minGamesRequired": 6, "isBlocking": false},
    {"name": "Regular_SpinBoard", "triggerPoint": "SpinBoard", "isBlocking": false, "requiresNetwork": true,
     "allowCascadingFlowOnCompletion": true},
    {"name": "Premium_SpinBoard", "triggerPoint": "SpinBoard", "isBlocking": false, "requiresNetwork": true}
  ],
  "Flows_Data": {
    "WhatsNew_MessageCenter": )" + kWhatsNewSteps + R"(,
    "LeaderboardUnlocked": [
      {"message": "Beat your friends! Your best score of the week goes on the leaderboard.", "posY": 30,
       "targetOpacity": "DARK", "boxType": "NEXT"}],
    "RareGemUnlocked": [
      {"message": "Rare gems are unlocked! Tap here to pick one.", "posY": 45, "targetOpacity": "DARK",
       "boxType": "NONE"},
      {"message": "Here is a free rare gem: tap it to take it into your next round.", "posY": 30,
       "targetOpacity": "MEDIUM", "boxType": "NONE"}],
    "Boost_1_Equip": [
      {"message": "Your rare gem is ready for the next round.", "posY": 45, "targetOpacity": "MEDIUM",
       "boxType": "NEXT"},
      {"message": "Boosts help you score more: tap the Scrambler.", "posY": 45, "targetOpacity": "DARK",
       "boxType": "NONE"},
      {"message": "Tap your boost to use it!", "posY": 60, "targetOpacity": "DARK", "boxType": "NONE"}],
    "NinePickerCurrency3": [
      {"message": "Rare gems earn shards: spend them on boost upgrades.", "posY": 45, "targetOpacity": "DARK",
       "boxType": "NEXT"}],
    "RareGemUnequipTip": [
      {"message": "Tap here to take your rare gem off.", "posY": 45, "targetOpacity": "LIGHT", "boxType": "NEXT"}],
    "Boost_2_Unlock": [
      {"message": "A new boost: Extra Time!", "posY": 45, "targetOpacity": "DARK", "boxType": "NONE"}],
    "Boost_2_Equip": [
      {"message": "Tap Extra Time for more seconds!", "posY": 60, "targetOpacity": "DARK", "boxType": "NONE"}],
    "Boost_3_Unlock": [
      {"message": "A new boost: Mystery!", "posY": 45, "targetOpacity": "DARK", "boxType": "NONE"}],
    "Boost_3_Equip": [
      {"message": "Tap Mystery for a surprise!", "posY": 60, "targetOpacity": "DARK", "boxType": "NONE"}],
    "Boost_4_Unlock": [
      {"message": "A new boost: Detonator! Tap it to unlock it.", "posY": 45, "targetOpacity": "DARK",
       "boxType": "NONE"}],
    "Boost_5_Unlock": [
      {"message": "A new boost: Multiplier! Tap it to unlock it.", "posY": 45, "targetOpacity": "DARK",
       "boxType": "NONE"}],
    "Boost_Upgrade_Reward": [
      {"message": "Here are 3,000 shards to upgrade your boosts!", "posY": 45, "targetOpacity": "DARK",
       "boxType": "REWARD"}],
    "Daily_Spin_Unlocked": [
      {"message": "The spin board is open: a free spin every day!", "posY": 40, "targetOpacity": "DARK",
       "boxType": "CHECK"}],
    "Daily_Challenge_Unlocked": [
      {"message": "A new challenge every day, with prizes for every star.", "posY": 40, "targetOpacity": "DARK",
       "boxType": "CHECK"}],
    "Events_Unlocked": [
      {"message": "Events are open: tap EVENTS for this week's prizes.", "posY": 40, "targetOpacity": "DARK",
       "boxType": "CHECK"}],
    "Boost_Upgrade_Currency2_Intro": )" + kCurrency2Steps + R"(,
    "Tournaments_Unlocked": )" + kTournamentSteps + R"(,
    "VKQ_Unlocked": )" + kQuestSteps + R"(,
    "Free_Mystery_Chest": )" + kFreeChestSteps + R"(,
    "RG_Inventory": [
      {"message": "The chest's rare gems wait in your inventory.", "posY": 40, "targetOpacity": "MEDIUM",
       "boxType": "NONE"}],
    "Regular_SpinBoard": )" + kRegularBoardSteps + R"(,
    "Premium_SpinBoard": )" + kPremiumBoardSteps + R"(
  }
})"},
        {"FTUE_ExistingUser.json", R"({
  "Flows": [
    {"name": "WhatsNew_MessageCenter_Existing", "triggerPoint": "MainMenuScreen", "isBlocking": false},
    {"name": "Boost1AndRGEquipAndUse_Existing", "triggerPoint": "BoostLoadOutScreen", "minGamesRequired": 0,
     "isBlocking": false},
    {"name": "BoostUpgradeCurrency2_Existing", "triggerPoint": "BoostLoadOutScreen", "forceCompleteAfterGames": 2,
     "isBlocking": false},
    {"name": "Tournaments_Unlocked_Existing", "triggerPoint": "MainMenuScreen", "isBlocking": false,
     "requiresNetwork": true},
    {"name": "VKQ_Unlocked_Existing", "triggerPoint": "MainMenuScreen", "isBlocking": false, "requiresNetwork": true},
    {"name": "QuickPlay_Existing", "triggerPoint": "MainMenuScreen", "isBlocking": false},
    {"name": "LandingPageButtons_Existing", "triggerPoint": "MainMenuScreen", "isBlocking": false},
    {"name": "AllClassicBoostsUnlocked_Existing", "triggerPoint": "BoostLoadOutScreen", "isBlocking": false},
    {"name": "FreeMysteryChest_Existing", "triggerPoint": "MainMenuScreen", "isBlocking": false,
     "requiresNetwork": true},
    {"name": "SpinBoard_Existing", "triggerPoint": "MainMenuScreen", "isBlocking": false, "requiresNetwork": true},
    {"name": "Regular_SpinBoard_Existing", "triggerPoint": "SpinBoard", "isBlocking": false, "requiresNetwork": true,
     "allowCascadingFlowOnCompletion": true},
    {"name": "Premium_SpinBoard_Existing", "triggerPoint": "SpinBoard", "isBlocking": false, "requiresNetwork": true}
  ],
  "Flows_Data": {
    "WhatsNew_MessageCenter_Existing": )" + kWhatsNewSteps + R"(,
    "Boost1AndRGEquipAndUse_Existing": [
      {"message": "Rare gems are here! Tap here to pick one.", "posY": 45, "targetOpacity": "DARK",
       "boxType": "NONE"},
      {"message": "Here is a free rare gem: tap it to take it into your next round.", "posY": 30,
       "targetOpacity": "MEDIUM", "boxType": "NONE"},
      {"message": "Boosts help you score more: tap the Scrambler.", "posY": 45, "targetOpacity": "DARK",
       "boxType": "NONE"},
      {"message": "Tap your boost to use it!", "posY": 60, "targetOpacity": "DARK", "boxType": "NONE"}],
    "QuickPlay_Existing": [
      {"message": "Welcome back! Tap Play for a quick round.", "posY": 40, "targetOpacity": "MEDIUM", "boxType": "NONE"}],
    "LandingPageButtons_Existing": [
      {"message": "Your rare gems and boosts wait in the inventory.", "posY": 40, "targetOpacity": "MEDIUM", "boxType": "NEXT"},
      {"message": "A new challenge every day.", "posY": 40, "targetOpacity": "MEDIUM", "boxType": "NEXT"},
      {"message": "Spin the board for prizes.", "posY": 40, "targetOpacity": "MEDIUM", "boxType": "NEXT"},
      {"message": "Events bring special rounds.", "posY": 40, "targetOpacity": "MEDIUM", "boxType": "CHECK"}],
    "AllClassicBoostsUnlocked_Existing": [
      {"message": "Every classic boost is yours to use.", "posY": 50, "targetOpacity": "MEDIUM", "boxType": "NEXT"},
      {"message": "Here are some shards to upgrade them.", "posY": 50, "targetOpacity": "MEDIUM", "boxType": "CHECK"}],
    "SpinBoard_Existing": [
      {"message": "The spin board is open: spin for prizes.", "posY": 40, "targetOpacity": "MEDIUM", "boxType": "NONE"}],
    "BoostUpgradeCurrency2_Existing": )" + kCurrency2Steps + R"(,
    "Tournaments_Unlocked_Existing": )" + kTournamentSteps + R"(,
    "VKQ_Unlocked_Existing": )" + kQuestSteps + R"(,
    "FreeMysteryChest_Existing": )" + kFreeChestSteps + R"(,
    "Regular_SpinBoard_Existing": )" + kRegularBoardSteps + R"(,
    "Premium_SpinBoard_Existing": )" + kPremiumBoardSteps + R"(
  }
})"},
        {"FTUE_Persistent.json", R"({
  "RareGem": "vozevor",
  "Persistent_Flows_Data": [
    {"name": "Welcome", "flow": [
      {"message": "Welcome! Learn to play in one short round, or skip straight to the game.", "posY": 70,
       "targetOpacity": "MEDIUM", "boxType": "NONE"}]},
    {"name": "SandboxGame", "flow": [
      {"message": "Swap two dudu to line up three of one colour.", "posY": 10, "targetOpacity": "MEDIUM"},
      {"message": "Now swap down: three reds in a column.", "posY": 10, "targetOpacity": "MEDIUM"},
      {"message": "Match four to make a flame dudu!", "posY": 10, "targetOpacity": "MEDIUM"},
      {"message": "Swap the flame dudu into the line to set it off.", "posY": 10, "targetOpacity": "MEDIUM"},
      {"message": "Stuck? The hint button shows you a move.", "posY": 60, "targetOpacity": "DARK", "boxType": "NEXT"},
      {"message": "Beat the clock: score all you can before time runs out!", "posY": 60, "targetOpacity": "DARK",
       "boxType": "PLAY"},
      {"message": "Your move! Any match goes on: the hand shows you one.", "posY": 10, "targetOpacity": "MEDIUM"}]},
    {"name": "BlazingSpeedGame", "flow": [
      {"message": "Match quickly to fill the speed meter.", "posY": 60, "targetOpacity": "DARK", "boxType": "PLAY"},
      {"message": "Keep matching: the meter keeps rising.", "posY": 60, "targetOpacity": "DARK", "boxType": "NEXT"},
      {"message": "Blazing speed! Every match now scores more.", "posY": 60, "targetOpacity": "DARK", "boxType": "PLAY"}]},
    {"name": "TieBreaker", "flow": [
      {"message": "A tie! The earlier score wins.", "posY": 40, "targetOpacity": "DARK", "boxType": "CHECK"}]}
  ]
})"},
    };
    // clang-format on
    return files;
}

}  // namespace Tavo::DefaultAssets
