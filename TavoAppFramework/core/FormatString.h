#pragma once

// printf-style formatting into strings, and the trace hooks.

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>

#if defined(__GNUC__) || defined(__clang__)
#define TAVO_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define TAVO_PRINTF_FORMAT(formatIndex, firstArg)
#endif

namespace Tavo {

// Short texts are formatted on the stack (160 units); longer ones on the heap
// in buffers that double from 320 units. The largest buffer tried holds
// 1,310,720 units: a narrow text that still does not fit is cut to 1,310,719
// bytes, a wide one (and any formatting error at that size) gives "".
std::string FormatString(const char* format, ...) TAVO_PRINTF_FORMAT(1, 2);
std::string VFormatString(const char* format, va_list arguments);
std::wstring FormatWideString(const wchar_t* format, ...);
std::wstring VFormatWideString(const wchar_t* format, va_list arguments);

// Debug trace hooks: they accept a printf-style format and print nothing, unless a sink is set
// (a build with the debug tools, a test), which then gets each narrow trace line formatted. Trace
// lines are a developer's: the player's build sets no sink.
void DebugTrace(const char* format, ...) TAVO_PRINTF_FORMAT(1, 2);
void DebugTraceWide(const wchar_t* format, ...);
// Sets the sink (none: nothing); called from any thread, as the trace is.
void SetDebugTraceSink(std::function<void(const std::string& line)> sink);

// Buffer sizes used by the formatters, in units.
inline constexpr std::size_t kFormatStackUnits = 160;
inline constexpr std::size_t kFormatMaxUnits = 1310720;

} // namespace Tavo
