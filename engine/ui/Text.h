#pragma once

#include <string>

#include "engine/2d/Label.h"
#include "engine/ui/Widget.h"

namespace cocos2d {
namespace ui {

// A text widget over a label. Without a text area the widget takes the measured size of the
// text; with one (setTextAreaSize) the text wraps to the area's width, and with the resize-height
// overflow the height then grows to fit the wrapped text.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const;
    void setTextAreaSize(const Size& size);
    Size getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void setOverflow(Label::Overflow overflow);
    Label::Overflow getOverflow() const;
    void enableOutline(const Color4B& color, int size);
    void disableEffect();
    // The size the text needs with the current font, size and area.
    Size getAutoRenderSize() const;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

protected:
    Text() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void labelChanged();

    Label* _label = nullptr;  // a protected child
};

} // namespace ui
} // namespace cocos2d
