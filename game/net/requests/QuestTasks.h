#pragma once

// The quest board download (catalogue and the player's progress, handed to
// the quest controller) and the debug reset of the player's high score.
//
// Every ending of the quest download reaches the controller: a reply whose
// header is not success marks the fetch failed like a transport failure, so
// the board never stays "fetching".

#include <string>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

// The quest controller.
class IQuestBoardHost {
public:
    virtual ~IQuestBoardHost() = default;
    // The id the last quest reply gave ("" before any).
    virtual std::string QuestPlayerId() const = 0;
    virtual void OnQuestDataFetched(const StructuredData& reply) = 0;
    virtual void SetFetchFailed() = 0;
    virtual void SetIdle() = 0;
};

class VXGetVKQCatalogueAndProgressTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_GET_VKQ_CONFIG";

    VXGetVKQCatalogueAndProgressTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                     IQuestBoardHost& host);

    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    IQuestBoardHost& mHost;
};

// The connected-data manager's side of the high-score reset.
class IHighScoreResetHost {
public:
    virtual ~IHighScoreResetHost() = default;
    // Clears the high score and its per-record values, saves, posts message 24.
    virtual void ResetUserTransientState() = 0;
};

class VXResetHighScoreTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_RESET_HIGHSCORE_TASK";

    VXResetHighScoreTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                         IHighScoreResetHost& host);

    RequestSpec BuildRequest() const override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;

private:
    IHighScoreResetHost& mHost;
};

} // namespace Tavo
