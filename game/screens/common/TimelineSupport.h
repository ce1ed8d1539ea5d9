#pragma once

// Named timeline animations of layout files, and named children: what the engine-based screens
// share to play their layouts' animations.

#include <functional>
#include <string>

namespace cocos2d {
class Node;
}
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

// A timeline made from a layout file named through the layout path table, retained; null when the
// file cannot be loaded.
cocostudio::timeline::ActionTimeline* CreateRetainedTimeline(const std::string& rawPath);
// Stops and releases a retained timeline and clears the pointer.
void ReleaseTimeline(cocostudio::timeline::ActionTimeline*& timeline);

// Plays animation `name` of `timeline` on `node`: only when the timeline holds that animation are
// the node's actions stopped, the timeline run on it and the animation played. The end callback
// (when given) receives the animation's name. False when nothing was played.
bool PlayTimelineAnimation(cocostudio::timeline::ActionTimeline* timeline, cocos2d::Node* node, const std::string& name,
                           bool loop, std::function<void(const std::string&)> onEnd = nullptr);
bool TimelineHas(const cocostudio::timeline::ActionTimeline* timeline, const std::string& name);

// A named descendant: the child `name` of `parent` (null when either is missing).
cocos2d::Node* FindChild(const cocos2d::Node* parent, const std::string& name);
template <class T>
T* FindChildAs(const cocos2d::Node* parent, const std::string& name)
{
    return dynamic_cast<T*>(FindChild(parent, name));
}

} // namespace Tavo
