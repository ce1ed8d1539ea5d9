#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Types.h"

namespace cocos2d {

// One glyph of a bitmap font: its rectangle on its page (texture pixels, origin top left) and how
// it is placed and advanced.
struct BMFontDef {
    uint32_t charID = 0;
    Rect rect;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t xAdvance = 0;
    int32_t page = 0;
};

// A bitmap font's descriptor in the text form the common font tools write:
//
//   info face="Menu" size=32
//   common lineHeight=40 base=32 scaleW=256 scaleH=256 pages=1
//   page id=0 file="menu_%s.png"
//   chars count=95
//   char id=65 x=2 y=2 width=20 height=24 xoffset=0 yoffset=4 xadvance=22 page=0
//   kerning first=65 second=86 amount=-2
//
// The descriptor's name and the file of each page are asset paths: each goes through the
// art-resolution folder (its first "%s" becomes the folder) and becomes the asset's resource id,
// unless it already names a resource; the descriptor is read through the file utility. A
// descriptor is taken whole or refused with an error naming the file and the line: a missing or
// bad "common" line, a page outside the declared count or without a file, a glyph outside its
// page or on an undeclared page, a number out of range, the binary form. Unknown tags and keys are
// skipped.
class BMFontConfiguration {
public:
    static constexpr int32_t kMaxPages = 64;
    static constexpr int32_t kMaxTextureSide = 16384;
    static constexpr size_t kMaxGlyphs = 65536;
    static constexpr uint32_t kMaxCharId = 0x10FFFF;

    // Null, with the reason logged, when the descriptor cannot be read or is refused.
    static std::unique_ptr<BMFontConfiguration> create(const std::string& fntFile);
    // The same from bytes already read; `fntFile` names the descriptor in errors.
    static std::unique_ptr<BMFontConfiguration> createWithContent(const Data& content, const std::string& fntFile,
                                                                  std::string* error = nullptr);

    int32_t getCommonHeight() const { return _commonHeight; }
    int32_t getBaseline() const { return _baseline; }
    Size getTextureSize() const { return _textureSize; }
    const std::string& getFontFace() const { return _fontFace; }
    int32_t getFontSize() const { return _fontSize; }
    // The resource ids (or names) of the pages' textures by page id; the first is the atlas.
    const std::vector<std::string>& getPageFiles() const { return _pageFiles; }
    const std::string& getAtlasName() const { return _pageFiles.front(); }
    const std::map<uint32_t, BMFontDef>& getFontDefDictionary() const { return _glyphs; }
    const BMFontDef* getFontDef(uint32_t charID) const;
    // The kerning between two characters (0 when the descriptor gives none).
    int32_t getKerning(uint32_t first, uint32_t second) const;

private:
    BMFontConfiguration() = default;
    bool parse(const std::string& text, std::string& error);

    int32_t _commonHeight = 0;
    int32_t _baseline = 0;
    Size _textureSize;
    std::string _fontFace;
    int32_t _fontSize = 0;
    std::vector<std::string> _pageFiles;
    std::map<uint32_t, BMFontDef> _glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int32_t> _kerning;
};

} // namespace cocos2d
