/*
 * Forwards crash keys, events and log lines to one process-wide client. The pointer is not owned
 * here, so it has to be reset to null before the client is destroyed.
 */
#include "app/application/parts/CrashReport.h"

#include "app/application/parts/AppGameSeams.h"

namespace Tavo {

namespace {

IAppPlatformServices* gCrashReportClient = nullptr;

std::function<std::string()>& CrashReportPlayerIdSource()
{
    static std::function<std::string()> source;
    return source;
}

} // namespace

void SetCrashReportClient(IAppPlatformServices* client)
{
    gCrashReportClient = client;
}

void SetCrashReportPlayerIdSource(std::function<std::string()> source)
{
    CrashReportPlayerIdSource() = std::move(source);
}

void SetCrashReportValue(const std::string& key, const std::string& value, bool withEvent)
{
    if (!gCrashReportClient)
        return;
    gCrashReportClient->SetCrashKey(key, value);
    const auto& source = CrashReportPlayerIdSource();
    gCrashReportClient->SetCrashKey("PlayerId", source ? source() : std::string());
    if (withEvent && !value.empty())
        gCrashReportClient->LogCrashEvent(key, value);
}

void SetCrashReportValue(const char* key, const char* value, bool withEvent)
{
    // Null becomes an empty string, because a std::string must not be built from a null pointer.
    // An empty value still overwrites the key but logs no event.
    SetCrashReportValue(std::string(key ? key : ""), std::string(value ? value : ""), withEvent);
}

void AddCrashReportLog(const char* text)
{
    if (gCrashReportClient && text)
        gCrashReportClient->SendCrashLog(text);
}

} // namespace Tavo
