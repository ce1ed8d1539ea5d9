/*
 * Orders the weekly players into display rows and works out how three rows move in the post-round
 * swap. Build sorts first and then makes one pass that sets flags and slips in the placeholder.
 * PlanSwap lists the rows in their order before the move, and PlanSwapTargets gives the slots they
 * move to.
 */
#include "game/features/leaderboards/WeeklyRows.h"

#include <algorithm>

#include "game/data/PlayerRecord.h"

namespace Tavo {

namespace WeeklyRows {

void Build(std::vector<PlayerRecord>& players, const std::string& currentUserId, bool placeholderWanted,
           std::vector<WeeklyLeaderboardRow>& rows)
{
    // Negative scores compare as 0 and ties keep their incoming order. Sorting has to precede the
    // row building, because rows point into this vector; resizing or reordering it later would
    // spoil them.
    std::stable_sort(players.begin(), players.end(), [](const PlayerRecord& a, const PlayerRecord& b) {
        return std::max<int64_t>(a.mHighScore, 0) > std::max<int64_t>(b.mHighScore, 0);
    });
    // The full size is set up front, so the pointer to the previous row stays valid during the
    // pass.
    rows.assign(players.size() + (placeholderWanted ? 1 : 0), WeeklyLeaderboardRow());

    const PlayerRecord* local = nullptr;
    for (const PlayerRecord& p : players)
        if (p.mId == currentUserId) {
            local = &p;
            break;
        }
    const bool localScores = local && local->mHighScore != 0;

    int countdown = kPlaceholderDistance;
    bool defaultSeen = false;
    int32_t localIndex = -1;
    WeeklyLeaderboardRow* previous = nullptr;
    size_t out = 0;
    for (size_t i = 0; i < players.size(); ++i) {
        PlayerRecord& p = players[i];
        // With the default user at i = 0, the countdown starts at i = 1 and reaches 0 at i = 12,
        // so the placeholder takes row 12 and that player row 13. The -1 then marks it as placed.
        if (placeholderWanted && defaultSeen && countdown > 0 && --countdown == 0) {
            rows[out] = WeeklyLeaderboardRow();
            rows[out].id = kPlaceholderId;
            ++out;
            countdown = -1;
        }
        WeeklyLeaderboardRow& row = rows[out];
        row = WeeklyLeaderboardRow();
        row.id = p.mId;
        row.player = &p;
        row.index = static_cast<int32_t>(i);
        row.isLocal = p.mId == currentUserId;
        row.rival = p.mRival;
        // localIndex is still -1 for players sorted above the local one, so only those below can
        // qualify, and only if the local score is not 0.
        row.pokeable = !row.isLocal && localIndex >= 0 && static_cast<int32_t>(i) > localIndex && localScores;
        if (placeholderWanted && p.mId == kDefaultUserId) defaultSeen = true;
        if (row.isLocal) {
            // previous skips the placeholder, so the flag lands on a player's row even when the
            // placeholder lies between.
            if (previous) previous->aboveLocal = true;
            localIndex = static_cast<int32_t>(i);
        }
        previous = &row;
        ++out;
    }
    // The countdown never ran out, so the spare last row is still free for the placeholder.
    if (placeholderWanted && countdown >= 0) {
        rows.back() = WeeklyLeaderboardRow();
        rows.back().id = kPlaceholderId;
    }
}

size_t FindRow(const std::vector<WeeklyLeaderboardRow>& rows, const std::string& id)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id) return i;
    return rows.size();
}

}  // namespace WeeklyRows

SwapPlan PlanSwap(int32_t oldPosition, int32_t newPosition, bool withoutAnimation)
{
    SwapPlan plan;
    const int32_t gain = oldPosition - newPosition;
    if (gain <= 0 || withoutAnimation || newPosition < 0) {
        // The window ends at the new place where it can: position 5 shows 3, 4, 5, while 0 and 1
        // both show 0, 1, 2.
        const int32_t c = newPosition > 1 ? newPosition - 2 : newPosition == 1 ? 0 : newPosition;
        plan.pairs = {{c, c}, {c + 1, c + 1}, {c + 2, c + 2}};
    } else if (gain == 1) {
        // Going from 4 to 3 gives {2,2}, {4,3}, {3,4}: the player starts at the bottom. At place 0
        // nobody is above, so the player starts in the middle row.
        if (newPosition >= 1)
            plan.pairs = {{newPosition - 1, newPosition - 1}, {newPosition + 1, newPosition}, {newPosition, oldPosition}};
        else
            plan.pairs = {{1, 0}, {0, oldPosition}, {2, 2}};
        plan.rise = 1;
    } else {
        // Going from 9 to 4 gives {5,4}, {6,5}, {4,9}; the places between are not shown.
        plan.pairs = {{newPosition + 1, newPosition}, {newPosition + 2, newPosition + 1}, {newPosition, oldPosition}};
        plan.rise = 2;
    }
    return plan;
}

SwapTargets PlanSwapTargets(int32_t rise, int32_t localRow)
{
    SwapTargets targets;
    const int32_t lowest = rise == 2 ? 2 : 1;
    if (rise < 1 || rise > 2 || localRow < lowest - 1 || localRow > 2 || localRow - 1 < 0) return targets;
    if (rise == 2) {
        // For row 2 the targets are 1, 2, 0. For row 1 the last write replaces the one to slot 0,
        // which leaves a plain exchange, so the order matters.
        targets.target[localRow] = 0;
        targets.target[0] = localRow - 1;
        targets.target[localRow - 1] = localRow;
    } else {
        targets.target[localRow] = localRow - 1;
        targets.target[localRow - 1] = localRow;
    }
    return targets;
}

}  // namespace Tavo
