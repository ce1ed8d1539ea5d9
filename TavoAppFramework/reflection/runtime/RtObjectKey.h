#pragma once

// The key of a run-time object: three 32-bit words that identify the object
// across runs of the program and in files. The all-zero key means "no key".

#include <cstdint>
#include <tuple>

namespace Tavo {

struct RtObjectKey {
    uint32_t k1 = 0;
    uint32_t k2 = 0;
    uint32_t k3 = 0;

    bool IsZero() const { return k1 == 0 && k2 == 0 && k3 == 0; }

    // Ordered by k1, then k2, then k3, all unsigned.
    friend bool operator<(const RtObjectKey& a, const RtObjectKey& b)
    {
        return std::tie(a.k1, a.k2, a.k3) < std::tie(b.k1, b.k2, b.k3);
    }
    friend bool operator==(const RtObjectKey& a, const RtObjectKey& b)
    {
        return a.k1 == b.k1 && a.k2 == b.k2 && a.k3 == b.k3;
    }
    friend bool operator!=(const RtObjectKey& a, const RtObjectKey& b) { return !(a == b); }
};

}  // namespace Tavo
