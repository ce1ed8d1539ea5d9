// fuzz-deps: krusp_store
// Arbitrary bytes as a product list reply. Reading it must never crash, and
// whatever it yields must answer the lookups the store screens make.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/features/store/ProductCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tavo::ProductCatalogue catalogue;
    catalogue.ParseProductListText(std::string(reinterpret_cast<const char*>(data), size));
    for (const std::string& type : catalogue.GetProductTypes()) {
        if (auto group = catalogue.GetActiveGroup(type, 150.0)) {
            for (const Tavo::ProductInfo* product : group->GetSortedProducts(1, true)) {
                catalogue.FindProduct(product->GetStoreProductId());
                auto copy = product->Clone();
                (void)copy->GetFullPrice();
            }
        }
        catalogue.IsFreeProductAvailable(type, 150.0);
    }
    catalogue.CollectIapProducts();
    catalogue.IsHappyHourActive(150.0);
    catalogue.CloneFtueProduct("chest");
    return 0;
}
