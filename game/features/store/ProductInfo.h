/*
 * Holds the state of a product through three stages: server values from Deserialize, store values
 * from SetStoreProductInfo, and availability set from outside. Prices, labels and store ids are
 * computed from these fields on each call, so a later change shows at once. Rewards are kept both
 * as separate buckets and as one flat list. Copies go through Clone, because a plain copy would
 * share its reward elements with the original.
 */
#pragma once

// One sellable or claimable item of the store, keyed by its sku: what it
// looks like, what it costs (real money, "iap", or a game currency) and what
// it grants.

#include <memory>
#include <string>
#include <vector>

#include "game/data/StoreProductIds.h"
#include "game/features/store/ProductRewardBucket.h"
#include "game/features/store/StoreSeams.h"

namespace Tavo {

class ProductInfo {
public:
    using Node = StructuredData::Node;

    // The values double as the sort rank in ProductInfoGroup::CompareProducts, lowest first, so
    // featured products lead and free ones come after unlabelled ones. Renumbering them changes
    // the order in the store.
    enum LabelKind : int { kLabelFeatured = 0, kLabelPopular = 1, kLabelSpecial = 2, kLabelBestDeal = 3,
                           kLabelOther = 4, kLabelFree = 5 };

    ProductInfo() = default;
    virtual ~ProductInfo() = default;

    // False only without a record; missing or mistyped members take defaults.
    virtual bool Deserialize(const Node* record);
    virtual std::unique_ptr<ProductInfo> Clone() const;
    // False until SetAvailable is called, because Deserialize here doesn't set it;
    // ProductCatalogue::IsFreeProductAvailable depends on the answer.
    virtual bool IsAvailable() const { return m_available; }
    void SetAvailable(bool available) { m_available = available; }

    std::string GetSku() const { return m_sku; }
    std::string GetTitle() const { return m_title; }
    std::string GetDescription() const { return m_description; }
    std::string GetDescription2() const { return m_description2; }
    std::string GetImage() const { return m_image; }
    std::string GetBgImage() const { return m_bgImage; }
    std::string GetOfferText() const { return m_offerText; }
    std::string GetProductType() const { return m_productType; }
    std::string GetCurrencyType() const { return m_currencyType; }
    std::string GetAssetType() const { return m_assetType; }
    std::string GetDisclaimer() const { return m_disclaimer; }
    std::string GetStoreSection() const { return m_storeSection; }
    void SetStoreSection(const std::string& section) { m_storeSection = section; }
    // A record without a tier counts as tier "1".
    std::string GetTier() const { return m_tier.empty() ? std::string("1") : m_tier; }
    double GetPrice() const { return m_price; }
    float GetUsdPrice() const { return m_usdPrice; }
    float GetDiscount() const { return m_discount; }
    bool IsPurchasable() const { return m_purchasable; }
    bool IsSpecialsMossel() const { return m_specials; }
    bool ShowsInfoIcon() const { return m_showInfoIcon; }

    // Stores the type as mapped by StoreRewardType, not the raw text, so comparisons must use the
    // mapped name.
    void SetProductType(const std::string& type);
    int GetLabelKind() const;
    std::string GetLabelText() const;
    float GetFullPrice() const { return FullPriceOf(m_price); }
    float GetFullUsdPrice() const { return FullPriceOf(m_usdPrice); }
    std::string GetLocalizedPrice() const;
    bool IsFree() const;
    std::string GetStoreProductId() const;
    // Null: the platform store does not sell this id.
    void SetStoreProductInfo(const PlatformProductRecord* record);

    // Returns a copy of the list, but the elements in it are shared: a change to one is seen by
    // this product.
    std::vector<std::shared_ptr<RewardElement>> GetRewardElements() const { return m_rewards; }
    const std::vector<std::shared_ptr<ProductRewardBucket>>& GetRewardBuckets() const { return m_buckets; }
    // Null for a product whose rewards were read from a flat record; only ParseRewardBuckets
    // creates it.
    std::shared_ptr<ProductRewardBucket> GetMergedBucket() const { return m_mergedBucket; }
    void ClearRewards();
    // Adds to the bucket list alone; the flat reward list isn't rebuilt from it.
    void AddRewardBucket(std::shared_ptr<ProductRewardBucket> bucket) { m_buckets.push_back(std::move(bucket)); }
    void ParseRewardBuckets(const Node& rewards);
    void ParseFlatRewards(const Node& record);

    // The reverse-domain prefix of platform store ids; an application setting.
    static void SetStoreIdPrefix(const std::string& prefix);
    static std::string GetStoreIdPrefix();

protected:
    void SetPurchasable(bool purchasable) { m_purchasable = purchasable; }
    // Replaces the reward list with clones of the other product's elements.
    void CloneRewardsFrom(const ProductInfo& other);

private:
    float FullPriceOf(float price) const;

    std::string m_sku;
    std::string m_title;
    std::string m_description;
    std::string m_description2;
    std::string m_image;
    std::string m_bgImage;
    std::string m_offerText;
    std::string m_label;
    std::string m_productType;
    // "iap" for real money, otherwise the currency named by the last cost entry.
    std::string m_currencyType;
    // The store's own price text in UTF-8, empty until the store has answered.
    std::string m_localizedPrice;
    std::string m_tier;
    std::string m_assetType;
    std::string m_storeSection;
    // Set first by Deserialize from type and currency, then overruled for iap products by whether
    // the store knows the id.
    bool m_purchasable = false;
    bool m_specials = false;
    // Counted in m_currencyType; for iap it is the server's dollar price until the store's price
    // replaces it.
    float m_price = 0.0f;
    float m_usdPrice = 0.0f;
    // Percent already taken off the price, so 25 means the price shown is three quarters of the
    // full one.
    float m_discount = 0.0f;
    bool m_showInfoIcon = false;
    std::string m_disclaimer;
    bool m_available = false;
    // The flat list: all bucket elements merged, or at most one element from a flat record.
    std::vector<std::shared_ptr<RewardElement>> m_rewards;
    std::vector<std::shared_ptr<ProductRewardBucket>> m_buckets;
    std::shared_ptr<ProductRewardBucket> m_mergedBucket;
};

}  // namespace Tavo
