/*
 * Checks the order, timing and removal rules of the scheduler, the seeded random helper, and how a
 * node's schedules follow its place in the scene. The scheduler tests make their own Scheduler and
 * step it by hand with update, so time passes in known amounts. Local variables serve as targets
 * through their addresses alone; their values are never read.
 */
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "tests/engine/EngineTestSupport.h"

namespace engine_scheduler_test {

using cocos2d::Scheduler;

TEST(EngineSchedulerTest, UpdatesRunByPriorityThenTimersInScheduleOrder)
{
    Scheduler* scheduler = new Scheduler();
    std::vector<std::string> calls;
    int a, b, c, d;
    scheduler->schedule([&](float) { calls.push_back("timer-a"); }, &a, 0.0f, false, "t");
    scheduler->scheduleUpdateCallback([&](float) { calls.push_back("update+5"); }, &b, 5, false);
    scheduler->scheduleUpdateCallback([&](float) { calls.push_back("update-1"); }, &c, -1, false);
    scheduler->scheduleUpdateCallback([&](float) { calls.push_back("update0"); }, &d, 0, false);
    scheduler->schedule([&](float) { calls.push_back("timer-b"); }, &b, 0.0f, false, "t");
    scheduler->update(0.016f);
    // The priorities sort as -1, 0, 5 whatever the order of registration. Timers come after all of
    // them, even timer-a, which was scheduled first.
    EXPECT_EQ(calls, (std::vector<std::string>{"update-1", "update0", "update+5", "timer-a", "timer-b"}));
    scheduler->release();
}

TEST(EngineSchedulerTest, IntervalRepeatAndDelay)
{
    Scheduler* scheduler = new Scheduler();
    int target;
    std::vector<float> fired;
    float now = 0.0f;
    // First call after 0.5 s, then every 0.25 s, two repeats: three calls in all.
    scheduler->schedule([&](float) { fired.push_back(now); }, &target, 0.25f, 2, 0.5f, false, "k");
    // Twenty steps make 2.5 s, well past the last expected call at 1.0 s. Steps of 0.125 are exact
    // in binary, so the float times can be compared for equality.
    for (int i = 0; i < 20; ++i) {
        now += 0.125f;
        scheduler->update(0.125f);
    }
    EXPECT_EQ(fired, (std::vector<float>{0.5f, 0.75f, 1.0f}));
    EXPECT_FALSE(scheduler->isScheduled("k", &target));
    scheduler->release();
}

TEST(EngineSchedulerTest, CallbacksMayRemoveThemselvesAndOthersDuringAnUpdate)
{
    Scheduler* scheduler = new Scheduler();
    int self, other, late;
    int selfCalls = 0, otherCalls = 0, lateCalls = 0;
    scheduler->schedule(
        [&](float) {
            ++selfCalls;
            // The captures are still used after the timer has removed itself, so the scheduler
            // must keep the running callback alive until it returns.
            scheduler->unschedule("self", &self);
            // Takes away both the timer and the update callback of this target; the second update
            // shows that neither comes back.
            scheduler->unscheduleAllForTarget(&other);
            // Added during the update: first runs on the next one.
            scheduler->schedule([&](float) { ++lateCalls; }, &late, 0.0f, false, "late");
        },
        &self, 0.0f, false, "self");
    scheduler->schedule([&](float) { ++otherCalls; }, &other, 0.0f, false, "other");
    scheduler->scheduleUpdateCallback([&](float) { ++otherCalls; }, &other, 0, false);
    scheduler->update(0.1f);
    // The update callback ran before the timers; the other timer was removed before its turn.
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(lateCalls, 0);
    scheduler->update(0.1f);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(lateCalls, 1);
    scheduler->release();
}

TEST(EngineSchedulerTest, PausedTargetsAreSkippedUntilResumed)
{
    Scheduler* scheduler = new Scheduler();
    int target;
    int calls = 0;
    scheduler->schedule([&](float) { ++calls; }, &target, 0.0f, false, "k");
    scheduler->pauseTarget(&target);
    scheduler->update(1.0f);
    EXPECT_EQ(calls, 0);
    scheduler->resumeTarget(&target);
    scheduler->update(1.0f);
    // One call, not two: the update missed while paused is not made up on resuming.
    EXPECT_EQ(calls, 1);
    scheduler->release();
}

TEST(EngineRandomTest, SharedEngineStaysInRangeAndRepeatsFromASeed)
{
    cocos2d::RandomHelper::seed(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(cocos2d::random(5, -5));
    cocos2d::RandomHelper::seed(7);
    // Bounds given in reverse draw the same numbers as ordered ones from the same seed.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(cocos2d::random(-5, 5), first[static_cast<size_t>(i)]);
    for (int v : first) EXPECT_TRUE(v >= -5 && v <= 5);
    for (int i = 0; i < 50; ++i) {
        float f = cocos2d::rand_0_1();
        EXPECT_TRUE(f >= 0.0f && f < 1.0f);
    }
    EXPECT_EQ(cocos2d::random(2.0f, 2.0f), 2.0f);
}

class EngineNodeScheduleTest : public EngineTest {};

TEST_F(EngineNodeScheduleTest, NodeSchedulesRunOnlyWhileInTheRunningScene)
{
    // The RefPtr keeps the node alive after removeFromParent, so the last tick shows that the
    // schedule is gone, not merely the node.
    cocos2d::RefPtr<cocos2d::Node> node(cocos2d::Node::create());
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "k");
    tick();
    EXPECT_EQ(calls, 0) << "a node outside the scene is paused";
    scene->addChild(node.get());
    tick();
    EXPECT_EQ(calls, 1);
    node->removeFromParent();  // cleanup unschedules
    tick();
    EXPECT_EQ(calls, 1);
}

} // namespace engine_scheduler_test
