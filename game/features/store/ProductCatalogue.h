#pragma once

// The client's copy of the store's product list: product types, each with its
// groups, looked up by sku or platform store id.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/features/store/ProductInfoGroup.h"

namespace Tavo {

class ProductCatalogue {
public:
    using GroupPtr = std::shared_ptr<ProductInfoGroup>;

    enum LoadState : int32_t { kEmpty = 0, kRequested = 1, kRequestFailed = 2, kPendingDetails = 4,
                               kUnusable = 5, kLoaded = 6 };

    ProductCatalogue() = default;
    virtual ~ProductCatalogue() = default;

    // Reads a product list reply (null: no reply). Refuses a reply that is not
    // a success and keeps the previous products then.
    bool ParseProductList(const StructuredData* reply);
    // Parses reply text; text that is not JSON is an unusable reply.
    bool ParseProductListText(const std::string& text);

    // Asks the platform store for the real-money products' local prices.
    void RequestStoreProductInfo(IPurchaseDriver& driver);
    void OnStoreProductsReceived(const IPurchaseDriver& driver);

    int32_t GetLoadState() const { return m_loadState; }
    bool IsLoaded() const { return m_loadState == kLoaded; }
    // Listeners learn of every change of the load state.
    void SetLoadState(int32_t state);
    // The application clock (seconds) that decides which groups are running.
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }
    void SetLoadStateListener(std::function<void(int32_t)> listener) { m_listener = std::move(listener); }
    void Clear();

    ProductInfo* FindProduct(const std::string& key);
    ProductInfo* FindProductOfType(const std::string& key, const std::string& productType, double now);
    // The running group of a type at the application clock "now" (seconds).
    GroupPtr GetActiveGroup(const std::string& productType, double now);
    GroupPtr FindGroup(const std::string& productType, const std::string& name);
    GroupPtr GetLtoGroup() const { return m_ltoGroup; }
    bool IsHappyHourActive(double now) const;
    void SetGroupForced(const std::string& text, bool forced);
    bool IsGroupForced(const std::string& text) const;
    bool IsNewTagType(const std::string& productType) const;
    float GetProductPrice(const std::string& sku, bool usd);
    bool IsFreeProductAvailable(const std::string& productType, double now);
    std::unique_ptr<ProductInfo> CloneFtueProduct(const std::string& productType) const;
    void AddFtueProduct(ProductInfo* product);
    std::vector<ProductInfo*> CollectIapProducts() const;
    std::vector<std::string> GetProductTypes() const;

    std::string GetFtueFreeChestSku() const { return m_ftueFreeChestSku; }
    // The tutorial's own free-chest sku, used when a reply names none.
    void SetDefaultFtueFreeChestSku(const std::string& sku) { m_defaultFtueSku = sku; }
    int64_t GetFreeChestLastSetTime() const { return m_freeChestLastSetTime; }
    int64_t GetFreeChestDuration() const { return m_freeChestDuration; }

private:
    ProductInfo* FindInTypes(const std::string& key, double now);

    int32_t m_loadState = kEmpty;
    std::vector<std::string> m_newTagTypes;
    std::map<std::string, std::vector<GroupPtr>> m_groups;
    GroupPtr m_ltoGroup;
    std::vector<GroupPtr> m_ltoSources;
    std::vector<ProductInfo*> m_ftueProducts;
    int64_t m_freeChestLastSetTime = 0;
    int64_t m_freeChestDuration = 0;
    std::string m_ftueFreeChestSku;
    std::string m_defaultFtueSku;
    std::function<void(int32_t)> m_listener;
    std::function<double()> m_clock;
};

}  // namespace Tavo
