#pragma once

#include <atomic>
#include <cstdint>

namespace KruspCore {

// Counts every change of a clock listener's say on whether it hears a call, and of a clock's
// lists of listeners (any listener, any clock), and of the engine's list of spawn handlers: while
// the count stands still, the listeners that heard still hear, in the same places, and no other
// does, so a clock (or the engine's refill) may keep those that hear instead of asking each
// listener on every tick. Shared by all threads, so that a change made on
// one thread is seen by a clock stepped on another.
class ListenerHearing {
public:
    static uint64_t Changes() { return s_changes.load(std::memory_order_relaxed); }
    static void NoteChange() { s_changes.fetch_add(1, std::memory_order_relaxed); }
    // Sets a listener's flag, counting the change only when there is one.
    static void Set(bool& flag, bool hears) {
        if (flag == hears) return;
        flag = hears;
        NoteChange();
    }

private:
    static inline std::atomic<uint64_t> s_changes{0};
};

}  // namespace KruspCore
