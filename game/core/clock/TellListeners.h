#pragma once

#include <cstddef>
#include <vector>

namespace KruspCore {

// Tells the listeners of a list in registration order, each that hears the call (hears(listener)
// says whether it has anything to do; the others are passed by in their place). The list is read
// afresh after every call, which may add or remove listeners: one added while the list is told is
// told in the same pass, and a removal shifts the ones after it exactly as in a loop that indexes
// the whole list at every step. Passing a listener by calls nothing, so the list cannot change
// while the walk looks for the next one that hears.
template <typename Listener, typename Hears, typename Call>
void TellListeners(const std::vector<Listener*>& list, Hears hears, Call call) {
    size_t i = 0;
    for (;;) {
        Listener* const* listeners = list.data();
        const size_t count = list.size();
        while (i < count && !hears(*listeners[i])) ++i;
        if (i >= count) return;
        call(*listeners[i]);
        ++i;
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
