#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/support/ListenerHearing.h"

namespace KruspCore {

// Tells the listeners of a list in registration order, each that hears the call (hears(listener)
// says whether it has anything to do; the others are passed by in their place). The list is read
// afresh after every call, which may add or remove listeners: one added while the list is told is
// told in the same pass, and a removal shifts the ones after it exactly as in a loop that indexes
// the whole list at every step. Passing a listener by calls nothing, so the list cannot change
// while the walk looks for the next one that hears.
template <typename Listener, typename Hears, typename Call>
void TellListenersFrom(const std::vector<Listener*>& list, size_t i, Hears hears, Call call) {
    for (;;) {
        Listener* const* listeners = list.data();
        const size_t count = list.size();
        while (i < count && !hears(*listeners[i])) ++i;
        if (i >= count) return;
        call(*listeners[i]);
        ++i;
    }
}

template <typename Listener, typename Hears, typename Call>
void TellListeners(const std::vector<Listener*>& list, Hears hears, Call call) {
    TellListenersFrom(list, 0, hears, call);
}

// The listeners of a list that hear a call, with their places in the list, as they were when
// ListenerHearing counted at.
template <typename Listener>
struct HeardListeners {
    struct Heard {
        Listener* listener;
        size_t place;
    };
    std::vector<Heard> heard;
    uint64_t at = UINT64_MAX;

    // The kept listeners are still those that hear, and there are none: a walk would call nobody.
    bool NoneHear() const { return at == ListenerHearing::Changes() && heard.empty(); }
};

// Tells the listeners of a list as TellListeners does, for a list whose every change, and every
// change of whose listeners' says, ListenerHearing counts: from those kept in kept while the
// count stands still (found again when it moved), so the listeners that do not hear are not
// asked. After a call that moved the count the walk goes on as TellListeners would from the next
// place.
template <typename Listener, typename Hears, typename Call>
void TellHeardListeners(const std::vector<Listener*>& list, HeardListeners<Listener>& kept, Hears hears, Call call) {
    const uint64_t at = ListenerHearing::Changes();
    if (kept.at != at) {
        kept.heard.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            if (hears(*list[i])) kept.heard.push_back({list[i], i});
        }
        kept.at = at;
    }
    // A call may change the list or a say, and a walk it starts may find the listeners again:
    // the kept ones are read only while the count stands still.
    const auto* next = kept.heard.data();
    const auto* const end = next + kept.heard.size();
    for (; next != end; ++next) {
        const size_t place = next->place;
        call(*next->listener);
        if (ListenerHearing::Changes() != at) {
            TellListenersFrom(list, place + 1, hears, call);
            return;
        }
    }
}

// Tells the listeners that act on the hook (a bit of the set hooksOf(listener) gives, named by the
// listener when it is built), in registration order; the others have nothing to do for it and are
// passed by. heard holds the hooks any listener of the list acts on: with none on this hook nobody
// is told.
template <typename Listener, typename HooksOf, typename Call>
void TellHook(const std::vector<Listener*>& list, unsigned heard, unsigned hook, HooksOf hooksOf, Call call) {
    if ((heard & hook) == 0) return;
    TellListeners(list, [hook, hooksOf](const Listener& listener) { return (hooksOf(listener) & hook) != 0; }, call);
}

// The hooks any listener of the list acts on.
template <typename Listener, typename HooksOf>
unsigned HooksOfAll(const std::vector<Listener*>& list, HooksOf hooksOf) {
    unsigned hooks = 0;
    for (const Listener* listener : list) {
        if (listener != nullptr) hooks |= hooksOf(*listener);
    }
    return hooks;
}

}  // namespace KruspCore
