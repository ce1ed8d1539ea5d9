#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/graphics/Font.h"

namespace Tavo {

class ImageFont;

// The font asked for by face name and point size instead of by a descriptor (manifest entries
// with a "!sys" face, the widgets' default font). Every system font draws with one shared
// image font whose glyph sheet is rasterised with FreeType from one TrueType file; the face
// name, point size and style flags are accepted and change nothing.
//
// The sheet starts with the Windows-1252 set (codes 0-255); characters beyond it that the face
// has are added when text first asks for them (up to kMaxExtraGlyphs), which rebuilds the
// shared font. When the font file is missing the shared font has no glyphs, measures every
// string as 0 and GetLastError says which file was looked for.
//
// Why a TrueType face and not a fixed 12 x 16 bitmap sheet of the 256 Windows-1252 cells compiled
// into the program: the texts these fonts draw are names players chose and texts of every
// locale, and a Windows-1252 sheet would draw a hollow box for every letter beyond it; the face
// covers them, and its glyphs are smoothed where a one-bit sheet's are not. Everything else (one
// shared image font, rebound by generation; face name, size and styles ignored) is as it would
// be over a sheet.
class SysFont : public Font {
public:
    static constexpr const char* kDefaultFontFile =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int kPixelSize = 13;
    static constexpr int kMaxExtraGlyphs = 2048;

    SysFont();
    SysFont(const std::string& faceName, int pointSize, bool bold = false, bool italic = false,
            bool underline = false);
    SysFont(const SysFont& other);
    ~SysFont() override = default;

    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return false; }
    static RtObject* CreateInstance();

    int StringWidth(const std::wstring& text) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clipRect) override;
    std::unique_ptr<Font> Duplicate() const override;

    // The TrueType file of every system font (a setting; kDefaultFontFile by default).
    // Changing it releases the shared font.
    static void SetFontFile(const std::string& path);
    static const std::string& GetFontFile();
    // Why the shared font has no glyphs; empty when it has them.
    static const std::string& GetLastError();
    // Deletes the shared font; system fonts bind a fresh one on their next use.
    static void ReleaseSharedFont();
    static ImageFont* GetSharedFont();

    bool mDrawShadow = false;
    bool mSimulateStyle = false;

private:
    void Bind();
    void BindFor(const std::wstring& text);

    ImageFont* mImageFont = nullptr;
    std::int64_t mGeneration = -1;
};

}  // namespace Tavo
