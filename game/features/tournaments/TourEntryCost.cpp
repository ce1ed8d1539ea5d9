#include "game/features/tournaments/TourEntryCost.h"

#include <algorithm>

namespace Tavo {

namespace {
const char* const kCurrencySource = "TOURNAMENT";
const char* EntryKind(bool retry) { return retry ? "RETRY" : "JOIN"; }

void SavePlayerData(const CurrencyManager& currencies)
{
    if (currencies.GetServices().playerData != nullptr)
        currencies.GetServices().playerData->Save();
}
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
        if (currencies.GetBalance(type) < value) return kNotEnoughCurrency;
        currencies.AddAnticipatedDelta(type, -value, true);
        SavePlayerData(currencies);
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
    if (m_openAmount > 0) {
        // Only what is still anticipated comes back: a server wallet that arrived in between has
        // already shown the balance without the charge.
        const int64_t held = std::clamp<int64_t>(-currencies.GetAnticipatedDelta(m_openType), 0, m_openAmount);
        currencies.AddAnticipatedDelta(m_openType, held, true);
        SavePlayerData(currencies);
    }
    CloseEntry();
    return true;
}

void TourEntryCostHandler::ConsumeEntry(CurrencyManager& currencies)
{
    if (m_openTourId.empty()) return;
    if (m_openAmount > 0) {
        // The anticipated part goes back into the balance and the whole cost is spent as a
        // change to report; a server wallet that cleared the anticipation in between has already
        // put the cost back into the balance, so the spend takes it exactly once.
        const int64_t held = std::clamp<int64_t>(-currencies.GetAnticipatedDelta(m_openType), 0, m_openAmount);
        currencies.AddAnticipatedDelta(m_openType, held, currencies.IsTemporary(m_openType));
        // (The spend is refused only when the player spent the coins elsewhere after such a
        // wallet; the wallet never goes below zero for it.)
        currencies.Spend(m_openType, m_openAmount, kCurrencySource, m_openTourId, EntryKind(m_openRetry), "", false);
        SavePlayerData(currencies);
    }
    CloseEntry();
}

void TourEntryCostHandler::CloseEntry()
{
    m_openTourId.clear();
    m_openType = -1;
    m_openAmount = 0;
    m_openRetry = false;
}

}  // namespace Tavo
