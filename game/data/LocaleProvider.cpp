/*
 * Takes a snapshot of where the device says it is and derives four yes/no answers from it: EU,
 * Brazil, Germany and the United States. SetDeviceLocale drives this: it copies the device's
 * values, has the configuration reader fetch the EU country list, then runs the checks on the
 * copies. The flags change only there, so after SetSources the old answers stand until
 * SetDeviceLocale runs again. Both checks fall back from the country to the carrier's country.
 */
#include "game/data/LocaleProvider.h"

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"

namespace Tavo {

namespace {

// Expects text that is already uppercase; "unknown" in small letters would pass for a country.
bool LocaleIsNoCountry(const std::string& upper)
{
    return upper.empty() || upper == "UNKNOWN";
}

// A device that reports nothing: no country, carrier or language.
class SilentDeviceLocale final : public IDeviceLocale {
public:
    std::string GetCountryCode() const override { return {}; }
    std::string GetLanguageCode() const override { return {}; }
    std::string GetLocaleIdentifier() const override { return {}; }
    std::string GetPreferredLanguage() const override { return {}; }
    std::string GetCarrierCountryCode() const override { return {}; }
};

// Stands in for a null device. The static object lives until the process ends, so the other
// methods can call mDevice without a null test.
const IDeviceLocale& SilentDevice()
{
    static const SilentDeviceLocale device;
    return device;
}

}  // namespace

LocaleProvider::LocaleProvider(const IDeviceLocale& device, ConfigReader reader, WarningSink warnings)
    : mDevice(&device), mReader(std::move(reader)), mWarnings(std::move(warnings))
{
}

LocaleProvider::LocaleProvider() : mDevice(&SilentDevice()) {}

LocaleProvider& LocaleProvider::GetInstance()
{
    static LocaleProvider instance;
    return instance;
}

void LocaleProvider::SetSources(const IDeviceLocale* device, ConfigReader reader, WarningSink warnings)
{
    mDevice = device != nullptr ? device : &SilentDevice();
    mReader = std::move(reader);
    mWarnings = std::move(warnings);
}

// `valid` tells a text that is not JSON from one that merely lacks the list: "{}" returns an empty
// list with `valid` true.
std::string LocaleProvider::ReadEuCountryList(const std::string& configText, bool& valid)
{
    std::string text = configText;
    StructuredData config;
    valid = JsonReader().Parse(text.data(), text.data() + text.size(), config, nullptr) && config.IsFinished();
    if (!valid)
        return {};
    const char* list = config.GetString("$.EuCountryList", "");
    return list != nullptr ? list : "";
}

void LocaleProvider::SetDeviceLocale(const std::string& country)
{
    mCountry = country.empty() ? mDevice->GetCountryCode() : country;
    mCarrierCountry = mDevice->GetCarrierCountryCode();
    mLanguage = mDevice->GetLanguageCode();
    mPreferredLanguage = mDevice->GetPreferredLanguage();
    mLocaleIdentifier = mDevice->GetLocaleIdentifier();
    std::string euList;
    bool valid = false;
    // Calling an empty std::function throws, hence the test; a missing reader then counts as a
    // failed read.
    const std::optional<std::string> config = mReader ? mReader(kConfigFile) : std::nullopt;
    if (config)
        euList = ReadEuCountryList(*config, valid);
    if (!valid && mWarnings)
        mWarnings("SetDeviceLocale", "LocaleProvider: Tried to read config values but failed");
    // The checks come last because they compare against the members filled above.
    mInEU = IsInEU(euList);
    mIsBrazil = IsCountry("BR");
    mIsGermany = IsCountry("DE");
    mIsUnitedStates = IsCountry("US");
}

bool LocaleProvider::IsInEU(const std::string& euList)
{
    if (euList.empty())
        return false;
    const std::string country = UppercaseString(mCountry);
    if (LocaleIsNoCountry(country))
        return false;
    if (euList.find(country) != std::string::npos)
        return true;
    if (mCarrierCountry.empty())
        mCarrierCountry = mDevice->GetCarrierCountryCode();
    const std::string carrier = UppercaseString(mCarrierCountry);
    return !LocaleIsNoCountry(carrier) && euList.find(carrier) != std::string::npos;
}

// Country "AT", no carrier and language "de" give true for "DE": the language code is compared as
// if it were a country.
bool LocaleProvider::IsCountry(const std::string& code)
{
    if (!mCountry.empty() && mCountry == code)
        return true;
    if (mCarrierCountry.empty())
        mCarrierCountry = mDevice->GetCarrierCountryCode();
    if (mLanguage.empty())
        mLanguage = mDevice->GetLanguageCode();
    const std::string carrier = UppercaseString(mCarrierCountry);
    if (!carrier.empty() && carrier == code)
        return true;
    const std::string language = UppercaseString(mLanguage);
    return !language.empty() && language == code;
}

}  // namespace Tavo
