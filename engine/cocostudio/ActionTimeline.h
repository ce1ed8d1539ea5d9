#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/2d/Action.h"
#include "engine/2d/Node.h"

namespace cocostudio {
namespace timeline {

// A moment of a timeline handed to the frame-event callback.
class Frame : public cocos2d::Ref {
public:
    int getFrameIndex() const { return _frameIndex; }
    cocos2d::Node* getNode() const { return _node; }

protected:
    Frame() = default;
    friend class ActionTimeline;
    int _frameIndex = 0;
    cocos2d::Node* _node = nullptr;
};

// A named event placed on a frame.
class EventFrame : public Frame {
public:
    static EventFrame* create();
    const std::string& getEvent() const { return _event; }
    void setEvent(const std::string& event) { _event = event; }
    void setFrameIndex(int index) { _frameIndex = index; }

private:
    EventFrame() = default;
    std::string _event;
};

// The animated properties of a node.
enum class TimelineProperty { Position, Scale, Rotation, Opacity, Color, Visible };

struct Keyframe {
    int frame = 0;
    float value[3] = {0, 0, 0};  // position x y, scale x y, rotation, opacity, colour r g b, visible 0/1
    bool tween = true;           // interpolate towards the next keyframe; false holds the value
};

// The keyframes of one property of one node (named; the node is found in the animated tree).
class Timeline : public cocos2d::Ref {
public:
    static Timeline* create(const std::string& nodeName, TimelineProperty property);
    const std::string& getNodeName() const { return _nodeName; }
    TimelineProperty getProperty() const { return _property; }
    // Keyframes are kept sorted by frame; a second keyframe on a frame replaces the first.
    void addKeyframe(const Keyframe& keyframe);
    const std::vector<Keyframe>& getKeyframes() const { return _keyframes; }
    // Applies the value at `frame` (fractional) to the node.
    void apply(cocos2d::Node* node, float frame) const;

private:
    Timeline() = default;
    std::string _nodeName;
    TimelineProperty _property = TimelineProperty::Position;
    std::vector<Keyframe> _keyframes;
};

struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

// Plays the keyframed animation of a layout on the node tree it was loaded with (run it with
// the root's runAction). Frames run at 60 per second times the time speed.
//
// Named animations are frame ranges. play(name, loop) plays one; the started notification fires
// once, on the first step that moves the play past its first frame, and the finished
// notification fires once when a non-looping play reaches its end frame (a looping play never
// finishes). Both carry the animation's name ("" for a range played without a name); setting a
// notification replaces the previous one. Event frames fire as the play passes them.
class ActionTimeline : public cocos2d::Action {
public:
    static constexpr float kFramesPerSecond = 60.0f;

    static ActionTimeline* create();
    ActionTimeline* clone() const override;

    void addTimeline(Timeline* timeline);
    const cocos2d::Vector<Timeline*>& getTimelines() const { return _timelines; }
    void addEventFrame(int frameIndex, const std::string& event);

    void addAnimationInfo(const AnimationInfo& info);
    bool IsAnimationInfoExists(const std::string& name) const;
    AnimationInfo getAnimationInfo(const std::string& name) const;
    size_t getAnimationInfoCount() const { return _animations.size(); }

    // An unknown name is logged and ignored.
    void play(const std::string& name, bool loop);
    void gotoFrameAndPlay(int startIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    // Stops on the frame (clamped to the timeline) with every property at that frame's values.
    void gotoFrameAndPause(int frameIndex);
    void pause() { _playing = false; }
    void resume();
    bool isPlaying() const { return _playing; }
    // The named animation last started ("" for a range played without a name).
    const std::string& getPlayingName() const { return _playingName; }
    int getCurrentFrame() const { return static_cast<int>(_currentFrame); }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    void setDuration(int frames) { _duration = frames < 0 ? 0 : frames; }
    int getDuration() const { return _duration; }
    void setTimeSpeed(float speed) { _timeSpeed = speed >= 0.0f ? speed : 0.0f; }
    float getTimeSpeed() const { return _timeSpeed; }

    void setFrameEventCallFunc(std::function<void(Frame*)> callback) { _frameEventCallback = std::move(callback); }
    void clearFrameEventCallFunc() { _frameEventCallback = nullptr; }
    // Every time the play reaches its end frame (each lap of a loop too).
    void setLastFrameCallFunc(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }
    void setAnimationStartedCallback(std::function<void(const std::string&)> callback) {
        _startedCallback = std::move(callback);
    }
    void setAnimationFinishedCallback(std::function<void(const std::string&)> callback) {
        _finishedCallback = std::move(callback);
    }

    void startWithTarget(cocos2d::Node* target) override;
    void stop() override;
    float advance(float dt) override;
    bool isDone() const override { return false; }

private:
    ActionTimeline() = default;
    void bindNodes();
    void applyFrame(float frame);
    void fireEvents(int fromExclusive, int toInclusive);
    void startPlay(int startIndex, int endIndex, bool loop, const std::string& name);

    cocos2d::Vector<Timeline*> _timelines;
    // Per timeline; null when not found. Descendants are retained while bound (a row removed
    // mid-play stays valid); the target itself is not, or the target and its own running
    // timeline would keep each other alive.
    std::vector<cocos2d::Node*> _boundNodes;
    cocos2d::Vector<cocos2d::Node*> _retainedBound;
    std::vector<std::pair<int, std::string>> _events;          // sorted by frame
    std::map<std::string, AnimationInfo> _animations;
    std::function<void(Frame*)> _frameEventCallback;
    std::function<void()> _lastFrameCallback;
    std::function<void(const std::string&)> _startedCallback;
    std::function<void(const std::string&)> _finishedCallback;

    int _duration = 0;
    int _startFrame = 0;
    int _endFrame = 0;
    float _currentFrame = 0.0f;
    float _timeSpeed = 1.0f;
    bool _playing = false;
    bool _loop = false;
    bool _startedSent = false;
    std::string _playingName;
};

} // namespace timeline
} // namespace cocostudio
