#pragma once

// The player-services push registration of the program. Once a run, as soon as the push
// service's client exists, the game knows its player and the player has said yes to usage sharing
// (the registration names the player and the device), the device is registered under the
// player's id. Linux has no remote notifications, so no token source is given: the
// registration tells the push service that this device cannot receive any
// ("client_register_failure"), and the service's answer is reported to tracking.

#include <functional>
#include <string>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

class ProgramPush {
public:
    ProgramPush(std::function<std::string()> playerId, std::function<bool()> consentFlowOver)
    {
        mPlayerId = std::move(playerId);
        mConsentFlowOver = std::move(consentFlowOver);
    }
    // Main thread, every frame.
    void Pump();

private:
    Seam<std::string()> mPlayerId{"ProgramPush::playerId"};
    Seam<bool()> mConsentFlowOver{"ProgramPush::consentFlowOver"};
    bool mStarted = false;
};

} // namespace Tavo
