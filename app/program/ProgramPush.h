#pragma once

// The player-services push registration of the program. As soon as the push service's client
// exists, the game knows its player, the player has said yes to usage sharing (the registration
// names the player and the device) and the program has applied the player's notification choice,
// the device is registered under the player's id: enabled when the player lets the game notify
// and nothing holds push back (an age restriction, the settings' switch), else as opted out.
// The registration is made again whenever that answer changes. Linux has no remote
// notifications, so no token source is given: an enabled registration tells the push service
// that this device cannot receive any ("client_register_failure"), and the service's answer is
// reported to tracking. Each answer of the push service is written to the support log.

#include <functional>
#include <optional>
#include <string>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

class ProgramPush {
public:
    // `pushAllowed`: none until the player's notification choice was applied; then whether push
    // may be enabled.
    ProgramPush(std::function<std::string()> playerId, std::function<bool()> consentFlowOver,
                std::function<std::optional<bool>()> pushAllowed)
    {
        mPlayerId = std::move(playerId);
        mConsentFlowOver = std::move(consentFlowOver);
        mPushAllowed = std::move(pushAllowed);
    }
    // Main thread, every frame.
    void Pump();

private:
    Seam<std::string()> mPlayerId{"ProgramPush::playerId"};
    Seam<bool()> mConsentFlowOver{"ProgramPush::consentFlowOver"};
    Seam<std::optional<bool>()> mPushAllowed{"ProgramPush::pushAllowed"};
    // The answer the last registration was made with; none before the first.
    std::optional<bool> mRegisteredAllowed;
    // The push service's answers already written to the support log.
    int mLoggedAnswers = 0;
    int mLoggedFailures = 0;
};

} // namespace Tavo
