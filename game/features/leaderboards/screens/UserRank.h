#pragma once

// The rank page of the post-round screen: badge, title, rank number and the experience bar filling
// from where the round started to where it ended; when the round lifted the player into a new
// rank, the bar fills to the end, the new rank is shown with its animations, particle burst and
// celebration sound, and the new rank's bar fills from 0. Also the particle burst's own layer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/features/leaderboards/PlayerRanks.h"
#include "game/features/leaderboards/screens/LeaderboardSteps.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "game/screens/gameend/GameEndLayers.h"

namespace cocos2d::ui {
class ImageView;
class LoadingBar;
class Text;
}  // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class CSUserRank : public cocos2d::ui::Widget,
                   public cocostudio::WidgetCallBackHandlerProtocol,
                   public ICocosViewLifeCycle,
                   public QZ::Messaging::IHandler,
                   public ILeaderboardStepOwner,
                   public IGameEndRankPanel {
public:
    enum StepType : int32_t { kTimer = 0, kBarFill = 9, kRankUpAnimation = 10, kNewRank = 11 };
    struct RankEntry {
        int32_t rankNumber = 0;
        float startPercent = 0.0f;
        float endPercent = 0.0f;
        std::string badge;
        PlayerRanks::Colour colour;
        int64_t xpIntoRank = 0;
        int64_t xpSpan = 0;
        std::string title;
    };

    static CSUserRank* create() { return CreateScreenNode<CSUserRank>(); }

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void BeginStep(LeaderboardStep* step) override;
    void RunStep(LeaderboardStep* step, float dt) override;
    void FinishStep(LeaderboardStep*) override {}

    void SetupRankData();
    void SetStarted(bool started) override { m_started = started; }
    void UpdateAnimation(float dt);
    bool IsRankedUp() const { return m_rankedUp; }
    const std::vector<RankEntry>& GetEntries() const { return m_entries; }
    LeaderboardStep* GetRoot() const { return m_root.get(); }
    std::string GetText(const char* name) const;
    float GetBarPercent() const;

private:
    friend CSUserRank* CreateScreenNode<CSUserRank>();
    CSUserRank() = default;
    ~CSUserRank() override;
    void ShowNewRank();
    void UpdateBarFill(LeaderboardStep* step, float dt);
    void OnRankUpAnimationEnd();

    bool m_started = false;
    bool m_rankedUp = false;
    bool m_firstBarPending = true;
    cocos2d::ui::ImageView* m_badge = nullptr;
    cocos2d::ui::ImageView* m_swapBadge = nullptr;
    cocos2d::ui::Text* m_title = nullptr;
    cocos2d::ui::Text* m_rank = nullptr;
    cocos2d::ui::LoadingBar* m_bar = nullptr;
    cocos2d::ui::Text* m_xp = nullptr;
    cocos2d::Node* m_particle = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    std::vector<RankEntry> m_entries;
    std::unique_ptr<LeaderboardStep> m_root;
    LeaderboardStep* m_current = nullptr;
};

// The rank-up particle burst: the layout's particles and timeline, no behaviour of its own.
class CLRankUpParticle : public cocos2d::ui::Widget,
                         public cocostudio::WidgetCallBackHandlerProtocol,
                         public ICocosViewLifeCycle,
                         public QZ::Messaging::IHandler {
public:
    static CLRankUpParticle* create() { return CreateScreenNode<CLRankUpParticle>(); }
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override {}
    void OnViewUnloaded() override {}
    void AttachToScene() override {}
    void DetachFromScene() override {}

private:
    friend CLRankUpParticle* CreateScreenNode<CLRankUpParticle>();
    CLRankUpParticle() = default;
};

}  // namespace Tavo
