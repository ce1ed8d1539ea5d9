#pragma once

// The cost of entering a tournament round: the joining cost the first time, the retry cost once
// the player has joined. Committing to an entry takes the cost as an anticipated change of the
// wallet (the shown balance drops at once, the player data is saved) that nothing reports yet:
// turning back before the round gives it back, and an entry whose round never began reaches the
// server as nothing. When the round begins the entry is final: the anticipated amount becomes
// the account's reported change, which the next user report carries and the server applies once
// (a report sent again under its transaction applies only what it adds); the server's wallet in
// the answer then stands for the balance. One entry is charged once: a second charge before the
// entry is used or refunded charges nothing, and a balance below the cost does not enter.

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
    // The round started with the open entry: it can no longer be refunded, and its cost becomes
    // a change the next user report carries.
    void ConsumeEntry(CurrencyManager& currencies);
    bool HasOpenEntry() const { return !m_openTourId.empty(); }

private:
    void CloseEntry();

    std::string m_openTourId;
    int32_t m_openType = -1;
    int64_t m_openAmount = 0;
    bool m_openRetry = false;
};

}  // namespace Tavo
