// The animation step of a finisher: its phases as the host's animations end, the props it asks
// for while it acts, and its gem modifier.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/finisher/FinisherStateController.h"
#include "game/core/finisher/GemData.h"
#include "game/core/finisher/IFinisherActor.h"
#include "game/core/finisher/IFinisherConfigState.h"
#include "game/core/finisher/IFinisherFrame.h"
#include "game/core/gems/Gem.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/FakeFinisherHost.h"

namespace KruspTest {
namespace {

using KruspCore::FinisherStateController;

// A step's settings as plain fields. The step is given a pointer to the record, so a test sets the
// fields before it makes the step. A modifier kind of -1 gives the step no modifier.
class StepRecord : public KruspCore::IFinisherConfigState {
public:
    int GetGemPickerType() const override { return pickerType; }
    int GetCustomPickerDirection() const override { return 1; }
    std::vector<std::vector<std::string>> GetPatternRows() const override { return rows; }
    int GetGemModifierKind() const override { return modifierKind; }
    std::vector<KruspCore::GemData*> GetGemModifierList() const override { return {}; }
    const KruspCore::IFinisherFrame* GetIntroAnimation() const override { return &intro; }
    const KruspCore::IFinisherFrame* GetActionAnimation() const override { return &action; }
    const KruspCore::IFinisherFrame* GetExitAnimation() const override { return &exit; }
    int GetIteration() const override { return iterations; }
    int GetNumProps() const override { return props; }
    int GetPropCreationRate() const override { return rate; }
    int GetPropSpeed() const override { return 12; }

    int pickerType = -1;
    int modifierKind = -1;
    int iterations = 2;
    int props = 1;
    int rate = 3;
    std::vector<std::vector<std::string>> rows;
    // The three frames have different numbers, so a "play" entry tells which animation was
    // started.
    FakeFinisherFrame intro{1, 2};
    FakeFinisherFrame action{3, 4};
    FakeFinisherFrame exit{5, 6};
};

// Keeps null gems in the list as well, so that takes which found no gem can be counted. Only the
// last speed is kept.
class RecordingActor : public KruspCore::IFinisherActor {
public:
    void UpdateProps(float) override {}
    void RequestProp(KruspCore::Gem* gem, float value) override {
        requests.push_back(gem);
        speed = value;
    }
    void ClearProps() override {}
    std::vector<KruspCore::Gem*> requests;
    float speed = 0.0f;
};

class FinisherStateControllerTest : public EngineTest {
protected:
    void SetUp() override { StartRound(99); }
    FinisherStateController* Make() { return new FinisherStateController(&ui, engine.get(), &actor, &record); }
    void Destroy(FinisherStateController* step) {
        // Detach needs a living step, so it comes before the engine deletes it. After both calls
        // the host no longer lists the step as a handler.
        step->Detach();
        engine->DestroyObject(step);
    }
    FakeFinisherUI ui;
    RecordingActor actor;
    StepRecord record;
};

TEST_F(FinisherStateControllerTest, PhasesFollowTheHostsAnimations) {
    struct Case {
        int iterations;
        std::vector<std::string> plays;
    };
    // The last number of a play entry is the state the host reports when that animation ends: 2
    // for the intro, 3 for an action and 4 for the exit. The action plays once per iteration, so 2
    // iterations give two "play 3-4 3" entries.
    const Case cases[] = {
        {2, {"play 1-2 2", "play 3-4 3", "play 3-4 3", "play 5-6 4"}},
        {0, {"play 1-2 2", "play 5-6 4"}},  // straight from the intro to the exit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iterations);
        ui.calls.clear();
        record.iterations = c.iterations;
        FinisherStateController* step = Make();
        EXPECT_EQ(ui.actorHandlers.size(), 1u) << "it listens to the host's animations";
        EXPECT_EQ(step->GetPhase(), FinisherStateController::kPhaseIntro);
        for (int phase = 2; !step->IsDone() && ui.calls.size() < 10;) {
            step->SetAnimState(phase);  // the animation just played has ended
            // A report of 4 finishes the step without an update, so there is nothing left to tick.
            if (phase == 4) break;
            step->Update(1.0f);
            // Picks the next report from the animation just started: 4 after the exit, otherwise 3
            // for another action.
            phase = ui.calls.back() == "play 5-6 4" ? 4 : 3;
        }
        EXPECT_TRUE(step->IsDone());
        EXPECT_EQ(ui.calls, c.plays);
        Destroy(step);
        EXPECT_TRUE(ui.actorHandlers.empty());
    }
    EXPECT_EQ(FinisherStateController::GetPhaseName(0), "INTRO");
    EXPECT_EQ(FinisherStateController::GetPhaseName(1), "ACTION");
    EXPECT_EQ(FinisherStateController::GetPhaseName(2), "EXIT");
    // A number outside 0 to 2 gets a name too, so it can be printed without a check first.
    EXPECT_EQ(FinisherStateController::GetPhaseName(7), "NONE");
}

TEST_F(FinisherStateControllerTest, TheExitFinishesAtOnceWhateverIsPending) {
    FinisherStateController* step = Make();
    // A 3 only waits as the pending phase for the next update, whereas the 4 below takes effect at
    // once and overrides it.
    step->SetAnimState(3);
    EXPECT_EQ(step->GetPendingPhase(), 3);
    step->SetAnimState(4);
    EXPECT_TRUE(step->IsDone());
    step->Update(1.0f);
    // The one call is the intro, played when the step was made; the pending action never starts.
    EXPECT_EQ(ui.calls.size(), 1u) << "a finished step plays nothing more";
    Destroy(step);
}

TEST_F(FinisherStateControllerTest, BurstsAskForPropsEveryRateTicksWhileActing) {
    record.pickerType = 0;  // random over the whole board
    record.rows.assign(8, std::vector<std::string>(8, "1"));
    // With 3 props a burst and the default rate of 3, seven action ticks burst on ticks 1, 4 and
    // 7, which makes 3 x 3 = 9 requests.
    record.props = 3;
    FinisherStateController* step = Make();
    ASSERT_NE(step->GetPicker(), nullptr);
    step->Update(1.0f);
    EXPECT_TRUE(actor.requests.empty()) << "no props during the intro";
    step->SetAnimState(2);
    for (int tick = 0; tick < 7; ++tick) step->Update(1.0f);
    // Bursts on the first action tick and every third tick after: three of them, each one gem
    // from the one-gem stream and two empty takes.
    ASSERT_EQ(actor.requests.size(), 9u);
    for (size_t i = 0; i < actor.requests.size(); ++i) {
        // The gem comes first in each burst, at 0, 3 and 6. The empty takes are passed on as null,
        // so an actor must accept a request without a gem.
        EXPECT_EQ(actor.requests[i] != nullptr, i % 3 == 0) << i;
    }
    EXPECT_FLOAT_EQ(actor.speed, 12.0f);
    Destroy(step);
}

TEST_F(FinisherStateControllerTest, TheModifierActsOnTheGemsTheActorReportsHit) {
    KruspCore::Gem* gem = At(4, 4);
    FinisherStateController* none = Make();
    EXPECT_EQ(none->GetModifier(), nullptr);
    none->OnGemHit(gem);
    EXPECT_TRUE(gem->IsUntouched()) << "a step without a modifier leaves the gem";
    Destroy(none);

    // Set before the second step is made, since the step already has its modifier when Make
    // returns.
    record.modifierKind = 0;  // explode
    FinisherStateController* explode = Make();
    ASSERT_NE(explode->GetModifier(), nullptr);
    explode->OnGemHit(gem);
    EXPECT_FALSE(gem->IsUntouched());
    EXPECT_TRUE(gem->IsTimerRunning());
    Destroy(explode);
}

}  // namespace
}  // namespace KruspTest
