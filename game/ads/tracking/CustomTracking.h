#pragma once
// The game's custom telemetry events through the tracking component of the parent company's
// player-services SDK, the test whether tracking is allowed at all, the identity values read from
// the same SDK, and the formatters of recurring event values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tavo {

// What the game needs of the player-services SDK's bridges; without one every answer is empty or
// false and settings are ignored.
class ITrackingBridge {
public:
    virtual ~ITrackingBridge() = default;
    virtual std::string getCorvaneId() = 0;
    virtual std::string getSellId() = 0;
    virtual bool isTrackingEnabled() = 0;
    virtual void setTrackingEnabled(bool enabled) = 0;
    virtual void logEvent(const std::string& eventType, const std::map<std::string, std::string>& values) = 0;
    virtual void addCustomSessionValue(const std::string& key, const std::string& value) = 0;
};
void SetTrackingBridge(std::shared_ptr<ITrackingBridge> bridge);
// Whether the age gate is done (the SDK wrapper's answer unless replaced).
void SetAgeGateDoneSource(std::function<bool()> source);

constexpr int kTrackingKeyText = 15;
constexpr const char* kCustomTrackingEventType = "CORVANETRACKING::CUSTOM";

// One (key type, value) pair; absent when the type is 0 or the value is missing.
struct TrackingPair {
    int keyType = 0;
    std::optional<std::string> value;
};
using TrackingPairs = std::array<TrackingPair, 10>;

// Ten text pairs from the given values (a missing value stays absent).
TrackingPairs TextPairs(const std::array<std::optional<std::string>, 10>& values);

// The event as posted: "eventType", then "keyTypeNN" and "keyValueNN" of the present pairs.
std::map<std::string, std::string> BuildCustomEvent(int eventId, const TrackingPairs& pairs);

bool IsTrackingAllowed();
// Posts the event when tracking is allowed; callable from any thread. An event that comes while
// the player's usage-sharing answer is pending, or once it allows tracking but before the
// player-services id, is held in memory (the newest kHeldCustomEventsCap, the oldest dropped with
// a log line) and goes out in order once tracking is allowed; an answer that keeps tracking off
// discards the held ones unsent.
constexpr std::size_t kHeldCustomEventsCap = 32;
void TrackCustomEvent(int eventId, const TrackingPairs& pairs);
// The same for (key type, value) slots as the game's services carry them: the first ten become
// the pairs, later ones are dropped.
void TrackCustomSlots(int eventId, const std::vector<std::pair<int, std::string>>& slots);
// Sends the held events once tracking is allowed (called each frame); discards them once the
// player's answer keeps tracking off.
void SendHeldCustomEvents();
std::size_t HeldCustomEventCount();

std::string GetCorvaneId();
std::string GetSellId();
void SetTrackingEnabled(bool enabled);
// Stores the birth year and month ("YYYY-MM") under "ageGateDob".
void SetAgeGateBirthDate(std::int64_t seconds);

// Four columns "currency1,currency2,currency3,coins" with the amount in the named one.
std::string GetCurrencyAmountCsv(const std::string& currencyName, int amount);
// The balances of gold bars, diamonds, shards and coins.
std::string GetCurrencyBalancesCsv(const std::function<std::int64_t(int currency)>& balance);

} // namespace Tavo
