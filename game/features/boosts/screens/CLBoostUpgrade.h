#pragma once

// The loadout's celebration panel after a boost was unlocked or upgraded ("FileNode_BoostUpgrade"):
// it fills the boost's name, levels, icon, reward and main figure, plays one of four sequences
// (unlock, upgrade, diamond upgrade, upgrade to the last level) of intro, main and reward
// animations, and on a tap or the back key tells the loadout it is done. It sends nothing to the
// server and changes no player data.

#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/features/boosts/BoostMenu.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class ImageView;
class Layout;
class Text;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}
class CSBoostLoadOut;

class CLBoostUpgrade : public cocos2d::ui::Widget,
                       public cocostudio::WidgetCallBackHandlerProtocol,
                       public ICocosViewLifeCycle,
                       public QZ::Messaging::IHandler {
public:
    static constexpr const char* kLayout = "Scene_Boost/Layer_BoostUpgrade.csb";

    static CLBoostUpgrade* create() { return CreateScreenNode<CLBoostUpgrade>(); }
    ~CLBoostUpgrade() override;

    bool HandleMessage(int32_t, void*) override { return true; }
    // Dismisses the panel as a tap does; always handled.
    bool OnBackKey() override;
    void LoadMembers() override;
    void OnViewUnloaded() override;

    void SetLoadOut(CSBoostLoadOut* loadout) { mLoadOut = loadout; }
    // Copies the element and starts its sequence.
    void ShowBoost(const Tavo::BoostMenuElement& element);
    void OnTapped();

    const Tavo::BoostMenuElement& GetElement() const { return mElement; }
    const std::string& GetPendingAnimation() const { return mPending; }
    // The animation the timeline played last; empty before the first.
    const std::string& GetLastAnimation() const { return mLast; }

private:
    friend CLBoostUpgrade* CreateScreenNode<CLBoostUpgrade>();
    CLBoostUpgrade() = default;
    void StartSequence();
    void PlayAnimation(const std::string& name);
    void OnAnimationFinished();

    cocos2d::ui::Layout* mPanel = nullptr;
    cocos2d::ui::Text* mName = nullptr;
    cocos2d::ui::Text* mTitle = nullptr;
    cocos2d::ui::ImageView* mIcon = nullptr;
    cocos2d::ui::Text* mLevelNext = nullptr;
    cocos2d::ui::Text* mLevelCurrent = nullptr;
    cocos2d::ui::Text* mReward = nullptr;
    cocos2d::ui::ImageView* mRewardIcon = nullptr;
    cocos2d::ui::Text* mPrimaryLabel = nullptr;
    cocos2d::ui::Text* mPrimaryValue = nullptr;
    cocos2d::ui::Text* mNextPrimaryValue = nullptr;
    cocostudio::timeline::ActionTimeline* mTimeline = nullptr;
    CSBoostLoadOut* mLoadOut = nullptr;
    Tavo::BoostMenuElement mElement;
    std::string mPending;
    std::string mLast;
};

using CLBoostUpgradeReader = CocosScreenReader<CLBoostUpgrade>;
