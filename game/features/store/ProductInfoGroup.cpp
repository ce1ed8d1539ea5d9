/*
 * Builds a group of products from its record, keeps the products by sku and hands them out in
 * display order. Deserialize picks each product's class, adds it, and reports the FTUE chest to
 * the catalogue; the group's name then decides type and priority. MergeGroup folds other groups
 * into one by cloning their products, so each group owns what it holds. A sku is held once, and
 * the product added first stays.
 */
#include "game/features/store/ProductInfoGroup.h"

#include <algorithm>

#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/ProductCatalogue.h"

namespace Tavo {

void ProductInfoGroup::Deserialize(const Node& record, ProductCatalogue* catalogue)
{
    m_name = record.GetMemberString("name", "");
    // Done before the priority is chosen below, so a coins happy hour with "_LTO" in its name gets
    // priority 1, not 0. The catalogue also files the group by this type.
    if (m_name.find("_LTO") != std::string::npos)
        m_type = "LTO";
    m_title = record.GetMemberString("title", "");
    m_description = record.GetMemberString("description", "");
    m_start = record.GetMemberInt64("nextStart", 0);
    m_end = record.GetMemberInt64("nextEnd", 0);
    m_imageUrl = record.GetMemberString("imageUrl", "");
    // A window that ends before it starts becomes an empty one: 500 to 300 turns into 500 to 500,
    // and no time lies strictly inside it.
    if (m_end < m_start)
        m_end = m_start;
    if (const Node* skus = record.GetMemberArray("skus")) {
        for (const Node* entry = skus->ChildrenBegin(); entry != skus->ChildrenEnd(); entry = entry->Next()) {
            std::unique_ptr<ProductInfo> product;
            if (IsAdPurchasableRecord(*entry))
                product = std::make_unique<AdPurchasableProductInfo>(catalogue);
            else
                product = std::make_unique<ProductInfo>();
            product->Deserialize(entry);
            // Copied now because the product is moved away on the next line.
            const std::string sku = product->GetSku();
            AddProduct(std::move(product));
            // The catalogue gets the product the group keeps: a duplicate sku is
            // dropped by the group and must not be referenced from elsewhere.
            if (catalogue != nullptr && sku == catalogue->GetFtueFreeChestSku())
                catalogue->AddFtueProduct(FindProduct(sku));
        }
    }
    if (m_name.find("HAPPYHOUR") != std::string::npos) {
        m_priority = m_type == "coins" ? 0 : 1;
        if (m_title.empty())
            m_title = "HAPPY\nHOUR";
    } else if (m_name.find("SALE") != std::string::npos) {
        m_priority += 1;
        if (m_title.empty())
            m_title = "SALE\nOFFER";
    } else {
        m_priority = 100;
    }
}

void ProductInfoGroup::AddProduct(std::unique_ptr<ProductInfo> product)
{
    if (!product)
        return;
    const std::string sku = product->GetSku();
    // With a sku already present try_emplace changes nothing, and the new product is destroyed
    // when this method returns.
    m_products.try_emplace(sku, std::move(product));
}

ProductInfo* ProductInfoGroup::FindProduct(const std::string& sku) const
{
    auto it = m_products.find(sku);
    return it == m_products.end() ? nullptr : it->second.get();
}

// Tells whether a goes before b: nulls last, then by label rank if asked for, then by price within
// one currency, with iap ahead of game currencies. Mode 0 puts the cheapest first and mode 1 the
// dearest, so 5, 20, 10 becomes 20, 10, 5; another mode ignores price.
bool ProductInfoGroup::CompareProducts(const ProductInfo* a, const ProductInfo* b, int mode, bool useLabels)
{
    if (a == nullptr)
        return false;
    if (b == nullptr)
        return true;
    if (useLabels && a->GetLabelKind() != b->GetLabelKind())
        return a->GetLabelKind() < b->GetLabelKind();
    if (a->GetCurrencyType() == b->GetCurrencyType()) {
        if (mode == 0)
            return a->GetPrice() < b->GetPrice();
        if (mode == 1)
            return a->GetPrice() > b->GetPrice();
        return false;
    }
    return a->GetCurrencyType() == "iap";
}

std::vector<ProductInfo*> ProductInfoGroup::GetSortedProducts(int mode, bool useLabels) const
{
    std::vector<ProductInfo*> products;
    products.reserve(m_products.size());
    for (const auto& entry : m_products)
        products.push_back(entry.second.get());
    // Prices read from outside may be NaN, which breaks a strict weak order;
    // a stable sort never reads outside the range whatever the comparison says.
    std::stable_sort(products.begin(), products.end(), [mode, useLabels](const ProductInfo* a, const ProductInfo* b) {
        return CompareProducts(a, b, mode, useLabels);
    });
    return products;
}

void ProductInfoGroup::Reset()
{
    m_name.clear();
    m_description.clear();
    m_start = 0;
    m_end = 0;
    // Destroys the products, so pointers from FindProduct or GetSortedProducts must not be used
    // after a reset.
    m_products.clear();
}

// Widens the window to cover both groups: 100 to 200 merged with 150 to 300 gives 100 to 300. The
// last non-empty text wins, whereas for products the first holder of a sku wins, so the order of
// merging matters.
void ProductInfoGroup::MergeGroup(const ProductInfoGroup& other)
{
    m_start = std::min(m_start, other.m_start);
    m_end = std::max(m_end, other.m_end);
    if (!other.m_name.empty())
        m_name = other.m_name;
    if (!other.m_title.empty())
        m_title = other.m_title;
    if (!other.m_imageUrl.empty())
        m_imageUrl = other.m_imageUrl;
    if (!other.m_description.empty())
        m_description = other.m_description;
    m_forced = m_forced && other.m_forced;
    for (const ProductInfo* product : other.GetSortedProducts(1, true)) {
        // A clone is added because the other group goes on owning its product.
        if (FindProduct(product->GetSku()) == nullptr)
            AddProduct(product->Clone());
    }
}

bool ProductInfoGroup::IsAdPurchasableRecord(const Node& record)
{
    const Node* cost = record.GetMemberArray("cost");
    if (cost == nullptr || cost->GetChildCount() < 1)
        return false;
    float last = 1.0f;
    // The last entry decides, as it does for the price in ProductInfo::Deserialize: prices 5 then
    // 0 make an ad product, 0 then 5 don't. An entry without a price reads as 1 and so isn't taken
    // for a zero price.
    for (const Node* entry = cost->ChildrenBegin(); entry != cost->ChildrenEnd(); entry = entry->Next())
        last = StoreLeadingNumber(entry->GetMemberString("price", "1"));
    return last == 0.0f;
}

}  // namespace Tavo
