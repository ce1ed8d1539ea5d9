#pragma once

#include <string>

#include "game/core/support/IErrorLogger.h"

namespace Tavo {

// The host's logger of the rules core: trace lines are dropped.
class KruspCoreErrorLogger : public KruspCore::IErrorLogger {
public:
    void LogError(const std::string& text) override { (void)text; }
};

} // namespace Tavo
