/*
 * Drives the finisher intro, entry, actor and prop widgets by hand with frame-counting clips and
 * checks what they draw, which sounds they post and when they report. The fixture supplies a board
 * stage and an empty set of art; a test fills in the clips it needs, builds a widget, starts it
 * and calls Update as the game loop would. Finished animations arrive in one shared listener log
 * and sounds in one list, so both order and count can be compared. Art is set before the widget
 * that uses it is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Graphics.h"
#include "game/ingame/finisher/FinisherAnimWidgets.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "tests/game/ingame/hud/FinisherClipStandIn.h"

namespace finisher_anim_widgets_test {

using finisher_clip_test::ClipStandIn;

// One log behind three interfaces, so a test can check the order of reports across different
// widgets. As a fixture member it outlives the widgets that hold its address, which are locals of
// the test bodies.
class Listeners : public Tavo::IFinisherIntroHandler,
                  public Tavo::IFinisherEntryIntroHandler,
                  public Tavo::IFinisherActorListener {
public:
    void OnIntroFinished() override { calls.emplace_back("intro"); }
    void OnEntryIntroFinished() override { calls.emplace_back("entry"); }
    void OnAnimationFinished(int32_t phase) override { calls.push_back("phase" + std::to_string(phase)); }
    std::vector<std::string> calls;
};

class FinisherAnimWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage.boardX = 20;
        stage.boardY = 100;
        stage.boardWidth = 600;
        stage.cellWidth = 75;
        stage.cellHeight = 75;
        stage.postSound = [this](const std::string& e) { sounds.push_back(e); };
        art = std::make_shared<Tavo::FinisherAnimArt>();
        art->designWidth = 300;
        // Sounds are named by a base plus this suffix, so "Play_Rozazi_appear" is expected in the
        // log as "Play_Rozazi_appear_Owl".
        art->eventName = [](const std::string& base) { return base + "_Owl"; };
    }
    Tavo::FinisherAnimStage stage;
    std::shared_ptr<Tavo::FinisherAnimArt> art;
    std::vector<std::string> sounds;
    Listeners listeners;
};

TEST_F(FinisherAnimWidgetsTest, PlacementsInCellsOrScreenFractions)
{
    // With a first field of 1 the numbers count cells from the board's corner: 2 * 75 = 150 and
    // 3.5 * 75 = 262.5.
    Tavo::FinisherPlacement onBoard{1, 2.0f, 3.5f};
    EXPECT_EQ(Tavo::ResolveFinisherPlacement(onBoard, stage), (std::array<float, 2>{150, 262.5f}));
    // With 0 they are fractions of a 640 x 960 screen, then made relative to the board: 320 - 20 =
    // 300 and 240 - 100 = 140.
    Tavo::FinisherPlacement onScreen{0, 0.5f, 0.25f};
    EXPECT_EQ(Tavo::ResolveFinisherPlacement(onScreen, stage), (std::array<float, 2>{320 - 20, 240 - 100}));
}

TEST_F(FinisherAnimWidgetsTest, IntroPlaysToItsLastFrameThenReportsOnce)
{
    auto preview = std::make_shared<ClipStandIn>(3, 30);
    art->preview = preview;
    Tavo::FinisherPlacement placement{1, 1, 1};
    Tavo::FinisherIntroWidget intro(art, stage, &placement);
    intro.AddHandler(&listeners);
    intro.Start();
    EXPECT_EQ(sounds, std::vector<std::string>{"Play_Rozazi_appear_Owl"});
    Tavo::Graphics g;
    intro.Draw(&g);
    EXPECT_EQ(preview->draws, 1);
    EXPECT_FLOAT_EQ(preview->lastScale, 2.0f);  // board width over the art's design width
    EXPECT_EQ(preview->lastX, 75);
    intro.Update();
    EXPECT_TRUE(listeners.calls.empty());
    // The three-frame clip starts on frame 0, so the first update reaches frame 1 and this one
    // reaches frame 2, the last, which ends it.
    intro.Update();
    EXPECT_EQ(listeners.calls, std::vector<std::string>{"intro"});
    intro.Update();
    EXPECT_EQ(listeners.calls.size(), 1u);
    intro.Draw(&g);
    EXPECT_EQ(preview->draws, 1);  // done: nothing more is drawn
}

TEST_F(FinisherAnimWidgetsTest, AOneFrameAnimationIsDoneAfterItsFirstUpdate)
{
    // With one frame the clip starts and ends on frame 0, so the end has to be seen from its
    // playing state and not from a change of frame.
    art->startNotification = std::make_shared<ClipStandIn>(1, 30);
    Tavo::FinisherEntryIntroWidget entry(art, stage);
    entry.AddHandler(&listeners);
    entry.Start();
    // This is the centre of a 640 x 960 screen measured from the board's corner: 320 - 20 and 480
    // - 100.
    EXPECT_EQ(entry.GetPlacement(), (std::array<float, 2>{300, 380}));
    entry.Update();
    EXPECT_EQ(listeners.calls, std::vector<std::string>{"entry"});
}

TEST_F(FinisherAnimWidgetsTest, MissingArtReportsAtOnceExceptTheIntro)
{
    Tavo::FinisherIntroWidget intro(art, stage, nullptr);
    intro.AddHandler(&listeners);
    intro.Start();
    intro.Update();
    EXPECT_TRUE(listeners.calls.empty());

    // Unlike the intro, which stays silent without art, the entry intro reports from inside Start,
    // so a caller waiting for it is not held up.
    Tavo::FinisherEntryIntroWidget entry(art, stage);
    entry.AddHandler(&listeners);
    entry.Start();
    EXPECT_EQ(listeners.calls, std::vector<std::string>{"entry"});

    Tavo::FinisherActorWidget actor(art, stage, nullptr, [] { return 0; });
    actor.AddHandler(&listeners);
    actor.PlayPhase(Tavo::FinisherActorWidget::kPhaseAction);  // reported before PlayPhase returns
    EXPECT_EQ(listeners.calls, (std::vector<std::string>{"entry", "phase3"}));
    EXPECT_TRUE(sounds.empty());
}

TEST_F(FinisherAnimWidgetsTest, ActorPhasesPickTheirAnimationAndSound)
{
    auto intro = std::make_shared<ClipStandIn>(2, 30);
    auto exit = std::make_shared<ClipStandIn>(2, 30);
    art->actorGlobalIntro = intro;
    art->actorExit[1] = exit;
    // The actor asks for the state through a callback at the time a phase is played, so changing
    // this variable later selects another exit clip on the same widget.
    int32_t state = 1;
    Tavo::FinisherActorWidget actor(art, stage, nullptr, [&state] { return state; });
    actor.AddHandler(&listeners);
    actor.PlayPhase(Tavo::FinisherActorWidget::kPhaseGlobalIntro);
    EXPECT_EQ(intro->plays, 1);
    // A two-frame clip ends on its first update, which is what logs "phase0" here and the first
    // "phase4" below.
    actor.Update();
    actor.PlayPhase(Tavo::FinisherActorWidget::kPhaseExit);
    EXPECT_EQ(exit->plays, 1);
    actor.Update();
    state = 2;  // no exit for state 2: reported at once and silent
    actor.PlayPhase(Tavo::FinisherActorWidget::kPhaseExit);
    EXPECT_EQ(listeners.calls, (std::vector<std::string>{"phase0", "phase4", "phase4"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"Play_Rozazi_enter_Owl", "Play_Rozazi_move_Owl"}));

    actor.RemoveHandler(&listeners);
    actor.RemoveHandler(&listeners);  // absent: nothing
    // The widget has no listener any more, so the log keeps its three entries whatever this phase
    // number leads to.
    actor.PlayPhase(7);
    EXPECT_EQ(listeners.calls.size(), 3u);
}

TEST_F(FinisherAnimWidgetsTest, HiddenWidgetsNeitherUpdateNorDraw)
{
    auto preview = std::make_shared<ClipStandIn>(10, 30);
    art->preview = preview;
    Tavo::FinisherIntroWidget intro(art, stage, nullptr);
    intro.AddHandler(&listeners);
    intro.Start();
    intro.Hide();
    EXPECT_TRUE(preview->hidden);
    // Twenty updates are twice the clip's ten frames, so a hidden widget that still advanced would
    // have finished and reported.
    for (int i = 0; i < 20; ++i) intro.Update();
    Tavo::Graphics g;
    intro.Draw(&g);
    EXPECT_EQ(preview->draws, 0);
    EXPECT_EQ(preview->GetCurrentFrame(), 0.0f);
    EXPECT_TRUE(listeners.calls.empty());
}

TEST_F(FinisherAnimWidgetsTest, PropsOwnTheirCopyAndThrowSilentlyWhenHidden)
{
    // Plain pointers to clips that the widgets own; they stay valid because both widgets live to
    // the end of the test.
    std::vector<ClipStandIn*> made;
    art->makeProp = [&made]() {
        auto clip = std::make_unique<ClipStandIn>(5, 30);
        made.push_back(clip.get());
        return clip;
    };
    Tavo::FinisherPropWidget hidden(art, stage);
    hidden.Launch();
    hidden.Update();
    EXPECT_TRUE(sounds.empty());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetCurrentFrame(), 1.0f);  // still advances
    Tavo::Graphics g;
    hidden.Draw(&g);
    EXPECT_EQ(made[0]->draws, 0);

    Tavo::FinisherPropWidget shown(art, stage);
    shown.SetPropVisible(true);
    shown.Launch();
    EXPECT_EQ(sounds, std::vector<std::string>{"Play_Rozazi_throw_Owl"});
    shown.SetPropPosition(12.9f, -3.7f);
    // Positions are cut towards zero, so -3.7 becomes -3 and not -4.
    EXPECT_EQ(shown.GetPropPosition(), (std::array<float, 2>{12, -3}));
    shown.SetRotation(0.5f);
    const std::array<float, 9> once = shown.GetTransform();
    shown.SetRotation(0.5f);
    // The rotation is absolute: setting 0.5 twice gives the same matrix as setting it once, where
    // an accumulating one would stand at 1.0.
    EXPECT_EQ(shown.GetTransform(), once);
    EXPECT_FLOAT_EQ(once[0], std::cos(0.5f));
    EXPECT_FLOAT_EQ(once[3], -std::sin(0.5f));
    EXPECT_EQ(made[1]->transform, once);
    shown.Draw(&g);
    EXPECT_EQ(made[1]->draws, 1);
}

} // namespace finisher_anim_widgets_test
