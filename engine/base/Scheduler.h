#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace cocos2d {

using ccSchedulerFunc = std::function<void(float)>;

// Repeat count meaning "until unscheduled".
constexpr unsigned int CC_REPEAT_FOREVER = UINT_MAX - 1;

// Runs the per-frame work of the engine layer: per-target update callbacks ordered by priority
// and named timers per target (interval, repeat, delay, pause).
//
// Order in one update(dt): update callbacks with priority < 0 (ascending), then priority 0,
// then priority > 0, each group in the order it was scheduled; then the timers, in the order
// they were scheduled. Anything scheduled during an update starts on the next update. A callback
// may unschedule itself or any other entry at any time: removed entries are skipped at once and
// swept after the update. A timer fires at most once per update, however large dt is.
class Scheduler : public Ref {
public:
    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;

    Scheduler();
    ~Scheduler() override;

    // Advances every entry by dt seconds (scaled by the time scale).
    void update(float dt);

    // A named timer: first call after `delay` (or after `interval` when delay is 0), then every
    // `interval` seconds (every update when 0), `repeat` further times (CC_REPEAT_FOREVER).
    // Scheduling a key that already exists for the target only changes its interval.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // The per-frame update of an object with an update(float) member.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdateCallback([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void scheduleUpdateCallback(const ccSchedulerFunc& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    // Drops a target that goes away from the paused ones.
    void forgetTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Runs a function once at the start of the next update.
    void performFunctionInCocosThread(std::function<void()> function);

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

private:
    struct UpdateEntry {
        ccSchedulerFunc callback;
        void* target;
        int priority;
        bool paused;
        bool removed = false;
    };
    struct TimerEntry {
        ccSchedulerFunc callback;
        void* target;
        std::string key;
        float interval;
        float delay;
        unsigned int repeat;
        bool paused;
        bool useDelay;
        bool runForever;
        unsigned int timesExecuted = 0;
        float elapsed = 0.0f;
        bool removed = false;
    };
    TimerEntry* findTimer(const std::string& key, const void* target) const;
    void sweep();

    // Entries are owned by shared pointers so a callback that removes its own entry does not
    // destroy the std::function it is running in.
    std::vector<std::shared_ptr<UpdateEntry>> _updates;
    std::vector<std::shared_ptr<TimerEntry>> _timers;
    std::vector<void*> _pausedTargets;
    std::vector<std::function<void()>> _functions;
    float _timeScale = 1.0f;
    bool _updating = false;
};

} // namespace cocos2d
