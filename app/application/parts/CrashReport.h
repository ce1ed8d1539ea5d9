#pragma once

// Crash-report keys: the platform's crash-report client keeps the last value
// of each named key and, when asked, logs a custom event with the same key and
// value. Every key write also refreshes "PlayerId".
//
// Keys and values must never carry secrets (access tokens, passwords): the
// crash-report client uploads them as they are.

#include <functional>
#include <string>

namespace Tavo {

class IAppPlatformServices;

// The client the keys go to (null: keys are dropped) and where the current
// player id comes from (null: "PlayerId" is written empty). Both are set by
// the application while it lives.
void SetCrashReportClient(IAppPlatformServices* client);
void SetCrashReportPlayerIdSource(std::function<std::string()> source);

// Sets the key, refreshes "PlayerId", and logs a custom event when withEvent
// is set and the value is not empty.
void SetCrashReportValue(const char* key, const char* value, bool withEvent);
void SetCrashReportValue(const std::string& key, const std::string& value, bool withEvent);

// A breadcrumb line for the next crash report.
void AddCrashReportLog(const char* text);

} // namespace Tavo
