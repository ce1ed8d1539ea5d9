#pragma once

// What a screen test can see of a layout's animation: the timeline running on a node, what it
// plays, and that it moves on as the engine's clock runs. A name a widget kept of what it asked
// for says none of that.

#include <gtest/gtest.h>

#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/ActionTimeline.h"

// The layout timeline running on the node (the last one run on it); null when none runs.
inline cocostudio::timeline::ActionTimeline* RunningTimelineOn(cocos2d::Node* node)
{
    cocostudio::timeline::ActionTimeline* timeline = nullptr;
    for (cocos2d::Action* action : node->getRunningActions())
        if (auto* running = dynamic_cast<cocostudio::timeline::ActionTimeline*>(action))
            timeline = running;
    return timeline;
}

// A timeline runs on the node playing the animation `name`, within its frames; on a node in the
// running scene it also moves on over the next three frames of the engine's clock, or, played
// once and over, stands at the animation's last frame (a node of no scene has its actions held,
// so only what it plays is looked at).
inline void ExpectTimelineRuns(cocos2d::Node* node, const std::string& name)
{
    ASSERT_NE(node, nullptr) << name;
    cocostudio::timeline::ActionTimeline* timeline = RunningTimelineOn(node);
    ASSERT_NE(timeline, nullptr) << "no timeline runs on " << node->getName() << " for " << name;
    EXPECT_EQ(timeline->getPlayingName(), name) << "on " << node->getName();
    ASSERT_TRUE(timeline->IsAnimationInfoExists(name)) << name;
    const int before = timeline->getCurrentFrame();
    EXPECT_GE(before, timeline->getAnimationInfo(name).startIndex) << name;
    EXPECT_LE(before, timeline->getAnimationInfo(name).endIndex) << name;
    if (!node->isRunning())
        return;
    if (!timeline->isPlaying()) {
        EXPECT_EQ(before, timeline->getAnimationInfo(name).endIndex) << name << " stopped before its end";
        return;
    }
    for (int i = 0; i < 3; ++i) {
        cocos2d::Director::getInstance()->tick(1.0f / 60.0f);
        QZ::Messaging::GetDispatcher()->DispatchPending();
    }
    EXPECT_NE(timeline->getCurrentFrame(), before) << name << " stands still on " << node->getName();
}
