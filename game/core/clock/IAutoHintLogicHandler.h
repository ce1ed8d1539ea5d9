#pragma once

namespace KruspCore {

// May hold a hint back (the board while it shows something else).
class IAutoHintLogicHandler {
public:
    virtual ~IAutoHintLogicHandler() = default;
    virtual bool CanShowHint() = 0;
};

}  // namespace KruspCore
