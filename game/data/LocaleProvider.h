#pragma once

// Where the device is: the country for legal and store decisions, the
// carrier's country, the language and locale, and whether the device counts
// as being in the EU, Brazil, Germany or the United States. The EU decision
// uses the country list of "coppa_config.json".

#include <functional>
#include <optional>
#include <string>

namespace Tavo {

// The device's locale as the platform reports it.
class IDeviceLocale {
public:
    virtual ~IDeviceLocale() = default;
    virtual std::string GetCountryCode() const = 0;
    virtual std::string GetLanguageCode() const = 0;
    virtual std::string GetLocaleIdentifier() const = 0;
    virtual std::string GetPreferredLanguage() const = 0;
    // Empty or "UNKNOWN" without a cellular carrier.
    virtual std::string GetCarrierCountryCode() const = 0;
};

class LocaleProvider {
public:
    static constexpr const char* kConfigFile = "coppa_config.json";

    // Reads a configuration file whole (resource pack first, then the files);
    // nothing when it cannot be read.
    using ConfigReader = std::function<std::optional<std::string>(const std::string& name)>;
    // Support-log warnings: category and text.
    using WarningSink = std::function<void(const char* category, const std::string& text)>;

    LocaleProvider(const IDeviceLocale& device, ConfigReader reader, WarningSink warnings = {});

    // The process-wide provider, created empty on first use: it reports no
    // country until the application gives it its sources and calls
    // SetDeviceLocale. Main thread only.
    static LocaleProvider& GetInstance();
    // Replaces the device (not owned; null: a device that reports nothing),
    // the configuration reader and the warning sink.
    void SetSources(const IDeviceLocale* device, ConfigReader reader, WarningSink warnings = {});

    // Fills every member; an empty country takes the device's.
    void SetDeviceLocale(const std::string& country);

    // The EU country list of a configuration text ("$.EuCountryList"); empty
    // when the text is not JSON or has no such string.
    static std::string ReadEuCountryList(const std::string& configText, bool& valid);

    bool IsInEU(const std::string& euList);
    bool IsCountry(const std::string& code);

    const std::string& GetCountry() const { return mCountry; }
    const std::string& GetCarrierCountry() const { return mCarrierCountry; }
    const std::string& GetLanguage() const { return mLanguage; }
    const std::string& GetLocaleIdentifier() const { return mLocaleIdentifier; }
    const std::string& GetPreferredLanguage() const { return mPreferredLanguage; }
    bool GetIsInEU() const { return mInEU; }
    bool GetIsBrazil() const { return mIsBrazil; }
    bool GetIsGermany() const { return mIsGermany; }
    bool GetIsUnitedStates() const { return mIsUnitedStates; }

private:
    LocaleProvider();

    const IDeviceLocale* mDevice;
    ConfigReader mReader;
    WarningSink mWarnings;
    std::string mCountry;
    std::string mCarrierCountry;
    std::string mLanguage;
    std::string mLocaleIdentifier;
    std::string mPreferredLanguage;
    bool mInEU = false;
    bool mIsBrazil = false;
    bool mIsGermany = false;
    bool mIsUnitedStates = false;
};

}  // namespace Tavo
