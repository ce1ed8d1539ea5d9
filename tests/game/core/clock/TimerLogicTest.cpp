#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/core/clock/ITimerLogicTimeChangeHandler.h"
#include "game/core/clock/ITimerLogicTimeDurationChangeHandler.h"
#include "game/core/clock/ITimerLogicTimePhaseEndHandler.h"
#include "game/core/clock/InfiniteTimeLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "tests/game/core/FakeRulesContext.h"

namespace KruspCore {
namespace {

struct Recorder : ITimerLogicTimeChangeHandler,
                  ITimerLogicTimePhaseEndHandler,
                  ITimerLogicTimeDurationChangeHandler {
    std::vector<int> times;
    int phaseEnds = 0;
    std::vector<std::pair<int, int>> durations;
    void OnTimeChange(int remaining) override { times.push_back(remaining); }
    void OnTimePhaseEnd() override { ++phaseEnds; }
    void OnDurationChange(int oldDuration, int newDuration) override {
        durations.emplace_back(oldDuration, newDuration);
    }
};

class TimerLogicTest : public ::testing::Test {
protected:
    TimerLogicTest() : timer(&context) {
        context.timer = &timer;
        timer.AddTimeChangeHandler(&rec);
        timer.AddPhaseEndHandler(&rec);
        timer.AddDurationChangeHandler(&rec);
    }

    Testing::FakeRulesContext context;
    TimerLogic timer;
    Recorder rec;
};

TEST_F(TimerLogicTest, ConstructionAndReset) {
    EXPECT_EQ(timer.GetRemaining(), 0);
    EXPECT_EQ(timer.GetDuration(), 6000);
    EXPECT_FALSE(timer.IsRunning());
    timer.Reset();
    EXPECT_EQ(timer.GetRemaining(), 6000);
    EXPECT_EQ(timer.GetDuration(), 6000);
    EXPECT_EQ(timer.GetElapsed(), 0);
    EXPECT_EQ(timer.GetTotalTime(), 6000);
    EXPECT_TRUE(timer.IsRunning());

    context.config.gameDuration = 3000;  // a mode with a shorter round
    timer.Reset();
    EXPECT_EQ(timer.GetRemaining(), 3000);
    EXPECT_EQ(timer.GetTotalTime(), 3000);
}

TEST_F(TimerLogicTest, DefaultRoundRunsOutAfter6000Ticks) {
    timer.Reset();
    for (int i = 0; i < 6000; ++i) timer.Update();
    EXPECT_EQ(timer.GetRemaining(), 0);
    EXPECT_TRUE(timer.IsTimeUp());
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetElapsed(), 6000);
    ASSERT_EQ(rec.times.size(), 6000u);
    EXPECT_EQ(rec.times.front(), 5999);
    EXPECT_EQ(rec.times.back(), 0);
    EXPECT_EQ(rec.phaseEnds, 6000);
    // After running out only the phase-end handlers keep hearing from it.
    timer.Update();
    timer.Update();
    EXPECT_EQ(rec.times.size(), 6000u);
    EXPECT_EQ(rec.phaseEnds, 6002);
}

TEST_F(TimerLogicTest, StepsToldCountEveryTellingStepAndNoOther) {
    timer.Reset();
    timer.SetDuration(3);
    timer.SetRemaining(3);
    EXPECT_EQ(timer.GetStepsTold(), 0u);
    timer.Update();
    timer.SetPaused(true);
    timer.Update();  // paused: nothing told
    timer.SetPaused(false);
    timer.Update();
    timer.Update();  // runs out: still told
    timer.Update();  // after running out the handlers hear nothing
    EXPECT_EQ(timer.GetStepsTold(), 3u);
    EXPECT_EQ(timer.GetStepsTold(), rec.times.size());
    timer.NotifyTimeChange();  // a step told by hand counts as well
    EXPECT_EQ(timer.GetStepsTold(), 4u);
    EXPECT_EQ(rec.times.size(), 4u);
}

TEST_F(TimerLogicTest, PausedClockDoesNothing) {
    timer.Reset();
    timer.SetPaused(true);
    for (int i = 0; i < 10; ++i) timer.Update();
    EXPECT_EQ(timer.GetRemaining(), 6000);
    EXPECT_TRUE(rec.times.empty());
    EXPECT_EQ(rec.phaseEnds, 0);
    timer.ClearFlags();
    timer.Update();
    EXPECT_EQ(timer.GetRemaining(), 5999);
}

TEST_F(TimerLogicTest, SetDurationLowersRemainingAndNotifies) {
    timer.Reset();
    timer.SetDuration(4000);
    EXPECT_EQ(timer.GetRemaining(), 4000);
    EXPECT_EQ(rec.durations, (std::vector<std::pair<int, int>>{{6000, 4000}}));
    timer.SetDuration(9000);  // raising the length leaves the ticks left alone
    EXPECT_EQ(timer.GetRemaining(), 4000);
    EXPECT_EQ(timer.GetElapsed(), 5000);
}

TEST_F(TimerLogicTest, ExtraTimeBecomesASecondPhase) {
    timer.Reset();
    timer.AddExtraTimeAtEnd(300);
    EXPECT_EQ(timer.GetTotalTime(), 6300);
    EXPECT_EQ(timer.GetRemaining(), 6000);
    timer.SetRemaining(1);
    timer.Update();
    EXPECT_EQ(timer.GetRemaining(), 300);
    EXPECT_EQ(timer.GetDuration(), 6300);
    EXPECT_EQ(timer.GetElapsed(), 6000);
    EXPECT_EQ(timer.GetExtraTime(), 0);
    EXPECT_FALSE(timer.IsTimeUp());
    EXPECT_EQ(rec.times.back(), 300);
    EXPECT_EQ(rec.durations, (std::vector<std::pair<int, int>>{{6000, 6300}}));
    for (int i = 0; i < 300; ++i) timer.Update();
    EXPECT_TRUE(timer.IsTimeUp());
    EXPECT_EQ(timer.GetRemaining(), 0);
}

TEST_F(TimerLogicTest, EndStopsAtOnceWithoutTellingAnyone) {
    timer.Reset();
    timer.AddExtraTimeAtEnd(50);
    timer.End();
    EXPECT_EQ(timer.GetRemaining(), 0);
    EXPECT_EQ(timer.GetExtraTime(), 0);
    EXPECT_TRUE(timer.IsTimeUp());
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(rec.times.empty());
    EXPECT_EQ(rec.phaseEnds, 0);
}

TEST_F(TimerLogicTest, AddTimeRaisesRemainingSilently) {
    timer.Reset();
    timer.AddTime(250);
    EXPECT_EQ(timer.GetRemaining(), 6250);
    EXPECT_EQ(timer.GetDuration(), 6000);
    EXPECT_EQ(timer.GetTotalTime(), 6250);
    EXPECT_TRUE(rec.durations.empty());
    // A negative grant that empties the clock leaves only the phase-end calls.
    timer.AddTime(-7000);
    timer.Update();
    EXPECT_EQ(timer.GetRemaining(), -750);
    EXPECT_TRUE(rec.times.empty());
    EXPECT_EQ(rec.phaseEnds, 1);
    EXPECT_FALSE(timer.IsTimeUp());
}

struct AddsAnother : ITimerLogicTimePhaseEndHandler {
    TimerLogic* timer = nullptr;
    ITimerLogicTimePhaseEndHandler* other = nullptr;
    void OnTimePhaseEnd() override {
        if (other != nullptr) {
            timer->AddPhaseEndHandler(other);
            other = nullptr;
        }
    }
};

TEST_F(TimerLogicTest, HandlersAddedDuringNotificationAreToldInTheSamePass) {
    Recorder late;
    AddsAnother adder;
    adder.timer = &timer;
    adder.other = &late;
    timer.AddPhaseEndHandler(&adder);
    timer.Reset();
    timer.Update();
    EXPECT_EQ(late.phaseEnds, 1);
}

TEST_F(TimerLogicTest, RemoveTakesOnlyTheFirstRegistration) {
    Recorder twice;
    timer.AddTimeChangeHandler(&twice);
    timer.AddTimeChangeHandler(&twice);
    timer.Reset();
    timer.Update();
    EXPECT_EQ(twice.times.size(), 2u);
    timer.RemoveTimeChangeHandler(&twice);
    timer.Update();
    EXPECT_EQ(twice.times.size(), 3u);
    timer.RemoveTimeChangeHandler(&twice);
    timer.RemoveTimeChangeHandler(&twice);  // absent: nothing happens
    timer.Update();
    EXPECT_EQ(twice.times.size(), 3u);
}

struct Quiet : Recorder {
    void Hear(bool hears) { SetHearsTimeChange(hears); }
};

// When told, it wakes its target (when it has one) and, when it is to leave, leaves the clock.
struct WakesAndLeaves : ITimerLogicTimeChangeHandler {
    TimerLogic* timer = nullptr;
    Quiet* target = nullptr;
    bool leave = true;
    int told = 0;
    void OnTimeChange(int) override {
        ++told;
        if (target != nullptr) target->Hear(true);
        if (leave) timer->RemoveTimeChangeHandler(this);
    }
};

TEST_F(TimerLogicTest, AHandlerWithNothingToDoIsPassedByInItsPlace) {
    WakesAndLeaves leaver;
    leaver.timer = &timer;
    Quiet quiet;
    Recorder after;
    timer.AddTimeChangeHandler(&leaver);
    timer.AddTimeChangeHandler(&quiet);
    timer.AddTimeChangeHandler(&after);
    quiet.Hear(false);
    timer.Reset();
    timer.Update();
    // The leaver's removal shifts the list under the walk: the entry after it is passed over in
    // this pass, and since the quiet handler still holds that place, the one after it is told.
    EXPECT_EQ(leaver.told, 1);
    EXPECT_TRUE(quiet.times.empty());
    EXPECT_EQ(after.times, std::vector<int>{5999});
    timer.Update();
    EXPECT_TRUE(quiet.times.empty());
    EXPECT_EQ(after.times.size(), 2u);

    // Woken by a handler told before it, a quiet handler is told in the same pass.
    WakesAndLeaves waker;
    waker.timer = &timer;
    waker.leave = false;
    Quiet woken;
    waker.target = &woken;
    timer.AddTimeChangeHandler(&waker);
    timer.AddTimeChangeHandler(&woken);
    woken.Hear(false);
    timer.Update();
    EXPECT_EQ(woken.times, std::vector<int>{5997});
    EXPECT_EQ(waker.told, 1);
    EXPECT_EQ(rec.times.size(), 3u);
}

// Notes its name in a shared log when told.
struct Named : ITimerLogicTimeChangeHandler {
    std::vector<char>* log = nullptr;
    char name = '?';
    void OnTimeChange(int) override { log->push_back(name); }
    void Hear(bool hears) { SetHearsTimeChange(hears); }
};

TEST_F(TimerLogicTest, SaysAndListsChangedBetweenTicksTakeEffectOnTheNextTick) {
    std::vector<char> log;
    Named a, q, b, late;
    const std::pair<Named*, char> names[] = {{&a, 'a'}, {&q, 'q'}, {&b, 'b'}, {&late, 'l'}};
    for (const auto& [handler, name] : names) {
        handler->log = &log;
        handler->name = name;
    }
    timer.AddTimeChangeHandler(&a);
    timer.AddTimeChangeHandler(&q);
    timer.AddTimeChangeHandler(&b);
    q.Hear(false);
    timer.Reset();
    const auto tick = [&] {
        log.clear();
        timer.Update();
        return std::string(log.begin(), log.end());
    };
    EXPECT_EQ(tick(), "ab");
    EXPECT_EQ(tick(), "ab");
    q.Hear(true);
    EXPECT_EQ(tick(), "aqb");
    a.Hear(false);
    EXPECT_EQ(tick(), "qb");
    a.Hear(false);  // the same say again changes nothing
    EXPECT_EQ(tick(), "qb");
    // An assignment carries the say over: a hearing handler given a quiet one's falls quiet.
    Named copy = a;
    copy.Hear(true);
    timer.AddTimeChangeHandler(&copy);
    copy.name = 'c';
    EXPECT_EQ(tick(), "qbc");
    copy = a;
    EXPECT_EQ(tick(), "qb");
    // Changes of the list between ticks: a handler added, one removed.
    timer.AddTimeChangeHandler(&late);
    EXPECT_EQ(tick(), "qbl");
    timer.RemoveTimeChangeHandler(&q);
    EXPECT_EQ(tick(), "bl");
    a.Hear(true);
    EXPECT_EQ(tick(), "abl");
    // A handler on two clocks: a change of its say is seen by both.
    Testing::FakeRulesContext otherContext;
    TimerLogic other(&otherContext);
    otherContext.timer = &other;
    other.AddTimeChangeHandler(&b);
    other.Reset();
    other.Update();
    EXPECT_EQ(log.back(), 'b');
    b.Hear(false);
    log.clear();
    other.Update();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tick(), "al");
    // A phase-end list nobody on which hears, then one that is added to it.
    timer.RemovePhaseEndHandler(&rec);
    const int phaseEnds = rec.phaseEnds;
    tick();
    tick();
    EXPECT_EQ(rec.phaseEnds, phaseEnds);
    timer.AddPhaseEndHandler(&rec);
    tick();
    EXPECT_EQ(rec.phaseEnds, phaseEnds + 1);
}

TEST_F(TimerLogicTest, EnabledInfiniteTimeHoldsTheClock) {
    InfiniteTimeLogic infinite(&context);
    infinite.Register();
    timer.Reset();
    infinite.Reset();
    timer.Update();
    timer.Update();
    EXPECT_EQ(timer.GetRemaining(), 5998);
    infinite.SetEnabled(true);
    for (int i = 0; i < 100; ++i) timer.Update();
    EXPECT_EQ(timer.GetRemaining(), 5997);  // the first tick after enabling counted down
    EXPECT_EQ(infinite.GetAnchor(), 5997);
    infinite.Reset();
    EXPECT_FALSE(infinite.IsEnabled());
    timer.Update();
    EXPECT_EQ(timer.GetRemaining(), 5996);
}

}  // namespace
}  // namespace KruspCore
