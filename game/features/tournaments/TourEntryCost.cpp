#include "game/features/tournaments/TourEntryCost.h"

namespace Tavo {

namespace {
const char* const kCurrencySource = "TOURNAMENT";
const char* EntryKind(bool retry) { return retry ? "RETRY" : "JOIN"; }
}  // namespace

int TourEntryCostHandler::ChargeEntryCost(TourController& controller, CurrencyManager& currencies)
{
    auto tour = controller.GetCurrentTourInfo();
    if (!controller.IsInTournamentMode() || !tour) return kNotInTournament;
    if (m_openTourId == tour->GetTourId()) return kAlreadyCharged;
    const bool retry = controller.HasJoinedTour(tour->GetTourId());
    const auto [key, value] = retry ? tour->GetRetryCost() : tour->GetJoiningCost();
    int32_t type = -1;
    if (value > 0) {
        type = CurrencyAccount::GetCurrencyTypeFromString(key);
        if (type < 0 || type >= CurrencyManager::kCurrencyCount) return kUnknownCurrency;
        if (!currencies.Spend(type, value, kCurrencySource, tour->GetTourId(), EntryKind(retry), "", true))
            return kNotEnoughCurrency;
    }
    m_openTourId = tour->GetTourId();
    m_openType = type;
    m_openAmount = value > 0 ? value : 0;
    m_openRetry = retry;
    return kEntered;
}

bool TourEntryCostHandler::RefundEntryCost(CurrencyManager& currencies)
{
    if (m_openTourId.empty()) return false;
    if (m_openAmount > 0)
        currencies.Earn(m_openType, m_openAmount, kCurrencySource, m_openTourId, EntryKind(m_openRetry), "REFUND", true);
    ConsumeEntry();
    return true;
}

void TourEntryCostHandler::ConsumeEntry()
{
    m_openTourId.clear();
    m_openType = -1;
    m_openAmount = 0;
    m_openRetry = false;
}

}  // namespace Tavo
