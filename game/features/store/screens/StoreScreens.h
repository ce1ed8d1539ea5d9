#pragma once

// What the store's screens share: the numbered messages they send and take, the record a store
// view is opened with, the registration of their layout readers and the hooks that let the
// menus open the store.

#include <cstdint>
#include <memory>
#include <string>

#include "game/screens/framework/CocosViewData.h"

namespace cocos2d {
class Node;
}

namespace Tavo {

class ProductInfo;
class ProductInfoGroup;
class StoreController;

namespace StoreMessages {
constexpr int32_t kAdEvent = 15;
constexpr int32_t kCurrencyDisplayChanged = 36;
constexpr int32_t kPopupShown = 56;
constexpr int32_t kPopupClosed = 58;
constexpr int32_t kPurchaseStateChanged = 72;
// The sale window of the group the shown store page holds is not running.
constexpr int32_t kSaleWindowOver = 73;
constexpr int32_t kWatchAdForProduct = 74;
constexpr int32_t kBuyProduct = 75;
// The store's chest page has been filled.
constexpr int32_t kChestTabFilled = 106;
}  // namespace StoreMessages

// The data of the "Store" view: the tab to open on, where the player came from, and whether
// the tab should bring its free item into view.
class StoreOpeningViewData : public CocosViewData {
public:
    StoreOpeningViewData(std::string tab, std::string source, bool focusFree)
        : tab(std::move(tab)), source(std::move(source)), focusFree(focusFree)
    {
    }
    std::string tab;
    std::string source;
    bool focusFree;
};

// Sends message 36 for a currency at once, with the currency panel's change record as payload.
void AnnounceCurrencyDisplay(int32_t currency, int64_t shown, bool animate);

// A group's sale banner: its description with the first "[TIMER]" replaced by the time left until
// the group ends (the empty text once it has).
std::string SaleBannerText(const ProductInfoGroup& group);

// Sends message 74 or 75 with a copy of the product; the receiver reads it during the call.
void SendProductMessage(int32_t messageId, const ProductInfo& product);

// A product popup's buy or watch-ad tap: sends message 74 or 75 with a copy of the product, then
// closes the popup view; the popup node stays alive to the end of the frame.
void HandProductToStore(cocos2d::Node* popup, int32_t messageId, const ProductInfo& product, const std::string& view);

// Registers the layout readers of the store's screen classes; a second call changes nothing.
void RegisterStoreScreenReaders();

// Points the shared feature hooks at the store: the menus' store button, the currency panel's
// "+" buttons and the out-of-currency moments open the store through the application's
// controller. Null clears the hook again.
void InstallStoreEntryPoints(StoreController* controller);

// The tab that sells a currency ("coins" -> "coins", "currency1" -> "currency1"); any other
// key opens the first tab.
std::string StoreTabForCurrency(const std::string& currencyKey);

}  // namespace Tavo
