#pragma once

// Products the store shows together for a time window: the regular offers of
// a product type, a sale, a happy hour or a limited-time offer ("LTO").

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/features/store/ProductInfo.h"

namespace Tavo {

class ProductCatalogue;

class ProductInfoGroup {
public:
    using Node = StructuredData::Node;

    explicit ProductInfoGroup(std::string productType) : m_type(std::move(productType)) {}
    virtual ~ProductInfoGroup() = default;

    // Reads a group record; products with the tutorial free-chest sku are also
    // handed to the catalogue when one is given.
    void Deserialize(const Node& record, ProductCatalogue* catalogue = nullptr);

    std::string GetName() const { return m_name; }
    std::string GetTitle() const { return m_title; }
    std::string GetType() const { return m_type; }
    std::string GetDescription() const { return m_description; }
    void SetDescription(const std::string& description) { m_description = description; }
    std::string GetImageUrl() const { return m_imageUrl; }
    int64_t GetStartTime() const { return m_start; }
    int64_t GetEndTime() const { return m_end; }
    int32_t GetPriority() const { return m_priority; }
    bool IsForced() const { return m_forced; }
    void SetForced(bool forced) { m_forced = forced; }

    // A sku already present keeps its product; the new one is dropped.
    void AddProduct(std::unique_ptr<ProductInfo> product);
    ProductInfo* FindProduct(const std::string& sku) const;
    std::vector<ProductInfo*> GetSortedProducts(int mode, bool useLabels) const;
    static bool CompareProducts(const ProductInfo* a, const ProductInfo* b, int mode, bool useLabels);
    size_t GetProductCount() const { return m_products.size(); }
    void ClearProducts() { m_products.clear(); }
    void Reset();
    void MergeGroup(const ProductInfoGroup& other);

    // Records whose last cost is 0 are claimed by watching an ad.
    static bool IsAdPurchasableRecord(const Node& record);

private:
    std::string m_name;
    std::string m_title;
    std::string m_type;
    std::string m_description;
    std::string m_imageUrl;
    int64_t m_start = 0;
    int64_t m_end = 0;
    std::map<std::string, std::unique_ptr<ProductInfo>> m_products;
    int32_t m_priority = 1;
    bool m_forced = false;
};

}  // namespace Tavo
