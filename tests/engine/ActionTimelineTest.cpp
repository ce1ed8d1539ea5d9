/*
 * Plays a small timeline of two clips on a node tree and checks which notifications arrived, where
 * the playhead stands and what the keyframes did to the node. The fixture builds the tree and the
 * timeline, and its callbacks append to one log, so tests can check the order and number of
 * notifications. Tests start a clip or jump to a frame, and time moves only through tick(). The
 * last test builds its own node to check lifetime.
 */
#include <string>
#include <vector>

#include "engine/cocostudio/ActionTimeline.h"
#include "tests/engine/EngineTestSupport.h"

namespace engine_action_timeline_test {

using namespace cocos2d;
using cocostudio::timeline::ActionTimeline;
using cocostudio::timeline::AnimationInfo;
using cocostudio::timeline::Keyframe;
using cocostudio::timeline::Timeline;
using cocostudio::timeline::TimelineProperty;

class EngineTimelineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = Node::create();
        root->setName("root");
        scene->addChild(root);
        Node* holder = Node::create();
        root->addChild(holder);
        panel = Node::create();
        panel->setName("panel");
        // The panel hangs two levels below the root that runs the timeline, so its tracks find it
        // by name only if the search goes deeper than direct children.
        holder->addChild(panel);

        timeline = ActionTimeline::create();
        timeline->setDuration(60);
        Timeline* position = Timeline::create("panel", TimelineProperty::Position);
        position->addKeyframe(Keyframe{0, {0, 0, 0}, true});
        position->addKeyframe(Keyframe{30, {300, 60, 0}, true});
        position->addKeyframe(Keyframe{60, {300, 60, 0}, false});
        timeline->addTimeline(position);
        Timeline* visible = Timeline::create("panel", TimelineProperty::Visible);
        visible->addKeyframe(Keyframe{0, {1, 0, 0}, true});
        visible->addKeyframe(Keyframe{60, {0, 0, 0}, true});
        timeline->addTimeline(visible);
        timeline->addAnimationInfo(AnimationInfo{"in", 0, 30});
        timeline->addAnimationInfo(AnimationInfo{"idle", 30, 60});
        // Frame 15 lies inside "in" (0 to 30) and outside "idle" (30 to 60), so only the first
        // clip can send this event.
        timeline->addEventFrame(15, "halfway");
        timeline->setAnimationStartedCallback([this](const std::string& name) { log.push_back("started:" + name); });
        timeline->setAnimationFinishedCallback([this](const std::string& name) { log.push_back("finished:" + name); });
        timeline->setFrameEventCallFunc([this](cocostudio::timeline::Frame* frame) {
            log.push_back("event:" + static_cast<cocostudio::timeline::EventFrame*>(frame)->getEvent());
        });
        root->runAction(timeline);
    }

    Node* root = nullptr;
    Node* panel = nullptr;
    ActionTimeline* timeline = nullptr;
    std::vector<std::string> log;
};

TEST_F(EngineTimelineTest, NonLoopingPlayStartsAndFinishesOnceAndInterpolates)
{
    timeline->play("in", false);
    EXPECT_TRUE(log.empty()) << "started waits until the first frame has passed";
    // At 60 frames a second 0.25 s is 15 frames, halfway to the key at 30: x is 300 * 15 / 30 =
    // 150 and y is 60 * 15 / 30 = 30.
    tick(0.25f);  // frame 15
    EXPECT_EQ(log, (std::vector<std::string>{"started:in", "event:halfway"}));
    EXPECT_FLOAT_EQ(panel->getPositionX(), 150.0f);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 30.0f);
    // These ticks run far past the clip's end, to show that the finish is reported once and that
    // the playhead stays on 30 instead of running into "idle".
    for (int i = 0; i < 10; ++i) tick(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"started:in", "event:halfway", "finished:in"}));
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_EQ(panel->getPosition(), Vec2(300, 60));
}

TEST_F(EngineTimelineTest, LoopingPlayNeverFinishes)
{
    timeline->play("in", true);
    // 4 s is about 240 frames, eight laps of the 30-frame clip. The event check asks only for more
    // than three, so rounding at a lap's edge cannot fail it.
    for (int i = 0; i < 40; ++i) tick(0.1f);  // several laps
    EXPECT_EQ(std::count(log.begin(), log.end(), "started:in"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "finished:in"), 0);
    EXPECT_GT(std::count(log.begin(), log.end(), "event:halfway"), 3);
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(EngineTimelineTest, GotoFrameAndPauseLandsOnTheEndFrame)
{
    timeline->gotoFrameAndPause(timeline->getAnimationInfo("idle").endIndex);
    EXPECT_EQ(timeline->getCurrentFrame(), 60);
    EXPECT_EQ(panel->getPosition(), Vec2(300, 60));
    EXPECT_FALSE(panel->isVisible());
    tick(1.0f);
    EXPECT_EQ(timeline->getCurrentFrame(), 60);
    // The jump passed over the event at frame 15 and played no clip, so nothing may be logged.
    EXPECT_TRUE(log.empty());
    timeline->gotoFrameAndPause(1000);  // clamped
    EXPECT_EQ(timeline->getCurrentFrame(), 60);
}

TEST_F(EngineTimelineTest, AnimationQueriesAndUnknownNames)
{
    EXPECT_TRUE(timeline->IsAnimationInfoExists("in"));
    EXPECT_FALSE(timeline->IsAnimationInfoExists("out"));
    EXPECT_EQ(timeline->getAnimationInfoCount(), 2u);
    timeline->play("out", false);
    EXPECT_FALSE(timeline->isPlaying());
    // A notification set again replaces the first.
    std::vector<std::string> second;
    timeline->setAnimationFinishedCallback([&](const std::string& name) { second.push_back(name); });
    timeline->play("idle", false);
    // One second is 60 frames, twice the length of "idle".
    tick(1.0f);
    EXPECT_EQ(second, (std::vector<std::string>{"idle"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "finished:idle"), 0);
}

TEST_F(EngineTimelineTest, ARootAnimatingItselfIsFreedWithItsTimeline)
{
    int destroyed = 0;
    struct Probe : Node {
        int* counter;
        explicit Probe(int* c) : counter(c) {}
        ~Probe() override { ++*counter; }
    };
    auto* node = new Probe(&destroyed);  // one reference, held here
    node->setName("self");
    ActionTimeline* own = ActionTimeline::create();
    own->setDuration(10);
    Timeline* scale = Timeline::create("self", TimelineProperty::Scale);
    scale->addKeyframe(Keyframe{0, {1, 1, 0}, true});
    scale->addKeyframe(Keyframe{10, {2, 2, 0}, true});
    own->addTimeline(scale);
    node->runAction(own);
    // The jump applies the keys at once: this test never ticks, and the node is in no scene.
    own->gotoFrameAndPause(10);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    // This gives up the only reference taken here. If the timeline kept its own node alive, the
    // count would stay 0.
    node->release();
    EXPECT_EQ(destroyed, 1);
}

} // namespace engine_action_timeline_test
