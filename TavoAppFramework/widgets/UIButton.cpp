/*
 * Draws buttons, sliders and check boxes and turns touches on them into calls on their controller.
 * LoadProperties fills an element from its scene description, and the message string read there is
 * what the touch handlers report. A slider and its thumb share one value: the track's TouchBegan
 * and the thumb's TouchMoved both go through SetValue, which moves thumb and fill together, and
 * call OnSlider if the value changed. Button sounds go to one process-wide receiver, which may be
 * null.
 */
#include "TavoAppFramework/widgets/UIButton.h"

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace Tavo {

namespace {
// Not owned: whoever installs the receiver must keep it alive, or set null again before freeing
// it.
IUISoundEvents* gUIButtonSoundEvents = nullptr;
}  // namespace

void SetUISoundEvents(IUISoundEvents* sounds) { gUIButtonSoundEvents = sounds; }
IUISoundEvents* GetUISoundEvents() { return gUIButtonSoundEvents; }

UIButton::UIButton(UIController* c) : controller(c) { mWantsFocus = true; }

void UIButton::Draw(Graphics* g) {
    UIBase::Draw(g);
    currentImage->Draw(g);
    label.Draw(g);
}

void UIButton::DrawAll(ModalFlagSet* set, Graphics* g)
{
    if (!mDisabled) {
        UIBase::DrawAll(set, g);
        return;
    }
    // Everything drawn under the button is multiplied by the grey.
    g->PushState();
    // The grey brings a channel of 255 down to 110. PushState and PopState bracket it so that it
    // does not reach widgets drawn later.
    g->SetColor(Color(110, 110, 110));
    g->PushColorMult();
    UIBase::DrawAll(set, g);
    g->PopState();
}

void UIButton::MouseEnter() {
    UIBase::MouseEnter();
    currentImage = &downImage;
}

void UIButton::MouseLeave() {
    UIBase::MouseLeave();
    currentImage = &upImage;
}

void UIButton::TouchBegan(TouchRecord* touch) {
    currentImage = &downImage;
    if (!sound.empty() && gUIButtonSoundEvents != nullptr)
        gUIButtonSoundEvents->PostEvent(sound, 0);
    UIBase::TouchBegan(touch);
}

void UIButton::TouchMoved(TouchRecord* touch) { UIBase::TouchMoved(touch); }

void UIButton::TouchEnded(TouchRecord* touch) {
    currentImage = &upImage;
    // Without a manager (a button driven directly) the application counts as focused.
    const bool appFocused = mManager == nullptr || static_cast<WidgetManager*>(mManager)->mAppHasFocus;
    // A press counts only if it ends with the button hovered and the application focused, so
    // sliding off before lifting sends no message.
    if (mHovered && appFocused && controller != nullptr)
        controller->OnMessage(message);
    UIBase::TouchEnded(touch);
}

void UIButton::TouchesCancelled() {
    currentImage = &upImage;
    UIBase::TouchesCancelled();
}

bool UIButton::LoadProperties(const UINode* node) {
    if (node == nullptr)
        return false;
    LoadBoundsAndVisible(node);
    ReadUIString(node, ".MSG", message);
    downImage.LoadProperties(FindUIObject(node, ".IMAGE_DOWN"));
    upImage.LoadProperties(FindUIObject(node, ".IMAGE_UP"));
    label.Load(FindUIObject(node, ".LABEL"));
    // ReadUIString keeps the old value when the member is missing, so clearing first makes a
    // reload without SOUND silent. The message is not cleared and survives such a reload.
    sound.clear();
    ReadUIString(node, ".SOUND", sound);
    currentImage = &upImage;
    return true;
}

void UIButton::SetPressed(bool pressed) { currentImage = pressed ? &downImage : &upImage; }

ImageComponent* UIButton::GetImage(int which) {
    if (which == 1)
        return &upImage;
    if (which == 2)
        return &downImage;
    return currentImage;
}

UISlider::UISlider(UIController* c) : UIButton(c), sliderController(c) {
    thumb = new UISliderButton(c, this);
    AddWidget(thumb);
}

// The fill goes over the line; the thumb is a child widget and is not drawn here.
void UISlider::Draw(Graphics* g) {
    lineImage.Draw(g);
    fillImage.Draw(g);
}

bool UISlider::LoadProperties(const UINode* node) {
    if (node == nullptr)
        return false;
    ReadUIBool(node, ".VERTICAL", vertical);
    LoadBoundsAndVisible(node);
    ReadUIString(node, ".MSG", message);
    fillImage.LoadProperties(FindUIObject(node, ".FILL"));
    lineImage.LoadProperties(FindUIObject(node, ".LINE"));
    const UINode* button = FindUIObject(node, ".BUTTON");
    if (button != nullptr)
        thumb->LoadProperties(button);
    if (!HasWidget(thumb))
        AddWidget(thumb);
    noInput = false;
    ReadUIBool(node, ".NO_INPUT", noInput);
    return true;
}

// Clamps to 0..1 and places thumb and fill without telling the controller; the touch handlers do
// that. Horizontal example: width 200, thumb 20 wide and value 0.25 give p = 50, the thumb at x =
// 40 and a fill 50 wide. Vertical sliders fill upward: height 200 and value 0.25 give p = 150, so
// the fill covers 150 to 200.
void UISlider::SetValue(float v) {
    value = v < 0.0f ? 0.0f : (v < 1.0f ? v : 1.0f);
    Rect& fill = fillImage.GetBounds();
    if (!vertical) {
        const int p = static_cast<int>(value * static_cast<float>(mWidth));
        thumb->mX = p - thumb->mWidth / 2;
        fillImage.SetBounds(Rect(0, fill.mY, p, fill.mHeight));
    } else {
        const int p = static_cast<int>((1.0f - value) * static_cast<float>(mHeight));
        thumb->mY = p - thumb->mHeight / 2;
        fillImage.SetBounds(Rect(fill.mX, p, fill.mWidth, mHeight - p));
    }
}

void UISlider::TouchBegan(TouchRecord* touch) {
    if (noInput)
        return;
    const float old = value;
    if (!vertical) {
        if (mWidth != 0)
            SetValue(static_cast<float>(touch->x) / static_cast<float>(mWidth));
    } else if (mHeight != 0) {
        // y grows downward, so it is turned round: with height 200, a touch at y = 50 gives 0.75.
        SetValue(static_cast<float>(mHeight - touch->y) / static_cast<float>(mHeight));
    }
    // Compared after clamping, so a touch that leaves a full slider full reports nothing.
    if (value != old && sliderController != nullptr)
        sliderController->OnSlider(message, value);
}

void UISliderButton::TouchMoved(TouchRecord* touch) {
    if (slider == nullptr || slider->noInput)
        return;
    const float old = slider->value;
    if (!slider->vertical) {
        const int w = slider->mWidth;
        if (w != 0) {
            const int q = mX + touch->x + mWidth / 2;
            slider->SetValue(static_cast<float>(q) / static_cast<float>(w));
        }
    } else {
        const int h = slider->mHeight;
        if (h != 0) {
            const int q = mY + touch->y + mHeight / 2;
            slider->SetValue(static_cast<float>(h - q) / static_cast<float>(h));
        }
    }
    if (slider->value != old && slider->sliderController != nullptr)
        slider->sliderController->OnSlider(slider->message, slider->value);
}

// Unlike a plain button, the thumb sends its message at the end of a touch whether or not it is
// hovered, since a drag may end off the thumb.
void UISliderButton::TouchEnded(TouchRecord* touch) {
    currentImage = &upImage;
    if (controller != nullptr)
        controller->OnMessage(message);
    UIBase::TouchEnded(touch);
}

UICheckBox::UICheckBox(UIController* c) : controller(c) {}

void UICheckBox::Draw(Graphics* g) {
    boxImage.Draw(g);
    if (checked)
        checkImage.Draw(g);
}

void UICheckBox::TouchBegan(TouchRecord* touch) {
    checked = !checked;
    if (controller != nullptr)
        controller->OnCheckbox(message, checked);
    UIBase::TouchBegan(touch);
}

bool UICheckBox::LoadProperties(const UINode* node) {
    if (node == nullptr)
        return false;
    LoadBoundsAndVisible(node);
    // Sets the state without an OnCheckbox call; that comes from a touch.
    ReadUIBool(node, ".CHECKED", checked);
    ReadUIString(node, ".MSG", message);
    boxImage.LoadProperties(FindUIObject(node, ".IMAGE_BOX"));
    checkImage.LoadProperties(FindUIObject(node, ".IMAGE_CHECK"));
    return true;
}

}  // namespace Tavo
