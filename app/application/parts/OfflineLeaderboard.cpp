#include "app/application/parts/OfflineLeaderboard.h"

#include <cstddef>
#include <cwchar>
#include <limits>

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/files/parsers/XMLParser.h"

namespace Tavo {

namespace {

// The reader copies its path of open elements into every item: elements nested deeper than this
// (as that path spells them) make the file a damaged one.
constexpr std::size_t kMaxElementPath = 1024;

// An attribute's number: base-10 digits after optional blanks and a sign, read as far as they go
// (none: 0); beyond the 64-bit range the nearest end of it.
int64_t LeaderboardAttributeNumber(const XMLItem& item, const wchar_t* name)
{
    const std::wstring text = item.GetAttribute(name);
    return static_cast<int64_t>(std::wcstoll(text.c_str(), nullptr, 10));
}

// An attribute's text narrowed to bytes (the low byte of each character).
std::string LeaderboardAttributeText(const XMLItem& item, const wchar_t* name)
{
    return WideToNarrowString(item.GetAttribute(name));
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
    // The framework's XML reader, over the file's bytes as it reads a file: one byte a character
    // unless a byte-order mark says otherwise. Every start tag in document order counts, nested
    // or not; the reader keeps no tree, only the path of open elements each item copies.
    XMLParser parser;
    parser.OpenBytes(kFileName, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    XMLItem item;
    while (parser.NextElement(item)) {
        if (item.mSection.size() > kMaxElementPath) {
            Clear();
            return false;
        }
        if (item.mKind != XMLItem::ItemStart)
            continue;
        if (item.mValue == L"Entry") {
            OfflineBot bot;
            bot.id = LowercaseString(LeaderboardAttributeText(item, L"id"));
            bot.name = LeaderboardAttributeText(item, L"name");
            const int64_t minScore = LeaderboardAttributeNumber(item, L"minScore");
            const int64_t maxScore = LeaderboardAttributeNumber(item, L"maxScore");
            bot.score = minScore;
            bot.minScore = minScore;
            if (maxScore != minScore)
                bot.score = LeaderboardDrawScore(minScore, maxScore, random ? random() & 0x7fffffffu : 0);
            mBots.push_back(std::move(bot));
        } else if (item.mValue == L"HSRange") {
            OfflineScoreRange range;
            range.lowerScore = LeaderboardClampToInt32(LeaderboardAttributeNumber(item, L"lowerScore"));
            range.upperScore = LeaderboardClampToInt32(LeaderboardAttributeNumber(item, L"upperScore"));
            range.botIndex = LeaderboardClampToInt32(LeaderboardAttributeNumber(item, L"botId"));
            mRanges.push_back(range);
        }
    }
    // A damaged file gives no opponents at all rather than the part of them before the damage,
    // whose ranges could point past the bots that were read.
    if (parser.HasError()) {
        Clear();
        return false;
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
