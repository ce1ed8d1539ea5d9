// fuzz-deps: vok_centralservices
// The central services' configuration text of any bytes (the shipped copy, which a server's tag
// may update) through the factory that reads it and builds the services from what it read: a
// text that is no JSON, the kill switch or an empty application id give the null services, any
// other text builds them without fault, and the settings read are the same on every read.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "fuzz/support/QuietPlatform.h"
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/services/CentralServicesFactory.h"
#include "sdk/vokcentralservices/services/NullServices.h"

namespace {

using vokcentralservices::HeaderMap;

// Requests are never answered (there is no server); no file is kept.
class SilentPlatform : public QuietPlatform {
public:
    void sendRequest(const std::string&, const std::string&, const HeaderMap&, const std::string&, std::int64_t,
                     RequestCallback) override {}
    void runAfter(std::int64_t, std::function<void()>) override {}
    bool removeFile(const std::string&) override { return false; }
    std::string getAppVersion() const override { return "2.0"; }
    std::string getBundleId() const override { return "com.example.fuzz"; }
    bool readFile(const std::string&, std::vector<std::uint8_t>&, std::size_t* size) override
    {
        if (size)
            *size = 0;
        return false;
    }
    void writeFile(const std::string&, std::size_t, const std::uint8_t*) override {}
    void md5(std::size_t, const std::uint8_t*, std::uint8_t out[16]) override
    {
        for (int i = 0; i < 16; ++i)
            out[i] = 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto platform = std::make_shared<SilentPlatform>();
    vokcentralservices::Json config;
    std::string error;
    const bool parsed = vokcentralservices::parseJson(vokcentralservices::minifyJson(text), config, error);
    if (parsed) {
        const vokcentralservices::CentralServicesConfig first =
            vokcentralservices::readCentralServicesConfig(config, "linux", "com.example.fuzz");
        const vokcentralservices::CentralServicesConfig again =
            vokcentralservices::readCentralServicesConfig(config, "linux", "com.example.fuzz");
        if (first.tagsEndpoint != again.tagsEndpoint || first.applicationId != again.applicationId ||
            first.realtimeEvaluation != again.realtimeEvaluation || first.killSwitch != again.killSwitch)
            __builtin_trap();
        // The consent record's attributes are always asked for.
        if (first.realtimeEvaluation.count("SDK_CONFIG_CONSENT") == 0)
            __builtin_trap();
    }
    vokcentralservices::CentralServicesBuilders builders;
    builders.bus = nullptr;
    std::shared_ptr<vokcentralservices::ICentralServices> services =
        vokcentralservices::createVokCentralServices(platform, {}, text, {}, builders);
    if (!services)
        __builtin_trap();
    const bool null = dynamic_cast<vokcentralservices::NullCentralServices*>(services.get()) != nullptr;
    if (!parsed && !null)
        __builtin_trap();
    if (parsed) {
        const vokcentralservices::CentralServicesConfig read =
            vokcentralservices::readCentralServicesConfig(config, "linux", "com.example.fuzz");
        if ((read.killSwitch || read.applicationId.empty()) && !null)
            __builtin_trap();
    }
    return 0;
}
