/*
 * Checks that a download indicator runs its animation as an action on the node exactly while it is
 * visible. The first test hands it timelines by hand and covers a missing timeline, one without
 * the expected animation, a restart and hiding. The second loads the real layout and lets
 * AttachToScene supply the timeline. Both hold their own reference to the indicator, detach it
 * before releasing it, and empty the autorelease pool themselves because no frame loop runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Ref.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "game/features/content/CLDownloadIndicator.h"

namespace {

TEST(CLDownloadIndicator, PlaysItsAnimationOnlyWhileShown)
{
    Tavo::CLDownloadIndicator* indicator = Tavo::CLDownloadIndicator::create();
    ASSERT_NE(indicator, nullptr);
    indicator->retain();

    // No timeline: only the visibility changes.
    indicator->setVisible(true);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 0u);

    // A timeline without the animation: the same.
    auto* other = cocostudio::timeline::ActionTimeline::create();
    other->addAnimationInfo({"animation_Other", 0, 10});
    indicator->SetTimeline(other);
    indicator->setVisible(true);
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 0u);

    auto* timeline = cocostudio::timeline::ActionTimeline::create();
    timeline->setDuration(30);
    timeline->addAnimationInfo({Tavo::CLDownloadIndicator::kAnimation, 0, 30});
    indicator->SetTimeline(timeline);
    indicator->setVisible(true);
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(timeline->isPlaying());
    // Moves the 30-frame timeline off its start; otherwise the frame check below would pass even
    // without a restart.
    timeline->advance(0.25f);
    // Shown again: the animation starts over from its first frame.
    indicator->setVisible(true);
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    // Still one action: showing it twice must not stack a second run of the same timeline.
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 1u);

    indicator->setVisible(false);
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 0u);
    // Detaching also drops the timeline, even one set through SetTimeline.
    indicator->DetachFromScene();
    EXPECT_EQ(indicator->GetTimeline(), nullptr);
    indicator->release();
    // What the frame loop would release.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The generated layout makes the indicator, whose timeline holds the arrow's animation.
TEST(CLDownloadIndicator, TheGeneratedLayoutMakesAnIndicatorThatPlaysItsArrow)
{
    // The search path and the reader must both be in place before createNode, which needs the
    // first to find the layout and the second to build the indicator class.
    cocos2d::FileUtils::getInstance()->addSearchPath(TAVO_SCREEN_LAYOUTS_DIR);
    Tavo::RegisterDownloadIndicatorReader();
    cocos2d::Node* node = cocos2d::CSLoader::createNode(Tavo::CLDownloadIndicator::kLayout);
    auto* indicator = dynamic_cast<Tavo::CLDownloadIndicator*>(node);
    ASSERT_NE(indicator, nullptr);
    indicator->retain();
    EXPECT_NE(indicator->getChildByName("Image_ArrowHead"), nullptr);
    // No SetTimeline call is made here, so the timeline checked next comes from the layout itself.
    indicator->AttachToScene();
    ASSERT_NE(indicator->GetTimeline(), nullptr);
    EXPECT_TRUE(indicator->GetTimeline()->IsAnimationInfoExists(Tavo::CLDownloadIndicator::kAnimation));
    indicator->setVisible(true);
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 1u);
    indicator->setVisible(false);
    indicator->DetachFromScene();
    indicator->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
