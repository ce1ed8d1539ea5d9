/*
 * Drives node actions by handing time down: advance() takes a frame's dt, turns it into progress
 * for update(), and returns the time it did not need. Sequence passes that remainder to its next
 * child, Spawn gives the same dt to its unfinished children, and RepeatForever feeds it into the
 * next round. startWithTarget() must come before advance(), because it binds the node, clears the
 * done flag and lets the movement, scale and fade actions capture their starting values. stop()
 * clears the target, which the containers read after stepping a child as the sign that they were
 * stopped from inside it.
 */
#include "engine/2d/Action.h"

#include <algorithm>

#include "engine/2d/Node.h"

namespace cocos2d {

namespace {
template <class T>
T* AutoreleasedAction(T* action)
{
    // Gives up the creator's reference to the autorelease pool, so a caller that keeps the action
    // must retain it.
    action->autorelease();
    return action;
}
} // namespace

// Clearing _done makes a finished action runnable again, which RepeatForever relies on for each
// round. _originalTarget survives stop(), while _target does not.
void Action::startWithTarget(Node* target)
{
    _originalTarget = _target = target;
    _done = false;
}

void Action::stop()
{
    _target = nullptr;
}

bool ActionInterval::initWithDuration(float duration)
{
    // A zero duration would divide by zero; such an action completes on its first step.
    _duration = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    _elapsed = 0.0f;
}

// With a duration of 1.0, 0.9 elapsed and a dt of 0.3, the total becomes 1.2, update(1) is called
// and about 0.2 is returned.
float ActionInterval::advance(float dt)
{
    if (_done) return dt;
    _elapsed += std::max(0.0f, dt);
    if (_duration <= 0.0f || _elapsed >= _duration) {
        // setDuration() does not clamp, so the duration may be negative here; _elapsed - _duration
        // would then return more time than was passed in.
        float leftover = _duration <= 0.0f ? std::max(0.0f, dt) : _elapsed - _duration;
        // The last call gets exactly 1, however far the frame overshot, so the end value is always
        // delivered.
        update(1.0f);
        _done = true;
        return leftover;
    }
    update(_elapsed / _duration);
    return 0.0f;
}

float ActionInstant::advance(float dt)
{
    if (_done) return dt;
    // Set before update(), so a nested advance() from the callback returns at once instead of
    // running the action twice.
    _done = true;
    update(1.0f);
    return std::max(0.0f, dt);
}

// --- Sequence

Sequence* Sequence::createWithList(std::initializer_list<FiniteTimeAction*> actions)
{
    auto* sequence = new Sequence();
    float duration = 0.0f;
    for (FiniteTimeAction* action : actions) {
        // Children after a null are dropped and add nothing to the duration.
        if (!action) break;
        sequence->_actions.pushBack(action);
        duration += action->getDuration();
    }
    sequence->initWithDuration(duration);
    return AutoreleasedAction(sequence);
}

// Every element must be non-null, since here a null does not end the list.
Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions)
{
    auto* sequence = new Sequence();
    float duration = 0.0f;
    for (FiniteTimeAction* action : actions) {
        sequence->_actions.pushBack(action);
        duration += action->getDuration();
    }
    sequence->initWithDuration(duration);
    return AutoreleasedAction(sequence);
}

// No child is started here. advance() starts each one when its turn comes, so a MoveTo captures
// the position its predecessor left behind.
void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop()
{
    // Only the current child can be running: advance() has stopped the earlier ones and the later
    // ones have not started.
    if (_currentStarted && _current < _actions.size()) _actions.at(_current)->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// For delays of 0.5 and 1.0 and a dt of 0.7, the first child returns 0.2, the second starts and
// consumes it, and the result is 0. An empty sequence finishes on its first call and returns all
// of dt.
float Sequence::advance(float dt)
{
    if (_done) return dt;
    float remaining = std::max(0.0f, dt);
    _elapsed += remaining;
    // Retained for the loop: an action of the sequence may stop the sequence itself.
    RefPtr<Sequence> self(this);
    while (_current < _actions.size()) {
        FiniteTimeAction* action = _actions.at(_current);
        if (!_currentStarted) {
            action->startWithTarget(_target);
            _currentStarted = true;
        }
        remaining = action->advance(remaining);
        // Must precede the isDone() test: stop() has already dealt with the child, and _current
        // must not move on.
        if (!_target) return 0.0f;  // stopped from inside the action
        if (!action->isDone()) return 0.0f;
        action->stop();
        _currentStarted = false;
        ++_current;
    }
    _done = true;
    return remaining;
}

// Clones the children too, because a child holds its own progress and target and cannot serve two
// sequences. Neither is carried over to the copy.
Sequence* Sequence::clone() const
{
    auto* copy = new Sequence();
    for (FiniteTimeAction* action : _actions) copy->_actions.pushBack(static_cast<FiniteTimeAction*>(action->clone()));
    copy->initWithDuration(_duration);
    return AutoreleasedAction(copy);
}

// --- Spawn

Spawn* Spawn::createWithList(std::initializer_list<FiniteTimeAction*> actions)
{
    auto* spawn = new Spawn();
    float duration = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action) break;
        spawn->_actions.pushBack(action);
        // The longest child sets the length: 0.5 and 2.0 give 2.0.
        duration = std::max(duration, action->getDuration());
    }
    spawn->initWithDuration(duration);
    return AutoreleasedAction(spawn);
}

// All children start before any is stepped, so they capture the same initial state of the node.
void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    for (FiniteTimeAction* action : _actions) action->startWithTarget(target);
}

void Spawn::stop()
{
    for (FiniteTimeAction* action : _actions)
        if (!action->isDone()) action->stop();
    ActionInterval::stop();
}

float Spawn::advance(float dt)
{
    if (_done) return dt;
    float leftover = dt;
    bool allDone = true;
    for (FiniteTimeAction* action : _actions) {
        if (action->isDone()) continue;
        leftover = std::min(leftover, action->advance(dt));
        if (!action->isDone()) allDone = false;
    }
    if (!allDone) return 0.0f;
    _done = true;
    return std::max(0.0f, leftover);
}

Spawn* Spawn::clone() const
{
    auto* copy = new Spawn();
    for (FiniteTimeAction* action : _actions) copy->_actions.pushBack(static_cast<FiniteTimeAction*>(action->clone()));
    copy->initWithDuration(_duration);
    return AutoreleasedAction(copy);
}

// --- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) return nullptr;
    auto* repeat = new RepeatForever();
    repeat->_inner = action;
    // _inner is a raw pointer, so this reference is taken by hand and given back in the
    // destructor.
    action->retain();
    repeat->initWithDuration(action->getDuration());
    return AutoreleasedAction(repeat);
}

RepeatForever::~RepeatForever()
{
    if (_inner) _inner->release();
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    _inner->stop();
    ActionInterval::stop();
}

// With an inner duration of 0.5 and a dt of 1.2, the first round leaves 0.7, the second 0.2, and
// the third runs on with that. The result is always 0, so an enclosing Sequence never gets past
// this action.
float RepeatForever::advance(float dt)
{
    float remaining = _inner->advance(dt);
    // A zero-length inner action would spin forever inside one frame: restart it once per frame.
    int guard = 0;
    // At most 64 restarts happen per call, and time still left after that is dropped. The _target
    // test ends the loop when a callback has stopped this action.
    while (_inner->isDone() && _target && guard++ < 64) {
        _inner->startWithTarget(_target);
        // Comes after the restart, so the inner action is ready for the next frame even when no
        // time is left.
        if (remaining <= 0.0f || _inner->getDuration() <= 0.0f) break;
        remaining = _inner->advance(remaining);
    }
    return 0.0f;
}

RepeatForever* RepeatForever::clone() const
{
    return create(static_cast<ActionInterval*>(_inner->clone()));
}

// --- simple actions

DelayTime* DelayTime::create(float duration)
{
    auto* delay = new DelayTime();
    delay->initWithDuration(duration);
    return AutoreleasedAction(delay);
}

ActionFloat* ActionFloat::create(float duration, float from, float to, ActionFloatCallback callback)
{
    auto* action = new ActionFloat();
    action->initWithDuration(duration);
    action->_from = from;
    action->_to = to;
    action->_callback = std::move(callback);
    return AutoreleasedAction(action);
}

// From 10 to 20, a t of 0.25 passes 12.5 to the callback.
void ActionFloat::update(float t)
{
    if (_callback) _callback(_from + (_to - _from) * t);
}

CallFunc* CallFunc::create(const std::function<void()>& function)
{
    auto* action = new CallFunc();
    action->_function = function;
    return AutoreleasedAction(action);
}

void CallFunc::update(float)
{
    execute();
}

void CallFunc::execute()
{
    if (_function) _function();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function)
{
    auto* action = new CallFuncN();
    action->_function = function;
    return AutoreleasedAction(action);
}

void CallFuncN::update(float)
{
    if (_function) _function(_target);
}

RemoveSelf* RemoveSelf::create()
{
    return AutoreleasedAction(new RemoveSelf());
}

void RemoveSelf::update(float)
{
    // ActionInstant::advance() uses only dt after this, so it does not depend on the target once
    // the node is removed.
    if (_target) _target->removeFromParentAndCleanup(true);
}

Show* Show::create()
{
    return AutoreleasedAction(new Show());
}

void Show::update(float)
{
    if (_target) _target->setVisible(true);
}

Hide* Hide::create()
{
    return AutoreleasedAction(new Hide());
}

void Hide::update(float)
{
    if (_target) _target->setVisible(false);
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->_end = position;
    return AutoreleasedAction(action);
}

// The start is read here rather than in create(), so the move begins wherever the node is at that
// moment.
void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t)
{
    if (_target) _target->setPosition(_start + (_end - _start) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->_delta = delta;
    return AutoreleasedAction(action);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

// Computed from the captured start, not added to the current position. Two MoveBy actions on one
// node therefore do not add up: the one stepped last decides the position.
void MoveBy::update(float t)
{
    if (_target) _target->setPosition(_start + _delta * t);
}

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->_endX = scaleX;
    action->_endY = scaleY;
    return AutoreleasedAction(action);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

// Each axis is interpolated separately, so a non-uniform scale can change into a uniform one.
void ScaleTo::update(float t)
{
    if (_target) _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* action = new FadeTo();
    action->initWithDuration(duration);
    action->_to = opacity;
    return AutoreleasedAction(action);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t)
{
    // Adding 0.5 makes the cast round to nearest: halfway from 0 to 255 is 127.5, stored as 128.
    // At the upper end 255.5 still truncates to 255.
    if (_target) _target->setOpacity(static_cast<uint8_t>(_from + (static_cast<float>(_to) - _from) * t + 0.5f));
}

FadeIn* FadeIn::create(float duration)
{
    auto* action = new FadeIn();
    action->initWithDuration(duration);
    // Only the end is fixed; startWithTarget() takes the beginning from the node, so a
    // half-visible node fades on from there.
    action->_to = 255;
    return AutoreleasedAction(action);
}

FadeOut* FadeOut::create(float duration)
{
    auto* action = new FadeOut();
    action->initWithDuration(duration);
    action->_to = 0;
    return AutoreleasedAction(action);
}

} // namespace cocos2d
