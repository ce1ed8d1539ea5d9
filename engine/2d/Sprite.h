#pragma once

#include <string>

#include "engine/2d/Node.h"

namespace cocos2d {

class SpriteFrame;
class Texture2D;

// Draws one sprite frame (or a whole texture) over its content size. With nine-slice on, the
// cap insets (a rectangle of the frame, origin top left) keep the corners at their size and
// stretch the edges and the centre to the content size.
class Sprite : public Node {
public:
    static Sprite* create();
    // From an image file through the texture cache; null when it cannot be read.
    static Sprite* create(const std::string& fileName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    ~Sprite() override;

    // Also sets the content size to the frame's original size unless nine-slice is on.
    virtual void setSpriteFrame(SpriteFrame* frame);
    bool setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return _frame; }
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    bool setTexture(const std::string& fileName);

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setScale9Enabled(bool enabled) { _scale9 = enabled; }
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const Rect& insets) { _capInsets = insets; }
    const Rect& getCapInsets() const { return _capInsets; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Sprite();
    void drawRegion(Renderer* renderer, const AffineTransform& transform, Texture2D* texture, const Rect& destination,
                    const Rect& source, const Color4B& color);

    SpriteFrame* _frame = nullptr;  // retained
    bool _flippedX = false, _flippedY = false;
    bool _scale9 = false;
    Rect _capInsets;
};

} // namespace cocos2d
