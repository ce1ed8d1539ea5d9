#pragma once

#include <cstdint>

namespace Reflection {

// Argument and result record of type-erased calls (delegates and reflected
// methods): a kind plus an 8-byte payload. Argument i of a call is the payload
// of record i; the kind of an argument record is not read by the callee.
struct RArg {
    // Kinds written by the framework's invokers.
    static constexpr int32_t kValue = 0;    // payload holds a value widened to 64 bits
    static constexpr int32_t kNoValue = 1;  // the call produced nothing (payload low word 0)
    static constexpr int32_t kPointer = 6;  // payload holds an address

    int32_t kind = kValue;
    uint64_t payload = 0;

    uint32_t LowWord() const { return static_cast<uint32_t>(payload); }
    void SetLowWord(uint32_t v) { payload = (payload & 0xFFFFFFFF00000000ull) | v; }
};

} // namespace Reflection
