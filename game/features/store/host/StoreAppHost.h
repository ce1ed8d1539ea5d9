#pragma once

// The application's store host. What the player data knows (who the player
// is, what was bought, free-product claims, ad limits) comes from the player
// data cache, balances from the currency manager, the dialogs go to the scene
// manager; what only the running application can do (network, task queue,
// rewarded ads) is plugged in through StoreAppServices. It also serves the
// ad-funded products. The telemetry, the metrics and revenue reports, the
// network loader and the server's inventory go to the application through
// StoreAppServices too; an operation whose service is left unset reports
// itself as an unwired seam ("unwired: StoreAppHost::TrackCustomEvent") and
// does nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/StoreHost.h"

namespace Tavo {

class CurrencyManager;
class PlayerDataCache;

struct StoreAppServices {
    INetworkServiceManager* network = nullptr;
    std::shared_ptr<URLManager> urls;
    Tavo::Seam<bool()> isReachable{"StoreAppServices::isReachable"};
    // Runs a request task as its own task sequence. Without one, tasks are
    // told they could not be sent, so their purchases still end.
    Tavo::Seam<void(const std::string& name, std::unique_ptr<IDataTask> task)> addTaskSequence{
        "StoreAppServices::addTaskSequence"};
    // The application clock, seconds, which the server's time sets: a sale's window and an
    // offer's end are the server's times, and the device's clock may be off. Unset, it reports
    // itself and the system clock's whole seconds stand in.
    Tavo::Seam<double()> appClock{"StoreAppServices::appClock"};
    Tavo::Seam<void(int32_t placement, const std::string& productType, std::function<void(bool)> done)> showRewardedAd{
        "StoreAppServices::showRewardedAd"};
    Tavo::Seam<bool()> isAdFrequencyEnabled{"StoreAppServices::isAdFrequencyEnabled"};
    Tavo::Seam<bool(int32_t adType)> isRewardedAdAvailable{"StoreAppServices::isRewardedAdAvailable"};
    Tavo::Seam<void(int32_t adType, int32_t adsWatched, bool canWatch)> trackAdWatchState{
        "StoreAppServices::trackAdWatchState"};
    // A store opening, counted in the free-store ads' watch record.
    Tavo::Seam<void()> countStoreVisit{"StoreAppServices::countStoreVisit"};
    Tavo::Seam<std::string()> playerServicesId{"StoreAppServices::playerServicesId"};
    Tavo::Seam<std::string()> countryCode{"StoreAppServices::countryCode"};
    Tavo::Seam<std::string()> premiumSpinBoardId{"StoreAppServices::premiumSpinBoardId"};
    // The spin board's balance: a purchase reply's premium board progress ("$.spinBoard"), the
    // spin total and the paid spins a wallet reports.
    Tavo::Seam<void(const StructuredData::Node& board)> loadPremiumSpinBoard{"StoreAppServices::loadPremiumSpinBoard"};
    Tavo::Seam<int32_t()> spinCount{"StoreAppServices::spinCount"};
    Tavo::Seam<void(int32_t spins)> setPaidSpins{"StoreAppServices::setPaidSpins"};
    // Whether a server switch is on; without one every switch is off.
    Tavo::Seam<bool(const std::string& name)> isThrottleEnabled{"StoreAppServices::isThrottleEnabled"};
    // Reads the quest progress a purchase reply carries; none without it.
    Tavo::Seam<void(const StructuredData& reply)> readQuestProgress{"StoreAppServices::readQuestProgress"};
    // Queues the toasters a purchase reply carries; none without it.
    Tavo::Seam<void(const StructuredData& reply)> readToasters{"StoreAppServices::readToasters"};
    // When the game was first started on this device, seconds since 1970.
    Tavo::Seam<int64_t()> installTime{"StoreAppServices::installTime"};

    // The purchase telemetry: custom events (sent only while the player allows it), the
    // metrics purchase report (its members in order), the revenue report and the spins flow.
    Tavo::Seam<void(int32_t eventType, const std::vector<std::string>& values)> trackCustomEvent{
        "StoreAppServices::trackCustomEvent"};
    // Whether the custom tracking may send now (the player's answer given and the tracking on);
    // unset, nothing is allowed.
    Tavo::Seam<bool()> isTrackingAllowed{"StoreAppServices::isTrackingAllowed"};
    Tavo::Seam<void(const std::vector<std::pair<std::string, std::string>>& members)> submitPurchaseReport{
        "StoreAppServices::submitPurchaseReport"};
    Tavo::Seam<void(const std::string& storeProductId, float usdPrice)> reportRevenue{
        "StoreAppServices::reportRevenue"};
    // Spins bought (a spin pack, a premium board's reward): the spin board's inflow event, with the
    // purchase's label ("MTX", "Goldbar Purchase"), its sku, a detail and the spins received.
    Tavo::Seam<void(const std::string& label, const std::string& sku, const std::string& detail, int64_t amount)>
        trackSpinsFlow{"StoreAppServices::trackSpinsFlow"};
    Tavo::Seam<std::string()> deviceId{"StoreAppServices::deviceId"};
    // The loader that holds the touches while a purchase is under way.
    Tavo::Seam<void(const std::string& text)> showNetworkLoader{"StoreAppServices::showNetworkLoader"};
    Tavo::Seam<void()> hideNetworkLoader{"StoreAppServices::hideNetworkLoader"};
    // The inventory totals a purchase reply carries become the player's.
    Tavo::Seam<void(const StructuredData::Node* inventory)> setInventoryFromServer{
        "StoreAppServices::setInventoryFromServer"};
    // Whether the server forces the happy-hour group on.
    Tavo::Seam<bool()> isHappyHourForced{"StoreAppServices::isHappyHourForced"};
    // The free-chest sku the tutorial learned from the game server.
    Tavo::Seam<std::string()> tutorialFreeChestSku{"StoreAppServices::tutorialFreeChestSku"};
};

class StoreAppHost : public IStoreHost, public IAdProductServices {
public:
    StoreAppHost(PlayerDataCache& data, CurrencyManager& currencies, StoreAppServices services);

    // ---- IStoreHost ----
    bool IsNetworkReachable() const override;
    INetworkServiceManager* GetNetworkService() override { return m_services.network; }
    std::shared_ptr<URLManager> GetUrlManager() override { return m_services.urls; }
    void AddTaskSequence(const std::string& name, std::unique_ptr<IDataTask> task) override;
    double GetAppTime() const override;
    std::string CreateUuid() override;
    std::string GetRecentlyPurchasedSku() const override;
    void SetRecentlyPurchasedSku(const std::string& storeProductId) override;
    void RecordPurchase(float usdPrice) override;
    void StampLastPurchaseTime(const std::string& accountId) override;
    void SaveUserData() override;
    void SetStoreNoticeFlag(bool visited) override;
    void ReadSharedReplyParts(const StructuredData& reply, bool questProgress) override;
    ProductListTargeting GetProductListTargeting() const override;
    std::string GetPremiumSpinBoardId() const override;
    void LoadPremiumSpinBoard(const Node& board) override;
    int32_t GetSpinCount() const override;
    void SetPaidSpins(int32_t spins) override;
    void ShowRewardedAd(int32_t placement, const std::string& productType,
                        std::function<void(bool rewarded)> done) override;
    std::string GetUserId() const override;
    std::string GetSessionId() const override;
    std::string GetPlayerServicesId() const override;
    void ShowPopup(const std::string& title, const std::string& message) override;
    void ShowPurchaseResultDialog(PurchaseInfo& purchase) override;
    bool IsPopupQueued(const std::string& viewName) const override;
    void CountStoreVisit() override;
    void ShowStoreView(const std::string& viewName, const std::string& tab, const std::string& source,
                       bool flag) override;
    void SelectStoreTab(const std::string& viewName, const std::string& tab) override;
    void ShowProductInfo(std::unique_ptr<ProductInfo> product) override;
    void ClosePopup(const std::string& viewName) override;
    double GetLifetimeSpend() const override { return CurrentLifetimeSpend(); }
    // Through the services; each reports itself while its service is unset.
    void SetInventoryFromServer(const Node* inventory) override;
    bool IsTrackingAllowed() const override;
    void TrackCustomEvent(int32_t eventType, const std::vector<std::string>& values) override;
    void SubmitPurchaseReport(const std::vector<std::pair<std::string, std::string>>& members) override;
    void ReportRevenue(const std::string& storeProductId, float usdPrice) override;
    void TrackSpinsFlow(const std::string& label, const std::string& sku, const std::string& detail,
                        int64_t amount) override;
    std::string GetDeviceId() const override;
    void ShowNetworkLoader(const std::string& text) override;
    void HideNetworkLoader() override;
    bool IsHappyHourForced() const override;
    std::string GetTutorialFreeChestSku() const override;

    // ---- IAdProductServices ----
    bool IsCurrentPlayerSpender() const override;
    int32_t GetFreeStoreAdLimit(bool spender) const override;
    std::optional<FreeProductClaim> FindFreeProductClaim(const std::string& sku) const override;
    void RecordAdWatched(const std::string& sku, int64_t now) override;
    void RecordClaim(const std::string& sku, int64_t now) override;
    bool IsAdFrequencyEnabled() const override;
    bool IsRewardedAdAvailable(int32_t adType) const override;
    void TrackAdWatchState(int32_t adType, int32_t adsWatched, bool canWatch) override;

private:
    double CurrentLifetimeSpend() const;

    PlayerDataCache& m_data;
    CurrencyManager& m_currencies;
    StoreAppServices m_services;
};

}  // namespace Tavo
