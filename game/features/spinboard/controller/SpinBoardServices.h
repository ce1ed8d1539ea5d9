#pragma once

// What the spin board needs of the rest of the program, as functions the application (or a
// test) fills in. A missing function means "not there": queries answer false, zero or empty,
// and actions do nothing, except where a member says otherwise.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/spinboard/records/SpinBalance.h"

namespace Tavo {

class ConnectedDataTaskSequence;
class ProductInfo;
class PurchaseInfo;
struct SpinBoardClaimInfo;

struct SpinBoardPopupButton {
    std::string label;
    std::string name;  // what OnPopupButton receives
};

// A generic popup ("GenericPopup"): no buttons means the popup's default button.
struct SpinBoardPopup {
    std::string title;
    std::string message;
    std::vector<SpinBoardPopupButton> buttons;
    // The claim-result popups report their buttons to the popup manager.
    bool reportsButtons = false;
};

// One telemetry value: nullopt is a null value.
using SpinTrackValue = std::optional<std::string>;

// What the spin board asks of the game. The hooks the spin-board feature cannot fill in itself and
// the application may leave unset are seams: unset, they report themselves once in the log and
// answer none (no request running, no view queued; an action, that it did not run).
struct SpinBoardServices {
    // The clock (server-adjusted seconds), the registry and the ad-spin limit of the balance.
    SpinBalanceServices balance;
    Tavo::Seam<bool()> isNetworkReachable{"SpinBoardServices::isNetworkReachable"};
    Tavo::Seam<bool(const std::string& throttle)> isThrottleEnabled{"SpinBoardServices::isThrottleEnabled"};

    // The first-time tutorial: the running flow's name, the player kind (0 new, 1 existing),
    // whether a flow was completed, and the player-data flag that the regular spin-board
    // tutorial sets when done.
    Tavo::Seam<std::string()> currentTutorialFlow{"SpinBoardServices::currentTutorialFlow"};
    Tavo::Seam<int()> tutorialUserKind{"SpinBoardServices::tutorialUserKind"};
    Tavo::Seam<bool(const std::string& flow)> isTutorialFlowCompleted{"SpinBoardServices::isTutorialFlowCompleted"};
    Tavo::Seam<bool()> isRegularSpinBoardTutorialDone{"SpinBoardServices::isRegularSpinBoardTutorialDone"};
    // The tutorial's spin-board step counter: 0 until the spin-board flow runs, then 1, 2, ... as
    // its steps pass (the premium switch stays hidden from 1 to 6). Empty: 0.
    Tavo::Seam<int32_t()> tutorialSpinBoardStep{"SpinBoardServices::tutorialSpinBoardStep"};

    // Server requests: the catalogue download (in a sequence or alone) and the claim.
    Tavo::Seam<void(ConnectedDataTaskSequence* sequence)> fetchBoards{"SpinBoardServices::fetchBoards"};
    Tavo::Seam<void(const SpinBoardClaimInfo& claim)> sendClaim{"SpinBoardServices::sendClaim"};
    // The client-configuration request is still queued or running.
    Tavo::Seam<bool()> isClientConfigFetching{"SpinBoardServices::isClientConfigFetching"};

    // The wallet and the rare-gem inventory of a claim reply (the wallet: default the currency
    // manager's UpdateBalancesFromServerJson with "Server sync" / "SpinBoardClaim").
    // Not a seam: its default, the currency manager, is sound.
    std::function<void(const StructuredData::Node& wallet)> applyWallet;
    Tavo::Seam<void(const StructuredData::Node& inventory)> applyInventory{"SpinBoardServices::applyInventory"};

    // The store: products by sku, the purchase in progress, starting a purchase (kind 2 free,
    // 0 otherwise) and the confirmation view of a currency-priced product.
    Tavo::Seam<ProductInfo*(const std::string& sku)> findProduct{"SpinBoardServices::findProduct"};
    Tavo::Seam<PurchaseInfo*()> currentPurchase{"SpinBoardServices::currentPurchase"};
    Tavo::Seam<void(PurchaseInfo* purchase)> setCurrentPurchase{"SpinBoardServices::setCurrentPurchase"};
    Tavo::Seam<PurchaseInfo*(const std::string& sku, int32_t kind)> purchaseProduct{
        "SpinBoardServices::purchaseProduct"};
    Tavo::Seam<void(const ProductInfo& product)> showStandaloneProductInfo{
        "SpinBoardServices::showStandaloneProductInfo"};

    // Screens: generic popups, views by name (with a product as user data for
    // "PremiumBoardPurchasePopup", none for "SpinBoard"), the full-screen network loader, the
    // tooltip, the application's spin-board auto-open flag and resource groups.
    Tavo::Seam<void(const SpinBoardPopup& popup)> showPopup{"SpinBoardServices::showPopup"};
    Tavo::Seam<void(const std::string& view, std::shared_ptr<ProductInfo> product)> showView{
        "SpinBoardServices::showView"};
    Tavo::Seam<void(const std::string& view)> closeView{"SpinBoardServices::closeView"};
    Tavo::Seam<bool(const std::string& view)> isViewQueued{"SpinBoardServices::isViewQueued"};
    Tavo::Seam<void(const std::string& message)> showLoader{"SpinBoardServices::showLoader"};
    Tavo::Seam<void()> hideLoader{"SpinBoardServices::hideLoader"};
    Tavo::Seam<void()> hideTooltip{"SpinBoardServices::hideTooltip"};
    Tavo::Seam<void()> clearAutoOpenFlag{"SpinBoardServices::clearAutoOpenFlag"};
    Tavo::Seam<void(const std::vector<std::string>& groups, bool load)> resourceGroups{
        "SpinBoardServices::resourceGroups"};
    // The music: the profile's volume ("musicvolume") and the application's volume, lowered while
    // the spin board is open.
    Tavo::Seam<float()> profileMusicVolume{"SpinBoardServices::profileMusicVolume"};
    Tavo::Seam<void(float volume)> setMusicVolume{"SpinBoardServices::setMusicVolume"};

    // Telemetry: custom events of ten values, crash-report values, the ids they carry (the
    // report id is the current user id, or the secondary id for the default user), the
    // lifetime spend, the coin balance and warnings of the support log.
    Tavo::Seam<void(int32_t event, const std::vector<SpinTrackValue>& values)> trackEvent{
        "SpinBoardServices::trackEvent"};
    Tavo::Seam<void(const std::string& key, const std::string& value)> crashValue{"SpinBoardServices::crashValue"};
    Tavo::Seam<std::string()> userId{"SpinBoardServices::userId"};
    Tavo::Seam<std::string()> reportUserId{"SpinBoardServices::reportUserId"};
    Tavo::Seam<std::string()> deviceId{"SpinBoardServices::deviceId"};
    Tavo::Seam<std::string()> sessionId{"SpinBoardServices::sessionId"};
    Tavo::Seam<int64_t()> coinBalance{"SpinBoardServices::coinBalance"};
    Tavo::Seam<void(int32_t currency, int64_t amount)> trackCurrencyFlow{"SpinBoardServices::trackCurrencyFlow"};
    // The metrics manager's currency report ("GameCurrencyCoins") of spins earned outside a
    // purchase: its source and subtype, the amount and the coin balance.
    Tavo::Seam<void(const std::string& source, const std::string& subtype, int64_t amount, int64_t coins)>
        currencyReport{"SpinBoardServices::currencyReport"};
    Tavo::Seam<void(const std::string& category, const std::string& message)> logWarning{
        "SpinBoardServices::logWarning"};
};

} // namespace Tavo
