#pragma once

// The local game server's default tournaments (its data file "tournaments.json"). The build's
// rival rounds recorder plays the rivals' tournament rounds under their rule sets, so the text
// lies with the rivals.

namespace TavoServer {

// Tournament times are offsets in seconds from the start of the current week.
inline constexpr const char* kDefaultTournaments =
    R"({"tournamentExpiry": 604800, "tournamentEndGracePeriod": 300,
  "tournamentProgressCallFrequency": 300, "generatedPlayers": 8,
  "tournaments": [
    {"tournamentId": "weekly-blitz", "name": "Weekly Blitz", "description": "One minute, every gem counts.",
     "category": "common", "startOffset": 0, "endOffset": 604800, "leaderboardSize": 50,
     "bgPicture": "blitz-backdrop", "iconPicture": "blitz-icon",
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
     "objective": {"type": "dudu_destroy"},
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
  ]})";

}  // namespace TavoServer
