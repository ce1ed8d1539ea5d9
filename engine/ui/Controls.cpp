/*
 * Lays out and drives a loading bar, a slider and a check box, each drawn by sprites fitted to the
 * widget's content box. Setters store a value within its range and then lay the sprites out again,
 * as does a change of size. Touches on the slider and clicks on the check box change the state
 * first and then call the listener, so a listener that reads the widget sees the new value. The
 * loading bar cuts its image to the percentage, while the slider squeezes its progress image.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/EventDispatcher.h"
#include "engine/ui/ImageView.h"

namespace cocos2d {
namespace ui {

namespace {
// A missing sprite or frame gives zero, which PlaceControlSprite takes as having no natural size.
Size ControlFrameSize(const Sprite* sprite)
{
    SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    return frame ? frame->getOriginalSize() : Size::ZERO;
}

// Stretches a sprite over a box of the widget (bottom-left anchored).
void PlaceControlSprite(Sprite* sprite, const Rect& box)
{
    // With this anchor the position is the box's own corner, so a wider box grows to the right.
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(box.origin);
    Size natural = ControlFrameSize(sprite);
    if (sprite->isScale9Enabled()) {
        sprite->setContentSize(box.size);
        sprite->setScale(1.0f);
    } else {
        // An image 200 wide in a box 50 wide gets a scale of 0.25. Without a natural size the
        // scale stays 1, which avoids dividing by zero.
        sprite->setScale(natural.width > 0 ? box.size.width / natural.width : 1.0f,
                         natural.height > 0 ? box.size.height / natural.height : 1.0f);
    }
}
} // namespace

// --- LoadingBar

LoadingBar* LoadingBar::create()
{
    return InitAndAutorelease(new LoadingBar());
}

// The bar is returned even when its image is not found; it then draws nothing until a load
// succeeds.
LoadingBar* LoadingBar::create(const std::string& textureName, float percentage)
{
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(textureName);
    bar->setPercent(percentage);
    return bar;
}

bool LoadingBar::init()
{
    if (!Widget::init()) return false;
    _ignoreSize = true;
    _bar = Sprite::create();
    addProtectedChild(_bar, -1);
    return true;
}

Widget* LoadingBar::createCloneInstance()
{
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(Widget* model)
{
    auto* bar = dynamic_cast<LoadingBar*>(model);
    if (!bar) return;
    _scale9 = bar->_scale9;
    _capInsets = bar->_capInsets;
    if (!bar->_textureFile.empty()) loadTexture(bar->_textureFile, bar->_textureType);
    // Direction and percentage follow the image, and each makes the cut again where needed.
    setDirection(bar->_direction);
    setPercent(bar->_percent);
}

bool LoadingBar::loadTexture(const std::string& fileName, TextureResType type)
{
    if (!LoadSpriteTexture(_bar, fileName, type)) return false;
    // The whole frame must be taken before updateBar runs, because that puts a cut on the sprite
    // and the sprite's frame is then no longer the full image.
    _fullFrame.reset(_bar->getSpriteFrame());
    _textureFile = fileName;
    _textureType = type;
    if (_ignoreSize) Node::setContentSize(getVirtualRendererSize());
    updateBar();
    return true;
}

void LoadingBar::setDirection(Direction direction)
{
    _direction = direction;
    updateBar();
}

void LoadingBar::setPercent(float percent)
{
    // Not-a-number is caught first: it equals nothing, itself included, so the comparison below
    // would never stop it.
    const float clamped = std::isnan(percent) ? 0.0f : clampf(percent, 0.0f, 100.0f);
    // Bars are set every frame, mostly to the value they show: the cut is made again (a new frame
    // of the image) only when the value moves. Whatever else the cut depends on makes it again
    // when it changes.
    if (clamped == _percent)
        return;
    _percent = clamped;
    updateBar();
}

void LoadingBar::setScale9Enabled(bool enabled)
{
    _scale9 = enabled;
    // A nine-slice bar keeps the size it is given; turning nine-slice off does not bring the
    // natural size back.
    if (enabled && _ignoreSize) Widget::ignoreContentAdaptWithSize(false);
    updateBar();
}

void LoadingBar::setCapInsets(const Rect& insets)
{
    _capInsets = insets;
    _bar->setCapInsets(insets);
}

Size LoadingBar::getVirtualRendererSize() const
{
    // Measured from the full frame, as the sprite holds only the visible part. Before an image is
    // loaded the present size is returned, so nothing changes.
    return _fullFrame ? _fullFrame->getOriginalSize() : _contentSize;
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    updateBar();
}

// Cuts the image and the box by the same fraction, which keeps the picture's scale constant as the
// bar fills. An image 64 wide at 25 percent gives a cut of 16; in a widget 200 wide it covers 50,
// so the scale is 50/16, the same as 200/64. Filling from the right, the cut starts at 48 and the
// box at 150.
void LoadingBar::updateBar()
{
    if (!_bar || _textureFile.empty()) return;
    // The visible part is a narrower frame cut from the full one, so the image is not squeezed.
    SpriteFrame* full = _fullFrame.get();
    if (!full) return;
    float fraction = _percent / 100.0f;
    Rect rect = full->getRect();
    float width = rect.size.width * fraction;
    Rect cut = _direction == Direction::LEFT ? Rect(rect.origin.x, rect.origin.y, width, rect.size.height)
                                              : Rect(rect.getMaxX() - width, rect.origin.y, width, rect.size.height);
    SpriteFrame* part = SpriteFrame::create(full->getTextureName(), cut);
    // The part uses the texture the full frame already has.
    part->setTexture(full->getTexture());
    // This comes before PlaceControlSprite, which chooses between sizing and scaling by this
    // setting.
    _bar->setScale9Enabled(_scale9);
    _bar->setSpriteFrame(part);
    float shown = _contentSize.width * fraction;
    Rect box = _direction == Direction::LEFT ? Rect(0, 0, shown, _contentSize.height)
                                              : Rect(_contentSize.width - shown, 0, shown, _contentSize.height);
    // An empty bar is hidden, since a cut of no width has no natural width to scale from.
    _bar->setVisible(width > 0);
    if (width > 0) PlaceControlSprite(_bar, box);
}

// --- Slider

Slider* Slider::create()
{
    return InitAndAutorelease(new Slider());
}

bool Slider::init()
{
    if (!Widget::init()) return false;
    _bar = Sprite::create();
    _progress = Sprite::create();
    _ball = Sprite::create();
    // The track lies at the back, the progress above it and the ball in front.
    addProtectedChild(_bar, -3);
    addProtectedChild(_progress, -2);
    addProtectedChild(_ball, -1);
    setTouchEnabled(true);
    return true;
}

Widget* Slider::createCloneInstance()
{
    return Slider::create();
}

void Slider::copySpecialProperties(Widget* model)
{
    auto* slider = dynamic_cast<Slider*>(model);
    if (!slider) return;
    if (!slider->_files[0].empty()) loadBarTexture(slider->_files[0]);
    if (!slider->_files[1].empty()) loadProgressBarTexture(slider->_files[1]);
    if (!slider->_files[2].empty()) loadSlidBallTextureNormal(slider->_files[2]);
    // The maximum is set before the value because setPercent clamps to it: 150 of 200 would be cut
    // to 100 under the default maximum.
    setMaxPercent(slider->_maxPercent);
    setPercent(slider->_percent);
    _sliderCallback = slider->_sliderCallback;
}

void Slider::loadBarTexture(const std::string& fileName, TextureResType type)
{
    if (LoadSpriteTexture(_bar, fileName, type)) _files[0] = fileName;
    // The track's image gives the size only while the slider has no width, so a size set earlier
    // is kept.
    if (_contentSize.width <= 0) Node::setContentSize(ControlFrameSize(_bar));
    onSizeChanged();
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType type)
{
    if (LoadSpriteTexture(_progress, fileName, type)) _files[1] = fileName;
    onSizeChanged();
}

void Slider::loadSlidBallTextureNormal(const std::string& fileName, TextureResType type)
{
    if (LoadSpriteTexture(_ball, fileName, type)) _files[2] = fileName;
    onSizeChanged();
}

void Slider::setMaxPercent(int maxPercent)
{
    // The maximum is at least 1 because onSizeChanged divides by it. The value is then clamped
    // again: 80 under a new maximum of 50 becomes 50.
    _maxPercent = std::max(1, maxPercent);
    setPercent(_percent);
}

// Lays out the slider but reports nothing; only touches reach the listener.
void Slider::setPercent(int percent)
{
    _percent = std::clamp(percent, 0, _maxPercent);
    onSizeChanged();
}

void Slider::onSizeChanged()
{
    Widget::onSizeChanged();
    // The three sprites are made together in init before any is added, so this one check covers
    // them all.
    if (!_bar) return;
    // At 30 of 120 the fraction is 0.25, which puts the ball's centre at 50 on a slider 200 wide.
    float fraction = static_cast<float>(_percent) / static_cast<float>(_maxPercent);
    PlaceControlSprite(_bar, Rect(0, 0, _contentSize.width, _contentSize.height));
    PlaceControlSprite(_progress, Rect(0, 0, _contentSize.width * fraction, _contentSize.height));
    _ball->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _ball->setPosition(_contentSize.width * fraction, _contentSize.height / 2);
}

void Slider::report(EventType type)
{
    if (!_sliderCallback) return;
    // A copy is called because the listener may install another one, which would destroy the
    // function while it runs.
    auto callback = _sliderCallback;
    callback(this, type);
}

// Turns the touch's horizontal place into a whole step: 66 along a width of 200 with a maximum of
// 10 is 3.3, so 3. Touches past either end give 0 or the maximum. A move that stays on the same
// step reports nothing, and a slider without width is skipped to avoid dividing by zero.
void Slider::setPercentFromTouch(const Vec2& worldPoint)
{
    if (_contentSize.width <= 0) return;
    float x = convertToNodeSpace(worldPoint).x;
    int percent = static_cast<int>(std::lround(clampf(x / _contentSize.width, 0, 1) * _maxPercent));
    if (percent == _percent) return;
    setPercent(percent);
    report(EventType::ON_PERCENTAGE_CHANGED);
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    // The base call comes first, as _hitted is read straight after it. A touch that moves the ball
    // reports the change before ON_SLIDEBALL_DOWN.
    bool claimed = Widget::onTouchBegan(touch, event);
    if (_hitted) {
        setPercentFromTouch(touch->getLocation());
        report(EventType::ON_SLIDEBALL_DOWN);
    }
    return claimed;
}

void Slider::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    setPercentFromTouch(touch->getLocation());
}

void Slider::onTouchEnded(Touch* touch, Event* event)
{
    Widget::onTouchEnded(touch, event);
    // The value is not read from the touch again here; it stays as the last move left it.
    report(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
    // A cancelled drag keeps the value it reached.
    report(EventType::ON_SLIDEBALL_CANCEL);
}

// --- CheckBox

CheckBox* CheckBox::create()
{
    return InitAndAutorelease(new CheckBox());
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type)
{
    CheckBox* box = create();
    if (box) box->loadTextures(background, cross, type);
    return box;
}

bool CheckBox::init()
{
    if (!Widget::init()) return false;
    _ignoreSize = true;
    _background = Sprite::create();
    _cross = Sprite::create();
    // Matches _selected, which starts false.
    _cross->setVisible(false);
    addProtectedChild(_background, -2);
    addProtectedChild(_cross, -1);
    setTouchEnabled(true);
    return true;
}

Widget* CheckBox::createCloneInstance()
{
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(Widget* model)
{
    auto* box = dynamic_cast<CheckBox*>(model);
    if (!box) return;
    loadTextures(box->_files[0], box->_files[1], box->_type);
    setSelected(box->_selected);
    _checkCallback = box->_checkCallback;
}

// One type serves both images. A name that is empty or not found leaves the recorded one as it
// was, and the size comes from the background alone.
void CheckBox::loadTextures(const std::string& background, const std::string& cross, TextureResType type)
{
    _type = type;
    if (LoadSpriteTexture(_background, background, type)) _files[0] = background;
    if (LoadSpriteTexture(_cross, cross, type)) _files[1] = cross;
    if (_ignoreSize) Node::setContentSize(getVirtualRendererSize());
    onSizeChanged();
}

void CheckBox::setSelected(bool selected)
{
    _selected = selected;
    _cross->setVisible(selected);
}

Size CheckBox::getVirtualRendererSize() const
{
    return ControlFrameSize(_background);
}

void CheckBox::onSizeChanged()
{
    Widget::onSizeChanged();
    // Both sprites exist once the background is seen here, because init makes the two before
    // adding either.
    if (!_background) return;
    PlaceControlSprite(_background, Rect(0, 0, _contentSize.width, _contentSize.height));
    // The cross is stretched over the same box as the background, whatever its own size.
    PlaceControlSprite(_cross, Rect(0, 0, _contentSize.width, _contentSize.height));
}

void CheckBox::releaseUpEvent()
{
    Widget::releaseUpEvent();
    // The flip comes before the callback, so isSelected() agrees with the event. The callback is
    // copied for the same reason as in Slider::report.
    setSelected(!_selected);
    if (_checkCallback) {
        auto callback = _checkCallback;
        callback(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

} // namespace ui
} // namespace cocos2d
