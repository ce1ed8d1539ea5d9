/*
 * Plays keyframed values onto a node tree. A Timeline works out the value of one property at a
 * fractional frame; ActionTimeline turns elapsed time into that frame, hands it to each Timeline
 * and reports events and notifications. startWithTarget resolves node names into _boundNodes,
 * which runs parallel to _timelines by index, so a change to one must rebuild the other. Callbacks
 * run in the middle of startPlay and advance and may change the state, which fixes the order of
 * several steps.
 */
#include "engine/cocostudio/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace cocostudio {
namespace timeline {

using cocos2d::Node;

EventFrame* EventFrame::create()
{
    auto* frame = new EventFrame();
    frame->autorelease();
    return frame;
}

Timeline* Timeline::create(const std::string& nodeName, TimelineProperty property)
{
    auto* timeline = new Timeline();
    timeline->_nodeName = nodeName;
    timeline->_property = property;
    timeline->autorelease();
    return timeline;
}

void Timeline::addKeyframe(const Keyframe& keyframe)
{
    // lower_bound gives the first key at or after the frame, which is both the key to replace and
    // the place to insert: 15 added to 10 and 20 goes before 20.
    auto it = std::lower_bound(_keyframes.begin(), _keyframes.end(), keyframe.frame,
                               [](const Keyframe& k, int frame) { return k.frame < frame; });
    if (it != _keyframes.end() && it->frame == keyframe.frame)
        *it = keyframe;
    else
        _keyframes.insert(it, keyframe);
}

namespace {
uint8_t TimelineByte(float v)
{
    // Clamped before the cast, since converting a float outside the target's range is undefined;
    // 254.6 becomes 255 and -3 becomes 0.
    return static_cast<uint8_t>(cocos2d::clampf(std::round(v), 0.0f, 255.0f));
}
} // namespace

void Timeline::apply(Node* node, float frame) const
{
    if (!node || _keyframes.empty()) return;
    // The keyframe at or before the frame (the first one before it starts).
    auto next = std::upper_bound(_keyframes.begin(), _keyframes.end(), frame,
                                 [](float f, const Keyframe& k) { return f < static_cast<float>(k.frame); });
    const Keyframe& from = next == _keyframes.begin() ? _keyframes.front() : *(next - 1);
    float v[3] = {from.value[0], from.value[1], from.value[2]};
    // Before the first key and after the last the value is held, not extrapolated. Between keys at
    // 10 and 20 with the values 0 and 100, frame 15 gives t = 0.5 and the value 50. Visible does
    // not blend; it switches when its key is reached.
    if (next != _keyframes.begin() && next != _keyframes.end() && from.tween &&
        _property != TimelineProperty::Visible) {
        float span = static_cast<float>(next->frame - from.frame);
        float t = span > 0 ? (frame - static_cast<float>(from.frame)) / span : 1.0f;
        for (int i = 0; i < 3; ++i) v[i] = from.value[i] + (next->value[i] - from.value[i]) * t;
    }
    switch (_property) {
    case TimelineProperty::Position: node->setPosition(v[0], v[1]); break;
    case TimelineProperty::Scale: node->setScale(v[0], v[1]); break;
    case TimelineProperty::Rotation: node->setRotation(v[0]); break;
    case TimelineProperty::Opacity: node->setOpacity(TimelineByte(v[0])); break;
    case TimelineProperty::Color: node->setColor(cocos2d::Color3B(TimelineByte(v[0]), TimelineByte(v[1]), TimelineByte(v[2]))); break;
    case TimelineProperty::Visible: node->setVisible(v[0] != 0.0f); break;
    }
}

ActionTimeline* ActionTimeline::create()
{
    auto* timeline = new ActionTimeline();
    timeline->autorelease();
    return timeline;
}

// Shares the Timeline objects but copies events and ranges. Callbacks, bindings and play position
// are not carried over, so the copy starts stopped and unbound.
ActionTimeline* ActionTimeline::clone() const
{
    ActionTimeline* copy = create();
    for (Timeline* timeline : _timelines) copy->_timelines.pushBack(timeline);  // keyframes are immutable once loaded
    copy->_events = _events;
    copy->_animations = _animations;
    copy->_duration = _duration;
    copy->_timeSpeed = _timeSpeed;
    return copy;
}

void ActionTimeline::addTimeline(Timeline* timeline)
{
    if (!timeline) return;
    _timelines.pushBack(timeline);
    // With a target set, the nodes are bound again at once to keep _boundNodes as long as
    // _timelines.
    if (_target) bindNodes();
}

void ActionTimeline::addEventFrame(int frameIndex, const std::string& event)
{
    // upper_bound places a new event after those on the same frame, so they fire in the order they
    // were added.
    auto it = std::upper_bound(_events.begin(), _events.end(), frameIndex,
                               [](int frame, const std::pair<int, std::string>& e) { return frame < e.first; });
    _events.insert(it, {frameIndex, event});
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info)
{
    _animations[info.name] = info;
}

bool ActionTimeline::IsAnimationInfoExists(const std::string& name) const
{
    return _animations.count(name) != 0;
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const
{
    auto it = _animations.find(name);
    return it == _animations.end() ? AnimationInfo{} : it->second;
}

void ActionTimeline::play(const std::string& name, bool loop)
{
    auto it = _animations.find(name);
    if (it == _animations.end()) {
        cocos2d::log("timeline: no animation named '%s'", name.c_str());
        return;
    }
    startPlay(it->second.startIndex, it->second.endIndex, loop, name);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop)
{
    startPlay(startIndex, _duration, loop, std::string());
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop)
{
    startPlay(startIndex, endIndex, loop, std::string());
}

void ActionTimeline::startPlay(int startIndex, int endIndex, bool loop, const std::string& name)
{
    // The start is clamped first because it is the lower bound for the end: with a duration of 60,
    // a range of 50 to 20 becomes 50 to 50. A duration set later does not widen the range.
    startIndex = std::clamp(startIndex, 0, _duration);
    endIndex = std::clamp(endIndex, startIndex, _duration);
    _startFrame = startIndex;
    _endFrame = endIndex;
    _currentFrame = static_cast<float>(startIndex);
    _loop = loop;
    _playing = true;
    _startedSent = false;
    _playingName = name;
    applyFrame(_currentFrame);
    // advance treats its starting frame as already reported, so an event on the first frame has to
    // fire here. It comes last because the callback may start another play.
    fireEvents(startIndex - 1, startIndex);
}

void ActionTimeline::gotoFrameAndPause(int frameIndex)
{
    _playing = false;
    _currentFrame = static_cast<float>(std::clamp(frameIndex, 0, _duration));
    applyFrame(_currentFrame);
}

void ActionTimeline::resume()
{
    // A timeline that was never played has both ends at 0 and stays stopped.
    if (_endFrame > _startFrame || _currentFrame < static_cast<float>(_endFrame)) _playing = true;
}

void ActionTimeline::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    bindNodes();
}

void ActionTimeline::stop()
{
    _boundNodes.clear();
    _retainedBound.clear();
    Action::stop();
}

void ActionTimeline::bindNodes()
{
    _boundNodes.clear();
    _retainedBound.clear();
    for (Timeline* timeline : _timelines) {
        Node* node = nullptr;
        if (_target) node = _target->getName() == timeline->getNodeName() ? _target : _target->getChildByName(timeline->getNodeName());
        // A missing node still takes its slot, or later timelines would drive the wrong nodes.
        _boundNodes.push_back(node);
        if (node && node != _target && !_retainedBound.contains(node)) _retainedBound.pushBack(node);
    }
}

void ActionTimeline::applyFrame(float frame)
{
    for (size_t i = 0; i < _boundNodes.size(); ++i)
        if (Node* node = _boundNodes[i]) _timelines.at(i)->apply(node, frame);
}

void ActionTimeline::fireEvents(int fromExclusive, int toInclusive)
{
    if (!_frameEventCallback || _events.empty()) return;
    // Copied: the callback may replace the events or the callback itself.
    auto events = _events;
    auto callback = _frameEventCallback;
    cocos2d::RefPtr<ActionTimeline> self(this);
    for (const auto& [frame, name] : events) {
        // The half-open range keeps consecutive steps from reporting a frame twice: a step from
        // 3.7 to 5.2 arrives as 3 and 5 and fires 4 and 5, and the next step begins after 5.
        if (frame <= fromExclusive || frame > toInclusive) continue;
        EventFrame* eventFrame = EventFrame::create();
        eventFrame->setFrameIndex(frame);
        eventFrame->setEvent(name);
        eventFrame->_node = _target;
        callback(eventFrame);
    }
}

float ActionTimeline::advance(float dt)
{
    if (!_playing || !_target || !(dt > 0.0f)) return 0.0f;
    cocos2d::RefPtr<ActionTimeline> self(this);  // callbacks may stop or release the timeline
    const float previous = _currentFrame;
    // At speed 1 a dt of 0.05 seconds moves 3 frames.
    float next = previous + dt * kFramesPerSecond * _timeSpeed;
    const float end = static_cast<float>(_endFrame);
    if (!_startedSent && next > previous) {
        _startedSent = true;
        if (_startedCallback) {
            auto callback = _startedCallback;
            callback(_playingName);
            if (!_playing || !_target) return 0.0f;  // the callback stopped or replaced the play
        }
    }

    if (next < end) {
        _currentFrame = next;
        applyFrame(_currentFrame);
        fireEvents(static_cast<int>(previous), static_cast<int>(next));
    } else if (_loop && _endFrame > _startFrame) {
        // In a range of 10 to 30, a step from 29 to 33 first fires the events up to 30, then wraps
        // to 10 + 3 = 13 and fires 10 to 13. fmod also folds back a step longer than the whole
        // range.
        const float length = end - static_cast<float>(_startFrame);
        fireEvents(static_cast<int>(previous), _endFrame);
        float over = std::fmod(next - end, length);
        _currentFrame = static_cast<float>(_startFrame) + over;
        applyFrame(_currentFrame);
        if (_lastFrameCallback) _lastFrameCallback();
        fireEvents(_startFrame - 1, static_cast<int>(_currentFrame));
    } else {
        // Set to the end exactly, so an overshoot is cut off. _playing is cleared before the
        // events fire, so a play started from an event callback is not undone.
        _currentFrame = end;
        _playing = false;
        applyFrame(_currentFrame);
        fireEvents(static_cast<int>(previous), _endFrame);
    }

    if (!_playing && !_loop) {
        if (_lastFrameCallback) _lastFrameCallback();
        if (_finishedCallback) {
            auto callback = _finishedCallback;
            callback(_playingName);
        }
    }
    return 0.0f;
}

} // namespace timeline
} // namespace cocostudio
