#pragma once

#include <string>

#include "engine/2d/Label.h"
#include "engine/ui/Widget.h"

namespace cocos2d {

class Sprite;

namespace ui {

// A touch-enabled widget with normal, pressed and disabled images and an optional title. A
// button shows its pressed image while highlighted (and, with the pressed action on, grows by
// the zoom scale); a disabled button shows its disabled image and takes no touches. A button
// without a disabled image (one drawn by its children, a plate and a label) is drawn in its
// disabled tint instead, children and all, until it is enabled again.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    void setDisabledTint(const Color3B& tint);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const;
    Label* getTitleRenderer() const { return _title; }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    void setFlippedX(bool flipped) override;
    void setFlippedY(bool flipped) override;

protected:
    Button() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void loadInto(int which, const std::string& fileName, TextureResType type);
    void showRenderer(int which);
    void applyDisabledTint(bool disabled);

    Sprite* _renderers[3] = {nullptr, nullptr, nullptr};  // normal, pressed, disabled (protected children)
    std::string _files[3];
    TextureResType _types[3] = {TextureResType::LOCAL, TextureResType::LOCAL, TextureResType::LOCAL};
    Label* _title = nullptr;
    bool _scale9 = false;
    Rect _capInsets;
    bool _pressedActionEnabled = false;
    float _zoomScale = 0.1f;
    int _shown = 0;
    bool _hasDisabledTint = false;
    Color3B _disabledTint;
    // The colour the button had when its tint went on, given back when it is enabled.
    bool _tinted = false;
    Color3B _colourBeforeTint;
};

} // namespace ui
} // namespace cocos2d
