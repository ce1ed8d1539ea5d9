/*
 * Takes one spin from the picked cell to the server's verdict. The kCellPicked message fills the
 * claim record, kClaimCell checks it and passes it to the controller, and OnClaimReply later turns
 * the answer into a state and loads the balances that came with it. These steps share the one
 * record m_claim, whose address travels with the state messages, so receivers see the live record
 * and not a snapshot. A pick has to precede its claim, because the pick sets the transaction id
 * and the spin kind.
 */
#include "game/features/spinboard/controller/SpinBoardClaims.h"

#include <string_view>

#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/controller/SpinBoardTracking.h"
#include "game/data/UserReport.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"

namespace Tavo {

int32_t SpinClaimStateOfStatus(const std::string& status)
{
    static constexpr std::pair<std::string_view, int32_t> kWords[] = {
        {"CLAIMED_SUCCESSFULLY", kClaimClaimed},
        {"CLAIM_ALREADY_USED", kClaimAlreadyUsed},
        {"INVALID_BOARD", kClaimBoardInvalid},
        {"IN_ACTIVE_BOARD", kClaimBoardInvalid},
        {"BOARD_SUBSCRIPTION_ENDED", kClaimBoardInvalid},
        {"PAID_SPIN_INSUFFICIENT_BALANCE", kClaimNoPaidSpins},
        {"FREE_SPIN_ALREADY_REDEEMED", kClaimFreeSpinUsed},
        {"INVALID_CLAIM_TIMESTAMP", kClaimBadTimestamp},
    };
    for (const auto& [word, state] : kWords) {
        if (status == word) return state;
    }
    // 0 equals kClaimIdle; OnClaimReply swaps it for a failure state, so an answered claim does
    // not fall back to idle.
    return 0;
}

SpinBoardRewardClaimHandler::SpinBoardRewardClaimHandler(SpinBoardController& controller) : m_controller(controller)
{
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) {
        dispatcher->Subscribe(this, SpinBoardMessages::kClaimCell);
        dispatcher->Subscribe(this, SpinBoardMessages::kCellPicked);
    }
}

SpinBoardRewardClaimHandler::~SpinBoardRewardClaimHandler()
{
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->UnsubscribeAll(this);
}

bool SpinBoardRewardClaimHandler::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == SpinBoardMessages::kCellPicked && payload != nullptr)
        PickCell(*static_cast<const int32_t*>(payload));
    else if (messageId == SpinBoardMessages::kClaimCell)
        Claim();
    return true;
}

void SpinBoardRewardClaimHandler::PickCell(int32_t cellIndex)
{
    m_claim.cellIndex = cellIndex;
    m_claim.claimId = UserReport::NewTransactionId();
    // Lifts the block that a successful claim left behind; without this, Claim would go on
    // refusing after the first success.
    m_spinClaimed = false;
    if (const auto active = m_controller.GetActiveBoard()) {
        m_claim.boardId = active->spinBoardId;
        const SpinBoardProgress* record = m_controller.GetSpinBalance().FindBoard(active->type);
        // A board without a progress record counts as being on its first pass.
        m_claim.boardIteration = record ? record->boardIteration : 1;
    }
    const SpinBalance& balance = m_controller.GetSpinBalance().Get();
    // Free spins go first, then ad spins: with a free spin and 2 ad spins the claim is kFree.
    // kPaid is the fallback, and the paid balance is not checked here.
    if (balance.HasFreeSpin())
        m_claim.claimType = SpinBoardClaimInfo::kFree;
    else if (balance.GetFreeAdSpins() > 0)
        m_claim.claimType = SpinBoardClaimInfo::kAd;
    else
        m_claim.claimType = SpinBoardClaimInfo::kPaid;
}

void SpinBoardRewardClaimHandler::SetState(int32_t state)
{
    if (state == m_claim.state) return;
    m_claim.state = state;
    SpinBoardMessages::Send(SpinBoardMessages::kClaimStateChanged, &m_claim);
}

void SpinBoardRewardClaimHandler::Claim()
{
    if (m_claim.state == kClaimRunning || m_spinClaimed) return;
    // Compared unsigned, so a negative cell is refused too.
    if (!m_controller.GetActiveBoard() || static_cast<uint32_t>(m_claim.cellIndex) > 24u) {
        SetState(kClaimBoardInvalid);
        return;
    }
    // Must come before SendClaim, which can call OnClaimReply before it returns; the other way
    // round, kClaimRunning would overwrite the final state and block later claims.
    SetState(kClaimRunning);
    m_controller.SendClaim(m_claim);
}

void SpinBoardRewardClaimHandler::ApplyReplyData(const StructuredData& reply)
{
    SpinBalanceHandle& balance = m_controller.GetSpinBalance();
    balance.LoadBalance(reply.GetObject("$.dailySpin"));
    const StructuredData::Node* upgraded = reply.Find("$.lastUpgradedBit");
    const int64_t bit = upgraded && upgraded->IsInt64() ? upgraded->GetInt64Value() : -1;
    if (bit >= 0 && bit <= 24) m_controller.GetUpgradeProgress().SetUpgradeList({static_cast<int32_t>(bit)});
    if (const StructuredData::Node* inventory = reply.GetObject("$.inventory")) m_controller.ApplyInventory(*inventory);
    if (const StructuredData::Node* wallet = reply.GetObject("$.wallet")) {
        m_controller.ApplyWallet(*wallet);
        const StructuredData::Node* spins = wallet->FindMember("spins");
        const int64_t total = balance.Get().GetSpinTotal();
        const int64_t paid = spins && spins->IsInt64() ? spins->GetInt64Value() : total;
        // A count beyond 32 bits, such as 3000000000, is skipped instead of being wrapped into a
        // wrong balance.
        if (paid >= INT32_MIN && paid <= INT32_MAX) balance.Get().SetPaidBalance(static_cast<int32_t>(paid));
    }
}

void SpinBoardRewardClaimHandler::OnClaimReply(const StructuredData* reply, bool headerAccepted)
{
    std::string status = kNetworkError;
    if (reply != nullptr) {
        const char* text = reply->GetString("$.status", "");
        status = text ? text : "";
    }
    int32_t state = reply != nullptr ? SpinClaimStateOfStatus(status) : 0;
    if (state == 0) state = m_controller.IsNetworkReachable() ? kClaimFailed : kClaimFailedOffline;
    // Balances are applied before SetState, so whoever handles the state message already reads the
    // new ones.
    if (reply != nullptr && headerAccepted) ApplyReplyData(*reply);
    m_claim.statusText = status;
    // Set ahead of SetState, so a claim message sent in response to the success is refused.
    m_spinClaimed = state == kClaimClaimed;
    SetState(state);
    TrackSpinBoardClaim(m_controller, m_claim);
}

} // namespace Tavo
