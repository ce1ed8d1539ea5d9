#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class PageView;
class ScrollView;
}  // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class ProductInfo;
class PurchaseInfo;
class StoreController;
class StoreDialogElement;
class StoreDialogTab;
class StoreEventTracker;

// The store popup, view "Store": four pages of a horizontal page view, one per product type
// ("currency1" gold bars, "chest", "coins", "spins"), the tab buttons above them and a help
// button per page. The cells send message 75 (buy) or 74 (watch an ad); the scene starts the
// purchase through the store controller unless one is still running, follows it through message
// 72, hides its pages while a how-to-play popup is open and closes on the back key only when no
// purchase runs.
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
    // Scrolls to the page of that tab: an empty name to the first, a name that is no tab to the
    // chest page. The page turn at the end of the scroll selects the tab.
    virtual void ShowTab(const std::string& name);
    void SelectTab(int index);
    int GetCurrentTabIndex() const { return m_currentIndex; }
    StoreDialogTab* GetCurrentTab() const { return m_currentTab; }
    StoreDialogTab* FindTab(const std::string& tabId) const;
    cocos2d::ui::PageView* GetItemsPageView() const { return m_itemsPages; }
    cocos2d::ui::PageView* GetButtonsPageView() const { return m_buttonPages; }
    // The button of the tab with that id (null for none).
    cocos2d::ui::Button* GetTabButton(const std::string& tabId) const;
    // The chest page's cell of the tutorial's free chest; null when it shows none.
    StoreDialogElement* FindTutorialProductElement() const;
    // The cells of the selected page.
    const std::vector<StoreDialogElement*>& GetCells() const;
    const std::string& GetCartInstanceId() const { return m_cartInstanceId; }
    bool BuyOrClaimProduct(const ProductInfo& product);
    bool WatchAdForProduct(const ProductInfo& product);
    // Every frame: the shown page's sale window; once a second: every page's tick.
    void Update(float dt);

protected:
    StoreScene();
    void ClearCells();
    // The free cell whose product a finished purchase bought: the last free cell of the page of
    // the product's type, when it shows that product.
    virtual StoreDialogElement* FindFreeCellFor(const ProductInfo& product) const;
    void StartShowing();

    // The list of a store without pages (the limited-time store).
    cocos2d::ui::ScrollView* m_list = nullptr;
    cocos2d::ui::Button* m_close = nullptr;
    std::vector<StoreDialogElement*> m_cells;
    std::unique_ptr<StoreEventTracker> m_tracker;

private:
    friend StoreScene* CreateScreenNode<StoreScene>();
    void ShowActionNotAllowed();
    void OnHelpTapped(const char* popup);
    void SetPagesVisible(bool visible);
    void OnPurchaseFinished(PurchaseInfo& purchase);

    StoreDialogTab* m_currentTab = nullptr;
    std::string m_cartInstanceId;
    cocostudio::timeline::ActionTimeline* m_storeTimeline = nullptr;
    cocos2d::ui::Button* m_helpButtons[kTabCount] = {};
    std::map<std::string, std::unique_ptr<StoreDialogTab>> m_tabs;
    cocos2d::ui::PageView* m_itemsPages = nullptr;
    cocos2d::ui::PageView* m_buttonPages = nullptr;
    float m_pageWidth = 0.0f;
    int m_currentIndex = kNoTab;
};

}  // namespace Tavo

using StoreSceneReader = CocosScreenReader<Tavo::StoreScene>;
