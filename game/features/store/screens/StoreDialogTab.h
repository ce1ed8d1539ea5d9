#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/features/store/screens/RewardItems.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d {
class Node;
}
namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
}  // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class ProductInfo;
class ProductInfoGroup;
class StoreDialogElement;
class StoreScene;

// One page of the store: the products of one type ("currency1", "chest", "coins", "spins") in the
// page's vertical list, the running group's happy-hour or sale banner with its countdown, the tab
// button's new tag and, on the chest page, the offerwall row. It is no widget of its own: it binds
// the page panel and the tab button the store's layout holds. A page refills once per showing of
// the store: each showing has a fresh cart instance id, and a page filled for another id refills.
class StoreDialogTab : public QZ::Messaging::IHandler,
                       public cocostudio::WidgetCallBackHandlerProtocol,
                       public ICocosViewLifeCycle {
public:
    StoreDialogTab(std::string tabId, StoreScene* scene, int index);
    ~StoreDialogTab() override;
    StoreDialogTab(const StoreDialogTab&) = delete;
    StoreDialogTab& operator=(const StoreDialogTab&) = delete;

    bool HandleMessage(int32_t messageId, void* payload) override;

    std::string GetTabId() const { return m_tabId; }
    int GetIndex() const { return m_index; }
    StoreTabButton* GetTabButton() const { return m_tabButton.get(); }
    // Fills the page from the catalogue's running group of its type, once per cart instance id.
    void Refresh(const std::string& cartInstanceId);
    // The store's once-a-second tick: false when the page refilled for the store's new showing.
    bool Update(float dt);
    // The banner: the group's description with its first "[TIMER]" replaced by the time left.
    void UpdateSaleTimer();
    // The store was shown: with `focus` the page brings its free products into view.
    void OnStoreShown(bool focus);
    // Sends message 73 while the shown group's sale window is not running.
    void CheckSaleWindow();
    StoreDialogElement* GetLastFreeElement() const;
    // The cell of the catalogue's tutorial product of this type; null when there is none.
    StoreDialogElement* FindTutorialProductElement() const;

    const std::vector<StoreDialogElement*>& GetCells() const { return m_cells; }
    const std::string& GetCartInstanceId() const { return m_cartInstanceId; }
    cocos2d::ui::Layout* GetPagePanel() const { return m_pagePanel; }
    cocos2d::ui::ScrollView* GetScrollView() const { return m_scrollView; }
    cocos2d::ui::Layout* GetBanner() const { return m_banner; }
    std::string GetBannerText() const;
    bool IsBannerShown() const;
    bool IsLoaderShown() const;
    // Whether the offerwall row heads the list.
    bool HasOfferwallRow() const { return m_offerwallAdded; }

private:
    void SetMembers();
    void OnOfferwallTapped();
    StoreDialogElement* CreateItemElement(bool featured);

    std::string m_cartInstanceId;
    std::unique_ptr<ProductInfo> m_tutorialProduct;
    int m_index = 0;
    std::string m_tabId;
    StoreScene* m_scene = nullptr;
    std::unique_ptr<StoreTabButton> m_tabButton;
    cocos2d::ui::Layout* m_pagePanel = nullptr;
    cocos2d::Node* m_timerIcon = nullptr;
    cocos2d::Node* m_loader = nullptr;
    cocos2d::ui::ImageView* m_scrim = nullptr;
    cocostudio::timeline::ActionTimeline* m_clockTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* m_loadingTimeline = nullptr;
    cocos2d::ui::Text* m_bannerText = nullptr;
    cocos2d::ui::Layout* m_banner = nullptr;
    cocos2d::ui::Widget* m_offerwallRow = nullptr;
    bool m_offerwallAdded = false;
    cocos2d::Size m_featuredCellSize;
    cocos2d::Size m_cellSize;
    std::vector<StoreDialogElement*> m_cells;
    std::vector<StoreDialogElement*> m_freeCells;
    std::shared_ptr<ProductInfoGroup> m_activeGroup;
    cocos2d::ui::ScrollView* m_scrollView = nullptr;
    cocos2d::ui::Button* m_closeButton = nullptr;
};

}  // namespace Tavo
