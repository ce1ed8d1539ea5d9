// The loadout's opened boost card under the headless engine: the state its element gives, the
// level dots, figures, cost and reward of an owned boost, the unlock texts of a locked one, the
// replace mode, and the buttons that act without the loadout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/boosts/screens/CLBoostCard.h"
#include "game/features/boosts/screens/CLBoostOpenCard.h"
#include "tests/game/features/boosts/BoostTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace boost_open_card_test {

// Builds a fresh element on each call, so a test can change its copy without touching another's.
// The numbers are chosen to tell cases apart: level 3 of 5 leaves an upgrade to show, and the
// diamond levels 2 and 5 put one below the current level and one above it. The flags for maxed,
// locked, cost and progress are not set here, so tests that need them switch them on themselves.
Tavo::BoostMenuElement Owned()
{
    Tavo::BoostMenuElement element;
    element.id = "ExtraTime";
    element.displayName = "Extra Time";
    element.description = "More time.";
    element.level = 3;
    element.nextLevel = 4;
    element.maxLevel = 5;
    element.levelText = "3/5";
    element.diamondLevels = {2, 5};
    element.primaryValue = 1500;
    element.nextPrimaryValue = 2000;
    element.primaryUnit = "ms";
    element.primaryLabel = "Time";
    element.upgradeCostText = "400";
    element.upgradeCostCurrency = "coins";
    element.upgradeRewardText = "x25";
    return element;
}

// Gives each test a real card taken out of the loaded layout, with no loadout around it. The boost
// manager outlives the test, so whatever a test equips or sets as services has to be undone in
// TearDown.
class BoostOpenCardTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Comes before createNode, because the loader needs the registered readers to build the
        // project's own node classes. Without them the cast to CLBoostOpenCard below would have
        // nothing of that type to find.
        Tavo::RegisterBoostScreenReaders();
        // The opened card is the "Boost_Element" of the loadout's layout.
        cocos2d::Node* loadout = cocos2d::CSLoader::createNode("Scene_Boost/Scene_BoostLoadOut.csb");
        ASSERT_NE(loadout, nullptr);
        card = dynamic_cast<CLBoostOpenCard*>(loadout->getChildByName("Panel_OpenCard")->getChildByName("Boost_Element"));
        ASSERT_NE(card, nullptr);
        // The parent holds a reference to the card and drops it in removeFromParent, so the test
        // takes its own first. TearDown gives it back with release.
        card->retain();
        card->removeFromParent();
        card->LoadMembers();
    }
    void TearDown() override
    {
        // Runs while the test's reference still keeps the card alive; after release the pointer
        // may no longer be used.
        card->OnViewUnloaded();
        card->release();
        // The slots are emptied while the manager still has its services. Replacing those with an
        // empty set then drops the pointer to this fixture's player, which is destroyed with the
        // test.
        Tavo::BoostManager::GetInstance().UnequipAll();
        Tavo::BoostManager::GetInstance().SetServices(Tavo::BoostManagerServices());
        ScreenTest::TearDown();
    }
    std::string Text(const char* name) const
    {
        // Searches the card's direct children only, and the name must belong to a ui::Text, since
        // the cast result is used without a check.
        return dynamic_cast<cocos2d::ui::Text*>(card->getChildByName(name))->getString();
    }

    CLBoostOpenCard* card = nullptr;
    // The player whose loadout the process-wide boost manager keeps while a test sets it.
    BoostTest::MemoryPlayer player;
};

TEST_F(BoostOpenCardTest, TheElementAndTheLoadoutGiveTheState)
{
    Tavo::BoostManagerServices services;
    services.player = &player;
    Tavo::BoostManager::GetInstance().SetServices(services);
    // The flags are the inputs and state is the expected result. All but equipped are copied into
    // the element; equipped goes through the boost manager instead.
    struct Case {
        const char* what;
        bool equipped, maxed, diamonds, locked, progress, cost, affordable;
        int32_t state;
    };
    // The rows also fix which flag wins. Maxed beats a diamond upgrade, in a slot or not. For a
    // locked boost, progress and price choose the state together: with both, affordable decides
    // between available and unavailable, while a price alone gives the currency variant.
    const Case cases[] = {
        {"owned", false, false, false, false, false, false, false, Tavo::kCardOpenUnlocked},
        {"owned, diamond upgrade", false, false, true, false, false, false, false, Tavo::kCardUnlockedDiamond},
        {"owned, maxed", false, true, true, false, false, false, false, Tavo::kCardMaxLevel},
        {"equipped", true, false, false, false, false, false, false, Tavo::kCardSelected},
        {"equipped, diamond upgrade", true, false, true, false, false, false, false, Tavo::kCardSelectedDiamond},
        {"equipped and maxed, never diamond", true, true, true, false, false, false, false, Tavo::kCardMaxLevelSelected},
        {"locked, progress only", false, false, false, true, true, false, false, Tavo::kCardOpenLocked},
        {"locked, progress and price", false, false, false, true, true, true, true, Tavo::kCardLockedResourcesAvailable},
        {"locked, progress, price short", false, false, false, true, true, true, false,
         Tavo::kCardLockedResourcesUnavailable},
        {"locked, price only", false, false, false, true, false, true, true, Tavo::kCardLockedResourcesAvailableCurrency},
        {"locked, neither", false, false, false, true, false, false, false,
         Tavo::kCardLockedResourcesUnavailableCurrency},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 0 is set again for each row because the manager keeps it between rows. It is set
        // before SetBoostElement, since the state is read straight after that call.
        Tavo::BoostManager::GetInstance().EquipBoostAtSlot(c.equipped ? "ExtraTime" : "", 0);
        Tavo::BoostMenuElement element = Owned();
        element.maxed = c.maxed;
        element.upgradeCostsDiamonds = c.diamonds;
        element.locked = c.locked;
        element.hasUnlockProgress = c.progress;
        element.hasUnlockCost = c.cost;
        element.unlockAffordable = c.affordable;
        card->SetBoostElement(element);
        EXPECT_EQ(card->GetCardState(), c.state);
    }
    // Locked with its progress complete, the card shows the boost as owned.
    Tavo::BoostMenuElement complete = Owned();
    // The last row left the boost out of the slot, so the expected state is the plain unlocked one
    // and not the selected one.
    complete.locked = true;
    complete.unlockComplete = true;
    card->SetBoostElement(complete);
    EXPECT_EQ(card->GetCardState(), Tavo::kCardOpenUnlocked);
}

TEST_F(BoostOpenCardTest, AnOwnedBoostShowsItsDotsFiguresCostAndReward)
{
    // The card does the formatting: the name is put in capitals, and 1500 with the unit "ms"
    // becomes "1,500 ms". The level progress, cost and reward arrive as finished texts and are
    // shown as they are.
    card->SetBoostElement(Owned());
    EXPECT_EQ(Text("Text_Boost_Name"), "EXTRA TIME");
    EXPECT_EQ(Text("Text_Boost_Level"), "LVL 3");
    EXPECT_EQ(Text("Text_LevelProgress"), "3/5");
    EXPECT_EQ(Text("Text_Param_CurrentValue"), "1,500 ms");
    EXPECT_EQ(Text("Text_Param_UpgradeToValue"), "2,000 ms");
    EXPECT_EQ(Text("Text_Param_Description"), "Time");
    EXPECT_EQ(Text("Text_Currency_Upgrade"), "400");
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(card->getChildByName("Text_Currency_Upgrade"))->getTextColor(),
              cocos2d::Color4B(255, 0, 0, 255))
        << "an upgrade the player cannot pay shows its cost in red";
    EXPECT_EQ(Text("Text_RewardsCount"), "x25");
    // Dots: one per level up to the max, green below, blue for diamond levels, grey above.
    const auto& dots = card->getChildByName("Panel_ProgressionDots")->getChildren();
    // The layout holds 11 dots whatever the boost's maximum is, so for a maximum of 5 the last six
    // must be hidden.
    ASSERT_EQ(dots.size(), 11u);
    const cocos2d::Color3B green(11, 188, 11), blue(30, 144, 255), grey(77, 77, 77);
    // Level 3 with diamond levels 2 and 5 gives green, blue, green for the levels reached. Level 5
    // stays grey although it is a diamond level, because it lies above the current one.
    const cocos2d::Color3B expected[] = {green, blue, green, grey, grey};
    for (size_t i = 0; i < dots.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(dots.at(i)->isVisible(), i < 5);
        // The expected colours cover the five visible dots only, so this check also keeps the
        // index inside the array.
        if (i < 5)
            EXPECT_EQ(dots.at(i)->getColor(), expected[i]);
    }
    // Maxed: no cost or reward is drawn.
    Tavo::BoostMenuElement maxed = Owned();
    // The level stays at 3 of 5, so "Max LVL" below can come only from this flag and not from
    // comparing the levels.
    maxed.maxed = true;
    // A cost that differs from the one already on the card. The label still reading "400"
    // afterwards shows that the maxed element never wrote to it, which works only because Owned()
    // was shown first.
    maxed.upgradeCostText = "999";
    card->SetBoostElement(maxed);
    EXPECT_EQ(Text("Text_Boost_Level"), "Max LVL");
    EXPECT_EQ(Text("Text_Currency_Upgrade"), "400");
    // Maxed, or with an upgrade that gives nothing, the reward's count and icon are not shown.
    Tavo::BoostMenuElement unrewarded = Owned();
    unrewarded.upgradeRewardText.clear();
    for (const Tavo::BoostMenuElement& element : {maxed, unrewarded}) {
        card->SetBoostElement(element);
        // Children are found by exact name, so the spelling here has to match the node in the
        // layout.
        for (const char* reward : {"Text_RewardsCount", "Image_RewardedCurrecny"})
            EXPECT_FALSE(card->getChildByName(reward)->isVisible()) << reward << (element.maxed ? " maxed" : "");
    }
}

TEST_F(BoostOpenCardTest, ALockedBoostShowsItsUnlockTextsAndAnUnlockWithoutPriceDoesNothing)
{
    Tavo::BoostMenuElement locked = Owned();
    locked.locked = true;
    locked.hasUnlockProgress = true;
    locked.hasUnlockCost = true;
    locked.unlockProgress = 40.0f;
    locked.unlockProgressText = "2/5";
    locked.unlockDescription = "Win five rounds";
    locked.unlockCostText = "1,000";
    card->SetBoostElement(locked);
    // unlockAffordable was not set, so a boost with both progress and a price lands in the
    // unavailable state.
    EXPECT_EQ(card->GetCardState(), Tavo::kCardLockedResourcesUnavailable);
    EXPECT_EQ(Text("Text_UnlockConditions"), "Win five rounds");
    EXPECT_EQ(Text("Text_LoadingBar_Value"), "2/5");
    // Both price labels receive the same text, whichever of the two the current state displays.
    EXPECT_EQ(Text("Text_Currency_Unavailable"), "1,000");
    EXPECT_EQ(Text("Text_Currency_Available"), "1,000");

    // Only the price is taken away; the boost stays locked with its progress.
    locked.hasUnlockCost = false;
    card->SetBoostElement(locked);
    // Drops anything recorded so far, so that a sound found below could come only from OnUnlock.
    sounds.clear();
    card->OnUnlock();
    EXPECT_TRUE(sounds.empty());
}

// Each button shows only in the states it acts in: USE for a boost in no slot, REMOVE for one in
// a slot, UPGRADE and its price below the top level; a card waiting for the slot it replaces
// offers none of them.
TEST_F(BoostOpenCardTest, EachStateShowsOnlyTheButtonsThatActInIt)
{
    Tavo::BoostManagerServices services;
    services.player = &player;
    Tavo::BoostManager::GetInstance().SetServices(services);
    struct Case {
        const char* what;
        bool equipped, maxed, replacing;
        bool use, remove, upgrade;
    };
    // USE and REMOVE follow the slot, and the upgrade column follows maxed alone: a maxed boost in
    // a slot can still be removed. Replacing overrides both, so the last row expects none of the
    // three.
    const Case cases[] = {
        {"in no slot", false, false, false, true, false, true},
        {"in a slot", true, false, false, false, true, true},
        {"maxed, in no slot", false, true, false, true, false, false},
        {"maxed, in a slot", true, true, false, false, true, false},
        {"waiting for a slot", false, false, true, false, false, false},
    };
    // isVisible reads the node's own flag and does not look at its parents.
    const auto shown = [this](const char* name) { return card->getChildByName(name)->isVisible(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tavo::BoostManager::GetInstance().EquipBoostAtSlot(c.equipped ? "ExtraTime" : "", 0);
        Tavo::BoostMenuElement element = Owned();
        element.maxed = c.maxed;
        card->SetBoostElement(element);
        if (c.replacing)
            card->EnterReplaceMode();
        // Lets the engine advance before the checks, so they see what is left after its updates
        // and not only what the calls above set.
        Frames(2);
        EXPECT_EQ(shown("Btn_Use"), c.use);
        EXPECT_EQ(shown("Btn_Remove"), c.remove);
        for (const char* upgrade : {"Btn_Upgrade", "Text_Currency_Upgrade", "Icon_Currency_Upgrade"})
            EXPECT_EQ(shown(upgrade), c.upgrade) << upgrade;
        EXPECT_TRUE(shown("Btn_Close"));
    }
}

TEST_F(BoostOpenCardTest, ReplaceModeKeepsTheMaxLookAndAStateIsPlayedOncePerShowing)
{
    Tavo::BoostMenuElement maxed = Owned();
    maxed.maxed = true;
    card->SetBoostElement(maxed);
    card->EnterReplaceMode();
    EXPECT_EQ(card->GetCardState(), Tavo::kCardReplaceMaxBoost);
    // The same card goes from maxed to not maxed, which shows that the maxed replace state does
    // not stick.
    card->SetBoostElement(Owned());
    card->EnterReplaceMode();
    EXPECT_EQ(card->GetCardState(), Tavo::kCardReplace);
    // The lookup is static and takes the state as its argument, so the card's current state plays
    // no part.
    EXPECT_STREQ(CLBoostOpenCard::StateAnimation(Tavo::kCardReplace), "animation_Replace");
    EXPECT_STREQ(CLBoostOpenCard::StateAnimation(99), "animation_Unlocked");
    // Showing the view again resets the state, so the same element plays its look again.
    card->AttachToScene();
    // The card was in kCardReplace until AttachToScene, so the 0 can come only from that call.
    EXPECT_EQ(card->GetCardState(), 0);
}

} // namespace boost_open_card_test
