// The rank table, the nickname rules, the weekly rows with their login placeholder and the
// post-round swap plan.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PlayerRecord.h"
#include "game/features/leaderboards/NicknameRules.h"
#include "game/features/leaderboards/PlayerRanks.h"
#include "game/features/leaderboards/WeeklyRows.h"

namespace leaderboard_rules_test {

namespace Ranks = Tavo::PlayerRanks;

// Thresholds grow by 250000 more each rank: the start of zero-based index i is 125000 * i * (i +
// 1), so index 2 gives 750000 and index 4 gives 2500000. ShownRank counts from one, which is why
// 750000 XP shows as rank 3.
TEST(PlayerRanks, RankFollowsTheTriangularThresholds)
{
    struct Case {
        uint64_t xp;
        int32_t rank;
    };
    const Case cases[] = {{0, 1},       {249999, 1}, {250000, 2},       {749999, 2},
                          {750000, 3},  {1000000, 3},    {1500000, 4},      {2500000, 5},
                          {UINT64_MAX, Ranks::ShownRank(UINT64_MAX)}};
    for (const Case& c : cases) EXPECT_EQ(Ranks::ShownRank(c.xp), c.rank) << c.xp;
    EXPECT_EQ(Ranks::RankStart(0), 0u);
    EXPECT_EQ(Ranks::RankStart(1), 250000u);
    EXPECT_EQ(Ranks::RankStart(2), 750000u);
    EXPECT_EQ(Ranks::RankStart(3), 1500000u);
    // Each start is the rank's own threshold, up to ranks far past the title table.
    for (int32_t index : {5, 181, 182, 500, 8000}) {
        // RankStart takes a zero-based index and ShownRank returns a one-based rank, so a start
        // maps to index + 1 and one XP less still belongs to the rank before. Together the two
        // lines hold the functions as exact inverses at the boundary.
        EXPECT_EQ(Ranks::ShownRank(Ranks::RankStart(index)), index + 1);
        EXPECT_EQ(Ranks::ShownRank(Ranks::RankStart(index) - 1), index);
    }
    // The formula passes 64 bits here, at about 5.8e23, so the result must saturate. A wrapped
    // product would give a huge index a low start.
    EXPECT_EQ(Ranks::RankStart(INT32_MAX), UINT64_MAX);
}

// Title takes the zero-based index, not the shown rank, and clamps at both ends: negatives give
// the first title, anything from 181 up gives the last.
TEST(PlayerRanks, TitlesRunFromNoviceAndStopAtTheLast)
{
    EXPECT_STREQ(Ranks::Title(0), "Novice");
    EXPECT_STREQ(Ranks::Title(2), "Trainee");
    EXPECT_STREQ(Ranks::Title(140), "Gold Regent");
    EXPECT_STREQ(Ranks::Title(181), "Vantrelle Infinity");
    EXPECT_STREQ(Ranks::Title(182), "Vantrelle Infinity");
    EXPECT_STREQ(Ranks::Title(100000), "Vantrelle Infinity");
    EXPECT_STREQ(Ranks::Title(-3), "Novice");
    // ShownRank is one-based, so 1 comes off before the lookup: start 183 shows as rank 184 and
    // asks for title 183, already beyond the last entry.
    EXPECT_STREQ(Ranks::Title(Ranks::ShownRank(Ranks::RankStart(183)) - 1), "Vantrelle Infinity");
}

// The badge splits the zero-based rank into tens and units: rank 11 gives 10, so tier 1 and gem 1.
// Gems 1 and 2 are bronze, 3 to 5 silver, 6 to 10 gold. Silver is the metal without a path suffix.
// Ranks over 110 are treated as 110, otherwise 111 would start a tier 11.
TEST(PlayerRanks, BadgeByTierMetalAndGemStopsChangingAtRank110)
{
    struct Case {
        int32_t shownRank;
        int32_t tier, metal, gem;
        const char* path;
    };
    const Case cases[] = {
        {1, 0, Ranks::kBronze, 1, ".badges.rb_0_b"},   {2, 0, Ranks::kBronze, 2, ".badges.rb_0_b"},
        {3, 0, Ranks::kSilver, 3, ".badges.rb_0"},     {5, 0, Ranks::kSilver, 5, ".badges.rb_0"},
        {6, 0, Ranks::kGold, 6, ".badges.rb_0_g"},     {10, 0, Ranks::kGold, 10, ".badges.rb_0_g"},
        {11, 1, Ranks::kBronze, 1, ".badges.rb_1_b"},  {109, 10, Ranks::kGold, 9, ".badges.rb_10_g"},
        {110, 10, Ranks::kGold, 10, ".badges.rb_10_g"}, {111, 10, Ranks::kGold, 10, ".badges.rb_10_g"},
        {400, 10, Ranks::kGold, 10, ".badges.rb_10_g"},
    };
    for (const Case& c : cases) {
        const Ranks::Badge badge = Ranks::BadgeOf(c.shownRank);
        EXPECT_EQ(badge.tier, c.tier) << c.shownRank;
        EXPECT_EQ(badge.metal, c.metal) << c.shownRank;
        EXPECT_EQ(badge.gem, c.gem) << c.shownRank;
        EXPECT_EQ(Ranks::BadgePath(badge), c.path) << c.shownRank;
    }
}

// The meter measures from the start of the current rank. 1000000 XP lies in rank 3, which runs
// from 750000 to 1500000, so 250000 of 750000 is filled. The step is a hundredth of the filled
// part, here 2500, but at least 1, as the zero case shows.
TEST(PlayerRanks, MeterCountsInsideTheRank)
{
    Ranks::Meter meter = Ranks::MeterOf(0);
    EXPECT_EQ(meter.into, 0u);
    EXPECT_EQ(meter.needed, 250000u);
    EXPECT_EQ(meter.step, 1u);
    meter = Ranks::MeterOf(1000000);
    EXPECT_EQ(meter.into, 250000u);
    EXPECT_EQ(meter.needed, 750000u);
    EXPECT_EQ(meter.step, 2500u);
    meter = Ranks::MeterOf(750000);
    EXPECT_EQ(meter.into, 0u);
    EXPECT_EQ(meter.needed, 750000u);
}

// These take the zero-based rank and use its last digit for the colour: 0 and 1 bronze, 2 to 4
// white, 5 to 9 gold. 101 is therefore bronze again, while 110 keeps the gold of 109 because the
// rank is capped. BadgeFrame uses the tens, capped at 10.
TEST(PlayerRanks, PostRoundColoursAndBadgeFrames)
{
    const Ranks::Colour bronze{255, 127, 101}, white{}, gold{255, 187, 0};
    EXPECT_EQ(Ranks::TierColour(0), bronze);
    EXPECT_EQ(Ranks::TierColour(1), bronze);
    EXPECT_EQ(Ranks::TierColour(2), white);
    EXPECT_EQ(Ranks::TierColour(4), white);
    EXPECT_EQ(Ranks::TierColour(5), gold);
    EXPECT_EQ(Ranks::TierColour(9), gold);
    EXPECT_EQ(Ranks::TierColour(110), gold);
    EXPECT_EQ(Ranks::TierColour(101), bronze);
    EXPECT_EQ(Ranks::TierColour(109), gold);
    EXPECT_EQ(Ranks::BadgeFrame(0), "Scene_PostGame/rb_0.png");
    EXPECT_EQ(Ranks::BadgeFrame(57), "Scene_PostGame/rb_5.png");
    EXPECT_EQ(Ranks::BadgeFrame(100), "Scene_PostGame/rb_10.png");
    EXPECT_EQ(Ranks::BadgeFrame(999), "Scene_PostGame/rb_10.png");
}

// Only spaces are trimmed before the length is taken. A tab counts as a character, so a tab and
// three letters reach the minimum of four, while two letters between spaces give 10. Nothing left
// after trimming gives 1.
TEST(Nickname, DeviceCheckTrimsSpacesOnly)
{
    struct Case {
        const char* typed;
        int32_t result;
    };
    const Case cases[] = {{"", 1},        {"   ", 1},      {"  ab  ", 10},  {"a", 10},        {"abc", 10},
                          {" abcd ", 0},  {"abcd", 0},     {"\tabc", 0},     {"abcdefghijklmno", 0}};
    for (const Case& c : cases) EXPECT_EQ(Tavo::Nickname::CheckTyped(c.typed), c.result) << '"' << c.typed << '"';
}

TEST(Nickname, ResultMessagesByCode)
{
    using Tavo::Nickname::ResultMessage;
    // Null means there is nothing to show. Code 0 and a code without a text, such as 7, both
    // return it, so a caller has to test the pointer before using it.
    EXPECT_EQ(ResultMessage(0), nullptr);
    EXPECT_STREQ(ResultMessage(1), "Please enter a nickname with 4-15 characters");
    EXPECT_STREQ(ResultMessage(2), "Nickname must begin with a letter");
    EXPECT_STREQ(ResultMessage(3), "This nickname is already taken. Try another one!");
    EXPECT_STREQ(ResultMessage(4), "Please enter a nickname with 4-15 characters");
    EXPECT_STREQ(ResultMessage(5), "Please enter a nickname with alphabets and numbers only");
    EXPECT_STREQ(ResultMessage(10), "Please enter a nickname with 4-15 characters");
    EXPECT_STREQ(ResultMessage(11), "Please check internet connection and try again");
    EXPECT_EQ(ResultMessage(7), nullptr);
}

// ServerRules tells an empty name from a short one and reports a leading digit separately from a
// forbidden character. Printable doesn't reject: it puts one question mark in place of each bad
// byte and keeps well-formed UTF-8.
TEST(Nickname, ServerRulesAndPrintableNames)
{
    using namespace Tavo::Nickname;
    EXPECT_EQ(ServerRules("Gemma42"), kAccepted);
    EXPECT_EQ(ServerRules(""), kEmpty);
    EXPECT_EQ(ServerRules("abc"), kBadLength);
    EXPECT_EQ(ServerRules("abcdefghijklmnop"), kBadLength);
    EXPECT_EQ(ServerRules("4gem"), kNotLetterFirst);
    EXPECT_EQ(ServerRules("gem ma"), kNotAlphanumeric);
    EXPECT_EQ(ServerRules("gem<b>"), kNotAlphanumeric);
    EXPECT_EQ(Printable("Gemma"), "Gemma");
    EXPECT_EQ(Printable("Zo\xC3\xAB"), "Zo\xC3\xAB");
    EXPECT_EQ(Printable("a<b>\nc&\x7F"), "a?b??c??");
    // A lead byte with no continuation after it is replaced on its own. In the next line the three
    // invalid bytes give three marks, so a malformed run isn't folded into one.
    EXPECT_EQ(Printable("bad\xC3"), "bad?");
    EXPECT_EQ(Printable("\xFF\xC0\x80"), "???");
}

// Builds players p1 to pN with scores falling from 1000 * count to 1000, so the number in an id is
// also its rank. When defaultAt is given it replaces the id at the one-based defaultRank, which
// must lie within 1 to count. The count must be at least 1, as the swap needs a first element.
std::vector<Tavo::PlayerRecord> Players(int count, const std::string& defaultAt = "", int defaultRank = 0)
{
    std::vector<Tavo::PlayerRecord> players;
    for (int i = 0; i < count; ++i) {
        Tavo::PlayerRecord p("p" + std::to_string(i + 1));
        p.mHighScore = 1000 * (count - i);
        players.push_back(p);
    }
    if (!defaultAt.empty()) players[static_cast<size_t>(defaultRank - 1)].mId = defaultAt;
    // Shuffle so that the build sorts them.
    std::swap(players.front(), players.back());
    return players;
}

TEST(WeeklyRows, PlaceholderTwelveRowsAfterTheDefaultUser)
{
    auto players = Players(20, Tavo::WeeklyRows::kDefaultUserId, 3);
    std::vector<Tavo::WeeklyLeaderboardRow> rows;
    Tavo::WeeklyRows::Build(players, Tavo::WeeklyRows::kDefaultUserId, true, rows);
    // One row more than there are players: the login placeholder. The default user is third, at
    // row 2, and the placeholder goes to row 2 + 12 = 14.
    ASSERT_EQ(rows.size(), 21u);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(rows[i].index, i) << i;
    EXPECT_EQ(rows[14].id, "FBLOGIN");
    EXPECT_EQ(rows[14].player, nullptr);
    for (int i = 15; i < 21; ++i) {
        // The placeholder takes no rank, so the rows after it have an index one below their
        // position. The rows point into the caller's vector, which Build has sorted in place;
        // resizing or reordering it afterwards would leave the pointers wrong.
        EXPECT_EQ(rows[i].index, i - 1) << i;
        EXPECT_EQ(rows[i].player, &players[static_cast<size_t>(i - 1)]);
    }
    EXPECT_TRUE(rows[2].isLocal);
    // Only the row directly over the local one is marked, not every row above it.
    EXPECT_TRUE(rows[1].aboveLocal);
    EXPECT_FALSE(rows[0].aboveLocal);
    // Below the local row with a local score: pokeable; above: never.
    EXPECT_FALSE(rows[0].pokeable);
    EXPECT_TRUE(rows[3].pokeable);
    EXPECT_TRUE(rows[20].pokeable);
    EXPECT_EQ(Tavo::WeeklyRows::FindRow(rows, "FBLOGIN"), 14u);
    EXPECT_EQ(Tavo::WeeklyRows::FindRow(rows, "nobody"), rows.size());
}

TEST(WeeklyRows, PlaceholderLastWhenTooFewFollowOrNoDefaultUser)
{
    // The default user sits at row 14 and twelve further would be row 26, past the end, so the
    // placeholder becomes the last row.
    auto players = Players(20, Tavo::WeeklyRows::kDefaultUserId, 15);
    std::vector<Tavo::WeeklyLeaderboardRow> rows;
    Tavo::WeeklyRows::Build(players, Tavo::WeeklyRows::kDefaultUserId, true, rows);
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[20].id, "FBLOGIN");
    EXPECT_EQ(rows[19].index, 19);

    auto apple = Players(5);
    // The vector still holds 21 rows from the build before; the size of 6 shows that Build
    // replaces them.
    Tavo::WeeklyRows::Build(apple, "p2", true, rows);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[5].id, "FBLOGIN");
    EXPECT_TRUE(rows[0].aboveLocal);
    EXPECT_TRUE(rows[1].isLocal);
}

TEST(WeeklyRows, LoggedInPlayersGetOneRowEachAndPokesNeedALocalScore)
{
    auto players = Players(8);
    std::vector<Tavo::WeeklyLeaderboardRow> rows(30);
    Tavo::WeeklyRows::Build(players, "p5", false, rows);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_TRUE(rows[3].aboveLocal);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rows[i].pokeable, i > 4) << i;

    // Build has reordered the vector, so the player is found by id and not by position.
    for (auto& p : players)
        if (p.mId == "p5") p.mHighScore = 0;
    Tavo::WeeklyRows::Build(players, "p5", false, rows);
    for (const auto& row : rows) EXPECT_FALSE(row.pokeable);

    // With no local row there is nothing to be above or below, so neither flag is set.
    Tavo::WeeklyRows::Build(players, "absent", false, rows);
    for (const auto& row : rows) {
        EXPECT_FALSE(row.pokeable);
        EXPECT_FALSE(row.aboveLocal);
    }
}

// Each pair names the entry a slot shows and the position it held before. For 7 to 5 the slots
// start in the old order, 6, 7, 5, with the player last and two slots to climb. A rise from 15 is
// capped at 2 because only three slots exist, yet the player's pair keeps 15 as the previous
// position. Without a rise, or with still set, the slots show consecutive entries, ending at the
// player where there is room above.
TEST(LeaderboardSwap, RowPairsForRisesAndStills)
{
    struct Case {
        int32_t oldPos, newPos;
        bool still;
        std::vector<std::pair<int, int>> pairs;
        int32_t rise;
    };
    const Case cases[] = {
        {7, 5, false, {{6, 5}, {7, 6}, {5, 7}}, 2},
        {1, 0, false, {{1, 0}, {0, 1}, {2, 2}}, 1},
        {3, 2, false, {{1, 1}, {3, 2}, {2, 3}}, 1},
        {15, 5, false, {{6, 5}, {7, 6}, {5, 15}}, 2},
        {0, 0, false, {{0, 0}, {1, 1}, {2, 2}}, 0},
        {5, 5, false, {{3, 3}, {4, 4}, {5, 5}}, 0},
        {1, 1, false, {{0, 0}, {1, 1}, {2, 2}}, 0},
        {7, 5, true, {{3, 3}, {4, 4}, {5, 5}}, 0},
        {-1, -1, false, {{-1, -1}, {0, 0}, {1, 1}}, 0},
    };
    for (const Case& c : cases) {
        const Tavo::SwapPlan plan = Tavo::PlanSwap(c.oldPos, c.newPos, c.still);
        ASSERT_EQ(plan.pairs.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(plan.pairs[i].entry, c.pairs[i].first) << c.oldPos << "->" << c.newPos << " row " << i;
            EXPECT_EQ(plan.pairs[i].previous, c.pairs[i].second) << c.oldPos << "->" << c.newPos << " row " << i;
        }
        EXPECT_EQ(plan.rise, c.rise);
    }
}

// The arguments are the rise and the player's slot, and -1 means a slot stays. The player moves up
// by the rise and the slots passed move down one. For rise 2 from slot 2, entries 6, 7, 5 end up
// as 5, 6, 7.
TEST(LeaderboardSwap, SlotTargetsStayInsideTheThreeSlots)
{
    Tavo::SwapTargets t = Tavo::PlanSwapTargets(2, 2);
    EXPECT_EQ(t.target[2], 0);
    EXPECT_EQ(t.target[0], 1);
    EXPECT_EQ(t.target[1], 2);
    t = Tavo::PlanSwapTargets(1, 1);
    EXPECT_EQ(t.target[1], 0);
    EXPECT_EQ(t.target[0], 1);
    EXPECT_EQ(t.target[2], -1);
    t = Tavo::PlanSwapTargets(1, 2);
    EXPECT_EQ(t.target[0], -1);
    EXPECT_EQ(t.target[2], 1);
    // Only the player's row was built: nothing moves.
    for (int32_t rise : {1, 2}) {
        t = Tavo::PlanSwapTargets(rise, 0);
        for (int32_t target : t.target) EXPECT_EQ(target, -1);
    }
    t = Tavo::PlanSwapTargets(0, 2);
    for (int32_t target : t.target) EXPECT_EQ(target, -1);
}

}  // namespace leaderboard_rules_test
