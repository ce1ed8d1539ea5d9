#pragma once

#include <functional>
#include <string>

#include "engine/2d/Node.h"

namespace cocos2d {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// What a font backend needs to measure or draw a label.
struct LabelLayoutRequest {
    std::string text;
    std::string fontName;
    float fontSize = 12.0f;
    float maxWidth = 0.0f;  // 0: no wrapping
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
    Size box;  // the area the text is placed in (content size) when drawing
    Color4B color;
};

// Text in one font and size. The glyphs come from the installed font backend: by default the
// framework's FreeType system font (see SystemFontBackend.h). A backend without a measure
// function (or no font file) leaves labels on a fixed-pitch estimate (each character half the
// font size wide, lines 1.2 font sizes apart, wrapped at spaces); without a draw function they
// draw nothing.
class Label : public Node {
public:
    enum class Overflow {
        NONE,           // the content size follows the text
        CLAMP,          // the dimensions stand; text outside them is cut
        SHRINK,         // the font shrinks until the text fits the dimensions
        RESIZE_HEIGHT,  // the width stands, the height grows to fit the wrapped text
    };

    struct FontBackend {
        std::function<Size(const LabelLayoutRequest&)> measure;
        std::function<void(const LabelLayoutRequest&, Renderer*, const AffineTransform&, float z)> draw;
    };
    static Size measureText(const LabelLayoutRequest& request);

    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // The rendered size of the font after SHRINK.
    float getRenderedFontSize() const { return _renderedFontSize; }
    // (0, 0): no fixed area.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    void enableOutline(const Color4B& color, int size) { _outlineColor = color; _outlineSize = size; }
    void disableEffect() { _outlineSize = 0; }
    int getOutlineSize() const { return _outlineSize; }
    // The size of the text itself, laid out with the current settings.
    Size getTextSize() const { return _textSize; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

private:
    Label();
    // Measures the text and applies its size.
    void relayout();
    // The content size from the measured text and the dimensions.
    void applyTextSize();
    LabelLayoutRequest request(float fontSize) const;

    std::string _text;
    std::string _fontName;
    float _fontSize = 12.0f;
    float _renderedFontSize = 12.0f;
    Size _dimensions;
    Overflow _overflow = Overflow::NONE;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor;
    int _outlineSize = 0;
    Size _textSize;
    bool _measured = false;  // _textSize holds the measure of the settings above
};

} // namespace cocos2d
