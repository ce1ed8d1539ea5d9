/*
 * Tells the player how many shards were paid out and reports the showing as an ad metric.
 * ShowOfferwallRewardsPopup passes the amount in the view's data, and AttachToScene reads it back,
 * fills in the text and wires the buttons. Both buttons run the same handler, which plays a tap
 * and closes the popup.
 */
#include "game/features/store/screens/CSOfferwallRewardsReceived.h"

#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

OfferwallRewardsServices& GetOfferwallRewardsServices()
{
    // Created on the first call and shared from then on, so a sendAdMetric set through this
    // reference serves every later popup.
    static OfferwallRewardsServices services;
    return services;
}

void CSOfferwallRewardsReceived::LoadMembers()
{
    m_store = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Btn_Store"));
    m_close = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Btn_Close"));
    m_shards = dynamic_cast<cocos2d::ui::Text*>(getChildByName("Text_ShardsCount"));
}

std::string CSOfferwallRewardsReceived::ShardsText(int32_t amount)
{
    return "+" + std::to_string(amount) + " Shards";
}

void CSOfferwallRewardsReceived::AttachToScene()
{
    CocosView* view = GetOwnerView();
    const auto* data = view ? CocosViewDataAs<OfferwallRewardViewData>(view->userData) : nullptr;
    // Without matching data the popup shows "+0 Shards" and reports 0.
    const int32_t amount = data ? data->amount : 0;
    // The back key is taken and does nothing: a popup that leaves it to the scene manager
    // would be closed by it.
    SetBackKeyEnabled(true);
    for (cocos2d::ui::Button* button : {m_store, m_close})
        if (button)
            button->addClickEventListener([this](cocos2d::Ref*) {
                ScreenServiceCalls::PostSound("Play_generic_tap");
                Close();
            });
    if (m_shards) m_shards->setString(ShardsText(amount));
    GetOfferwallRewardsServices().sendAdMetric("mainMenu", "rewarded", "shards", amount);
}

std::string CSOfferwallRewardsReceived::GetShardsText() const
{
    return m_shards ? m_shards->getString() : std::string();
}

void CSOfferwallRewardsReceived::Close()
{
    // Closes by the owner view's name, with the fixed name as a fallback when there is no view.
    CocosView* view = GetOwnerView();
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ClosePopup(view ? view->name : std::string("OfferwallRewardsReceived"));
}

void ShowOfferwallRewardsPopup(int32_t amount)
{
    // Just 0 is filtered out; a negative amount still opens the popup.
    if (amount == 0) return;
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ShowPopup("OfferwallRewardsReceived", std::make_shared<OfferwallRewardViewData>(amount));
}
