/*
 * Reads the text form of a bitmap font descriptor into glyph, kerning and page tables. create()
 * loads the file and createWithContent() parses it; both return null on failure, so a caller never
 * gets a half-filled object. parse() splits each line into a tag and key=value pairs, and
 * ValueReader checks the values against ranges before they are used. The "common" line has to come
 * before pages and glyphs, since it supplies the texture size and page count that bound them. The
 * first error ends parsing and is reported with its line number.
 */
#include "engine/2d/BMFontConfiguration.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "engine/base/Log.h"
#include "engine/platform/AssetPathResolver.h"
#include "engine/platform/FileUtils.h"

namespace cocos2d {

namespace {

// The key=value pairs of one descriptor line after its tag; a value in double quotes runs to the
// next quote and may hold spaces.
struct DescriptorLine {
    std::string tag;
    std::map<std::string, std::string> values;
};

// The carriage return counts as blank, so files with CRLF line ends parse the same way.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line page id=0 file="a b.png" gives the tag page and the values 0 and a b.png. The only
// failure is a quote that is not closed; an empty line yields an empty tag.
bool SplitLine(const std::string& line, DescriptorLine& out)
{
    out = DescriptorLine();
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) ++at;
    while (at < line.size() && !IsBlank(line[at])) out.tag += line[at++];
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at >= line.size()) break;
        std::string key;
        while (at < line.size() && !IsBlank(line[at]) && line[at] != '=') key += line[at++];
        if (at >= line.size() || line[at] != '=') {
            // A word without a value (some tools write flags this way): skipped.
            continue;
        }
        ++at;
        std::string value;
        if (at < line.size() && line[at] == '"') {
            // There is no escape for a quote inside a value: the next one always closes it.
            const size_t close = line.find('"', at + 1);
            if (close == std::string::npos) return false;
            value = line.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            while (at < line.size() && !IsBlank(line[at])) value += line[at++];
        }
        // When a key is repeated on a line, the last value wins.
        out.values[key] = value;
    }
    return true;
}

// A decimal integer within [low, high]; absent keys keep `out` unless required.
class ValueReader {
public:
    // Both arguments are kept as references, so the line and the error string must outlive the
    // reader.
    ValueReader(const DescriptorLine& line, std::string& error) : _line(line), _error(error) {}

    // Returns true for an absent optional key, which lets callers chain reads with && and stop at
    // the first real failure. The range must fit into int32_t, because the result is narrowed to
    // it.
    bool integer(const char* key, int64_t low, int64_t high, int32_t& out, bool required)
    {
        auto found = _line.values.find(key);
        if (found == _line.values.end()) {
            if (required) _error = std::string("\"") + key + "\" is missing";
            return !required;
        }
        const std::string& text = found->second;
        char* end = nullptr;
        // strtoll reports overflow only through errno and does not clear it, so a value left from
        // an earlier call would look like an error.
        errno = 0;
        const long long value = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 10);
        // The end pointer must reach the terminator, so 12px is refused rather than read as 12.
        // Empty text needs its own test, as it was replaced by 0 above.
        if (text.empty() || end == nullptr || *end != '\0' || errno == ERANGE || value < low || value > high) {
            // The quoted text is cut to 32 characters to keep the message short whatever the file
            // holds.
            _error = std::string("\"") + key + "\" is not a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ": \"" + text.substr(0, 32) + "\"";
            return false;
        }
        out = static_cast<int32_t>(value);
        return true;
    }
    // Accepts an empty value as present; a caller that needs content has to test for it.
    bool text(const char* key, std::string& out, bool required)
    {
        auto found = _line.values.find(key);
        if (found == _line.values.end()) {
            if (required) _error = std::string("\"") + key + "\" is missing";
            return !required;
        }
        out = found->second;
        return true;
    }

private:
    const DescriptorLine& _line;
    std::string& _error;
};

// Held as int64_t to match the bounds that integer() takes.
constexpr int64_t kInt16Low = std::numeric_limits<int16_t>::min();
constexpr int64_t kInt16High = std::numeric_limits<int16_t>::max();

// The name a descriptor or a page file is read under: the art-resolution folder put in and the
// asset's resource id formed, unless the name already is a known id.
std::string ResolveAssetName(const std::string& name)
{
    return Tavo::AssetPathResolver::ExpandResolution(Tavo::AssetPathResolver::GetResolutionFolder(), name);
}

}  // namespace

std::unique_ptr<BMFontConfiguration> BMFontConfiguration::create(const std::string& fntFile)
{
    const std::string name = ResolveAssetName(fntFile);
    Data content;
    if (name.empty() || !FileUtils::getInstance()->getResourceFileData(name, &content)) {
        log("BMFontConfiguration: the bitmap font \"%s\" (%s) cannot be read", fntFile.c_str(), name.c_str());
        return nullptr;
    }
    // The name as requested is passed on, and it serves only for the log message.
    return createWithContent(content, fntFile);
}

std::unique_ptr<BMFontConfiguration> BMFontConfiguration::createWithContent(const Data& content,
                                                                            const std::string& fntFile,
                                                                            std::string* error)
{
    std::unique_ptr<BMFontConfiguration> config(new BMFontConfiguration());
    std::string reason;
    if (!config->parse(content.toString(), reason)) {
        log("BMFontConfiguration: the bitmap font \"%s\" is refused: %s", fntFile.c_str(), reason.c_str());
        // Written only on refusal; on success the caller's string stays as it was.
        if (error) *error = reason;
        return nullptr;
    }
    return config;
}

bool BMFontConfiguration::parse(const std::string& text, std::string& error)
{
    // The binary form starts with these three letters, so it gets a clear message instead of
    // failing as odd text.
    if (text.compare(0, 3, "BMF") == 0) {
        error = "the binary form of the descriptor is not read";
        return false;
    }
    bool haveCommon = false;
    int32_t pages = 0;
    int32_t scaleW = 0, scaleH = 0;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline is still parsed; start then passes the end of the text and
        // the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Shared by all checks of this line: the reader writes its reason here, and a non-empty
        // string after the tag handling means failure.
        std::string why;
        DescriptorLine line;
        if (raw.find('\0') != std::string::npos)
            why = "the line holds a zero byte";
        else if (!SplitLine(raw, line))
            why = "a quoted value is not closed";
        ValueReader read(line, why);
        // A line that failed to split skips the tag handling and goes straight to the error report
        // below.
        if (!why.empty()) {
        } else if (line.tag == "info") {
            if (read.text("face", _fontFace, false))
                read.integer("size", kInt16Low, kInt16High, _fontSize, false);
        } else if (line.tag == "common") {
            // A second one would reset the page list and change the bounds that earlier glyphs
            // were checked against.
            if (haveCommon)
                why = "a second \"common\" line";
            else if (read.integer("lineHeight", 0, kInt16High, _commonHeight, true) &&
                     read.integer("base", 0, kInt16High, _baseline, false) &&
                     read.integer("scaleW", 1, kMaxTextureSide, scaleW, true) &&
                     read.integer("scaleH", 1, kMaxTextureSide, scaleH, true) &&
                     read.integer("pages", 1, kMaxPages, pages, true)) {
                haveCommon = true;
                _textureSize = Size(static_cast<float>(scaleW), static_cast<float>(scaleH));
                // One empty slot per page. Empty means not given yet, which both the duplicate
                // test and the final check rely on.
                _pageFiles.assign(static_cast<size_t>(pages), std::string());
            }
        } else if (line.tag == "page") {
            int32_t id = 0;
            std::string file;
            if (!haveCommon)
                why = "a page before the \"common\" line";
            else if (read.integer("id", 0, pages - 1, id, true) && read.text("file", file, true)) {
                // An empty name would be indistinguishable from an unfilled slot.
                if (file.empty())
                    why = "the page's file is empty";
                else if (!_pageFiles[static_cast<size_t>(id)].empty())
                    why = "page " + std::to_string(id) + " is given twice";
                else
                    _pageFiles[static_cast<size_t>(id)] = ResolveAssetName(file);
            }
        } else if (line.tag == "char") {
            // x and y are read before width and height because they limit them: in a texture 256
            // wide, a glyph at x 250 may be at most 6 wide. An x of 256 passes only with width 0.
            int32_t id = 0, x = 0, y = 0, width = 0, height = 0;
            BMFontDef def;
            if (!haveCommon)
                why = "a glyph before the \"common\" line";
            else if (read.integer("id", 0, kMaxCharId, id, true) && read.integer("x", 0, scaleW, x, true) &&
                     read.integer("y", 0, scaleH, y, true) && read.integer("width", 0, scaleW - x, width, true) &&
                     read.integer("height", 0, scaleH - y, height, true) &&
                     read.integer("xoffset", kInt16Low, kInt16High, def.xOffset, false) &&
                     read.integer("yoffset", kInt16Low, kInt16High, def.yOffset, false) &&
                     read.integer("xadvance", kInt16Low, kInt16High, def.xAdvance, false) &&
                     read.integer("page", 0, pages - 1, def.page, false)) {
                // The limit applies to new ids only. A repeated id replaces the earlier glyph,
                // even when the table is full.
                if (_glyphs.size() >= kMaxGlyphs && _glyphs.count(static_cast<uint32_t>(id)) == 0) {
                    why = "more than " + std::to_string(kMaxGlyphs) + " glyphs";
                } else {
                    def.charID = static_cast<uint32_t>(id);
                    def.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                    static_cast<float>(height));
                    _glyphs[def.charID] = def;
                }
            }
        } else if (line.tag == "kerning") {
            int32_t first = 0, second = 0, amount = 0;
            if (read.integer("first", 0, kMaxCharId, first, true) && read.integer("second", 0, kMaxCharId, second, true) &&
                read.integer("amount", kInt16Low, kInt16High, amount, true)) {
                // The order of the pair matters: an amount for A then V says nothing about V then
                // A.
                const auto key = std::make_pair(static_cast<uint32_t>(first), static_cast<uint32_t>(second));
                if (_kerning.size() >= kMaxGlyphs && _kerning.count(key) == 0)
                    why = "more than " + std::to_string(kMaxGlyphs) + " kerning pairs";
                else
                    _kerning[key] = amount;
            }
        }
        // Lines with other tags, such as chars, arrive here with no reason set and are skipped.
        if (!why.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
    }
    // Also catches an empty file, for which the loop never runs.
    if (!haveCommon) {
        error = "there is no \"common\" line";
        return false;
    }
    // Runs after the loop because page lines may come in any order: with pages=2 and only id 1
    // given, page 0 is reported.
    for (size_t page = 0; page < _pageFiles.size(); ++page) {
        if (_pageFiles[page].empty()) {
            error = "page " + std::to_string(page) + " has no file";
            return false;
        }
    }
    return true;
}

// Returns null for an unknown character. The pointer refers to this object's own table and must
// not be used after the object is gone.
const BMFontDef* BMFontConfiguration::getFontDef(uint32_t charID) const
{
    auto found = _glyphs.find(charID);
    return found != _glyphs.end() ? &found->second : nullptr;
}

// A pair that is not listed gives 0, the same as one listed with an amount of 0.
int32_t BMFontConfiguration::getKerning(uint32_t first, uint32_t second) const
{
    auto found = _kerning.find(std::make_pair(first, second));
    return found != _kerning.end() ? found->second : 0;
}

} // namespace cocos2d
