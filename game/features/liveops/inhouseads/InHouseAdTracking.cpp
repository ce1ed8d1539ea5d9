/*
 * Builds the in-house ad event from the caller's event name, the session's ad ids and the facts
 * the application installed, then sends it to the installed track function or, without one, to
 * TrackCustomEvent. Session and facts are read anew for each event, so the ids must be set before
 * the event that should carry them.
 */
#include "game/features/liveops/inhouseads/InHouseAdTracking.h"

#include <cinttypes>
#include <cstdio>

namespace Tavo {

namespace {
InHouseAdFacts& Facts()
{
    static InHouseAdFacts facts;
    return facts;
}

template <typename R, typename F, typename... A>
R FactOr(const F& fact, R fallback, A... args)
{
    return fact.CallOr(std::move(fallback), args...);
}
}  // namespace

InHouseAdSession& GetInHouseAdSession()
{
    static InHouseAdSession session;
    return session;
}

void SetInHouseAdFacts(InHouseAdFacts facts) { Facts() = std::move(facts); }

TrackingPairs BuildInHouseAdEvent(const std::string& name, bool withSecondId)
{
    const InHouseAdFacts& f = Facts();
    const InHouseAdSession& session = GetInHouseAdSession();
    char spend[64];
    // An unset fact and an absent player both read as "-1.000000", which keeps them apart from a
    // player who spent nothing, "0.000000".
    std::snprintf(spend, sizeof spend, "%lf", FactOr(f.lifetimeSpend, std::optional<double>()).value_or(-1.0));
    char balances[128];
    // Currencies go out in the order 1, 2, 3, 0; four 20-character numbers and three commas take
    // 83 characters, which fits the buffer.
    std::snprintf(balances, sizeof balances, "%" PRId64 ",%" PRId64 ",%" PRId64 ",%" PRId64,
                  FactOr(f.balance, int64_t{0}, 1), FactOr(f.balance, int64_t{0}, 2), FactOr(f.balance, int64_t{0}, 3),
                  FactOr(f.balance, int64_t{0}, 0));
    TrackingPairs pairs;
    const auto text = [](std::string value) { return TrackingPair{kTrackingKeyText, std::move(value)}; };
    pairs[0] = text(name);
    pairs[1] = text(session.adId);
    pairs[2] = text(withSecondId ? session.secondAdId : std::string());
    pairs[3] = text(std::to_string(FactOr(f.buildNumber, int64_t{0})));
    pairs[4] = TrackingPair{0, std::string()};
    pairs[5] = text(spend);
    pairs[6] = text(balances);
    pairs[7] = text(FactOr(f.deviceId, std::string()));
    pairs[8] = text(FactOr(f.userId, std::string()));
    pairs[9] = text(std::string());
    return pairs;
}

void TrackInHouseAdEvent(const std::string& name, bool withSecondId)
{
    const TrackingPairs pairs = BuildInHouseAdEvent(name, withSecondId);
    if (Facts().track)
        Facts().track(kInHouseAdEvent, pairs);
    else
        TrackCustomEvent(kInHouseAdEvent, pairs);
}

}  // namespace Tavo
