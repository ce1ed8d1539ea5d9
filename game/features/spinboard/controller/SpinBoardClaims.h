#pragma once

// The claim of a won cell. The outcome of a spin is the server's: the client grants nothing
// before the claim's reply, and at most one claim request exists at a time.
//
// Message 140 (cell index) remembers the cell, the active board, its pass number and the kind
// of spin used; message 141 claims it. Every state change sends message 142 with a pointer to
// the handler's claim record.

#include <cstdint>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class SpinBoardController;

// Claim states.
enum SpinBoardClaimState : int32_t {
    kClaimIdle = 0,
    kClaimRunning = 1,
    kClaimClaimed = 2,            // "CLAIMED_SUCCESSFULLY"
    kClaimAlreadyUsed = 3,        // "CLAIM_ALREADY_USED"
    kClaimBoardInvalid = 4,       // "INVALID_BOARD", "IN_ACTIVE_BOARD", "BOARD_SUBSCRIPTION_ENDED", or no board / bad cell
    kClaimNoPaidSpins = 5,        // "PAID_SPIN_INSUFFICIENT_BALANCE"
    kClaimFreeSpinUsed = 6,       // "FREE_SPIN_ALREADY_REDEEMED"
    kClaimBadTimestamp = 7,       // "INVALID_CLAIM_TIMESTAMP"
    kClaimFailedOffline = 8,      // any other outcome, network not reachable
    kClaimFailed = 9,             // any other outcome, network reachable
};

struct SpinBoardClaimInfo {
    enum ClaimType : int32_t { kPaid = 0, kFree = 1, kAd = 2 };

    std::string boardId;
    int32_t cellIndex = 0;        // 0..24, row by row
    int32_t boardIteration = 1;   // the player's pass over the board
    int32_t state = kClaimIdle;
    std::string statusText;       // the server's status word, "CLAIM_NETWORK_ERROR" or empty
    int32_t claimType = kPaid;
    // The claim's transaction: one id per spin, sent again with every try of that spin's
    // claim, so that the server grants the cell once however often the claim reaches it.
    std::string claimId;
};

// The claim state of a server status word (exact comparison; 0 for a word of no state, which
// the caller maps by reachability).
int32_t SpinClaimStateOfStatus(const std::string& status);

class SpinBoardRewardClaimHandler : public QZ::Messaging::IHandler {
public:
    static constexpr const char* kNetworkError = "CLAIM_NETWORK_ERROR";

    explicit SpinBoardRewardClaimHandler(SpinBoardController& controller);
    ~SpinBoardRewardClaimHandler() override;
    bool HandleMessage(int32_t messageId, void* payload) override;

    // Remembers the cell of a new spin (message 140) and gives its claim a new id; no state
    // change.
    void PickCell(int32_t cellIndex);
    // Claims the remembered cell (message 141): refused without a word while a claim runs and
    // once the spin's claim has succeeded (a spin is claimed at most once; a failed claim may
    // be retried); state 4 without an active board or with a cell outside 0..24; else state 1
    // and the request.
    void Claim();
    // The claim's outcome: the reply and whether its common header was accepted, or null when
    // no answer came. The status maps to the state; the reply's "$.dailySpin",
    // "$.lastUpgradedBit", "$.inventory" and "$.wallet" are applied only from a reply whose
    // header was accepted (a failed status of an accepted reply included).
    void OnClaimReply(const StructuredData* reply, bool headerAccepted);

    const SpinBoardClaimInfo& GetClaim() const { return m_claim; }

private:
    void SetState(int32_t state);
    void ApplyReplyData(const StructuredData& reply);

    SpinBoardController& m_controller;
    SpinBoardClaimInfo m_claim;
    bool m_spinClaimed = false;
};

} // namespace Tavo
