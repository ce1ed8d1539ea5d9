#pragma once

// The spin board's telemetry: custom events of ten values (the controller's trackEvent
// service) and crash-report values. The common trailing values are the device id, the user id
// and the session id.

#include <cstdint>
#include <string>

namespace Tavo {

class SpinBoardController;
struct SpinBoardClaimInfo;

// 4110: the spin board opened (by the player, or programmatically).
void TrackSpinBoardOpen(SpinBoardController& controller, bool userInitiated);
// 4111 with (a, b, c).
void TrackSpinBoardError(SpinBoardController& controller, const std::string& a, const std::string& b,
                         const std::string& c);
// 4111 naming why no board could be shown (catalogue state 0..3; other states send nothing); for
// 2 and 3 also the crash value "SpinBoardError".
void TrackSpinBoardUnavailable(SpinBoardController& controller, int32_t catalogueState, const std::string& source);
// After every claim reply: 4124 for a claimed cell (with its reward, and the inflow of a spins
// reward or the currency flow of a currency reward), else 4111 and the crash value
// "SpinBoardError_RewardClaimFailed".
void TrackSpinBoardClaim(SpinBoardController& controller, const SpinBoardClaimInfo& claim);
// 4100: spins received (nothing unless amount > 0; an empty source is "UNKNOWN").
void TrackSpinsInflow(SpinBoardController& controller, int64_t amount, const std::string& source,
                      const std::string& detail, const std::string& extra);
// 3648, 3730, 4100 and the currency report: a rewarded video earned a spin.
void TrackAdFreeSpin(SpinBoardController& controller);
// 4128: the balance read from the client configuration.
void TrackSpinBalance(SpinBoardController& controller, int32_t freeSpin, int32_t spins);
// Whole days from `time` to `now` (UNIX seconds), truncated towards zero; -1 for -1.
int32_t DaysSince(int64_t time, int64_t now);

} // namespace Tavo
