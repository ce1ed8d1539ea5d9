#pragma once

// The spin board as the running program has it: the controller, the request tasks it starts
// (run by this object each update step) and the once-a-second tick while the spin board is
// open. The application makes one at start-up; screens reach the controller through
// GetController or SpinBoardController::GetInstance.

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/records/KeptAdSpinRewards.h"
#include "game/net/requests/SpinBoardTasks.h"
#include "game/net/requests/VXTrackAdRewardTask.h"

namespace Tavo {

class IDataTask;
class IHttpDriver;
class INetworkServiceManager;
class SpinBoardHostRelay;
class URLManager;

struct SpinBoardFeatureServices {
    INetworkServiceManager* network = nullptr;
    std::shared_ptr<URLManager> urls;
    // Everything else; fetchBoards and sendClaim are filled in by the feature when left empty.
    SpinBoardServices spinBoard;
    // The parts of an accepted claim reply other features own (toasters, quest progress,
    // boost progress).
    Tavo::Seam<void(const StructuredData& reply)> sharedClaimReplyParts{
        "SpinBoardFeatureServices::sharedClaimReplyParts"};
    // Appends a request task to the connected-data manager's root as a one-task sequence of the
    // given name (the claim and the tutorial start are blocking there, so they wait for the
    // requests before them); true when it took the task. Empty or false: the feature runs the
    // request itself.
    Tavo::Seam<bool(const std::string& sequence, std::unique_ptr<IDataTask>& task)> addTaskSequence{
        "SpinBoardFeatureServices::addTaskSequence"};
    // Saves the player's data, which holds the ad spins not yet answered (KeptAdSpinRewards).
    Tavo::Seam<void()> saveKeptAdSpinRewards{"SpinBoardFeatureServices::saveKeptAdSpinRewards"};
    // The connected-data manager fetches the catalogue after each client configuration (through
    // FetchBoardsAfterConfiguration); without one the feature does so on message 29 itself.
    bool fetchedByManager = false;
};

class SpinBoardFeature : public ISpinBoardHost, public IAdRewardHost, public QZ::Messaging::IHandler {
public:
    static constexpr int32_t kMsgClientConfigReceived = 29;
    static constexpr int32_t kMsgClientConfigFailed = 30;

    // Subscribes to 29 (the client configuration arrived: the catalogue is fetched again, unless
    // the manager does) and
    // 30 (it failed: the configurations fall back to the cache, and the catalogue counts as
    // loaded when it holds a board from earlier).
    explicit SpinBoardFeature(SpinBoardFeatureServices services);
    ~SpinBoardFeature() override;
    SpinBoardFeature(const SpinBoardFeature&) = delete;
    SpinBoardFeature& operator=(const SpinBoardFeature&) = delete;

    SpinBoardController& GetController() { return *m_controller; }

    // Runs the queued request tasks, then the controller's tick once a second of the clock.
    void Update(IHttpDriver* http);
    size_t GetPendingTaskCount() const { return m_tasks.size() + m_incoming.size(); }

    // The client configuration's "$.dailySpin" (the balance, null when absent) and its ad-spin
    // usage ("$.adCapData.dailySpin").
    void LoadClientConfig(const StructuredData& reply);
    // Starts the tutorial board with its anticipated spins (the catalogue's tutorial reward).
    void StartTutorialBoard(const std::string& boardId);
    // A rewarded video earned a spin: the server is told (with the regular board kept by the
    // balance; nothing without one) and counts it against its daily cap. The report is kept with
    // its transaction until the server answered it.
    void ReportAdSpinReward();
    // The kept reports whose answer was lost go again under their transactions (one not already
    // on its way); done on each client configuration and by the packs' RETRY.
    void ResendKeptAdSpinRewards();
    // The manager's forced catalogue fetch after a client configuration arrived.
    void FetchBoardsAfterConfiguration() { m_controller->GetCatalogue().FetchBoards(true, nullptr); }

    bool HandleMessage(int32_t messageId, void* payload) override;

    // ISpinBoardHost
    bool OnSpinBoardsReply(const StructuredData& reply) override;
    void SetSpinBoardsFetchFailed() override;
    void OnClaimReply(const StructuredData* reply, bool headerAccepted) override;
    void ReadSharedClaimReplyParts(const StructuredData& reply) override;
    void ClearTutorialSpins() override;
    void OnTutorialBoardStarted(const StructuredData::Node* progress, const int64_t* spins) override;

    // IAdRewardHost: the daily-spin ad reward's reply (free coins are not the spin board's).
    void LoadSpinAdCap(const StructuredData::Node& usage) override;
    void SetFreeCoinAdsWatched(int32_t count) override { (void)count; }
    void TrackAdCapError(const std::string& boardId) override;
    void TrackFreeSpinEarned() override;
    void ShowAdSpinResult(bool success) override;
    void PostMessage(int messageId) override;
    void OnAdRewardAnswered(const std::string& transactionId) override;

private:
    bool IsAdSpinReportOnItsWay(const std::string& transactionId) const;
    void SendAdSpinReport(const KeptAdSpinRewards::Record& record);
    void Queue(std::unique_ptr<IDataTask> task);
    // The claim and the tutorial start go to the root when the application has one.
    void Send(const std::string& sequence, std::unique_ptr<IDataTask> task);

    SpinBoardFeatureServices m_services;
    // The host the request tasks answer: it forwards to this feature while it lives, so a task
    // still queued on the root after the feature is gone answers nobody.
    std::shared_ptr<SpinBoardHostRelay> m_relay;
    std::unique_ptr<SpinBoardController> m_controller;
    std::vector<std::unique_ptr<IDataTask>> m_tasks;
    std::vector<std::unique_ptr<IDataTask>> m_incoming;
    double m_lastTick = -1.0;
    // The kept ad spins' reports on their way, by transaction: a report's task holds its token.
    std::map<std::string, std::weak_ptr<int>> m_adSpinReports;
};

} // namespace Tavo
