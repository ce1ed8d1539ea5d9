#pragma once

// Offsets of members for registration code.
//
// Reflected run-time objects are polymorphic, which makes them
// non-standard-layout: offsetof is then only conditionally supported. The
// compilers this code is built with support it for the single-inheritance
// classes registered here, so the warning is silenced for this use alone.

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__) || defined(__clang__)
#define TAVO_MEMBER_OFFSET(Class, member)                                            \
    ([]() -> int32_t {                                                               \
        _Pragma("GCC diagnostic push")                                               \
        _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                     \
        constexpr std::size_t kOffset = offsetof(Class, member);                     \
        _Pragma("GCC diagnostic pop")                                                \
        return static_cast<int32_t>(kOffset);                                        \
    }())
#else
#define TAVO_MEMBER_OFFSET(Class, member) static_cast<int32_t>(offsetof(Class, member))
#endif
