#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tavo {

// One "RareDudu" report: a gem used in a round (harvested) or a declined offer.
struct RareGemMetricsRecord {
    static constexpr const char* kReportName = "RareDudu";
    static constexpr const char* kReportVersion = "1.0";

    std::string mEnvironment;
    std::string mUserId;
    std::string mSessionId;
    std::string mGemId;
    // Always empty.
    std::string mSource;
    int32_t mStreak = 0;
    bool mHarvested = false;
    int32_t mTransactionCount = 0;
    int32_t mPrice = 0;
    int64_t mTotalXP = -1;

    bool operator==(const RareGemMetricsRecord&) const = default;
};

// The report's members in the order they are sent, as (name, text); the device id is the one the
// metrics services add.
std::vector<std::pair<std::string, std::string>> RareGemMetricsFields(const RareGemMetricsRecord& record,
                                                                      const std::string& deviceId);

}  // namespace Tavo
