#pragma once

// A step's message with a number put in: the message texts come from the flow files, so they
// are never used as a printf format. The first "%d" or "%i" takes the number, "%%" gives "%",
// every other character (another conversion included) stays as it is.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tavo {

// `capacity` 0: no limit; otherwise the result keeps at most capacity - 1 characters (the room
// of a buffer of that size with its terminator).
std::string FormatFtueCount(const std::string& message, int64_t value, size_t capacity);

} // namespace Tavo
