#pragma once

#include <functional>
#include <string>

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

// What the review request asks of the platform: its system version ("10.3.1") and its own
// in-app review prompt. Empty hooks: no prompt. A Linux desktop has no store with a review
// prompt, so the program leaves both unset (the README says so).
struct StoreReviewHooks {
    Tavo::Seam<std::string()> systemVersion{"StoreReviewHooks::systemVersion", Tavo::NotOnThisPlatform{}};
    Tavo::Seam<void()> requestReview{"StoreReviewHooks::requestReview", Tavo::NotOnThisPlatform{}};
};
StoreReviewHooks& GetStoreReviewHooks();

// Asks the platform for its review prompt when the system is 10.3 or later (compared number by
// number); on an older system nothing is shown. True when the prompt was asked for.
bool RequestStoreReview();

// True when the first version is not lower than the second, compared number by number
// ("10.10" is above "10.3"; a missing number counts as 0; other characters end a number).
bool VersionAtLeast(const std::string& version, const std::string& minimum);

// The one pending rate-the-app request of the process. The game server decides when the player is
// asked (the user-report replies' "$.showRMA", read by their task); the main menu and the results screen carry the
// request to a quiet moment with ShowIfPending.
class RateMyAppManager {
public:
    static RateMyAppManager& GetInstance();
    virtual ~RateMyAppManager() = default;

    // Called with the user-report reply's "$.showRMA" (false when it is missing).
    void SetPending(bool value) { mPending = value; }
    bool IsPending() const { return mPending; }
    // When pending: asks for the review prompt and clears the request. Returns whether it was
    // pending (an older system consumes the request without a prompt).
    bool ShowIfPending();

private:
    RateMyAppManager() = default;
    bool mPending = false;
};

}  // namespace Tavo
