// fuzz-deps: krusp_data
// A locale configuration file of any bytes: the provider reads its EU list or warns, and a device
// whose country occurs in the list it read always counts as being in the EU.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/LocaleProvider.h"

namespace {

struct FuzzDeviceLocale : Tavo::IDeviceLocale {
    std::string GetCountryCode() const override { return "DE"; }
    std::string GetLanguageCode() const override { return "de"; }
    std::string GetLocaleIdentifier() const override { return "de_DE"; }
    std::string GetPreferredLanguage() const override { return "de-DE"; }
    std::string GetCarrierCountryCode() const override { return ""; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    FuzzDeviceLocale device;
    int warnings = 0;
    Tavo::LocaleProvider provider(
        device, [&text](const std::string&) { return std::optional<std::string>(text); },
        [&warnings](const char*, const std::string&) { ++warnings; });
    provider.SetDeviceLocale("");
    bool valid = false;
    const std::string list = Tavo::LocaleProvider::ReadEuCountryList(text, valid);
    if (valid == (warnings != 0))
        __builtin_trap();
    if (provider.GetIsInEU() != (list.find("DE") != std::string::npos) || !provider.GetIsGermany())
        __builtin_trap();
    return 0;
}
