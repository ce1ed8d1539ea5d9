/*
 * Runs actions on a node attached to the fixture's scene and advances time by hand with tick, so
 * each expected value follows from the summed steps. The tests cover how sequences pass time
 * between their parts, and what cancelling or removing the node does to a running sequence.
 */
#include <string>
#include <vector>

#include "engine/2d/Action.h"
#include "tests/engine/EngineTestSupport.h"

namespace engine_action_test {

using namespace cocos2d;

class EngineActionTest : public EngineTest {};

TEST_F(EngineActionTest, SequenceRunsDelayFloatAndCallbackInOrderCarryingLeftoverTime)
{
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<float> values;
    std::vector<std::string> events;
    node->runAction(Sequence::create(DelayTime::create(0.5f),
                                     ActionFloat::create(1.0f, 0.0f, 100.0f, [&](float v) { values.push_back(v); }),
                                     CallFunc::create([&] { events.push_back("done"); }), nullptr));
    tick(0.25f);
    EXPECT_TRUE(values.empty());
    // 0.75 s in total, less the 0.5 s delay, leaves 0.25 of the 1 s ramp from 0 to 100, hence 25.
    tick(0.5f);  // 0.25 s into the float action
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values.back(), 25.0f);
    tick(2.0f);  // finishes the float action and runs the callback in the same frame
    EXPECT_FLOAT_EQ(values.back(), 100.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"done"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineActionTest, StoppingActionsCancelsTheRestOfASequence)
{
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { ++calls; }), nullptr));
    tick(0.5f);
    node->stopAllActions();
    // Long enough to outlast the remaining 0.5 s of delay, so a surviving sequence would raise the
    // count.
    tick(2.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(EngineActionTest, MoveFadeAndRemoveSelf)
{
    Node* node = Node::create();
    scene->addChild(node);
    node->setOpacity(0);
    node->runAction(Sequence::create(Spawn::create(MoveTo::create(1.0f, Vec2(100, 50)), FadeIn::create(1.0f), nullptr),
                                     RemoveSelf::create(), nullptr));
    tick(0.5f);
    // Halfway through, x is 50 of 100 and opacity about 127.5, so the check below allows for
    // rounding.
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.0f);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    // RemoveSelf drops the parent's reference in the next tick; this extra one keeps the node
    // valid for the checks until release.
    node->retain();
    tick(0.5f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_EQ(node->getOpacity(), 255);
    node->release();
}

TEST_F(EngineActionTest, ACallbackMayStopItsOwnSequence)
{
    Node* node = Node::create();
    scene->addChild(node);
    int after = 0;
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++after; }), nullptr));
    // Two ticks, so a second callback merely put off to the next frame would be caught too.
    tick();
    tick();
    EXPECT_EQ(after, 0);
}

} // namespace engine_action_test
