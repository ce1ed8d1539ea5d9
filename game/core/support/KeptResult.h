#pragma once

#include <cstdint>

namespace KruspCore {

// A result kept with the change count it was found at (see Gem::StateChanges): while the count
// stands still, asking again would find the same.
template <typename T>
struct KeptResult {
    bool HoldsAt(uint64_t count) const { return known && at == count; }
    const T& Keep(uint64_t count, T result) {
        value = result;
        at = count;
        known = true;
        return value;
    }

    T value{};
    uint64_t at = 0;
    bool known = false;
};

}  // namespace KruspCore
