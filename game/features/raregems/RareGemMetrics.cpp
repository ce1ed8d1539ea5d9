/*
 * Flattens one report record into ordered pairs of name and text, ready for sending.
 */
#include "game/features/raregems/RareGemMetrics.h"

namespace Tavo {

std::vector<std::pair<std::string, std::string>> RareGemMetricsFields(const RareGemMetricsRecord& record,
                                                                      const std::string& deviceId)
{
    // Numbers become decimal text and the flag becomes "1" or "0", so a record whose XP was left
    // at its default sends TotalXP as "-1".
    return {
        {"Environment", record.mEnvironment},
        {"SNSUserID", record.mUserId},
        {"SessionID", record.mSessionId},
        {"DeviceID", deviceId},
        {"RareGemOffered", record.mGemId},
        {"Streak", std::to_string(record.mStreak)},
        {"Harvested", record.mHarvested ? "1" : "0"},
        {"TransactionCount", std::to_string(record.mTransactionCount)},
        {"GemPurchasePrice", std::to_string(record.mPrice)},
        {"TotalXP", std::to_string(record.mTotalXP)},
        {"GemSource", record.mSource},
    };
}

}  // namespace Tavo
