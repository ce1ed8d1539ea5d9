#pragma once

#include <memory>
#include <string>

#include "TavoAppFramework/widgets/Widget.h"

namespace Tavo {

class Font;
class Image;

// Receives a button's events with the button's id. ButtonDepress is the click: a release
// while the pointer is still over the button.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual void ButtonPress(int id) { (void)id; }
    virtual void ButtonPress(int id, int clickCount) { (void)clickCount; ButtonPress(id); }
    virtual void ButtonDepress(int id) { (void)id; }
    // Once per update tick while the button is held and hovered.
    virtual void ButtonDownTick(int id) { (void)id; }
    virtual void ButtonMouseEnter(int id) { (void)id; }
    virtual void ButtonMouseLeave(int id) { (void)id; }
    virtual void ButtonMouseMove(int id, int x, int y) { (void)id; (void)x; (void)y; }
};

// The toolkit's push button. Drawn from images (normal, hovered, pressed, disabled; or source
// rectangles of one sheet, with an optional hover cross-fade) or, without images, as a
// bevelled frame in the six table colours (0 label, 1 hovered label, 2 dark edge, 3 light
// edge, 4 medium edge, 5 background) with a label or an icon.
class ButtonWidget : public Widget {
public:
    ButtonWidget(int id, ButtonListener* listener);
    ~ButtonWidget() override;

    using Widget::MouseDown;
    using Widget::MouseUp;

    virtual bool HaveButtonImage(Image* image, const TRect<int>& rect) const;
    virtual void DrawButtonImage(Graphics* g, Image* image, const TRect<int>& rect, int x, int y);
    // Keeps a duplicate of the font.
    virtual void SetFont(Font* font);
    virtual bool IsButtonDown() const { return mPressed && mHovered && !mDisabled; }
    virtual void OnGamepadPress() {}

    void Draw(Graphics* g) override;
    void Update() override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void GotGamepadFocus(int direction) override;
    void LostGamepadFocus() override;
    void GamepadButtonDown(int button, int controller, int flags) override;
    void GamepadButtonUp(int button, int controller, int flags) override;

    int mId;
    std::wstring mLabel;
    int mLabelJustify = 0;  // 0 centred, 1 right-aligned, other values left
    Image* mButtonImage = nullptr;
    Image* mIconImage = nullptr;
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    TRect<int> mNormalRect;
    TRect<int> mOverRect;
    TRect<int> mDownRect;
    TRect<int> mDisabledRect;
    std::unique_ptr<Font> mFont;
    bool mInverted = false;
    bool mNoDraw = false;
    bool mFrameNoDraw = false;
    ButtonListener* mListener;
    int mLastGamepadController = -1;
    double mOverAlpha = 0;
    double mOverAlphaSpeed = 0;
    double mOverAlphaFadeInSpeed = 0;
    int mIconOffsetX = 0;
    int mIconOffsetY = 0;

protected:
    void EnsureFont();
    void MarkDirtyForHoverChange();
    void FadeIn();
    void FadeOut();
    void DrawLabelOrIcon(Graphics* g, int x, int y);
};

} // namespace Tavo
