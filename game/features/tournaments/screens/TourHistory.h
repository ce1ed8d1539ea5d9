#pragma once

// The tournament history popup ("CSTourHistory") with one row per tournament the player has
// finished (over, taken part in, and its reward claimed or none earned), latest ended first, and
// the tournament help popup ("TournamentHelp"). The history's list holds one row per tournament
// in place of a recycling list.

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
class Layout;
class ScrollView;
class Text;
}  // namespace cocos2d::ui

namespace Tavo {

class KruspImageView;
class TourInfo;

// One finished tournament: its icon, name, how long ago it ended (or "Expired"), the final
// position and whether the reward was claimed; a tap opens the tournament.
class CLInactiveTourElement : public cocos2d::ui::Widget,
                              public cocostudio::WidgetCallBackHandlerProtocol,
                              public ICocosViewLifeCycle,
                              public QZ::Messaging::IHandler {
public:
    static CLInactiveTourElement* create() { return CreateScreenNode<CLInactiveTourElement>(); }

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    void SetTourId(const std::string& tourId);
    const std::string& GetTourId() const { return m_tourId; }
    void UpdateEndTime();
    void OnTap();
    bool IsExpired() const { return m_expired; }
    cocos2d::ui::Layout* GetItemPanel() const { return m_item; }
    std::string GetText(const char* name) const;
    const KruspImageView* GetIconView() const { return m_icon.get(); }

private:
    friend CLInactiveTourElement* CreateScreenNode<CLInactiveTourElement>();
    CLInactiveTourElement() = default;
    void ShowIcon();

    std::string m_tourId;
    std::shared_ptr<TourInfo> m_tour;
    int64_t m_endTime = 0;
    cocos2d::ui::Text* m_title = nullptr;
    cocos2d::ui::Text* m_endTimeText = nullptr;
    cocos2d::ui::Text* m_position = nullptr;
    cocos2d::ui::Text* m_claimed = nullptr;
    cocos2d::ui::Layout* m_item = nullptr;
    std::unique_ptr<KruspImageView> m_icon;
    bool m_expired = false;
};

class CSTourHistory : public cocos2d::ui::Widget,
                      public cocostudio::WidgetCallBackHandlerProtocol,
                      public ICocosViewLifeCycle,
                      public QZ::Messaging::IHandler {
public:
    static CSTourHistory* create() { return CreateScreenNode<CSTourHistory>(); }

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    const std::vector<std::string>& GetHistory() const { return m_history; }
    const std::vector<CLInactiveTourElement*>& GetRows() const { return m_rows; }
    std::string GetEmptyText() const;
    bool IsEmptyTextShown() const;

private:
    friend CSTourHistory* CreateScreenNode<CSTourHistory>();
    CSTourHistory() = default;
    void ClearRows();

    std::vector<std::string> m_history;
    std::vector<CLInactiveTourElement*> m_rows;
    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::Text* m_empty = nullptr;
    cocos2d::ui::ScrollView* m_list = nullptr;
    cocos2d::Size m_cellSize;
};

// The help pages live in the layout; the popup shows the close button when opened from the lobby
// (with view data) and the get-started button when opened by the first-time tutorial.
class CSTourHelp : public cocos2d::ui::Widget, public cocostudio::WidgetCallBackHandlerProtocol, public ICocosViewLifeCycle {
public:
    static CSTourHelp* create() { return CreateScreenNode<CSTourHelp>(); }

    void LoadMembers() override;
    void OnViewUnloaded() override {}
    void AttachToScene() override;
    void DetachFromScene() override {}
    cocos2d::ui::Button* GetCloseButton() const { return m_close; }
    cocos2d::ui::Button* GetStartedButton() const { return m_getStarted; }

private:
    friend CSTourHelp* CreateScreenNode<CSTourHelp>();
    CSTourHelp() = default;

    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::Button* m_getStarted = nullptr;
};

}  // namespace Tavo
