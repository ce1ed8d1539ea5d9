#pragma once

// The cost of entering a tournament round: the joining cost the first time, the retry cost once
// the player has joined. The cost is spent through the currency manager, once per entry: a
// second charge before the entry is used or refunded charges nothing, and a refused spend does
// not enter. Turning back before the round refunds what was spent.

#include <cstdint>
#include <string>

#include "game/features/store/CurrencyManager.h"
#include "game/features/tournaments/TourController.h"

namespace Tavo {

class TourEntryCostHandler {
public:
    enum Result : int { kEntered = 0, kAlreadyCharged = 1, kNotInTournament = 2, kUnknownCurrency = 3,
                        kNotEnoughCurrency = 4 };

    // Charges the current tournament's entry for the tournament user.
    int ChargeEntryCost(TourController& controller, CurrencyManager& currencies);
    // Gives back the open entry's cost; false when no entry is open.
    bool RefundEntryCost(CurrencyManager& currencies);
    // The round started with the open entry: it can no longer be refunded.
    void ConsumeEntry();
    bool HasOpenEntry() const { return !m_openTourId.empty(); }

private:
    std::string m_openTourId;
    int32_t m_openType = -1;
    int64_t m_openAmount = 0;
    bool m_openRetry = false;
};

}  // namespace Tavo
