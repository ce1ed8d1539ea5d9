#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ScrollView;
}  // namespace cocos2d::ui

namespace Tavo {

class ProductInfo;
class PurchaseInfo;
class StoreController;
class StoreDialogElement;
class StoreEventTracker;

// The store popup, view "Store": one tab per product type ("currency1", "chest", "coins",
// "spins"), a button per tab and one scrolling list of the selected tab's cells. The cells send
// message 75 (buy) or 74 (watch an ad); the scene starts the purchase through the store
// controller unless one is still running, follows it through message 72 and closes on the back
// key only when no purchase runs.
//
// The tabs share one list, refilled when a tab is selected, in place of a page per tab.
class StoreScene : public cocos2d::ui::Widget,
                   public cocostudio::WidgetCallBackHandlerProtocol,
                   public ICocosViewLifeCycle,
                   public QZ::Messaging::IHandler {
public:
    static constexpr int kTabCount = 4;
    static constexpr int kNoTab = 4;

    static StoreScene* create() { return CreateScreenNode<StoreScene>(); }
    ~StoreScene() override;

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    bool OnBackKey() override;

    // The tab id of index 0..3, "" for any other.
    static std::string GetTabId(int index);
    virtual void Close();
    // An empty name opens the first tab; a name that is no tab opens the chest tab.
    virtual void ShowTab(const std::string& name);
    void SelectTab(int index);
    int GetCurrentTabIndex() const { return m_currentIndex; }
    // The button of the tab with that id (null for none).
    cocos2d::ui::Button* GetTabButton(const std::string& tabId) const;
    // While the chest tab is shown: the cell of the tutorial's free chest (the catalogue's tutorial
    // sku, else the first free chest); null otherwise.
    StoreDialogElement* FindTutorialProductElement() const;
    const std::vector<StoreDialogElement*>& GetCells() const { return m_cells; }
    const std::string& GetCartInstanceId() const { return m_cartInstanceId; }
    bool BuyOrClaimProduct(const ProductInfo& product);
    bool WatchAdForProduct(const ProductInfo& product);
    // Once a second: the free cells count down to their next availability.
    void Update(float dt);

protected:
    StoreScene();
    virtual void FillCurrentTab();
    void ClearCells();

    cocos2d::ui::ScrollView* m_list = nullptr;
    cocos2d::ui::Button* m_close = nullptr;
    std::vector<StoreDialogElement*> m_cells;
    std::unique_ptr<StoreEventTracker> m_tracker;

private:
    friend StoreScene* CreateScreenNode<StoreScene>();
    void ShowActionNotAllowed();
    void OnPurchaseFinished(PurchaseInfo& purchase);
    StoreDialogElement* FindCell(const std::string& sku) const;

    cocos2d::ui::Button* m_tabButtons[kTabCount] = {};
    std::string m_cartInstanceId;
    int m_currentIndex = kNoTab;
};

}  // namespace Tavo

using StoreSceneReader = CocosScreenReader<Tavo::StoreScene>;
