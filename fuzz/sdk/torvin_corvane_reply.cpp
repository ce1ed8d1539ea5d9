// fuzz-deps: torvin_sdk tavo_platform_linux
// Arbitrary bytes as a Corvane server's reply: the reply reader, then what the start-up sequence
// and the environment read of a director reply (server URLs, ids, the archived record read
// back), and the geo-IP service's minimum age; the same bytes through the SDK's Base64 and JSON
// text helpers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/support/TorvinFuzzLog.h"
#include "sdk/torvin/base/TorvinApplicationEnvironment.h"
#include "sdk/torvin/base/TorvinUtility.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironmentUpdater.h"
#include "sdk/torvin/corvane/TorvinCorvaneNetwork.h"
#include "sdk/torvin/corvane/TorvinEnvironmentDataContainer.h"
#include "fuzz/support/FuzzSdkDrivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietTorvinLogOnce();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)QZ::Torvin::TorvinUtility::base64DataFromString(bytes);
    if (std::optional<Json::Value> parsed = QZ::Torvin::TorvinUtility::convertJSONStringToObject(bytes))
        (void)QZ::Torvin::TorvinUtility::convertObjectToJSONString(*parsed);
    std::optional<Json::Value> json;
    std::optional<QZ::Torvin::TorvinError> error;
    QZ::Torvin::TorvinCorvaneResponse::parseBody(bytes, json, error);
    if (error)
        (void)error->description();
    int age = 0;
    QZ::Torvin::TorvinApplicationEnvironment::readAgeRequirement(json, age);
    if (!json)
        return 0;
    QZ::Torvin::TorvinEnvironmentDataContainer record;
    record.directionResponse = *json;
    record.serverUrls = QZ::Torvin::TorvinCorvaneEnvironmentUpdater::serverUrlsOf(*json);
    (void)record.getSellId();
    (void)record.getQZHardwareId();
    (void)record.getKestromClientSecret();
    (void)record.getLatestAppVersionCheckResult();
    (void)record.getTrackingPostInterval();
    (void)record.isFeatureDisabled("push");
    (void)record.getServerUrlWithKey("corvane.user");
    // The reply as a stored record, read back.
    QZ::Torvin::TorvinEnvironmentDataContainer back = QZ::Torvin::TorvinEnvironmentDataContainer::unarchive(*json);
    (void)back.getKeysOfDifferences(record);
    return 0;
}
