#pragma once

#include <utility>
#include <vector>

#include "game/core/api/IEventContext.h"
#include "game/core/events/IKruspEvent.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;
class Match;

// A special gem forming: the dudu of the match that formed it are pulled into it over the rule
// set's creation time and then shattered. Dudu whose match did not start this tick (already taken,
// marked or locked) are left alone, and so is the new special gem itself.
class SpecialGemCreateEvent : public IKruspEvent {
public:
    explicit SpecialGemCreateEvent(IEventContext* context) : m_context(context) {}

    void Reset() override;
    void Start() override;
    void Update(float step) override;
    bool IsFinished() const override { return m_finished; }

    // Shatters the consumed dudu.
    virtual void Complete();
    // Elapsed time over the creation time (1 for a creation time of zero or less).
    virtual float GetProgress() const;
    virtual Gem* GetGem() const { return m_gem; }
    // Empty until started.
    virtual std::vector<Gem*> GetConsumedDudu() const;
    virtual float GetElapsed() const { return m_elapsed; }

    Match* GetFirstMatch() const { return m_firstMatch; }
    Match* GetSecondMatch() const { return m_secondMatch; }
    bool IsStarted() const { return m_started; }

protected:
    virtual float GetCreationTime() const = 0;
    void Consume(Match* match);

    IEventContext* m_context;
    Gem* m_gem = nullptr;
    Match* m_firstMatch = nullptr;
    Match* m_secondMatch = nullptr;
    std::vector<Gem*> m_consumed;
    float m_elapsed = 0.0f;
    bool m_started = false;
    bool m_finished = false;
    bool m_flag = false;
};

// A pool of events built with an event context: the engine's own, or one handed in.
template <class T>
class EventObjectPool : public ObjectPool {
public:
    EventObjectPool(KruspLogic* logic, int preallocate) : m_context(logic) {
        Preallocate(preallocate);
    }
    EventObjectPool(IEventContext* context, int preallocate) : m_context(context) {
        Preallocate(preallocate);
    }

    IPoolObject* Create() override { return new T(m_context.get()); }
    T* AcquireTyped() { return static_cast<T*>(Acquire()); }
    IEventContext* GetContext() const { return m_context.get(); }

private:
    EventContextRef m_context;
};

// A pool of special gem creation events, each set up by its own Init(...) as it is handed out.
template <class T>
class CreateEventPool : public EventObjectPool<T> {
public:
    explicit CreateEventPool(KruspLogic* logic) : EventObjectPool<T>(logic, 0) {}
    explicit CreateEventPool(IEventContext* context) : EventObjectPool<T>(context, 0) {}
    using EventObjectPool<T>::AcquireTyped;
    template <class... Args>
    T* AcquireTyped(Args&&... args) {
        T* event = AcquireTyped();
        event->Init(std::forward<Args>(args)...);
        return event;
    }
};

}  // namespace KruspCore
