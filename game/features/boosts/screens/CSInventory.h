#pragma once

// The inventory popup ("Inventory"): the frame around the inventory list with its close button and
// opening animation. Each showing hands the active rare-gem inventory to the list. Its view data is
// the open mode (every opener passes 3).

#include <cstdint>

#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/common/InventoryOpenMode.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
}
namespace cocostudio::timeline {
class ActionTimeline;
}
class CLInventoryList;

class CSInventory : public cocos2d::ui::Widget,
                    public cocostudio::WidgetCallBackHandlerProtocol,
                    public ICocosViewLifeCycle {
public:
    static constexpr const char* kViewName = "Inventory";
    static constexpr const char* kLayout = "Scene_Inventory/Scene_Inventory.csb";

    static CSInventory* create() { return CreateScreenNode<CSInventory>(); }
    ~CSInventory() override;

    void LoadMembers() override;
    // The cells' gem pictures are dropped with the view, so the next opening fetches them anew.
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    bool OnBackKey() override;

    // Plays the mode's opening animation once per showing.
    void PlayOpenAnimation(int32_t mode);
    // Rebuilds the list from the active inventory (kept as it is when there is nothing to show).
    void RefreshInventory();
    // Downloaded content was installed while the screen is shown: the list is rebuilt (not during
    // a tutorial flow, whose steps point at the list as it is).
    void OnContentChanged();
    CLInventoryList* GetList() const { return mList; }
    int32_t GetLastOpenMode() const { return mLastOpenMode; }

private:
    friend CSInventory* CreateScreenNode<CSInventory>();
    CSInventory() = default;

    cocos2d::ui::Button* mClose = nullptr;
    int32_t mLastOpenMode = 0;
    cocostudio::timeline::ActionTimeline* mTimeline = nullptr;
    CLInventoryList* mList = nullptr;
};

using CSInventoryReader = CocosScreenReader<CSInventory>;
