#include "app/application/parts/OfflineLeaderboard.h"

#include <cstdlib>
#include <limits>
#include <tinyxml2.h>

#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {

int64_t LeaderboardAttributeNumber(const tinyxml2::XMLElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    if (!text)
        return 0;
    const long long value = std::strtoll(text, nullptr, 10);  // clamps on overflow
    return static_cast<int64_t>(value);
}

int32_t LeaderboardClampToInt32(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// A score between min and max rounded to a step of 50: ((min + r mod |max - min|) / 50) * 50 + 50,
// worked in 128 bits so that extreme values from the file cannot overflow.
int64_t LeaderboardDrawScore(int64_t minScore, int64_t maxScore, uint32_t r)
{
    const __int128 span = static_cast<__int128>(maxScore) - minScore;
    const __int128 width = span < 0 ? -span : span;
    const __int128 value = (static_cast<__int128>(minScore) + static_cast<__int128>(r) % width) / 50 * 50 + 50;
    if (value > std::numeric_limits<int64_t>::max())
        return std::numeric_limits<int64_t>::max();
    if (value < std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

} // namespace

void OfflineLeaderboard::Clear()
{
    mBots.clear();
    mRanges.clear();
}

bool OfflineLeaderboard::LoadFromText(const std::string& text, const std::function<uint32_t()>& random)
{
    Clear();
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return false;
    // Document order, without recursion: the file's nesting depth is not ours to trust.
    const tinyxml2::XMLNode* node = document.FirstChild();
    while (node) {
        if (const tinyxml2::XMLElement* element = node->ToElement()) {
            const std::string name = element->Name();
            if (name == "Entry") {
                OfflineBot bot;
                const char* id = element->Attribute("id");
                bot.id = LowercaseString(id ? id : "");
                const char* display = element->Attribute("name");
                bot.name = display ? display : "";
                const int64_t minScore = LeaderboardAttributeNumber(*element, "minScore");
                const int64_t maxScore = LeaderboardAttributeNumber(*element, "maxScore");
                bot.score = minScore;
                bot.minScore = minScore;
                if (maxScore != minScore)
                    bot.score = LeaderboardDrawScore(minScore, maxScore, random ? random() & 0x7fffffffu : 0);
                mBots.push_back(std::move(bot));
            } else if (name == "HSRange") {
                OfflineScoreRange range;
                range.lowerScore = LeaderboardClampToInt32(LeaderboardAttributeNumber(*element, "lowerScore"));
                range.upperScore = LeaderboardClampToInt32(LeaderboardAttributeNumber(*element, "upperScore"));
                range.botIndex = LeaderboardClampToInt32(LeaderboardAttributeNumber(*element, "botId"));
                mRanges.push_back(range);
            }
        }
        if (node->FirstChild()) {
            node = node->FirstChild();
            continue;
        }
        while (node && !node->NextSibling())
            node = node->Parent();
        if (node)
            node = node->NextSibling();
    }
    return true;
}

std::vector<std::size_t> OfflineLeaderboard::SelectBots(uint32_t highScoreLastWeek) const
{
    int64_t first = 1;
    if (highScoreLastWeek >= kRangesFromScore) {
        first = 0;
        const int64_t score = highScoreLastWeek;
        for (const OfflineScoreRange& range : mRanges) {
            if (range.upperScore == 0) {
                first = range.botIndex;
                continue;
            }
            if (range.lowerScore <= score && score < range.upperScore) {
                first = range.botIndex;
                break;
            }
        }
    }
    std::vector<std::size_t> chosen;
    if (first < 1)
        return chosen;
    for (uint64_t i = static_cast<uint64_t>(first - 1); i < mBots.size() && chosen.size() < kBotsShown; ++i)
        chosen.push_back(static_cast<std::size_t>(i));
    return chosen;
}

} // namespace Tavo
