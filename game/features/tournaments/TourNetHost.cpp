/*
 * Reads replay data into a TourReplay, stores the raw node on the matching leaderboard entry when
 * a tournament is named, and hands the parsed replay to the listener.
 */
#include "game/features/tournaments/TourNetHost.h"

namespace Tavo {

void TourNetHost::OnReplayDataReceived(const std::string& replayUserId, const std::string& tourId,
                                       const StructuredData::Node* replayData)
{
    TourReplay replay;
    std::string error;
    if (!TourReplay::ReadTree(replayData, replay, error)) {
        m_controller.SetCrashValue("VXGetReplayDataTask", "REFUSED_REPLAY");
        return;
    }
    if (!tourId.empty()) {
        // FindEntry returns null when the list lacks this player; the listener is still called.
        if (PlayerRecord* entry = m_leaderboards.GetLeaderboard(m_controller.GetUserId(), tourId).FindEntry(replayUserId))
            entry->SetReplayData(replayData);
    }
    if (m_replayListener) m_replayListener(replayUserId, tourId, replay);
}

}  // namespace Tavo
