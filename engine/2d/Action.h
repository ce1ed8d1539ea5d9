#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"

namespace cocos2d {

class Node;

// Something a node does over time. The action manager calls step(dt) once per frame until
// isDone(); an action runs on one target at a time.
//
// Timing: advance(dt) consumes time and returns what is left over once the action has finished,
// so a sequence hands the rest of a long frame to its next action instead of losing it.
class Action : public Ref {
public:
    static const int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return _done; }
    void step(float dt) { advance(dt); }
    // Returns the unused part of dt once done (0 while still running).
    virtual float advance(float dt) = 0;
    // t in 0..1.
    virtual void update(float t) {}
    virtual Action* clone() const = 0;

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
    bool _done = false;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    float _duration = 0.0f;
};

// Runs over a duration, calling update() with the linear progress.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    float getElapsed() const { return _elapsed; }

protected:
    bool initWithDuration(float duration);
    float _elapsed = 0.0f;
};

// Finishes in the frame it starts.
class ActionInstant : public FiniteTimeAction {
public:
    float advance(float dt) override;
};

class Sequence : public ActionInterval {
public:
    // The list ends at the first null, as in Sequence::create(a, b, nullptr).
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return createWithList({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
        return createWithList({one, two});
    }
    static Sequence* createWithList(std::initializer_list<FiniteTimeAction*> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    float advance(float dt) override;
    Sequence* clone() const override;

private:
    Vector<FiniteTimeAction*> _actions;
    size_t _current = 0;
    bool _currentStarted = false;
};

// Runs its actions side by side; done when the longest is.
class Spawn : public ActionInterval {
public:
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return createWithList({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Spawn* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    float advance(float dt) override;
    Spawn* clone() const override;

private:
    Vector<FiniteTimeAction*> _actions;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    float advance(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;

private:
    ActionInterval* _inner = nullptr;  // retained
    ~RepeatForever() override;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override { return create(_duration); }
};

// Calls back with a value moving linearly from `from` to `to` over the duration.
class ActionFloat : public ActionInterval {
public:
    using ActionFloatCallback = std::function<void(float)>;
    static ActionFloat* create(float duration, float from, float to, ActionFloatCallback callback);
    void update(float t) override;
    ActionFloat* clone() const override { return create(_duration, _from, _to, _callback); }

private:
    float _from = 0.0f, _to = 0.0f;
    ActionFloatCallback _callback;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    void update(float t) override;
    void execute();
    CallFunc* clone() const override { return create(_function); }

private:
    std::function<void()> _function;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);
    void update(float t) override;
    CallFuncN* clone() const override { return create(_function); }

private:
    std::function<void(Node*)> _function;
};

// Removes the target from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float t) override;
    RemoveSelf* clone() const override { return create(); }
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override { return create(); }
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override { return create(); }
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override { return create(_duration, _end); }

protected:
    Vec2 _start, _end;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(_duration, _delta); }

private:
    Vec2 _start, _delta;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(_duration, _endX, _endY); }

private:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(_duration, _to); }

protected:
    uint8_t _from = 255, _to = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override { return create(_duration); }
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(_duration); }
};

} // namespace cocos2d
