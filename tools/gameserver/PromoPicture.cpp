#include "tools/gameserver/PromoPicture.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

struct PromoCanvas {
    int width;
    int height;
    std::string rgb;  // three bytes a pixel, rows top down

    void Blend(int x, int y, uint32_t colour, int alpha)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0)
            return;
        char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        for (int c = 0; c < 3; ++c) {
            const int over = (colour >> (16 - 8 * c)) & 0xFF;
            const int under = static_cast<unsigned char>(p[c]);
            p[c] = static_cast<char>(under + (over - under) * alpha / 255);
        }
    }
};

uint32_t ScaledPromoColour(uint32_t colour, int percent)
{
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8)
        out |= static_cast<uint32_t>(std::min(255, static_cast<int>((colour >> shift) & 0xFF) * percent / 100)) << shift;
    return out;
}

struct PromoFaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct PromoFontLibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

// The advance of `text` at the face's size, in pixels; the text is ASCII (others are skipped).
int PromoTextWidth(FT_Face face, const std::string& text)
{
    int width = 0;
    for (unsigned char c : text)
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
            width += static_cast<int>(face->glyph->advance.x >> 6);
    return width;
}

// Sets `text` centred on the picture with its baseline at `baseline`; false when it does not fit.
bool DrawPromoLine(PromoCanvas& canvas, FT_Face face, const std::string& text, int baseline, uint32_t colour)
{
    const int width = PromoTextWidth(face, text);
    if (width > canvas.width - 40)
        return false;
    int penX = (canvas.width - width) / 2;
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
                canvas.Blend(penX + glyph->bitmap_left + static_cast<int>(column),
                             baseline - glyph->bitmap_top + static_cast<int>(row), colour,
                             bitmap.buffer[row * bitmap.pitch + column]);
        penX += static_cast<int>(glyph->advance.x >> 6);
    }
    return true;
}

std::string DrawPromoPicturePng(const PromoPictureText& text)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return std::string();
    const std::unique_ptr<FT_LibraryRec_, PromoFontLibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), PromoPictureFontPath().c_str(), 0, &rawFace) != 0)
        return std::string();
    const std::unique_ptr<FT_FaceRec_, PromoFaceDeleter> face(rawFace);

    PromoCanvas canvas{kPromoPictureWidth, kPromoPictureHeight, {}};
    canvas.rgb.reserve(static_cast<size_t>(canvas.width) * canvas.height * 3);
    // A ground that darkens downwards, a pale band behind the title and a coin above it.
    // Laid a row at a time: the ground's colour changes every few rows, and a byte at a time it
    // took most of the picture's drawing in the sanitized test build.
    std::string line;
    uint32_t lineColour = 0;
    for (int y = 0; y < canvas.height; ++y) {
        const uint32_t row = ScaledPromoColour(text.colour, 110 - 50 * y / canvas.height);
        if (line.empty() || row != lineColour) {
            const char pixel[3] = {static_cast<char>((row >> 16) & 0xFF), static_cast<char>((row >> 8) & 0xFF),
                                   static_cast<char>(row & 0xFF)};
            line.clear();
            for (int x = 0; x < canvas.width; ++x)
                line.append(pixel, 3);
            lineColour = row;
        }
        canvas.rgb += line;
    }
    const int coinX = canvas.width / 2, coinY = 170, coinRadius = 90;
    for (int y = coinY - coinRadius; y <= coinY + coinRadius; ++y)
        for (int x = coinX - coinRadius; x <= coinX + coinRadius; ++x) {
            const int d2 = (x - coinX) * (x - coinX) + (y - coinY) * (y - coinY);
            if (d2 <= coinRadius * coinRadius)
                canvas.Blend(x, y, d2 <= (coinRadius - 14) * (coinRadius - 14) ? 0xF2C230 : 0xC8901A, 255);
        }
    for (int y = 300; y < 390; ++y)
        for (int x = 0; x < canvas.width; ++x)
            canvas.Blend(x, y, 0xFFFFFF, 60);

    FT_Set_Pixel_Sizes(face.get(), 0, 56);
    if (!DrawPromoLine(canvas, face.get(), text.title, 366, 0xFFFFFF))
        return std::string();
    FT_Set_Pixel_Sizes(face.get(), 0, 28);
    int baseline = 450;
    for (const std::string& line : text.lines) {
        if (baseline > canvas.height - 20 || !DrawPromoLine(canvas, face.get(), line, baseline, 0xFFF4D0))
            return std::string();
        baseline += 44;
    }
    return RgbPng(canvas.width, canvas.height, canvas.rgb);
}

}  // namespace

std::string PromoPictureFontPath() { return std::string(TAVO_SERVER_FONT_DIR) + "/DejaVuSans-Bold.ttf"; }

std::string PromoPicturePng(const PromoPictureText& text)
{
    // The picture depends on its texts alone (the font is the build's): each is drawn and encoded
    // once a process, not at every fetch of a promotion's picture. A few promotions are
    // configured at a time; past kKept different ones the rest are drawn each time.
    using Key = std::tuple<std::string, std::vector<std::string>, uint32_t>;
    constexpr std::size_t kKept = 64;
    static std::mutex mutex;
    static std::map<Key, std::string> drawn;
    Key key(text.title, text.lines, text.colour);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto found = drawn.find(key);
        if (found != drawn.end())
            return found->second;
    }
    std::string png = DrawPromoPicturePng(text);
    if (!png.empty()) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (drawn.size() < kKept)
            drawn.emplace(std::move(key), png);
    }
    return png;
}

}  // namespace TavoServer
