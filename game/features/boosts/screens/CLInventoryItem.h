#pragma once

// The card of one inventory item in the inventory list ("Scene_Inventory/Layer_RG.csb"): the use
// count or "MAX", a price or "Free" for offers, "USE NOW" or "IN USE", and an animation per item
// kind. Tapping the card selects its item. The card owns the item it shows.

#include <memory>
#include <string>

#include "engine/ui/Widget.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class ImageView;
class Layout;
class Text;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {
class InventoryItem;
}

class CLInventoryItem : public cocos2d::ui::Widget,
                        public cocostudio::WidgetCallBackHandlerProtocol,
                        public ICocosViewLifeCycle {
public:
    static constexpr const char* kLayout = "Scene_Inventory/Layer_RG.csb";

    static CLInventoryItem* create() { return CreateScreenNode<CLInventoryItem>(); }
    ~CLInventoryItem() override;

    // Forgets the item (without deleting it) and binds the members.
    void LoadMembers() override;
    void InitializeMembers();
    // Forgets the item without deleting it.
    void DetachFromScene() override;
    void OnViewUnloaded() override;

    // Shows the item (owned from now on; the one held before is deleted). The icon key names the
    // gem's picture; a null item with an empty key resets the card.
    void SetItem(Tavo::InventoryItem* item, const std::string& iconKey);
    Tavo::InventoryItem* GetItemData() const { return mItem; }
    // Replaces the item pointer without deleting the old one or changing the display.
    void SetItemData(Tavo::InventoryItem* item) { mItem = item; }
    // A tap on the card: selects the item, or explains that an unavailable one cannot be used.
    void OnCardClicked();

    const std::string& GetPlayingAnimation() const { return mPlaying; }
    const std::string& GetIconKey() const { return mIconKey; }

private:
    friend CLInventoryItem* CreateScreenNode<CLInventoryItem>();
    CLInventoryItem() = default;
    void Play(const std::string& name);
    void ShowGemIcon();

    cocos2d::ui::Text* mCoinAmount = nullptr;
    cocos2d::ui::Text* mUseCount = nullptr;
    cocos2d::ui::Text* mUseNow = nullptr;
    cocos2d::ui::ImageView* mIcon = nullptr;
    std::unique_ptr<Tavo::KruspImageView> mIconView;
    cocos2d::ui::Layout* mCard = nullptr;
    cocos2d::ui::ImageView* mMail = nullptr;
    cocos2d::ui::ImageView* mCountBackground = nullptr;
    cocostudio::timeline::ActionTimeline* mTimeline = nullptr;
    Tavo::InventoryItem* mItem = nullptr;
    bool mBound = false;
    std::string mPlaying;
    std::string mIconKey;
};

using CLInventoryItemReader = CocosScreenReader<CLInventoryItem>;
