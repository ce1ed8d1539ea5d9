/*
 * Answers the store's calls from the player data, the scene manager and services that may be
 * unset. A purchase or claim must still end when a service is absent, so a task that cannot be
 * queued is told it failed and an ad that cannot be shown counts as unwatched. Lifetime spend is
 * kept in US cents: recording a purchase adds to it, and targeting and the spender check read it
 * back. Calls that open, switch or close a store view look up the scene manager each time and do
 * nothing without one.
 */
#include "game/features/store/host/StoreAppHost.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "TavoAppFramework/app/application/AppDriver.h"

#include "game/data/PlayerDataCache.h"
#include "game/data/SessionData.h"
#include "game/data/UserTracker.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/features/store/screens/StoreItemPurchasePopup.h"
#include "game/features/store/screens/StoreScene.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/net/DataTask.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace Tavo {

// The player data and the currency manager are held by reference, so both must outlive the host.
// The services are moved in and belong to it.
StoreAppHost::StoreAppHost(PlayerDataCache& data, CurrencyManager& currencies, StoreAppServices services)
    : m_data(data), m_currencies(currencies), m_services(std::move(services))
{
}

// Without the service the game counts as offline.
bool StoreAppHost::IsNetworkReachable() const { return m_services.isReachable.CallOr(false); }

void StoreAppHost::AddTaskSequence(const std::string& name, std::unique_ptr<IDataTask> task)
{
    if (!task)
        return;
    if (m_services.addTaskSequence) {
        m_services.addTaskSequence(name, std::move(task));
        // The service owns the task from here on, so the failure call below must not be reached.
        return;
    }
    task->FailedToSend();
}

double StoreAppHost::GetAppTime() const
{
    if (m_services.appClock)
        return m_services.appClock();
    // Both clocks count in seconds, but this one has no fraction.
    return static_cast<double>(std::time(nullptr));
}

std::string StoreAppHost::CreateUuid()
{
    return NewRandomUuid();
}

std::string StoreAppHost::GetRecentlyPurchasedSku() const
{
    return m_data.mCounters.mRecentlyPurchasedProductSku;
}

void StoreAppHost::SetRecentlyPurchasedSku(const std::string& storeProductId)
{
    // Changes the counter in memory only. It reaches the device with a later save of the player
    // data.
    m_data.mCounters.mRecentlyPurchasedProductSku = storeProductId;
}

void StoreAppHost::RecordPurchase(float usdPrice)
{
    // Without a current player the spend is skipped, but the purchase below is still recorded. A
    // price of 5.0 adds 500 cents, while zero, negative and infinite prices add nothing.
    if (PlayerRecord* player = UserTracker(m_data).GetCurrentUser()) {
        // A price that is no number must not poison the lifetime spend.
        if (std::isfinite(usdPrice) && usdPrice > 0.0f)
            player->AddLifeTimeSpent(static_cast<double>(usdPrice) * 100.0);
    }
    // The time comes from the application clock with its fraction cut off, so 1000.9 is recorded
    // as 1000. The spend is added first so that the save below covers both changes.
    m_data.RecordPurchase(static_cast<int64_t>(std::trunc(GetAppTime())));
    m_data.Save();
}

void StoreAppHost::StampLastPurchaseTime(const std::string& accountId)
{
    // A player with any id other than the default one is left untouched.
    if (m_data.GetCurrentUserId() != PlayerDataCache::kDefaultUserId)
        return;
    // An unset service reads as the switch being off, so the time is stamped even when the reply
    // names an account. With the switch on, a named account prevents the stamp and an empty one
    // does not.
    const bool guestDataKept = m_services.isThrottleEnabled.CallOr(false, "enableSaveNCUserData");
    if (!guestDataKept || accountId.empty())
        m_data.StampLastPurchaseTime(GetUnixTime());
}

void StoreAppHost::ReadSharedReplyParts(const StructuredData& reply, bool questProgress)
{
    // The caller decides whether quest progress is read. The toasters and boosts below do not
    // depend on that choice.
    if (questProgress)
        m_services.readQuestProgress(reply);
    // The toasters come with every reply, also with a quest claim's that brings no progress.
    m_services.readToasters(reply);
    // So do the boosts' unlock counters the purchase moved on; the locked cards count from them.
    // Kept on the device at once, as a purchase's other effects are, so a restart shows them too.
    if (reply.Find("$.user_boostsV2_progress") != nullptr || reply.Find("$.boostsV2._progress") != nullptr) {
        m_data.ReadBoostsV2Progress(reply);
        m_data.Save();
    }
}

void StoreAppHost::SetStoreNoticeFlag(bool visited)
{
    m_data.SetStoreNoticeFlag(visited);
}

// The store saves where a purchase or a claim changes: a transaction it keeps before the request
// leaves must be on the device by then, or a crash right after the server applied it would lose
// the claim the next start sends again. Few and far between, so each waits for the device.
void StoreAppHost::SaveUserData() { m_data.Save(true); }

// The single source of the spend for targeting, the spender check and the public getter, so the
// three cannot disagree. No current player reads as 0.
double StoreAppHost::CurrentLifetimeSpend() const
{
    const PlayerRecord* player = UserTracker(m_data).GetCurrentUser();
    return player != nullptr ? player->mLifeTimeSpent : 0.0;
}

ProductListTargeting StoreAppHost::GetProductListTargeting() const
{
    // Built anew on each call, so a request describes the player as of now. The spend is in cents
    // and balance 0 is the coins.
    ProductListTargeting targeting;
    targeting.lifetimeSpent = CurrentLifetimeSpend();
    targeting.coinBalance = m_currencies.GetBalance(0);
    targeting.gamesPlayed = m_data.mCounters.mGamesPlayed;
    targeting.totalPurchases = m_data.mCounters.mNumPurchases;
    targeting.lastPurchaseTime = m_data.GetLastPurchaseTime();
    targeting.installTime = m_services.installTime();
    targeting.countryCode = m_services.countryCode();
    return targeting;
}

// The empty fallback is what the interface defines as having no premium board.
std::string StoreAppHost::GetPremiumSpinBoardId() const { return m_services.premiumSpinBoardId.CallOr(std::string()); }

void StoreAppHost::LoadPremiumSpinBoard(const Node& board) { m_services.loadPremiumSpinBoard(board); }

int32_t StoreAppHost::GetSpinCount() const { return m_services.spinCount.CallOr(0); }

void StoreAppHost::SetPaidSpins(int32_t spins) { m_services.setPaidSpins(spins); }

void StoreAppHost::ShowRewardedAd(int32_t placement, const std::string& productType,
                                  std::function<void(bool rewarded)> done)
{
    // The callback is moved into the service, which then has the duty to run it. The return keeps
    // the fallback below from answering a second time.
    if (m_services.showRewardedAd) {
        m_services.showRewardedAd(placement, productType, std::move(done));
        return;
    }
    // No ad system: no ad was watched, so nothing is granted.
    if (done)
        done(false);
}

std::string StoreAppHost::GetUserId() const
{
    return m_data.GetCurrentUserId();
}

std::string StoreAppHost::GetSessionId() const
{
    return SessionData::GetInstance().GetSessionId();
}

std::string StoreAppHost::GetPlayerServicesId() const { return m_services.playerServicesId.CallOr(std::string()); }

void StoreAppHost::ShowPopup(const std::string& title, const std::string& message)
{
    ShowGenericNotice(title, message);
}

void StoreAppHost::ShowPurchaseResultDialog(PurchaseInfo& purchase)
{
    PurchaseInfo* shown = &purchase;
    PurchaseRewardDialogHelper::ShowPurchaseStateChangedMessage(shown);
}

void StoreAppHost::CountStoreVisit() { m_services.countStoreVisit(); }

void StoreAppHost::ShowStoreView(const std::string& viewName, const std::string& tab, const std::string& source,
                                 bool flag)
{
    // The tab, source and flag travel together as the view's opening data. Without a scene manager
    // the request is dropped and not kept for later.
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ShowPopup(viewName, std::make_shared<StoreOpeningViewData>(tab, source, flag));
}

void StoreAppHost::SelectStoreTab(const std::string& viewName, const std::string& tab)
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    // Each step may come up empty: no manager, no view of that name, or a root that is not a
    // StoreScene, for which the cast gives null. In those cases the tab stays as it is.
    CocosView* view = manager ? manager->GetView(viewName) : nullptr;
    if (auto* scene = view ? dynamic_cast<StoreScene*>(view->root) : nullptr)
        scene->ShowTab(tab);
}

void StoreAppHost::ShowProductInfo(std::unique_ptr<ProductInfo> product)
{
    // The product moves into the view data. Without a manager it is destroyed when this call
    // returns.
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ShowPopup("StandaloneProductInfo", std::make_shared<ProductViewData>(std::move(product)));
}

bool StoreAppHost::IsPopupQueued(const std::string& viewName) const
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    // Without a manager there is no queue, so the answer is no.
    return manager != nullptr && manager->IsPopupQueued(viewName);
}

void StoreAppHost::ClosePopup(const std::string& viewName)
{
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ClosePopup(viewName);
}

void StoreAppHost::SetInventoryFromServer(const Node* inventory) { m_services.setInventoryFromServer(inventory); }

// The interface's default allows tracking, but here the service decides.
bool StoreAppHost::IsTrackingAllowed() const { return m_services.isTrackingAllowed(); }

void StoreAppHost::TrackCustomEvent(int32_t eventType, const std::vector<std::string>& values)
{
    m_services.trackCustomEvent(eventType, values);
}

void StoreAppHost::SubmitPurchaseReport(const std::vector<std::pair<std::string, std::string>>& members)
{
    m_services.submitPurchaseReport(members);
}

void StoreAppHost::ReportRevenue(const std::string& storeProductId, float usdPrice)
{
    m_services.reportRevenue(storeProductId, usdPrice);
}

void StoreAppHost::TrackSpinsFlow(const std::string& label, const std::string& sku, const std::string& detail,
                                  int64_t amount)
{
    m_services.trackSpinsFlow(label, sku, detail, amount);
}

std::string StoreAppHost::GetDeviceId() const { return m_services.deviceId(); }

void StoreAppHost::ShowNetworkLoader(const std::string& text) { m_services.showNetworkLoader(text); }

void StoreAppHost::HideNetworkLoader() { m_services.hideNetworkLoader(); }

bool StoreAppHost::IsHappyHourForced() const { return m_services.isHappyHourForced(); }

std::string StoreAppHost::GetTutorialFreeChestSku() const { return m_services.tutorialFreeChestSku(); }

bool StoreAppHost::IsCurrentPlayerSpender() const
{
    // Any recorded spend above zero makes a spender, even a single cent.
    return CurrentLifetimeSpend() > 0.0;
}

int32_t StoreAppHost::GetFreeStoreAdLimit(bool spender) const
{
    // Spenders and other players can have different limits. A stored 5 comes back as 5, while
    // 2147483648, one above the signed maximum, comes back as 0.
    const uint32_t limit = m_data.GetAdLimit(PlayerDataCache::AdPlacement::FreeStore, spender);
    // A limit beyond the signed range reads as none rather than turning negative.
    return limit > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ? 0 : static_cast<int32_t>(limit);
}

std::optional<FreeProductClaim> StoreAppHost::FindFreeProductClaim(const std::string& sku) const
{
    // Hands out a copy, so the caller holds no pointer into the player data. An empty optional
    // means no claim is recorded for this sku.
    if (const FreeProductClaim* claim = m_data.FindFreeProductClaim(sku))
        return *claim;
    return std::nullopt;
}

void StoreAppHost::RecordAdWatched(const std::string& sku, int64_t now)
{
    // The time is the caller's and is passed on unchanged; no clock is read here. The same holds
    // for a claim below.
    m_data.RecordFreeProductAdWatched(sku, now);
}

void StoreAppHost::RecordClaim(const std::string& sku, int64_t now)
{
    m_data.MarkFreeProductClaimed(sku, now);
}

bool StoreAppHost::IsAdFrequencyEnabled() const { return m_services.isAdFrequencyEnabled.CallOr(false); }

bool StoreAppHost::IsRewardedAdAvailable(int32_t adType) const
{
    // With no service no ad is on offer, which matches ShowRewardedAd reporting an unwatched ad in
    // that case.
    return m_services.isRewardedAdAvailable.CallOr(false, adType);
}

void StoreAppHost::TrackAdWatchState(int32_t adType, int32_t adsWatched, bool canWatch)
{
    m_services.trackAdWatchState(adType, adsWatched, canWatch);
}

}  // namespace Tavo
