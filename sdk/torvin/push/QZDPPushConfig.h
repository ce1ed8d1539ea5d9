#pragma once

#include <optional>
#include <string>

#include <json/value.h>

namespace QZ::Torvin {

// One device registration with the push service: who (alias, birth month), which device and
// app, the push token, quiet hours, and whether the player takes notifications at all.
class QZDPPushConfig {
public:
    enum DisabledReason : int { kOptOut = 0, kGameServer = 1, kClientRegisterFailure = 2 };

    // The device's defaults: type, system version, maker, model, locale, time zone.
    QZDPPushConfig();
    QZDPPushConfig(std::optional<std::string> userAlias, std::optional<std::string> registrationIdentifier,
                   std::optional<std::string> dateOfBirth, bool sandbox,
                   std::optional<double> silentIntervalStart = std::nullopt,
                   std::optional<double> silentIntervalEnd = std::nullopt);

    // True sets the reason's text ("opt_out", "game_server", "client_register_failure"; an
    // unknown number is "opt_out"); false leaves the reason as it was.
    void setDisabled(bool disabled, int reason);
    static std::string reasonText(int reason);
    // The registration body: the fields that are set, "disabled" and "sandbox" always, the
    // token as lower-case hexadecimal; app id and country are not part of it.
    Json::Value convertToDictionary() const;

    std::optional<std::string> userAlias;
    std::optional<std::string> deviceType;
    std::optional<std::string> operatingSystem;
    std::optional<std::string> manufacturer;
    // The raw push token bytes.
    std::optional<std::string> registrationIdentifier;
    std::optional<std::string> deviceIdentifier;
    std::optional<std::string> model;
    std::optional<std::string> appId;
    std::optional<std::string> appVersion;
    std::optional<std::string> country;
    std::optional<std::string> locale;
    std::optional<std::string> timezone;
    std::optional<double> silentIntervalStart;
    std::optional<double> silentIntervalEnd;
    std::optional<std::string> dateOfBirth;  // "yyyy-MM"
    std::optional<std::string> disabledReason;
    bool disabled = false;
    bool sandbox = false;
};

} // namespace QZ::Torvin
