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
    std::function<bool()> isNetworkReachable;
    std::function<bool(const std::string& throttle)> isThrottleEnabled;

    // The first-time tutorial: the running flow's name, the player kind (0 new, 1 existing),
    // whether a flow was completed, and the player-data flag that the regular spin-board
    // tutorial sets when done.
    std::function<std::string()> currentTutorialFlow;
    std::function<int()> tutorialUserKind;
    std::function<bool(const std::string& flow)> isTutorialFlowCompleted;
    std::function<bool()> isRegularSpinBoardTutorialDone;
    // The tutorial's spin-board step counter: 0 until the spin-board flow runs, then 1, 2, ... as
    // its steps pass (the premium switch stays hidden from 1 to 6). Empty: 0.
    std::function<int32_t()> tutorialSpinBoardStep;

    // Server requests: the catalogue download (in a sequence or alone) and the claim.
    std::function<void(ConnectedDataTaskSequence* sequence)> fetchBoards;
    std::function<void(const SpinBoardClaimInfo& claim)> sendClaim;
    // The client-configuration request is still queued or running.
    Tavo::Seam<bool()> isClientConfigFetching{"SpinBoardServices::isClientConfigFetching"};

    // The wallet and the rare-gem inventory of a claim reply (the wallet: default the currency
    // manager's UpdateBalancesFromServerJson with "Server sync" / "SpinBoardClaim").
    std::function<void(const StructuredData::Node& wallet)> applyWallet;
    std::function<void(const StructuredData::Node& inventory)> applyInventory;

    // The store: products by sku, the purchase in progress, starting a purchase (kind 2 free,
    // 0 otherwise) and the confirmation view of a currency-priced product.
    std::function<ProductInfo*(const std::string& sku)> findProduct;
    std::function<PurchaseInfo*()> currentPurchase;
    std::function<void(PurchaseInfo* purchase)> setCurrentPurchase;
    std::function<PurchaseInfo*(const std::string& sku, int32_t kind)> purchaseProduct;
    std::function<void(const ProductInfo& product)> showStandaloneProductInfo;

    // Screens: generic popups, views by name (with a product as user data for
    // "PremiumBoardPurchasePopup", none for "SpinBoard"), the full-screen network loader, the
    // tooltip, the application's spin-board auto-open flag and resource groups.
    std::function<void(const SpinBoardPopup& popup)> showPopup;
    std::function<void(const std::string& view, std::shared_ptr<ProductInfo> product)> showView;
    std::function<void(const std::string& view)> closeView;
    Tavo::Seam<bool(const std::string& view)> isViewQueued{"SpinBoardServices::isViewQueued"};
    std::function<void(const std::string& message)> showLoader;
    std::function<void()> hideLoader;
    Tavo::Seam<void()> hideTooltip{"SpinBoardServices::hideTooltip"};
    Tavo::Seam<void()> clearAutoOpenFlag{"SpinBoardServices::clearAutoOpenFlag"};
    std::function<void(const std::vector<std::string>& groups, bool load)> resourceGroups;
    // The music: the profile's volume ("musicvolume") and the application's volume, lowered while
    // the spin board is open.
    std::function<float()> profileMusicVolume;
    std::function<void(float volume)> setMusicVolume;

    // Telemetry: custom events of ten values, crash-report values, the ids they carry (the
    // report id is the current user id, or the secondary id for the default user), the
    // lifetime spend, the coin balance and warnings of the support log.
    std::function<void(int32_t event, const std::vector<SpinTrackValue>& values)> trackEvent;
    std::function<void(const std::string& key, const std::string& value)> crashValue;
    std::function<std::string()> userId;
    std::function<std::string()> reportUserId;
    std::function<std::string()> deviceId;
    std::function<std::string()> sessionId;
    std::function<int64_t()> coinBalance;
    std::function<void(int32_t currency, int64_t amount)> trackCurrencyFlow;
    // The metrics manager's currency report ("GameCurrencyCoins") of spins earned outside a
    // purchase: its source and subtype, the amount and the coin balance.
    std::function<void(const std::string& source, const std::string& subtype, int64_t amount, int64_t coins)>
        currencyReport;
    std::function<void(const std::string& category, const std::string& message)> logWarning;
};

} // namespace Tavo
