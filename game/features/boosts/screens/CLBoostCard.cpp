/*
 * Draws one boost card and handles its taps. SetBoostElement derives a state from the element and
 * the contest's requirement, SetCardState plays the animation when the state changes, and
 * RefreshCard fills in the icon, level, progress and markers. LoadMembers has to come first,
 * because it finds the child widgets and creates the timeline the others use. A tap is answered by
 * the current state alone.
 */
#include "game/features/boosts/screens/CLBoostCard.h"

#include "TavoAppFramework/widgets/DownloadableImage.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/boosts/screens/CLLevelUpgradeAnim.h"
#include "game/ingame/hud/HudSupport.h"
#include "game/screens/common/CLToolTip.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/common/ScreenTexts.h"

namespace {

// SetBoostElement reads this flag and OnInfoPanelClicked writes it, so both must build the key
// here.
std::string TouchedKey(const std::string& boostId)
{
    return "touched" + boostId;
}

} // namespace

CLBoostCard::CLBoostCard() = default;

CLBoostCard::~CLBoostCard()
{
    // The card holds a reference to its timeline; this gives it back when OnViewUnloaded did not
    // run.
    Tavo::ReleaseTimeline(mTimeline);
}

const char* CLBoostCard::StateAnimation(int32_t state)
{
    switch (state) {
    case Tavo::kCardToEquipSlot: return "animation_ToEquipSlot";
    case Tavo::kCardLockedNew: return "animation_Card_Locked_New";
    case Tavo::kCardLocked: return "animation_Card_Locked";
    case Tavo::kCardReadyToUnlock: return "animation_Card_ReadyTo_Unlock";
    case Tavo::kCardEquipped: return "animation_Card_Equipped";
    case Tavo::kCardEquippedSlot: return "animation_EquippedSlot";
    case Tavo::kCardNotAvailable: return "animation_CardNotAvailable";
    case Tavo::kCardUnavailable: return "animation_Card_Unavailable";
    // Covers kCardUnlocked, and also kCardNone and the opened card's states, which have no
    // animation here.
    default: return "animation_Card_Unlocked";
    }
}

void CLBoostCard::LoadMembers()
{
    mInfo = Tavo::BoostScreenChild<cocos2d::ui::Layout>(this, "Panel_Info");
    mIcon = Tavo::BoostScreenChild<cocos2d::ui::ImageView>(this, "Icon_Boost");
    mIconView = mIcon ? std::make_unique<Tavo::KruspImageView>(mIcon) : nullptr;
    mLevel = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Level_Number");
    mUnlockText = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_UnlockProgress");
    mUnlockBar = Tavo::BoostScreenChild<cocos2d::ui::LoadingBar>(this, "ProgressBar");
    mReadyToUpgrade = Tavo::BoostScreenChild<CLLevelUpgradeAnim>(this, "FileNode_ReadyToUpgrade");
    // The marker's timeline is ready whether or not its view activated it before the card.
    if (mReadyToUpgrade)
        mReadyToUpgrade->LoadMembers();
    mContestMarker = Tavo::BoostScreenChild<cocos2d::ui::ImageView>(this, "Image_Equip");
    if (mContestMarker)
        mContestMarker->setVisible(false);
    // Loading may happen again, so the earlier timeline is released before its pointer is
    // overwritten.
    Tavo::ReleaseTimeline(mTimeline);
    mTimeline = Tavo::CreateRetainedTimeline(kLayout);
    if (mInfo) {
        // A layout takes no touches by default, and the click listener would never fire.
        mInfo->setTouchEnabled(true);
        mInfo->addClickEventListener([this](cocos2d::Ref*) { OnInfoPanelClicked(); });
    }
    // SetCardState skips the animation for an unchanged state. Starting from kCardNone makes the
    // first real state play on the new timeline.
    mState = Tavo::kCardNone;
}

void CLBoostCard::OnViewUnloaded()
{
    // The action is stopped while the pointer is still valid, so this must come before the
    // release.
    if (mTimeline)
        stopAction(mTimeline);
    Tavo::ReleaseTimeline(mTimeline);
    mIconView.reset();
}

void CLBoostCard::SetBoostElement(const Tavo::BoostMenuElement& element)
{
    mElement = element;
    mRequirement = Tavo::ContestBoostRequirements::GetInstance().Lookup(element.id);
    int32_t state = Tavo::kCardUnlocked;
    // The first match wins, so the order matters. An equipped boost without its art shows
    // kCardUnavailable, and a boost whose unlock is complete shows kCardReadyToUnlock even while
    // the tutorial locks it. A negative level in an active requirement bars the boost from the
    // contest and outranks both.
    if (element.id.empty())
        state = Tavo::kCardToEquipSlot;
    else if (mRequirement.IsActive() && mRequirement.GetLevel() < 0)
        state = Tavo::kCardNotAvailable;
    else if (!element.artLoaded)
        state = Tavo::kCardUnavailable;
    else if (Tavo::BoostManager::GetInstance().IsBoostEquipped(element.id))
        state = Tavo::kCardEquipped;
    else if (element.unlockComplete)
        state = Tavo::kCardReadyToUnlock;
    else if (element.locked || element.tutorialLocked)
        state = FeatureCalls::RegistryFlag(TouchedKey(element.id)) ? Tavo::kCardLocked : Tavo::kCardLockedNew;
    // Refreshes even when the state stays the same, since the level or progress in the new element
    // may differ.
    SetCardState(state, true);
}

void CLBoostCard::SetCardState(int32_t state, bool refresh)
{
    if (state == mState) {
        if (refresh)
            RefreshCard();
        return;
    }
    // Stored before the refresh, because RefreshCard reads mState and may itself change it.
    mState = state;
    Tavo::PlayTimelineAnimation(mTimeline, this, StateAnimation(state), state == Tavo::kCardReadyToUnlock);
    if (refresh)
        RefreshCard();
    CocosSceneUtils::RefreshLayout(this);
}

void CLBoostCard::SetIcon(const std::string& frame)
{
    // An empty frame is recorded but not loaded: the icon keeps its picture while GetIconName
    // answers empty.
    mIconName = frame;
    if (mIconView && !frame.empty())
        mIconView->LoadTexture(frame, Tavo::kTextureSourceFrame);
}

void CLBoostCard::RefreshCard()
{
    // Marks a boost the contest lists until it is equipped. This runs before the return for an
    // empty id, so an emptied slot has its marker updated too.
    if (mContestMarker)
        mContestMarker->setVisible(mRequirement.IsListed() && mState != Tavo::kCardEquipped &&
                                   mState != Tavo::kCardEquippedSlot);
    if (mElement.id.empty())
        return;
    // Catches a caller that sets kCardUnlocked directly, past the checks in SetBoostElement.
    // Passing false avoids a nested refresh; this one continues with the new state and picks the
    // disabled picture below.
    if (mRequirement.IsActive() && mRequirement.GetLevel() < 0 && mState == Tavo::kCardUnlocked) {
        SetCardState(Tavo::kCardNotAvailable, false);
        if (mReadyToUpgrade)
            mReadyToUpgrade->setVisible(false);
    }
    if (mState == Tavo::kCardNotAvailable) {
        SetIcon(mElement.disabledImagePath);
    } else if (mElement.artLoaded) {
        if (mState == Tavo::kCardLocked) {
            SetIcon(mElement.disabledImagePath);
            if (mUnlockBar) {
                mUnlockBar->setVisible(mElement.hasUnlockProgress);
                mUnlockBar->setPercent(mElement.unlockProgress);
            }
            if (mUnlockText)
                mUnlockText->setString(mElement.hasUnlockProgress ? mElement.unlockProgressText : "LOCKED");
        } else {
            SetIcon(mState == Tavo::kCardEquipped ? mElement.equippedImagePath : mElement.normalImagePath);
        }
        if (mReadyToUpgrade && mState != Tavo::kCardLocked && mState != Tavo::kCardReadyToUnlock) {
            // Hidden first, so the marker goes away once the upgrade is no longer affordable.
            mReadyToUpgrade->setVisible(false);
            if (mState != Tavo::kCardUnavailable && mElement.upgradeAffordable) {
                mReadyToUpgrade->setVisible(true);
                mReadyToUpgrade->PlayAnimation(mElement.upgradeCostsDiamonds ? "animation_ReadyToUpgradeDiamond"
                                                                             : "animation_ReadyToUpgrade");
            }
        }
    } else {
        // Without its art the card shows the boost's downloadable picture, drawn once it has come.
        mIconName = mElement.id;
        if (mIconView)
            mIconView->SetImage(Tavo::KruspImageCache::GetImageEntry(kBoostPictureGroup, mElement.id, false, false));
    }
    if (mLevel && mState != Tavo::kCardLocked) {
        mLevel->setString(ScreenTexts::BoostLevel(mElement.level, mElement.maxed));
        if (!mElement.maxed) {
            // Red means the boost is below the contest's level: level 3 against a required 5 is
            // red, level 5 is white.
            mLevel->setTextColor(mElement.level < mRequirement.GetLevel() ? cocos2d::Color4B(255, 0, 0, 255)
                                                                          : cocos2d::Color4B(255, 255, 255, 255));
        }
    }
}

void CLBoostCard::OnInfoPanelClicked()
{
    switch (mState) {
    case Tavo::kCardLockedNew:
        if (mOwner)
            mOwner->OnBoostCardSelected(mElement);
        // Once set, the flag makes SetBoostElement choose kCardLocked instead of kCardLockedNew.
        // The state change below shows that at once, without waiting for a new element.
        GetFeatureServices().setRegistryFlag(TouchedKey(mElement.id), true);
        SetCardState(Tavo::kCardLocked, true);
        break;
    case Tavo::kCardLocked:
    case Tavo::kCardUnlocked:
    case Tavo::kCardEquippedSlot:
        if (mOwner)
            mOwner->OnBoostCardSelected(mElement);
        break;
    case Tavo::kCardReadyToUnlock:
        // While the tutorial holds the boost, the owner shows its unlock panel; otherwise the
        // manager unlocks the boost directly. Neither path changes the card's state here.
        if (mElement.tutorialLocked) {
            if (mOwner)
                mOwner->ShowUnlockPanel(mElement);
        } else {
            Tavo::BoostManager::GetInstance().UnlockBoostWithSkill(mElement.id);
        }
        break;
    case Tavo::kCardNotAvailable:
        Tavo::CLToolTip::Show(this, "This Boost is not available for this contest", true, true, 0.5f);
        break;
    case Tavo::kCardUnavailable:
        Tavo::BoostManager::GetInstance().ShowBoostErrorPopup(0);
        break;
    // Taps on an empty slot or on a card in kCardEquipped do nothing.
    default:
        break;
    }
}
