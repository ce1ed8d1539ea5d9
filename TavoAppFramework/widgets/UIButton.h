#pragma once

// The input elements of UI scenes: buttons, sliders with their thumb, and check boxes.

#include <string>

#include "TavoAppFramework/widgets/DrawableComponent.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/UIText.h"

namespace Tavo {

// Where buttons post their sound events; the application installs its sound
// manager here. Without one, sounds are dropped.
class IUISoundEvents {
public:
    virtual ~IUISoundEvents() = default;
    virtual void PostEvent(const std::string& eventName, int gameObject) = 0;
};
void SetUISoundEvents(IUISoundEvents* sounds);
IUISoundEvents* GetUISoundEvents();

// A disabled button is drawn greyed, its images, its label and the elements it holds alike, so
// that a player sees it takes no taps.
class UIButton : public UIBase {
public:
    explicit UIButton(UIController* controller);

    void Draw(Graphics* g) override;
    void DrawAll(ModalFlagSet* set, Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void TouchBegan(TouchRecord* touch) override;
    void TouchMoved(TouchRecord* touch) override;
    void TouchEnded(TouchRecord* touch) override;
    void TouchesCancelled() override;
    bool LoadProperties(const UINode* node) override;
    virtual void SetPressed(bool pressed);

    // 1 the up image, 2 the down image, anything else the one shown.
    ImageComponent* GetImage(int which);
    void SetLabelText(const std::string& text) { label.text = text; }

    UIController* controller;
    ImageComponent upImage;
    ImageComponent downImage;
    ImageComponent* currentImage = &upImage;
    UITextLabel label;
    std::string sound;
    std::string message;
};

class UISlider;

// The slider's draggable thumb.
class UISliderButton : public UIButton {
public:
    UISliderButton(UIController* controller, UISlider* owner) : UIButton(controller), slider(owner) {}
    void TouchMoved(TouchRecord* touch) override;
    void TouchEnded(TouchRecord* touch) override;

    UISlider* slider;
};

// A track with a thumb and a fill that follows the value (0 to 1).
class UISlider : public UIButton {
public:
    explicit UISlider(UIController* controller);

    void Draw(Graphics* g) override;
    void TouchBegan(TouchRecord* touch) override;
    bool LoadProperties(const UINode* node) override;
    void SetValue(float v);

    UIController* sliderController;
    bool vertical = false;
    bool noInput = false;
    float value = 0.0f;
    ImageComponent lineImage;
    ImageComponent fillImage;
    UISliderButton* thumb;  // a child, deleted with the widget tree
};

// Toggles on every touch beginning and reports the new state.
class UICheckBox : public UIBase {
public:
    explicit UICheckBox(UIController* controller);

    void Draw(Graphics* g) override;
    void TouchBegan(TouchRecord* touch) override;
    bool LoadProperties(const UINode* node) override;

    UIController* controller;
    ImageComponent boxImage;
    ImageComponent checkImage;
    bool checked = false;
    std::string message;
};

}  // namespace Tavo
