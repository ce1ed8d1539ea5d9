/*
 * Wraps a Label in a widget and keeps the two sizes in step. The label holds the text, font,
 * colour and alignment; the widget's getters read them back from it rather than from copies.
 * Setters that can alter the measured size pass through labelChanged, which resizes the widget
 * when it follows its content and then recentres the label. init has to run before the setters,
 * since it creates the label they dereference.
 */
#include "engine/ui/Text.h"

namespace cocos2d {
namespace ui {

Text* Text::create()
{
    return InitAndAutorelease(new Text());
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize)
{
    Text* widget = create();
    if (!widget) return nullptr;
    widget->setFontName(fontName);
    widget->setFontSize(fontSize);
    widget->setString(text);
    return widget;
}

bool Text::init()
{
    if (!Widget::init()) return false;
    // The widget starts out following its content, so labelChanged copies the label's size into
    // it.
    _ignoreSize = true;
    _label = Label::create();
    addProtectedChild(_label, -1);
    return true;
}

Widget* Text::createCloneInstance()
{
    return Text::create();
}

void Text::copySpecialProperties(Widget* model)
{
    auto* text = dynamic_cast<Text*>(model);
    // A model of another type leaves this widget as it is.
    if (!text) return;
    setFontName(text->getFontName());
    setFontSize(text->getFontSize());
    setTextAreaSize(text->getTextAreaSize());
    setOverflow(text->getOverflow());
    setTextHorizontalAlignment(text->getTextHorizontalAlignment());
    setTextVerticalAlignment(text->getTextVerticalAlignment());
    setTextColor(text->getTextColor());
    setString(text->getString());
    if (text->_label->getOutlineSize() > 0) enableOutline(Color4B::BLACK, text->_label->getOutlineSize());
}

void Text::labelChanged()
{
    // With _ignoreSize off the content size stays as it was set, and only the label is placed
    // again.
    if (_ignoreSize) Node::setContentSize(getVirtualRendererSize());
    // Called directly so that the label is recentred even when the widget's own size did not
    // change.
    onSizeChanged();
}

void Text::setString(const std::string& text)
{
    _label->setString(text);
    labelChanged();
}

const std::string& Text::getString() const
{
    return _label->getString();
}

void Text::setFontSize(float size)
{
    _label->setFontSize(size);
    labelChanged();
}

float Text::getFontSize() const
{
    return _label->getFontSize();
}

void Text::setFontName(const std::string& name)
{
    _label->setFontName(name);
    labelChanged();
}

const std::string& Text::getFontName() const
{
    return _label->getFontName();
}

void Text::setTextAreaSize(const Size& size)
{
    _label->setDimensions(size.width, size.height);
    labelChanged();
}

Size Text::getTextAreaSize() const
{
    return _label->getDimensions();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    // The label takes both alignments in one call, so the other axis is passed back unchanged.
    _label->setAlignment(alignment, _label->getVerticalAlignment());
}

TextHAlignment Text::getTextHorizontalAlignment() const
{
    return _label->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    _label->setAlignment(_label->getHorizontalAlignment(), alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const
{
    return _label->getVerticalAlignment();
}

void Text::setTextColor(const Color4B& color)
{
    _label->setTextColor(color);
}

const Color4B& Text::getTextColor() const
{
    return _label->getTextColor();
}

void Text::setOverflow(Label::Overflow overflow)
{
    _label->setOverflow(overflow);
    labelChanged();
}

Label::Overflow Text::getOverflow() const
{
    return _label->getOverflow();
}

void Text::enableOutline(const Color4B& color, int size)
{
    _label->enableOutline(color, size);
}

void Text::disableEffect()
{
    _label->disableEffect();
}

Size Text::getAutoRenderSize() const
{
    return _label->getTextSize();
}

Size Text::getVirtualRendererSize() const
{
    // Zero until init has created the label.
    return _label ? _label->getContentSize() : Size::ZERO;
}

Node* Text::getVirtualRenderer()
{
    return _label;
}

void Text::onSizeChanged()
{
    Widget::onSizeChanged();
    // Keeps the label at the middle: a 200 by 40 widget puts it at (100, 20). The null test covers
    // a size change that arrives before the label exists.
    if (_label) _label->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

} // namespace ui
} // namespace cocos2d
