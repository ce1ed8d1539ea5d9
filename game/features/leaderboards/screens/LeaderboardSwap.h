#pragma once

// The post-round leaderboard layer: three rows around the player's place (the tournament's
// leaderboard while a tournament is current, the weekly one otherwise). When the round lifted the
// player, the rows first show the old order and ranks, then after a second the player's row
// slides up over the one or two rows it overtook (0.4 s, with a small pulse and a sound) and every
// row shows its new rank.

#include <cstdint>
#include <memory>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/features/leaderboards/WeeklyRows.h"
#include "game/features/leaderboards/screens/LeaderboardSteps.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "game/screens/gameend/GameEndLayers.h"

namespace cocos2d::ui {
class Layout;
}

namespace Tavo {

class CLLeaderboardElement;

class CSLeaderboardSwap : public cocos2d::ui::Widget,
                          public cocostudio::WidgetCallBackHandlerProtocol,
                          public ICocosViewLifeCycle,
                          public QZ::Messaging::IHandler,
                          public ILeaderboardStepOwner,
                          public IGameEndLeaderboardRows {
public:
    static constexpr int32_t kSwapStep = 5;
    struct Slot {
        CLLeaderboardElement* element = nullptr;
        cocos2d::Vec2 home;
        cocos2d::Vec2 target;  // (0, 0): the slot does not move
    };

    static CSLeaderboardSwap* create() { return CreateScreenNode<CSLeaderboardSwap>(); }

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void BeginStep(LeaderboardStep* step) override;
    void RunStep(LeaderboardStep* step, float dt) override;
    void FinishStep(LeaderboardStep* step) override;

    void Setup(bool withoutAnimation) override;
    void SkipToEnd() override;
    void SetRunning(bool running) override;
    void SetReady(bool ready) override { m_ready = ready; }
    bool IsRunning() const { return m_running; }
    bool IsReady() const { return m_ready; }
    bool IsRisePending() const override { return m_risePending; }
    const std::vector<Slot>& GetSlots() const { return m_slots; }
    const std::vector<WeeklyLeaderboardRow>& GetRows() const { return m_rows; }
    int32_t GetLocalRow() const { return m_localRow; }
    LeaderboardStep* GetRoot() const { return m_root.get(); }

private:
    friend CSLeaderboardSwap* CreateScreenNode<CSLeaderboardSwap>();
    CSLeaderboardSwap() = default;
    void BuildRows(bool withoutAnimation);
    void Update(float dt);
    void StartUpdates();
    void StopUpdates();
    void SetBackgroundScale(CLLeaderboardElement* element, float scale);
    // The entries ranked best first (the weekly player set is sorted in place).
    std::vector<PlayerRecord*> SortedSource();
    void ShowFinalRanks(bool flag);

    cocos2d::Size m_itemSize;
    bool m_running = false;
    bool m_ready = false;
    bool m_risePending = false;
    cocos2d::ui::Layout* m_panel = nullptr;
    std::vector<Slot> m_slots;
    std::vector<WeeklyLeaderboardRow> m_rows;
    float m_baseScale = 1.0f;
    int32_t m_rise = 0;
    int32_t m_localRow = -1;
    std::unique_ptr<LeaderboardStep> m_root;
};

}  // namespace Tavo
