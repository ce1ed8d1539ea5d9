#pragma once

// Everything the purchase roads need from the rest of the game: the network,
// the task queue of the connected-data manager, the player's saved data, the
// spin balance, ads, telemetry and the screens. The application implements it;
// tests supply their own. Operations with a body are optional services whose
// absence changes nothing in a purchase's outcome.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/requests/VXGetProductListTask.h"

namespace Tavo {

class IDataTask;
class INetworkServiceManager;
class URLManager;
class PurchaseInfo;
class ProductInfo;

class IStoreHost {
public:
    using Node = StructuredData::Node;

    virtual ~IStoreHost() = default;

    // ---- network -----------------------------------------------------------
    virtual bool IsNetworkReachable() const = 0;
    virtual INetworkServiceManager* GetNetworkService() = 0;
    virtual std::shared_ptr<URLManager> GetUrlManager() = 0;
    // Queues a request task as its own task sequence of that name.
    virtual void AddTaskSequence(const std::string& name, std::unique_ptr<IDataTask> task) = 0;

    // ---- clock and ids -----------------------------------------------------
    // The application clock, seconds.
    virtual double GetAppTime() const = 0;
    // A new random UUID in its usual dashed form.
    virtual std::string CreateUuid() = 0;

    // Seconds since 1970 by the device clock.
    virtual int64_t GetUnixTime() const { return static_cast<int64_t>(std::time(nullptr)); }

    // ---- player data -------------------------------------------------------
    // What the product-list request tells the server about the player.
    virtual ProductListTargeting GetProductListTargeting() const { return ProductListTargeting(); }
    virtual std::string GetRecentlyPurchasedSku() const { return std::string(); }
    virtual void SetRecentlyPurchasedSku(const std::string& storeProductId) { (void)storeProductId; }
    // A validated real-money purchase: lifetime spend (the US-dollar price ×
    // 100), purchase count, last monetization date, then a save of the player
    // data.
    virtual void RecordPurchase(float usdPrice) { (void)usdPrice; }
    // A receipt the server confirmed, with the identity-platform account id of
    // its reply: stamps the last purchase time of a default-user player when
    // the guest-data switch is off or the reply names no account.
    virtual void StampLastPurchaseTime(const std::string& accountId) { (void)accountId; }
    virtual void SaveUserData() {}
    // Marks that the player has seen the limited-time store ("mHasVisitedLTO").
    virtual void SetStoreNoticeFlag(bool visited) { (void)visited; }
    virtual void SetInventoryFromServer(const Node* inventory) { (void)inventory; }
    // Quest progress, toasters and boost progress riding on a purchase reply.
    virtual void ReadSharedReplyParts(const StructuredData& reply, bool questProgress)
    {
        (void)reply;
        (void)questProgress;
    }

    // ---- spin balance ------------------------------------------------------
    // The premium spin board's id, empty when there is none.
    virtual std::string GetPremiumSpinBoardId() const { return std::string(); }
    virtual void LoadPremiumSpinBoard(const Node& board) { (void)board; }
    // The paid balance plus the spins not yet synchronised.
    virtual int32_t GetSpinCount() const { return 0; }
    virtual void SetPaidSpins(int32_t spins) { (void)spins; }

    // ---- ads ---------------------------------------------------------------
    // Shows a rewarded ad; `done` runs once, with true only when the ad
    // network reported the ad watched to its reward.
    virtual void ShowRewardedAd(int32_t placement, const std::string& productType,
                                std::function<void(bool rewarded)> done) = 0;

    // ---- telemetry ---------------------------------------------------------
    virtual bool IsTrackingAllowed() const { return true; }
    virtual void TrackCustomEvent(int32_t eventType, const std::vector<std::string>& values)
    {
        (void)eventType;
        (void)values;
    }
    // The "Ecomm" metrics report, members in order.
    virtual void SubmitPurchaseReport(const std::vector<std::pair<std::string, std::string>>& members)
    {
        (void)members;
    }
    virtual void ReportRevenue(const std::string& storeProductId, float usdPrice)
    {
        (void)storeProductId;
        (void)usdPrice;
    }
    virtual void TrackSpinsFlow(const std::string& label, const std::string& sku, const std::string& detail,
                                int64_t amount)
    {
        (void)label;
        (void)sku;
        (void)detail;
        (void)amount;
    }
    virtual std::string GetDeviceId() const { return std::string(); }
    // The current player's lifetime spend, US cents (0 without a player).
    virtual double GetLifetimeSpend() const { return 0.0; }
    virtual std::string GetUserId() const { return std::string(); }
    virtual std::string GetSessionId() const { return std::string(); }
    // The labels of a claim's currency flows: details 1 and 2 for a
    // tournament (3), quest (4) or easter-egg (5) claim.
    virtual std::pair<std::string, std::string> GetClaimFlowDetails(int32_t kind, const std::string& featureId)
    {
        (void)kind;
        return {featureId, std::string()};
    }

    // ---- screens -----------------------------------------------------------
    virtual void ShowPopup(const std::string& title, const std::string& message)
    {
        (void)title;
        (void)message;
    }
    virtual void ShowNetworkLoader(const std::string& text) { (void)text; }
    virtual void HideNetworkLoader() {}
    // The result dialog of a finished purchase.
    virtual void ShowPurchaseResultDialog(PurchaseInfo& purchase) { (void)purchase; }
    // The popup queue of the scene manager.
    virtual bool IsPopupQueued(const std::string& viewName) const
    {
        (void)viewName;
        return false;
    }
    virtual void ClosePopup(const std::string& viewName) { (void)viewName; }
    // Shows a store view ("Store" or "LTOStore") opened on a tab.
    virtual void ShowStoreView(const std::string& viewName, const std::string& tab, const std::string& source,
                               bool flag)
    {
        (void)viewName;
        (void)tab;
        (void)source;
        (void)flag;
    }
    // Switches a store view that is already up to another tab.
    virtual void SelectStoreTab(const std::string& viewName, const std::string& tab)
    {
        (void)viewName;
        (void)tab;
    }
    virtual void ShowProductInfo(std::unique_ptr<ProductInfo> product) { (void)product; }
    // One more visit of the store, the count the free-store ads' watch metric reports.
    virtual void CountStoreVisit() {}

    // ---- who the player is -------------------------------------------------
    // The player-services id, empty when there is none.
    virtual std::string GetPlayerServicesId() const { return std::string(); }
    // The server throttle that forces the happy-hour group on.
    virtual bool IsHappyHourForced() const { return false; }
    // The tutorial's free-chest sku as the game server's tutorial data named it: the product list's
    // own sku when a reply names none.
    virtual std::string GetTutorialFreeChestSku() const { return std::string(); }
};

}  // namespace Tavo
