/*
 * Builds the spin board feature and connects it to the network, registry, store, currency,
 * tracking and popups of the application. StartSpinBoard fills one services structure with
 * callbacks, moves it into SpinBoardFeature, and then sets the global hooks through which the
 * spin-pack screens and the main menu reach the board. The callbacks look up the store and the
 * screens when they run, so either may be missing at start. StopSpinBoard clears the global hooks
 * and then destroys the feature.
 */
#include <chrono>

#include "game/app/CrashReport.h"
#include "game/app/WinJXApp.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/spinboard/screens/SpinBoardPurchaseScreens.h"
#include "game/features/spinboard/screens/SpinBoardScreenSupport.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductCatalogue.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/StoreController.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {

void WinJXApp::StartSpinBoard()
{
    // A network service given to the application wins over the process-wide one. With neither,
    // nothing is set up, and mSpinBoard and the menu hooks stay as they were.
    INetworkServiceManager* network = mServices.network;
    if (!network && NetworkServiceManager::HasInstance())
        network = &NetworkServiceManager::GetInstance();
    if (!network)
        return;

    SpinBoardFeatureServices services;
    services.network = network;
    // The URL manager is taken from the services, then from the store; if both are null a new one
    // is made that writes its values to the application's registry.
    services.urls = mServices.urls ? mServices.urls : mStoreUrls;
    if (!services.urls)
        services.urls = std::make_shared<URLManager>(
            [this](const std::string& key, const std::string& value) { RegistryWriteString(key, value); });
    SpinBoardServices& spin = services.spinBoard;
    // Board and spin times are the server's: seconds since 1970.
    spin.balance.clock = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    spin.balance.registryString = [this](const std::string& key) {
        std::string value;
        // A key that cannot be read gives an empty string, and 0 in the integer reader below, so
        // the caller cannot tell a missing entry from a stored empty or zero one.
        return RegistryReadString(key, value) ? value : std::string();
    };
    spin.balance.setRegistryString = [this](const std::string& key, const std::string& value) {
        RegistryWriteString(key, value);
    };
    spin.balance.registryInt64 = [this](const std::string& key) {
        int64_t value = 0;
        return RegistryReadInt64(key, value) ? value : int64_t(0);
    };
    spin.balance.setRegistryInt64 = [this](const std::string& key, int64_t value) { RegistryWriteInt64(key, value); };
    spin.isNetworkReachable = mServices.isNetworkReachable;
    // A claim reply can also carry quest progress, so the whole reply is passed on to the quest
    // feature.
    services.sharedClaimReplyParts = [](const StructuredData& reply) { VKQFeature::ReadReplyProgress(reply); };
    spin.isThrottleEnabled = mServices.isThrottleEnabled;
    spin.crashValue = [](const std::string& key, const std::string& value) { SetCrashReportValue(key, value, false); };
    spin.userId = [] { return FeatureCalls::UserId(); };
    spin.reportUserId = [] { return FeatureCalls::UserId(); };
    spin.deviceId = [] { return FeatureCalls::DeviceId(); };
    spin.sessionId = [] { return FeatureCalls::SessionId(); };
    spin.coinBalance = [] { return CurrencyManager::GetInstance().GetBalance(0); };
    spin.trackCurrencyFlow = [](int32_t currency, int64_t amount) {
        CurrencyManager::GetInstance().TrackCurrencyFlow(currency, amount, "SpinBoard", "SpinBoard", "", "");
    };
    spin.trackEvent = [](int32_t event, const std::vector<SpinTrackValue>& values) {
        std::vector<std::pair<int, std::string>> slots;
        // An unset value still takes its slot, as key 0 with empty text, so later values keep
        // their positions: "A", unset, "B" becomes (15, "A"), (0, ""), (15, "B").
        for (const SpinTrackValue& value : values) slots.emplace_back(value ? 15 : 0, value.value_or(std::string()));
        FeatureCalls::Track(event, slots);
    };

    // The store's products and purchases.
    spin.findProduct = [this](const std::string& sku) -> ProductInfo* {
        // mStore is tested at each call here and in the purchase callbacks below. Without a store,
        // lookups and purchases give null and the setters do nothing, so callers must expect a
        // null product or purchase.
        return mStore ? mStore->GetProductCatalogue().FindProduct(sku) : nullptr;
    };
    spin.currentPurchase = [this]() -> PurchaseInfo* {
        return mStore ? mStore->GetPurchaseObserver().GetCurrentPurchase() : nullptr;
    };
    spin.setCurrentPurchase = [this](PurchaseInfo* purchase) {
        if (mStore) mStore->GetPurchaseObserver().SetCurrentPurchase(purchase);
    };
    spin.purchaseProduct = [this](const std::string& sku, int32_t kind) -> PurchaseInfo* {
        return mStore ? mStore->PurchaseProduct(sku, kind, nullptr, "", false) : nullptr;
    };
    spin.showStandaloneProductInfo = [this](const ProductInfo& product) {
        if (mStore) mStore->ShowStandaloneProductInfo(product);
    };

    // The screens: generic popups (the claim results report their buttons), views by name and
    // the full-screen loader.
    spin.showPopup = [this](const SpinBoardPopup& popup) {
        if (!mServices.screens) return;
        GenericPopupInfo info;
        info.title = popup.title;
        info.message = popup.message;
        // The first button becomes the positive one and the second the negative one; further
        // buttons are not shown. A popup without buttons gets "OK" with an empty id.
        info.positiveText = popup.buttons.empty() ? std::string("OK") : popup.buttons[0].label;
        info.positiveId = popup.buttons.empty() ? std::string() : popup.buttons[0].name;
        if (popup.buttons.size() > 1) {
            info.negativeText = popup.buttons[1].label;
            info.negativeId = popup.buttons[1].name;
        }
        // Other popups get no callback, so their button presses do not reach the spin board.
        if (popup.reportsButtons) {
            info.onButton = [this](const std::string& buttonId) {
                // The popup belongs to the screens and may still be open after StopSpinBoard,
                // hence the test before the press goes to the controller.
                if (mSpinBoard) mSpinBoard->GetController().GetPopupManager().OnPopupButton(buttonId);
            };
        }
        mServices.screens->ShowGenericPopup(info);
    };
    // The premium board's purchase popup reads its product from the view data.
    spin.showView = [this](const std::string& view, std::shared_ptr<ProductInfo> product) {
        if (!mServices.screens) return;
        // Stays null for a view without a product, which is then shown with no data.
        std::shared_ptr<CocosViewData> data;
        if (product) data = std::make_shared<PremiumBoardProductData>(std::move(product));
        mServices.screens->ShowViewWithData(view, std::move(data));
    };
    spin.closeView = [this](const std::string& view) {
        if (mServices.screens) mServices.screens->ClosePopupView(view);
    };

    // The text passed in is not used; the loader is shown with a null argument.
    spin.showLoader = [this](const std::string&) {
        if (mServices.screens) mServices.screens->ShowFullScreenLoader(nullptr);
    };
    spin.hideLoader = [this] {
        if (mServices.screens) mServices.screens->HideFullScreenLoader();
    };
    // spin refers into services, so each callback has to be set before this move; neither name may
    // be used for setup afterwards.
    mSpinBoard = std::make_unique<SpinBoardFeature>(std::move(services));
    RegisterSpinBoardScreenReaders();
    // The spin packs: the cross-currency products of the store's spin-pack group.
    SpinPackServices& packs = GetSpinPackServices();
    // Starts from an empty structure, so that no hook of an earlier start is left in the global
    // one.
    packs = SpinPackServices();
    packs.catalogueLoaded = [this] { return mStore && mStore->GetProductCatalogue().IsLoaded(); };
    packs.spinPackProducts = [this] {
        std::vector<ProductInfo*> products;
        // Without a store or without this group the list is empty, not an error.
        auto group = mStore ? mStore->GetProductCatalogue().FindGroup("spins", "IPHONE_SPINS2_0") : nullptr;
        if (!group) return products;
        // Null entries and products whose product type equals their currency type are left out;
        // the rest keep the sorted order. The pointers are the catalogue's own, so the caller must
        // not delete them.
        for (ProductInfo* product : group->GetSortedProducts(1, true))
            if (product && product->GetProductType() != product->GetCurrencyType()) products.push_back(product);
        return products;
    };

    // What the main menu asks of the spin board.
    GetFeatureServices().hasFreeSpin = [this] { return mSpinBoard && mSpinBoard->GetController().HasFreeSpinAvailable(); };
    // Source 0 opens the board with false and any other number with true.
    GetFeatureServices().openSpinBoard = [this](int source) {
        if (mSpinBoard) mSpinBoard->GetController().OpenSpinBoard(source != 0);
    };
}

void WinJXApp::StopSpinBoard()
{
    // These hooks sit in global structures and capture this, so they are cleared before the
    // feature goes. The cleared openSpinBoard also tells the live-ops actions that no spin board
    // can be opened.
    GetSpinPackServices() = SpinPackServices();
    GetFeatureServices().hasFreeSpin = nullptr;
    GetFeatureServices().openSpinBoard = nullptr;
    mSpinBoard.reset();
}

} // namespace Tavo
