// The spin board's animations under headless EGL move what they name: the board drops in and
// comes to rest, the cursor's frame flickers as it lands on a tile, the frame's lights take turns
// to be lit (drawn lit, then dim), and the reward popup's rays turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "game/features/spinboard/screens/CSSpinBoardPopup.h"
#include "game/features/spinboard/screens/SpinBoardRewardPopup.h"
#include "game/features/spinboard/screens/SpinBoardTiles.h"
#include "game/screens/framework/CocosView.h"
#include "tests/game/features/spinboard/screens/SpinBoardScreensFixture.h"

namespace spin_board_screens_gl_test {

namespace {

// Half the fixture's kFrame, so timelines are sampled twice as finely; a 300 ms cursor step takes
// 18 of these frames. The waits in FramesUntil still advance by kFrame.
constexpr float kStep = 1.0f / 60.0f;  // one frame of the layouts' timelines

}  // namespace

// A new board's intro: its tiles are dealt while the board is out of sight above its place,
// then it drops in, fading up, and comes to rest.
TEST_F(SpinBoardScreensGLTest, ANewBoardIsDealtOutOfSightThenDropsInFadingUpAndComesToRest)
{
    LoadBoard(300, 3, 0);
    // Unlike Start(), nothing here runs frames after ShowPopup, so the wait below watches the
    // popup from its first frame and can't miss the start of the intro.
    CocosSceneManager* manager = StartManager(RegistryJson({
        ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
        ViewJson(Tavo::SpinBoardViews::kPopup, "Scene_SpinBoard/Scene_SpinBoard.csb", "SplashState",
                 R"("isPopup":true)"),
    }));
    manager->GoToScene("Home", false);
    manager->ShowPopup(Tavo::SpinBoardViews::kPopup);
    auto* popup = Root<Tavo::CSSpinBoardPopup>(Tavo::SpinBoardViews::kPopup);
    ASSERT_NE(popup, nullptr);
    auto* board = Find<cocos2d::ui::Layout>(Tavo::SpinBoardViews::kPopup, "Panel_SpinBoard");
    ASSERT_NE(board, nullptr);
    cocostudio::timeline::ActionTimeline* timeline = nullptr;
    // The timeline is fetched anew on each try because BoardTimeline gives null while the popup
    // has no view; the && keeps isPlaying() from being called on that null.
    ASSERT_TRUE(FramesUntil([&] {
        timeline = BoardTimeline(popup);
        return timeline && timeline->isPlaying();
    }));
    EXPECT_EQ(timeline->getPlayingName(), "animation_BoardIntro_Reset");
    ASSERT_TRUE(FramesUntil([&] { return popup->GetTileStates().size() == 25u; }, 200));
    // If the intro had already ended here, the loop below would collect no samples at all.
    ASSERT_TRUE(timeline->isPlaying());

    std::vector<float> heights;
    std::vector<int> opacities;
    // Each sample is taken before its frame is run, so the resting state is not in the lists and
    // is checked on the board itself afterwards. The cap of 200 samples, about 3.3 s, ends the
    // loop if the timeline never stops.
    while (timeline->isPlaying() && heights.size() < 200) {
        heights.push_back(board->getPositionY());
        opacities.push_back(board->getOpacity());
        Frame(kStep);
    }
    // Must be fatal: front() on an empty vector is undefined, and is_sorted holds for an empty
    // list without proving anything.
    ASSERT_GT(heights.size(), 5u);
    EXPECT_GT(heights.front(), 266.0f + 100.0f) << "dealt above its place";
    EXPECT_LT(opacities.front(), 30) << "and unseen";
    // Read backwards, the heights must not decrease: 400, 400, 300 becomes 300, 400, 400 and
    // passes. Equal neighbours are allowed, so the board may hang still for some frames.
    EXPECT_TRUE(std::is_sorted(heights.rbegin(), heights.rend())) << "it only comes down";
    EXPECT_TRUE(std::is_sorted(opacities.begin(), opacities.end())) << "and only fades up";
    EXPECT_EQ(board->getPosition(), cocos2d::Vec2(60, 266));
    EXPECT_EQ(board->getOpacity(), 255);
}

TEST_F(SpinBoardScreensGLTest, TheCursorsFrameFlickersAsItLandsOnEachTile)
{
    LoadBoard(300, 3, 0);
    Start();
    auto* popup = Root<Tavo::CSSpinBoardPopup>(Tavo::SpinBoardViews::kPopup);
    ASSERT_NE(popup, nullptr);
    // Both conditions are needed, since the tile states can be complete while the intro still
    // plays. The size test comes first, so the timeline is used only once the tiles are there.
    ASSERT_TRUE(
        FramesUntil([&] { return popup->GetTileStates().size() == 25u && !BoardTimeline(popup)->isPlaying(); }));
    Tavo::CLTileHighlighter* cursor = popup->GetHighlighter();
    ASSERT_NE(cursor, nullptr);
    // One side stands for the whole frame; the cast gives null both for a missing child and for
    // one that is not a Layout.
    auto* side = dynamic_cast<cocos2d::ui::Layout*>(cursor->getChildByName("Panel_CursorTop"));
    ASSERT_NE(side, nullptr);

    // Over two steps of the cursor (300 ms each) its frame dips and comes back at every landing.
    int dips = 0;
    bool dipped = false;
    int tile = popup->GetCursorTile();
    int steps = 0;
    // 60 frames are one second, room for three steps of 300 ms; asking for two leaves slack for
    // where in a step the loop begins.
    for (int frame = 0; frame < 60; ++frame) {
        Frame(kStep);
        if (popup->GetCursorTile() != tile) {
            tile = popup->GetCursorTile();
            ++steps;
            // Checked in the very frame the tile changes, so the highlight has to start with the
            // landing and not some frames later.
            ExpectTimelineRuns(cursor, "animation_Tile_Highlight");
        }
        const bool low = side->getOpacity() < 200;
        // Only the change from high to low counts: opacities 255, 180, 150, 255, 190 make two
        // dips, not three.
        if (low && !dipped)
            ++dips;
        dipped = low;
    }
    EXPECT_GE(steps, 2);
    EXPECT_GE(dips, steps) << "a flicker for each landing";
}

TEST_F(SpinBoardScreensGLTest, TheFramesLightsTakeTurnsToBeLit)
{
    LoadBoard(300, 3, 0);
    Start();
    auto* popup = Root<Tavo::CSSpinBoardPopup>(Tavo::SpinBoardViews::kPopup);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(
        FramesUntil([&] { return popup->GetTileStates().size() == 25u && !BoardTimeline(popup)->isPlaying(); }));
    cocos2d::Node* top = Find<cocos2d::Node>(Tavo::SpinBoardViews::kPopup, "Layer_BlinkLightsAnim_Top");
    ASSERT_NE(top, nullptr);
    auto* first = dynamic_cast<cocos2d::ui::Layout*>(top->getChildByName("Panel_LightsA"));
    auto* second = dynamic_cast<cocos2d::ui::Layout*>(top->getChildByName("Panel_LightsB"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    cocos2d::Node* light = first->getChildByName("Panel_Light1");
    ASSERT_NE(light, nullptr);
    // Taken once the board is at rest; during the intro the light's world position would still be
    // moving, and the pixel read later would miss it.
    const cocos2d::Vec2 centre = light->convertToWorldSpace(cocos2d::Vec2(4, 4));

    bool drawnLit = false;
    bool drawnDim = false;
    for (int frame = 0; frame < 80; ++frame) {
        Frame(kStep);
        // 255 + 60 = 315 whichever group is lit, and it must hold in each of the 80 frames,
        // including those where the groups swap.
        EXPECT_EQ(first->getOpacity() + second->getOpacity(), 315) << "one group lit, the other dim";
        // Drawing is limited to frames at either end value, 255 or 60, and must come before
        // ColourAt, which checks the drawn picture.
        if (first->getOpacity() == 255) {
            DrawFrame();
            drawnLit = drawnLit || ColourAt(centre.x, centre.y, 255, 225, 120);
        } else if (first->getOpacity() == 60) {
            DrawFrame();
            // The dim turn is proven by the lit colour being absent at the same point. Like
            // drawnLit, the flag latches, so one matching frame is enough.
            drawnDim = drawnDim || !ColourAt(centre.x, centre.y, 255, 225, 120);
        }
    }
    EXPECT_TRUE(drawnLit);
    EXPECT_TRUE(drawnDim);
}

TEST_F(SpinBoardScreensGLTest, TheRewardPopupsRaysTurn)
{
    LoadBoard(300, 3, 0);
    CocosSceneManager* manager = Start();
    auto* popup = Root<Tavo::CSSpinBoardPopup>(Tavo::SpinBoardViews::kPopup);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(
        FramesUntil([&] { return popup->GetTileStates().size() == 25u && !BoardTimeline(popup)->isPlaying(); }));
    const int first = popup->GetCursorTile();
    // The tap follows directly on a landing, which shows that the cursor is running and leaves
    // nearly a whole step before it moves on.
    ASSERT_TRUE(FramesUntil([&] { return popup->GetCursorTile() != first; }));
    TapCentre(Find<cocos2d::ui::Button>(Tavo::SpinBoardViews::kPopup, "btn_Claim"));
    // No reply is handed to the claim in this test, so the rays are looked at while the popup
    // still waits for the server.
    ASSERT_TRUE(FramesUntil([&] { return manager->IsViewVisible(Tavo::SpinBoardViews::kReward); }));
    cocos2d::Node* layer = Find<cocos2d::Node>(Tavo::SpinBoardViews::kReward, "Layer_Popuprays");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isVisible()) << "a regular board's rays";
    cocos2d::Node* rays = layer->getChildByName("Node_Rays");
    ASSERT_NE(rays, nullptr);
    // The loop turns them 45 degrees, then starts again from 0 (the same look): measure within one.
    if (rays->getRotation() > 35.0f)
        ASSERT_TRUE(FramesUntil([&] { return rays->getRotation() < 10.0f; }));
    // At most 35 at this point, so a turn of less than 10 degrees ends below 45 and the loop's
    // restart can't make the second reading the smaller one.
    const float before = rays->getRotation();
    Frames(30, kStep);
    const float after = rays->getRotation();
    EXPECT_GT(after, before) << "they turn";
    // 30 frames are half a second, so the limit means less than 20 degrees a second.
    EXPECT_LT(after - before, 10.0f) << "slowly";
}

}  // namespace spin_board_screens_gl_test
