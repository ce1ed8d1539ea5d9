#pragma once

// The weekly period counter: the server fixes an epoch and a period length, and the client counts
// whole periods since the epoch to tell when a new weekly leaderboard period has begun. Kept in
// the common data under "tournamentEpoch", "tournamentLength" and "lastKnownTournamentId".
//
// The index is worked out in 64 bits, so it does not wrap in 2038, and a clock before the epoch
// gives a negative index as it would in 32 bits; the saved keys keep their meaning.

#include <cstdint>
#include <functional>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

struct TourPeriod {
    int64_t index = 0;
    int64_t start = 0;
    int64_t end = 0;
};

class TourEpoch {
public:
    static constexpr int64_t kDefaultEpoch = 1233079200;
    static constexpr int64_t kDefaultLength = 604800;

    // clock gives the device time in whole seconds since 1970 (UTC).
    explicit TourEpoch(std::function<int64_t()> clock);

    // Reads "$.tournamentEpoch" and "$.tournamentLength"; true when a new period has begun
    // since the last known one (the last known id itself is not changed).
    bool ApplyServerConfig(const StructuredData& reply);
    // Reads the saved keys; a missing last known id becomes the current index.
    bool Load(const StructuredData::Node* saved);
    void Save(StructuredData& out) const;
    // Takes the current index as the last known one; true when it was lower.
    bool Update();
    TourPeriod GetCurrentPeriod() const;

    int64_t GetEpoch() const { return m_epoch; }
    int64_t GetLength() const { return m_length; }
    int64_t GetLastKnownTournamentId() const { return m_lastKnownId; }

private:
    std::function<int64_t()> m_clock;
    int64_t m_epoch = kDefaultEpoch;
    int64_t m_lastKnownId = 0;
    int64_t m_length = kDefaultLength;
};

// Tournament telemetry: custom events 4110 (actions) and 4111 (errors). The sink sends one
// event with its type and the three text slots (action or error id, screen, tournament id).
using TourEventSink = std::function<void(int eventType, const std::string& what, const std::string& screen,
                                         const std::string& tourId)>;
void SetTourEventSink(TourEventSink sink);
void TrackTourAction(const std::string& action, const std::string& screen, const std::string& tourId);
void TrackTourError(int code, const std::string& screen, const std::string& tourId);
// "TOUR_ENDED" (0) … "TOUR_SCORE_NOT_POSTED" (7); empty for any other code.
std::string GetTourErrorId(int code);

}  // namespace Tavo
