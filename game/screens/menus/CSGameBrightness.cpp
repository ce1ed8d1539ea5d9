/*
 * Sets the background opacity of rounds with a slider and shows it on a preview picture.
 * AttachToScene puts the profile's "opacity" on both, slider events change the preview alone, and
 * Save writes the number; the back key closes without taking over the slider's value.
 */
#include "game/screens/menus/CSGameBrightness.h"

#include <cmath>

#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/MenuSupport.h"

int CSGameBrightness::PreviewOpacity(int percent)
{
    // Multiplied before dividing, as integer division first would give 0 for all percentages from
    // 0 to 99: 75 * 255 / 100 is 191.
    return percent * 255 / 100;
}

void CSGameBrightness::LoadMembers()
{
    using MenuSupport::Child;
    SetBackKeyEnabled(true);
    m_save = Child<cocos2d::ui::Button>(this, "Btn_Save");
    m_preview = Child<cocos2d::ui::ImageView>(this, "gameBG");
    m_slider = Child<cocos2d::ui::Slider>(this, "Slider_Bright");
    if (m_save) m_save->addClickEventListener([this](cocos2d::Ref*) { Save(); });
}

void CSGameBrightness::AttachToScene()
{
    const FeatureServices& services = GetFeatureServices();
    const bool dailyChallenge = services.isDailyChallengeActive();
    const std::string frame = dailyChallenge ? "Common/bg_dailychallenges.png" : "Common/MainMenu_BG.png";
    // The picture is changed only if its frame is loaded; otherwise the layout's own stays.
    if (m_preview && cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
        m_preview->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
    // A fraction, not a percentage: 0.75 puts the slider at 75 and the preview at 191, the same
    // value PreviewOpacity gives for 75.
    const double opacity = FeatureCalls::ProfileNumber("opacity", 0.75);
    if (m_slider) m_slider->setPercent(static_cast<int>(std::trunc(opacity * 100.0)));
    if (m_preview) m_preview->setOpacity(static_cast<uint8_t>(std::trunc(opacity * 255.0)));
    if (m_slider)
        m_slider->addEventListener(
            [this](cocos2d::Ref* sender, cocos2d::ui::Slider::EventType type) { OnSliderEvent(sender, type); });
}

void CSGameBrightness::OnSliderEvent(cocos2d::Ref*, cocos2d::ui::Slider::EventType type)
{
    if (type != cocos2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED || !m_slider || !m_preview) return;
    m_preview->setOpacity(static_cast<uint8_t>(PreviewOpacity(m_slider->getPercent())));
}

void CSGameBrightness::Save()
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    const FeatureServices& services = GetFeatureServices();
    // The profile announces the change (message 16) and the background of rounds follows it; a
    // brightness the profile cannot keep leaves the popup open.
    if (m_slider && !services.setProfileNumber("opacity", m_slider->getPercent() / 100.0)) return;
    // Closing may release the popup while its own click handler is still running; this keeps it
    // alive until the autorelease pool is next cleared.
    retain();
    autorelease();
    CocosSceneManager::GetInstance()->CloseTopPopup();
}

bool CSGameBrightness::OnBackKey()
{
    // Held as in Save, since the close may drop the last other reference.
    retain();
    autorelease();
    CocosSceneManager::GetInstance()->CloseTopPopup();
    GetFeatureServices().saveProfile();
    return true;
}
