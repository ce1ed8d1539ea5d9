#include "tools/assets/TextImageFont.h"

#include <memory>
#include <sstream>

#include "TavoAppFramework/graphics/FontLayer.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/SysFont.h"

namespace Tavo::DefaultAssets {

namespace {

// Characters beyond Latin-1 that the game's texts use; the rasteriser adds them to its sheet
// when a text first asks for them.
const wchar_t kTextImageFontExtras[] = L"\u2013\u2014\u2018\u2019\u201C\u201D\u2022\u2026\u20AC\u2122";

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

}  // namespace

bool MakeTextImageFont(const std::string& fontFile, const std::string& sheetName, int layerPointSize, int pointSize,
                       TextImageFont& out, std::string& error)
{
    SysFont::SetFontFile(fontFile);
    SysFont rasteriser;
    rasteriser.StringWidth(kTextImageFontExtras);
    ImageFont* drawn = SysFont::GetSharedFont();
    FontLayer* layer = drawn && !drawn->GetFontData()->mFontLayerList.empty()
                           ? &drawn->GetFontData()->mFontLayerList.front()
                           : nullptr;
    auto* image = layer ? dynamic_cast<MemoryImage*>(layer->mImage.get()) : nullptr;
    const uint32_t* pixels = image ? image->GetPixels() : nullptr;
    if (!SysFont::GetLastError().empty() || pixels == nullptr) {
        error = "cannot draw the text font from " + fontFile + ": " + SysFont::GetLastError();
        SysFont::ReleaseSharedFont();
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
    text << "\xEF\xBB\xBF"
         << "SetDefaultPointSize " << pointSize << ";\n"
         << "CreateLayer Main;\n"
         << "LayerSetImage Main \"" << sheetName << "\";\n"
         << "LayerSetPointSize Main " << layerPointSize << ";\n"
         << "LayerSetAscent Main " << layer->mAscent << ";\n"
         << "LayerSetHeight Main " << layer->mHeight << ";\n"
         << "LayerSetImageMap Main (" << chars.str() << ") (" << rects.str() << ");\n"
         << "LayerSetCharWidths Main (" << chars.str() << ") (" << widths.str() << ");\n"
         << "LayerSetCharOffsets Main (" << chars.str() << ") (" << offsets.str() << ");\n";
    out.descriptor = text.str();
    // The process's own system fonts start again from their default sheet.
    SysFont::ReleaseSharedFont();
    SysFont::SetFontFile(SysFont::kDefaultFontFile);
    return true;
}

}  // namespace Tavo::DefaultAssets
