/*
 * Turns the device clock into a numbered period and tells whether that number has moved past the
 * last known one. GetCurrentPeriod does the arithmetic from the epoch and length that
 * ApplyServerConfig or Load sets; Update then records the index, and Save writes the three values
 * out. The tracking functions at the end are separate: they pass events to one shared sink.
 */
#include "game/features/tournaments/TourEpoch.h"

#include <array>

#include "game/features/tournaments/TourJsonValues.h"

namespace Tavo {

TourEpoch::TourEpoch(std::function<int64_t()> clock) : m_clock(std::move(clock)) {}

TourPeriod TourEpoch::GetCurrentPeriod() const
{
    // With length 604800 and a clock 1209605 seconds past the epoch, the index is 2 and start is
    // epoch + 1209600. A zero length skips the division, so index stays 0 and start equals end.
    TourPeriod period;
    if (m_length != 0) period.index = (m_clock() - m_epoch) / m_length;  // truncates toward zero
    period.start = m_epoch + m_length * period.index;
    period.end = period.start + m_length;
    return period;
}

bool TourEpoch::ApplyServerConfig(const StructuredData& reply)
{
    // A missing key falls back to the built-in default, not to the value held before.
    m_epoch = reply.GetInt64("$.tournamentEpoch", kDefaultEpoch);
    m_length = reply.GetInt64("$.tournamentLength", kDefaultLength);
    return m_lastKnownId < GetCurrentPeriod().index;
}

bool TourEpoch::Load(const StructuredData::Node* saved)
{
    auto intOf = [saved](const char* name, int64_t fallback) { return TourIntMember(saved, name, fallback); };
    m_epoch = intOf("tournamentEpoch", kDefaultEpoch);
    m_length = intOf("tournamentLength", kDefaultLength);
    m_lastKnownId = intOf("lastKnownTournamentId", 0);
    // Zero doubles as "nothing saved": adopting the current index keeps a first start from being
    // reported as a new period.
    if (m_lastKnownId == 0) m_lastKnownId = GetCurrentPeriod().index;
    return m_lastKnownId < GetCurrentPeriod().index;
}

void TourEpoch::Save(StructuredData& out) const
{
    out.AddInt64("tournamentEpoch", m_epoch);
    out.AddInt64("lastKnownTournamentId", m_lastKnownId);
    out.AddInt64("tournamentLength", m_length);
}

bool TourEpoch::Update()
{
    const int64_t old = m_lastKnownId;
    // Stored even when lower, so a clock set back also moves the last known index back.
    m_lastKnownId = GetCurrentPeriod().index;
    return old < m_lastKnownId;
}

namespace {
TourEventSink& EventSink()
{
    // Built on first use, so a sink can be set during static initialisation; while it is empty,
    // events are dropped.
    static TourEventSink sink;
    return sink;
}
constexpr int kTourActionEvent = 4110;
constexpr int kTourErrorEvent = 4111;
}  // namespace

void SetTourEventSink(TourEventSink sink) { EventSink() = std::move(sink); }

std::string GetTourErrorId(int code)
{
    static const std::array<const char*, 8> ids = {
        "TOUR_ENDED",          "TOUR_SERVER_REJECTED_SCORE", "TOUR_CRITERIA_NOT_MET", "TOUR_NO_INTERNET",
        "TOUR_PROGRESS_FETCH_ERROR", "TOUR_CATALOGUE_FETCH_ERROR", "TOUR_LB_FETCH_ERROR", "TOUR_SCORE_NOT_POSTED"};
    return code >= 0 && code < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(code)] : "";
}

void TrackTourAction(const std::string& action, const std::string& screen, const std::string& tourId)
{
    if (EventSink()) EventSink()(kTourActionEvent, action, screen, tourId);
}

void TrackTourError(int code, const std::string& screen, const std::string& tourId)
{
    if (EventSink()) EventSink()(kTourErrorEvent, GetTourErrorId(code), screen, tourId);
}

}  // namespace Tavo
