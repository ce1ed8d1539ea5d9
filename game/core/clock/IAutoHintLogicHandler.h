#pragma once

namespace KruspCore {

class Gem;

// May hold a hint back (the board while it shows something else), and hears which gem a hint
// marked, so a view can point at it.
class IAutoHintLogicHandler {
public:
    virtual ~IAutoHintLogicHandler() = default;
    virtual bool CanShowHint() = 0;
    // After the gem of the chosen move was marked; the rules keep no state of this call.
    virtual void OnAutoHintShown(Gem& gem) { (void)gem; }
};

}  // namespace KruspCore
