/*
 * Plays the trail of currency particles from a start point to the panel's icon and checks its
 * layout, timing, sounds and cleanup. Open builds the scene and finds the panel, Play creates the
 * particles as children of the scene's root, and setting the active flag lets Update move them.
 * The trail is stepped by hand next to the engine, because RunUntilFinished has to advance both
 * the particles and the icon's bump. Positions are compared in the space of the scene's root,
 * where the particles live.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/screens/menus/AnimatedCurrency.h"
#include "game/screens/menus/CurrencyTrail.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/menus/MenuFrame.h"
#include "tests/game/screens/MenuTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace currency_trail_test {

// A blank scene under the generated currency panel; the trail plays on the scene's root.
class CurrencyTrailTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        GetFeatureServices() = FeatureServices();
    }
    void TearDown() override
    {
        // The trail is a member and outlives the scene, so it gives up its particles while their
        // parent still exists.
        trail.Stop();
        GetFeatureServices() = FeatureServices();
        ScreenTest::TearDown();
    }
    cocos2d::Node* Open(bool withPanel = true)
    {
        std::vector<std::string> views = {MenuViewJson("Home", "Common/Scene_Blank.csb", R"("showCurrencyPanel":true)")};
        // Without this entry there is no currency panel to find, and so no icon for the trail to
        // fly to.
        if (withPanel) views.push_back(MenuViewJson("CurrencyPanel", "Common/Scene_Currency_Panel.csb", R"("zDepth":"Near")"));
        CocosSceneManager* manager = StartManager(RegistryJson(views));
        manager->GoToScene("Home", false);
        Frames(2);
        panel = Root<CLCurrencyPanel>("CurrencyPanel");
        return Root<cocos2d::Node>("Home");
    }
    // Steps the trail and the engine one frame at a time until it finishes (at most `limit`).
    int RunUntilFinished(int limit = 400)
    {
        int frames = 0;
        // The limit keeps a trail that never finishes from hanging the run; the tests check
        // IsFinished or its effects afterwards.
        while (!trail.IsFinished() && frames < limit) {
            trail.Update(kDt);
            Frame(kDt);
            ++frames;
        }
        return frames;
    }
    // The icon's position is relative to its own parent, so it goes through world space to become
    // comparable with the particles. Needs a scene opened with the panel.
    cocos2d::Vec2 IconInHome(int currency, cocos2d::Node* home) const
    {
        cocos2d::Node* icon = panel->GetIcon(currency);
        return home->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
    }
    static constexpr float kDt = 1.0f / 60.0f;
    CLCurrencyTrail trail;
    CLCurrencyPanel* panel = nullptr;
};

TEST_F(CurrencyTrailTest, TenCoinsSpreadBurstAndFlyIntoTheIconWhichBumps)
{
    cocos2d::Node* home = Open();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(panel, nullptr);
    const cocos2d::Vec2 start(320, 300);
    // The arguments are the particle count, the currency, the start point, the parent node, the
    // scale and the drop below the icon.
    trail.Play(10, 0, start, home, 0.8f, 0.0f);
    ASSERT_EQ(trail.GetParticles().size(), 10u);
    const cocos2d::Vec2 icon = IconInHome(0, home);
    // With the start at x = 320 the first particle spreads to 170 and the tenth to 440; their
    // bursts begin at 0 s and 0.45 s.
    for (size_t i = 0; i < 10; ++i) {
        const CLCurrencyTrail::Particle& p = *trail.GetParticles()[i];
        // Spread x offsets from -150 to +120 in steps of 30; heights within 90 of the start.
        EXPECT_FLOAT_EQ(p.spread.x, start.x - 150.0f + 30.0f * static_cast<float>(i)) << i;
        EXPECT_LE(std::fabs(p.spread.y - start.y), 90.0f);
        EXPECT_FLOAT_EQ(p.burstDelay, 0.05f * static_cast<float>(i));
        EXPECT_GE(p.burstDuration, 0.4f);
        EXPECT_LE(p.burstDuration, 0.42f + 1e-6f);
        // With no drop the particles land on the icon itself.
        EXPECT_NEAR(p.target.x, icon.x, 0.01f);
        EXPECT_NEAR(p.target.y, icon.y, 0.01f);
        EXPECT_EQ(p.widget->getParent(), home);
        // A particle's widget holds the animations of several currencies, and the one of the
        // played currency is shown.
        EXPECT_TRUE(p.widget->getChildByName("Coin_Anim")->isVisible());
        EXPECT_FALSE(p.widget->getChildByName("Diamond_Anim")->isVisible());
    }
    // Nothing moves until the owner sets the trail going.
    trail.Update(0.5f);
    EXPECT_TRUE(sounds.empty());
    trail.active = true;
    const int frames = RunUntilFinished();
    EXPECT_TRUE(trail.IsFinished());
    // A 0.1 s wait, the last burst from 0.45 s for at most 0.42 s, its 0.45 s wait, a 0.4 s flight.
    EXPECT_GT(frames, static_cast<int>(1.8f / kDt));
    EXPECT_LT(frames, static_cast<int>(2.0f / kDt));
    EXPECT_EQ(trail.GetArrivedCount(), 10);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Play_postgame_cointrail"}));
    // Ten arrivals need not give ten bumps: the panel ignores a collect while the icon's bump is
    // still playing.
    EXPECT_GE(panel->GetCollectCount(0), 1);
    for (const auto& p : trail.GetParticles()) {
        // Arrived particles are hidden but stay in the list and the scene; Stop or another Play
        // removes them.
        EXPECT_FALSE(p->widget->isVisible());
        EXPECT_NEAR(p->widget->getPosition().x, icon.x, 0.01f);
    }
}

TEST_F(CurrencyTrailTest, ADropLandsTheParticlesBelowTheIconAndOneParticleBurstsLeft)
{
    cocos2d::Node* home = Open();
    ASSERT_NE(panel, nullptr);
    trail.Play(1, 3, cocos2d::Vec2(300, 200), home, 1.3f, 3.2f);
    ASSERT_EQ(trail.GetParticles().size(), 1u);
    const CLCurrencyTrail::Particle& p = *trail.GetParticles()[0];
    // A single particle gets the first offset of the spread: 300 - 150 = 150.
    EXPECT_FLOAT_EQ(p.spread.x, 150.0f);
    const cocos2d::Vec2 icon = IconInHome(3, home);
    // The drop is scaled by 50: 3.2 x 50 = 160 below the icon.
    EXPECT_NEAR(p.target.y, icon.y - 160.0f, 0.01f);
    EXPECT_NEAR(p.widget->getChildByName("LightSeeds_Anim")->getScaleX(), 1.3f, 1e-5f);
    trail.active = true;
    RunUntilFinished();
    EXPECT_EQ(sounds, (std::vector<std::string>{"Play_postgame_shardstrail"}));
    EXPECT_GE(panel->GetCollectCount(3), 1);
}

TEST_F(CurrencyTrailTest, WithoutParticlesOrPanelTheTrailFinishesRightAfterItsWait)
{
    // The first pass has a panel but asks for no particles; the second asks for five but has no
    // panel. Both must leave the list empty.
    for (const bool withPanel : {true, false}) {
        cocos2d::Node* home = Open(withPanel);
        trail.Play(withPanel ? 0 : 5, 1, cocos2d::Vec2(320, 300), home, 1.0f, 0.0f);
        EXPECT_TRUE(trail.GetParticles().empty());
        trail.active = true;
        // The wait is 0.1 s; the first flight step finishes a trail without particles.
        const int frames = RunUntilFinished();
        EXPECT_TRUE(trail.IsFinished());
        // The wait takes about 6 frames, and 4 more are allowed for changing phases.
        EXPECT_LE(frames, static_cast<int>(0.1f / kDt) + 4) << withPanel;
        // The second pass needs a fresh scene, so the fixture is cycled by hand. The last SetUp is
        // matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(CurrencyTrailTest, ANewPlayOrAStopRemovesTheParticlesOfTheEarlierOne)
{
    cocos2d::Node* home = Open();
    // Counted before the first Play, as the mark the scene has to return to at the end.
    const size_t before = home->getChildren().size();
    trail.Play(5, 2, cocos2d::Vec2(320, 300), home, 1.0f, 0.0f);
    trail.active = true;
    // Half a second gets past the 0.1 s wait and into the bursts, so the next Play interrupts a
    // trail in motion.
    for (int i = 0; i < 30; ++i) trail.Update(kDt);
    // These pointers are merely compared later and never followed, since the second Play may
    // already have freed the nodes.
    std::vector<cocos2d::Node*> first;
    for (const auto& p : trail.GetParticles()) first.push_back(p->widget);
    trail.Play(3, 2, cocos2d::Vec2(320, 300), home, 1.0f, 0.0f);
    EXPECT_EQ(trail.GetParticles().size(), 3u);
    for (cocos2d::Node* node : first) {
        const auto& children = home->getChildren();
        EXPECT_EQ(std::find(children.begin(), children.end(), node), children.end());
    }
    trail.Stop();
    EXPECT_TRUE(trail.GetParticles().empty());
    // Only the start effects may remain, and they go by themselves.
    Frames(30);
    EXPECT_EQ(home->getChildren().size(), before);
}

} // namespace currency_trail_test
