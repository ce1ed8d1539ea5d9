#pragma once
// The log of the in-house ad-serving component: level name, ": " and the message, for levels at
// or below the threshold (WARN at start).
#include <functional>
#include <string>

namespace Vexlin::ServicePlatform {

enum MosselLogLevel : int { kMosselFatal = 0, kMosselError = 1, kMosselWarn = 2, kMosselInfo = 3, kMosselDebug = 4 };

void SetMosselLogLevel(int level);
int GetMosselLogLevel();
// Where the lines go (the console when empty).
void SetMosselLogSink(std::function<void(const std::string& line)> sink);
void MosselLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Vexlin::ServicePlatform
