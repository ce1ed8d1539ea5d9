#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tavo {

// The machine's hardware name ("Unknown" when it cannot be read).
std::string GetHardwareModel();
// The platform name the game server knows this client family by.
std::string GetPlatformName();
// Seconds since 1970 when the Documents folder was made (its status change
// time), else now; computed once per process.
int64_t GetInstallTime(const std::string& documentsFolder);
// Whether an operating-system version (dotted numbers) is at least `minimum`,
// compared number by number ("10.2.1" < "10.3" <= "11.0").
bool IsVersionAtLeast(const std::string& version, const std::string& minimum);

// An exception report for the game server: the address and the form body.
struct ExceptionReport {
    std::string url;
    std::string body;
};

// The live environment's server, used when no other is known.
constexpr const char* kLiveServerUrl = "https://game.vantrelle.example/";

// Builds the report of an uncaught exception: the stack lines, the name and
// the reason, percent-encoded as the form field "exception".
ExceptionReport BuildExceptionReport(const std::string& baseUrl, const std::string& name, const std::string& reason,
                                     const std::vector<std::string>& stackLines);

// Sends a report and waits at most `timeoutSeconds` for the answer; false when it could not.
using ExceptionReportSender = std::function<bool(const ExceptionReport& report, int timeoutSeconds)>;

// The symbol lines of the calling thread's stack, innermost first.
using ExceptionStackSource = std::function<std::vector<std::string>()>;

// Installs the last-chance handler for uncaught exceptions: it reports the
// exception with the crashing thread's stack (from `stack`, none without it) to
// the server named by `baseUrl` (the live server when that gives nothing)
// through `sender`, then lets the process end.
void InstallUncaughtExceptionHandler(ExceptionReportSender sender, std::function<std::string()> baseUrl,
                                     ExceptionStackSource stack = nullptr);

// The report the installed handler sends for the exception being handled now.
ExceptionReport CurrentExceptionReport();

} // namespace Tavo
