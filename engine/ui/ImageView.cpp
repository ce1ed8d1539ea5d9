/*
 * Shows one image, at its natural size or fitted to a given one, and supplies the sprite loading
 * that the other widgets share. Loading records the name for clones, takes the image's size while
 * _ignoreSize is set and ends in onSizeChanged, which fits the sprite. Nine-slice and natural size
 * exclude each other: turning the first on clears the second.
 */
#include "engine/ui/ImageView.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Log.h"

namespace cocos2d {
namespace ui {

// With PLIST the name is that of a sprite frame, otherwise that of a texture. An empty name fails
// without a log line, so callers can pass one for an optional image.
bool LoadSpriteTexture(Sprite* sprite, const std::string& fileName, Widget::TextureResType type)
{
    if (fileName.empty()) return false;
    bool loaded = type == Widget::TextureResType::PLIST ? sprite->setSpriteFrame(fileName) : sprite->setTexture(fileName);
    if (!loaded) log("image '%s' not found", fileName.c_str());
    return loaded;
}

ImageView* ImageView::create()
{
    return InitAndAutorelease(new ImageView());
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType type)
{
    ImageView* view = create();
    if (view) view->loadTexture(imageFileName, type);
    return view;
}

bool ImageView::init()
{
    if (!Widget::init()) return false;
    _ignoreSize = true;
    _renderer = Sprite::create();
    addProtectedChild(_renderer, -1);
    return true;
}

Widget* ImageView::createCloneInstance()
{
    return ImageView::create();
}

void ImageView::copySpecialProperties(Widget* model)
{
    auto* image = dynamic_cast<ImageView*>(model);
    if (!image) return;
    setScale9Enabled(image->_scale9);
    setCapInsets(image->_capInsets);
    if (!image->_textureFile.empty()) loadTexture(image->_textureFile, image->_textureType);
    else if (SpriteFrame* frame = image->_renderer->getSpriteFrame()) _renderer->setSpriteFrame(frame);
    // The size settings come last, because the calls above may change them.
    ignoreContentAdaptWithSize(image->_ignoreSize);
    setContentSize(image->_ignoreSize ? image->getContentSize() : image->_customSize);
}

bool ImageView::loadTexture(const std::string& fileName, TextureResType type)
{
    if (!LoadSpriteTexture(_renderer, fileName, type)) return false;
    _textureFile = fileName;
    _textureType = type;
    if (_ignoreSize) Node::setContentSize(getVirtualRendererSize());
    onSizeChanged();
    return true;
}

void ImageView::setScale9Enabled(bool enabled)
{
    _scale9 = enabled;
    _renderer->setScale9Enabled(enabled);
    // A nine-slice image takes the size it is given.
    if (enabled && _ignoreSize) ignoreContentAdaptWithSize(false);
    onSizeChanged();
}

void ImageView::setCapInsets(const Rect& insets)
{
    _capInsets = insets;
    _renderer->setCapInsets(insets);
}

void ImageView::setFlippedX(bool flipped)
{
    Widget::setFlippedX(flipped);
    _renderer->setFlippedX(flipped);
}

void ImageView::setFlippedY(bool flipped)
{
    Widget::setFlippedY(flipped);
    _renderer->setFlippedY(flipped);
}

Size ImageView::getVirtualRendererSize() const
{
    // The sprite is null until init has made it.
    SpriteFrame* frame = _renderer ? _renderer->getSpriteFrame() : nullptr;
    return frame ? frame->getOriginalSize() : Size::ZERO;
}

Node* ImageView::getVirtualRenderer()
{
    return _renderer;
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    // To follow the image's size again, turn nine-slice off first.
    if (_scale9 && ignore) return;  // nine-slice images keep the given size
    Widget::ignoreContentAdaptWithSize(ignore);
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    if (!_renderer) return;
    _renderer->setPosition(_contentSize.width / 2, _contentSize.height / 2);
    if (_scale9) {
        _renderer->setContentSize(_contentSize);
        _renderer->setScale(1.0f);
    } else {
        Size natural = getVirtualRendererSize();
        // Puts back the natural size after nine-slice has stretched the sprite; the scale below is
        // worked out from it. An image of 100 by 50 in a view of 200 by 50 is scaled by 2 across
        // and 1 up.
        _renderer->setContentSize(natural);
        _renderer->setScale(natural.width > 0 ? _contentSize.width / natural.width : 1.0f,
                            natural.height > 0 ? _contentSize.height / natural.height : 1.0f);
    }
}

} // namespace ui
} // namespace cocos2d
