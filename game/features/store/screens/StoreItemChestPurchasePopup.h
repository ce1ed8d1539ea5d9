#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "game/features/store/screens/StoreItemPurchasePopup.h"

namespace cocos2d {
class Node;
}
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class RewardElement;

// Where reward items of one size go over a container (all points bottom-left): one row of up
// to 4 (3 when there are 5 or 6 items) centred on the container's middle line with equal gaps,
// and every further item in one second row an item lower, spread over the span of the first.
std::vector<cocos2d::Vec2> LayOutRewardRows(size_t count, const cocos2d::Size& item, const cocos2d::Vec2& origin,
                                            const cocos2d::Size& container);

// The chest popup ("ChestInfo"): the product popup plus what the chest holds, one item per
// currency reward over "CurrencyRewardContainer" and one per rare-gem reward over
// "GemContainer", with an animation chosen by the kinds of content.
class StoreItemChestPurchasePopup : public StoreItemPurchasePopup {
public:
    using RewardItemList = std::vector<std::pair<std::shared_ptr<RewardElement>, cocos2d::Node*>>;
    enum RewardKinds : int32_t { kCurrencies = 0, kGems = 1, kBoth = 2 };

    static StoreItemChestPurchasePopup* create() { return CreateScreenNode<StoreItemChestPurchasePopup>(); }

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewUnloaded() override;
    void Refresh() override;

    // 0 the close button, 1 the price button, anything else null.
    cocos2d::Node* GetTutorialElement(int32_t id) const;
    // Plays once, on the popup, the look of kind kCurrencies, kGems or kBoth of the popup's layout.
    void PlayRewardAnimation(int32_t kind);
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return m_timeline; }
    const RewardItemList& GetCurrencyItems() const
    {
        return m_currencyItems;
    }
    const RewardItemList& GetGemItems() const { return m_gemItems; }

private:
    friend StoreItemChestPurchasePopup* CreateScreenNode<StoreItemChestPurchasePopup>();
    StoreItemChestPurchasePopup() = default;
    ~StoreItemChestPurchasePopup() override;
    void BuildRewardItems();
    static void PlaceItems(const RewardItemList& items,
                           const cocos2d::Node* container, const cocos2d::Node* itemTemplate);

    // In the product's reward order; the items belong to the root panel.
    RewardItemList m_currencyItems;
    RewardItemList m_gemItems;
    cocos2d::Node* m_currencyContainer = nullptr;
    cocos2d::Node* m_gemContainer = nullptr;
    cocos2d::Node* m_currencyTemplate = nullptr;
    cocos2d::Node* m_gemTemplate = nullptr;
    cocos2d::Node* m_rootPanel = nullptr;
    bool m_itemsBuilt = false;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;  // retained
};

}  // namespace Tavo

using StoreItemChestPurchasePopupReader = CocosScreenReader<Tavo::StoreItemChestPurchasePopup>;
