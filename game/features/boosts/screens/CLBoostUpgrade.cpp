/*
 * Plays a chain of timeline animations for one boost, each step started when the one before it
 * ends. ShowBoost copies the element and StartSequence fills the nodes, plays an intro and stores
 * the following step in mPending. OnAnimationFinished then moves the chain along by comparing
 * mLast, the step just played, and taking the next from mPending. LoadMembers must have run first,
 * as it creates the timeline and binds the tap. A tap or the back key may come at any point of the
 * chain, and mPending then tells the loadout whether this was an upgrade or an unlock.
 */
#include "game/features/boosts/screens/CLBoostUpgrade.h"

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/boosts/screens/CSBoostLoadOut.h"
#include "game/ingame/hud/HudSupport.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/common/ScreenTexts.h"

namespace {

// The animations of the panel's layout and the step that follows each (see OnAnimationFinished).
constexpr const char* kBoostIntro = "animation_BoostIntro";
constexpr const char* kUnlock = "animation_Unlock";
constexpr const char* kUpgrade = "animation_Upgrade";
constexpr const char* kSpecialIntro = "animation_SpecialUpgrade_Intro";
constexpr const char* kSpecial = "animation_SpecialUpgrade";
constexpr const char* kMaxIntro = "animation_MaxLevel_Intro";
constexpr const char* kMaxUpgrade = "animation_MaxLevel_Upgrade";

void SetPanelText(cocos2d::ui::Text* text, const std::string& value)
{
    if (text)
        text->setString(value);
}

} // namespace

CLBoostUpgrade::~CLBoostUpgrade()
{
    Tavo::ReleaseTimeline(mTimeline);
}

void CLBoostUpgrade::LoadMembers()
{
    mPanel = Tavo::BoostScreenChild<cocos2d::ui::Layout>(this, "Panel_Upgrade");
    mName = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_BoostName");
    mTitle = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Title_LevelUp");
    mIcon = Tavo::BoostScreenChild<cocos2d::ui::ImageView>(this, "Icon_Boost");
    mLevelNext = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_LevelNext");
    mLevelCurrent = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_LevelCurrent");
    mReward = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Reward");
    mRewardIcon = Tavo::BoostScreenChild<cocos2d::ui::ImageView>(this, "Icon_Reward");
    mPrimaryLabel = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Param_Description");
    mPrimaryValue = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Param_CurrentValue");
    mNextPrimaryValue = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Param_UpgradedValue");
    // A repeated load would otherwise overwrite the pointer and lose the reference held on the old
    // timeline.
    Tavo::ReleaseTimeline(mTimeline);
    mTimeline = Tavo::CreateRetainedTimeline(kLayout);
    if (mPanel) {
        // A cocos2d Layout does not take touches by default, so without this the click listener
        // would never fire.
        mPanel->setTouchEnabled(true);
        mPanel->addClickEventListener([this](cocos2d::Ref*) { OnTapped(); });
    }
    // No step from an earlier showing may be left for the next sequence to pick up.
    mPending.clear();
}

void CLBoostUpgrade::OnViewUnloaded()
{
    // The action is stopped while the pointer is still held; the release follows.
    if (mTimeline)
        stopAction(mTimeline);
    Tavo::ReleaseTimeline(mTimeline);
}

bool CLBoostUpgrade::OnBackKey()
{
    OnTapped();
    return true;
}

void CLBoostUpgrade::ShowBoost(const Tavo::BoostMenuElement& element)
{
    mElement = element;
    StartSequence();
}

void CLBoostUpgrade::StartSequence()
{
    // An element without an id starts nothing and leaves the texts, mPending and mLast as they
    // were.
    if (mElement.id.empty())
        return;
    SetPanelText(mName, mElement.displayName);
    SetPanelText(mTitle, mElement.displayName);
    SetPanelText(mLevelCurrent, ScreenTexts::BoostLevel(mElement.level, false));
    SetPanelText(mLevelNext, ScreenTexts::BoostLevel(mElement.nextLevel, mElement.nextLevel == mElement.maxLevel));
    Tavo::LoadBoostFrame(mIcon, mElement.iconPath);

    // Unlocking is tested first, then the last level, then the diamond cost. A diamond upgrade
    // from level 4 to 5 with maxLevel 5 therefore plays the max-level sequence, not the special
    // one. An unlock keeps the ordinary boost intro and changes only the step after it.
    const bool unlock = mElement.locked || mElement.tutorialLocked;
    const char* intro = kBoostIntro;
    const char* pending = kUpgrade;
    const char* sound = "Play_SFX_New_UpgradingBoost";
    if (unlock) {
        pending = kUnlock;
        sound = "Play_SFX_New_NewBoostUnlock";
    } else if (mElement.nextLevel == mElement.maxLevel) {
        intro = kMaxIntro;
        pending = kMaxUpgrade;
        sound = "Play_SFX_New_GateUpgrade";
    } else if (mElement.upgradeCostsDiamonds) {
        intro = kSpecialIntro;
        pending = kSpecial;
        sound = "Play_SFX_New_GateUpgrade";
    }
    // The intro starts before the pending step is stored: without the intro the finished-step
    // runs at once and must not take the new sequence's step for the old one's.
    PlayAnimation(intro);
    mPending = pending;
    ScreenServiceCalls::PostSound(sound);
    // An unlock has no step from one level to the next, so the reward and the before and after
    // values are not filled for it.
    if (unlock)
        return;
    SetPanelText(mReward, mElement.upgradeRewardText);
    Tavo::LoadBoostFrame(mRewardIcon, Tavo::CocosAssetPaths::GetCurrencyIconPath(mElement.upgradeRewardType));
    SetPanelText(mPrimaryLabel, mElement.primaryLabel);
    SetPanelText(mPrimaryValue, Tavo::BoostValueText(mElement.primaryValue, mElement.primaryUnit));
    SetPanelText(mNextPrimaryValue, Tavo::BoostValueText(mElement.nextPrimaryValue, mElement.primaryUnit));
}

// mLast is the chain's only memory of where it stands. Clearing it on failure means a later
// finished call matches no known step and starts nothing.
void CLBoostUpgrade::PlayAnimation(const std::string& name)
{
    // A step missing from the layout ends the chain there: the panel rests until the tap.
    if (Tavo::PlayTimelineAnimation(mTimeline, this, name, false, [this](const std::string&) { OnAnimationFinished(); }))
        mLast = name;
    else
        mLast.clear();
}

// For an ordinary upgrade the intro ends and starts kUpgrade while mPending moves on to the reward
// animation; kUpgrade ends and starts that reward; the reward is not in the list below, so the
// chain stops. After an unlock's intro kUnlock plays, and it is not in the list either.
void CLBoostUpgrade::OnAnimationFinished()
{
    // Decided by the animation the timeline played last, not by the name the timeline reports.
    const std::string finished = mLast;
    std::string next;
    if (finished == kBoostIntro || finished == kSpecialIntro || finished == kMaxIntro ||
        finished == kUpgrade || finished == kSpecial || finished == kMaxUpgrade) {
        // Copied before mPending is overwritten, because the copy is the step to play now and
        // mPending becomes the one after it.
        next = mPending;
        if (next == kUpgrade)
            mPending = "animation_Upgrade_Reward";
        else if (next == kSpecial)
            mPending = "animation_SpecialUpgrade_Reward";
        else if (next == kMaxUpgrade)
            mPending = "animation_MaxLevel_Upgrade_Reward";
    }
    if (!next.empty())
        PlayAnimation(next);
}

void CLBoostUpgrade::OnTapped()
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    // Holds at every point of the chain: an unlock leaves mPending at kUnlock to the end, while an
    // upgrade moves it only between upgrade steps.
    const bool upgrade = mPending != kUnlock;
    if (mLoadOut)
        mLoadOut->OnBoostUpgraded(mElement.id, upgrade);
}
