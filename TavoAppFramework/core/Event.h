#pragma once

#include "TavoAppFramework/core/Delegate.h"
#include "TavoAppFramework/core/RArg.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Tavo {

// Common base of multicast events. An event holds its delegates by value in
// call order and calls each of them when fired. It does not own the targets.
//
// Firing is robust against changes made by the delegates it calls:
//  - a delegate appended during a firing is first called by the next firing;
//  - a delegate added at the front during a firing is not called by it;
//  - a delegate removed during a firing is not called by it any more;
//  - an event destroyed by one of its own delegates stops firing at once.
// Each firing in progress keeps a frame on the event (firings may nest) that
// these changes adjust.
class EventBase {
public:
    EventBase() = default;
    EventBase(const EventBase&) {}
    EventBase& operator=(const EventBase&) { return *this; }
    virtual ~EventBase();

    // Removes every element bound like `delegate` (same function, target and
    // kind); the others keep their order.
    virtual void Remove(const DelegateBase& delegate) = 0;

    // Calls the elements with arguments taken from `args`. Plain events leave
    // `result` untouched; value-returning events write their combined result.
    virtual void Fire(Reflection::RArg* result, const Reflection::RArg* args) = 0;

    virtual std::size_t Count() const = 0;
    bool Empty() const { return Count() == 0; }

protected:
    struct FireFrame {
        std::size_t next = 0;  // position of the next element to call
        std::size_t end = 0;   // one past the last element this firing calls
        bool eventDestroyed = false;
        FireFrame* outer = nullptr;
    };

    // Links a frame for the duration of one firing.
    class FrameScope {
    public:
        FrameScope(EventBase& event, std::size_t count) : m_event(event)
        {
            frame.end = count;
            frame.outer = event.m_frames;
            event.m_frames = &frame;
        }
        ~FrameScope()
        {
            if (!frame.eventDestroyed)
                m_event.m_frames = frame.outer;
        }
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;

        FireFrame frame;

    private:
        EventBase& m_event;
    };

    void NoteInsertedAtFront();
    void NoteErased(std::size_t position);
    void NoteAllErased();

private:
    FireFrame* m_frames = nullptr;
};

// Storage and firing walk shared by all event templates; D is the event's own
// delegate class.
template <class D>
class EventList : public EventBase {
public:
    using DelegateType = D;

    EventList() = default;
    EventList(const EventList& other) : EventBase(other), m_items(other.m_items) {}
    EventList& operator=(const EventList& other)
    {
        if (this != &other) {
            NoteAllErased();
            m_items = other.m_items;
        }
        return *this;
    }

    // Copies the delegate into a new element; at the front it is called
    // before all earlier elements, otherwise after them.
    void Add(const D& delegate, bool atFront = false)
    {
        if (atFront) {
            m_items.insert(m_items.begin(), delegate);
            NoteInsertedAtFront();
        } else {
            m_items.push_back(delegate);
        }
    }

    void Remove(const DelegateBase& delegate) override
    {
        std::size_t i = 0;
        while (i < m_items.size()) {
            if (m_items[i].SameAs(delegate)) {
                m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
                NoteErased(i);
            } else {
                ++i;
            }
        }
    }

    void Clear()
    {
        m_items.clear();
        NoteAllErased();
    }

    std::size_t Count() const override { return m_items.size(); }

    const D& operator[](std::size_t i) const { return m_items[i]; }

protected:
    // Calls `call(delegate)` for each element present when the walk starts and
    // still present when its turn comes. Returns false when the event was
    // destroyed during the walk (the caller must not touch it any more).
    template <class F>
    bool Walk(F&& call)
    {
        FrameScope scope(*this, m_items.size());
        FireFrame& f = scope.frame;
        while (f.next < f.end) {
            const D current = m_items[f.next];
            ++f.next;
            call(current);
            if (f.eventDestroyed)
                return false;
        }
        return true;
    }

private:
    std::vector<D> m_items;
};

// Multicast event without a result. Use the aliases Event0 ... Event3.
template <class... Args>
class Event : public EventList<Delegate<Args...>> {
public:
    void Fire(Args... args)
    {
        this->Walk([&](const Delegate<Args...>& d) { d.Invoke(args...); });
    }

    void Fire(Reflection::RArg* /*result*/, const Reflection::RArg* args) override
    {
        if (sizeof...(Args) != 0 && !args)
            return;
        FireFromList(args, std::index_sequence_for<Args...>{});
    }

private:
    template <std::size_t... I>
    void FireFromList(const Reflection::RArg* args, std::index_sequence<I...>)
    {
        Fire(DelegateDetail::ArgFromPayload<Args>(args[I].payload)...);
    }
};

using Event0 = Event<>;
template <class A1>
using Event1 = Event<A1>;
template <class A1, class A2>
using Event2 = Event<A1, A2>;
template <class A1, class A2, class A3>
using Event3 = Event<A1, A2, A3>;

// Event whose delegates return a bool; firing calls every delegate (no short
// cut) and combines their results with a logical OR. An empty event yields
// false. The integer parameter only distinguishes instantiations.
template <int C, class R, class A>
class Event1wRet : public EventList<Delegate1wRet<R, A>> {
    static_assert(std::is_same_v<R, bool>, "value-returning events combine bool results");

public:
    R Fire(A arg)
    {
        bool any = false;
        this->Walk([&](const Delegate1wRet<R, A>& d) {
            const bool handled = d.Invoke(arg);
            any = any || handled;
        });
        return any;
    }

    void Fire(Reflection::RArg* result, const Reflection::RArg* args) override
    {
        const bool any = args ? Fire(DelegateDetail::ArgFromPayload<A>(args[0].payload)) : false;
        if (result) {
            result->kind = Reflection::RArg::kValue;
            result->SetLowWord(any ? 1u : 0u);
        }
    }
};

} // namespace Tavo
