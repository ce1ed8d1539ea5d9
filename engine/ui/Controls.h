/*
 * Declares a loading bar, a slider and a check box, each a Widget that shows its value through
 * protected child sprites made in init(). Values set from code go through setters that keep them
 * in range and refresh the sprites. The slider and the check box also take touches and tell one
 * listener about changes made by the player. Each one can rebuild itself for cloning from the
 * image names it keeps.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace cocos2d {

class Sprite;
class SpriteFrame;

namespace ui {

// A bar filled to a percentage (0 to 100) from the left or the right.
class LoadingBar : public Widget {
public:
    // The side the bar is filled from: RIGHT keeps the right edge in place while the left one
    // moves.
    enum class Direction { LEFT, RIGHT };
    static LoadingBar* create();
    // The percentage starts at 0 here, while a bar from the plain create() starts full.
    static LoadingBar* create(const std::string& textureName, float percentage = 0);
    bool init() override;

    // On false the recorded name and the widget's size stay as they were.
    bool loadTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _textureFile; }
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // Clamped to 0..100; not-a-number counts as 0.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setScale9Enabled(bool enabled);
    void setCapInsets(const Rect& insets);
    Size getVirtualRendererSize() const override;

protected:
    LoadingBar() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void updateBar();

    Sprite* _bar = nullptr;
    RefPtr<SpriteFrame> _fullFrame;  // the whole image; the bar shows a cut of it
    // Empty until a load succeeds; updateBar draws nothing while it is.
    std::string _textureFile;
    TextureResType _textureType = TextureResType::LOCAL;
    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    bool _scale9 = false;
    Rect _capInsets;
};

// A bar with a ball the player drags to set a percentage.
class Slider : public Widget {
public:
    // ON_PERCENTAGE_CHANGED comes only when a touch moves the value to another step, so a press on
    // the present value gives ON_SLIDEBALL_DOWN alone.
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    bool init() override;

    void loadBarTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    // Clamped to 0 up to the maximum; the listener is not called.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    // Values below 1 become 1, and the present percentage is lowered to fit.
    void setMaxPercent(int maxPercent);
    int getMaxPercent() const { return _maxPercent; }
    // Holds a single listener: a new one replaces the old, and an empty one ends the reports.
    void addEventListener(const ccSliderCallback& callback) { _sliderCallback = callback; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    Slider() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void setPercentFromTouch(const Vec2& worldPoint);
    void report(EventType type);

    Sprite* _bar = nullptr;
    Sprite* _progress = nullptr;
    Sprite* _ball = nullptr;
    // Names of the track, progress and ball images, in that order, each kept only after its load
    // succeeded.
    std::string _files[3];
    int _percent = 0;
    // Kept at 1 or more, as the layout divides by it.
    int _maxPercent = 100;
    ccSliderCallback _sliderCallback;
};

// A toggle: a click flips it and reports SELECTED or UNSELECTED.
class CheckBox : public Widget {
public:
    // Names the state after the click.
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& cross, TextureResType type = TextureResType::LOCAL);
    // Setting the state from code reports nothing.
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    // A single listener, as in Slider.
    void addEventListener(const ccCheckBoxCallback& callback) { _checkCallback = callback; }
    Size getVirtualRendererSize() const override;

protected:
    CheckBox() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    // The player's click flips the state here.
    void releaseUpEvent() override;

    Sprite* _background = nullptr;
    Sprite* _cross = nullptr;
    // Background first, then cross.
    std::string _files[2];
    TextureResType _type = TextureResType::LOCAL;
    bool _selected = false;
    ccCheckBoxCallback _checkCallback;
};

} // namespace ui
} // namespace cocos2d
