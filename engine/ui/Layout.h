#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace cocos2d {

class Sprite;

namespace ui {

// A container widget: an optional background (solid colour or image, nine-slice capable),
// clipping of touches to its rectangle, and an arrangement of its widget children (absolute,
// or stacked vertically from the top / horizontally from the left).
class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };
    enum class ClippingType { STENCIL, SCISSOR };

    static Layout* create();
    bool init() override;

    void setLayoutType(Type type);
    Type getLayoutType() const { return _layoutType; }
    void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color) { _backGroundColor = color; }
    const Color3B& getBackGroundColor() const { return _backGroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { _backGroundOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _backGroundOpacity; }
    void setBackGroundImage(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    const std::string& getBackGroundImageFile() const { return _backGroundImageFile; }
    void setBackGroundImageScale9Enabled(bool enabled);
    void setBackGroundImageCapInsets(const Rect& insets);
    void removeBackGroundImage();
    // Clipping limits touches and drawing to the layout's rectangle (its bounding box when rotated).
    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingType(ClippingType type) { _clippingType = type; }

    // Arranges the children now (vertical and horizontal layouts; absolute ones keep positions).
    virtual void forceDoLayout();
    void requestDoLayout() { _doLayoutDirty = true; }
    using Widget::addChild;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

protected:
    Layout() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    virtual void doLayout();

    Type _layoutType = Type::ABSOLUTE;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _backGroundColor = Color3B::WHITE;
    uint8_t _backGroundOpacity = 255;
    std::string _backGroundImageFile;
    TextureResType _backGroundImageType = TextureResType::LOCAL;
    Sprite* _backGroundImage = nullptr;  // a protected child
    bool _backGroundScale9 = false;
    Rect _backGroundCapInsets;
    bool _clippingEnabled = false;
    ClippingType _clippingType = ClippingType::SCISSOR;
    bool _doLayoutDirty = true;
};

} // namespace ui
} // namespace cocos2d
