/*
 * Gathers what the push service needs to know about a device and turns it into the registration
 * JSON. The default constructor fills in what the machine itself reports, and the longer
 * constructor delegates to it before adding the player's values. setDisabled pairs the flag with a
 * reason text, and convertToDictionary later decides which fields go out. Nothing here locks, so
 * code that shares a config between threads must guard it.
 */
#include "sdk/torvin/push/QZDPPushConfig.h"

#include <cstdlib>
#include <fstream>

#include "TavoAppFramework/app/MachineDriver.h"
#include "sdk/torvin/base/TorvinApplicationEnvironment.h"
#include "sdk/torvin/base/TorvinUtility.h"

namespace QZ::Torvin {

namespace {

// The device's time zone name: TZ, else the system's /etc/timezone, else "UTC".
std::string DeviceTimeZone()
{
    // An empty TZ counts as unset. POSIX allows a colon before the name, so ":Europe/Paris" gives
    // "Europe/Paris".
    if (const char* tz = std::getenv("TZ"); tz && *tz)
        return *tz == ':' ? std::string(tz + 1) : std::string(tz);
    std::ifstream in("/etc/timezone");
    std::string name;
    // If the file cannot be opened, the read fails and the name stays empty, which selects "UTC"
    // below.
    std::getline(in, name);
    return name.empty() ? std::string("UTC") : name;
}

} // namespace

QZDPPushConfig::QZDPPushConfig()
{
    Tavo::MachineNames name;
    const bool haveName = Tavo::GetMachineNames(name);
    deviceType = "LINUX";
    operatingSystem = haveName ? std::string(name.release) : std::string();
    manufacturer = "unknown";
    model = haveName ? std::string(name.machine) : std::string();
    locale = TorvinApplicationEnvironment::getStandardDeviceLocale();
    timezone = DeviceTimeZone();
}

QZDPPushConfig::QZDPPushConfig(std::optional<std::string> alias, std::optional<std::string> token,
                               std::optional<std::string> birthMonth, bool useSandbox, std::optional<double> quietStart,
                               std::optional<double> quietEnd)
    : QZDPPushConfig()
{
    userAlias = std::move(alias);
    registrationIdentifier = std::move(token);
    dateOfBirth = std::move(birthMonth);
    sandbox = useSandbox;
    silentIntervalStart = quietStart;
    silentIntervalEnd = quietEnd;
}

std::string QZDPPushConfig::reasonText(int reason)
{
    switch (reason) {
    case kGameServer: return "game_server";
    case kClientRegisterFailure: return "client_register_failure";
    default: return "opt_out";
    }
}

void QZDPPushConfig::setDisabled(bool on, int reason)
{
    disabled = on;
    if (on)
        disabledReason = reasonText(reason);
}

Json::Value QZDPPushConfig::convertToDictionary() const
{
    Json::Value body(Json::objectValue);
    // A field without a value is left out of the object altogether instead of being sent as null
    // or as empty text.
    auto put = [&body](const char* key, const std::optional<std::string>& value) {
        if (value)
            body[key] = *value;
    };
    put("userAlias", userAlias);
    put("deviceType", deviceType);
    put("operatingSystem", operatingSystem);
    put("manufacturer", manufacturer);
    // The token is raw bytes that need not be valid text, so it is spelled out for JSON: the bytes
    // 0x0A 0xFF become "0aff".
    if (registrationIdentifier)
        body["registrationIdentifier"] = TorvinUtility::convertDataToHexStr(*registrationIdentifier);
    put("deviceIdentifier", deviceIdentifier);
    put("model", model);
    put("appVersion", appVersion);
    put("locale", locale);
    put("timezone", timezone);
    if (silentIntervalStart)
        body["silentIntervalStart"] = *silentIntervalStart;
    if (silentIntervalEnd)
        body["silentIntervalEnd"] = *silentIntervalEnd;
    put("dateOfBirth", dateOfBirth);
    // Both flags travel as the strings "true" and "false", not as JSON booleans.
    body["disabled"] = disabled ? "true" : "false";
    // setDisabled(false, ...) keeps the old reason, so the flag is checked too; a reason left over
    // from earlier is not sent for an enabled device.
    if (disabled && disabledReason)
        body["disabledReason"] = *disabledReason;
    body["sandbox"] = sandbox ? "true" : "false";
    return body;
}

} // namespace QZ::Torvin
