#include "game/features/spinboard/controller/SpinBoardFeature.h"

#include <limits>

#include "game/net/DataTask.h"
#include "game/features/spinboard/controller/SpinBoardTracking.h"

namespace Tavo {

SpinBoardFeature::SpinBoardFeature(SpinBoardFeatureServices services) : m_services(std::move(services))
{
    SpinBoardServices& spin = m_services.spinBoard;
    if (!spin.fetchBoards) {
        // A sequence given by the caller is not used here: the feature runs the task itself.
        spin.fetchBoards = [this](ConnectedDataTaskSequence*) {
            Queue(std::make_unique<VXGetSpinBoardsTask>(m_services.network, m_services.urls, *this));
        };
    }
    if (!spin.sendClaim) {
        spin.sendClaim = [this](const SpinBoardClaimInfo& claim) {
            SpinClaimArgs args;
            args.boardId = claim.boardId;
            args.cellIndex = claim.cellIndex;
            args.boardIteration = claim.boardIteration;
            args.claimType = claim.claimType;
            Queue(std::make_unique<VXClaimSpinBoardRewardTask>(m_services.network, m_services.urls, *this, args));
        };
    }
    m_controller = std::make_unique<SpinBoardController>(spin);
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) {
        dispatcher->Subscribe(this, kMsgClientConfigReceived);
        dispatcher->Subscribe(this, kMsgClientConfigFailed);
    }
}

bool SpinBoardFeature::HandleMessage(int32_t messageId, void* payload)
{
    (void)payload;
    if (messageId == kMsgClientConfigReceived)
        m_controller->GetCatalogue().FetchBoards(true, nullptr);
    else if (messageId == kMsgClientConfigFailed)
        m_controller->GetCatalogue().SetLoadedFromCache();
    return true;
}

SpinBoardFeature::~SpinBoardFeature()
{
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->UnsubscribeAll(this);
    m_incoming.clear();
    m_tasks.clear();
    m_controller.reset();
}

void SpinBoardFeature::Queue(std::unique_ptr<IDataTask> task)
{
    // A reply may queue tasks while the running ones update: they wait for the next step.
    if (task) m_incoming.push_back(std::move(task));
}

void SpinBoardFeature::Update(IHttpDriver* http)
{
    for (auto& task : m_incoming) m_tasks.push_back(std::move(task));
    m_incoming.clear();
    std::vector<std::unique_ptr<IDataTask>> kept;
    for (auto& task : m_tasks) {
        task->Update(http);
        if (task->GetStatus() < TASK_DONE) kept.push_back(std::move(task));
    }
    m_tasks.swap(kept);

    const double now = m_controller->Now();
    if (m_lastTick < 0 || now < m_lastTick) m_lastTick = now;
    if (now - m_lastTick >= 1.0) {
        m_lastTick += std::floor(now - m_lastTick);
        m_controller->Tick();
    }
}

void SpinBoardFeature::LoadClientConfig(const StructuredData& reply)
{
    SpinBalanceHandle& balance = m_controller->GetSpinBalance();
    if (const StructuredData::Node* daily = reply.GetObject("$.dailySpin")) {
        balance.LoadBalance(daily);
        TrackSpinBalance(*m_controller, balance.Get().HasFreeSpin() ? 1 : 0, balance.Get().GetSpinTotal());
    }
    balance.LoadAdSpinCount(reply.GetObject("$.adCapData.dailySpin"));
}

void SpinBoardFeature::StartTutorialBoard(const std::string& boardId)
{
    m_controller->GetSpinBalance().Get().SetTutorialSpins(m_controller->GetCatalogue().GetFtueSpinReward());
    Queue(std::make_unique<VXStartSpinBoardFTUETask>(m_services.network, m_services.urls, *this, boardId));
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
    if (m_services.sharedClaimReplyParts) m_services.sharedClaimReplyParts(reply);
}

void SpinBoardFeature::ClearTutorialSpins()
{
    m_controller->GetSpinBalance().Get().SetTutorialSpins(0);
}

void SpinBoardFeature::OnTutorialBoardStarted(const StructuredData::Node* progress, const int64_t* spins)
{
    SpinBalanceHandle& balance = m_controller->GetSpinBalance();
    balance.LoadBoards(progress);
    const int64_t paid = spins ? *spins : balance.Get().GetPaidBalance();
    if (paid >= std::numeric_limits<int32_t>::min() && paid <= std::numeric_limits<int32_t>::max())
        balance.Get().SetPaidBalance(static_cast<int32_t>(paid));
}

} // namespace Tavo
