// fuzz-deps: torvin_sdk tavo_platform_linux
// Arbitrary bytes as the application's information file: loaded (or refused), then read for
// switches of every kind; the same bytes through the text-as-boolean rule.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/TorvinFuzzLog.h"
#include "sdk/torvin/core/TorvinCppApplicationConfiguration.h"
#include "fuzz/support/FuzzSdkDrivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietTorvinLogOnce();
    using QZ::Torvin::Base::TorvinCppApplicationConfiguration;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)TorvinCppApplicationConfiguration::textAsBool(bytes);
    if (TorvinCppApplicationConfiguration::loadInformation(bytes)) {
        for (const char* key : {"TorvinAgeComplianceEnabled", "a", "", "enabled"}) {
            bool value = true;
            (void)TorvinCppApplicationConfiguration::getConfigValue(key, value);
        }
    }
    return 0;
}
