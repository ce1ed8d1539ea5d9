#pragma once

// One custom telemetry event for each thing the player does in a store
// screen (opened, closed, tab shown, item bought, claimed, watched, popup
// closed), carrying the product, its price and quantity, the four balances
// and who and when.

#include <cstdint>
#include <string>

namespace Tavo {

class CurrencyManager;
class IStoreHost;
class ProductCatalogue;

class StoreEventTracker {
public:
    static constexpr int32_t kEventStoreUi = 3646;

    StoreEventTracker(IStoreHost& host, ProductCatalogue& catalogue, CurrencyManager& currencies, std::string source);

    void SetSource(const std::string& source) { m_source = source; }
    const std::string& GetSource() const { return m_source; }
    // "TAB_COINS", ...; empty for a tab that is not reported.
    static std::string TabEventName(const std::string& tabName);
    // Sends nothing for a tab without an event name.
    void ReportTabShown(const std::string& tabName);
    // An empty sku sends the event without a product.
    void ReportEvent(const std::string& eventName, const std::string& sku);

private:
    IStoreHost& m_host;
    ProductCatalogue& m_catalogue;
    CurrencyManager& m_currencies;
    std::string m_source;
};

}  // namespace Tavo
