#pragma once

#include <string>

namespace KruspCore {

// Receives the trace lines of the rules core (they begin with "\nREPLAY : ").
// The host's logger drops them; a test or debug build may print or collect them.
class IErrorLogger {
public:
    virtual ~IErrorLogger() = default;
    virtual void LogError(const std::string& text) = 0;
};

} // namespace KruspCore
