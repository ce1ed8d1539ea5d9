#include "engine/2d/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/SystemFontBackend.h"

namespace cocos2d {

namespace {
Label::FontBackend& InstalledFontBackend()
{
    static Label::FontBackend backend = MakeSystemFontBackend();
    return backend;
}

size_t LabelCodePoints(const std::string& text, size_t from, size_t to)
{
    size_t count = 0;
    for (size_t i = from; i < to; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

// The fixed-pitch estimate used when no font backend is installed.
Size EstimateLabelSize(const LabelLayoutRequest& request)
{
    const float advance = request.fontSize * 0.5f;
    const float lineHeight = request.fontSize * 1.2f;
    float widest = 0.0f;
    int lines = 0;
    size_t start = 0;
    while (start <= request.text.size()) {
        size_t end = request.text.find('\n', start);
        if (end == std::string::npos) end = request.text.size();
        // Wrap the paragraph at spaces when a width is given.
        float width = 0.0f;
        size_t word = start;
        ++lines;
        while (word < end) {
            size_t space = request.text.find(' ', word);
            if (space == std::string::npos || space > end) space = end;
            float wordWidth = advance * static_cast<float>(LabelCodePoints(request.text, word, space));
            float withSpace = width > 0 ? width + advance + wordWidth : wordWidth;
            if (request.maxWidth > 0 && withSpace > request.maxWidth && width > 0) {
                widest = std::max(widest, width);
                ++lines;
                width = wordWidth;
            } else {
                width = withSpace;
            }
            word = space + 1;
        }
        widest = std::max(widest, width);
        if (end == request.text.size()) break;
        start = end + 1;
    }
    if (request.maxWidth > 0) widest = std::min(widest, std::max(widest, request.maxWidth));
    return Size(widest, lineHeight * static_cast<float>(lines));
}
} // namespace

Size Label::measureText(const LabelLayoutRequest& request)
{
    if (InstalledFontBackend().measure) return InstalledFontBackend().measure(request);
    return EstimateLabelSize(request);
}

Label::Label()
{
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _cascadeOpacity = true;
}

Label* Label::create()
{
    auto* label = new Label();
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize)
{
    Label* label = create();
    label->_fontName = fontFile;
    label->_fontSize = fontSize > 0 ? fontSize : 12.0f;
    label->setString(text);
    return label;
}

void Label::setString(const std::string& text)
{
    // The same text in the same font measures the same (the backend is fixed for the process):
    // a label set every frame to the text it shows keeps its measure, and only its size is
    // applied again (the node may have been resized since).
    if (_measured && text == _text) {
        applyTextSize();
        return;
    }
    _text = text;
    relayout();
}

void Label::setFontName(const std::string& font)
{
    _fontName = font;
    relayout();
}

void Label::setFontSize(float size)
{
    if (!(size > 0.0f) || !std::isfinite(size)) return;
    _fontSize = size;
    relayout();
}

void Label::setDimensions(float width, float height)
{
    _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::setOverflow(Overflow overflow)
{
    _overflow = overflow;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v)
{
    _hAlignment = h;
    _vAlignment = v;
}

LabelLayoutRequest Label::request(float fontSize) const
{
    LabelLayoutRequest r;
    r.text = _text;
    r.fontName = _fontName;
    r.fontSize = fontSize;
    r.maxWidth = _dimensions.width;
    r.hAlignment = _hAlignment;
    r.vAlignment = _vAlignment;
    r.box = _contentSize;
    r.color = Color4B(Color3B(static_cast<uint8_t>(_textColor.r * _displayedColor.r / 255),
                              static_cast<uint8_t>(_textColor.g * _displayedColor.g / 255),
                              static_cast<uint8_t>(_textColor.b * _displayedColor.b / 255)),
                      static_cast<uint8_t>(_textColor.a * _displayedOpacity / 255));
    return r;
}

void Label::relayout()
{
    _measured = true;
    _renderedFontSize = _fontSize;
    _textSize = measureText(request(_fontSize));
    if (_overflow == Overflow::SHRINK && _dimensions.width > 0 && _dimensions.height > 0) {
        // Shrink in small steps; a font below 1 point is not worth drawing.
        while (_renderedFontSize > 1.0f &&
               (_textSize.width > _dimensions.width || _textSize.height > _dimensions.height)) {
            _renderedFontSize = std::max(1.0f, _renderedFontSize - std::max(0.5f, _renderedFontSize * 0.05f));
            _textSize = measureText(request(_renderedFontSize));
        }
    }
    applyTextSize();
}

void Label::applyTextSize()
{
    Size content = _textSize;
    if (_dimensions.width > 0 || _dimensions.height > 0) {
        content = _dimensions;
        if (_overflow == Overflow::RESIZE_HEIGHT) content.height = _textSize.height;
        if (content.width <= 0) content.width = _textSize.width;
        if (content.height <= 0) content.height = _textSize.height;
    }
    setContentSize(content);
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t)
{
    if (_text.empty() || !InstalledFontBackend().draw) return;
    InstalledFontBackend().draw(request(_renderedFontSize), renderer, transform, _positionZ);
}

} // namespace cocos2d
