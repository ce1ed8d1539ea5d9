// A bulls-eye frame's multiplier in a whole round shown by the display: the same round's inputs
// played at different frame timings (one rules tick a frame, two a frame as a replay watched at
// double speed, five a frame on a slow machine) end on the same score and the same replay log,
// because the engine raises the multiplier on the tick of the match while the display only flies
// the value to its counter. The counter holds the raise back until the value lands.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/core/actions/ActionModifyCellPropertiesNode.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/ingame/boosts/CLInGameBoostConsole.h"
#include "game/ingame/boosts/CLInGameBoostView.h"
#include "game/ingame/boosts/InGameUIReaders.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "tests/game/ingame/IngameTestDoubles.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace bulls_eye_timing_test {

constexpr int kRoundTicks = 1500;
constexpr int kTickLimit = 12000;
// Play begins at tick 300; the frame goes on every cell a little after.
constexpr int kFrameTick = 320;
constexpr int kFrameMultiplier = 6;
constexpr int kFrameStep = 3;

class HostStandIn : public Tavo::IInGameHudHost {
public:
    Tavo::GemBoard* GetBoard() const override { return board; }
    bool IsReplay() const override { return false; }
    void CreateBoard(const Tavo::TRect<int>&) override {}
    void PlaceBoardPoints(const Tavo::HudBoardPoints&) override {}
    Tavo::GemBoard* board = nullptr;
};

class SlotSource : public Tavo::IInRoundBoostSource {
public:
    std::string GetInRoundBoostName(int32_t slot) const override { return slot == 0 ? "Booster" : ""; }
    KruspCore::BoostV2* FindRoundBoost(const std::string& name) const override
    {
        return name == "Booster" ? boost : nullptr;
    }
    KruspCore::BoostV2* boost = nullptr;
};

struct Timing {
    const char* name;
    int ticksPerFrame;
    float frameSeconds;
};

struct PlayedRound {
    int64_t score = 0;
    std::string replay;
    int maxMultiplier = 0;
    // The counter's text on the first frame the engine's multiplier had the frame's raise, the
    // engine's multiplier then, and the counter's text once the flown value has landed.
    std::string shownAtRaise;
    int engineAtRaise = 0;
    std::string shownAfterFlight;
};

class BullsEyeTimingTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        RegisterInGameUIReaders();
        Tavo::GetInGameHudServices() = Tavo::InGameHudServices();
        CocosSceneManager* manager = StartManager(RegistryJson({
            ViewJson("GameUI", "Scene_Game/Scene_GameUI.csb", "SplashState"),
            ViewJson("GameView", "Scene_Game/Scene_GameView.csb", "SplashState", R"("zDepth":"Far")"),
        }));
        manager->GoToScene("GameUI", false, std::make_shared<Tavo::InGameHudViewData>(&host));
        Frames(3);
        hud = dynamic_cast<CSInGameUI*>(manager->GetView("GameUI")->root);
        console = hud ? dynamic_cast<CLInGameBoostConsole*>(hud->FindTutorialNode(3)) : nullptr;
        boost.SetId("Booster");
        source.boost = &boost;
        CLInGameBoostConsole::SetBoostSource(&source);
    }
    void TearDown() override
    {
        // The slot views let go of the boost before it goes.
        for (int32_t i = 0; console != nullptr && i < 3; ++i) {
            if (CLInGameBoostView* view = console->GetSlotView(i))
                view->Configure("", nullptr, nullptr);
        }
        CLInGameBoostConsole::SetBoostSource(nullptr);
        Tavo::GetInGameHudServices() = Tavo::InGameHudServices();
        KruspCore::KruspLogic& engine = KruspCore::KruspLogic::GetInstance();
        engine.GetBoostLogic()->ClearBoosts();
        *engine.GetDefaultConfig() = KruspCore::Config();
        ScreenTest::TearDown();
    }

    // One round of seed 4242 on the process-wide engine (the one the console listens to), its
    // moves made on the same ticks whatever the timing.
    PlayedRound Play(const Timing& timing)
    {
        PlayedRound out;
        KruspCore::KruspLogic& engine = KruspCore::KruspLogic::GetInstance();
        *engine.GetDefaultConfig() = KruspCore::Config();
        engine.GetDefaultConfig()->gameDuration = kRoundTicks;
        engine.SelectConfig(0);

        engine.GetBoostLogic()->SetBoosts({&boost});
        KruspCore::StringDataTypeNode pattern(std::string(64, 'X'));
        KruspCore::NumberDataTypeNode draw(1.0f);
        KruspCore::NumberDataTypeNode mult(static_cast<float>(kFrameMultiplier));
        KruspCore::NumberDataTypeNode step(static_cast<float>(kFrameStep));
        KruspCore::ParameterHolderNode patternIn("pattern", &pattern);
        KruspCore::ParameterHolderNode drawIn("draw", &draw);
        KruspCore::ParameterHolderNode multIn("mult", &mult);
        KruspCore::ParameterHolderNode stepIn("deltaMult", &step);
        // The script run when a match uses the cells (a plain value here).
        KruspCore::NumberDataTypeNode matched(1.0f);
        KruspCore::ParameterHolderNode matchedIn("matched", &matched);

        IngameTest::RecordingServices services;
        Tavo::BoardRoundSetup setup;
        setup.seed = 4242;
        {
            Tavo::GameBoard board(engine, {0, 0, 640, 640}, services.Services(), setup);
            host.board = &board;
            if (console != nullptr)
                console->SetupSlots();
            auto frame = std::make_unique<KruspCore::ActionModifyCellPropertiesNode>(&engine);
            frame->SetOwnerName("Booster");
            frame->AddInputs({&patternIn, &drawIn, &multIn, &stepIn, &matchedIn});

            int tick = 0;
            int framesSinceRaise = -1;
            while (tick < kTickLimit && !board.HasHandedOver()) {
                for (int i = 0; i < timing.ticksPerFrame; ++i, ++tick) {
                    if (tick == kFrameTick)
                        frame->Process();
                    if (tick % 7 == 0)
                        IngameTest::TouchFirstMove(board);
                    board.UpdateStep();
                }
                Frame(timing.frameSeconds);
                const int multiplier = engine.GetMultiplierGemLogic()->GetMultiplier();
                if (framesSinceRaise < 0 && multiplier >= kFrameMultiplier) {
                    framesSinceRaise = 0;
                    out.engineAtRaise = multiplier;
                    out.shownAtRaise = CounterText();
                } else if (framesSinceRaise >= 0 && ++framesSinceRaise == 3 * 60) {
                    out.shownAfterFlight = CounterText();
                }
            }
            out.score = engine.GetScoreKeeper()->GetTotal();
            out.maxMultiplier = engine.GetMultiplierGemLogic()->GetMaxMultiplier();
            out.replay = KruspCore::ReplayDocument::FromEngine(engine).ToJson();
            frame.reset();
            host.board = nullptr;
        }
        engine.GetBoostLogic()->ClearBoosts();
        return out;
    }

    std::string CounterText() const
    {
        auto* text = hud ? dynamic_cast<cocos2d::ui::Text*>(hud->GetHudElement(7)) : nullptr;
        return text ? text->getString() : std::string();
    }

    HostStandIn host;
    // One boost for every round, so that the console's slot keeps it.
    Tavo::BoostV2InGame boost{&KruspCore::KruspLogic::GetInstance()};
    SlotSource source;
    CSInGameUI* hud = nullptr;
    CLInGameBoostConsole* console = nullptr;
};

TEST_F(BullsEyeTimingTest, TheRoundScoresTheSameAtEveryFrameTiming)
{
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(console, nullptr);
    const Timing timings[] = {
        {"one tick a frame", 1, 0.01f},
        {"two ticks a frame (double-speed replay)", 2, 0.01f},
        {"five ticks a frame (slow machine)", 5, 0.05f},
    };
    const PlayedRound first = Play(timings[0]);
    ASSERT_GT(first.score, 0);
    ASSERT_GE(first.maxMultiplier, kFrameMultiplier) << "the frame's match raised the multiplier";
    // The value flies before the counter shows the raise.
    ASSERT_FALSE(first.shownAtRaise.empty());
    EXPECT_NE(first.shownAtRaise, "x" + std::to_string(first.engineAtRaise));
    EXPECT_EQ(first.shownAfterFlight.rfind("x", 0), 0u);
    EXPECT_GE(std::stoi(first.shownAfterFlight.substr(1)), kFrameMultiplier);
    for (const Timing& timing : timings) {
        SCOPED_TRACE(timing.name);
        const PlayedRound round = Play(timing);
        EXPECT_EQ(round.score, first.score);
        EXPECT_EQ(round.maxMultiplier, first.maxMultiplier);
        EXPECT_EQ(round.replay, first.replay);
    }
}

TEST_F(BullsEyeTimingTest, ASlotGivenAnotherBoostLetsGoOfTheTimelinesOfTheOneBefore)
{
    // The leak checker at the end of the run finds the first boost's timelines if the second
    // attach made new ones over them.
    ASSERT_NE(console, nullptr);
    CLInGameBoostView* view = console->GetSlotView(0);
    ASSERT_NE(view, nullptr);
    KruspCore::KruspLogic& engine = KruspCore::KruspLogic::GetInstance();
    Tavo::BoostV2InGame other{&engine};
    other.SetId("Other");
    view->Configure("Booster", &boost, &engine);
    view->Configure("Other", &other, &engine);
    view->Configure("Booster", &boost, &engine);
    Frames(2);
    view->Configure("", nullptr, nullptr);
    EXPECT_TRUE(view->isVisible());
}

}  // namespace bulls_eye_timing_test
