/*
 * Passes the replies of the tournament requests on to the two controllers and keeps no reply data
 * itself. Catalogue and progress replies go to TourController as raw JSON, with a null pointer
 * standing for a failed fetch, while leaderboard replies and failures go to
 * TourLeaderboardController. Parts shared with other replies and replay data go to optional
 * callbacks, which may be left unset.
 */
#pragma once

// Connects the tournament request tasks to the tournament controller: catalogue and progress
// replies, leaderboards and replay data go to the records that own their formats.

#include <functional>
#include <string>

#include "game/features/tournaments/TourLeaderboard.h"
#include "game/features/tournaments/TourReplay.h"
#include "game/net/requests/TourDataTasks.h"
#include "game/net/requests/TournamentTasks.h"

namespace Tavo {

class TourNetHost : public ITournamentHost, public ITourDataHost {
public:
    // Replay data of a leaderboard entry, read and checked; refused replies do not arrive.
    using ReplayListener = std::function<void(const std::string& replayUserId, const std::string& tourId,
                                              const TourReplay& replay)>;
    using SharedPartsReader = std::function<void(const StructuredData& reply)>;

    // Both controllers are held by reference and must outlive this host.
    TourNetHost(TourController& controller, TourLeaderboardController& leaderboards)
        : m_controller(controller), m_leaderboards(leaderboards)
    {
    }
    void SetReplayListener(ReplayListener listener) { m_replayListener = std::move(listener); }
    void SetSharedPartsReader(SharedPartsReader reader) { m_sharedParts = std::move(reader); }

    // ITournamentHost
    std::string TournamentUserId() const override { return m_controller.GetUserId(); }
    // The raw reply is what the controller parses, which is why the typed catalogue passed to
    // OnToursReceived is ignored.
    void OnToursReplyRead(const StructuredData& reply) override { m_controller.OnCatalogueReply(&reply); }
    void OnToursReceived(const TourCatalogueReply& catalogue) override { (void)catalogue; }
    // Null tells the controller that the fetch failed, through the same entry point as a good
    // reply.
    void SetCatalogueFetchFailed() override { m_controller.OnCatalogueReply(nullptr); }
    void OnProgressReplyRead(const std::string& tourUserId, const StructuredData& reply) override
    {
        m_controller.OnProgressReply(tourUserId, &reply);
    }
    // Does nothing, since OnProgressReplyRead has already handed over the raw reply.
    void OnProgressReceived(const TourProgressReply& progress) override { (void)progress; }
    void SetProgressFetchFailed(const std::string& tourUserId) override { m_controller.OnProgressReply(tourUserId, nullptr); }
    void ReadSharedReplyParts(const StructuredData& reply) override
    {
        // An empty std::function throws when called, so the reader is tested first.
        if (m_sharedParts) m_sharedParts(reply);
    }

    // ITourDataHost
    void OnTourLeaderboardReceived(const std::string& userId, const std::string& tourId,
                                   const StructuredData::Node* entries) override
    {
        m_leaderboards.OnLeaderboardReply(userId, tourId, entries);
    }
    void SetTourLeaderboardFetchFailed(const std::string& userId, const std::string& tourId) override
    {
        m_leaderboards.OnLeaderboardFailed(userId, tourId);
    }
    void OnReplayDataReceived(const std::string& replayUserId, const std::string& tourId,
                              const StructuredData::Node* replayData) override;

private:
    TourController& m_controller;
    TourLeaderboardController& m_leaderboards;
    // Called only after TourReplay::ReadTree has accepted the data.
    ReplayListener m_replayListener;
    SharedPartsReader m_sharedParts;
};

}  // namespace Tavo
