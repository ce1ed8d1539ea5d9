#include "game/features/boosts/screens/CLBoostOpenCard.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/ContestBoostRequirements.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/boosts/screens/CSBoostLoadOut.h"
#include "game/screens/framework/ScreenServices.h"

void CLBoostOpenCard::LoadMembers()
{
    mName = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Boost_Name");
    mDescription = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Description");
    mLevel = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Boost_Level");
    mLevelProgress = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_LevelProgress");
    mCriteria = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_BoostCriteria");
    mUse = Tavo::BoostScreenChild<cocos2d::ui::Button>(this, "Btn_Use");
    if (mCriteria)
        mCriteria->setVisible(false);
    const std::pair<const char*, void (CLBoostOpenCard::*)()> buttons[] = {{"Btn_Use", &CLBoostOpenCard::OnUse},
                                                                         {"Btn_Remove", &CLBoostOpenCard::OnRemove},
                                                                         {"Btn_Upgrade", &CLBoostOpenCard::OnUpgrade},
                                                                         {"Btn_Unlock", &CLBoostOpenCard::OnUnlock},
                                                                         {"Btn_Close", &CLBoostOpenCard::OnClose}};
    for (const auto& [name, action] : buttons)
        if (auto* button = Tavo::BoostScreenChild<cocos2d::ui::Button>(this, name))
            button->addClickEventListener([this, action = action](cocos2d::Ref*) { (this->*action)(); });
}

void CLBoostOpenCard::SetBoostElement(const Tavo::BoostMenuElement& element)
{
    mElement = element;
    Refresh();
}

void CLBoostOpenCard::Refresh()
{
    if (mCriteria)
        mCriteria->setVisible(false);
    if (mElement.id.empty())
        return;
    const Tavo::ContestBoostRequirement requirement = Tavo::ContestBoostRequirements::GetInstance().Lookup(mElement.id);
    const int32_t required = requirement.IsActive() ? requirement.GetLevel() : 1;
    if (mCriteria && requirement.IsActive() && mElement.level < required) {
        mCriteria->setString("Contest Requires Boost at Level " + std::to_string(required) + "+");
        mCriteria->setVisible(true);
    }
    std::string name = mElement.displayName;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (mName)
        mName->setString(name);
    if (mDescription)
        mDescription->setString(mElement.description);
    if (mUse)
        mUse->setEnabled(mElement.level >= required);
    if (mLevel)
        mLevel->setString(mElement.maxed ? "Max LVL" : "LVL " + std::to_string(mElement.level));
    if (mLevelProgress)
        mLevelProgress->setString(mElement.levelText);
}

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
