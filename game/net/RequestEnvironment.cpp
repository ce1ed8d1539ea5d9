/*
 * Keeps one borrowed pointer for the whole process; replacing it deletes nothing, and crash-report
 * values set while it is null are dropped.
 */
#include "game/net/RequestEnvironment.h"

namespace Tavo {

namespace {
IRequestEnvironment* gRequestEnvironment = nullptr;
}

void SetRequestEnvironment(IRequestEnvironment* environment)
{
    gRequestEnvironment = environment;
}

IRequestEnvironment* GetRequestEnvironment()
{
    return gRequestEnvironment;
}

void SetCrashReportValue(const std::string& key, const std::string& value)
{
    if (gRequestEnvironment) {
        gRequestEnvironment->SetCrashReportValue(key, value);
    }
}

} // namespace Tavo
