#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace cocos2d {

class Sprite;

namespace ui {

// An image from a file or a sprite frame, optionally nine-sliced. The content size follows the
// image unless the layout gave a size (ignoreContentAdaptWithSize(false)) or nine-slice is on.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageFileName, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // False (image unchanged) when the file or frame cannot be found.
    bool loadTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _textureFile; }
    TextureResType getTextureType() const { return _textureType; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setFlippedX(bool flipped) override;
    void setFlippedY(bool flipped) override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    void ignoreContentAdaptWithSize(bool ignore) override;

protected:
    ImageView() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;

    Sprite* _renderer = nullptr;  // a protected child
    std::string _textureFile;
    TextureResType _textureType = TextureResType::LOCAL;
    bool _scale9 = false;
    Rect _capInsets;
};

// Loads a file or frame into a sprite (the shared rule of every textured widget).
bool LoadSpriteTexture(Sprite* sprite, const std::string& fileName, Widget::TextureResType type);

} // namespace ui
} // namespace cocos2d
