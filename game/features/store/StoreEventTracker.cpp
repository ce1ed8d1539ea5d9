/*
 * Turns a store action into one flat list of ten strings and hands it to the host under a single
 * event type. A tab report maps the tab to an event name first and then goes out like any other
 * event, with an empty sku. Prices, balances and the clock are read during the call, so an event
 * shows the state at that moment.
 */
#include "game/features/store/StoreEventTracker.h"

#include <cmath>
#include <vector>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/curves/GameConstants.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/StoreHost.h"

namespace Tavo {

namespace {

// The quantity as one byte per character: the grouped digits are ASCII.
std::string TrackerGroupedCount(uint64_t value)
{
    const std::wstring wide = FormatGroupedUInt64(value);
    return std::string(wide.begin(), wide.end());
}

}  // namespace

StoreEventTracker::StoreEventTracker(IStoreHost& host, ProductCatalogue& catalogue, CurrencyManager& currencies,
                                     std::string source)
    : m_host(host), m_catalogue(catalogue), m_currencies(currencies), m_source(std::move(source))
{
}

std::string StoreEventTracker::TabEventName(const std::string& tabName)
{
    // This name follows the currency table's internalName, while the other tab names are fixed.
    if (tabName == "currency1")
        return "TAB_" + CurrencyNamesByKey().at("currency1").internalName;
    if (tabName == "coins")
        return "TAB_COINS";
    if (tabName == "chest")
        return "TAB_CHESTS";
    if (tabName == "spins")
        return "TAB_SPINS";
    return std::string();
}

void StoreEventTracker::ReportTabShown(const std::string& tabName)
{
    const std::string name = TabEventName(tabName);
    if (!name.empty())
        ReportEvent(name, "");
}

void StoreEventTracker::ReportEvent(const std::string& eventName, const std::string& sku)
{
    std::string skuText;
    std::string priceText;
    std::string quantityText;
    if (!sku.empty()) {
        const ProductInfo* product = m_catalogue.FindProduct(sku);
        const float price = m_catalogue.GetProductPrice(sku, true);
        // The trace does not stop the event: a product found with price -1 still goes out, its
        // price text reading -1.000000.
        if (price == -1.0f)
            DebugTrace("SendTorvinCustomUIEvent: %s",
                       "Product was not available for sale, yet user just tried to purchase it.");
        if (product != nullptr) {
            uint64_t quantity = 0;
            // A chest counts as one whatever its rewards. For other types the minimum amounts add
            // up, so rewards of 100 and 50 give 150.
            if (product->GetProductType() == "chest") {
                quantity = 1;
            } else {
                for (const auto& element : product->GetRewardElements())
                    quantity += element->GetMinAmount();
            }
            skuText = product->GetSku();
            priceText = FormatString("%f", static_cast<double>(price));
            quantityText = TrackerGroupedCount(quantity);
        }
    }
    // The values carry no labels, only their order, so an event without a product keeps its three
    // places as empty texts.
    m_host.TrackCustomEvent(
        kEventStoreUi,
        {m_source, eventName, skuText, priceText, quantityText, PurchaseObserver::WalletText(m_currencies),
         FormatString("%lld", static_cast<long long>(m_currencies.GetBalance(0))), m_host.GetDeviceId(),
         m_host.GetUserId(), FormatString("%ld", static_cast<long>(std::floor(m_host.GetAppTime())))});
}

}  // namespace Tavo
