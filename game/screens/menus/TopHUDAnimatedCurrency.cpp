/*
 * Binds the icon and a retained collect timeline when the layout loads, then swaps in the
 * currency's picture and plays the collect animation on request. The path and the icon can arrive
 * in either order: SetCurrency and LoadMembers both end in ShowIcon, and the later one shows the
 * picture. m_ready lets one collect run at a time.
 */
#include "game/screens/menus/TopHUDAnimatedCurrency.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/ImageView.h"
#include "game/screens/common/TimelineSupport.h"

CLTopHUDAnimatedCurrency::~CLTopHUDAnimatedCurrency()
{
    Tavo::ReleaseTimeline(m_timeline);
}

void CLTopHUDAnimatedCurrency::LoadMembers()
{
    m_icon = Tavo::FindChildAs<cocos2d::ui::ImageView>(this, "Image_CurrencyIcon");
    // A repeated load would otherwise lose the reference held on the earlier timeline.
    Tavo::ReleaseTimeline(m_timeline);
    m_timeline = Tavo::CreateRetainedTimeline("Common/Layer_CurrencyIcons.csb");
    m_ready = true;
    ShowIcon();
}

void CLTopHUDAnimatedCurrency::OnViewUnloaded()
{
    Tavo::ReleaseTimeline(m_timeline);
}

void CLTopHUDAnimatedCurrency::SetCurrency(int32_t type, const std::string& iconPath)
{
    m_type = type;
    m_iconPath = iconPath;
    ShowIcon();
}

void CLTopHUDAnimatedCurrency::ShowIcon()
{
    if (!m_icon || m_iconPath.empty() || !cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(m_iconPath))
        return;
    m_icon->loadTexture(m_iconPath, cocos2d::ui::Widget::TextureResType::PLIST);
    // The layout's plate stood in for the picture until now.
    if (cocos2d::Node* plate = getChildByName("Panel_Plate")) plate->setVisible(false);
}

void CLTopHUDAnimatedCurrency::PlayCollect()
{
    // False before LoadMembers has run as well as during a collect.
    if (!m_ready) return;
    auto onEnd = [this](const std::string& name) { OnCollectAnimationEnd(name); };
    // The flag drops only if the animation started; otherwise no end callback would come to raise
    // it again.
    if (Tavo::PlayTimelineAnimation(m_timeline, this, "animation_Collect", false, onEnd)) m_ready = false;
}

void CLTopHUDAnimatedCurrency::OnCollectAnimationEnd(const std::string& animation)
{
    if (animation == "animation_Collect") m_ready = true;
}
