// fuzz-deps: torvin_sdk tavo_platform_linux
// Arbitrary bytes as the tracking store's kept sessions: read as one session and as the queue,
// and what is accepted encoded again and read back to the same number of sessions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/support/TorvinFuzzLog.h"
#include "sdk/torvin/base/TorvinUtility.h"
#include "sdk/torvin/tracking/TorvinTrackingSession.h"
#include "fuzz/support/FuzzSdkDrivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietTorvinLogOnce();
    using QZ::Torvin::TorvinTrackingSessionReader;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::optional<Json::Value> parsed = QZ::Torvin::TorvinUtility::convertJSONStringToObject(bytes);
    if (!parsed)
        return 0;
    std::string error;
    if (auto session = TorvinTrackingSessionReader::readSession(*parsed, error)) {
        std::string again;
        if (!TorvinTrackingSessionReader::readSession(session->encode(), again))
            std::abort();
    }
    std::vector<std::string> errors;
    if (auto queue = TorvinTrackingSessionReader::readQueue(*parsed, errors)) {
        std::vector<std::string> none;
        auto back = TorvinTrackingSessionReader::readQueue(TorvinTrackingSessionReader::encodeQueue(*queue), none);
        if (!back || back->size() != queue->size() || !none.empty())
            std::abort();
    }
    return 0;
}
