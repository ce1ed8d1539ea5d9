#pragma once

#include <string>

namespace KruspCore {

// The in-game screen's side of the rare dudu: it names the rare gem of the round being set up
// (empty for none).
class IRareGemLogicHandler {
public:
    virtual ~IRareGemLogicHandler() = default;
    virtual std::string GetActiveRareGemName() = 0;
};

}  // namespace KruspCore
