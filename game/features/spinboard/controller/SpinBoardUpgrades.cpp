/*
 * Routes board ids and progress records by board type, and turns the active board's claimed count
 * into progress towards its next frenzy level. The progress object recomputes itself on board and
 * claim messages, so its getters return the values of the last run. The list of upgraded cells is
 * separate: SetUpgradeList fills it, and the upgrade-shown message empties it.
 */
#include "game/features/spinboard/controller/SpinBoardUpgrades.h"

#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"

namespace Tavo {

std::string SpinBalanceHandle::GetBoardId(int32_t type) const
{
    if (type == kSpinBoardPremium) return m_balance.GetPremiumBoardId();
    if (type == kSpinBoardRegular) return m_balance.GetRegularBoardId();
    return std::string();
}

void SpinBalanceHandle::SetBoardId(int32_t type, const std::string& id)
{
    if (type == kSpinBoardPremium)
        m_balance.SetPremiumBoardId(id);
    else if (type == kSpinBoardRegular)
        m_balance.SetRegularBoardId(id);
}

SpinBoardProgress* SpinBalanceHandle::FindBoardEntry(int32_t type, const std::string& boardId) const
{
    SpinBoardProgress* record = FindBoard(type);
    return record && record->MatchesBoard(boardId) ? record : nullptr;
}

// Only subscribes; the progress stays at its initial zeros until a message arrives or Recompute is
// called.
ActiveBoardUpgradeProgress::ActiveBoardUpgradeProgress(SpinBoardController& controller) : m_controller(controller)
{
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) {
        for (int32_t id : {SpinBoardMessages::kActiveBoardChanged, SpinBoardMessages::kBoardPassCompleted,
                           SpinBoardMessages::kUpgradeShown, SpinBoardMessages::kClaimStateChanged})
            dispatcher->Subscribe(this, id);
    }
}

ActiveBoardUpgradeProgress::~ActiveBoardUpgradeProgress()
{
    // The dispatcher was given this object's address, so the subscriptions must end before the
    // object does.
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->UnsubscribeAll(this);
}

bool ActiveBoardUpgradeProgress::HandleMessage(int32_t messageId, void* payload)
{
    (void)payload;
    if (messageId == SpinBoardMessages::kUpgradeShown)
        m_upgradedCells.clear();
    else
        Recompute();
    return true;
}

void ActiveBoardUpgradeProgress::Recompute()
{
    const auto active = m_controller.GetActiveBoard();
    // With no active board the previous values stay in place.
    if (!active) return;
    m_boardType = active->type;
    const SpinBoardProgress* record = m_controller.GetSpinBalance().FindBoardEntry(active->type, active->spinBoardId);
    if (record == nullptr) {
        m_progress = 0.0f;
        m_stepSize = active->frenzyUpgrades.size() >= 2 ? active->frenzyUpgrades[0]->nextUpgradeSpinThreshold : 0;
        return;
    }
    const int64_t claimed = record->claimedCount;
    // Set to the finished state first, so leaving the loop without a return means every level is
    // reached; a board without levels ends here too.
    m_progress = 1.0f;
    m_stepSize = 0;
    int64_t previous = 0;
    for (const auto& level : active->frenzyUpgrades) {
        const int64_t threshold = level ? level->nextUpgradeSpinThreshold : 0;
        // Reaching a threshold exactly moves on to the next level: with levels at 5 and 12, 5
        // claims give progress 0 and step size 7.
        if (claimed < threshold) {
            m_stepSize = static_cast<int32_t>(threshold - previous);
            // Every level passed had a threshold no greater than the claimed count, so the divisor
            // is above zero here.
            m_progress = static_cast<float>(claimed - previous) / static_cast<float>(threshold - previous);
            return;
        }
        previous = threshold;
    }
}

} // namespace Tavo
