/*
 * Keeps the known tours by id and tracks the state of fetching them. When BeginFetch returns true
 * the caller requests the list and hands the reply to ParseTours, null for a failure. Both report
 * through SetState.
 */
#include "game/features/tournaments/TourCatalogue.h"

#include <algorithm>

namespace Tavo {

std::shared_ptr<TourInfo> TourCatalogue::GetTourInfo(const std::string& tourId) const
{
    auto found = m_tours.find(tourId);
    return found != m_tours.end() ? found->second : nullptr;
}

void TourCatalogue::SetState(int state)
{
    // Setting the same state again sends no message. The state is stored before the send, so a
    // listener that asks sees the new one.
    if (state == m_state) return;
    m_state = state;
    m_context.Send(TourMessages::kCatalogueStateChanged, std::to_string(state));
}

bool TourCatalogue::BeginFetch(bool force)
{
    if (m_state == kFetching) {
        SetState(kLoaded);
        return false;
    }
    if (force || !m_fetched || m_context.CallClock() - m_lastFetchTime > static_cast<double>(kRefetchAfterSeconds)) {
        SetState(kFetching);
        return true;
    }
    SetState(kLoaded);
    return false;
}

bool TourCatalogue::ParseTours(const StructuredData* reply)
{
    if (reply == nullptr) {
        SetState(kFetchFailed);
        return false;
    }
    m_expiry = reply->GetInt64("$.tournamentExpiry", 604800);
    m_endGracePeriod = reply->GetInt64("$.tournamentEndGracePeriod", 10);
    m_progressCallFrequency = reply->GetInt64("$.tournamentProgressCallFrequency", 10);
    m_latestStartTime = 0;
    if (const StructuredData::Node* tours = reply->GetArray("$.tournaments")) {
        for (const auto* element = tours->ChildrenBegin(); element != tours->ChildrenEnd(); element = element->Next()) {
            if (!element->IsObject()) continue;
            const std::string id = element->GetMemberString("tournamentId", "");
            if (auto known = GetTourInfo(id)) {
                // A known tour is updated in place, so holders of its shared pointer see the new
                // data.
                known->Deserialize(element);
                continue;
            }
            auto tour = std::make_shared<TourInfo>(m_context);
            if (!tour->Deserialize(element)) continue;
            m_latestStartTime = std::max(m_latestStartTime, tour->GetStartTime());
            // The id is read before the assignment empties the pointer, as std::move alone moves
            // nothing.
            m_tours[tour->GetTourId()] = std::move(tour);
        }
    }
    // Time and flag are set before the state message, so a listener calling BeginFetch sees a
    // finished fetch.
    m_lastFetchTime = m_context.CallClock();
    m_fetched = true;
    SetState(kLoaded);
    return true;
}

}  // namespace Tavo
