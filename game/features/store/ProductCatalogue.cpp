/*
 * Turns the server's product list into groups kept per product type and answers lookups by sku,
 * type and time. Parsing an accepted reply ends in kPendingDetails; RequestStoreProductInfo then
 * asks the driver for prices, and its callback writes them into the products and sets kLoaded. The
 * shared groups own the products, so the raw pointers handed out, and those in the FTUE list, are
 * valid only while their group lives. Parsing leaves each type's groups sorted by priority, and
 * the time-based lookups rely on that order by taking the first group that fits.
 */
#include "game/features/store/ProductCatalogue.h"

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/reflection/json/JsonReader.h"

namespace Tavo {

bool ProductCatalogue::ParseProductListText(const std::string& text)
{
    // The reader gets a private, writable copy ending in a zero byte; the end pointer passed to
    // Parse leaves that byte out of the text.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    StructuredData reply;
    JsonReader reader;
    if (!reader.Parse(buffer.data(), buffer.data() + text.size(), reply, nullptr)) {
        SetLoadState(kUnusable);
        return false;
    }
    return ParseProductList(&reply);
}

bool ProductCatalogue::ParseProductList(const StructuredData* reply)
{
    // A missing, non-object or unsuccessful reply is refused before Clear runs, so the products
    // already held survive it; only the load state changes.
    const StructuredData::Node* root = reply != nullptr ? reply->GetRoot() : nullptr;
    if (root == nullptr || !root->IsObject() || std::string(root->GetMemberString("result", "")) != "success") {
        SetLoadState(kUnusable);
        return false;
    }
    Clear();
    // Clear has just put the state at kEmpty, so this counts as a change and the listener hears of
    // every accepted reply, even when the catalogue was already waiting for details.
    SetLoadState(kPendingDetails);
    m_freeChestLastSetTime = root->GetMemberInt64("freeChestLastSetTime", 0);
    m_freeChestDuration = root->GetMemberInt64("freeChestDuration", 0);
    // Must be read before the groups: ProductInfoGroup::Deserialize compares each sku with this
    // one to decide which product to register through AddFtueProduct.
    m_ftueFreeChestSku = root->GetMemberString("ftuefreechestsku", m_defaultFtueSku.c_str());
    const auto* products = root->GetMemberArray("products");
    if (products == nullptr || products->GetChildCount() < 1) {
        SetLoadState(kUnusable);
        return false;
    }
    for (const auto* entry = products->ChildrenBegin(); entry != products->ChildrenEnd(); entry = entry->Next()) {
        const std::string type = StoreRewardType(entry->GetMemberString("type", ""));
        if (entry->GetMemberBool("showNewTag", false))
            m_newTagTypes.push_back(type);
        if (type.empty()) {
            SetLoadState(kUnusable);
            return false;
        }
        const auto* groups = entry->GetMemberArray("groups");
        if (groups == nullptr)
            continue;
        for (const auto* record = groups->ChildrenBegin(); record != groups->ChildrenEnd(); record = record->Next()) {
            auto group = std::make_shared<ProductInfoGroup>(type);
            group->Deserialize(*record, this);
            // Deserialize may have changed the type to "LTO" because of the group's name, so the
            // group's own type is asked here, not the entry's. Such groups stay out of the map and
            // reach lookups only through the merged group.
            if (group->GetType() == "LTO")
                m_ltoSources.push_back(group);
            else
                m_groups[type].push_back(group);
        }
    }
    // The merged group is built once all entries are read, since its sources can come from
    // different product types. It holds clones, so the sources keep their own products, and it
    // joins the map before the sort below.
    m_ltoGroup = std::make_shared<ProductInfoGroup>("LTO");
    m_ltoGroup->Reset();
    for (const auto& source : m_ltoSources)
        m_ltoGroup->MergeGroup(*source);
    m_groups["LTO"].push_back(m_ltoGroup);
    // Lower priority values come first and the stable sort keeps the reply's order among equals.
    // GetActiveGroup returns the first match, so a running happy hour (0 or 1) wins over an
    // ordinary group (100).
    for (auto& entry : m_groups) {
        std::stable_sort(entry.second.begin(), entry.second.end(),
                         [](const GroupPtr& a, const GroupPtr& b) { return a->GetPriority() < b->GetPriority(); });
    }
    return true;
}

void ProductCatalogue::RequestStoreProductInfo(IPurchaseDriver& driver)
{
    std::vector<std::string> ids;
    for (const ProductInfo* product : CollectIapProducts())
        ids.push_back(product->GetStoreProductId());
    // The callback captures this catalogue and the driver by reference, so both must outlive the
    // request.
    driver.RequestProducts(ids, [this, &driver] { OnStoreProductsReceived(driver); });
}

void ProductCatalogue::OnStoreProductsReceived(const IPurchaseDriver& driver)
{
    // The products are collected again, not carried over from the request, so a list parsed in
    // between is the one that gets prices and no pointer from before a Clear is used. An id the
    // driver has no record for is passed on as null, which makes the product unpurchasable.
    for (ProductInfo* product : CollectIapProducts()) {
        const auto record = driver.GetProductInfo(product->GetStoreProductId());
        product->SetStoreProductInfo(record ? &*record : nullptr);
    }
    SetLoadState(kLoaded);
}

void ProductCatalogue::SetLoadState(int32_t state)
{
    if (state == m_loadState)
        return;
    // Stored before the call, so a listener that reads GetLoadState sees the new value.
    m_loadState = state;
    if (m_listener)
        m_listener(state);
}

// The FTUE list holds plain pointers into the groups, so it has to be emptied together with them.
void ProductCatalogue::Clear()
{
    m_groups.clear();
    m_ltoGroup.reset();
    m_ltoSources.clear();
    m_ftueProducts.clear();
    m_loadState = kEmpty;
}

ProductInfo* ProductCatalogue::FindProductOfType(const std::string& key, const std::string& productType, double now)
{
    // The same sku can sit in several groups of a type with different prices, so the running
    // group's copy is preferred and the other groups serve as a fallback.
    GroupPtr active = GetActiveGroup(productType, now);
    if (active) {
        if (ProductInfo* product = active->FindProduct(key))
            return product;
    }
    for (const auto& group : m_groups[productType]) {
        if (group == active)
            continue;
        if (ProductInfo* product = group->FindProduct(key))
            return product;
    }
    return nullptr;
}

// Goes through all types without stopping, so the last match wins. Types come in the map's key
// order: a sku found under both "chest" and "coins" yields the "coins" product.
ProductInfo* ProductCatalogue::FindInTypes(const std::string& key, double now)
{
    ProductInfo* found = nullptr;
    for (const std::string& type : GetProductTypes()) {
        if (ProductInfo* product = FindProductOfType(key, type, now))
            found = product;
    }
    return found;
}

ProductInfo* ProductCatalogue::FindProduct(const std::string& key)
{
    // A key is a sku or a store product id ending in ".<sku>"; a sku may hold dots of its own
    // ("spins.pack5"), so the key itself is tried first, then each tail after a dot, longest
    // first: the whole sku wins over its own last part.
    std::vector<std::string> candidates{key};
    // For "shop.spins.pack5" the candidates are the key itself, then "spins.pack5", then "pack5".
    // A dot at the very end adds nothing, so no empty sku is searched.
    for (size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.', dot + 1))
        if (dot + 1 < key.size())
            candidates.push_back(key.substr(dot + 1));
    const double now = m_clock ? m_clock() : 0.0;
    for (const std::string& sku : candidates) {
        if (ProductInfo* product = FindInTypes(sku, now))
            return product;
        // Reached only when no group in the map has this candidate; the product registered last is
        // tried first.
        for (auto it = m_ftueProducts.rbegin(); it != m_ftueProducts.rend(); ++it) {
            if ((*it)->GetSku() == sku)
                return *it;
        }
    }
    return nullptr;
}

ProductCatalogue::GroupPtr ProductCatalogue::GetActiveGroup(const std::string& productType, double now)
{
    const double whole = std::floor(now);
    for (const auto& group : m_groups[productType]) {
        if (group == m_ltoGroup)
            continue;
        // Both ends are exclusive and the clock is cut to whole seconds: a window from 100 to 200
        // is closed at 100.9, open from 101 and closed again at 200. An end of 0 means the group
        // has no closing time.
        const bool inWindow = static_cast<double>(group->GetStartTime()) < whole &&
                              whole < static_cast<double>(group->GetEndTime());
        if (inWindow || group->IsForced() || group->GetEndTime() == 0)
            return group;
    }
    return nullptr;
}

ProductCatalogue::GroupPtr ProductCatalogue::FindGroup(const std::string& productType, const std::string& name)
{
    for (const auto& group : m_groups[productType]) {
        if (group->GetName() == name)
            return group;
    }
    return nullptr;
}

bool ProductCatalogue::IsHappyHourActive(double now) const
{
    for (const auto& entry : m_groups) {
        for (const auto& group : entry.second) {
            if (group->GetName().find("HAPPYHOUR") == std::string::npos)
                continue;
            if (static_cast<double>(group->GetStartTime()) < now && now < static_cast<double>(group->GetEndTime()))
                return true;
            return group->IsForced();
        }
    }
    return false;
}

void ProductCatalogue::SetGroupForced(const std::string& text, bool forced)
{
    for (auto& entry : m_groups) {
        for (const auto& group : entry.second) {
            // The break leaves only the inner loop, so in each product type the first group whose
            // name contains the text is switched, while IsGroupForced looks at all of them.
            if (group->GetName().find(text) != std::string::npos) {
                group->SetForced(forced);
                break;
            }
        }
    }
}

bool ProductCatalogue::IsGroupForced(const std::string& text) const
{
    for (const auto& entry : m_groups) {
        for (const auto& group : entry.second) {
            if (group->GetName().find(text) != std::string::npos && group->IsForced())
                return true;
        }
    }
    return false;
}

bool ProductCatalogue::IsNewTagType(const std::string& productType) const
{
    return std::find(m_newTagTypes.begin(), m_newTagTypes.end(), productType) != m_newTagTypes.end();
}

// An unknown sku gives -1, which keeps it apart from a free product's 0.
float ProductCatalogue::GetProductPrice(const std::string& sku, bool usd)
{
    const ProductInfo* product = FindProduct(sku);
    if (product == nullptr)
        return -1.0f;
    return usd ? product->GetUsdPrice() : static_cast<float>(product->GetPrice());
}

bool ProductCatalogue::IsFreeProductAvailable(const std::string& productType, double now)
{
    GroupPtr active = GetActiveGroup(productType, now);
    if (!active)
        return false;
    // The first free product in sorted order settles the answer; the FTUE chest is passed over so
    // that it doesn't count as the regular free one.
    for (const ProductInfo* product : active->GetSortedProducts(1, true)) {
        if (product->IsFree() && product->GetSku() != m_ftueFreeChestSku)
            return product->IsAvailable();
    }
    return false;
}

std::unique_ptr<ProductInfo> ProductCatalogue::CloneFtueProduct(const std::string& productType) const
{
    for (auto it = m_ftueProducts.rbegin(); it != m_ftueProducts.rend(); ++it) {
        if ((*it)->GetProductType() == productType)
            return (*it)->Clone();
    }
    return nullptr;
}

// Keeps the pointer without owning it, so the product must already belong to a group. The first
// product with a given sku stays.
void ProductCatalogue::AddFtueProduct(ProductInfo* product)
{
    if (product == nullptr)
        return;
    for (const ProductInfo* held : m_ftueProducts) {
        if (held->GetSku() == product->GetSku())
            return;
    }
    m_ftueProducts.push_back(product);
}

// A product present in several groups appears once for each, so every copy receives its store
// price.
std::vector<ProductInfo*> ProductCatalogue::CollectIapProducts() const
{
    std::vector<ProductInfo*> products;
    for (const auto& entry : m_groups) {
        for (const auto& group : entry.second) {
            for (ProductInfo* product : group->GetSortedProducts(1, true)) {
                if (product->GetCurrencyType() == "iap")
                    products.push_back(product);
            }
        }
    }
    return products;
}

std::vector<std::string> ProductCatalogue::GetProductTypes() const
{
    std::vector<std::string> types;
    for (const auto& entry : m_groups)
        types.push_back(entry.first);
    return types;
}

}  // namespace Tavo
