#pragma once

// The offline leaderboard shipped beside the bundle ("OfflineLeaderboard.xml", read at start-up
// before the bundle is open): thirty computer-made players from a new player's first scores up to
// a seasoned player's, and the score ranges that pick ten of them around a player's last weekly
// best (a player below 1,500 always meets the first ten). Each bot's score is drawn between its
// two bounds when the file is read. The writer is the one the default resources and the tests
// make their files with.

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo::DefaultAssets {

constexpr const char* kOfflineLeaderboardPath = "OfflineLeaderboard.xml";

struct OfflineLeaderboardBot {
    std::string id;
    std::string name;
    int64_t minScore = 0;
    int64_t maxScore = 0;
};

struct OfflineLeaderboardRange {
    int64_t lowerScore = 0;  // inclusive
    int64_t upperScore = 0;  // exclusive; 0 marks the range of every score no other range holds
    int64_t botId = 0;       // 1-based: the first bot shown
};

namespace OfflineLeaderboardXml {

inline void AppendAttribute(std::string& out, const char* name, const std::string& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        // A slash last in a value would read as the tag's own end.
        case '/':
            out += "&#47;";
            break;
        default:
            if (byte < 0x20)
                out += "&#" + std::to_string(byte) + ";";
            else
                out += c;
        }
    }
    out += '"';
}

}  // namespace OfflineLeaderboardXml

// The file's text: one "Entry" element per bot and one "HSRange" element per range, in order,
// under an "OfflineLeaderboard" root. Attribute values are escaped for the framework's XML reader
// (which quotes with double quotes only and keeps the bytes of a value as they are).
inline std::string WriteOfflineLeaderboardXml(const std::vector<OfflineLeaderboardBot>& bots,
                                              const std::vector<OfflineLeaderboardRange>& ranges)
{
    std::string out = "<?xml version=\"1.0\"?>\n<OfflineLeaderboard>\n  <Bots>\n";
    for (const OfflineLeaderboardBot& bot : bots) {
        out += "    <Entry";
        OfflineLeaderboardXml::AppendAttribute(out, "id", bot.id);
        OfflineLeaderboardXml::AppendAttribute(out, "name", bot.name);
        OfflineLeaderboardXml::AppendAttribute(out, "minScore", std::to_string(bot.minScore));
        OfflineLeaderboardXml::AppendAttribute(out, "maxScore", std::to_string(bot.maxScore));
        out += " />\n";
    }
    out += "  </Bots>\n  <Ranges>\n";
    for (const OfflineLeaderboardRange& range : ranges) {
        out += "    <HSRange";
        OfflineLeaderboardXml::AppendAttribute(out, "lowerScore", std::to_string(range.lowerScore));
        OfflineLeaderboardXml::AppendAttribute(out, "upperScore", std::to_string(range.upperScore));
        OfflineLeaderboardXml::AppendAttribute(out, "botId", std::to_string(range.botId));
        out += " />\n";
    }
    out += "  </Ranges>\n</OfflineLeaderboard>\n";
    return out;
}

// The shipped bots and ranges, and the file made of them.
inline const std::vector<OfflineLeaderboardBot>& DefaultOfflineLeaderboardBots()
{
    // Ids are written in mixed case; the game keeps them in lower case.
    static const std::vector<OfflineLeaderboardBot> bots = {
        {"Bot_Pebble", "Pebble Hopper", 1000, 3000},  {"Bot_Wren", "Opal Wren", 2000, 4000},
        {"Bot_Tamsin", "Tamsin R.", 3000, 5500},      {"Bot_Quill", "Quill Inkwell", 4000, 7000},
        {"Bot_Juniper", "Juniper", 5500, 9000},       {"Bot_Flint", "Bo Flint", 7000, 11000},
        {"Bot_Lumen", "Lumen", 9000, 14000},          {"Bot_Marisol", "Marisol K.", 11000, 17000},
        {"Bot_Cascade", "CascadeKid", 14000, 21000},  {"Bot_Sorrel", "Sorrel", 17000, 26000},
        {"Bot_Halcyon", "Halcyon Day", 21000, 32000}, {"Bot_Brindle", "Brindle", 26000, 39000},
        {"Bot_Nettle", "Nettle O.", 32000, 47000},    {"Bot_Vesper", "Vesper", 39000, 56000},
        {"Bot_Toby", "Toby Twist", 47000, 66000},     {"Bot_Ilse", "Ilse", 56000, 78000},
        {"Bot_Corvid", "Corvid", 66000, 91000},       {"Bot_Pippa", "Pippa L.", 78000, 105000},
        {"Bot_Dune", "Dune Strider", 91000, 120000},  {"Bot_Fennel", "Fennel", 105000, 138000},
        {"Bot_Gale", "Gale Ward", 120000, 158000},    {"Bot_Merrit", "Merrit", 138000, 180000},
        {"Bot_Saffi", "Saffi J.", 158000, 205000},    {"Bot_Ashgrove", "Ashgrove", 180000, 232000},
        {"Bot_Kestrel", "Kestrel", 205000, 262000},   {"Bot_Thorne", "Thorne V.", 232000, 295000},
        {"Bot_Oriel", "Oriel", 262000, 330000},       {"Bot_Calloway", "Calloway", 295000, 370000},
        {"Bot_Zinnia", "Zinnia Q.", 330000, 415000},  {"Bot_Ember", "Ember Crown", 370000, 470000},
    };
    return bots;
}

inline const std::vector<OfflineLeaderboardRange>& DefaultOfflineLeaderboardRanges()
{
    static const std::vector<OfflineLeaderboardRange> ranges = {
        {0, 0, 21},  // every score above the ranges below: the last ten
        {1500, 30000, 6},
        {30000, 120000, 14},
    };
    return ranges;
}

inline const std::string& DefaultOfflineLeaderboard()
{
    static const std::string text =
        WriteOfflineLeaderboardXml(DefaultOfflineLeaderboardBots(), DefaultOfflineLeaderboardRanges());
    return text;
}

}  // namespace Tavo::DefaultAssets
