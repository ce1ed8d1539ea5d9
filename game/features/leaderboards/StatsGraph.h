#pragma once

// What the statistics screen computes before it draws: the five-week score graph of one or two
// players (its scale, value labels and the points of each series), the shortening of a name to
// fit its plate, and the rank meter that counts up to the player's progress inside the rank.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/features/leaderboards/PlayerRanks.h"

namespace Tavo {

class PlayerRecord;

struct GraphPoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct WeeklyGraph {
    static constexpr int kColumns = 5;
    static constexpr int64_t kNoMinimum = 99999999;

    bool empty = true;
    // Label values and texts, top (".graph1") to bottom (".graph5").
    int64_t labelValues[kColumns] = {};
    std::string labelTexts[kColumns];
    int64_t scaleBottom = 0;
    int64_t scaleTop = 0;
    std::vector<GraphPoint> first;
    std::vector<GraphPoint> second;
};

// Where the graph element sits: its own rectangle and the container's offset.
struct GraphArea {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t xOffset = 0, yOffset = 0;
};

// Builds the graph. The first record's weekly list is cut or padded to five entries in the record
// itself; its entry 0 is not plotted, its high score is (in the last column).
WeeklyGraph BuildWeeklyGraph(PlayerRecord& first, const PlayerRecord* second, const GraphArea& area);
// A label's shown value and text: 1234 shows "1230", 56789 "56K", 1234567 "1.2M".
int64_t GraphShownValue(int64_t value);
std::string GraphLabelText(int64_t value);

// Replaces the last four characters by "..." while the text is wider than `maxWidth`; a name
// already down to "..." (or shorter) is kept as it is.
std::string ShortenToWidth(std::string text, const std::string& suffix, float maxWidth,
                           const std::function<float(const std::string&)>& width);

// The rank widget's experience meter: each refresh shows "<value> / <needed>" and a fill of the
// value's fraction (taken before the value moves), then moves the value one step towards the
// target; the update after the value arrives still refreshes once, then the meter stops.
class RankMeter {
public:
    explicit RankMeter(uint64_t xp);
    // The text and fill width of this refresh (the value then moves on).
    struct Frame {
        std::string text;
        int32_t fillWidth = 0;
    };
    Frame Refresh(int32_t fullWidth);
    // The update hook: false once the meter has stopped.
    bool Update(int32_t fullWidth, Frame* frame);
    uint64_t GetValue() const { return m_value; }
    const PlayerRanks::Meter& GetMeter() const { return m_meter; }

private:
    PlayerRanks::Meter m_meter;
    uint64_t m_value = 0;
    bool m_done = false;
};

}  // namespace Tavo
