/*
 * Formats printf-style messages and hands each finished line to one process-wide sink or to
 * standard output. The threshold is atomic and read before any formatting, so a filtered message
 * takes no lock.
 */
#include "game/ads/serviceplatform/MosselLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Vexlin::ServicePlatform {

namespace {

std::atomic<int> gMosselLogLevel{kMosselWarn};
std::mutex gMosselLogMutex;
std::function<void(const std::string&)> gMosselLogSink;

const char* levelName(int level)
{
    static const char* const kNames[] = {"FATAL", "ERROR", "WARN", "INFO", "DEBUG"};
    // The range check keeps an unlisted level, such as -1 or 5, from indexing outside the table.
    return level >= 0 && level <= kMosselDebug ? kNames[level] : "UNKNOWN";
}

} // namespace

void SetMosselLogLevel(int level)
{
    gMosselLogLevel = level;
}

int GetMosselLogLevel()
{
    return gMosselLogLevel;
}

void SetMosselLogSink(std::function<void(const std::string& line)> sink)
{
    std::lock_guard lock(gMosselLogMutex);
    gMosselLogSink = std::move(sink);
}

void MosselLog(int level, const char* format, ...)
{
    if (level > gMosselLogLevel)
        return;
    // Longer messages are cut at 4000 bytes.
    char message[4000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    const std::string line = std::string(levelName(level)) + ": " + message;
    // The sink runs with this non-recursive mutex held, so it must not replace the sink or log a
    // line that passes the threshold.
    std::lock_guard lock(gMosselLogMutex);
    if (gMosselLogSink)
        gMosselLogSink(line);
    else
        std::printf("%s\n", line.c_str());
}

} // namespace Vexlin::ServicePlatform
