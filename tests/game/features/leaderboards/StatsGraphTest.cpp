// The statistics screen's five-week graph, name shortening and rank meter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PlayerRecord.h"
#include "game/features/leaderboards/StatsGraph.h"

namespace stats_graph_test {

// Scores are given in list order, and entry 0 is the one the graph treats as the latest week.
Tavo::PlayerRecord WithScores(std::vector<int64_t> scores, int64_t high)
{
    Tavo::PlayerRecord record("p");
    for (int64_t s : scores) record.mScores.push_back({s, 1});
    record.mHighScore = high;
    return record;
}

// The 500 width gives five columns of 100. Of the 300 height, 30 is kept free under the base line,
// leaving 270 for plotting.
const Tavo::GraphArea kArea{100, 200, 500, 300, 10, 20};

// The range is widened by a fifth at each end: 11111 * 0.8 cuts to 8888 and 60000 * 1.2 is 72000.
// Entry 0 widens the range but has no point of its own, since the high score takes the last
// column.
TEST(WeeklyGraph, OwnStatisticsPlotFourPastWeeksAndTheHighScore)
{
    Tavo::PlayerRecord me = WithScores({11111, 20000, 30000, 40000, 50000}, 60000);
    const Tavo::WeeklyGraph graph = Tavo::BuildWeeklyGraph(me, nullptr, kArea);
    ASSERT_FALSE(graph.empty);
    // Range 11111 (entry 0 joins the range) to 60000: labels 8888 .. 72000.
    EXPECT_EQ(graph.labelValues[4], 8888);
    EXPECT_EQ(graph.labelValues[0], 72000);
    EXPECT_EQ(graph.labelTexts[4], "8880");
    EXPECT_EQ(graph.labelTexts[0], "72K");
    // The scale starts at the value its label prints, 8880, not at the raw 8888, so points line up
    // with the text beside them. The expected heights below subtract 8880 for that reason.
    EXPECT_EQ(graph.scaleBottom, 8880);
    EXPECT_EQ(graph.scaleTop, 72000);
    ASSERT_EQ(graph.first.size(), 5u);
    EXPECT_TRUE(graph.second.empty());
    // Columns 100 wide, centred at 50 + 100 c from x 110; the base line at 200 + 20 + 300 - 30.
    for (int c = 0; c < 5; ++c) EXPECT_FLOAT_EQ(graph.first[c].x, 160.0f + 100.0f * c);
    const float base = 490.0f, usable = 270.0f, span = 72000.0f - 8880.0f;
    EXPECT_NEAR(graph.first[0].y, base - (50000.0f - 8880.0f) / span * usable, 1e-3);  // entry 4
    EXPECT_NEAR(graph.first[3].y, base - (20000.0f - 8880.0f) / span * usable, 1e-3);  // entry 1
    EXPECT_NEAR(graph.first[4].y, base - (60000.0f - 8880.0f) / span * usable, 1e-3);  // high score
}

// BuildWeeklyGraph changes the first record it is given: short lists are filled with zero scores
// and long ones keep their first five entries.
TEST(WeeklyGraph, TheWeeklyListIsPaddedOrCutInTheRecord)
{
    Tavo::PlayerRecord few = WithScores({1, 2, 3}, 0);
    Tavo::BuildWeeklyGraph(few, nullptr, kArea);
    ASSERT_EQ(few.mScores.size(), 5u);
    EXPECT_EQ(few.mScores[3].mScore, 0);
    EXPECT_EQ(few.mScores[4].mScore, 0);
    Tavo::PlayerRecord many = WithScores({1, 2, 3, 4, 5, 6, 7}, 0);
    Tavo::BuildWeeklyGraph(many, nullptr, kArea);
    ASSERT_EQ(many.mScores.size(), 5u);
    EXPECT_EQ(many.mScores[4].mScore, 5);
}

// The high score of 5 doesn't count here: with every week at zero the fixed scale up to 200000 is
// used.
TEST(WeeklyGraph, NothingScoredGivesTheDefaultScale)
{
    Tavo::PlayerRecord me = WithScores({0, 0, 0, 0, 0}, 5);
    const Tavo::WeeklyGraph graph = Tavo::BuildWeeklyGraph(me, nullptr, kArea);
    const std::vector<std::string> labels(graph.labelTexts, graph.labelTexts + 5);
    EXPECT_EQ(labels, (std::vector<std::string>{"200K", "150K", "100K", "50K", "0"}));
    EXPECT_EQ(graph.scaleTop, 200000);
}

// The second record is const, so its missing weeks are read as zeros and not added. They pull the
// scale down to 0, which puts columns 0 to 2 on the base line. In a comparison the last column
// shows entry 0.
TEST(WeeklyGraph, ASecondPlayerWithFewWeeksStartsWithZeros)
{
    Tavo::PlayerRecord me = WithScores({5000, 6000, 7000, 8000, 9000}, 10000);
    const Tavo::PlayerRecord them = WithScores({4000, 3000}, 0);
    const Tavo::WeeklyGraph graph = Tavo::BuildWeeklyGraph(me, &them, kArea);
    EXPECT_EQ(graph.scaleBottom, 0);
    ASSERT_EQ(graph.second.size(), 5u);
    const float base = 490.0f;
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(graph.second[c].y, base) << c;
    // Entry 1 (3000) in column 3 sits lower on screen than entry 0 (4000) in column 4 (y grows down).
    EXPECT_GT(graph.second[3].y, graph.second[4].y);
    EXPECT_FLOAT_EQ(graph.second[4].x, 560.0f);
}

// Digits are cut off, never rounded, so 999999 stays 999K and doesn't turn into a million.
TEST(WeeklyGraph, LabelTexts)
{
    EXPECT_EQ(Tavo::GraphLabelText(0), "0");
    EXPECT_EQ(Tavo::GraphLabelText(1234), "1230");
    EXPECT_EQ(Tavo::GraphLabelText(56789), "56K");
    EXPECT_EQ(Tavo::GraphLabelText(1234567), "1.2M");
    EXPECT_EQ(Tavo::GraphLabelText(999999), "999K");
}

TEST(StatsNames, ShorteningDropsOneCharacterAPassAndStopsAtTheDots)
{
    // Ten units a character make the limits countable: the full second title is 190 wide, and
    // seven letters, three dots and the suffix come to exactly 180, which still fits. The dots
    // alone are kept even when they are too wide.
    auto width = [](const std::string& text) { return static_cast<float>(text.size()) * 10.0f; };
    EXPECT_EQ(Tavo::ShortenToWidth("Gemma", "'s Stats", 200.0f, width), "Gemma's Stats");
    EXPECT_EQ(Tavo::ShortenToWidth("Bartholomew", "'s Stats", 180.0f, width), "Barthol...'s Stats");
    EXPECT_EQ(Tavo::ShortenToWidth("Bartholomew", "", 10.0f, width), "...");
}

// The first update yields a frame even with no progress, so an empty meter is drawn once. For
// 1000000 XP that frame is followed by 250000 / 2500 = 100 steps, hence 101. The fill is 300 *
// 250000 / 750000 = 100.
TEST(RankMeter, CountsUpToTheProgressAndStops)
{
    Tavo::RankMeter fresh(0);
    Tavo::RankMeter::Frame frame;
    ASSERT_TRUE(fresh.Update(400, &frame));
    EXPECT_EQ(frame.text, "0 / 250K");
    EXPECT_EQ(frame.fillWidth, 0);
    EXPECT_FALSE(fresh.Update(400, &frame));

    Tavo::RankMeter meter(1000000);
    EXPECT_EQ(meter.GetMeter().step, 2500u);
    int updates = 0;
    while (meter.Update(300, &frame)) ++updates;
    EXPECT_EQ(updates, 101);
    EXPECT_EQ(frame.text, "250K / 750K");
    EXPECT_EQ(frame.fillWidth, 100);
}

}  // namespace stats_graph_test
