#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <cstdint>
#include <string>

#include "sdk/torvin/base/TorvinError.h"

namespace QZ::Torvin {

// A non-owning view of bytes.
struct TorvinCppData {
    const uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::string text() const { return std::string(reinterpret_cast<const char*>(bytes), size); }
};

namespace Base {

// The portable core's error: it holds the native layer's error itself (shared by every copy),
// so an error crosses between the two layers without loss. Codes are those of the native
// error table; an empty value is no error.
class TorvinCppError {
public:
    enum Code : int {
        None = 0,
        Unexpected = 100,
        InvalidArgument = 101,
        NotReady = 103,
        UnsupportedConnection = 1001,
        UnreachableHost = 1003,
        Cancelled = 1005,
        BadResponse = 1006,
        Timeout = 1007,
        Connection = 1010,
    };
    TorvinCppError() = default;
    // A native error of the domain "TorvinError" with the code and the reason (never a format).
    TorvinCppError(int code, const std::string& reason);
    explicit TorvinCppError(const TorvinError& nativeError);

    bool isError() const { return mError != nullptr; }
    bool isEmpty() const { return mError == nullptr; }
    explicit operator bool() const { return isError(); }
    int getCode() const;
    std::string getReason() const;
    // The native error, none when empty.
    const std::shared_ptr<const TorvinError>& nativeError() const { return mError; }
    // The native error's text form; empty when there is none.
    std::string toString() const;

private:
    std::shared_ptr<const TorvinError> mError;
};

std::ostream& operator<<(std::ostream& out, const TorvinCppError& error);

} // namespace Base
} // namespace QZ::Torvin
