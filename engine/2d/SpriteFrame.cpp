/*
 * Keeps a texture rectangle with its retained texture, loading the image by name when getTexture
 * is first called. The create calls return autoreleased frames, so a holder must retain one to
 * keep it; setTexture manages the frame's own hold on the texture.
 */
#include "engine/2d/SpriteFrame.h"

#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace cocos2d {

SpriteFrame* SpriteFrame::create(const std::string& textureName, const Rect& rect)
{
    return create(textureName, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureName, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize)
{
    auto* frame = new SpriteFrame();
    frame->_textureName = textureName;
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    SpriteFrame* frame = create(std::string(), rect);
    frame->setTexture(texture);
    return frame;
}

SpriteFrame::~SpriteFrame()
{
    if (_texture) _texture->release();
}

Texture2D* SpriteFrame::getTexture()
{
    if (!_texture && !_textureLookedUp && !_textureName.empty()) {
        // The flag is set before the load, so a missing image costs one attempt instead of one per
        // draw.
        _textureLookedUp = true;
        setTexture(Director::getInstance()->getTextureCache()->addImage(_textureName));
    }
    return _texture;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const
{
    SpriteFrame* copy = create(_textureName, _rect, _rotated, _offset, _originalSize);
    // The copy shares the texture if one is loaded; its lookup flag starts clear, so it may try a
    // failed load again.
    copy->setTexture(_texture);
    return copy;
}

} // namespace cocos2d
