/*
 * Turns game events into string maps and sends them through the installed bridge, holds them in a
 * queue, or drops them, depending on the age gate, the bridge's tracking setting and its id.
 * Bridge, age-gate source and queue are shared by all threads under one mutex. Held events leave
 * the queue when a later event arrives or SendHeldCustomEvents runs. The identity getters and
 * settings use the bridge directly, and the CSV helpers hold no state.
 */
#include "game/ads/tracking/CustomTracking.h"

#include "game/ads/sdk/ZubSDKWrapper.h"

#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>

namespace Tavo {

namespace {

// Guards the three variables below. It is not recursive, and sending runs the bridge and the
// age-gate source under it, so neither may call back into a function here that locks.
std::mutex gTrackingMutex;
std::shared_ptr<ITrackingBridge> gBridge;
std::function<bool()> gAgeGateDone;
// Events that came before tracking could send them (the player's answer pending or no
// player-services id yet), oldest first; memory only, sent once the answer allows it.
std::deque<std::map<std::string, std::string>> gHeld;

// Returns a counted copy, so the caller can use the bridge after the lock is released even if
// another thread replaces it.
std::shared_ptr<ITrackingBridge> bridge()
{
    std::lock_guard lock(gTrackingMutex);
    return gBridge;
}

std::string twoDigits(int number)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", number);
    return buffer;
}

bool ageGateDone()
{
    return gAgeGateDone ? gAgeGateDone() : ZubSDKWrapper::GetInstance().IsAgeGateDone();
}

// Call with the mutex held. An empty id makes this false without counting as a refusal, and that
// gap is what sends an event to the queue.
bool trackingAllowed(ITrackingBridge* b)
{
    return ageGateDone() && b && b->isTrackingEnabled() && !b->getCorvaneId().empty();
}

// The player has answered and the answer keeps tracking off: nothing is held or sent.
bool trackingRefused(ITrackingBridge* b)
{
    // A missing bridge counts as a refusal, so events are not queued without one.
    return !b || (ageGateDone() && !b->isTrackingEnabled());
}

// Sends the held events in order once tracking may run; drops them once the player's answer
// keeps it off, so nothing the player turned down goes out later.
void sendHeld(ITrackingBridge* b)
{
    if (gHeld.empty())
        return;
    // Tested before trackingAllowed, which is false for a refusal too and would leave the events
    // queued.
    if (trackingRefused(b)) {
        gHeld.clear();
        return;
    }
    if (!trackingAllowed(b))
        return;
    while (!gHeld.empty()) {
        b->logEvent(kCustomTrackingEventType, gHeld.front());
        // Removed only after the call, which reads the event by reference from the queue.
        gHeld.pop_front();
    }
}

} // namespace

void SetTrackingBridge(std::shared_ptr<ITrackingBridge> b)
{
    std::lock_guard lock(gTrackingMutex);
    gBridge = std::move(b);
    // Held events belong to the tracking they were meant for.
    gHeld.clear();
}

void SetAgeGateDoneSource(std::function<bool()> source)
{
    std::lock_guard lock(gTrackingMutex);
    gAgeGateDone = std::move(source);
}

TrackingPairs TextPairs(const std::array<std::optional<std::string>, 10>& values)
{
    TrackingPairs pairs;
    for (std::size_t i = 0; i < values.size(); ++i)
        pairs[i] = {kTrackingKeyText, values[i]};
    return pairs;
}

std::map<std::string, std::string> BuildCustomEvent(int eventId, const TrackingPairs& pairs)
{
    std::map<std::string, std::string> event{{"eventType", std::to_string(eventId)}};
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const TrackingPair& pair = pairs[i];
        // An absent pair leaves a gap in the numbering: with only the first and third present, the
        // keys end in 01 and 03. An empty string still counts as a value.
        if (pair.keyType == 0 || !pair.value)
            continue;
        const std::string number = twoDigits(static_cast<int>(i + 1));
        event["keyType" + number] = std::to_string(pair.keyType);
        event["keyValue" + number] = *pair.value;
    }
    return event;
}

bool IsTrackingAllowed()
{
    std::lock_guard lock(gTrackingMutex);
    return trackingAllowed(gBridge.get());
}

void TrackCustomEvent(int eventId, const TrackingPairs& pairs)
{
    std::lock_guard lock(gTrackingMutex);
    ITrackingBridge* b = gBridge.get();
    // Older events go first, so the new one cannot overtake them.
    sendHeld(b);
    if (trackingRefused(b))
        return;
    if (!trackingAllowed(b)) {
        // With 32 events held, the oldest goes before the new one is added, so the count stays at
        // 32.
        if (gHeld.size() >= kHeldCustomEventsCap) {
            std::fprintf(stderr, "Custom tracking: tracking not ready, event %s dropped to hold newer ones\n",
                         gHeld.front()["eventType"].c_str());
            gHeld.pop_front();
        }
        gHeld.push_back(BuildCustomEvent(eventId, pairs));
        return;
    }
    b->logEvent(kCustomTrackingEventType, BuildCustomEvent(eventId, pairs));
}

void SendHeldCustomEvents()
{
    std::lock_guard lock(gTrackingMutex);
    sendHeld(gBridge.get());
}

std::size_t HeldCustomEventCount()
{
    std::lock_guard lock(gTrackingMutex);
    return gHeld.size();
}

void TrackCustomSlots(int eventId, const std::vector<std::pair<int, std::string>>& slots)
{
    TrackingPairs pairs;
    // A slot of key type 0 still uses up its position, so the slots after it keep their numbers.
    for (std::size_t i = 0; i < slots.size() && i < pairs.size(); ++i)
        pairs[i] = {slots[i].first, slots[i].second};
    TrackCustomEvent(eventId, pairs);
}

std::string GetCorvaneId()
{
    auto b = bridge();
    return b ? b->getCorvaneId() : std::string();
}

std::string GetSellId()
{
    auto b = bridge();
    return b ? b->getSellId() : std::string();
}

void SetTrackingEnabled(bool enabled)
{
    if (auto b = bridge())
        b->setTrackingEnabled(enabled);
    // Needed even though the bridge now has the setting: while the age gate is pending, a disabled
    // bridge is not yet a refusal and the queue would survive.
    if (!enabled) {
        std::lock_guard lock(gTrackingMutex);
        gHeld.clear();
    }
}

void SetAgeGateBirthDate(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // gmtime_r fails when the year does not fit its field; nothing is stored then.
    if (!gmtime_r(&t, &parts))
        return;
    char buffer[32];
    // The date is taken in UTC; tm_year counts from 1900 and tm_mon from 0. For example, 946684800
    // seconds gives "2000-01".
    std::snprintf(buffer, sizeof buffer, "%d-%02d", parts.tm_year + 1900, parts.tm_mon + 1);
    if (auto b = bridge())
        b->addCustomSessionValue("ageGateDob", std::string(buffer).substr(0, 7));
}

std::string GetCurrencyAmountCsv(const std::string& currencyName, int amount)
{
    static const char* const kColumns[] = {"currency1", "currency2", "currency3", "coins"};
    std::string out;
    for (const char* column : kColumns) {
        if (!out.empty())
            out += ",";
        // "currency2" with 5 gives "0,5,0,0"; a name that matches no column gives four zeros.
        out += currencyName == column ? std::to_string(amount) : "0";
    }
    return out;
}

std::string GetCurrencyBalancesCsv(const std::function<std::int64_t(int currency)>& balance)
{
    std::string out;
    // Currency 0 comes last to fill the coins column: balances of 10, 20 and 30 for 1 to 3 and 500
    // for 0 give "10,20,30,500".
    for (int currency : {1, 2, 3, 0}) {
        if (!out.empty())
            out += ",";
        out += std::to_string(balance ? balance(currency) : 0);
    }
    return out;
}

} // namespace Tavo
