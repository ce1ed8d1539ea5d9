#pragma once

// The rows of the weekly leaderboard: the player set sorted by this week's score, the login
// placeholder row for a player without a social login, and each row's flags (the local row, rows
// the local player may poke, the row just above the local one). The post-round swap builds its
// three rows of the same record.

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

class PlayerRecord;

struct WeeklyLeaderboardRow {
    std::string id;  // "FBLOGIN" for the placeholder
    PlayerRecord* player = nullptr;
    bool isLocal = false;
    bool pokeable = false;
    bool aboveLocal = false;
    bool rival = false;
    bool tournament = false;
    float buttonPosition[2] = {0.0f, 0.0f};
    int32_t index = 0;  // 0-based position in the sorted set; shown as index + 1
};

namespace WeeklyRows {

inline constexpr const char* kPlaceholderId = "FBLOGIN";
inline constexpr const char* kDefaultUserId = "_DEFAULTUSER_";
inline constexpr int kPlaceholderDistance = 12;

// Sorts the players by weekly score (highest first) in place and rewrites `rows` from them: one
// row per player and, when `placeholderWanted`, the placeholder twelve rows after the default
// user's row (or last when that player is absent or too few rows follow).
void Build(std::vector<PlayerRecord>& players, const std::string& currentUserId, bool placeholderWanted,
           std::vector<WeeklyLeaderboardRow>& rows);
// The position of the first row with that id; the row count when none has it.
size_t FindRow(const std::vector<WeeklyLeaderboardRow>& rows, const std::string& id);

}  // namespace WeeklyRows

// The post-round swap's plan: which entries its three rows show (entry index and previous
// position, top to bottom) and how many places the player rose (0, 1 or 2; more shows as 2).
struct SwapPlan {
    struct Pair {
        int32_t entry;
        int32_t previous;
    };
    std::vector<Pair> pairs;
    int32_t rise = 0;
};
// Old and new 0-based positions, -1 when unknown; without animation the rows around the new place.
SwapPlan PlanSwap(int32_t oldPosition, int32_t newPosition, bool withoutAnimation);
// Where each of the three slots moves when the swap starts (-1: it stays), the player's row being
// `localRow`: a rise of 2 takes the player's row to the top and the two above it down one slot, a
// rise of 1 exchanges the player's row with the one above. A plan that would name a slot outside
// the three makes nothing move.
struct SwapTargets {
    int32_t target[3] = {-1, -1, -1};
};
SwapTargets PlanSwapTargets(int32_t rise, int32_t localRow);

}  // namespace Tavo
