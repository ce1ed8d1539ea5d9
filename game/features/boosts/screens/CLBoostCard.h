#pragma once

// The small card of one boost on the loadout: a grid card, or one of the three equipped-slot
// cards. It keeps its own copy of the boost's menu element and the current contest's requirement
// for the boost, derives one visual state from the two, plays that state's animation, draws the
// icon, the level, the unlock progress and the ready-to-upgrade marker, and turns a tap on its
// info panel into its owner's or the boost manager's action.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Widget.h"
#include "game/features/boosts/BoostMenu.h"
#include "game/features/boosts/ContestBoostRequirements.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class ImageView;
class Layout;
class LoadingBar;
class Text;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}
class CLLevelUpgradeAnim;

namespace Tavo {

class KruspImageView;

// The visual states of the boost cards; the opened card uses 9 to 21.
enum BoostCardState : int32_t {
    kCardNone = 0,
    kCardToEquipSlot = 1,
    kCardLockedNew = 2,
    kCardLocked = 3,
    kCardReadyToUnlock = 4,
    kCardUnlocked = 5,
    kCardEquipped = 6,
    kCardEquippedSlot = 7,
    kCardNotAvailable = 8,
    // The opened card's states.
    kCardOpenLocked = 9,
    kCardLockedResourcesUnavailable = 10,
    kCardLockedResourcesAvailable = 11,
    kCardLockedResourcesAvailableCurrency = 12,
    kCardLockedResourcesUnavailableCurrency = 13,
    kCardOpenUnlocked = 14,
    kCardSelected = 15,
    kCardUnlockedDiamond = 16,
    kCardSelectedDiamond = 17,
    kCardMaxLevel = 18,
    kCardMaxLevelSelected = 19,
    kCardReplace = 20,
    kCardReplaceMaxBoost = 21,
    kCardUnavailable = 22,
};

// The screen a card belongs to (the loadout): what a tap on a card asks of it.
class IBoostCardOwner {
public:
    virtual ~IBoostCardOwner() = default;
    virtual void OnBoostCardSelected(const BoostMenuElement& element) = 0;
    virtual void ShowUnlockPanel(const BoostMenuElement& element) = 0;
};

} // namespace Tavo

class CLBoostCard : public cocos2d::ui::Widget,
                    public cocostudio::WidgetCallBackHandlerProtocol,
                    public ICocosViewLifeCycle {
public:
    static constexpr const char* kLayout = "Scene_Boost/Layer_Cards.csb";
    // The picture group of the boosts' downloadable pictures, shown while a boost's own art is
    // not on the device.
    static constexpr int kBoostPictureGroup = 1;

    static CLBoostCard* create() { return CreateScreenNode<CLBoostCard>(); }
    ~CLBoostCard() override;

    void LoadMembers() override;
    void OnViewUnloaded() override;

    void SetOwner(Tavo::IBoostCardOwner* owner) { mOwner = owner; }
    // Copies the element, looks up the contest's requirement, derives the state and redraws.
    void SetBoostElement(const Tavo::BoostMenuElement& element);
    // Sets a state directly; with refresh the card is redrawn from its element.
    void SetCardState(int32_t state, bool refresh);
    // A tap on the info panel.
    void OnInfoPanelClicked();

    int32_t GetCardState() const { return mState; }
    const Tavo::BoostMenuElement& GetElement() const { return mElement; }
    // The sprite frame last chosen for the icon, or the boost id whose downloadable picture the
    // icon is bound to; empty when none.
    const std::string& GetIconName() const { return mIconName; }
    const Tavo::KruspImageView* GetIconView() const { return mIconView.get(); }
    CLLevelUpgradeAnim* GetReadyToUpgradeMarker() const { return mReadyToUpgrade; }

    // The animation of a state.
    static const char* StateAnimation(int32_t state);

private:
    friend CLBoostCard* CreateScreenNode<CLBoostCard>();
    CLBoostCard();
    void RefreshCard();
    void SetIcon(const std::string& frame);

    cocos2d::ui::Layout* mInfo = nullptr;
    cocos2d::ui::ImageView* mIcon = nullptr;
    std::unique_ptr<Tavo::KruspImageView> mIconView;
    cocos2d::ui::Text* mLevel = nullptr;
    cocos2d::ui::Text* mUnlockText = nullptr;
    cocos2d::ui::LoadingBar* mUnlockBar = nullptr;
    CLLevelUpgradeAnim* mReadyToUpgrade = nullptr;
    cocos2d::ui::ImageView* mContestMarker = nullptr;
    cocostudio::timeline::ActionTimeline* mTimeline = nullptr;
    Tavo::IBoostCardOwner* mOwner = nullptr;
    int32_t mState = Tavo::kCardNone;
    Tavo::BoostMenuElement mElement;
    Tavo::ContestBoostRequirement mRequirement;
    std::string mIconName;
};

using CLBoostCardReader = CocosScreenReader<CLBoostCard>;
