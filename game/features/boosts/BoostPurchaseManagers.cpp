/*
 * Carries a boost purchase from the player's request to the server's answer. Start checks the
 * network, holds the price in the wallet and sends the request; the answer then settles the held
 * price or gives it back, updates the player's data through BoostManager, and reports by popup,
 * message and telemetry. The unlock and upgrade managers share this path and supply the price, the
 * texts and the tracking. Each manager runs one request at a time, and its pending flag and boost
 * id decide which answers it accepts.
 */
#include "game/features/boosts/BoostPurchaseManagers.h"

#include <algorithm>
#include <sstream>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/store/CurrencyAccount.h"
#include "game/features/store/CurrencyManager.h"

namespace Tavo {

namespace {

void SendPurchaseMessage(int32_t id, void* payload)
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(id, payload);
}

constexpr int kPurchaseTextKey = 15;
constexpr int kPurchaseEmptyKey = 0;

} // namespace

// Writes the amount at the place of its currency type and 0 at the others: type 1 with 250 gives
// "0,250,0,0". A type outside 0 to 3 gives "0,0,0,0", which callers use for "no cost" by passing
// an empty key.
std::string FormatCurrencyQuad(const std::string& currencyKey, int64_t amount)
{
    const int32_t type = CurrencyAccount::GetCurrencyTypeFromString(currencyKey);
    std::string text;
    for (int32_t place = 0; place < 4; ++place) {
        if (place > 0)
            text += ',';
        text += place == type ? std::to_string(amount) : "0";
    }
    return text;
}

// ---- the held spend ----------------------------------------------------------------------------

bool BoostSpend::Take(CurrencyManager* currency, const boostV2::Cost& cost, const std::string& reason,
                      const std::string& boostId, const std::string& detail)
{
    // One price is held at a time; a second is refused until the first is settled or given back,
    // as overwriting it would lose the amount to refund.
    if (mHeld)
        return false;
    // A free purchase succeeds with nothing held, so a later GiveBack has nothing to return.
    if (cost.amount <= 0) {
        mHeld.reset();
        return true;
    }
    const int32_t type = CurrencyAccount::GetCurrencyTypeFromString(cost.currency);
    if (currency == nullptr || type < 0)
        return false;
    // The server charges the purchase itself: the held amount stays out of the reported change.
    const int64_t delta = currency->GetCurrencyDelta(type);
    if (!currency->Spend(type, cost.amount, reason, boostId, detail, "", false))
        return false;
    // Put back only after the spend went through: a delta of -50 before a price of 300 is -50
    // again afterwards, while the wallet stays reduced.
    currency->SetCurrencyDelta(type, delta);
    mHeld = cost;
    return true;
}

void BoostSpend::GiveBack(CurrencyManager* currency, const std::string& boostId)
{
    if (!mHeld)
        return;
    // Copied and cleared before the wallet is touched, so a repeated call can't refund twice.
    const boostV2::Cost held = *mHeld;
    mHeld.reset();
    const int32_t type = CurrencyAccount::GetCurrencyTypeFromString(held.currency);
    if (currency == nullptr || type < 0)
        return;
    // Kept across the refund as it was across the spend; otherwise the returned amount could be
    // reported as a gain.
    const int64_t delta = currency->GetCurrencyDelta(type);
    currency->Earn(type, held.amount, "Boost Refund", boostId, "", "", false);
    currency->SetCurrencyDelta(type, delta);
}

// ---- the shared request handling -------------------------------------------------------------

bool BoostPurchaseManager::Start(const std::string& boostId, const boostV2::Cost* cost, bool upgrade,
                                 bool skillUnlock, const char* source, const std::string& flowDetail)
{
    if (mPending)
        return false;
    IBoostRequests* requests = mBoosts.GetServices().requests;
    // Checked before any price is taken, so an offline attempt needs no refund.
    if (requests == nullptr || !requests->IsNetworkReachable()) {
        mBoosts.ShowBoostErrorPopup(BoostPurchase::kStatusNoNetwork);
        return false;
    }
    // A null cost, as a skill unlock passes, skips the wallet. Any refusal by Take ends here with
    // the out-of-currency popup, before a request is sent.
    if (cost != nullptr && !mSpend.Take(mBoosts.GetServices().currency, *cost, upgrade ? "Boost Upgrade" : "Boost Unlock",
                                        boostId, flowDetail)) {
        mBoosts.ShowOutOfCurrencyPopup(cost->currency, source);
        return false;
    }
    // Set before the request goes out: an answer delivered during StartManageBoost would otherwise
    // find no pending request and be dropped, leaving the price held.
    mPending = true;
    mBoostId = boostId;
    requests->StartManageBoost(boostId, upgrade, skillUnlock, *this);
    return true;
}

void BoostPurchaseManager::OnBoostSucceeded(const std::string& boostId, const StructuredData& reply)
{
    // Only the request this manager sent ends it.
    if (!mPending || boostId != mBoostId)
        return;
    // Cleared first, so a repeated answer is ignored and a receiver of the messages below can
    // start a new request.
    mPending = false;
    const char* result = reply.GetString("$.result", "");
    // A delivered reply still counts as failed unless its result reads "success"; a missing result
    // becomes an empty string and takes this branch.
    if (std::string(result ? result : "") != "success") {
        mSpend.GiveBack(mBoosts.GetServices().currency, boostId);
        mBoosts.ShowBoostErrorPopup(BoostPurchase::kStatusNotCompleted);
        SendPurchaseMessage(BoostPurchase::kMsgFailed, nullptr);
        return;
    }
    // A reply without a result code is read as 200.
    const bool alreadyDone = reply.GetInt64("$.resultCode", 200) == BoostPurchase::kCodeAlreadyDone;
    // An action done before was not charged again.
    if (alreadyDone)
        mSpend.GiveBack(mBoosts.GetServices().currency, boostId);
    else
        mSpend.Settle();
    // Must come before TrackSuccess, which reads the owned level and expects the one the purchase
    // led to.
    mBoosts.ApplyBoostServerResponse(reply);
    if (alreadyDone) {
        mBoosts.ShowBoostErrorPopup(IsUpgrade() ? BoostPurchase::kStatusAlreadyUpgraded
                                                : BoostPurchase::kStatusAlreadyUnlocked);
        SendPurchaseMessage(BoostPurchase::kMsgFailed, nullptr);
        return;
    }
    TrackSuccess(boostId);
    // The message takes a non-const pointer, so it gets a local copy of the id; that copy is gone
    // when this function returns.
    std::string id = boostId;
    SendPurchaseMessage(BoostPurchase::kMsgSucceeded, &id);
}

void BoostPurchaseManager::TrackPurchaseEvent(const std::string& boostId, int32_t level, const std::string& cost,
                                              const std::string& reward, const char* kind) const
{
    const BoostManagerServices& services = mBoosts.GetServices();
    // Several values share one key type, so their order is what tells them apart. Cost and reward
    // arrive already formatted as four places.
    std::vector<std::pair<int, std::string>> values{{kPurchaseTextKey, "LoadOut Screen"}, {kPurchaseTextKey, boostId},
                                                    {kPurchaseTextKey, std::to_string(level)}, {kPurchaseTextKey, cost},
                                                    {kPurchaseTextKey, reward}, {kPurchaseTextKey, kind}, {kPurchaseEmptyKey, ""}};
    std::vector<std::string> context = services.eventContext.CallOr(std::vector<std::string>());
    // Pads or cuts the context to three strings, so the event has ten values even when no context
    // is available.
    context.resize(3);
    for (std::string& value : context)
        values.emplace_back(kPurchaseTextKey, std::move(value));
    services.trackEvent(BoostPurchase::kEventBoostPurchase, values);
}

void BoostPurchaseManager::OnBoostFailed(const std::string& boostId, const StructuredData* reply)
{
    if (!mPending || boostId != mBoostId)
        return;
    mPending = false;
    // Refunded before the reply is looked at, so every failure below leaves the wallet without the
    // held price.
    mSpend.GiveBack(mBoosts.GetServices().currency, boostId);
    IBoostRequests* requests = mBoosts.GetServices().requests;
    // Asked again because the connection may have dropped since Start; it picks between the
    // no-network and the not-completed popup.
    const bool reachable = requests != nullptr && requests->IsNetworkReachable();
    if (reply == nullptr || !reachable) {
        mBoosts.ShowBoostErrorPopup(reachable ? BoostPurchase::kStatusNotCompleted : BoostPurchase::kStatusNoNetwork);
        SendPurchaseMessage(BoostPurchase::kMsgFailed, nullptr);
        return;
    }
    const char* result = reply->GetString("$.result", "");
    if (std::string(result ? result : "") == "success")
        return;
    const char* reason = reply->GetString("$.reason", "");
    // A missing code becomes -1 and ends in the general not-completed popup.
    const int64_t code = reply->GetInt64("$.resultCode", -1);
    ConnectionLog::LogInfo(__LINE__, "Boosts",
                           std::string(IsUpgrade() ? "Boost upgrade" : "Boost unlock") + " failed result: (" +
                               (result ? result : "") + ") reason: (" + (reason ? reason : "") +
                               ") resultCode: (" + std::to_string(code) + ")");
    // Codes 2 and 3 have popups of their own for upgrades only; an unlock shows the not-completed
    // one for both.
    if (code == 1)
        mBoosts.ShowBoostErrorPopup(BoostPurchase::kStatusDataFailed);
    else if (code == 2)
        mBoosts.ShowBoostErrorPopup(IsUpgrade() ? BoostPurchase::kStatusOutOfSync : BoostPurchase::kStatusNotCompleted);
    else if (code == 3)
        mBoosts.ShowBoostErrorPopup(IsUpgrade() ? BoostPurchase::kStatusLocked : BoostPurchase::kStatusNotCompleted);
    else if (code == 4)
        ShowOutOfFunds(boostId);
    else
        mBoosts.ShowBoostErrorPopup(BoostPurchase::kStatusNotCompleted);
    // Applied after the popup is chosen: for code 4, ShowOutOfFunds looks up the upgrade price
    // from the owned level, which this reply may change.
    mBoosts.ApplyBoostServerResponse(*reply);
    SendPurchaseMessage(BoostPurchase::kMsgFailed, nullptr);
}

// ---- unlock --------------------------------------------------------------------------------

bool BoostUnlockManager::RequestCostUnlock(const std::string& boostId)
{
    // A boost without a configured price can't be bought this way; the skill route is a separate
    // request.
    const boostV2::Cost* cost = mBoosts.GetUnlockCost(boostId);
    if (cost == nullptr || IsRequestPending())
        return false;
    // Written only when no request is pending, since TrackSuccess reads it when the answer comes.
    // Changing it earlier would label a running skill unlock as a currency unlock.
    mSkill = false;
    return Start(boostId, cost, false, false, "BOOST_UNLOCK");
}

bool BoostUnlockManager::RequestSkillUnlock(const std::string& boostId)
{
    if (IsRequestPending())
        return false;
    mSkill = true;
    // The null cost means nothing is held, so a failure has nothing to refund.
    return Start(boostId, nullptr, false, true, "BOOST_UNLOCK");
}

void BoostUnlockManager::ShowOutOfFunds(const std::string& boostId)
{
    const boostV2::Cost* cost = mBoosts.GetUnlockCost(boostId);
    mBoosts.ShowOutOfCurrencyPopup(cost != nullptr ? cost->currency : std::string(), "BOOST_UNLOCK");
}

void BoostUnlockManager::TrackSuccess(const std::string& boostId)
{
    // A skill unlock is tracked without a price even when the boost also has one configured.
    const boostV2::Cost* cost = mSkill ? nullptr : mBoosts.GetUnlockCost(boostId);
    TrackPurchaseEvent(boostId, mBoosts.GetBoostLevel(boostId, BoostManager::kLevelModeOwned),
                       cost != nullptr ? FormatCurrencyQuad(cost->currency, cost->amount) : FormatCurrencyQuad("", 0),
                       FormatCurrencyQuad("", 0), mSkill ? "Skill Unlock" : "Currency Unlock");
}

int32_t BoostUnlockManager::Progress(const boostV2::CounterCheck& check, const std::string& boostId) const
{
    const IBoostPlayer* player = mBoosts.GetServices().player;
    if (player == nullptr)
        return 0;
    // The server counts some goals (games played, say) under the goal's tag rather than the boost.
    int32_t progress = player->GetProgress(boostId);
    if (progress == -1 && !check.tag.empty())
        progress = player->GetProgress(check.tag);
    // An unknown counter (-1) is shown as no progress.
    return std::max(progress, 0);
}

float BoostUnlockManager::GetSkillProgressPercent(const boostV2::CounterCheck* check, const std::string& boostId) const
{
    // A target of 0 or less answers 0 percent instead of dividing by it. The result has no upper
    // limit: 30 of 20 gives 150.
    if (check == nullptr || check->target <= 0)
        return 0.0f;
    return static_cast<float>(Progress(*check, boostId)) * 100.0f / static_cast<float>(check->target);
}

std::string BoostUnlockManager::GetSkillProgressText(const boostV2::CounterCheck* check,
                                                     const std::string& boostId) const
{
    if (check == nullptr)
        return {};
    std::ostringstream text;
    // Whole numbers print without a decimal point, so 5 of 20 reads "5 / 20".
    text << static_cast<float>(Progress(*check, boostId)) << " / " << static_cast<float>(check->target);
    return text.str();
}

std::string BoostUnlockManager::GetSkillUnlockText(const boostV2::CounterCheck* check) const
{
    return check != nullptr ? check->description : std::string();
}

// ---- upgrade -------------------------------------------------------------------------------

bool BoostUpgradeManager::RequestUpgrade(const std::string& boostId)
{
    if (IsRequestPending() || !mBoosts.CanUpgrade(boostId))
        return false;
    // The -1 asks for the step from the owned level. The copy lives through Start, which uses the
    // pointer only during the call.
    const boostV2::Cost cost = mBoosts.GetUpgradeCost(boostId, -1);
    // The level being bought goes with the spend as its detail: an owned level of 3 passes "4".
    const int32_t next = mBoosts.GetBoostLevel(boostId, BoostManager::kLevelModeOwned) + 1;
    return Start(boostId, &cost, true, false, "BOOST_UPGRADE", std::to_string(next));
}

void BoostUpgradeManager::TrackSuccess(const std::string& boostId)
{
    const int32_t level = mBoosts.GetBoostLevel(boostId, BoostManager::kLevelModeOwned);
    // The level is already the new one, so the step paid for starts one below: after going from 3
    // to 4, step 3 is looked up. Level 1 is kept out because GetUpgradeCost takes a level below 1
    // as the owned level and would return the next step's price.
    const boostV2::Cost cost = level > 1 ? mBoosts.GetUpgradeCost(boostId, level - 1) : boostV2::Cost{"", 0};
    const std::vector<boostV2::Reward>* rewards = mBoosts.GetUpgradeRewards(boostId, level - 1);
    const boostV2::Reward* reward = rewards != nullptr && !rewards->empty() ? &rewards->front() : nullptr;
    TrackPurchaseEvent(boostId, level, FormatCurrencyQuad(cost.currency, cost.amount),
                       reward != nullptr ? FormatCurrencyQuad(reward->type, reward->amount) : FormatCurrencyQuad("", 0),
                       "Upgrade");
    // The reward's flow; the cost's was tracked when it was held.
    CurrencyManager* currency = mBoosts.GetServices().currency;
    // Without a reward the type is -1, and that test also keeps the null reward from being read
    // below.
    const int32_t type = reward != nullptr ? CurrencyAccount::GetCurrencyTypeFromString(reward->type) : -1;
    if (currency != nullptr && type >= 0)
        currency->TrackCurrencyFlow(type, reward->amount, "Boost Upgrade", boostId, std::to_string(level), "");
}

void BoostUpgradeManager::ShowOutOfFunds(const std::string& boostId)
{
    // Names the currency of the step from the owned level, the one the refused request was for.
    mBoosts.ShowOutOfCurrencyPopup(mBoosts.GetUpgradeCost(boostId, -1).currency, "BOOST_UPGRADE");
}

} // namespace Tavo
