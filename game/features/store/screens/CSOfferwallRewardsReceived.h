#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class Text;
}  // namespace cocos2d::ui

// What the offerwall rewards popup needs of the ads: the ad metric it reports when shown (a seam:
// unset, it reports itself once in the log).
struct OfferwallRewardsServices {
    Tavo::Seam<void(const std::string& category, const std::string& action, const std::string& label,
                    int64_t value)>
        sendAdMetric{"OfferwallRewardsServices::sendAdMetric"};
};

OfferwallRewardsServices& GetOfferwallRewardsServices();

// The data of the "OfferwallRewardsReceived" view: the shards the offerwall paid out.
class OfferwallRewardViewData : public CocosViewData {
public:
    explicit OfferwallRewardViewData(int32_t amount) : amount(amount) {}
    int32_t amount;
};

// The popup that tells how many shards the offerwall paid out since the last check
// ("OfferwallRewardsReceived"). It only shows the amount: the server credited it. Only its two
// buttons close it, not the back key.
class CSOfferwallRewardsReceived : public cocos2d::ui::Widget,
                                   public cocostudio::WidgetCallBackHandlerProtocol,
                                   public ICocosViewLifeCycle {
public:
    static CSOfferwallRewardsReceived* create() { return CreateScreenNode<CSOfferwallRewardsReceived>(); }

    void LoadMembers() override;
    void AttachToScene() override;
    bool OnBackKey() override { return true; }

    // "+25 Shards"; a negative amount keeps its sign ("+-5 Shards").
    static std::string ShardsText(int32_t amount);
    std::string GetShardsText() const;
    void Close();

private:
    friend CSOfferwallRewardsReceived* CreateScreenNode<CSOfferwallRewardsReceived>();
    CSOfferwallRewardsReceived() = default;

    cocos2d::ui::Button* m_store = nullptr;
    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::Text* m_shards = nullptr;
};

// Shows the popup for a payout; nothing for 0.
void ShowOfferwallRewardsPopup(int32_t amount);

using CSOfferwallRewardsReceivedReader = CocosScreenReader<CSOfferwallRewardsReceived>;
