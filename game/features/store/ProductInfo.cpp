/*
 * Reads one product record, works out its price, label and store id, and builds its reward list.
 * Deserialize sets the server's values first; for an iap product SetStoreProductInfo later
 * replaces the price with the platform store's. Rewards come either from a "rewards" object with
 * buckets or from the record itself, and both ways end in the same flat list. Clone gives a copy
 * its own reward elements, so changing an element in one product leaves the other alone.
 */
#include "game/features/store/ProductInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {

// Maps a product type to the middle part of its store id. An unlisted type gives an empty part, so
// the id then has two dots in a row.
const char* StoreCategoryOf(const std::string& productType)
{
    static const std::pair<const char*, const char*> kCategories[] = {
        {"coins", "coins"},       {"currency1", "goldbars"}, {"spins", "spins"},
        {"chest", "chests"},      {"finisher", "finishers"}, {"bundle", "bundle"},
        {"premiumboard", "premiumboard"},
    };
    for (const auto& [type, category] : kCategories) {
        if (productType == type)
            return category;
    }
    return "";
}

}  // namespace

void ProductInfo::SetStoreIdPrefix(const std::string& prefix) { StoreIdPrefixSetting() = prefix; }
std::string ProductInfo::GetStoreIdPrefix() { return StoreIdPrefixSetting(); }

bool ProductInfo::Deserialize(const Node* record)
{
    if (record == nullptr)
        return false;
    m_sku = record->GetMemberString("sku", "");
    m_title = record->GetMemberString("title", "");
    m_description = record->GetMemberString("description", "");
    m_image = record->GetMemberString("image", "");
    m_bgImage = record->GetMemberString("bgImage", "");
    m_offerText = record->GetMemberString("offerText", "");
    m_label = record->GetMemberString("label", "");
    if (m_label == "none")
        m_label.clear();
    m_description2 = record->GetMemberString("description2", "");
    m_specials = std::string(record->GetMemberString("isSpecialsMossel", "0")) == "1";
    SetProductType(record->GetMemberString("type", ""));
    // Without a "cost" array the product is sold for real money at price_usd. The loop below
    // overrides currency, price and discount, and with several cost entries the last one counts.
    m_currencyType = "iap";
    m_price = StoreLeadingNumber(record->GetMemberString("price_usd", "0"));
    // Taken before the cost entries are read, so the dollar price is kept even when the product is
    // sold for a game currency.
    m_usdPrice = m_price;
    m_discount = StoreLeadingNumber(record->GetMemberString("discount", "0"));
    m_assetType = record->GetMemberString("assetType", "Chest");
    m_tier = record->GetMemberString("tier", "");
    m_showInfoIcon = std::strtol(record->GetMemberString("showInfoIcon", "0"), nullptr, 10) != 0;
    m_disclaimer = record->GetMemberString("disclaimer", "");
    if (const Node* cost = record->GetMemberArray("cost")) {
        for (const Node* entry = cost->ChildrenBegin(); entry != cost->ChildrenEnd(); entry = entry->Next()) {
            m_currencyType = entry->GetMemberString("currencyType", "");
            m_price = StoreLeadingNumber(entry->GetMemberString("price", "0"));
            m_discount = StoreLeadingNumber(entry->GetMemberString("discount", "0"));
        }
    }
    // A product can't be bought with the very thing it grants: type "coins" with currency "coins"
    // is not purchasable. Both the type and the final currency have to be set by now.
    m_purchasable = m_productType != m_currencyType;
    if (const Node* rewards = record->GetMemberObject("rewards"))
        ParseRewardBuckets(*rewards);
    else
        ParseFlatRewards(*record);
    return true;
}

std::unique_ptr<ProductInfo> ProductInfo::Clone() const
{
    auto copy = std::make_unique<ProductInfo>(*this);
    // The copy constructor copies only the shared pointers, so the reward elements must be cloned
    // afterwards. The buckets stay shared by both products.
    copy->CloneRewardsFrom(*this);
    return copy;
}

void ProductInfo::CloneRewardsFrom(const ProductInfo& other)
{
    // The copies are gathered aside before the list is replaced, so passing the product itself
    // works too; null elements are dropped.
    std::vector<std::shared_ptr<RewardElement>> copies;
    for (const auto& element : other.m_rewards) {
        if (element)
            copies.push_back(element->Clone());
    }
    m_rewards = std::move(copies);
}

void ProductInfo::SetProductType(const std::string& type) { m_productType = StoreRewardType(type); }

int ProductInfo::GetLabelKind() const
{
    // The position in this table is the LabelKind value and the index into GetLabelText's table,
    // so all three must keep one order.
    static const char* const kKinds[] = {"featured", "popular", "special", "best_deal"};
    for (int i = 0; i < 4; ++i) {
        if (m_label == kKinds[i])
            return i;
    }
    return m_label == "free" ? kLabelFree : kLabelOther;
}

std::string ProductInfo::GetLabelText() const
{
    static const char* const kTexts[] = {"Featured", "Popular", "Special", "Best Deal"};
    const int kind = GetLabelKind();
    // Only the four kinds below kLabelOther have a fixed text; "free" and unknown labels show as
    // the server sent them.
    return kind < kLabelOther ? std::string(kTexts[kind]) : m_label;
}

// Recovers the price before the discount, a percentage: 15 at 25 percent off gives 15 * 100 / 75 =
// 20. From 100 percent up the division would hit zero or turn negative, so the price is doubled
// instead.
float ProductInfo::FullPriceOf(float price) const
{
    if (m_discount == 0.0f)
        return price;
    if (m_discount >= 100.0f)
        return price * 2.0f;
    return price * 100.0f / (100.0f - m_discount);
}

std::string ProductInfo::GetLocalizedPrice() const
{
    return m_currencyType == "iap" ? m_localizedPrice : std::string();
}

// An iap price of 0 doesn't count as free, since a record without price_usd also reads as 0.
bool ProductInfo::IsFree() const { return m_currencyType != "iap" && m_price == 0.0f; }

// With prefix "shop", type "currency1" and sku "pack5" the id is "shop.goldbars.pack5";
// ProductCatalogue::FindProduct finds the sku again by trying the tails after the dots.
std::string ProductInfo::GetStoreProductId() const
{
    return StoreIdPrefixSetting() + "." + StoreCategoryOf(m_productType) + "." + m_sku;
}

void ProductInfo::SetStoreProductInfo(const PlatformProductRecord* record)
{
    if (record == nullptr) {
        m_purchasable = false;
        return;
    }
    // The dollar price is left as the server gave it, so GetFullPrice now follows the store's
    // price while GetFullUsdPrice doesn't change.
    m_localizedPrice = WideToUtf8String(record->priceText);
    m_price = record->price;
    m_purchasable = true;
}

void ProductInfo::ClearRewards()
{
    m_rewards.clear();
    m_buckets.clear();
}

void ProductInfo::ParseRewardBuckets(const Node& rewards)
{
    m_buckets.clear();
    // The guaranteed bucket is added even if the record names none, so it is the first in the list
    // and the variable ones follow in reply order.
    auto guaranteed = std::make_shared<ProductRewardBucket>(true, 1);
    guaranteed->ReadElements(rewards.GetMemberArray("guaranteed"));
    m_buckets.push_back(guaranteed);
    if (const Node* variable = rewards.GetMemberArray("variable")) {
        for (const Node* entry = variable->ChildrenBegin(); entry != variable->ChildrenEnd();
             entry = entry->Next()) {
            const int64_t draws = entry->GetMemberInt64("drawCount", 1);
            // Draw counts beyond the 32-bit range are nonsense from the server; keep them in range.
            const int32_t drawCount = static_cast<int32_t>(std::clamp<int64_t>(draws, 0, INT32_MAX));
            auto bucket = std::make_shared<ProductRewardBucket>(false, drawCount);
            bucket->ReadElements(entry->GetMemberArray("choices"));
            m_buckets.push_back(bucket);
        }
    }
    // The merged bucket brings the elements of all buckets together, and the flat reward list
    // shares its element pointers.
    m_mergedBucket = std::make_shared<ProductRewardBucket>(true, 1);
    for (const auto& bucket : m_buckets)
        m_mergedBucket->Merge(*bucket);
    for (const auto& entry : m_mergedBucket->GetElements())
        m_rewards.push_back(entry.second);
}

void ProductInfo::ParseFlatRewards(const Node& record)
{
    const std::string type = record.GetMemberString("type", "");
    // The element's class matters: the drop-rate table shows a row only for a GemRewardElement.
    std::shared_ptr<RewardElement> element =
        type == "gem" ? std::make_shared<GemRewardElement>() : std::make_shared<RewardElement>();
    element->Load(&record, true, type, 1);
    element->SetWeight(static_cast<float>(record.GetMemberDouble("weight", 0.0)));
    // An element whose smallest and largest amounts are both 0 grants nothing and is left out, so
    // the reward list can be empty.
    if (element->GetMinAmount() != 0 || element->GetMaxAmount() != 0)
        m_rewards.push_back(element);
}

}  // namespace Tavo
