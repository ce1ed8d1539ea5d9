#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace QZ::Torvin {

// A non-owning view of bytes.
struct TorvinCppData {
    const uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::string text() const { return std::string(reinterpret_cast<const char*>(bytes), size); }
};

namespace Base {

// The portable core's error: a code of the SDK's table (0: none) and a reason. The bridges turn
// it into a TorvinError of the same code.
class TorvinCppError {
public:
    enum Code : int {
        None = 0,
        Unexpected = 100,
        UnsupportedConnection = 1001,
        UnreachableHost = 1003,
        Cancelled = 1005,
        Timeout = 1007,
        Connection = 1010,
    };
    TorvinCppError() = default;
    TorvinCppError(int code, std::string reason) : mCode(code), mReason(std::move(reason)) {}
    int getCode() const { return mCode; }
    const std::string& getReason() const { return mReason; }
    bool isError() const { return mCode != None; }
    // "TorvinCppError(code): reason".
    std::string toString() const { return "TorvinCppError(" + std::to_string(mCode) + "): " + mReason; }

private:
    int mCode = None;
    std::string mReason;
};

} // namespace Base
} // namespace QZ::Torvin
