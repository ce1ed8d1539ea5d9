#pragma once

// The opened boost card of the loadout ("Boost_Element" inside "Panel_OpenCard"): the boost's name,
// description, level and level dots, its main figure now and after the next upgrade, the next
// upgrade's cost and reward or, for a locked boost, the unlock conditions, progress and cost, the
// contest's requirement, and the five actions Use, Remove, Upgrade, Unlock and Close, which act
// through the loadout and the boost manager. Its look is one of the open-card states 9 to 21.

#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/features/boosts/BoostMenu.h"
#include "game/features/boosts/ContestBoostRequirements.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
class LoadingBar;
class Text;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}
class CLLevelUpgradeAnim;
class CSBoostLoadOut;

class CLBoostOpenCard : public cocos2d::ui::Widget,
                        public cocostudio::WidgetCallBackHandlerProtocol,
                        public ICocosViewLifeCycle,
                        public QZ::Messaging::IHandler {
public:
    static constexpr const char* kCardLayout = "Scene_Boost/Layer_OpenCard.csb";
    static constexpr const char* kUpgradeButtonLayout = "Scene_Boost/Layer_BoostUpdradeAnim.csb";

    static CLBoostOpenCard* create() { return CreateScreenNode<CLBoostOpenCard>(); }
    ~CLBoostOpenCard() override;

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    // Each showing plays the first state set afterwards.
    void AttachToScene() override { mState = 0; }

    void SetLoadOut(CSBoostLoadOut* loadout) { mLoadOut = loadout; }
    // Copies the element, looks the contest's requirement up, and shows the state they give.
    void SetBoostElement(const Tavo::BoostMenuElement& element);
    const Tavo::BoostMenuElement& GetElement() const { return mElement; }
    // Offered as the replacement while all slots are full.
    void EnterReplaceMode();
    void SetCardState(int32_t state, bool refresh);
    int32_t GetCardState() const { return mState; }
    static const char* StateAnimation(int32_t state);

    void OnUse();
    void OnRemove();
    void OnUpgrade();
    void OnUnlock();
    void OnClose();

    // The picture of the currency an upgrade rewards: where its reward trail starts.
    cocos2d::ui::ImageView* GetRewardedCurrencyImage() const { return mRewardIcon; }

private:
    friend CLBoostOpenCard* CreateScreenNode<CLBoostOpenCard>();
    CLBoostOpenCard() = default;
    void Refresh();
    void RefreshOwned(int32_t required);
    void RefreshLocked();

    CSBoostLoadOut* mLoadOut = nullptr;
    cocos2d::ui::ImageView* mIcon = nullptr;
    cocos2d::ui::Text* mName = nullptr;
    cocos2d::ui::Text* mDescription = nullptr;
    cocos2d::ui::Text* mLevel = nullptr;
    cocos2d::ui::Text* mLevelProgress = nullptr;
    cocos2d::ui::Layout* mDots = nullptr;
    cocos2d::ui::Text* mValue = nullptr;
    cocos2d::ui::Text* mNextValue = nullptr;
    cocos2d::ui::Text* mValueLabel = nullptr;
    cocos2d::ui::Text* mUpgradeCost = nullptr;
    cocos2d::ui::ImageView* mUpgradeCostIcon = nullptr;
    cocos2d::ui::Text* mReward = nullptr;
    cocos2d::ui::ImageView* mRewardIcon = nullptr;
    cocos2d::ui::LoadingBar* mUnlockBar = nullptr;
    cocos2d::ui::Text* mUnlockConditions = nullptr;
    cocos2d::ui::Text* mUnlockProgress = nullptr;
    cocos2d::ui::Text* mUnlockCostUnavailable = nullptr;
    cocos2d::ui::Text* mUnlockCostAvailable = nullptr;
    cocos2d::ui::ImageView* mUnlockCostIcon = nullptr;
    cocos2d::ui::Text* mCriteria = nullptr;
    cocos2d::ui::Button* mUse = nullptr;
    CLLevelUpgradeAnim* mReadyToUpgrade = nullptr;
    cocos2d::Node* mUpgradeButtonAnim = nullptr;
    cocostudio::timeline::ActionTimeline* mUpgradeButtonTimeline = nullptr;
    cocostudio::timeline::ActionTimeline* mCardTimeline = nullptr;
    int32_t mState = 0;
    Tavo::BoostMenuElement mElement;
    Tavo::ContestBoostRequirement mRequirement{false, 1, false};
};

using CLBoostOpenCardReader = CocosScreenReader<CLBoostOpenCard>;
