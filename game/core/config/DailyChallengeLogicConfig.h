#pragma once

#include <string>

#include "game/core/config/Config.h"

namespace KruspCore {

// The rule set of a daily challenge together with the texts that present it.
// The daily-challenge reader fills it and selects its rule-set part.
class DailyChallengeLogicConfig : public Config {
public:
    std::string title;
    std::string id;
    std::string body;
};

} // namespace KruspCore
