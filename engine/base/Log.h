#pragma once

#include <functional>
#include <string>

namespace cocos2d {

// The engine layer's diagnostic line (printf-style). Goes to stderr unless the application
// installs its own sink, typically the framework's support log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setLogSink(std::function<void(const std::string&)> sink);

} // namespace cocos2d
