#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace cocos2d {

class Texture2D;

// A rectangle of a texture, in texture pixels (origin top left, as in the sheet). The texture is
// looked up by name when first needed, so frames load without decoding images (headless).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& textureName, const Rect& rect);
    static SpriteFrame* create(const std::string& textureName, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;

    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    const std::string& getTextureName() const { return _textureName; }
    // Loads through the texture cache on first use; null when the image cannot be had.
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    std::string _textureName;
    Texture2D* _texture = nullptr;  // retained
    bool _textureLookedUp = false;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace cocos2d
