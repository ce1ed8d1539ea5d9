#pragma once

// The inventory screen's list ("Layer_Inventory"): every entry of the rare-gem inventory becomes an
// inventory item, up to four offers fill the featured block at the top, the other items are
// sorted and laid out as a three-column grid of cards in a scroll view. The layer also carries
// the download status line of rare-gem content and the refresh button.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/data/RareGemInventory.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class Layout;
class ScrollView;
class Text;
} // namespace cocos2d::ui

namespace Tavo {
class InventoryItem;
}
class CLInventoryItem;

class CLInventoryList : public cocos2d::ui::Widget,
                        public cocostudio::WidgetCallBackHandlerProtocol,
                        public ICocosViewLifeCycle,
                        public Tavo::IVisitInventoryItems {
public:
    static constexpr int kFeaturedCount = 4;
    static constexpr int kColumns = 3;
    // Updates between two steps of the status line's dots.
    static constexpr float kDotFrames = 20.0f;

    static CLInventoryList* create() { return CreateScreenNode<CLInventoryList>(); }

    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    // Rebuilds the whole list from the inventory, its pending grant and the catalogue.
    void SetItems(Tavo::RareGemInventory& inventory, const Tavo::InventoryEntryKey& pendingGrant,
                  const std::vector<Tavo::RareGemDescriptor>& descriptors);
    // Clears the in-use mark of every item shown.
    void ClearItemFlags();
    // The grid cards whose item is of that kind, in the scroll view's order.
    std::vector<CLInventoryItem*> GetCellsOfKind(int32_t kind) const;

    // ---- the rare-gem inventory's visits
    void VisitOwnedItem(const Tavo::InventoryEntryKey& key, int32_t count) override;
    void VisitShareItem(const Tavo::InventoryEntryKey& key, int32_t count) override;
    void VisitOfferItem(const Tavo::InventoryEntryKey& key, int32_t count) override;

    // ---- the download status line and the refresh button
    void UpdateDownloadStatus();
    void OnRefreshPressed();

    const std::vector<CLInventoryItem*>& GetGridCells() const { return mGridCells; }
    const std::array<CLInventoryItem*, kFeaturedCount>& GetFeaturedCells() const { return mFeatured; }
    cocos2d::ui::ScrollView* GetScrollView() const { return mScroll; }

private:
    friend CLInventoryList* CreateScreenNode<CLInventoryList>();
    CLInventoryList() = default;

    enum class Visit { Owned, Share, Offer };
    void SetupElement(const Tavo::InventoryEntryKey& key, int32_t count, Visit visit);
    void PlaceFeatured(Tavo::InventoryItem* item);
    void ClearItems();
    void LayoutItems();
    void ShowDownloadProgress(int32_t state, int32_t percent);

    Tavo::InventoryEntryKey mPendingGrant;
    std::vector<Tavo::RareGemDescriptor> mDescriptors;
    std::vector<Tavo::InventoryItem*> mItems;
    std::array<CLInventoryItem*, kFeaturedCount> mFeatured{};
    CLInventoryItem* mTemplate = nullptr;
    float mFrameCounter = 0.0f;
    int32_t mDotPhase = 3;
    int32_t mLastDotPhase = 3;
    std::vector<CLInventoryItem*> mGridCells;
    cocos2d::ui::ScrollView* mScroll = nullptr;
    cocos2d::ui::Layout* mFeaturedPanel = nullptr;
    cocos2d::ui::Button* mRefresh = nullptr;
    cocos2d::ui::Text* mStatus = nullptr;
    cocos2d::ui::Text* mTitle = nullptr;
    // The line a box without a single gem shows in place of the cards.
    cocos2d::ui::Text* mEmptyLine = nullptr;
    cocos2d::Size mCellSize;
};

using CLInventoryListReader = CocosScreenReader<CLInventoryList>;
