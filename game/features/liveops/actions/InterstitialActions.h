#pragma once

// The actions behind the command words. What they drive (store, screens, ads, login, the game
// server) is reached through InterstitialActionServices, filled by the application; a service
// left empty makes its action do nothing.
//
// Nothing here credits the player on its own: "currencygrant" and an earned "supersonic" ad ask
// the game server for the grant, and the balance changes only through the wallet of its reply,
// since a command can come from any message, creative or link.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/features/liveops/actions/InterstitialActionRegistry.h"

namespace Tavo {

struct InterstitialActionProduct {
    std::string currencyType;  // "iap" for real money
    double price = 0.0;
    int currency = 0;          // the game currency it costs
    bool isFree = false;
};

struct InterstitialActionServices {
    // One warning line of the support log, category "Execute"; the support log when empty.
    std::function<void(const std::string& message)> logWarning;
    // Profile flags ("harvestAndInventoryUnlocked", "dailyspinunlocked", "tournamentsunlocked").
    std::function<bool(const std::string& flag)> profileFlag;
    std::function<bool(const std::string& sku, InterstitialActionProduct& product)> findProduct;
    // kind 0 a paid purchase, 2 a free claim.
    std::function<void(const std::string& sku, int kind)> purchaseProduct;
    std::function<std::string(int currency)> currencyDisplayName;
    // A generic popup with OK and CANCEL; the handler receives the button's name.
    std::function<void(const std::string& message, std::function<void(const std::string& button)> onClick)>
        showConfirmPopup;
    // Asks the game server for a grant; only the wallet of its reply changes the balance.
    std::function<void(int currency, int64_t amount, const std::string& reason)> requestServerGrant;

    std::function<bool()> playerLoggedIn;
    std::function<void(const std::string& giftId)> queueGiftValidation;
    std::function<void(const std::string& url)> setPendingOpenUrl;
    std::function<void()> startLogin;
    std::string giftPageUrl;  // the product's web address, a setting

    // Records the pending reward and shows a rewarded ad for coins; the callback tells whether
    // it was earned and the amount.
    std::function<void(int64_t amount, std::function<void(bool earned, int64_t amount)> done)> showRewardedCoinsAd;
    std::function<void()> clearAdReward;
    std::function<void(int64_t amount)> trackAdCoins;

    // A popup view by name; userData < 0 for none.
    std::function<void(const std::string& view, int userData)> showPopup;
    std::function<bool(const std::string& flow)> isFlowCompleted;
    std::function<void(const std::string& boost)> showBoostLoadout;
    std::function<bool()> eventsAvailable;
    std::function<void()> openEventsPage;
    std::function<void(const std::string& path)> openEventsPath;

    std::function<bool()> networkAvailable;
    std::function<void(const std::string& url)> openUrl;
    std::function<void(const std::string& message)> showNoNetwork;
    // Hosts that external links may open (https only).
    std::vector<std::string> allowedLinkHosts;

    std::function<bool()> messageCenterShowing;
    std::function<void()> dismissMessageCenter;
    std::function<void(int page)> setMainMenuPage;
    std::function<void(int state)> setGameState;
    std::function<bool()> hasMainMenu;
    // Scrolls the main menu's pages with animation (page 0 the weekly leaderboard, 1 tournaments).
    std::function<void(int page)> scrollMainMenu;
    std::function<void()> showTournamentLockedTip;

    std::function<bool()> spinBoardCatalogueLoaded;
    std::function<void(bool userInitiated)> openSpinBoard;

    std::function<bool()> offerwallReady;
    std::function<void(const std::string& category, const std::string& action, const std::string& label, int value)>
        sendAdMetric;
    std::function<void()> showOfferwall;

    // The meta-game words.
    std::function<int()> gameState;
    std::function<bool()> freeMysteryChestFlowPending;
    // The store's tab table: a tab name to its pair of texts (the first one an alias).
    std::function<std::map<std::string, std::pair<std::string, std::string>>()> storeTabTable;
    std::function<void(const std::string& tab, const std::string& source, int flags)> openStore;
    // Unlocked, fresh, its resource group on disk and switched on by the server, together.
    std::function<bool()> dailyChallengeReady;
    std::function<void()> openDailyChallenge;  // enters the daily-challenge state and opens its page
    std::function<bool()> questAvailable;
    std::function<void()> openQuestBoard;
    std::function<void(const std::string& gem)> setNextOfferRareGem;
    std::function<void()> setHarvestLaunchFlag;
    std::function<void(bool grant)> proceedToPreGame;
    // Asks the game server whether it issued this rare gem to the player; done tells.
    std::function<void(const std::string& gem, std::function<void(bool granted)> done)> requestRareGemGrant;
    // The premium board on offer (not a tutorial one) with its product's SKU; false for none.
    std::function<bool(std::string& boardId, std::string& sku)> premiumBoardOffer;
    std::function<void(const std::string& boardId)> setPremiumBoardId;
    std::function<void(const std::string& sku)> beginPremiumBoardPurchase;
};
void SetInterstitialActionServices(InterstitialActionServices services);
const InterstitialActionServices& GetInterstitialActionServices();

// Fills a registry with the actions of this library, in their fixed order.
void RegisterInterstitialActions(InterstitialActionRegistry& registry);

// "coins", "goldbars", "diamonds", "shards" give 0 to 3, exactly; anything else -1.
int CurrencyTypeFromActionName(const std::string& name);

#define TAVO_DECLARE_ACTION(Name, Word)                                                        \
    class Name : public InterstitialAction {                                                   \
    public:                                                                                    \
        using InterstitialAction::InterstitialAction;                                          \
        static constexpr const char* kWord = Word;                                             \
        void Execute() override;                                                               \
        bool CanExecute() override;                                                            \
    };

TAVO_DECLARE_ACTION(InterstitialActionCurrencyGrant, "currencygrant")
TAVO_DECLARE_ACTION(InterstitialActionZGift, "zgift")
TAVO_DECLARE_ACTION(InterstitialActionOpenInventory, "openinventory")
TAVO_DECLARE_ACTION(InterstitialActionDoPurchase, "purchaseSKU")
TAVO_DECLARE_ACTION(InterstitialActionShowSupersonicAd, "supersonic")
TAVO_DECLARE_ACTION(InterstitialActionOpenBoostsScreen, "openboostsscreen")
TAVO_DECLARE_ACTION(InterstitialActionOpenEventsHomePage, "openeventspage")
TAVO_DECLARE_ACTION(InterstitialActionOpenDovUdadira, "opendovudadira")
TAVO_DECLARE_ACTION(InterstitialActionOpenInExternalBrowser, "openLinkInExternalBrowser")
TAVO_DECLARE_ACTION(InterstitialActionOpenTournament, "opentournament")
TAVO_DECLARE_ACTION(InterstitialActionOpenWeeklyLeaderboard, "openweeklylb")
TAVO_DECLARE_ACTION(InterstitialActionOpenSpinBoard, "openspinboard")
TAVO_DECLARE_ACTION(InterstitialActionOpenSettings, "opensettings")
TAVO_DECLARE_ACTION(InterstitialActionOpenOfferwall, "openOfferwall")
// The meta-game words: store, daily challenge, quest board, login, rare gems, premium board.
TAVO_DECLARE_ACTION(InterstitialActionOpenStore, "openstore")
TAVO_DECLARE_ACTION(InterstitialActionDailyChallenge, "dailychallenge")
TAVO_DECLARE_ACTION(InterstitialActionOpenVKQ, "openvkq")
TAVO_DECLARE_ACTION(InterstitialActionFacebookConnect, "facebookconnect")
TAVO_DECLARE_ACTION(InterstitialActionRGOffer, "rgoffer")
// Runs only for a gem the game server confirms it issued to the player: a command text alone
// never grants one.
TAVO_DECLARE_ACTION(InterstitialActionRGGrant, "rggrant")
// Kept in the Tavo namespace with the others (one declaration macro for the whole vocabulary).
TAVO_DECLARE_ACTION(InterstitialActionPremiumBoardPurchase, "purchasePremiumBoard")

#undef TAVO_DECLARE_ACTION

}  // namespace Tavo
