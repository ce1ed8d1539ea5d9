#include "tools/assets/TextImageFont.h"

#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "TavoAppFramework/graphics/FontLayer.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/SysFont.h"

namespace Tavo::DefaultAssets {

namespace {

// Characters beyond Latin-1 that the program's texts use (punctuation, the price signs, the
// boost cards' unlimited sign), the Windows-1252 signs a typed name may hold, and the
// alphabets of player names: Latin Extended-A, Greek and Cyrillic. The rasteriser adds each the
// face has to its sheet when a text first asks for it.
std::wstring TextImageFontExtras()
{
    std::wstring codes = L"\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2020\u2021\u2022\u2026\u2030"
                         L"\u2039\u203A\u20AC\u20B9\u2122\u221E\u0192\u02C6\u02DC";
    for (const auto& [first, last] : {std::pair{0x0100, 0x017F}, std::pair{0x0370, 0x03FF}, std::pair{0x0400, 0x04FF}})
        for (int code = first; code <= last; ++code)
            codes += static_cast<wchar_t>(code);
    return codes;
}

// Whether a sheet code stands for itself in text: printable ASCII, Latin-1 letters and signs
// and the extra characters (the sheet's 128 to 159 are Windows-1252 cells, not characters).
bool TextImageFontKeeps(uint32_t code) { return (code >= 32 && code < 127) || code >= 160; }

// A one-character descriptor string in UTF-8, quote and backslash escaped.
std::string TextImageFontQuoted(uint32_t code)
{
    std::string utf8;
    if (code < 0x80) {
        if (code == '"' || code == '\\')
            utf8 += '\\';
        utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
        utf8 += static_cast<char>(0xC0 | (code >> 6));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        utf8 += static_cast<char>(0xE0 | (code >> 12));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
    return "\"" + utf8 + "\"";
}

// Sets the system fonts' file for the scope and gives back the one set before on every way out,
// so drawing a sheet leaves the process's own system fonts as they were.
class SysFontFileScope {
public:
    explicit SysFontFileScope(const std::string& file) : mEarlier(SysFont::GetFontFile())
    {
        SysFont::SetFontFile(file);
    }
    // Setting another file releases the shared font drawn from this one.
    ~SysFontFileScope() { SysFont::SetFontFile(mEarlier); }
    SysFontFileScope(const SysFontFileScope&) = delete;
    SysFontFileScope& operator=(const SysFontFileScope&) = delete;

private:
    std::string mEarlier;
};

}  // namespace

std::string TextImageFont::Descriptor(int pointSize) const
{
    return "\xEF\xBB\xBFSetDefaultPointSize " + std::to_string(pointSize) + ";\n" + layer;
}

bool MakeTextImageFont(const std::string& fontFile, const std::string& sheetName, int layerPointSize,
                       TextImageFont& out, std::string& error)
{
    const SysFontFileScope scope(fontFile);
    SysFont rasteriser;
    rasteriser.StringWidth(TextImageFontExtras());
    ImageFont* drawn = SysFont::GetSharedFont();
    FontLayer* layer = drawn && !drawn->GetFontData()->mFontLayerList.empty()
                           ? &drawn->GetFontData()->mFontLayerList.front()
                           : nullptr;
    auto* image = layer ? dynamic_cast<MemoryImage*>(layer->mImage.get()) : nullptr;
    const uint32_t* pixels = image ? image->GetPixels() : nullptr;
    if (!SysFont::GetLastError().empty() || pixels == nullptr) {
        error = "cannot draw the text font from " + fontFile + ": " + SysFont::GetLastError();
        return false;
    }
    out.sheet = GemArt::Canvas(image->GetWidth(), image->GetHeight());
    out.sheet.pixels.assign(pixels, pixels + out.sheet.pixels.size());

    std::ostringstream chars, rects, widths, offsets;
    for (const FontCharInfo& record : layer->mCharData.Records()) {
        const uint32_t code = layer->mCharData.CharOf(record);
        if (!TextImageFontKeeps(code))
            continue;
        chars << TextImageFontQuoted(code) << ' ';
        rects << '(' << record.mRectX << ' ' << record.mRectY << ' ' << record.mRectWidth << ' ' << record.mRectHeight
              << ") ";
        widths << record.mWidth << ' ';
        offsets << '(' << record.mOffsetX << ' ' << record.mOffsetY << ") ";
    }
    std::ostringstream text;
    text << "CreateLayer Main;\n"
         << "LayerSetImage Main \"" << sheetName << "\";\n"
         << "LayerSetPointSize Main " << layerPointSize << ";\n"
         << "LayerSetAscent Main " << layer->mAscent << ";\n"
         << "LayerSetHeight Main " << layer->mHeight << ";\n"
         << "LayerSetImageMap Main (" << chars.str() << ") (" << rects.str() << ");\n"
         << "LayerSetCharWidths Main (" << chars.str() << ") (" << widths.str() << ");\n"
         << "LayerSetCharOffsets Main (" << chars.str() << ") (" << offsets.str() << ");\n";
    out.layer = text.str();
    return true;
}

}  // namespace Tavo::DefaultAssets
