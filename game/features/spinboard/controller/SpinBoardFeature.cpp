/*
 * Connects the spin board controller to the network and to the rest of the game. Requests leave as
 * tasks that are either taken by addTaskSequence or run here, stepped by Update; replies come back
 * through a shared relay to the feature, which hands them to the catalogue, the claim handler or
 * the balance. Ad spins take a longer road: they are stored with a transaction id before being
 * reported, and those still kept are reported again when a client configuration arrives. Update
 * also gives the controller its once-a-second Tick.
 */
#include "game/features/spinboard/controller/SpinBoardFeature.h"

#include <limits>
#include <type_traits>
#include <utility>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/data/UserReport.h"
#include "game/net/DataTask.h"
#include "game/features/spinboard/controller/SpinBoardTracking.h"
#include "game/features/spinboard/records/KeptAdSpinRewards.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"

namespace Tavo {

// Stands between the tasks and the feature. A task handed to another sequence may outlive the
// feature, so it holds this relay, and after Detach the calls end here with no effect instead of
// reaching a destroyed object.
class SpinBoardHostRelay : public ISpinBoardHost, public IAdRewardHost {
public:
    explicit SpinBoardHostRelay(SpinBoardFeature* target) : m_target(target) {}
    void Detach() { m_target = nullptr; }

    bool OnSpinBoardsReply(const StructuredData& reply) override { return m_target && m_target->OnSpinBoardsReply(reply); }
    void SetSpinBoardsFetchFailed() override
    {
        if (m_target) m_target->SetSpinBoardsFetchFailed();
    }
    void OnClaimReply(const StructuredData* reply, bool headerAccepted) override
    {
        if (m_target) m_target->OnClaimReply(reply, headerAccepted);
    }
    void ReadSharedClaimReplyParts(const StructuredData& reply) override
    {
        if (m_target) m_target->ReadSharedClaimReplyParts(reply);
    }
    void ClearTutorialSpins() override
    {
        if (m_target) m_target->ClearTutorialSpins();
    }
    void OnTutorialBoardStarted(const StructuredData::Node* progress, const int64_t* spins) override
    {
        if (m_target) m_target->OnTutorialBoardStarted(progress, spins);
    }
    void LoadSpinAdCap(const StructuredData::Node& usage) override
    {
        if (m_target) m_target->LoadSpinAdCap(usage);
    }
    void SetFreeCoinAdsWatched(int32_t count) override
    {
        if (m_target) m_target->SetFreeCoinAdsWatched(count);
    }
    void TrackAdCapError(const std::string& boardId) override
    {
        if (m_target) m_target->TrackAdCapError(boardId);
    }
    void TrackFreeSpinEarned() override
    {
        if (m_target) m_target->TrackFreeSpinEarned();
    }
    void ShowAdSpinResult(bool success) override
    {
        if (m_target) m_target->ShowAdSpinResult(success);
    }
    void PostMessage(int messageId) override
    {
        if (m_target) m_target->PostMessage(messageId);
    }
    void OnAdRewardAnswered(const std::string& transactionId) override
    {
        if (m_target)
            m_target->OnAdRewardAnswered(transactionId);
    }

private:
    SpinBoardFeature* m_target;
};

namespace {

// A request task that keeps the relay it answers alive as long as itself.
template <class Task>
class RelayedTask : public Task {
public:
    // *relay is read for the Task base before relay is moved into m_relay, since bases are
    // initialised first.
    template <class... Args>
    RelayedTask(std::shared_ptr<SpinBoardHostRelay> relay, INetworkServiceManager* network,
                std::shared_ptr<URLManager> urls, Args&&... args)
        : Task(network, std::move(urls), *relay, std::forward<Args>(args)...), m_relay(std::move(relay))
    {
    }
    ~RelayedTask() override
    {
        // A claim dropped before its reply (its sequence cancelled, syncing off) still ends.
        if constexpr (std::is_same_v<Task, VXClaimSpinBoardRewardTask>) this->TellUnanswered();
    }

private:
    // Released after the destructor body but before the Task base is destroyed, which is why an
    // unanswered claim is reported from the body, while the relay is still held.
    std::shared_ptr<SpinBoardHostRelay> m_relay;
};

// The report of a kept ad spin: while it lives, its transaction is on its way and is not sent
// a second time beside it.
class KeptAdSpinReportTask final : public RelayedTask<VXTrackAdRewardTask> {
public:
    // Reuses the record's transaction id instead of making one, so a repeated report carries the
    // same id as the first.
    KeptAdSpinReportTask(std::shared_ptr<SpinBoardHostRelay> relay, INetworkServiceManager* network,
                         std::shared_ptr<URLManager> urls, const KeptAdSpinRewards::Record& record,
                         std::shared_ptr<int> onItsWay)
        : RelayedTask<VXTrackAdRewardTask>(std::move(relay), network, std::move(urls), record.boardId,
                                           std::string(VXTrackAdRewardTask::kDailySpin), record.transactionId),
          m_onItsWay(std::move(onItsWay))
    {
    }

private:
    // The number inside is not used; what counts is the lifetime. When the task is destroyed, the
    // entry in m_adSpinReports expires.
    std::shared_ptr<int> m_onItsWay;
};

} // namespace

SpinBoardFeature::SpinBoardFeature(SpinBoardFeatureServices services)
    : m_services(std::move(services)), m_relay(std::make_shared<SpinBoardHostRelay>(this))
{
    // A reference, so the callbacks set below land in m_services.spinBoard. They must be set
    // before the controller is built, because it takes its own copy of the services.
    SpinBoardServices& spin = m_services.spinBoard;
    // A sequence given by the caller is not used here: the feature runs the task itself.
    spin.fetchBoards = [this](ConnectedDataTaskSequence*) {
        Queue(std::make_unique<RelayedTask<VXGetSpinBoardsTask>>(m_relay, m_services.network, m_services.urls));
    };
    spin.sendClaim = [this](const SpinBoardClaimInfo& claim) {
        SpinClaimArgs args;
        args.boardId = claim.boardId;
        args.cellIndex = claim.cellIndex;
        args.boardIteration = claim.boardIteration;
        args.claimType = claim.claimType;
        args.claimId = claim.claimId;
        Send("VXClaimSpinBoardRewardTask", std::make_unique<RelayedTask<VXClaimSpinBoardRewardTask>>(
                                               m_relay, m_services.network, m_services.urls, args));
    };
    m_controller = std::make_unique<SpinBoardController>(spin);
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) {
        dispatcher->Subscribe(this, kMsgClientConfigReceived);
        dispatcher->Subscribe(this, kMsgClientConfigFailed);
    }
}

bool SpinBoardFeature::HandleMessage(int32_t messageId, void* payload)
{
    (void)payload;
    if (messageId == kMsgClientConfigReceived) {
        if (!m_services.fetchedByManager)
            FetchBoardsAfterConfiguration();
        // The server is reached and the player's data is loaded: the ad spins whose answer was
        // lost go again.
        ResendKeptAdSpinRewards();
    }
    else if (messageId == kMsgClientConfigFailed)
        m_controller->GetCatalogue().SetLoadedFromCache();
    return true;
}

SpinBoardFeature::~SpinBoardFeature()
{
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->UnsubscribeAll(this);
    // Comes before the tasks are cleared: destroying an unanswered claim task reports through the
    // relay, and with the target gone that report no longer reaches a controller about to be
    // destroyed.
    m_relay->Detach();
    m_incoming.clear();
    m_tasks.clear();
    m_controller.reset();
}

void SpinBoardFeature::Queue(std::unique_ptr<IDataTask> task)
{
    // A reply may queue tasks while the running ones update: they wait for the next step.
    if (task) m_incoming.push_back(std::move(task));
}

void SpinBoardFeature::Send(const std::string& sequence, std::unique_ptr<IDataTask> task)
{
    // On true the task has been taken over; on false it must still be held here, as Update then
    // runs it.
    if (m_services.addTaskSequence(sequence, task))
        return;
    Queue(std::move(task));
}

void SpinBoardFeature::Update(IHttpDriver* http)
{
    // Taken over before the loop; tasks queued by a reply inside it land in m_incoming, so m_tasks
    // does not grow while it is walked.
    for (auto& task : m_incoming) m_tasks.push_back(std::move(task));
    m_incoming.clear();
    std::vector<std::unique_ptr<IDataTask>> kept;
    for (auto& task : m_tasks) {
        task->Update(http);
        if (task->GetStatus() < TASK_DONE) kept.push_back(std::move(task));
    }
    // The finished tasks now sit in kept and are destroyed when Update returns, after the Tick
    // below.
    m_tasks.swap(kept);

    const double now = m_controller->Now();
    // A negative m_lastTick means that counting has not started. A clock that jumps back restarts
    // the count; otherwise ticking would stop until the old time was reached again.
    if (m_lastTick < 0 || now < m_lastTick) m_lastTick = now;
    if (now - m_lastTick >= 1.0) {
        // Only whole seconds are added, so the fraction carries over: from 10.0 to 12.7 m_lastTick
        // becomes 12.0, and the next tick is due at 13.0. The two seconds passed give one Tick,
        // not two.
        m_lastTick += std::floor(now - m_lastTick);
        m_controller->Tick();
    }
}

void SpinBoardFeature::LoadClientConfig(const StructuredData& reply)
{
    SpinBalanceHandle& balance = m_controller->GetSpinBalance();
    // Without a dailySpin object this step leaves the balance alone and tracks nothing; the ad
    // count below is passed on in either case.
    if (const StructuredData::Node* daily = reply.GetObject("$.dailySpin")) {
        balance.LoadBalance(daily);
        TrackSpinBalance(*m_controller, balance.Get().HasFreeSpin() ? 1 : 0, balance.Get().GetSpinTotal());
    }
    balance.LoadAdSpinCount(reply.GetObject("$.adCapData.dailySpin"));
}

void SpinBoardFeature::StartTutorialBoard(const std::string& boardId)
{
    // Granted before the server has answered; ClearTutorialSpins sets them back to 0.
    m_controller->GetSpinBalance().Get().SetTutorialSpins(m_controller->GetCatalogue().GetFtueSpinReward());
    Send("VXStartSpinBoardFTUETask", std::make_unique<RelayedTask<VXStartSpinBoardFTUETask>>(
                                         m_relay, m_services.network, m_services.urls, boardId));
}

void SpinBoardFeature::ReportAdSpinReward()
{
    const std::string boardId = m_controller->GetSpinBalance().Get().GetRegularBoardId();
    if (boardId.empty()) return;
    // The spin is on the device with its transaction before the report leaves.
    const KeptAdSpinRewards::Record record{UserReport::NewTransactionId(), boardId};
    // If the record could not be kept, no report goes out, since a lost answer could not be
    // followed by a resend.
    if (!KeptAdSpinRewards::GetInstance().Keep(record))
        return;
    m_services.saveKeptAdSpinRewards();
    SendAdSpinReport(record);
}

void SpinBoardFeature::ResendKeptAdSpinRewards()
{
    // A copy, so an answer that arrives during the loop and calls Forget cannot disturb the walk.
    const std::vector<KeptAdSpinRewards::Record> kept = KeptAdSpinRewards::GetInstance().Records();
    for (const KeptAdSpinRewards::Record& record : kept)
        SendAdSpinReport(record);
}

bool SpinBoardFeature::IsAdSpinReportOnItsWay(const std::string& transactionId) const
{
    const auto at = m_adSpinReports.find(transactionId);
    // An entry alone is not enough: if its task was destroyed without an answer, the entry is
    // still there but expired, and the spin may be sent again.
    return at != m_adSpinReports.end() && !at->second.expired();
}

void SpinBoardFeature::SendAdSpinReport(const KeptAdSpinRewards::Record& record)
{
    if (IsAdSpinReportOnItsWay(record.transactionId))
        return;
    auto onItsWay = std::make_shared<int>(0);
    // The map does not own the marker; the task does, once it is moved in below.
    m_adSpinReports[record.transactionId] = onItsWay;
    auto task = std::make_unique<KeptAdSpinReportTask>(m_relay, m_services.network, m_services.urls, record,
                                                       std::move(onItsWay));
    task->SetBlocking(true);
    Send("VXTrackAdRewardTask", std::move(task));
}

void SpinBoardFeature::OnAdRewardAnswered(const std::string& transactionId)
{
    m_adSpinReports.erase(transactionId);
    // Forgetting the record ends the resending. When Forget returns false, nothing is saved or
    // logged.
    if (KeptAdSpinRewards::GetInstance().Forget(transactionId)) {
        m_services.saveKeptAdSpinRewards();
        ConnectionLog::LogInfo(__LINE__, "SpinBoard", "spin board: the server answered a kept ad spin's report");
    }
}

void SpinBoardFeature::LoadSpinAdCap(const StructuredData::Node& usage)
{
    m_controller->GetSpinBalance().LoadAdSpinCount(&usage);
}

void SpinBoardFeature::TrackAdCapError(const std::string& boardId)
{
    TrackSpinBoardError(*m_controller, "WatchAd_MaxCapError", "SpinBoard", boardId);
}

void SpinBoardFeature::TrackFreeSpinEarned()
{
    TrackAdFreeSpin(*m_controller);
}

void SpinBoardFeature::ShowAdSpinResult(bool success)
{
    // The ad's end let the board offer its spin before the server had answered; refused, the
    // spin is withdrawn at once, or the board would offer a spin whose claim the server refuses.
    if (!success) {
        SpinBalance& balance = m_controller->GetSpinBalance().Get();
        balance.SetFreeAdSpins(0);
        // The paid count has not changed, but the message carries it. The payload points to a
        // local, so a receiver has to copy the value and not keep the pointer.
        int32_t paid = balance.GetPaidBalance();
        SpinBoardMessages::Send(SpinBoardMessages::kPaidSpinsChanged, &paid);
    }
    m_controller->GetPopupManager().ShowAdSpinResultPopup(success);
}

void SpinBoardFeature::PostMessage(int messageId)
{
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Post(messageId);
}

bool SpinBoardFeature::OnSpinBoardsReply(const StructuredData& reply)
{
    return m_controller->GetCatalogue().OnBoardsReply(&reply);
}

void SpinBoardFeature::SetSpinBoardsFetchFailed()
{
    m_controller->GetCatalogue().SetFailed();
}

void SpinBoardFeature::OnClaimReply(const StructuredData* reply, bool headerAccepted)
{
    m_controller->GetRewardClaimHandler().OnClaimReply(reply, headerAccepted);
}

void SpinBoardFeature::ReadSharedClaimReplyParts(const StructuredData& reply)
{
    m_services.sharedClaimReplyParts(reply);
}

void SpinBoardFeature::ClearTutorialSpins()
{
    m_controller->GetSpinBalance().Get().SetTutorialSpins(0);
}

void SpinBoardFeature::OnTutorialBoardStarted(const StructuredData::Node* progress, const int64_t* spins)
{
    SpinBalanceHandle& balance = m_controller->GetSpinBalance();
    balance.LoadBoards(progress);
    // Without a spins value the current paid balance is written back unchanged; a value outside 32
    // bits is skipped, leaving the balance alone.
    const int64_t paid = spins ? *spins : balance.Get().GetPaidBalance();
    if (paid >= std::numeric_limits<int32_t>::min() && paid <= std::numeric_limits<int32_t>::max())
        balance.Get().SetPaidBalance(static_cast<int32_t>(paid));
}

} // namespace Tavo
