#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tavo {

// A computer-made player of the offline leaderboard.
struct OfflineBot {
    std::string name;
    std::string id;      // lower case
    int64_t score = 0;   // drawn once per load between the bot's minimum and maximum
    int64_t minScore = 0;
};

// Which bots a player of a weekly high score sees: from the 1-based bot index on.
struct OfflineScoreRange {
    int32_t upperScore = 0;  // exclusive; 0 marks the default range
    int32_t lowerScore = 0;  // inclusive
    int32_t botIndex = 0;
};

// The offline leaderboard file, read with the framework's XML reader (so only
// the double quote quotes an attribute value, and its entities are the
// reader's): "Entry" elements (id, name, minScore, maxScore) and "HSRange"
// elements (lowerScore, upperScore, botId), in any nesting; other elements are
// ignored. Absent attributes read as empty or 0, texts keep the low byte of
// each character, and numbers are clamped to their field's range.
class OfflineLeaderboard {
public:
    static constexpr const char* kFileName = "OfflineLeaderboard.xml";
    static constexpr std::size_t kBotsShown = 10;
    static constexpr uint32_t kRangesFromScore = 1500;

    // Empties both lists, then reads the file's bytes. False (lists empty)
    // when the reader stops at an error. `random` gives non-negative 31-bit values;
    // one is drawn for each bot whose maximum differs from its minimum.
    bool LoadFromText(const std::string& text, const std::function<uint32_t()>& random);
    void Clear();

    // The 0-based indices of the bots shown to a player with this weekly high
    // score: from the first bot below 1500, else from the bot of the range
    // holding the score (the default range when none holds it); at most ten.
    std::vector<std::size_t> SelectBots(uint32_t highScoreLastWeek) const;

    const std::vector<OfflineBot>& GetBots() const { return mBots; }
    const std::vector<OfflineScoreRange>& GetRanges() const { return mRanges; }

private:
    std::vector<OfflineBot> mBots;
    std::vector<OfflineScoreRange> mRanges;
};

} // namespace Tavo
