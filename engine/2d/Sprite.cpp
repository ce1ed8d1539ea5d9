/*
 * Turns a sprite frame into textured quads covering the node's content size. Textures and image
 * files are first wrapped as a whole-texture frame, so the picture setters end in the pointer form
 * of setSpriteFrame, which swaps the retained _frame and adopts its size. draw reads that state
 * and takes the rotated, single-quad or nine-slice path. The factories return autoreleased
 * sprites, which a caller must retain or add to a parent to keep.
 */
#include "engine/2d/Sprite.h"

#include <algorithm>

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace cocos2d {

Sprite::Sprite()
{
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

Sprite::~Sprite()
{
    if (_frame) _frame->release();
}

Sprite* Sprite::create()
{
    auto* sprite = new Sprite();
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& fileName)
{
    Sprite* sprite = create();
    // On failure the new sprite is left to the autorelease pool, so returning null leaks nothing.
    return sprite->setTexture(fileName) ? sprite : nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return nullptr;
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    if (!texture) return nullptr;
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    // Retain comes before release because frame may be the one already held; releasing first could
    // destroy it when the sprite has the last reference.
    if (frame) frame->retain();
    if (_frame) _frame->release();
    _frame = frame;
    // Nine-slice must be on before the frame is set if an existing size is to survive; otherwise
    // the frame's size replaces it.
    if (frame && !_scale9) setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

Texture2D* Sprite::getTexture() const
{
    return _frame ? _frame->getTexture() : nullptr;
}

void Sprite::setTexture(Texture2D* texture)
{
    if (!texture) {
        setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
        return;
    }
    setSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize())));
}

bool Sprite::setTexture(const std::string& fileName)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileName);
    if (!texture) return false;
    setTexture(texture);
    return true;
}

void Sprite::drawRegion(Renderer* renderer, const AffineTransform& transform, Texture2D* texture,
                        const Rect& destination, const Rect& source, const Color4B& color)
{
    if (destination.size.width <= 0 || destination.size.height <= 0) return;
    float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
    // Frame pixels become texture fractions: x 64 and width 32 in a 256-pixel-wide texture give u
    // from 0.25 to 0.375.
    float u0 = source.getMinX() / tw, u1 = source.getMaxX() / tw;
    float v0 = source.getMinY() / th, v1 = source.getMaxY() / th;
    if (_flippedX) std::swap(u0, u1);
    if (_flippedY) std::swap(v0, v1);
    renderer->addQuad(texture, MakeQuad(transform, destination, color, u0, v0, u1, v1, _positionZ));
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t)
{
    if (!_frame) return;
    Texture2D* texture = _frame->getTexture();
    if (!texture) return;
    Color4B color(_displayedColor, _displayedOpacity);
    const Rect& frameRect = _frame->getRect();
    Size size = _contentSize;

    if (_frame->isRotated()) {
        // Stored a quarter turn clockwise: the node's bottom-left is the region's top-left.
        float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
        // The rectangle keeps the upright width and height, so they trade places on the texture:
        // [10, 20, 30, 40] covers x 10 to 50 and y 20 to 50.
        float u0 = frameRect.getMinX() / tw, u1 = (frameRect.getMinX() + frameRect.size.height) / tw;
        float v0 = frameRect.getMinY() / th, v1 = (frameRect.getMinY() + frameRect.size.width) / th;
        V3F_C4B_T2F_Quad quad = MakeQuad(transform, Rect(0, 0, size.width, size.height), color, 0, 0, 1, 1, _positionZ);
        quad.bl.u = u0; quad.bl.v = v0;
        quad.tl.u = u1; quad.tl.v = v0;
        quad.tr.u = u1; quad.tr.v = v1;
        quad.br.u = u0; quad.br.v = v1;
        renderer->addQuad(texture, quad);
        return;
    }
    if (!_scale9 || _capInsets.size.width <= 0 || _capInsets.size.height <= 0) {
        drawRegion(renderer, transform, texture, Rect(0, 0, size.width, size.height), frameRect, color);
        return;
    }
    // Nine slices. Source columns/rows in frame pixels (rows from the top), destination in node
    // space (rows from the bottom).
    float fw = frameRect.size.width, fh = frameRect.size.height;
    // The far cap is limited to what the near one leaves, so the two together cannot exceed the
    // frame even when the insets reach outside it.
    float left = clampf(_capInsets.getMinX(), 0, fw), right = clampf(fw - _capInsets.getMaxX(), 0, fw - left);
    float top = clampf(_capInsets.getMinY(), 0, fh), bottom = clampf(fh - _capInsets.getMaxY(), 0, fh - top);
    // Content smaller than the caps squeezes the caps proportionally.
    float sx = left + right > size.width && left + right > 0 ? size.width / (left + right) : 1.0f;
    float sy = top + bottom > size.height && top + bottom > 0 ? size.height / (top + bottom) : 1.0f;
    float srcX[4] = {0, left, fw - right, fw};
    float srcY[4] = {0, top, fh - bottom, fh};
    // With a 30-pixel frame and caps of 10, a width of 100 gives 0, 10, 90, 100; a width of 10
    // gives a scale of 0.5 and 0, 5, 5, 10, whose empty middle drawRegion drops.
    float dstX[4] = {0, left * sx, size.width - right * sx, size.width};
    // Runs downwards from the top edge to match srcY, which is why a slice's bottom is dstY[row +
    // 1].
    float dstY[4] = {size.height, size.height - top * sy, bottom * sy, 0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect source(frameRect.getMinX() + srcX[col], frameRect.getMinY() + srcY[row], srcX[col + 1] - srcX[col],
                        srcY[row + 1] - srcY[row]);
            Rect destination(dstX[col], dstY[row + 1], dstX[col + 1] - dstX[col], dstY[row] - dstY[row + 1]);
            if (source.size.width > 0 && source.size.height > 0)
                drawRegion(renderer, transform, texture, destination, source, color);
        }
}

} // namespace cocos2d
