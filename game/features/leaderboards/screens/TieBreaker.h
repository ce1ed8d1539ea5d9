#pragma once

// The tie-breaker popup ("TieBreaker": the two tied players side by side, the winner of the tie on
// the left, with their tie-breaker scores; dismissing it posts message 120 naming the opponent)
// and the tie-breaker tool tip of the tournament information screen (shown on 121, hidden on 122).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Layout;
}
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class KruspImageView;
class PlayerRecord;
class TourLeaderboard;

class CSTieBreaker : public cocos2d::ui::Widget,
                     public cocostudio::WidgetCallBackHandlerProtocol,
                     public ICocosViewLifeCycle,
                     public QZ::Messaging::IHandler {
public:
    static constexpr const char* kViewName = "TieBreaker";
    // The web-image group of the players' pictures.
    static constexpr int kPictureGroup = 3;
    static CSTieBreaker* create() { return CreateScreenNode<CSTieBreaker>(); }

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override {}

    void OnDismissClicked();
    const PlayerRecord* GetOpponent() const;
    // The picture bindings of the two profiles, left first.
    const std::vector<std::unique_ptr<KruspImageView>>& GetImageViews() const { return m_imageViews; }

private:
    friend CSTieBreaker* CreateScreenNode<CSTieBreaker>();
    // Out of line: the picture views' type is complete only there.
    CSTieBreaker();
    void FillProfile(const PlayerRecord* entry, const char* panelName);
    void OnAnimationEnd(const std::string& name);

    ~CSTieBreaker() override;
    cocos2d::ui::Layout* m_dismiss = nullptr;
    TourLeaderboard* m_leaderboard = nullptr;
    std::vector<std::unique_ptr<KruspImageView>> m_imageViews;
};

class CLTieBreakerToolTip : public cocos2d::ui::Widget,
                            public cocostudio::WidgetCallBackHandlerProtocol,
                            public ICocosViewLifeCycle,
                            public QZ::Messaging::IHandler {
public:
    static CLTieBreakerToolTip* create() { return CreateScreenNode<CLTieBreakerToolTip>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    int GetIntroCount() const { return m_intros; }

private:
    friend CLTieBreakerToolTip* CreateScreenNode<CLTieBreakerToolTip>();
    CLTieBreakerToolTip() = default;
    ~CLTieBreakerToolTip() override;

    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    int m_intros = 0;
};

}  // namespace Tavo
