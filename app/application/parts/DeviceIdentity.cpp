/*
 * Answers questions about the device and the install, compares version strings, and turns an
 * uncaught exception into a form post for the game server. A terminate handler takes no arguments,
 * so InstallUncaughtExceptionHandler leaves the sender, the address source and the stack source in
 * function-local statics, where the handler finds them.
 */
#include "app/application/parts/DeviceIdentity.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <sys/stat.h>
#include <sys/utsname.h>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {

ExceptionReportSender& IdentityReportSender()
{
    static ExceptionReportSender sender;
    return sender;
}

std::function<std::string()>& IdentityReportBaseUrl()
{
    static std::function<std::string()> baseUrl;
    return baseUrl;
}

ExceptionStackSource& IdentityReportStack()
{
    static ExceptionStackSource stack;
    return stack;
}

[[noreturn]] void IdentityOnUncaughtException()
{
    const ExceptionReport report = CurrentExceptionReport();
    if (IdentityReportSender() && !IdentityReportSender()(report, 5))
        ConnectionLog::LogError(__LINE__, "OnUncaughtException", "Failed to send crash report");
    // A terminate handler must not return, so the process ends here whether or not the report went
    // out.
    std::abort();
}

} // namespace

std::string GetHardwareModel()
{
    utsname names {};
    if (uname(&names) != 0 || names.machine[0] == '\0')
        return "Unknown";
    return names.machine;
}

std::string GetPlatformName()
{
    return "iphone";
}

int64_t GetInstallTime(const std::string& documentsFolder)
{
    // -1 means not yet computed. The first call fixes the value, and a later call with another
    // folder gets the same answer.
    static int64_t installTime = -1;
    if (installTime != -1)
        return installTime;
    struct stat info {};
    if (!documentsFolder.empty() && stat(documentsFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        installTime = static_cast<int64_t>(info.st_ctime);
    else
        installTime = static_cast<int64_t>(std::time(nullptr));
    return installTime;
}

bool IsVersionAtLeast(const std::string& version, const std::string& minimum)
{
    const char* a = version.c_str();
    const char* b = minimum.c_str();
    while (*a || *b) {
        char* endA = nullptr;
        char* endB = nullptr;
        // A string that has run out counts as 0, so "11" is at least "11.0". For "10.2.1" against
        // "10.3" the first pass finds 10 twice, the second finds 2 against 3 and returns false.
        const unsigned long long x = *a ? std::strtoull(a, &endA, 10) : 0;
        const unsigned long long y = *b ? std::strtoull(b, &endB, 10) : 0;
        if (x != y)
            return x > y;
        a = endA ? endA : a;
        b = endB ? endB : b;
        // Skip to the next number; anything that is not a digit separates numbers.
        while (*a && (*a < '0' || *a > '9'))
            ++a;
        while (*b && (*b < '0' || *b > '9'))
            ++b;
    }
    return true;
}

ExceptionReport BuildExceptionReport(const std::string& baseUrl, const std::string& name, const std::string& reason,
                                     const std::vector<std::string>& stackLines)
{
    std::string text = "Objective C exception report\n***** Stack trace:\n";
    for (std::size_t i = 0; i < stackLines.size(); ++i)
        text += (i ? "\n" : "") + stackLines[i];
    text += "\n***** Exception\nName " + name + "\nReason " + reason + "\n";
    ExceptionReport report;
    // The path is appended as it is, so the base has to end in a slash, as kLiveServerUrl does.
    report.url = baseUrl + "iosUniversal/logClientError.php?client_version=99999";
    report.body = "exception=" + URLEncode(text);
    return report;
}

ExceptionReport CurrentExceptionReport()
{
    std::string name = "unknown", reason;
    if (std::exception_ptr current = std::current_exception()) {
        // Rethrowing is the way to get at the object behind an exception_ptr. Something not
        // derived from std::exception offers no text, so its reason stays empty.
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            name = "std::exception";
            reason = e.what();
        } catch (...) {
            name = "non-standard exception";
        }
    }
    std::string base = IdentityReportBaseUrl() ? IdentityReportBaseUrl()() : std::string();
    if (base.empty())
        base = kLiveServerUrl;
    // Where it happened is what a maintainer reads the report for.
    const std::vector<std::string> stack = IdentityReportStack() ? IdentityReportStack()() : std::vector<std::string>();
    return BuildExceptionReport(base, name, reason, stack);
}

void InstallUncaughtExceptionHandler(ExceptionReportSender sender, std::function<std::string()> baseUrl,
                                     ExceptionStackSource stack)
{
    // The three sources are stored before the handler is installed, so it finds them in place from
    // its first possible call.
    IdentityReportSender() = std::move(sender);
    IdentityReportBaseUrl() = std::move(baseUrl);
    IdentityReportStack() = std::move(stack);
    std::set_terminate(IdentityOnUncaughtException);
}

} // namespace Tavo
