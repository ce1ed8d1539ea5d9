/*
 * Formats a diagnostic line and passes it to one replaceable sink, or to stderr while none is set.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace cocos2d {

namespace {
std::function<void(const std::string&)>& EngineLogSink()
{
    static std::function<void(const std::string&)> sink;
    return sink;
}
} // namespace

void log(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Cuts longer text to 1023 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (EngineLogSink())
        EngineLogSink()(buffer);
    else
        std::fprintf(stderr, "%s\n", buffer);
}

// An empty function brings stderr back.
void setLogSink(std::function<void(const std::string&)> sink)
{
    EngineLogSink() = std::move(sink);
}

} // namespace cocos2d
