#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/config/Config.h"

namespace KruspCore {

// The rule set of a daily challenge together with the texts that present it, its price, its
// clock and the scores of its stars. The daily-challenge reader fills the rule-set part and
// selects it; a field nobody set says so ("... NOT SET").
class DailyChallengeLogicConfig : public Config {
public:
    std::string title = "TITLE NOT SET";
    std::string id = "ID NOT SET";
    std::string body = "BODY NOT SET\nABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int32_t cost = 10000;
    int32_t timeLimitMs = 0;
    int32_t elapsedMs = 0;
    int32_t status = 0;
    std::vector<int64_t> starThresholds;

    // The time limit less the time elapsed, in milliseconds (held within int32).
    int32_t GetRemainingMs() const;
    // The whole seconds remaining; 0 once the time is up (never a wrapped count).
    uint32_t GetRemainingSeconds() const;
    void AddElapsedSecond();
    bool IsTimeUp() const { return GetRemainingMs() < 1; }
    bool IsStatusSet() const { return status != 0; }
    bool IsStatusOne() const { return status == 1; }
    // How many of the star scores the score has reached.
    int64_t CountReachedThresholds(int64_t score) const;
};

} // namespace KruspCore
