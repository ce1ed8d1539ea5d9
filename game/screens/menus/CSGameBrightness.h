#pragma once

#include <cstdint>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ImageView;
} // namespace cocos2d::ui

// The brightness popup ("GameBrightness"): a slider from 0 to 100 over a preview of the menu
// background. Moving the slider changes only the preview; Save stores the value as the profile's
// "opacity" (announced with message 16, on which the background of rounds follows) and closes;
// the back key closes without storing and saves the player's data.
class CSGameBrightness : public cocos2d::ui::Widget,
                         public cocostudio::WidgetCallBackHandlerProtocol,
                         public ICocosViewLifeCycle,
                         public QZ::Messaging::IHandler {
public:
    static CSGameBrightness* create() { return CreateScreenNode<CSGameBrightness>(); }
    // The preview's opacity for a slider percent: trunc(percent x 255 / 100).
    static int PreviewOpacity(int percent);

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void AttachToScene() override;
    bool OnBackKey() override;
    void OnSliderEvent(cocos2d::Ref* sender, cocos2d::ui::Slider::EventType type);
    void Save();
    cocos2d::ui::Slider* GetSlider() const { return m_slider; }
    cocos2d::ui::ImageView* GetPreview() const { return m_preview; }

private:
    friend CSGameBrightness* CreateScreenNode<CSGameBrightness>();
    CSGameBrightness() = default;

    cocos2d::ui::Button* m_save = nullptr;
    cocos2d::ui::ImageView* m_preview = nullptr;
    cocos2d::ui::Slider* m_slider = nullptr;
};

using CSGameBrightnessReader = CocosScreenReader<CSGameBrightness>;
