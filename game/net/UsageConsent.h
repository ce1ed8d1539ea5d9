#pragma once

// The player's answer to the usage-sharing question, and the one gate that everything sending
// what identifies or describes the player asks before it sends: the metrics reports, the session
// start, the in-house ads' targeting, the crash collection, the tracking and the SDKs' uploads.
// Nothing counts as given before the answer, and a refusal holds until the player answers again.
// The answer itself is kept with the player's profile; whoever reads it from there sets it here.
// Any thread may ask.

namespace Tavo {

enum class UsageAnswer { kNone, kAccepted, kRefused };

// The profile flags that keep the answer: whether the player gave one, and whether it was yes.
constexpr const char* kProfileUsageSharingAnswered = "usageSharingAnswered";
constexpr const char* kProfileUsageSharing = "sendstats";

class UsageConsent {
public:
    static UsageAnswer GetAnswer();
    static void SetAnswer(UsageAnswer answer);
    // The player accepted: what describes the player may leave the device.
    static bool IsGiven() { return GetAnswer() == UsageAnswer::kAccepted; }
    static bool IsAnswered() { return GetAnswer() != UsageAnswer::kNone; }
};

} // namespace Tavo
