#pragma once

// The texts the screens put in their labels at run time, worded once: each screen draws from here
// and the layouts' text fit check measures the same words (or the widest of a count or a level)
// in the labels that show them, so what the build measures cannot drift from what is shown.

#include <cstdint>
#include <cstdio>
#include <string>

namespace ScreenTexts {

// A boost's level on its cards, its upgrade panel and the round's results: "LVL <n>", or
// "Max LVL" at its top.
inline std::string BoostLevel(int32_t level, bool atTop)
{
    return atTop ? std::string("Max LVL") : "LVL " + std::to_string(level);
}

// What a round's boost slot counts: the uses left, or the sign of a boost without a limit.
inline constexpr const char* kUnlimitedUses = "\xE2\x88\x9E";
inline std::string UsesLeft(int32_t left) { return std::to_string(left); }

// The loadout's hint over the cards: by what the player has equipped, and while a fourth boost
// waits for the slot it replaces.
inline constexpr const char* kEquipFreeBoostsHint = "Equip up to three free boosts for better scores.";
inline constexpr const char* kEquipGemAndBoostsHint = "Equip a Rare Gem and up to three boosts for better scores.";
inline constexpr const char* kEquipGemHint = "Equip a Rare Gem for better scores.";
inline constexpr const char* kSlotChoiceHint = "All three slots are full: tap a slot to swap its boost for this one.";

// The weekly leaderboard's row for the friends a player not logged in has none of.
inline constexpr const char* kLogInToPlayWithFriends = "Log in to play with friends!";

// The contests' history without an ended contest: the days are the served contests' expiry; while
// a contest of the player's still runs, it says where it will show.
inline std::string NoContestInDays(long long days)
{
    char text[96];
    std::snprintf(text, sizeof text, "You haven't participated in any Contests in last %lld Days.", days);
    return text;
}
inline constexpr const char* kContestsShowOnceEnded = "Your Contests show here once they have ended.";

// The quest chest's tip over its contents: a completed page before the active one, the active
// page, a page still to come.
inline constexpr const char* kQuestEarned = "You've earned";
inline constexpr const char* kQuestCompleteThisArea = "Complete all the tasks in this area to earn";
inline constexpr const char* kQuestCompleteAbove = "Complete all the tasks above to earn";

// The round's clock: its words, or minutes and seconds.
inline constexpr const char* kClockGameOver = "Game Over";
inline constexpr const char* kClockLastHurrah = "Last Hurrah";
inline constexpr const char* kClockBlazingSpeed = "BLAZING SPEED!";
inline std::string ClockTime(int32_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    return text;
}

}  // namespace ScreenTexts
