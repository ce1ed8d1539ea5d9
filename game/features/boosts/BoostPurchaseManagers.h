#pragma once

// The unlock and upgrade managers: each sends one boost purchase at a time to the game server and
// turns the answer into local effects (the reply applied to wallet, inventory and levels, the
// screens told with message 27 or 28, problems shown through the boost manager's popups).
//
// A purchase is paid through the currency manager before it is sent: a cost above the balance is
// refused and changes nothing (the out-of-currency popup is shown instead of a request). The
// amount is held from the wallet while the request runs, and a request that fails, is refused or
// is cancelled gives it back exactly once; a server wallet in the reply then settles the balance.
// The server charges the purchase itself, so the held amount never enters the change the user
// report tells the server. The currency flow of the cost is tracked when the amount is held (and
// its give-back tracked as a refund), not again when the server confirms.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/features/boosts/BoostConfig.h"
#include "game/net/requests/BoostTasks.h"

namespace Tavo {

class BoostManager;
class CurrencyManager;

// How the managers reach the game server.
class IBoostRequests {
public:
    virtual ~IBoostRequests() = default;
    virtual bool IsNetworkReachable() const = 0;
    // Starts the manage request of the boost (an upgrade to the next level, or an unlock by skill
    // or by cost); the handler hears exactly one ending, a cancel included.
    virtual void StartManageBoost(const std::string& boostId, bool upgrade, bool skillUnlock,
                                  IBoostResponseHandler& handler) = 0;
    // Starts the unlock-progress request.
    virtual void StartProgressFetch() = 0;
};

// The popups of the boost screens.
class IBoostPopups {
public:
    virtual ~IBoostPopups() = default;
    // "OutofCurrency": which currency is short and where the purchase came from.
    virtual void ShowOutOfCurrency(const std::string& currency, const std::string& source) = 0;
    // "GenericPopup" with one "OK" button.
    virtual void ShowMessage(const std::string& title, const std::string& message) = 0;
};

// "a,b,c,d": the amount in the place of its currency among coins, gold bars, diamonds and shards, 0
// elsewhere; "0,0,0,0" for a currency key not among them.
std::string FormatCurrencyQuad(const std::string& currencyKey, int64_t amount);

// The amount a purchase holds from the wallet until the server has answered.
class BoostSpend {
public:
    // Takes the cost (nothing for an amount of 0); false, with nothing changed, when the currency is
    // unknown or the balance does not cover it.
    // The flow is tracked with the reason, the boost id and the detail.
    bool Take(CurrencyManager* currency, const boostV2::Cost& cost, const std::string& reason,
              const std::string& boostId, const std::string& detail = {});
    // Gives a held amount back; does nothing when nothing is held (so at most once per Take).
    void GiveBack(CurrencyManager* currency, const std::string& boostId);
    // The server settled the purchase: the held amount is spent for good.
    void Settle() { mHeld.reset(); }
    bool IsHolding() const { return mHeld.has_value(); }

private:
    std::optional<boostV2::Cost> mHeld;
};

// Message ids and status codes the managers use.
struct BoostPurchase {
    static constexpr int32_t kMsgSucceeded = 27;  // payload: the boost id (std::string*)
    static constexpr int32_t kMsgFailed = 28;
    static constexpr int32_t kCodeAlreadyDone = 201;
    static constexpr int32_t kStatusDataFailed = 2;
    static constexpr int32_t kStatusOutOfSync = 3;
    static constexpr int32_t kStatusLocked = 5;
    static constexpr int32_t kStatusAlreadyUpgraded = 7;
    static constexpr int32_t kStatusAlreadyUnlocked = 8;
    static constexpr int32_t kStatusNotCompleted = 9;
    static constexpr int32_t kStatusNoNetwork = 10;
    // The telemetry event of a completed unlock or upgrade.
    static constexpr int32_t kEventBoostPurchase = 4103;
};

// What the two managers share: one request at a time, the held spend and the reply handling.
class BoostPurchaseManager : public IBoostResponseHandler {
public:
    explicit BoostPurchaseManager(BoostManager& boosts) : mBoosts(boosts) {}

    bool IsRequestPending() const { return mPending; }
    const std::string& GetPendingBoost() const { return mBoostId; }
    bool IsHoldingSpend() const { return mSpend.IsHolding(); }

    void OnBoostSucceeded(const std::string& boostId, const StructuredData& reply) override;
    void OnBoostFailed(const std::string& boostId, const StructuredData* reply) override;

protected:
    // Starts the request after taking the cost (its flow tracked with the detail); false when
    // nothing was sent.
    bool Start(const std::string& boostId, const boostV2::Cost* cost, bool upgrade, bool skillUnlock,
               const char* source, const std::string& flowDetail = {});
    virtual bool IsUpgrade() const = 0;
    // Telemetry of a completed purchase, after the reply was applied.
    virtual void TrackSuccess(const std::string& boostId) = 0;
    // Sends event 4103: "LoadOut Screen", the boost id, the level, cost and reward as currency
    // quads, the kind, an empty value and the game events' context values.
    void TrackPurchaseEvent(const std::string& boostId, int32_t level, const std::string& cost,
                            const std::string& reward, const char* kind) const;
    // The out-of-currency popup of a refusal for lack of funds (result code 4).
    virtual void ShowOutOfFunds(const std::string& boostId) = 0;

    BoostManager& mBoosts;

private:
    bool mPending = false;
    std::string mBoostId;
    BoostSpend mSpend;
};

class BoostUnlockManager : public BoostPurchaseManager {
public:
    using BoostPurchaseManager::BoostPurchaseManager;

    // Unlock paid with the boost's unlock cost.
    bool RequestCostUnlock(const std::string& boostId);
    // Unlock earned by the skill goal (nothing is paid).
    bool RequestSkillUnlock(const std::string& boostId);
    bool IsSkillUnlock() const { return mSkill; }

    // Progress toward the skill goal: the stored counter, max(progress, 0) x 100 / target. The
    // counter is the boost's own; a boost the server keeps none for counts by its goal's tag.
    float GetSkillProgressPercent(const boostV2::CounterCheck* check, const std::string& boostId) const;
    // "progress / target"; empty without a skill record.
    std::string GetSkillProgressText(const boostV2::CounterCheck* check, const std::string& boostId) const;
    std::string GetSkillUnlockText(const boostV2::CounterCheck* check) const;

protected:
    bool IsUpgrade() const override { return false; }
    void ShowOutOfFunds(const std::string& boostId) override;
    void TrackSuccess(const std::string& boostId) override;

private:
    int32_t Progress(const boostV2::CounterCheck& check, const std::string& boostId) const;
    bool mSkill = false;
};

class BoostUpgradeManager : public BoostPurchaseManager {
public:
    using BoostPurchaseManager::BoostPurchaseManager;

    // Upgrade to the next level, paid with that step's cost.
    bool RequestUpgrade(const std::string& boostId);

protected:
    bool IsUpgrade() const override { return true; }
    void ShowOutOfFunds(const std::string& boostId) override;
    void TrackSuccess(const std::string& boostId) override;
};

} // namespace Tavo
