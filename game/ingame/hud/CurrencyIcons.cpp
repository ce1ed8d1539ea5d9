/*
 * Plays the collect animation of one currency icon, one run at a time. A ready flag opens once the
 * members are loaded, closes when a run starts and opens again when that run reports its end.
 */
#include "game/ingame/hud/CurrencyIcons.h"

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/ImageView.h"
#include "game/ingame/hud/HudSupport.h"

CLTopHUDAnimatedCurrency::~CLTopHUDAnimatedCurrency()
{
    Tavo::ReleaseTimeline(m_timeline);
}

void CLTopHUDAnimatedCurrency::LoadMembers()
{
    m_icon = Tavo::FindChildAs<cocos2d::ui::ImageView>(this, "Image_CurrencyIcon");
    m_timeline = Tavo::CreateRetainedTimeline("Common/Layer_CurrencyIcons.csb");
    m_ready = true;
}

void CLTopHUDAnimatedCurrency::OnViewUnloaded()
{
    Tavo::ReleaseTimeline(m_timeline);
}

void CLTopHUDAnimatedCurrency::SetCurrency(int32_t type, const std::string& iconPath)
{
    m_type = type;
    if (m_icon) m_icon->loadTexture(iconPath, cocos2d::ui::Widget::TextureResType::PLIST);
}

void CLTopHUDAnimatedCurrency::PlayCollect()
{
    if (!m_ready) return;
    auto onEnd = [this](const std::string& name) { OnCollectAnimationEnd(name); };
    // The flag drops only when the animation did start; without a run no end callback would come
    // to raise it again.
    if (Tavo::PlayTimelineAnimation(m_timeline, this, "animation_Collect", false, onEnd)) m_ready = false;
}

void CLTopHUDAnimatedCurrency::OnCollectAnimationEnd(const std::string& animation)
{
    if (animation == "animation_Collect") m_ready = true;
}
