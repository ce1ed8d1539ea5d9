#pragma once

// The player-services push registration of the program. As soon as the push service's client
// exists, the player services know the player (their Corvane id of the player, the anonymous one
// the user service gave this device until a login names another) and the game knows the player's
// birth month, the player has said yes to usage sharing (the registration names the player and
// the device) and the program has applied the player's notification choice, the device is
// registered under that id: enabled when the player lets the game notify and nothing holds push
// back (an age restriction, the settings' switch), else as opted out. Not the game's own id: a
// guest's is the same default one on every device. Without a birth month (the player has not
// given one and none could be estimated) the device is not registered at all: the push service
// aims its messages by age, and a made-up one would mislead it. The registration is made again
// whenever that answer changes. Linux has no remote notifications, so no token source is given:
// an enabled registration tells the push service that this device cannot receive any
// ("client_register_failure"), and the service's answer is reported to tracking. Each answer of
// the push service is written to the support log.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

// What a push registration starts with.
struct PushStart {
    // The first day of the birth month at local midnight, in seconds since 1970.
    int64_t birthDate = 0;
    // Every environment but the live one registers with the push service's sandbox.
    bool sandbox = false;
};

// Whether and how the push registration starts: none without a player (`alias` empty) or without
// a birth month (`storedBirthDate` none, 0, or before the year 1). The month is the stored date's
// in UTC; it is handed over as its first day at local midnight, so that the push client, which
// reads the month in the device's time zone, sends that month wherever the device is.
// `environment`: the name of the player-services environment the program talks to.
std::optional<PushStart> PushStartFor(const std::string& alias, std::optional<int64_t> storedBirthDate,
                                      const std::string& environment);

class ProgramPush {
public:
    // `pushAllowed`: none until the player's notification choice was applied; then whether push
    // may be enabled. `birthDate`: the player's stored date of birth (seconds since 1970), none
    // when none is kept.
    ProgramPush(std::function<std::string()> playerId, std::function<bool()> consentFlowOver,
                std::function<std::optional<bool>()> pushAllowed, std::function<std::optional<int64_t>()> birthDate)
    {
        mPlayerId = std::move(playerId);
        mConsentFlowOver = std::move(consentFlowOver);
        mPushAllowed = std::move(pushAllowed);
        mBirthDate = std::move(birthDate);
    }
    // Main thread, every frame.
    void Pump();

private:
    Seam<std::string()> mPlayerId{"ProgramPush::playerId"};
    Seam<bool()> mConsentFlowOver{"ProgramPush::consentFlowOver"};
    Seam<std::optional<bool>()> mPushAllowed{"ProgramPush::pushAllowed"};
    Seam<std::optional<int64_t>()> mBirthDate{"ProgramPush::birthDate"};
    // The answer the last registration was made with; none before the first.
    std::optional<bool> mRegisteredAllowed;
    // Whether the support log was told that the registration waits for a birth month.
    bool mToldNoBirthMonth = false;
    // The push service's answers already written to the support log.
    int mLoggedAnswers = 0;
    int mLoggedFailures = 0;
};

} // namespace Tavo
