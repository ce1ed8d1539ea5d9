/*
 * Draws a button from three sprites, one per state, with a title label above them. Images arrive
 * through loadInto, which notes the file for clones, takes the size of the normal image if the
 * button follows its image, and lays everything out again. The onPressStateChanged overrides
 * choose the visible sprite, the tint and the darkening, then call onSizeChanged, which alone sets
 * the sprites' position and scale.
 */
#include "engine/ui/Button.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/ui/ImageView.h"

namespace cocos2d {
namespace ui {

namespace {
// These index _renderers, _files and _types alike, so the three arrays must keep the same order.
constexpr int kButtonNormal = 0;
constexpr int kButtonPressed = 1;
constexpr int kButtonDisabled = 2;
} // namespace

Button* Button::create()
{
    return InitAndAutorelease(new Button());
}

// An empty name leaves that state without an image of its own, and the button is still returned
// when a load fails.
Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType type)
{
    Button* button = create();
    if (button) button->loadTextures(normalImage, selectedImage, disableImage, type);
    return button;
}

bool Button::init()
{
    if (!Widget::init()) return false;
    _ignoreSize = true;
    for (int i = 0; i < 3; ++i) {
        _renderers[i] = Sprite::create();
        _renderers[i]->setVisible(i == kButtonNormal);
        addProtectedChild(_renderers[i], -2);
    }
    // The title is made after the three sprites, so a title that is not null means they all exist;
    // onSizeChanged relies on this.
    _title = Label::create();
    addProtectedChild(_title, -1);
    setTouchEnabled(true);
    return true;
}

Widget* Button::createCloneInstance()
{
    return Button::create();
}

// The order matters: turning nine-slice on and loading images both change the size settings, so
// the model's own flag and size are put in last.
void Button::copySpecialProperties(Widget* model)
{
    auto* button = dynamic_cast<Button*>(model);
    if (!button) return;
    setScale9Enabled(button->_scale9);
    setCapInsets(button->_capInsets);
    // An image loaded by name is loaded again; a frame put on the sprite directly has no name here
    // and is handed over as it is.
    for (int i = 0; i < 3; ++i)
        if (!button->_files[i].empty()) loadInto(i, button->_files[i], button->_types[i]);
        else if (SpriteFrame* frame = button->_renderers[i]->getSpriteFrame()) _renderers[i]->setSpriteFrame(frame);
    setTitleFontName(button->getTitleFontName());
    setTitleFontSize(button->getTitleFontSize());
    setTitleColor(button->getTitleColor());
    setTitleText(button->getTitleText());
    if (button->_hasDisabledTint)
        setDisabledTint(button->_disabledTint);
    setPressedActionEnabled(button->_pressedActionEnabled);
    setZoomScale(button->_zoomScale);
    ignoreContentAdaptWithSize(button->_ignoreSize);
    setContentSize(button->_ignoreSize ? button->getContentSize() : button->_customSize);
}

// A failed or empty load returns before the name, type or size is changed. Only the normal image
// sets the button's size, and the others are stretched to it: with a normal image 100 wide, a
// pressed one 125 wide is drawn at 0.8 across.
void Button::loadInto(int which, const std::string& fileName, TextureResType type)
{
    if (!LoadSpriteTexture(_renderers[which], fileName, type)) return;
    _files[which] = fileName;
    _types[which] = type;
    if (which == kButtonNormal && _ignoreSize) Node::setContentSize(getVirtualRendererSize());
    onSizeChanged();
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType type)
{
    loadTextureNormal(normal, type);
    loadTexturePressed(selected, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& fileName, TextureResType type)
{
    loadInto(kButtonNormal, fileName, type);
}

void Button::loadTexturePressed(const std::string& fileName, TextureResType type)
{
    loadInto(kButtonPressed, fileName, type);
}

void Button::loadTextureDisabled(const std::string& fileName, TextureResType type)
{
    loadInto(kButtonDisabled, fileName, type);
}

// A nine-slice button takes the size it is given, so enabling this stops it from following its
// image. Disabling it does not turn that back on.
void Button::setScale9Enabled(bool enabled)
{
    _scale9 = enabled;
    for (Sprite* renderer : _renderers) renderer->setScale9Enabled(enabled);
    if (enabled && _ignoreSize) Widget::ignoreContentAdaptWithSize(false);
    onSizeChanged();
}

void Button::setCapInsets(const Rect& insets)
{
    _capInsets = insets;
    for (Sprite* renderer : _renderers) renderer->setCapInsets(insets);
}

void Button::setTitleText(const std::string& text)
{
    _title->setString(text);
    onSizeChanged();
}

const std::string& Button::getTitleText() const
{
    return _title->getString();
}

void Button::setTitleColor(const Color3B& color)
{
    // The title is made fully opaque; getTitleColor drops the alpha again.
    _title->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const
{
    const Color4B& c = _title->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

void Button::setTitleFontSize(float size)
{
    _title->setFontSize(size);
}

float Button::getTitleFontSize() const
{
    return _title->getFontSize();
}

void Button::setTitleFontName(const std::string& name)
{
    _title->setFontName(name);
}

const std::string& Button::getTitleFontName() const
{
    return _title->getFontName();
}

// The null checks let this be called before init has made the children. Without a normal image the
// title gives the size.
Size Button::getVirtualRendererSize() const
{
    SpriteFrame* frame = _renderers[kButtonNormal] ? _renderers[kButtonNormal]->getSpriteFrame() : nullptr;
    if (frame) return frame->getOriginalSize();
    return _title ? _title->getContentSize() : Size::ZERO;
}

Node* Button::getVirtualRenderer()
{
    // This is the sprite actually drawn, which is the normal one when the current state has no
    // image.
    return _renderers[_shown];
}

void Button::setFlippedX(bool flipped)
{
    Widget::setFlippedX(flipped);
    // All three are flipped, so the mirroring holds when the state changes.
    for (Sprite* renderer : _renderers) renderer->setFlippedX(flipped);
}

void Button::setFlippedY(bool flipped)
{
    Widget::setFlippedY(flipped);
    for (Sprite* renderer : _renderers) renderer->setFlippedY(flipped);
}

void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    // Sizes may be set before init has made the children.
    if (!_title) return;
    Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    // The pressed zoom grows the images only, so the scale the layout gave stays as it is.
    float zoom = _pressedActionEnabled && _highlighted && _enabled ? 1.0f + _zoomScale : 1.0f;
    for (Sprite* renderer : _renderers) {
        renderer->setPosition(centre);
        // Here the content size carries the layout, and the scale carries only the zoom.
        if (_scale9) {
            renderer->setContentSize(_contentSize);
            renderer->setScale(zoom);
        } else if (SpriteFrame* frame = renderer->getSpriteFrame()) {
            // With a button 200 wide, an image 100 wide and a zoom of 1.1, the scale across is
            // 2.2. An image with no width or height keeps the plain zoom, which avoids dividing by
            // zero.
            Size natural = frame->getOriginalSize();
            renderer->setScale(zoom * (natural.width > 0 ? _contentSize.width / natural.width : 1.0f),
                               zoom * (natural.height > 0 ? _contentSize.height / natural.height : 1.0f));
        }
    }
    _title->setPosition(centre);
}

void Button::showRenderer(int which)
{
    // A state without its own image shows the normal one.
    if (!_renderers[which]->getSpriteFrame()) which = kButtonNormal;
    // Stores the sprite chosen after the fallback, which onPressStateChangedToPressed tests to
    // decide whether to darken.
    _shown = which;
    for (int i = 0; i < 3; ++i) _renderers[i]->setVisible(i == which);
}

void Button::setDisabledTint(const Color3B& tint)
{
    _hasDisabledTint = true;
    _disabledTint = tint;
    // The old tint must come off first. While _tinted is set, applyDisabledTint skips setting a
    // colour, so a new tint would not show.
    applyDisabledTint(false);
    updateBrightState();
}

void Button::applyDisabledTint(bool disabled)
{
    // Only a button that takes no touches: one merely not bright keeps the look its screen gives it.
    const bool tint = disabled && !_enabled && _hasDisabledTint && _renderers[kButtonDisabled] &&
                      !_renderers[kButtonDisabled]->getSpriteFrame();
    // The own colour is saved only when the tint goes on; repeated calls would otherwise save the
    // tint as the colour to return to. A colour set while tinted is replaced by the saved one
    // afterwards.
    if (tint && !_tinted) {
        _colourBeforeTint = getColor();
        _tinted = true;
        setColor(_disabledTint);
    } else if (!tint && _tinted) {
        _tinted = false;
        setColor(_colourBeforeTint);
    }
}

void Button::onPressStateChangedToNormal()
{
    applyDisabledTint(false);
    showRenderer(kButtonNormal);
    onSizeChanged();
    // Undoes the darkening that a press without a pressed image leaves on this sprite.
    _renderers[kButtonNormal]->setColor(Color3B::WHITE);
}

void Button::onPressStateChangedToPressed()
{
    applyDisabledTint(false);
    showRenderer(kButtonPressed);
    // Applies the pressed zoom, which needs _highlighted to be set by now.
    onSizeChanged();
    // Without a pressed image the normal one darkens a little to show the press.
    if (_shown == kButtonNormal) _renderers[kButtonNormal]->setColor(Color3B(200, 200, 200));
}

void Button::onPressStateChangedToDisabled()
{
    showRenderer(kButtonDisabled);
    applyDisabledTint(true);
    onSizeChanged();
}

} // namespace ui
} // namespace cocos2d
