/*
 * Serves one process-wide bitmap font, rendered with FreeType into a single glyph sheet, to every
 * SysFont object. SysFontState holds the face, the sheet font and a generation number; Bind builds
 * the sheet when there is none and copies its metrics and raw pointer into the object.
 * ReleaseSharedFont drops the sheet and raises the generation, which tells other objects that
 * their pointer is stale. StringWidth and DrawString therefore call BindFor before they touch
 * mImageFont, and BindFor also forces a rebuild when the text brings new characters.
 */
#include "TavoAppFramework/graphics/SysFont.h"

#include <algorithm>
#include <set>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace Tavo {

namespace {

// Windows-1252 codes 128-159 in Unicode; 0 marks the codes the set leaves unassigned.
const std::uint16_t kSysFontCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// mFont owns the sheet font; SysFont objects only point to it. mExtraCodes holds codes above 255
// and, being a set, hands them to the sheet in ascending order without duplicates.
struct SysFontShared {
    std::unique_ptr<ImageFont> mFont;
    std::int64_t mGeneration = 0;
    std::string mFontFile = SysFont::kDefaultFontFile;
    std::string mError;
    std::set<std::uint32_t> mExtraCodes;
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;

    ~SysFontShared() { CloseFace(); }
    // The face goes first, because FT_Done_FreeType also destroys the faces of its library and
    // mFace would then dangle. Clearing both pointers makes a second call harmless.
    void CloseFace() {
        if (mFace)
            FT_Done_Face(mFace);
        if (mLibrary)
            FT_Done_FreeType(mLibrary);
        mFace = nullptr;
        mLibrary = nullptr;
    }
    bool OpenFace() {
        if (mFace)
            return true;
        if (FT_Init_FreeType(&mLibrary) != 0) {
            mLibrary = nullptr;
            mError = "FreeType could not be started";
            return false;
        }
        if (FT_New_Face(mLibrary, mFontFile.c_str(), 0, &mFace) != 0) {
            mFace = nullptr;
            mError = "System font file not found or not a font: " + mFontFile +
                     " (install fonts-dejavu-core or set another file)";
            return false;
        }
        // A width of 0 tells FreeType to use the height for both.
        FT_Set_Pixel_Sizes(mFace, 0, SysFont::kPixelSize);
        mError.clear();
        return true;
    }
};

SysFontShared& SysFontState() {
    static SysFontShared state;
    return state;
}

// The character a sheet code shows: codes up to 255 follow Windows-1252; 0 means the face's
// missing-glyph box (control codes and unassigned positions).
std::uint32_t SysFontUnicodeOf(std::uint32_t code) {
    if (code < 32 || code == 127)
        return 0;
    // Code 128 reads entry 0, the euro sign 0x20AC; code 129 reads a 0 and so ends up as the box.
    // Codes from 160 up are the same in Unicode.
    if (code >= 128 && code < 160)
        return kSysFontCp1252High[code - 128];
    return code;
}

struct SysFontGlyph {
    std::uint32_t mCode = 0;
    int mLeft = 0, mTop = 0, mWidth = 0, mRows = 0, mAdvance = 0;
    std::vector<std::uint8_t> mCoverage;
};

// Renders the glyphs, packs them into cells, then writes one character record for each. If the
// face can't be opened, the list stays empty and the result is a font with a 1 by 1 sheet and zero
// height. Bind thus still has a font to read, and no new attempt is made until that font is
// released.
void SysFontBuild(SysFontShared& state) {
    std::vector<SysFontGlyph> glyphs;
    int ascent = 0, height = 0;
    if (state.OpenFace()) {
        FT_Face face = state.mFace;
        // FreeType metrics are in 64ths of a pixel, and both are rounded away from the baseline:
        // an ascender of 600 gives 10, a descender of -200 gives 4, for a height of 14.
        ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
        height = ascent + descent;
        std::vector<std::uint32_t> codes;
        for (std::uint32_t c = 0; c < 256; ++c)
            codes.push_back(c);
        codes.insert(codes.end(), state.mExtraCodes.begin(), state.mExtraCodes.end());
        for (std::uint32_t code : codes) {
            SysFontGlyph g;
            g.mCode = code;
            if (code == 10 || code == 13) {  // line breaks take no room
                glyphs.push_back(g);
                continue;
            }
            std::uint32_t unicode = code <= 255 ? SysFontUnicodeOf(code) : code;
            // Glyph index 0 is the face's missing-glyph box.
            FT_UInt index = unicode ? FT_Get_Char_Index(face, unicode) : 0;
            // A glyph that fails to load keeps its cell but has no pixels and no advance.
            if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
                glyphs.push_back(g);
                continue;
            }
            FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            g.mLeft = slot->bitmap_left;
            g.mTop = slot->bitmap_top;
            // Rounded to the nearest pixel: 500 / 64 = 7.8 becomes 8.
            g.mAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
            // A bitmap that is not 8-bit grey or is over 256 pixels in either direction is left
            // out, though its advance still counts. The coverage is copied because the next
            // FT_Load_Glyph reuses the slot.
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer && bm.width <= 256 &&
                bm.rows <= 256) {
                g.mWidth = static_cast<int>(bm.width);
                g.mRows = static_cast<int>(bm.rows);
                g.mCoverage.resize(static_cast<std::size_t>(g.mWidth) * g.mRows);
                for (int y = 0; y < g.mRows; ++y)
                    for (int x = 0; x < g.mWidth; ++x)
                        g.mCoverage[static_cast<std::size_t>(y) * g.mWidth + x] =
                            bm.buffer[y * bm.pitch + x];
            }
            glyphs.push_back(std::move(g));
        }
    }
    // One cell per glyph, 32 to a row.
    int cellW = 1, cellH = 1;
    for (const SysFontGlyph& g : glyphs) {
        // The extra column and row stay transparent, so neighbouring glyphs do not touch.
        cellW = std::max(cellW, g.mWidth + 1);
        cellH = std::max(cellH, g.mRows + 1);
    }
    const int columns = 32;
    // Rounds up: 256 glyphs fill 8 rows, and a 257th starts a ninth.
    int rows = std::max<int>(1, static_cast<int>((glyphs.size() + columns - 1) / columns));
    int sheetW = glyphs.empty() ? 1 : columns * cellW;
    int sheetH = glyphs.empty() ? 1 : rows * cellH;
    // Every texel is white and only alpha carries the glyph shape, so filtering at an edge brings
    // in no dark colour.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(sheetW) * sheetH, 0x00FFFFFFu);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const SysFontGlyph& g = glyphs[i];
        int cx = static_cast<int>(i % columns) * cellW;
        int cy = static_cast<int>(i / columns) * cellH;
        for (int y = 0; y < g.mRows; ++y)
            for (int x = 0; x < g.mWidth; ++x)
                pixels[static_cast<std::size_t>(cy + y) * sheetW + cx + x] =
                    (static_cast<std::uint32_t>(g.mCoverage[static_cast<std::size_t>(y) * g.mWidth + x]) << 24) |
                    0x00FFFFFFu;
    }
    // A block of opaque white in the line break's empty cell, a texel in from every side so no
    // glyph's filtered edge reads it: plain fills drawn beside text can sample it and go to the
    // GPU in the text's own draw.
    for (std::size_t i = 0; i < glyphs.size() && cellW >= 5 && cellH >= 5; ++i) {
        if (glyphs[i].mCode != 10)
            continue;
        const int cx = static_cast<int>(i % columns) * cellW;
        const int cy = static_cast<int>(i / columns) * cellH;
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 3; ++x)
                pixels[static_cast<std::size_t>(cy + y) * sheetW + cx + x] = 0xFFFFFFFFu;
        break;
    }
    auto sheet = std::make_shared<MemoryImage>();
    sheet->SetPixels(pixels.data(), sheetW, sheetH, true);
    auto font = std::make_unique<ImageFont>(sheet);
    FontLayer& layer = font->GetFontData()->mFontLayerList.front();
    layer.mAscent = ascent;
    layer.mHeight = height;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const SysFontGlyph& g = glyphs[i];
        FontCharInfo* rec = layer.mCharData.Get(g.mCode, true);
        if (!rec)
            continue;
        rec->mRectX = static_cast<int>(i % columns) * cellW;
        rec->mRectY = static_cast<int>(i / columns) * cellH;
        rec->mRectWidth = g.mWidth;
        rec->mRectHeight = g.mRows;
        rec->mOffsetX = g.mLeft;
        // mTop counts upwards from the baseline, while the offset counts down from the top of the
        // line: ascent 10 and top 8 give 2.
        rec->mOffsetY = ascent - g.mTop;
        rec->mWidth = g.mAdvance;
    }
    font->BuildActiveLayers();
    font->mActiveListValid = true;
    // Published last, once the sheet and its records are complete.
    state.mFont = std::move(font);
}

}  // namespace

SysFont::SysFont() {
    Bind();
}

// The arguments are ignored, so whatever is asked for, the object shows the one shared face at
// kPixelSize.
SysFont::SysFont(const std::string&, int, bool, bool, bool) {
    Bind();
}

// Binds afresh instead of copying the fields, so a copy of a stale object starts with a current
// pointer and generation.
SysFont::SysFont(const SysFont&) : Font() {
    Bind();
}

RtClass* SysFont::StaticRtClass() {
    static RtClass* cls = nullptr;
    if (cls)
        return cls;
    return ResourceClass::GetOrCreateResourceClass(cls, "SysFont", &Font::StaticRtClass,
                                                   &SysFont::CreateInstance);
}

RtClass* SysFont::GetRtClass() const {
    return StaticRtClass();
}

RtObject* SysFont::CreateInstance() {
    return new SysFont();
}

std::unique_ptr<Font> SysFont::Duplicate() const {
    return std::make_unique<SysFont>(*this);
}

// Only notes the path; the file is opened at the next build, and a failure then shows in
// GetLastError. The extra codes are dropped because they were checked against the old face.
void SysFont::SetFontFile(const std::string& path) {
    SysFontShared& state = SysFontState();
    if (state.mFontFile == path)
        return;
    ReleaseSharedFont();
    state.CloseFace();
    state.mExtraCodes.clear();
    state.mFontFile = path;
}

const std::string& SysFont::GetFontFile() { return SysFontState().mFontFile; }

const std::string& SysFont::GetLastError() {
    return SysFontState().mError;
}

// Pointers obtained from GetSharedFont die here. The face stays open, so a rebuild need not load
// the file again.
void SysFont::ReleaseSharedFont() {
    SysFontShared& state = SysFontState();
    state.mFont.reset();
    ++state.mGeneration;
}

// Null until some object has bound, and again after a release.
ImageFont* SysFont::GetSharedFont() {
    return SysFontState().mFont.get();
}

// Copies the metrics by value, so an object keeps the old ones until it binds again.
void SysFont::Bind() {
    SysFontShared& state = SysFontState();
    if (!state.mFont)
        SysFontBuild(state);
    ImageFont* shared = state.mFont.get();
    mAscent = shared->GetAscent();
    mAscentPadding = shared->GetAscentPadding();
    mHeight = shared->GetHeight();
    mLineSpacingOffset = shared->GetLineSpacingOffset();
    mImageFont = shared;
    mGeneration = state.mGeneration;
}

// With U+03A9 in the text and in the face, the code is added, the sheet released and this object
// bound to a new one. Another SysFont still holds the older generation and rebinds on its own next
// call.
void SysFont::BindFor(const std::wstring& text) {
    SysFontShared& state = SysFontState();
    // Characters beyond the first 256 that the face has join the sheet on first use.
    bool grow = false;
    if (state.mFace) {
        for (wchar_t ch : text) {
            auto code = static_cast<std::uint32_t>(ch);
            if (code <= 255 || code > 0xFFFF || state.mExtraCodes.count(code) ||
                state.mExtraCodes.size() >= static_cast<std::size_t>(kMaxExtraGlyphs))
                continue;
            // Characters the face lacks are not recorded, so they neither use up kMaxExtraGlyphs
            // nor cause a rebuild.
            if (FT_Get_Char_Index(state.mFace, code) == 0)
                continue;
            state.mExtraCodes.insert(code);
            grow = true;
        }
    }
    // One release after the loop means one rebuild, however many characters were new.
    if (grow)
        ReleaseSharedFont();
    if (mGeneration != state.mGeneration || !state.mFont)
        Bind();
}

int SysFont::StringWidth(const std::wstring& text) {
    BindFor(text);
    return mImageFont->StringWidth(text);
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                         const Rect& clipRect) {
    // Must come first, since it may replace the font that mImageFont points to.
    BindFor(text);
    mImageFont->DrawString(g, x, y, text, color, clipRect);
}

}  // namespace Tavo
