// fuzz-deps: torvin_sdk tavo_platform_linux
// Arbitrary bytes as the identity proxy's geo age requirements reply and as the stored copy the
// age-compliance service reads back: each is read or refused with a reason, never a crash; read
// requirements answer the compliance question for any birth date.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <json/json.h>

#include "fuzz/support/TorvinFuzzLog.h"
#include "sdk/torvin/core/TorvinCppAgeComplianceService.h"
#include "fuzz/support/FuzzSdkDrivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietTorvinLogOnce();
    using QZ::Torvin::Base::TorvinCppAgeComplianceImpl;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Json::Value requirements;
    const QZ::Torvin::Base::TorvinCppError error = TorvinCppAgeComplianceImpl::readRequirementsReply(200, bytes, requirements);
    if (error.isError() && error.getReason().empty())
        std::abort();  // a refusal always says why
    // The stored copy is the requirements object itself.
    Json::Value stored;
    std::string parseErrors;
    const Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (reader->parse(bytes.data(), bytes.data() + bytes.size(), &stored, &parseErrors))
        (void)TorvinCppAgeComplianceImpl::isInvalidRequirements(stored);
    if (!error.isError()) {
        const time_t now = 1700000000;
        for (const time_t birth : {static_cast<time_t>(0), now - 13 * 366 * 86400, now, static_cast<time_t>(-1)})
            (void)TorvinCppAgeComplianceImpl::isCompliant(birth, requirements.get("minLegalRegAge", 13).asUInt(), now);
    }
    return 0;
}
