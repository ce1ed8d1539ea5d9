#include "engine/2d/SystemFontBackend.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/FontLayer.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace cocos2d {

namespace {

// One system font for every label; it binds to the shared glyph sheet and follows its rebuilds.
Tavo::SysFont& LabelSystemFont()
{
    static Tavo::SysFont* font = new Tavo::SysFont("Sans", Tavo::SysFont::kPixelSize);
    return *font;
}

float SystemFontScale(const LabelLayoutRequest& request)
{
    return request.fontSize / static_cast<float>(Tavo::SysFont::kPixelSize);
}

struct SystemFontLine {
    std::wstring text;
    float width = 0.0f;  // in label points
};

// Breaks the text into lines: at '\n', and at spaces where a line would pass the width.
std::vector<SystemFontLine> LayOutSystemFontLines(const LabelLayoutRequest& request)
{
    Tavo::SysFont& font = LabelSystemFont();
    const float scale = SystemFontScale(request);
    auto widthOf = [&](const std::wstring& text) { return static_cast<float>(font.StringWidth(text)) * scale; };
    std::vector<SystemFontLine> lines;
    const std::wstring text = Tavo::Utf8ToWideString(request.text);
    size_t start = 0;
    while (true) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.pop_back();
        SystemFontLine line;
        size_t word = 0;
        bool first = true;
        while (word <= paragraph.size()) {
            size_t space = paragraph.find(L' ', word);
            if (space == std::wstring::npos) space = paragraph.size();
            std::wstring piece = paragraph.substr(word, space - word);
            std::wstring joined = first ? piece : line.text + L' ' + piece;
            float joinedWidth = widthOf(joined);
            if (!first && request.maxWidth > 0 && joinedWidth > request.maxWidth) {
                lines.push_back(line);
                line.text = piece;
                line.width = widthOf(piece);
            } else {
                line.text = std::move(joined);
                line.width = joinedWidth;
            }
            first = false;
            word = space + 1;
        }
        lines.push_back(std::move(line));
        if (end >= text.size()) break;
        start = end + 1;
    }
    return lines;
}

float SystemFontLineHeight(const LabelLayoutRequest& request)
{
    return static_cast<float>(LabelSystemFont().GetLineSpacing()) * SystemFontScale(request);
}

Size MeasureWithSystemFont(const LabelLayoutRequest& request)
{
    std::vector<SystemFontLine> lines = LayOutSystemFontLines(request);
    float widest = 0.0f;
    for (const SystemFontLine& line : lines) widest = std::max(widest, line.width);
    return Size(widest, SystemFontLineHeight(request) * static_cast<float>(lines.size()));
}

// The glyph sheet as a texture, made again when the system font rebuilds its sheet.
struct SystemFontSheet {
    std::weak_ptr<Tavo::Image> source;
    Texture2D* texture = nullptr;  // kept for the life of the process
};

Texture2D* SystemFontSheetTexture(const Tavo::FontLayer& layer)
{
    static SystemFontSheet* sheet = new SystemFontSheet();
    Tavo::MemoryImage* image = layer.mImage ? layer.mImage->ToMemoryImage() : nullptr;
    if (!image) return nullptr;
    if (sheet->texture && sheet->source.lock().get() == layer.mImage.get()) return sheet->texture;
    Texture2D* texture = Texture2D::createFromARGBWords(image->GetPixels(), image->GetWidth(), image->GetHeight());
    if (!texture) return nullptr;
    if (sheet->texture) sheet->texture->release();
    sheet->texture = texture;
    sheet->source = layer.mImage;
    return texture;
}

void DrawWithSystemFont(const LabelLayoutRequest& request, Renderer* renderer, const AffineTransform& transform,
                        float z)
{
    if (!renderer || request.color.a == 0)
        return;
    Tavo::ImageFont* shared = Tavo::SysFont::GetSharedFont();
    if (renderer->isDiscarding()) {
        // A frame nobody looks at lays out no glyphs, but the sheet they would draw from is made
        // ready as a sprite's picture is: otherwise a screen of text alone (a question over the
        // loading screen) makes no picture before its first drawn frame, which then uploads the
        // sheet and, no warm pass having run, has the driver build the code of its draw states.
        if (shared && !shared->GetFontData()->mFontLayerList.empty())
            renderer->prepareTexture(SystemFontSheetTexture(shared->GetFontData()->mFontLayerList.front()));
        return;
    }
    // Laying out may grow the sheet (characters beyond the first 256), so fetch it afterwards.
    std::vector<SystemFontLine> lines = LayOutSystemFontLines(request);
    shared = Tavo::SysFont::GetSharedFont();
    if (!shared || shared->GetFontData()->mFontLayerList.empty()) return;
    Tavo::FontLayer& layer = shared->GetFontData()->mFontLayerList.front();
    Texture2D* texture = SystemFontSheetTexture(layer);
    if (!texture) return;
    const float scale = SystemFontScale(request);
    const float lineHeight = SystemFontLineHeight(request);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    const float sheetWidth = static_cast<float>(texture->getPixelsWide());
    const float sheetHeight = static_cast<float>(texture->getPixelsHigh());
    // Node space has y up: the first line's top edge, then one line height down per line.
    float lineTop = request.box.height;
    if (request.vAlignment == TextVAlignment::CENTER) lineTop = (request.box.height + blockHeight) / 2.0f;
    if (request.vAlignment == TextVAlignment::BOTTOM) lineTop = blockHeight;
    for (const SystemFontLine& line : lines) {
        float pen = 0.0f;
        if (request.hAlignment == TextHAlignment::CENTER) pen = (request.box.width - line.width) / 2.0f;
        if (request.hAlignment == TextHAlignment::RIGHT) pen = request.box.width - line.width;
        wchar_t previous = 0;
        for (wchar_t ch : line.text) {
            const Tavo::FontCharInfo* glyph = layer.mCharData.Get(static_cast<uint32_t>(ch), false);
            if (glyph && glyph->mRectWidth > 0 && glyph->mRectHeight > 0) {
                const float left = pen + static_cast<float>(glyph->mOffsetX) * scale;
                const float top = lineTop - static_cast<float>(glyph->mOffsetY) * scale;
                const float w = static_cast<float>(glyph->mRectWidth) * scale;
                const float h = static_cast<float>(glyph->mRectHeight) * scale;
                renderer->addQuad(texture, MakeQuad(transform, Rect(left, top - h, w, h), request.color,
                                                    static_cast<float>(glyph->mRectX) / sheetWidth,
                                                    static_cast<float>(glyph->mRectY) / sheetHeight,
                                                    static_cast<float>(glyph->mRectX + glyph->mRectWidth) / sheetWidth,
                                                    static_cast<float>(glyph->mRectY + glyph->mRectHeight) / sheetHeight,
                                                    z));
            }
            pen += static_cast<float>(shared->CharWidthKern(ch, previous)) * scale;
            previous = ch;
        }
        lineTop -= lineHeight;
    }
}

} // namespace

Label::FontBackend MakeSystemFontBackend()
{
    Tavo::SysFont& font = LabelSystemFont();
    if (!Tavo::SysFont::GetLastError().empty() || font.GetHeight() <= 0) return {};
    return Label::FontBackend{MeasureWithSystemFont, DrawWithSystemFont};
}

} // namespace cocos2d
