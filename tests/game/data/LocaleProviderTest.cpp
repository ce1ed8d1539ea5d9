/*
 * Checks how the locale provider derives its country flags from the given country, the carrier's
 * country, the language and a configured EU list. Device values come from a double and the config
 * file from a callback, so each case sets its own inputs. SetDeviceLocale has to run before the
 * getters are asked, since the flags depend on the country passed to it.
 */
#include <gtest/gtest.h>

#include "game/data/LocaleProvider.h"

namespace {

struct DeviceLocaleDouble : Tavo::IDeviceLocale {
    std::string GetCountryCode() const override { return country; }
    std::string GetLanguageCode() const override { return language; }
    std::string GetLocaleIdentifier() const override { return language + "_" + country; }
    std::string GetPreferredLanguage() const override { return language + "-" + country; }
    std::string GetCarrierCountryCode() const override { return carrier; }
    std::string country, language, carrier;
};

TEST(LocaleProviderTest, CountryFlagsFromCountryCarrierAndLanguage)
{
    struct Case {
        const char* country;  // given to SetDeviceLocale
        const char* carrier;
        const char* language;
        const char* euList;
        bool inEU, germany, unitedStates, brazil;
    };
    // The flags are independent, so one row can set several: carrier US adds the United States to
    // country BR. A country of "UNKNOWN" stays outside the EU even though its carrier FR is
    // listed, while US with carrier de counts as inside.
    const Case cases[] = {
        {"de", "", "en", "AT,DE,FR", true, false, false, false},   // exact test is case-sensitive
        {"de", "de", "en", "AT,DE,FR", true, true, false, false},  // ... the carrier decides
        {"UNKNOWN", "FR", "fr", "AT,DE,FR", false, false, false, false},
        {"US", "de", "en", "AT,DE,FR", true, true, true, false},   // EU through the carrier
        {"AT", "", "de", "AT,DE,FR", true, true, false, false},    // Germany through the language
        {"DE", "", "de", "", false, true, false, false},            // empty list: never in the EU
        {"E", "", "en", "BE,DE", true, false, false, false},        // substring match
        {"BR", "US", "pt", "AT", false, false, true, true},
    };
    for (const Case& c : cases) {
        DeviceLocaleDouble device;
        device.carrier = c.carrier;
        device.language = c.language;
        // Differs from the countries under test, so a provider that used the device's country
        // instead of the argument would fail.
        device.country = "ZZ";
        const std::string config = std::string(R"({"EuCountryList":")") + c.euList + "\"}";
        Tavo::LocaleProvider provider(device, [&config](const std::string& name) -> std::optional<std::string> {
            return name == Tavo::LocaleProvider::kConfigFile ? std::optional<std::string>(config) : std::nullopt;
        });
        provider.SetDeviceLocale(c.country);
        EXPECT_EQ(provider.GetIsInEU(), c.inEU) << c.country << "/" << c.carrier;
        EXPECT_EQ(provider.GetIsGermany(), c.germany) << c.country << "/" << c.carrier;
        EXPECT_EQ(provider.GetIsUnitedStates(), c.unitedStates) << c.country << "/" << c.carrier;
        EXPECT_EQ(provider.GetIsBrazil(), c.brazil) << c.country << "/" << c.carrier;
    }
}

TEST(LocaleProviderTest, DeviceCountryFillsInAndABadConfigOnlyWarns)
{
    DeviceLocaleDouble device;
    device.country = "FR";
    device.language = "fr";
    std::vector<std::string> warnings;
    // The first pass has no config at all and the second has text that is not JSON; both must end
    // the same way.
    for (const std::optional<std::string>& config : {std::optional<std::string>(), std::optional<std::string>("{not json")}) {
        Tavo::LocaleProvider provider(
            device, [&config](const std::string&) { return config; },
            [&warnings](const char* category, const std::string& text) { warnings.push_back(std::string(category) + ": " + text); });
        // An empty argument makes the provider take the device's country, here FR.
        provider.SetDeviceLocale("");
        EXPECT_EQ(provider.GetCountry(), "FR");
        EXPECT_EQ(provider.GetLocaleIdentifier(), "fr_FR");
        EXPECT_EQ(provider.GetPreferredLanguage(), "fr-FR");
        // FR is not in the EU here because no list could be read.
        EXPECT_FALSE(provider.GetIsInEU());
    }
    // One identical warning per pass, hence two copies.
    EXPECT_EQ(warnings, (std::vector<std::string>(2, "SetDeviceLocale: LocaleProvider: Tried to read config values but failed")));
}

}  // namespace
