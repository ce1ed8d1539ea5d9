/*
 * Turns weekly scores into a scale, five labels and points in screen coordinates, and steps the
 * rank meter. BuildWeeklyGraph first finds the range of the scores, widens it and rounds it with
 * GraphShownValue, then places both series on that one scale. RankMeter is separate: Update
 * decides whether to go on, and Refresh makes the frame and advances the value.
 */
#include "game/features/leaderboards/StatsGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/data/PlayerRecord.h"
#include "game/screens/common/UIFormat.h"

namespace Tavo {

namespace {

// Zero has no digits here, which callers treat as a short number. Negating in unsigned arithmetic
// keeps the lowest int64_t from overflowing.
int DigitCount(int64_t value)
{
    int digits = 0;
    for (uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value); v > 0; v /= 10)
        ++digits;
    return digits;
}

}  // namespace

// Division cuts towards zero and never rounds up: 9999 becomes 9990, and 7 becomes 0.
int64_t GraphShownValue(int64_t value)
{
    const int64_t unit = DigitCount(value) >= 5 ? 1000 : 10;
    return value / unit * unit;
}

std::string GraphLabelText(int64_t value)
{
    const int digits = DigitCount(value);
    const int64_t shown = GraphShownValue(value);
    char text[48];
    if (digits <= 4)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(shown));
    else if (digits <= 6)
        std::snprintf(text, sizeof text, "%lldK", static_cast<long long>(shown / 1000));
    else
        std::snprintf(text, sizeof text, "%lld.%lldM", static_cast<long long>(shown / 1000000),
                      static_cast<long long>(shown % 1000000 / 100000));
    return text;
}

WeeklyGraph BuildWeeklyGraph(PlayerRecord& first, const PlayerRecord* second, const GraphArea& area)
{
    WeeklyGraph graph;
    // Guarantees that indexes 1 to 4 exist for the plotting below; added entries also count in the
    // range.
    first.mScores.resize(WeeklyGraph::kColumns);
    int64_t maximum = 0, minimum = WeeklyGraph::kNoMinimum;
    auto take = [&](int64_t value) {
        maximum = std::max(maximum, value);
        minimum = std::min(minimum, value);
    };
    for (const auto& entry : first.mScores) take(entry.mScore);
    if (first.mHighScore > 9) take(first.mHighScore);
    if (second)
        for (const auto& entry : second->mScores) take(entry.mScore);
    // With no score above zero, the top becomes 166667 * 1.2, cut to 200000, so the labels run
    // from 200K down to 0 in steps of 50000.
    const int64_t top = maximum == 0 ? 166667 : maximum;
    const bool fullSecond = !second || second->mScores.size() >= static_cast<size_t>(WeeklyGraph::kColumns);
    // A second player with fewer than five weeks has the missing ones plotted at 0, so the scale
    // must then start at 0.
    const int64_t bottom = maximum != 0 && fullSecond ? minimum : 0;
    if (bottom == WeeklyGraph::kNoMinimum) return graph;
    graph.empty = false;

    // For scores from 10000 to 50000, low is 8000, high is 60000 and step is 13000, giving labels
    // at 60000, 47000, 34000, 21000 and 8000.
    const auto low = static_cast<int64_t>(static_cast<float>(bottom) * 0.8f);
    const auto high = static_cast<int64_t>(static_cast<float>(top) * 1.2f);
    const int64_t step = (high - low) / 4;
    // Taken from high itself, since low + 4 * step can fall short when the division drops a
    // remainder.
    graph.labelValues[0] = high;
    graph.labelValues[1] = low + 3 * step;
    graph.labelValues[2] = low + 2 * step;
    graph.labelValues[3] = low + step;
    graph.labelValues[4] = low;
    for (int i = 0; i < WeeklyGraph::kColumns; ++i) graph.labelTexts[i] = GraphLabelText(graph.labelValues[i]);
    // Points are measured against the rounded ends, so they agree with the numbers the labels
    // show.
    graph.scaleBottom = GraphShownValue(low);
    graph.scaleTop = GraphShownValue(high);

    // A width of 500 gives columns of 100 with points at 50, 150 and so on. A height of 200 keeps
    // a margin of 20 and leaves 180 for the scale.
    const int32_t column = area.width / WeeklyGraph::kColumns;
    const int32_t margin = static_cast<int32_t>(static_cast<float>(area.height) * 0.1f);
    const float base = static_cast<float>(area.y + area.yOffset + area.height - margin);
    const float usable = static_cast<float>(area.height - margin);
    const double span = static_cast<double>(graph.scaleTop - graph.scaleBottom);
    // A larger value gets a smaller y. The zero check avoids a division when both ends round to
    // the same number.
    auto point = [&](int c, int64_t value) {
        const double f = span != 0.0 ? static_cast<double>(value - graph.scaleBottom) / span : 0.0;
        return GraphPoint{static_cast<float>(area.x + area.xOffset + (c + 1) * column - column / 2),
                          static_cast<float>(base - f * usable)};
    };
    // The list is read backwards: entry 4 goes to the leftmost column and entry 1 to the fourth.
    for (int c = 0; c < 4; ++c) graph.first.push_back(point(c, first.mScores[static_cast<size_t>(4 - c)].mScore));
    graph.first.push_back(point(4, first.mHighScore));
    // Three entries fill columns 0 and 1 with zeros, then entries 2, 1 and 0 follow. Unlike the
    // first series, entry 0 is plotted here.
    if (second) {
        const int n = static_cast<int>(second->mScores.size());
        int c = 0;
        for (; c < WeeklyGraph::kColumns - n; ++c) graph.second.push_back(point(c, 0));
        for (int e = n - 1; e >= 0; --e, ++c) graph.second.push_back(point(c, second->mScores[static_cast<size_t>(e)].mScore));
    }
    return graph;
}

// The suffix is measured but not shortened: "Alexander" becomes "Alexa...", then "Alex...". The
// size check also keeps size() - 4 from wrapping.
std::string ShortenToWidth(std::string text, const std::string& suffix, float maxWidth,
                           const std::function<float(const std::string&)>& width)
{
    // Each pass drops four characters and adds the three dots: one character fewer a pass. The
    // loop stops at the dots alone, which cannot get shorter.
    while (width(text + suffix) > maxWidth && text.size() > 3) text = text.substr(0, text.size() - 4) + "...";
    return text + suffix;
}

RankMeter::RankMeter(uint64_t xp) : m_meter(PlayerRanks::MeterOf(xp)) {}

RankMeter::Frame RankMeter::Refresh(int32_t fullWidth)
{
    Frame frame;
    frame.text = UIFormat::FormatCompactNumber(m_value, false) + " / " + UIFormat::FormatCompactNumber(m_meter.needed, false);
    const float fraction = m_meter.needed ? static_cast<float>(m_value) / static_cast<float>(m_meter.needed) : 0.0f;
    m_value = std::min(m_value + m_meter.step, m_meter.into);
    frame.fillWidth = static_cast<int32_t>(fraction * static_cast<float>(fullWidth));
    return frame;
}

// The arrival test comes before Refresh, so the final value is drawn once. With into = 250 and
// step = 100, the frames show 0, 100, 200 and 250, and the fifth call returns false.
bool RankMeter::Update(int32_t fullWidth, Frame* frame)
{
    if (m_done) return false;
    if (m_value == m_meter.into) m_done = true;
    const Frame shown = Refresh(fullWidth);
    if (frame) *frame = shown;
    return true;
}

}  // namespace Tavo
