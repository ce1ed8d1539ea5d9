/*
 * Exercises the event that waits for a cascade to settle, converts a number of gems once and then
 * holds the board for a countdown. The tests call Update on the event themselves and set the
 * engine's events-created flag by hand, which is the signal the event waits for. The fixture fills
 * in the rule values and replaces the pool's two callbacks with recorders, so a test can see what
 * was announced and how many records came with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/config/Config.h"
#include "game/core/events/ConvertNonCascadingDuduEvent.h"
#include "tests/game/core/EngineTestSupport.h"

namespace KruspTest {
namespace {

using KruspCore::ActionQueue;
using KruspCore::ConvertNonCascadingDuduEvent;
using KruspCore::ConvertNonCascadingDuduEventPool;

class ConvertEventTest : public EngineTest {
protected:
    // The rule values have to be in place before an event is acquired, because acquiring also
    // starts it and starting copies the gem count.
    void SetUp() override {
        StartRound();
        Lay(kQuietBoard);
        KruspCore::Config* config = engine->GetConfig();
        config->convertThreshold = 3;
        config->convertValue = 2.5f;
        config->convertFlag = true;
        config->convertCountdown = 4;
        pool = engine->GetConvertNonCascadingDuduEventPool();
        pool->SetBoostFeedback(
            [this](const std::string& name, std::vector<std::unique_ptr<ActionQueue>> records) {
                feedback.push_back(name);
                handed += records.size();
            });
        pool->SetRareGemValueLookup([this](const std::string& name) {
            lookedUp.push_back(name);
            return 7;
        });
    }
    // The callbacks capture this fixture, whose recording vectors are destroyed before the base
    // class's members, so they are taken out of the pool first.
    void TearDown() override {
        pool->SetBoostFeedback(nullptr);
        pool->SetRareGemValueLookup(nullptr);
    }
    // Counts conversions, not gems: converting three gems writes this replay line once.
    int Conversions() const { return logger.Count("\nREPLAY : KruspLogic::ChangeRandomGemTypes"); }

    ConvertNonCascadingDuduEventPool* pool = nullptr;
    std::vector<std::string> feedback;
    std::vector<std::string> lookedUp;
    size_t handed = 0;
};

TEST_F(ConvertEventTest, AcquireNamesAndStartsTheEventWithTheRuleSetsValues) {
    ConvertNonCascadingDuduEvent* event = pool->AcquireTyped("ConvertBoost");
    EXPECT_EQ(event->GetName(), "ConvertBoost");
    EXPECT_TRUE(event->IsStarted());
    EXPECT_EQ(event->GetGemCount(), 3);
    // A second Start must not read the changed value, so the running event keeps its count of 3.
    engine->GetConfig()->convertThreshold = 9;
    event->Start();  // only once
    EXPECT_EQ(event->GetGemCount(), 3);
}

TEST_F(ConvertEventTest, WaitsForACascadeToSettleThenConvertsOnceAndHoldsMatching) {
    ConvertNonCascadingDuduEvent* event = pool->AcquireTyped("ConvertBoost");
    engine->SetEventsCreated(false);
    event->Update(1.0f);
    EXPECT_FALSE(event->IsConverted());
    EXPECT_EQ(Conversions(), 0);

    engine->SetEventsCreated(true);
    // Matching is switched off here by the test, so finding it on again later shows that the
    // event's end did it.
    engine->SetMatchingEnabled(false);
    event->Update(1.0f);
    EXPECT_TRUE(event->IsConverted());
    EXPECT_FALSE(engine->AreEventsCreated());
    EXPECT_EQ(Conversions(), 1);
    EXPECT_EQ(feedback, (std::vector<std::string>{"ConvertBoost"}));
    EXPECT_EQ(handed, 3u);  // one record per converted gem
    EXPECT_EQ(lookedUp, (std::vector<std::string>{""}));  // no rare gem equipped
    // The converting update already uses one of the 4 ticks. Two more leave 1, and the fourth
    // update finishes the event.
    EXPECT_EQ(event->GetCountdown(), 3);

    // Raising the flag again invites a second conversion, which the count below rules out.
    engine->SetEventsCreated(true);
    for (int tick = 0; tick < 2; ++tick) event->Update(1.0f);
    EXPECT_FALSE(event->IsFinished());
    EXPECT_FALSE(engine->IsMatchingEnabled());
    event->Update(1.0f);
    EXPECT_TRUE(event->IsFinished());
    EXPECT_TRUE(engine->IsMatchingEnabled());
    EXPECT_EQ(Conversions(), 1);  // converted once only

    // Finished: further updates change nothing.
    engine->SetMatchingEnabled(false);
    event->Update(1.0f);
    EXPECT_FALSE(engine->IsMatchingEnabled());
}

TEST_F(ConvertEventTest, BusyBoardOrTooLargeCountDelaysTheConversion) {
    ConvertNonCascadingDuduEvent* event = pool->AcquireTyped("ConvertBoost");
    // 31 gems stay free and just three are wanted, so the wait is caused by the busy board and not
    // by a lack of gems.
    for (int i = 0; i < 33; ++i) engine->GetGemAtIndex(i)->SetInMatch(true);
    engine->SetEventsCreated(true);
    event->Update(1.0f);
    EXPECT_FALSE(event->IsConverted());
    for (int i = 0; i < 33; ++i) engine->GetGemAtIndex(i)->SetInMatch(false);

    // The first event copied its count when it was acquired, so a new one is needed to pick up 64,
    // the whole board. The flag must stay set, since nothing was converted.
    engine->GetConfig()->convertThreshold = 64;
    ConvertNonCascadingDuduEvent* big = pool->AcquireTyped("Big");
    big->Update(1.0f);
    EXPECT_FALSE(big->IsConverted());
    EXPECT_TRUE(engine->AreEventsCreated());
}

TEST_F(ConvertEventTest, ZeroDelayEndsTheHoldInsteadOfBlockingForEver) {
    engine->GetConfig()->convertCountdown = 0;
    ConvertNonCascadingDuduEvent* event = pool->AcquireTyped("ConvertBoost");
    engine->SetEventsCreated(true);
    engine->SetMatchingEnabled(false);
    // One update has to convert, finish and give matching back, as there is no countdown to wait
    // for.
    event->Update(1.0f);
    EXPECT_TRUE(event->IsFinished());
    EXPECT_TRUE(engine->IsMatchingEnabled());
}

TEST_F(ConvertEventTest, EachUpdateRefillsTheBoardFirst) {
    ConvertNonCascadingDuduEvent* event = pool->AcquireTyped("ConvertBoost");
    Gem* gone = At(7, 3);
    // The engine is not ticked here, so the fall and the refill in column 3 come from the event's
    // own update.
    gone->SetShattered(true);
    event->Update(1.0f);
    EXPECT_NE(At(7, 3), gone);
    EXPECT_NE(At(0, 3), nullptr);  // a new gem came in at the top
}

TEST_F(ConvertEventTest, ResetKeepsTheCountdown) {
    ConvertNonCascadingDuduEvent* event = pool->AcquireTyped("ConvertBoost");
    engine->SetEventsCreated(true);
    event->Update(1.0f);
    // One update has taken the countdown from 4 to 3, so a reset that cleared or refilled it would
    // show.
    const int countdown = event->GetCountdown();
    event->Reset();
    EXPECT_FALSE(event->IsStarted());
    EXPECT_FALSE(event->IsConverted());
    EXPECT_EQ(event->GetName(), "");
    EXPECT_EQ(event->GetCountdown(), countdown);
}

}  // namespace
}  // namespace KruspTest
