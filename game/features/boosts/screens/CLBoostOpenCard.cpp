/*
 * Turns one boost element into a card state and fills the card's nodes to match it.
 * SetBoostElement copies the element, derives the state and hands it to SetCardState, which
 * refreshes the texts and pictures and then plays the state's animation. Refresh branches on the
 * stored state, so the element, the contest requirement and the state must all be in place before
 * it runs. LoadMembers has to come before any of this, since it finds the nodes, creates both
 * timelines and binds the buttons. The button handlers pass the work on to the loadout or the
 * boost manager.
 */
#include "game/features/boosts/screens/CLBoostOpenCard.h"

#include <algorithm>
#include <cctype>

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/boosts/screens/CLBoostCard.h"
#include "game/features/boosts/screens/CLLevelUpgradeAnim.h"
#include "game/features/boosts/screens/CSBoostLoadOut.h"
#include "game/ingame/hud/HudSupport.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/common/ScreenTexts.h"

namespace {

// Relies on the locked states being numbered without a gap from kCardOpenLocked to
// kCardLockedResourcesUnavailableCurrency. A state placed inside that range is drawn by
// RefreshLocked, one outside it by RefreshOwned.
bool IsLockedOpenState(int32_t state)
{
    return state >= Tavo::kCardOpenLocked && state <= Tavo::kCardLockedResourcesUnavailableCurrency;
}

void SetOpenCardText(cocos2d::ui::Text* text, const std::string& value)
{
    if (text)
        text->setString(value);
}

} // namespace

CLBoostOpenCard::~CLBoostOpenCard()
{
    // Both timelines are still held here if the card is destroyed without OnViewUnloaded having
    // run.
    Tavo::ReleaseTimeline(mCardTimeline);
    Tavo::ReleaseTimeline(mUpgradeButtonTimeline);
}

// kCardOpenUnlocked has no case of its own and gets its animation from the default, as does any
// value not listed, such as the 0 that AttachToScene sets.
const char* CLBoostOpenCard::StateAnimation(int32_t state)
{
    switch (state) {
    case Tavo::kCardOpenLocked: return "animation_Locked";
    case Tavo::kCardLockedResourcesUnavailable: return "animation_Locked_ResourcesUnavailable";
    case Tavo::kCardLockedResourcesAvailable: return "animation_Locked_ResourcesAvailable";
    case Tavo::kCardLockedResourcesAvailableCurrency: return "animation_Locked_ResourcesAvailable_Currency";
    case Tavo::kCardLockedResourcesUnavailableCurrency: return "animation_Locked_ResourcesUnavailable_Currency";
    case Tavo::kCardSelected: return "animation_Selected";
    case Tavo::kCardUnlockedDiamond: return "animation_UnlockedDiamond";
    case Tavo::kCardSelectedDiamond: return "animation_SelectedDiamond";
    case Tavo::kCardMaxLevel: return "animation_MaxLevel";
    case Tavo::kCardMaxLevelSelected: return "animation_MaxLevelSelected";
    case Tavo::kCardReplace: return "animation_Replace";
    case Tavo::kCardReplaceMaxBoost: return "animation_ReplaceMaxBoost";
    default: return "animation_Unlocked";
    }
}

void CLBoostOpenCard::LoadMembers()
{
    using Tavo::BoostScreenChild;
    mIcon = BoostScreenChild<cocos2d::ui::ImageView>(this, "Icon_Boost");
    mName = BoostScreenChild<cocos2d::ui::Text>(this, "Text_Boost_Name");
    mDescription = BoostScreenChild<cocos2d::ui::Text>(this, "Text_Description");
    mLevel = BoostScreenChild<cocos2d::ui::Text>(this, "Text_Boost_Level");
    mLevelProgress = BoostScreenChild<cocos2d::ui::Text>(this, "Text_LevelProgress");
    mDots = BoostScreenChild<cocos2d::ui::Layout>(this, "Panel_ProgressionDots");
    mValue = BoostScreenChild<cocos2d::ui::Text>(this, "Text_Param_CurrentValue");
    mNextValue = BoostScreenChild<cocos2d::ui::Text>(this, "Text_Param_UpgradeToValue");
    mValueLabel = BoostScreenChild<cocos2d::ui::Text>(this, "Text_Param_Description");
    mUpgradeCost = BoostScreenChild<cocos2d::ui::Text>(this, "Text_Currency_Upgrade");
    mUpgradeCostIcon = BoostScreenChild<cocos2d::ui::ImageView>(this, "Icon_Currency_Upgrade");
    mReward = BoostScreenChild<cocos2d::ui::Text>(this, "Text_RewardsCount");
    mRewardIcon = BoostScreenChild<cocos2d::ui::ImageView>(this, "Image_RewardedCurrecny");
    mUnlockBar = BoostScreenChild<cocos2d::ui::LoadingBar>(this, "LoadingBar");
    mUnlockConditions = BoostScreenChild<cocos2d::ui::Text>(this, "Text_UnlockConditions");
    mUnlockProgress = BoostScreenChild<cocos2d::ui::Text>(this, "Text_LoadingBar_Value");
    mUnlockCostUnavailable = BoostScreenChild<cocos2d::ui::Text>(this, "Text_Currency_Unavailable");
    mUnlockCostAvailable = BoostScreenChild<cocos2d::ui::Text>(this, "Text_Currency_Available");
    mUnlockCostIcon = BoostScreenChild<cocos2d::ui::ImageView>(this, "Icon_Currency_Unlock");
    mCriteria = BoostScreenChild<cocos2d::ui::Text>(this, "Text_BoostCriteria");
    mUse = BoostScreenChild<cocos2d::ui::Button>(this, "Btn_Use");
    mReadyToUpgrade = BoostScreenChild<CLLevelUpgradeAnim>(this, "FileNode_ReadyToUpgrade");
    mUpgradeButtonAnim = getChildByName("FileNode_BoostUpgradeAnim");
    if (mCriteria)
        mCriteria->setVisible(false);
    // Timelines left from an earlier load are released first; overwriting the pointers would lose
    // the references held on them.
    Tavo::ReleaseTimeline(mCardTimeline);
    Tavo::ReleaseTimeline(mUpgradeButtonTimeline);
    mCardTimeline = Tavo::CreateRetainedTimeline(kCardLayout);
    mUpgradeButtonTimeline = Tavo::CreateRetainedTimeline(kUpgradeButtonLayout);
    // Pairs each button's node name with its handler, so a new button needs just one more row.
    // Btn_Use is also kept in mUse, because RefreshOwned enables and disables it.
    const std::pair<const char*, void (CLBoostOpenCard::*)()> buttons[] = {{"Btn_Use", &CLBoostOpenCard::OnUse},
                                                                         {"Btn_Remove", &CLBoostOpenCard::OnRemove},
                                                                         {"Btn_Upgrade", &CLBoostOpenCard::OnUpgrade},
                                                                         {"Btn_Unlock", &CLBoostOpenCard::OnUnlock},
                                                                         {"Btn_Close", &CLBoostOpenCard::OnClose}};
    // The handler is copied into the closure with an init-capture because C++17 does not let a
    // lambda capture a structured binding by its plain name.
    for (const auto& [name, action] : buttons)
        if (auto* button = BoostScreenChild<cocos2d::ui::Button>(this, name))
            button->addClickEventListener([this, action = action](cocos2d::Ref*) { (this->*action)(); });
}

void CLBoostOpenCard::OnViewUnloaded()
{
    // Stopping comes before releasing, because stopAction needs the pointer that the release below
    // gives up.
    if (mCardTimeline)
        stopAction(mCardTimeline);
    // This timeline runs on the upgrade button's child node and not on the card, so it has to be
    // stopped on that node.
    if (mUpgradeButtonTimeline && mUpgradeButtonAnim)
        mUpgradeButtonAnim->stopAction(mUpgradeButtonTimeline);
    Tavo::ReleaseTimeline(mCardTimeline);
    Tavo::ReleaseTimeline(mUpgradeButtonTimeline);
}

void CLBoostOpenCard::SetBoostElement(const Tavo::BoostMenuElement& element)
{
    mElement = element;
    // Looked up before the state is set, since Refresh compares the boost's level with this
    // requirement.
    mRequirement = Tavo::ContestBoostRequirements::GetInstance().Lookup(element.id);
    int32_t state = Tavo::kCardOpenUnlocked;
    // Being equipped is tested first and so wins over the locked flags. Within the equipped and
    // the owned group alike, maxed wins over a diamond cost: an equipped boost with both flags set
    // gets kCardMaxLevelSelected.
    if (!element.id.empty() && Tavo::BoostManager::GetInstance().IsBoostEquipped(element.id)) {
        state = element.maxed                ? Tavo::kCardMaxLevelSelected
                : element.upgradeCostsDiamonds ? Tavo::kCardSelectedDiamond
                                               : Tavo::kCardSelected;
    } else if ((element.locked || element.tutorialLocked) && !element.unlockComplete) {
        // The state records which unlock routes exist. Progress and cost together give one of the
        // two plain resource states, progress alone gives kCardOpenLocked, and everything else
        // gives a currency state. That last group includes a boost with neither route, for which
        // OnUnlock then does nothing.
        if (element.hasUnlockCost && element.hasUnlockProgress)
            state = element.unlockAffordable ? Tavo::kCardLockedResourcesAvailable
                                             : Tavo::kCardLockedResourcesUnavailable;
        else if (element.hasUnlockProgress)
            state = Tavo::kCardOpenLocked;
        else
            state = element.unlockAffordable ? Tavo::kCardLockedResourcesAvailableCurrency
                                             : Tavo::kCardLockedResourcesUnavailableCurrency;
    } else {
        // Also reached by a boost whose locked flag is still set but whose unlockComplete is true:
        // it is shown as owned.
        state = element.maxed                ? Tavo::kCardMaxLevel
                : element.upgradeCostsDiamonds ? Tavo::kCardUnlockedDiamond
                                               : Tavo::kCardOpenUnlocked;
    }
    // The refresh is requested even if the state turns out the same, because the new element may
    // differ in level, cost or texts.
    SetCardState(state, true);
}

void CLBoostOpenCard::EnterReplaceMode()
{
    // Decided from the state already on the card, so SetBoostElement has to run first. An unlocked
    // boost with a diamond upgrade and a maxed one share the max-boost look; any other state gives
    // the plain replace look.
    const bool maxBoost = mState == Tavo::kCardUnlockedDiamond || mState == Tavo::kCardMaxLevel;
    SetCardState(maxBoost ? Tavo::kCardReplaceMaxBoost : Tavo::kCardReplace, true);
}

// An unchanged state does not restart its animation; at most the contents are refilled.
// AttachToScene resets the state to 0, so the first real state after each showing counts as a
// change and plays.
void CLBoostOpenCard::SetCardState(int32_t state, bool refresh)
{
    if (state == mState) {
        if (refresh)
            Refresh();
        return;
    }
    // Stored before Refresh, which picks the locked or owned layout from mState and would
    // otherwise fill the card for the previous state.
    mState = state;
    if (refresh)
        Refresh();
    Tavo::PlayTimelineAnimation(mCardTimeline, this, StateAnimation(state), false);
}

void CLBoostOpenCard::Refresh()
{
    if (mCriteria)
        mCriteria->setVisible(false);
    // Without an id only the contest notice is cleared; the other nodes keep what they last
    // showed.
    if (mElement.id.empty())
        return;
    // With no active contest requirement the threshold is 1. With an active requirement of level 5
    // and a boost at level 3, the notice reads "Contest Requires Boost at Level 5+" and
    // RefreshOwned disables Use, since 3 < 5.
    const int32_t required = mRequirement.IsActive() ? mRequirement.GetLevel() : 1;
    if (mCriteria && mRequirement.IsActive() && mElement.level < required) {
        mCriteria->setString("Contest Requires Boost at Level " + std::to_string(required) + "+");
        mCriteria->setVisible(true);
    }
    std::string name = mElement.displayName;
    // Works byte by byte. The unsigned char parameter matters: std::toupper is undefined for
    // negative values other than EOF, which a signed char above 127 would become.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    SetOpenCardText(mName, name);
    SetOpenCardText(mDescription, mElement.description);
    // Hidden up front because a locked or maxed boost never reaches the code that sets the
    // reward's visibility, and the previous boost's reward would stay on the card.
    for (cocos2d::Node* reward : {static_cast<cocos2d::Node*>(mReward), static_cast<cocos2d::Node*>(mRewardIcon)})
        if (reward)
            reward->setVisible(false);
    if (IsLockedOpenState(mState))
        RefreshLocked();
    else
        RefreshOwned(required);
}

void CLBoostOpenCard::RefreshOwned(int32_t required)
{
    Tavo::LoadBoostFrame(mIcon, mElement.normalImagePath);
    // The same threshold drives the contest notice, so the notice and a disabled button appear
    // together on an owned card.
    if (mUse)
        mUse->setEnabled(mElement.level >= required);
    SetOpenCardText(mLevel, ScreenTexts::BoostLevel(mElement.level, mElement.maxed));
    SetOpenCardText(mLevelProgress, mElement.levelText);
    if (mDots) {
        int32_t number = 0;
        for (cocos2d::Node* child : mDots->getChildren()) {
            // Counted before the type check, so a child that is not an image still uses up a level
            // number. Dot n stands for level n by its order in the panel.
            ++number;
            auto* dot = dynamic_cast<cocos2d::ui::ImageView*>(child);
            if (!dot)
                continue;
            dot->setVisible(number <= mElement.maxLevel);
            if (number > mElement.maxLevel)
                continue;
            // With level 3, maxLevel 5 and diamond level 4, dots 1 and 2 are filled green, dot 3
            // is the green outline marking the current level, dots 4 and 5 are grey, and dot 6
            // onward is hidden. Dot 4 turns blue once the boost reaches level 4.
            Tavo::LoadBoostFrame(dot, number == mElement.level ? "Common/Page_Dots_Outline.png" : "Common/Page_Dots.png");
            const bool diamond = std::find(mElement.diamondLevels.begin(), mElement.diamondLevels.end(), number) !=
                                 mElement.diamondLevels.end();
            dot->setColor(number > mElement.level ? cocos2d::Color3B(77, 77, 77)
                          : diamond             ? cocos2d::Color3B(30, 144, 255)
                                                : cocos2d::Color3B(11, 188, 11));
        }
    }
    SetOpenCardText(mValue, Tavo::BoostValueText(mElement.primaryValue, mElement.primaryUnit));
    SetOpenCardText(mNextValue, Tavo::BoostValueText(mElement.nextPrimaryValue, mElement.primaryUnit));
    SetOpenCardText(mValueLabel, mElement.primaryLabel);
    // The ready-to-upgrade marker goes with the upgrade button, which a maxed boost and a card
    // waiting for its slot do not offer.
    const bool replacing = mState == Tavo::kCardReplace || mState == Tavo::kCardReplaceMaxBoost;
    // Hidden before the maxed exit below, so a marker shown for an earlier boost does not stay on
    // a maxed one.
    if (mReadyToUpgrade)
        mReadyToUpgrade->setVisible(false);
    if (mElement.maxed) {
        if (Tavo::TimelineHas(mUpgradeButtonTimeline, "animation_Static"))
            Tavo::PlayTimelineAnimation(mUpgradeButtonTimeline, mUpgradeButtonAnim, "animation_Static", false);
        // A maxed boost has no next upgrade, so its cost, reward and marker are not filled.
        return;
    }
    if (mUpgradeCost) {
        mUpgradeCost->setString(mElement.upgradeCostText);
        mUpgradeCost->setTextColor(mElement.upgradeAffordable ? cocos2d::Color4B(255, 255, 255, 255)
                                                              : cocos2d::Color4B(255, 0, 0, 255));
    }
    Tavo::LoadBoostFrame(mUpgradeCostIcon, Tavo::CocosAssetPaths::GetCurrencyIconPath(mElement.upgradeCostCurrency));
    // The upgrade's reward shows only where the next level gives one, and its icon only with its
    // picture: most upgrades give none.
    const bool rewarded =
        !mElement.upgradeRewardText.empty() &&
        Tavo::LoadBoostFrame(mRewardIcon, Tavo::CocosAssetPaths::GetCurrencyIconPath(mElement.upgradeRewardType));
    // The amount is written in any case, but text and icon share the one flag: if the picture does
    // not load, the amount stays hidden too.
    SetOpenCardText(mReward, mElement.upgradeRewardText);
    if (mReward)
        mReward->setVisible(rewarded);
    if (mRewardIcon)
        mRewardIcon->setVisible(rewarded);
    if (Tavo::TimelineHas(mUpgradeButtonTimeline, "animation_Sheen"))
        Tavo::PlayTimelineAnimation(mUpgradeButtonTimeline, mUpgradeButtonAnim, "animation_Sheen", true);
    if (mReadyToUpgrade && !replacing) {
        mReadyToUpgrade->setVisible(mElement.upgradeAffordable);
        if (mElement.upgradeAffordable)
            mReadyToUpgrade->PlayAnimation(mElement.upgradeCostsDiamonds ? "animation_ReadyToUpgradeDiamond"
                                                                         : "animation_ReadyToUpgrade");
    }
}

void CLBoostOpenCard::RefreshLocked()
{
    Tavo::LoadBoostFrame(mIcon, mElement.disabledImagePath);
    // This test and the one below overlap on purpose and depend on the order of the state numbers.
    // kCardOpenLocked fills only the progress part, the two plain resource states fill both parts,
    // and the two currency states fill only the cost.
    if (mState <= Tavo::kCardLockedResourcesAvailable) {
        if (mUnlockBar)
            mUnlockBar->setPercent(mElement.unlockProgress);
        SetOpenCardText(mUnlockConditions, mElement.unlockDescription);
        SetOpenCardText(mUnlockProgress, mElement.unlockProgressText);
    }
    if (mState >= Tavo::kCardLockedResourcesUnavailable) {
        // The state's animation decides which of the two is seen.
        SetOpenCardText(mUnlockCostAvailable, mElement.unlockCostText);
        SetOpenCardText(mUnlockCostUnavailable, mElement.unlockCostText);
        Tavo::LoadBoostFrame(mUnlockCostIcon, Tavo::CocosAssetPaths::GetCurrencyIconPath(mElement.unlockCostCurrency));
    }
}

// The card does not touch the slots itself; the loadout knows which boost is open. Without a
// loadout the click has no effect.
void CLBoostOpenCard::OnUse()
{
    if (mLoadOut)
        mLoadOut->UseOpenedBoost();
}

void CLBoostOpenCard::OnRemove()
{
    if (mLoadOut)
        mLoadOut->RemoveOpenedBoost();
}

// The loadout is prepared before the manager is asked to upgrade, and the card is closed last,
// once mElement.id has been used. A missing loadout skips only its own two calls; the upgrade is
// still requested.
void CLBoostOpenCard::OnUpgrade()
{
    if (mLoadOut)
        mLoadOut->PrepareUpgrade();
    Tavo::BoostManager::GetInstance().UpgradeBoost(mElement.id);
    ScreenServiceCalls::PostSound("play_button_press");
    if (mLoadOut)
        mLoadOut->CloseOpenCard();
}

void CLBoostOpenCard::OnUnlock()
{
    // A boost that unlocks through progress alone has nothing to buy, so the click ends here
    // without a sound. Unlike OnUpgrade, this handler leaves the card open.
    if (!mElement.hasUnlockCost)
        return;
    Tavo::BoostManager::GetInstance().UnlockBoost(mElement.id);
    ScreenServiceCalls::PostSound("play_button_press");
}

void CLBoostOpenCard::OnClose()
{
    if (mLoadOut)
        mLoadOut->CloseOpenCard();
}
