/*
 * Drives a finisher actor by hand against a fake host, config and step factory, then checks the
 * calls and events those fakes wrote down. The fixture plays the host's part: it reports an
 * animation state and ticks the actor, and marking the current fake step done lets the next tick
 * move on. A report of 0 starts or advances steps, 1 stops the act, and an unknown number is
 * dropped. Props take a similar path: a request waits for an update, the host makes the prop, a
 * collision marks it, and a later update takes it off the board. The actor keeps raw pointers to
 * the fakes, so it has to be destroyed before they are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/finisher/FinisherActor.h"
#include "game/core/finisher/FinisherProp.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/FakeFinisherHost.h"

namespace KruspTest {
namespace {

using KruspCore::FinisherActor;
using KruspCore::FinisherProp;

// Starts with an act of 3 steps by 2 cycles, six steps in all; tests that need another shape
// replace the actor. GoogleTest runs TearDown before the fixture's members are destroyed, so the
// actor is gone while the host, factory and config it points to still exist.
class FinisherActorTest : public EngineTest {
protected:
    void SetUp() override {
        StartRound();
        MakeActor(3, 2, &factory);
    }
    void TearDown() override { DestroyActor(); }

    void MakeActor(int steps, int cycles, KruspCore::IFinisherStepFactory* stepFactory) {
        // The old actor goes first because it holds a raw pointer to the config, which the next
        // assignment frees.
        DestroyActor();
        config = std::make_unique<FakeFinisherConfig>(steps, cycles);
        actor = new FinisherActor(&ui, engine.get(), config.get(), stepFactory);
    }
    void DestroyActor() {
        // Makes the call repeatable: tests that destroy their own actor are followed by TearDown,
        // which calls this again.
        if (actor == nullptr) return;
        engine->DestroyObject(actor);
        actor = nullptr;
    }

    // The host reports that an animation step ended, then the actor ticks.
    void HostReports(int state, float step = 1.0f) {
        actor->SetAnimState(state);
        actor->Update(step);
    }
    // The cast holds because the steps come from FakeStepFactory. The result is null before the
    // first step and when the actor has no factory, so check it before use.
    FakeFinisherStep* Current() { return static_cast<FakeFinisherStep*>(actor->GetCurrentStep()); }
    // Begins the act, has the host start it, and ends each step it makes until the last is done.
    void PlayEveryStep()
    {
        actor->Begin();
        HostReports(0);
        // The bound keeps an actor that never finishes from hanging the run. The longest act
        // played here has 6 steps, far below 50.
        for (int guard = 0; guard < 50 && !actor->IsFinished(); ++guard) {
            // Set again on each pass, because moving on replaces the step with a new one that is
            // not done.
            Current()->done = true;
            actor->Update(1.0f);
        }
    }

    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : ui.calls) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. That is why "end" finds the host's end call but not "frame 30-40 end".
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        }
        return out;
    }

    FakeFinisherUI ui;
    FakeStepFactory factory;
    std::unique_ptr<FakeFinisherConfig> config;
    // Raw because the engine deletes it in DestroyObject; null means there is no actor at present.
    FinisherActor* actor = nullptr;
};

TEST_F(FinisherActorTest, BeginListensToTheHostAndShowsTheOpeningFrame) {
    actor->Begin();
    // Comparing the whole list fixes the order too: the act begins, the actor registers as a
    // handler, and then the opening frame is shown.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"begin", "add-handler", "frame 10-20 start"}));
    ASSERT_EQ(ui.handlers.size(), 1u);
    // The cast gives the address of the handler base, which can differ from the actor's own
    // address in a class with several bases.
    EXPECT_EQ(ui.handlers[0], static_cast<KruspCore::IFinisherAnimHandler*>(actor));

    // Nothing starts until the host reports the first animation state.
    actor->Update(1.0f);
    EXPECT_EQ(factory.made, 0);
    // A waiting actor still ticks its host, so the opening frame goes on playing.
    EXPECT_EQ(ui.ticks, 1);

    actor->UnregisterAnimHandler();
    EXPECT_TRUE(ui.handlers.empty());
}

TEST_F(FinisherActorTest, RunsEveryStepOfEveryCycleThenShowsTheClosingFrame) {
    actor->Begin();
    HostReports(0);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(factory.actors.at(0), static_cast<KruspCore::IFinisherActor*>(actor));

    for (int guard = 0; guard < 20 && !actor->IsFinished(); ++guard) {
        Current()->done = true;
        const int ticksBefore = ui.ticks;
        actor->Update(1.0f);
        // A tick that moves on to the next step (or ends) does not tick the host.
        EXPECT_EQ(ui.ticks, ticksBefore);
    }
    ASSERT_TRUE(actor->IsFinished());
    // The step number starts again at 0 in the second cycle, so it is an index within the cycle
    // and not a running count.
    EXPECT_EQ(CallsStartingWith("step "),
              (std::vector<std::string>{"step 0", "step 1", "step 2", "step 0", "step 1", "step 2"}));
    EXPECT_EQ(config->askedStates, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(ui.calls.back(), "frame 30-40 end");
    EXPECT_EQ(actor->GetCycleIndex(), 1);
    EXPECT_FALSE(actor->IsStopRequested());

    // Each step is detached and deleted before the next one is made.
    const auto& ev = factory.log.events;
    // Six steps are numbered 0 to 5, and the last has no successor, so the loop compares five
    // pairs.
    for (int n = 0; n < 5; ++n) {
        auto detach = std::find(ev.begin(), ev.end(), "detach " + std::to_string(n));
        auto deleted = std::find(ev.begin(), ev.end(), "deleted " + std::to_string(n));
        auto next = std::find(ev.begin(), ev.end(), "made " + std::to_string(n + 1));
        // This one has to be an assertion. A missing "detach" or "deleted" event gives end() and
        // fails the comparisons below, but a missing "made" event would let them pass.
        ASSERT_NE(next, ev.end());
        EXPECT_LT(detach, deleted);
        EXPECT_LT(deleted, next);
    }
    // Step 5 is not deleted at the finish; it stays current until the actor itself goes.
    EXPECT_EQ(factory.log.alive, 1);

    // Finished, the actor keeps updating its last step and ticking the host until told to stop.
    actor->Update(1.0f);
    EXPECT_EQ(factory.log.events.back(), "update 5");
    EXPECT_EQ(factory.made, 6);
    HostReports(1);
    EXPECT_TRUE(actor->IsStopRequested());
    EXPECT_EQ(CallsStartingWith("end").size(), 1u);
}

// The closing frame is the act's last picture: the actor waits for the host to report it shown (a
// report of 0 meanwhile starts no step), and with no frame or no host to show it the act stops
// with its last step.
TEST_F(FinisherActorTest, TheActStopsOnlyOnceItsClosingFrameHasBeenShown)
{
    PlayEveryStep();
    ASSERT_TRUE(actor->IsFinished());
    EXPECT_EQ(ui.calls.back(), "frame 30-40 end");
    EXPECT_FALSE(actor->IsStopRequested());

    const int ticks = ui.ticks;
    HostReports(0);
    EXPECT_EQ(factory.made, 6) << "no step after the last one";
    EXPECT_EQ(CallsStartingWith("step ").size(), 6u);
    EXPECT_EQ(ui.ticks, ticks + 1) << "the host goes on showing the closing";
    EXPECT_FALSE(actor->IsStopRequested());
    EXPECT_TRUE(CallsStartingWith("end").empty());

    HostReports(1);
    EXPECT_TRUE(actor->IsStopRequested());
    EXPECT_EQ(CallsStartingWith("end").size(), 1u);
}

TEST_F(FinisherActorTest, WithNothingToShowTheClosingTheActStopsWithItsLastStep)
{
    struct Case {
        const char* name;
        bool host;
        bool closingFrame;
    };
    for (const Case c : {Case{"no closing frame", true, false}, Case{"no host", false, true}}) {
        SCOPED_TRACE(c.name);
        // Must outlive the actor, which points to it and whose steps log their deletion in it.
        // That is why the loop body ends with DestroyActor.
        FakeStepFactory local;
        DestroyActor();
        // One step in one cycle makes the first finished step also the last, so a single tick has
        // to both finish and stop the act.
        config = std::make_unique<FakeFinisherConfig>(1, 1);
        config->hasExit = c.closingFrame;
        ui.calls.clear();
        // Built by hand because MakeActor always passes the fake host, and one case needs none.
        actor = new FinisherActor(c.host ? &ui : nullptr, engine.get(), config.get(), &local);
        actor->Begin();
        HostReports(0);
        ASSERT_NE(Current(), nullptr);
        Current()->done = true;
        actor->Update(1.0f);
        EXPECT_TRUE(actor->IsFinished());
        EXPECT_TRUE(actor->IsStopRequested());
        EXPECT_TRUE(CallsStartingWith("frame 30-40 end").empty());
        EXPECT_EQ(CallsStartingWith("end").size(), c.host ? 1u : 0u);
        DestroyActor();
    }
}

TEST_F(FinisherActorTest, StepAndCycleCountsDecideHowManyStepsRun) {
    struct Case {
        int steps;
        int cycles;
        int expectedSteps;
    };
    // Counts below 1 act as 1: 0 steps by 0 cycles still runs one step, and 2 steps by -1 cycles
    // runs 2 x 1 = 2.
    const Case cases[] = {{3, 2, 6}, {1, 1, 1}, {2, 3, 6}, {4, 1, 4}, {0, 0, 1}, {2, -1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + " steps x " + std::to_string(c.cycles) + " cycles");
        FakeStepFactory local;
        MakeActor(c.steps, c.cycles, &local);
        // The host is shared by the rows, so earlier closing frames would otherwise be counted
        // here as well.
        ui.calls.clear();
        PlayEveryStep();
        EXPECT_TRUE(actor->IsFinished());
        EXPECT_EQ(local.made, c.expectedSteps);
        EXPECT_EQ(CallsStartingWith("frame 30-40 end").size(), 1u);
        DestroyActor();
        EXPECT_EQ(local.log.alive, 0);
    }
}

TEST_F(FinisherActorTest, HostPacesTheStepsAndUnknownStatesAreDropped) {
    actor->Begin();
    HostReports(0);
    // A second 0 moves on to step 1 although step 0 never said it was done: the host's report is
    // enough by itself.
    HostReports(0);  // the host moves on while step 0 is not done
    EXPECT_EQ(CallsStartingWith("step "), (std::vector<std::string>{"step 0", "step 1"}));
    EXPECT_EQ(Current()->number, 1);

    const auto callsBefore = ui.calls;
    // 5 is neither advance nor stop. The stored state goes back to none, so it is not looked at
    // again, and the same tick still updates the current step.
    HostReports(5);
    EXPECT_EQ(actor->GetAnimState(), FinisherActor::kNoAnimState);
    EXPECT_EQ(ui.calls, callsBefore);
    EXPECT_FALSE(actor->IsStopRequested());
    EXPECT_EQ(Current()->number, 1);
    EXPECT_EQ(factory.log.events.back(), "update 1");
}

TEST_F(FinisherActorTest, PropFliesToItsGemAndAHitOnAnUntouchedGemGoesToTheStep) {
    actor->Begin();
    HostReports(0);
    Gem* gem = At(2, 3);
    // The gem sits in row 2, column 3, so 3.5 and 2.25 show that the prop aims at the gem's exact
    // position and not at its cell.
    gem->SetPosition(3.5f, 2.25f);
    actor->RequestProp(gem, 2.0f);
    actor->Update(4.0f);

    ASSERT_EQ(ui.LiveProps(), 1u);
    EXPECT_EQ(ui.calls.back(), "make " + std::to_string(gem->GetId()));
    EXPECT_TRUE(ui.lastVisible);
    ASSERT_EQ(ui.moves.size(), 1u);
    EXPECT_EQ(ui.moves[0].gem, gem);
    EXPECT_FLOAT_EQ(ui.moves[0].value, 2.0f);
    EXPECT_FLOAT_EQ(ui.moves[0].seconds, 0.04f);
    EXPECT_FLOAT_EQ(ui.moves[0].x, 3.5f);
    EXPECT_FLOAT_EQ(ui.moves[0].y, 2.25f);

    FinisherProp* prop = ui.Prop(0);
    EXPECT_EQ(prop->GetTarget(), gem);
    logger.lines.clear();
    actor->OnCollide(prop);
    EXPECT_EQ(logger.lines, (std::vector<std::string>{"\nREPLAY : FinisherActor::OnCollide row: 2 col: 3"}));
    EXPECT_EQ(factory.log.events.back(), "hit 0 " + std::to_string(gem->GetId()));

    // Taken off the board at the next props update.
    actor->Update(1.0f);
    EXPECT_EQ(ui.LiveProps(), 0u);
    EXPECT_TRUE(actor->GetActiveProps().empty());
    EXPECT_EQ(CallsStartingWith("remove "), (std::vector<std::string>{"remove " + std::to_string(gem->GetId())}));
}

TEST_F(FinisherActorTest, PropReachingATouchedGemIsRemovedWithoutTellingTheStep) {
    actor->Begin();
    HostReports(0);
    Gem* gem = At(5, 1);
    actor->RequestProp(gem, 1.0f);
    actor->Update(1.0f);
    ASSERT_EQ(ui.LiveProps(), 1u);

    // A running timer makes the gem count as touched, which is what keeps this collision from the
    // step.
    gem->StartTimer(10.0f);  // something else hit it first
    actor->OnCollide(ui.Prop(0));
    // The prop still exists here, because a collision only marks it and the removal waits for the
    // next update.
    actor->OnCollide(ui.Prop(0));  // reported twice: removed once
    actor->Update(1.0f);
    for (const auto& e : factory.log.events) EXPECT_EQ(e.rfind("hit", 0), std::string::npos) << e;
    EXPECT_EQ(CallsStartingWith("remove ").size(), 1u);
    EXPECT_TRUE(actor->GetActiveProps().empty());
}

TEST_F(FinisherActorTest, EachGemGetsOnePropAndALowValueWaitsUntilReplaced) {
    Gem* first = At(0, 0);
    Gem* second = At(1, 1);

    // 0.1 is too low for a prop however many updates pass, while 0.5 further down is enough. The
    // request stays pending in the meantime.
    actor->RequestProp(first, 0.1f);
    actor->Update(1.0f);
    actor->Update(1.0f);
    EXPECT_TRUE(CallsStartingWith("make ").empty());
    EXPECT_EQ(actor->GetPendingGem(), first);

    // The same gem again does not count, even though its prop was never made.
    actor->RequestProp(first, 5.0f);
    actor->Update(1.0f);
    EXPECT_TRUE(CallsStartingWith("make ").empty());

    actor->RequestProp(nullptr, 5.0f);
    actor->RequestProp(second, 0.5f);
    actor->Update(1.0f);
    EXPECT_EQ(CallsStartingWith("make "), (std::vector<std::string>{"make " + std::to_string(second->GetId())}));
    EXPECT_EQ(actor->GetPendingGem(), nullptr);
    // Ids are kept from the moment of the request, so the first gem is listed without ever having
    // had a prop. The null request adds nothing.
    EXPECT_EQ(actor->GetRequestedGemIds(), (std::vector<int>{first->GetId(), second->GetId()}));
}

TEST_F(FinisherActorTest, AHostThatMakesNoPropDropsTheRequest) {
    ui.refuseProps = true;
    Gem* gem = At(4, 4);
    actor->RequestProp(gem, 3.0f);
    actor->Update(1.0f);
    EXPECT_EQ(CallsStartingWith("make ").size(), 1u);
    EXPECT_TRUE(actor->GetActiveProps().empty());
    EXPECT_EQ(actor->GetPendingGem(), nullptr);

    ui.refuseProps = false;
    // The host would agree now, but the refused request already used up this gem's one chance, so
    // the count of make calls stays at 1.
    actor->RequestProp(gem, 3.0f);
    actor->Update(1.0f);
    EXPECT_EQ(CallsStartingWith("make ").size(), 1u);
}

TEST_F(FinisherActorTest, StopEndsTheFinisherAndClearsEveryProp) {
    actor->Begin();
    HostReports(0);
    for (int column = 0; column < 3; ++column) {
        actor->RequestProp(At(6, column), 1.0f);
        // There is one pending place, and a new request replaces the one waiting in it, so an
        // update has to follow each request.
        actor->Update(1.0f);
    }
    ASSERT_EQ(ui.LiveProps(), 3u);
    // Leaves one prop marked but not yet removed when the stop comes. Three removals in total, not
    // four, show that it is not cleared twice.
    actor->OnCollide(ui.Prop(1));

    HostReports(1);
    EXPECT_TRUE(actor->IsStopRequested());
    EXPECT_EQ(ui.LiveProps(), 0u);
    EXPECT_TRUE(actor->GetActiveProps().empty());
    EXPECT_EQ(CallsStartingWith("end").size(), 1u);
    EXPECT_EQ(CallsStartingWith("remove ").size(), 3u);
}

TEST_F(FinisherActorTest, DeletionDetachesAndDeletesTheCurrentStep) {
    actor->Begin();
    HostReports(0);
    HostReports(0);
    ASSERT_EQ(factory.log.alive, 1);
    DestroyActor();
    EXPECT_EQ(factory.log.alive, 0);
    const auto& ev = factory.log.events;
    EXPECT_EQ(std::vector<std::string>(ev.end() - 2, ev.end()), (std::vector<std::string>{"detach 1", "deleted 1"}));
}

TEST_F(FinisherActorTest, WithoutAStepFactoryOnlyTheHostMovesTheFinisherOn) {
    MakeActor(2, 1, nullptr);
    actor->Begin();
    HostReports(0);
    HostReports(0);
    HostReports(0);
    EXPECT_EQ(actor->GetCurrentStep(), nullptr);
    // The act has 2 steps, yet a third report announces step 2. With no step objects to end,
    // reports alone do not finish the act, and it runs until the host sends 1.
    EXPECT_EQ(CallsStartingWith("step "), (std::vector<std::string>{"step 0", "step 1", "step 2"}));
    EXPECT_FALSE(actor->IsFinished());
    HostReports(1);
    EXPECT_TRUE(actor->IsStopRequested());
}

}  // namespace
}  // namespace KruspTest
