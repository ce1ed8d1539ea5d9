/*
 * Gives screens a timeline they hold by their own reference, from CreateRetainedTimeline until
 * ReleaseTimeline. In between, PlayTimelineAnimation runs it as an action on a node. A null
 * timeline, a null node or an unknown animation name leaves whatever is playing untouched.
 */
#include "game/screens/common/TimelineSupport.h"

#include "engine/2d/Node.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "game/screens/framework/CocosAssetPaths.h"

namespace Tavo {

cocostudio::timeline::ActionTimeline* CreateRetainedTimeline(const std::string& rawPath)
{
    std::string path = CocosAssetPaths::GetInstance().Path(rawPath);
    if (path.empty()) path = rawPath;
    cocostudio::timeline::ActionTimeline* timeline = cocos2d::CSLoader::createTimeline(path);
    if (timeline) timeline->retain();
    return timeline;
}

void ReleaseTimeline(cocostudio::timeline::ActionTimeline*& timeline)
{
    if (!timeline) return;
    // The callbacks go first, so nothing they captured is called after the owner lets go, even if
    // a node still running the timeline keeps it alive.
    timeline->setAnimationFinishedCallback(nullptr);
    timeline->setAnimationStartedCallback(nullptr);
    timeline->pause();
    timeline->release();
    timeline = nullptr;
}

bool TimelineHas(const cocostudio::timeline::ActionTimeline* timeline, const std::string& name)
{
    return timeline && timeline->getAnimationInfoCount() > 0 && timeline->IsAnimationInfoExists(name);
}

bool PlayTimelineAnimation(cocostudio::timeline::ActionTimeline* timeline, cocos2d::Node* node, const std::string& name,
                           bool loop, std::function<void(const std::string&)> onEnd)
{
    if (!node || !TimelineHas(timeline, name)) return false;
    // This also drops the node's hold on a timeline already running there, so the caller's
    // reference must keep it alive for runAction.
    node->stopAllActions();
    node->runAction(timeline);
    timeline->setAnimationStartedCallback(nullptr);
    timeline->setAnimationFinishedCallback(std::move(onEnd));
    timeline->play(name, loop);
    return true;
}

cocos2d::Node* FindChild(const cocos2d::Node* parent, const std::string& name)
{
    return parent ? parent->getChildByName(name) : nullptr;
}

} // namespace Tavo
