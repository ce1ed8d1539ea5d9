#pragma once

// The requests that carry a salted checksum of their own, as pure builders:
// an internal purchase (currency purchases and reward claims), a spin-board
// cell claim and the link of two profiles. The tasks that send them, and the
// tests, build the request here.

#include <cstdint>
#include <string>

#include "game/net/RequestSpec.h"

namespace Tavo {

struct InternalPurchaseArgs {
    enum Kind : int { Currency = 0, AdSource = 1, Claim = 2, TournamentClaim = 3, QuestClaim = 4, EasterEggClaim = 5 };
    int kind = Currency;
    bool hasProduct = true;
    std::string sku;
    std::string transactionId;
    std::string spinBoardId;
    // The price the player was shown, in whole units of its currency ("" for none): the server
    // refuses a purchase whose price has changed since rather than charge another.
    std::string shownPrice;
};

struct SpinClaimArgs {
    enum ClaimType : int { Paid = 0, Free = 1, Ad = 2 };
    std::string boardId;
    int32_t cellIndex = 0;
    int32_t boardIteration = 1;
    int32_t claimType = Paid;
    std::string claimId;  // the same for every try of one spin's claim
};

struct ProfileSyncArgs {
    std::string sourceFbId;
    std::string appleId;
    std::string sellId;
    std::string selectedProfileId;
    std::string conflictedProfileId;
};

// "currency", "adSource", ... ("" for a kind without a name).
const char* InternalPurchaseRequestType(int kind);

RequestSpec BuildInternalPurchaseRequest(const RequestIdentity& id, const InternalPurchaseArgs& args,
                                         const RequestSalts& salts);
RequestSpec BuildSpinClaimRequest(const RequestIdentity& id, const SpinClaimArgs& args, const RequestSalts& salts);
RequestSpec BuildProfileSyncRequest(const RequestIdentity& id, const ProfileSyncArgs& args, const RequestSalts& salts);

} // namespace Tavo
