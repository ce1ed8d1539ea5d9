/*
 * Keeps update callbacks and timers in two vectors and runs them from update(). While that loop
 * runs, _updating is set and the vectors may only grow: removal just marks an entry, and new ones
 * go to the end. sweep() then erases the marked entries and restores priority order; outside an
 * update, the unschedule methods call it at once. Targets are only compared by address here, but
 * callbacks may use them, so a target has to be unscheduled before it goes away.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

namespace cocos2d {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Skips marked timers, so a callback can unschedule a key and schedule it again in the same update
// and get a new timer.
Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const void* target) const
{
    for (const auto& timer : _timers)
        if (!timer->removed && timer->target == target && timer->key == key) return timer.get();
    return nullptr;
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    if (!callback || key.empty()) return;
    if (TimerEntry* existing = findTimer(key, target)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto timer = std::make_shared<TimerEntry>();
    timer->callback = callback;
    timer->target = target;
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->useDelay = timer->delay > 0.0f;
    timer->repeat = repeat;
    timer->runForever = repeat == CC_REPEAT_FOREVER;
    // A target paused earlier also holds back timers added to it later.
    timer->paused = paused || isTargetPaused(target);
    _timers.push_back(std::move(timer));
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, CC_REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (TimerEntry* timer = findTimer(key, target)) timer->removed = true;
    if (!_updating) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    return findTimer(key, target) != nullptr;
}

// With an unchanged priority the existing entry stays as it is, callback and pause state included.
// Otherwise the old entry is marked and a new one takes its place.
void Scheduler::scheduleUpdateCallback(const ccSchedulerFunc& callback, void* target, int priority, bool paused)
{
    for (auto& entry : _updates) {
        if (!entry->removed && entry->target == target) {
            // Already scheduled: a new priority takes effect by re-inserting.
            if (entry->priority == priority) return;
            entry->removed = true;
        }
    }
    auto entry = std::make_shared<UpdateEntry>(UpdateEntry{callback, target, priority, paused || isTargetPaused(target)});
    // Stable position: after every entry of lower or equal priority.
    auto pos = std::find_if(_updates.begin(), _updates.end(),
                            [priority](const std::shared_ptr<UpdateEntry>& e) { return e->priority > priority; });
    if (_updating) {
        // Inserting would shift the running loop; entries added now wait for the next update
        // anyway, so they are parked at the end and sorted in by sweep().
        _updates.push_back(std::move(entry));
    } else {
        _updates.insert(pos, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(void* target)
{
    for (auto& entry : _updates)
        if (entry->target == target) entry->removed = true;
    if (!_updating) sweep();
}

// Timers are marked first because unscheduleUpdate ends with the sweep that erases them.
void Scheduler::unscheduleAllForTarget(void* target)
{
    for (auto& timer : _timers)
        if (timer->target == target) timer->removed = true;
    unscheduleUpdate(target);
}

void Scheduler::pauseTarget(void* target)
{
    if (!isTargetPaused(target)) _pausedTargets.push_back(target);
    for (auto& timer : _timers)
        if (timer->target == target) timer->paused = true;
    for (auto& entry : _updates)
        if (entry->target == target) entry->paused = true;
}

// Clears the flag on all entries of the target, also those that were scheduled as paused.
void Scheduler::resumeTarget(void* target)
{
    _pausedTargets.erase(std::remove(_pausedTargets.begin(), _pausedTargets.end(), target), _pausedTargets.end());
    for (auto& timer : _timers)
        if (timer->target == target) timer->paused = false;
    for (auto& entry : _updates)
        if (entry->target == target) entry->paused = false;
}

// Entries keep their flags; this only stops a later object at the same address from starting out
// paused.
void Scheduler::forgetTarget(void* target)
{
    _pausedTargets.erase(std::remove(_pausedTargets.begin(), _pausedTargets.end(), target), _pausedTargets.end());
}

bool Scheduler::isTargetPaused(void* target) const
{
    return std::find(_pausedTargets.begin(), _pausedTargets.end(), target) != _pausedTargets.end();
}

void Scheduler::performFunctionInCocosThread(std::function<void()> function)
{
    if (function) _functions.push_back(std::move(function));
}

void Scheduler::sweep()
{
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](const auto& e) { return e->removed; }),
                   _updates.end());
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const auto& t) { return t->removed; }),
                  _timers.end());
    // Swept every frame, and mostly already in order: the stable sort takes a buffer each time it
    // runs, so it runs only when an entry is out of place (the order it gives is the same).
    const auto byPriority = [](const auto& l, const auto& r) { return l->priority < r->priority; };
    if (!std::is_sorted(_updates.begin(), _updates.end(), byPriority))
        std::stable_sort(_updates.begin(), _updates.end(), byPriority);
}

void Scheduler::update(float dt)
{
    if (_updating) return;  // a callback that ticks the scheduler again would re-enter the loop
    _updating = true;
    dt *= _timeScale;

    std::vector<std::function<void()>> functions;
    // A function queued by one of these lands in the emptied list and waits for the next update.
    functions.swap(_functions);
    for (auto& function : functions) function();

    // The count is fixed up front so entries added by callbacks wait. Access is by index, and the
    // pointer is copied, because a push_back may reallocate the vector.
    const size_t updateCount = _updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        std::shared_ptr<UpdateEntry> entry = _updates[i];
        if (!entry->removed && !entry->paused) entry->callback(dt);
    }

    const size_t timerCount = _timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        std::shared_ptr<TimerEntry> timer = _timers[i];
        if (timer->removed || timer->paused) continue;
        timer->elapsed += dt;
        if (timer->useDelay) {
            if (timer->elapsed < timer->delay) continue;
            // The overshoot carries over: a delay of 1 reached at 1.25 leaves 0.25 toward the
            // first interval.
            timer->elapsed -= timer->delay;
            timer->useDelay = false;
        } else if (timer->interval > 0.0f && timer->elapsed < timer->interval) {
            continue;
        } else {
            // Subtracting keeps the rhythm: with interval 0.5 and 0.75 elapsed, 0.25 remains.
            // After a long dt of 2, 1.5 remains and the timer fires in each of the following
            // updates until it has caught up.
            timer->elapsed = timer->interval > 0.0f ? timer->elapsed - timer->interval : 0.0f;
        }
        ++timer->timesExecuted;
        timer->callback(timer->interval > 0.0f ? timer->interval : dt);
        // The first call is not a repeat, so repeat 2 gives three calls: removal comes when
        // timesExecuted is 3.
        if (!timer->runForever && timer->timesExecuted > timer->repeat) timer->removed = true;
    }

    _updating = false;
    sweep();
}

} // namespace cocos2d
