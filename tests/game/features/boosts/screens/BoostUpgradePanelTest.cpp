// The loadout's upgrade panel under the headless engine: the sequence each kind of step chooses,
// the chain of intro, main and reward animations, what it fills, and the tap's report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/boosts/screens/CLBoostUpgrade.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace boost_upgrade_panel_test {

// Drives one upgrade panel, loaded from its layout and placed on a running scene, by handing it a
// menu element and stepping frames. ShowBoost picks a chain of named sequences from the element's
// flags and levels, and the tests follow it by polling which name the panel's timeline plays. The
// sample element is a plain upgrade from level 3 to 4 of 6, and each test alters a copy of it to
// reach the other cases.
Tavo::BoostMenuElement Element()
{
    Tavo::BoostMenuElement element;
    element.id = "ExtraTime";
    element.displayName = "Extra Time";
    element.level = 3;
    element.nextLevel = 4;
    element.maxLevel = 6;
    element.upgradeRewardType = "coins";
    element.upgradeRewardText = "x250";
    element.primaryValue = 1500;
    element.nextPrimaryValue = 2000;
    element.primaryUnit = "ms";
    element.primaryLabel = "Time";
    return element;
}

class BoostUpgradePanelTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Tavo::RegisterBoostScreenReaders();
        panel = dynamic_cast<CLBoostUpgrade*>(cocos2d::CSLoader::createNode(CLBoostUpgrade::kLayout));
        ASSERT_NE(panel, nullptr);
        // The fixture holds its own reference until TearDown, because a freshly created node
        // otherwise belongs to the autorelease pool alone.
        panel->retain();
        panel->LoadMembers();
        // The panel's timeline runs while it is on the running scene.
        cocos2d::Scene* scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        scene->addChild(panel);
        // A frame of zero length lets the director take up the scene without moving any animation
        // forward.
        Frame(0.0f);
    }
    void TearDown() override
    {
        panel->OnViewUnloaded();
        panel->release();
        ScreenTest::TearDown();
    }
    std::string Text(const char* name) const
    {
        return dynamic_cast<cocos2d::ui::Text*>(panel->getChildByName(name))->getString();
    }
    // What the panel's timeline plays now; "" when none runs on it.
    std::string Playing() const
    {
        cocostudio::timeline::ActionTimeline* timeline = RunningTimelineOn(panel);
        return timeline ? timeline->getPlayingName() : std::string();
    }
    // Frames until the panel's timeline plays something other than `from`; what it plays then.
    std::string NextPlayed(const std::string& from)
    {
        // 400 steps of 1/30 s cover about 13 seconds; if nothing changes by then, the old name is
        // returned, so a stuck chain fails the caller's comparison instead of hanging the test.
        for (int step = 0; step < 400 && Playing() == from; ++step)
            Frames(1, 1.0f / 30.0f);
        return Playing();
    }
    CLBoostUpgrade* panel = nullptr;
};

TEST_F(BoostUpgradePanelTest, EachKindOfStepPlaysItsSequenceAndSound)
{
    struct Case {
        const char* what;
        bool locked, diamonds;
        int nextLevel;
        std::vector<std::string> chain;
        const char* sound;
    };
    const Case cases[] = {
        {"unlock", true, false, 4, {"animation_BoostIntro", "animation_Unlock"}, "Play_SFX_New_NewBoostUnlock"},
        {"upgrade", false, false, 4,
         {"animation_BoostIntro", "animation_Upgrade", "animation_Upgrade_Reward"}, "Play_SFX_New_UpgradingBoost"},
        {"diamond upgrade", false, true, 4,
         {"animation_SpecialUpgrade_Intro", "animation_SpecialUpgrade", "animation_SpecialUpgrade_Reward"},
         "Play_SFX_New_GateUpgrade"},
        // The last level wins over the diamond price.
        {"last level", false, true, 6,
         {"animation_MaxLevel_Intro", "animation_MaxLevel_Upgrade", "animation_MaxLevel_Upgrade_Reward"},
         "Play_SFX_New_GateUpgrade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tavo::BoostMenuElement element = Element();
        element.locked = c.locked;
        element.upgradeCostsDiamonds = c.diamonds;
        element.nextLevel = c.nextLevel;
        sounds.clear();
        // The same panel serves all the cases, so each call must also start its chain afresh over
        // the end of the previous one.
        panel->ShowBoost(element);
        EXPECT_EQ(sounds, std::vector<std::string>{c.sound});
        std::vector<std::string> played{Playing()};
        // Room for four names, one more than the longest chain, lets an unexpected extra sequence
        // show up as a mismatch. An empty name would be recorded too, so the last sequence has to
        // stay the current one after it has played out.
        for (int step = 0; step < 400 && played.size() < 4; ++step) {
            Frames(1, 1.0f / 30.0f);
            if (Playing() != played.back())
                played.push_back(Playing());
        }
        EXPECT_EQ(played, c.chain);
        // Level 6 equals the sample's maxLevel, so the text names the maximum instead of the
        // number.
        EXPECT_EQ(Text("Text_LevelNext"), c.nextLevel == 6 ? "Max LVL" : "LVL 4");
    }
}

TEST_F(BoostUpgradePanelTest, AnUpgradeFillsRewardAndFiguresAnUnlockLeavesThemAndAnEmptyIdNothing)
{
    panel->ShowBoost(Tavo::BoostMenuElement());
    EXPECT_EQ(Playing(), "");
    EXPECT_TRUE(sounds.empty());

    Tavo::BoostMenuElement unlock = Element();
    // The tutorial's lock alone is enough to make the step an unlock; `locked` is not set here.
    unlock.tutorialLocked = true;
    panel->ShowBoost(unlock);
    EXPECT_EQ(Text("Text_Title_LevelUp"), "Extra Time");
    EXPECT_EQ(Text("Text_LevelCurrent"), "LVL 3");
    // The unlock is shown before any upgrade, so these texts are still empty; after an upgrade
    // they would hold its figures.
    EXPECT_EQ(Text("Text_Reward"), "");
    EXPECT_EQ(Text("Text_Param_CurrentValue"), "");

    panel->ShowBoost(Element());
    EXPECT_EQ(Text("Text_Reward"), "x250");
    EXPECT_EQ(Text("Text_Param_Description"), "Time");
    EXPECT_EQ(Text("Text_Param_CurrentValue"), "1,500 ms");
    EXPECT_EQ(Text("Text_Param_UpgradedValue"), "2,000 ms");
}

TEST_F(BoostUpgradePanelTest, TheTapReportsTheSameAtAnyMomentAndTellsAnUnlockApart)
{
    panel->ShowBoost(Element());
    // No loadout: the tap only sounds.
    panel->OnTapped();
    EXPECT_EQ(sounds.back(), "Play_generic_tap");
    EXPECT_EQ(NextPlayed("animation_BoostIntro"), "animation_Upgrade") << "tapped during the intro";
    Tavo::BoostMenuElement unlock = Element();
    unlock.locked = true;
    panel->ShowBoost(unlock);
    EXPECT_EQ(NextPlayed("animation_BoostIntro"), "animation_Unlock");
    EXPECT_TRUE(panel->OnBackKey());
}

} // namespace boost_upgrade_panel_test
