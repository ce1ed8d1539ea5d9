#pragma once

// The tracking event of the in-house ads (custom event 3724) and the process-wide values it
// reads: the ids of the current in-house ad and the last targeting parameters sent.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "game/ads/tracking/CustomTracking.h"
#include "game/net/AdvertTargeting.h"

namespace Tavo {

constexpr int kInHouseAdEvent = 3724;

struct InHouseAdSession {
    std::string adId;
    std::string secondAdId;
    AdvertTargetingParams lastTargetingParams;  // sent as {"game_variables": {...}}
};
InHouseAdSession& GetInHouseAdSession();

// What the event reports besides the ad's ids; empty members read as empty or 0.
struct InHouseAdFacts {
    Tavo::Seam<int64_t()> buildNumber{"InHouseAdFacts::buildNumber"};
    // Absent when there is no current player.
    Tavo::Seam<std::optional<double>()> lifetimeSpend{"InHouseAdFacts::lifetimeSpend"};
    Tavo::Seam<int64_t(int currency)> balance{"InHouseAdFacts::balance"};
    Tavo::Seam<std::string()> deviceId{"InHouseAdFacts::deviceId"};
    Tavo::Seam<std::string()> userId{"InHouseAdFacts::userId"};
    // Where the event goes. Not a seam: its default, TrackCustomEvent, is sound.
    std::function<void(int eventId, const TrackingPairs& pairs)> track;
};
void SetInHouseAdFacts(InHouseAdFacts facts);

// Slot 3 (the second ad id) is left empty when withSecondId is false (the popup's own events).
TrackingPairs BuildInHouseAdEvent(const std::string& name, bool withSecondId);
void TrackInHouseAdEvent(const std::string& name, bool withSecondId = true);

}  // namespace Tavo
