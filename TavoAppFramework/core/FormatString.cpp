/*
 * Formats printf-style text by trying a stack buffer first and then ever larger heap buffers, and
 * passes trace lines to an optional sink. The variadic functions only wrap their va_list
 * counterparts. DebugTrace and SetDebugTraceSink share one sink guarded by a mutex, so a sink is
 * never replaced while a line is being delivered to it.
 */
#include "TavoAppFramework/core/FormatString.h"

#include <cstdio>
#include <cwchar>
#include <memory>
#include <mutex>

namespace Tavo {

namespace {

// Heap buffers double from twice the stack size until they pass this bound.
constexpr std::size_t kFormatGrowthLimit = 999999;

struct TraceSink {
    std::mutex mutex;
    std::function<void(const std::string&)> sink;
};

TraceSink& GetTraceSink()
{
    // Built on first use, so tracing also works from the static initialisers of other sources.
    static TraceSink trace;
    return trace;
}

} // namespace

std::string VFormatString(const char* format, va_list arguments) {
    if (!format)
        return std::string();

    char stackBuffer[kFormatStackUnits];
    va_list copy;
    // Each formatting call consumes its va_list, so every attempt works on a fresh copy and leaves
    // the original for the next one.
    va_copy(copy, arguments);
    const int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
    va_end(copy);
    if (needed >= 0 && static_cast<std::size_t>(needed) < sizeof stackBuffer)
        return std::string(stackBuffer, static_cast<std::size_t>(needed));

    std::size_t size = kFormatStackUnits;
    while (size <= kFormatGrowthLimit) {
        // A text of 500 characters fails at 160 and 320 units and fits at 640. The last round
        // starts at 655,360, below the limit, and tries 1,310,720.
        size *= 2;
        auto heapBuffer = std::make_unique<char[]>(size + 1);
        va_copy(copy, arguments);
        const int length = std::vsnprintf(heapBuffer.get(), size, format, copy);
        va_end(copy);
        if (length >= 0 && static_cast<std::size_t>(length) < size)
            return std::string(heapBuffer.get(), static_cast<std::size_t>(length));
        if (size > kFormatGrowthLimit) {
            // A negative length is a formatting error, not a long text, so there is nothing usable
            // to keep.
            if (length < 0)
                return std::string();
            // Still too long at the largest size: keep what fit.
            return std::string(heapBuffer.get(), size - 1);
        }
    }
    return std::string();
}

std::string FormatString(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string result = VFormatString(format, arguments);
    va_end(arguments);
    return result;
}

std::wstring VFormatWideString(const wchar_t* format, va_list arguments) {
    if (!format)
        return std::wstring();

    wchar_t stackBuffer[kFormatStackUnits];
    va_list copy;
    va_copy(copy, arguments);
    // The wide formatter reports a buffer that is too small as an error.
    int length = std::vswprintf(stackBuffer, kFormatStackUnits, format, copy);
    va_end(copy);
    if (length >= 0 && static_cast<std::size_t>(length) < kFormatStackUnits)
        return std::wstring(stackBuffer, static_cast<std::size_t>(length));

    std::size_t size = kFormatStackUnits;
    // A negative result does not tell a short buffer from a bad format, so both are retried until
    // the size limit ends the loop.
    while (size <= kFormatGrowthLimit) {
        size *= 2;
        auto heapBuffer = std::make_unique<wchar_t[]>(size + 1);
        va_copy(copy, arguments);
        length = std::vswprintf(heapBuffer.get(), size, format, copy);
        va_end(copy);
        if (length >= 0 && static_cast<std::size_t>(length) < size)
            return std::wstring(heapBuffer.get(), static_cast<std::size_t>(length));
    }
    return std::wstring();
}

std::wstring FormatWideString(const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::wstring result = VFormatWideString(format, arguments);
    va_end(arguments);
    return result;
}

void DebugTrace(const char* format, ...)
{
    TraceSink& trace = GetTraceSink();
    std::lock_guard<std::mutex> lock(trace.mutex);
    // Without a sink the line is not formatted at all.
    if (!trace.sink)
        return;
    va_list arguments;
    va_start(arguments, format);
    const std::string line = VFormatString(format, arguments);
    va_end(arguments);
    // Runs with the mutex held: a sink that calls DebugTrace or SetDebugTraceSink would lock it a
    // second time on the same thread.
    trace.sink(line);
}

void SetDebugTraceSink(std::function<void(const std::string& line)> sink)
{
    TraceSink& trace = GetTraceSink();
    std::lock_guard<std::mutex> lock(trace.mutex);
    trace.sink = std::move(sink);
}

void DebugTraceWide(const wchar_t* /*format*/, ...) {}

} // namespace Tavo
