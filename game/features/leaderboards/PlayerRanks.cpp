/*
 * Turns experience points into a rank and the rank into its title, badge, progress meter and
 * colour. Two numberings run side by side: a zero-based rank index, used for titles, thresholds,
 * colours and frames, and the shown rank, one higher, which the badge calculation takes. The meter
 * goes from points to shown rank, back to the index, and then measures from that rank's threshold.
 * Nothing is stored between calls.
 */
#include "game/features/leaderboards/PlayerRanks.h"

#include <algorithm>
#include <cstdio>

#include "game/data/PlayerRecord.h"

namespace Tavo::PlayerRanks {

namespace {

// Titles in rank order. The Regent group says Gold where the later groups say Golden, the Avatar
// group has no Diamond entry and the Ultimate group stops after Sapphire: the list is kept as the
// players know it.
const char* const kTitles[kTitleCount] = {
    "Novice", "Apprentice", "Trainee", "Beginner", "Amateur", "Jr. Appraiser", "Appraiser", "Gem Polisher",
    "Gem Scraper", "Gem Grinder", "Jewel Thief", "Jewel Scavenger", "Gem Scrounger", "Jr. Gemfinder",
    "Gemfinder", "Sr. Gemfinder", "Jr. Jewelkeep", "Jewelkeep", "Master Jewelkeep", "Gemhunter Lv 1",
    "Gemhunter Lv 2", "Gemhunter Lv 3", "Gemhunter Lv 4", "Gemhunter Lv 5", "Gemcrafter Lv 1",
    "Gemcrafter Lv 2", "Gemcrafter Lv 3", "Gemcrafter Lv 4", "Gemcrafter Lv 5", "Jr. Gemstalker",
    "Gemstalker", "Sr. Gemstalker", "Topaz Hunter", "Onyx Hunter", "Amethyst Hunter", "Ruby Hunter",
    "Emerald Hunter", "Opal Hunter", "Sapphire Hunter", "Diamond Hunter", "Topaz Blaster", "Onyx Blaster",
    "Amethyst Blaster", "Ruby Blaster", "Emerald Blaster", "Opal Blaster", "Sapphire Blaster",
    "Diamond Blaster", "Topaz Hoarder", "Onyx Hoarder", "Amethyst Hoarder", "Ruby Hoarder", "Emerald Hoarder",
    "Opal Hoarder", "Sapphire Hoarder", "Diamond Hoarder", "Topaz Master", "Onyx Master", "Amethyst Master",
    "Ruby Master", "Emerald Master", "Opal Master", "Sapphire Master", "Diamond Master", "Lapidary Lv 1",
    "Lapidary Lv 2", "Lapidary Lv 3", "Lapidary Lv 4", "Lapidary Lv 5", "Master Lapidary", "Supreme Lapidary",
    "Ruby Wizard", "Emerald Wizard", "Opal Wizard", "Sapphire Wizard", "Diamond Wizard", "Jeweled Wizard",
    "Jeweled Mage", "Jeweled Archmage", "Jewelcrafter", "Jewelforger", "Bronze Krusper", "Silver Krusper",
    "Gold Krusper", "Platinum Krusper", "Bronze Master", "Silver Master", "Gold Master", "Platinum Master",
    "Jr. Vantreller", "Vantreller", "Sr. Vantreller", "Master Vantreller", "Mega Vantreller",
    "Hyper Vantreller", "Ultra Vantreller", "Prime Vantreller", "Ultimate Vantreller", "Vantrelle Regent",
    "Vantrelle Demigod", "Supreme Vantreller", "Jewelmagus Lv 1", "Jewelmagus Lv 2", "Jewelmagus Lv 3",
    "Jewelmagus Lv 4", "Jewelmagus Lv 5", "Jewelmagus Lv 6", "Jewelmagus Lv 7", "Jewelmagus Lv 8",
    "Jewelmagus Lv 9", "Elder Jewelmagus", "Jewelknight Lv 1", "Jewelknight Lv 2", "Jewelknight Lv 3",
    "Jewelknight Lv 4", "Jewelknight Lv 5", "Jewelknight Lv 6", "Jewelknight Lv 7", "Jewelknight Lv 8",
    "Jewelknight Lv 9", "Elder Jewelknight", "Vantrellian Lv 1", "Vantrellian Lv 2", "Vantrellian Lv 3",
    "Vantrellian Lv 4", "Vantrellian Lv 5", "Vantrellian Lv 6", "Vantrellian Lv 7", "Vantrellian Lv 8",
    "Vantrellian Lv 9", "Elder Vantrellian", "Topaz Regent", "Onyx Regent", "Amethyst Regent", "Ruby Regent",
    "Emerald Regent", "Opal Regent", "Sapphire Regent", "Diamond Regent", "Silver Regent", "Gold Regent",
    "Platinum Regent", "Topaz Avatar", "Onyx Avatar", "Amethyst Avatar", "Ruby Avatar", "Emerald Avatar",
    "Opal Avatar", "Sapphire Avatar", "Silver Avatar", "Golden Avatar", "Platinum Avatar", "Topaz Paragon",
    "Onyx Paragon", "Amethyst Paragon", "Ruby Paragon", "Emerald Paragon", "Opal Paragon", "Sapphire Paragon",
    "Diamond Paragon", "Silver Paragon", "Golden Paragon", "Platinum Paragon", "Topaz Ultimate",
    "Onyx Ultimate", "Amethyst Ultimate", "Ruby Ultimate", "Emerald Ultimate", "Opal Ultimate",
    "Sapphire Ultimate", "Topaz Infinity", "Onyx Infinity", "Amethyst Infinity", "Ruby Infinity",
    "Emerald Infinity", "Opal Infinity", "Sapphire Infinity", "Diamond Infinity", "Silver Infinity",
    "Golden Infinity", "Platinum Infinity", "Vantrelle Infinity",
};

}  // namespace

const char* Title(int32_t rankIndex)
{
    // Indexes outside the table take its first or last entry instead of reading past the array.
    return kTitles[std::clamp(rankIndex, 0, kTitleCount - 1)];
}

int32_t ShownRank(uint64_t xp)
{
    return GetPlayerRankFromXP(xp) + 1;
}

uint64_t RankStart(int32_t rankIndex)
{
    if (rankIndex <= 0) return 0;
    const uint64_t k = static_cast<uint64_t>(rankIndex);
    // The triangular number k(k + 1) / 2, halving whichever factor is even so that the division is
    // exact: k = 4 gives 2 * 5 = 10 steps, k = 5 gives 5 * 3 = 15.
    const uint64_t half = (k % 2 == 0) ? (k / 2) * (k + 1) : k * ((k + 1) / 2);
    // The test comes before the multiplication, so a threshold too large for 64 bits becomes the
    // maximum instead of wrapping to a small one.
    return half > UINT64_MAX / kStep ? UINT64_MAX : half * kStep;
}

Badge BadgeOf(int32_t shownRank)
{
    const int32_t k = std::max(shownRank - 1, 0);
    Badge badge;
    badge.tier = std::min(k / 10, 10);
    // Within a tier the gem runs from 1 to 10, and the metal follows it: gems 1-2 give 0, 3-5 give
    // 1, 6-10 give 2. Shown rank 25 has k = 24, hence tier 2, gem 5, metal 1.
    if (k < 109) {
        badge.gem = k % 10 + 1;
        badge.metal = std::min(badge.gem / 3, 2);
    } else {
        // From k = 110 the remainder would start again at gem 1 while the tier stays at 10, so the
        // top badge is held here.
        badge.gem = 10;
        badge.metal = kGold;
    }
    return badge;
}

std::string BadgePath(const Badge& badge)
{
    char path[40];
    // Silver is the form without a suffix; of the rest, gold takes "g" and any other metal "b".
    if (badge.metal == kSilver)
        std::snprintf(path, sizeof path, ".badges.rb_%d", badge.tier);
    else
        std::snprintf(path, sizeof path, ".badges.rb_%d_%s", badge.tier, badge.metal == kGold ? "g" : "b");
    return path;
}

Meter MeterOf(uint64_t xp)
{
    const int32_t index = ShownRank(xp) - 1;
    Meter meter;
    // Unsigned, so this relies on the rank's threshold not lying above xp; otherwise the
    // difference would wrap to a huge value.
    meter.into = xp - RankStart(index);
    // Equals the gap between this rank's threshold and the next: index 4 needs 5 steps, from 10 to
    // 15.
    meter.needed = kStep * static_cast<uint64_t>(index + 1);
    // A hundredth of the points gained in this rank, rounded down but at least 1, so it is never
    // zero: 250 gives 2, 50 gives 1.
    meter.step = std::max<uint64_t>(static_cast<uint64_t>(static_cast<float>(meter.into) / 100.0f), 1);
    return meter;
}

Colour TierColour(int32_t rankIndex)
{
    // The same bands as the badge metals, by last digit: 5-9 here, 0-1 next, 2-4 the default
    // colour. The test for the top ranks must come first, or index 110 would match the digit 0
    // band.
    if (rankIndex > 108 || rankIndex % 10 >= 5) return Colour{255, 187, 0};
    if (rankIndex % 10 == 0 || rankIndex % 10 == 1) return Colour{255, 127, 101};
    return Colour{};
}

std::string BadgeFrame(int32_t rankIndex)
{
    // Takes the zero-based index, unlike BadgeOf: 57 gives rb_5, and everything from 100 up shares
    // rb_10.
    return "Scene_PostGame/rb_" + std::to_string(std::clamp(rankIndex / 10, 0, 10)) + ".png";
}

}  // namespace Tavo::PlayerRanks
