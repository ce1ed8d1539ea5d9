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
    if (Tavo::PlayTimelineAnimation(m_timeline, this, "animation_Collect", false, onEnd)) m_ready = false;
}

void CLTopHUDAnimatedCurrency::OnCollectAnimationEnd(const std::string& animation)
{
    if (animation == "animation_Collect") m_ready = true;
}

CLAnimatedCurrency::~CLAnimatedCurrency()
{
    Tavo::ReleaseTimeline(m_timeline);
}

const char* CLAnimatedCurrency::SpriteName(int32_t type)
{
    switch (type) {
    case 0: return "Coin_Anim";
    case 1: return "GoldBars_Anim";
    case 2: return "Diamond_Anim";
    case 3: return "LightSeeds_Anim";
    default: return nullptr;
    }
}

void CLAnimatedCurrency::LoadMembers()
{
    for (int32_t type = 0; type < 4; ++type) m_sprites[type] = Tavo::FindChild(this, SpriteName(type));
    m_timeline = Tavo::CreateRetainedTimeline("Common/Layer_CoinAnim.csb");
    if (m_sprites[0]) m_sprites[0]->setRotation(90.0f);
}

void CLAnimatedCurrency::OnViewUnloaded()
{
    Tavo::ReleaseTimeline(m_timeline);
}

void CLAnimatedCurrency::ShowCurrency(int32_t type)
{
    if (type < 0 || type > 3) return;
    for (int32_t i = 0; i < 4; ++i) {
        if (m_sprites[i]) m_sprites[i]->setVisible(i == type);
    }
}

void CLAnimatedCurrency::PlaySpin(int32_t type)
{
    ShowCurrency(type);
    Tavo::PlayTimelineAnimation(m_timeline, this, "animation_Spin", true);
}
