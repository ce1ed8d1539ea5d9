#pragma once

// The board's tiles and their cursor. A tile (CLBoardTile) draws one SpinBoardTileState: its
// backer by board type and exclusive flag, the claimed, claiming and highlight animations, and
// its reward node (CLTileReward) with the default and upgraded amounts and icons. The cursor
// (CLTileHighlighter) replays its highlight each time the popup shows it on a tile, and on
// message 140 plays its lock, at whose end it sends 144. Neither talks to the server.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/features/spinboard/screens/SpinBoardScreenSupport.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d {
class Sprite;
namespace ui {
class ImageView;
class Text;
}  // namespace ui
}  // namespace cocos2d

namespace Tavo {

class CLTileReward : public cocos2d::ui::Widget,
                     public cocostudio::WidgetCallBackHandlerProtocol,
                     public ICocosViewLifeCycle,
                     public QZ::Messaging::IHandler {
public:
    static CLTileReward* create() { return CreateScreenNode<CLTileReward>(); }

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;

    void SetTileState(const SpinBoardTileState* state);
    void ShowReward(bool upgradedSet);
    void PlayUpgrading();
    const std::string& GetLastAnimation() const { return m_timeline.LastStarted(); }
    std::string GetAmountText(bool upgradedSet) const;
    // The web picture bound to a gem reward's image (null before one showed).
    const KruspImageView* GetRewardPicture(bool upgradedSet) const
    {
        return upgradedSet ? m_upgradedRewardPicture.get() : m_rewardPicture.get();
    }

private:
    friend CLTileReward* CreateScreenNode<CLTileReward>();
    CLTileReward() = default;

    cocos2d::ui::Text* m_amountText = nullptr;
    cocos2d::ui::Text* m_upgradedAmountText = nullptr;
    const SpinBoardTileState* m_state = nullptr;
    cocos2d::ui::ImageView* m_rewardImage = nullptr;
    cocos2d::ui::ImageView* m_upgradedRewardImage = nullptr;
    // The gem pictures' bindings (web images), made when a gem reward shows.
    std::unique_ptr<KruspImageView> m_rewardPicture;
    std::unique_ptr<KruspImageView> m_upgradedRewardPicture;
    cocos2d::ui::ImageView* m_upgradeFrame = nullptr;
    cocos2d::ui::ImageView* m_arrow = nullptr;
    SpinTimeline m_timeline;
};

class CLBoardTile : public cocos2d::ui::Widget,
                    public cocostudio::WidgetCallBackHandlerProtocol,
                    public ICocosViewLifeCycle,
                    public QZ::Messaging::IHandler {
public:
    static constexpr int kZOrder = 10;
    static constexpr int kRaisedZOrder = 20;

    static CLTileReward* RewardOf(CLBoardTile* tile) { return tile ? tile->m_reward : nullptr; }
    static CLBoardTile* create() { return CreateScreenNode<CLBoardTile>(); }

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;

    void SetTileState(const SpinBoardTileState* state);
    const SpinBoardTileState* GetTileState() const { return m_state; }
    // A claim succeeded: the record is marked claimed and "animation_TileClaiming" plays.
    void PlayClaiming();
    // The cell was upgraded: marked, raised above its neighbours, redrawn, the reward animates.
    void PlayUpgrade();
    void ResetZOrder();
    void UpdateView();
    // Plays once; the animation that runs already is not restarted (the finish callback runs).
    void PlayAnimation(const std::string& name);
    void PlayExclusiveSheen();
    void SetOnAnimationFinished(std::function<void()> callback) { m_onAnimationFinished = std::move(callback); }
    const std::string& GetLastAnimation() const { return m_timeline.LastStarted(); }
    // The backer's sprite frame last asked for ("" before any).
    const std::string& GetBackerPath() const { return m_backerPath; }

private:
    friend CLBoardTile* CreateScreenNode<CLBoardTile>();
    CLBoardTile() = default;
    void SetZOrders(int z);
    void AnimationFinished();

    CLTileReward* m_reward = nullptr;
    cocos2d::ui::ImageView* m_backer = nullptr;
    cocos2d::Sprite* m_exclusiveBacker = nullptr;
    const SpinBoardTileState* m_state = nullptr;
    SpinTimeline m_timeline;
    std::function<void()> m_onAnimationFinished;
    cocos2d::Node* m_exclusiveSheen = nullptr;
    SpinTimeline m_sheenTimeline;
    std::string m_backerPath;
};

class CLTileHighlighter : public cocos2d::ui::Widget,
                          public cocostudio::WidgetCallBackHandlerProtocol,
                          public ICocosViewLifeCycle,
                          public QZ::Messaging::IHandler {
public:
    static CLTileHighlighter* create() { return CreateScreenNode<CLTileHighlighter>(); }

    void setVisible(bool visible) override;
    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void OnLockFinished();
    const std::string& GetLastAnimation() const { return m_timeline.LastStarted(); }

private:
    friend CLTileHighlighter* CreateScreenNode<CLTileHighlighter>();
    CLTileHighlighter() = default;

    SpinTimeline m_timeline;
};

}  // namespace Tavo
