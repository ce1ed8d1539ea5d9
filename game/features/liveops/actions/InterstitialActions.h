#pragma once

// The actions behind the command words. What they drive (store, screens, ads, login, the game
// server) is reached through InterstitialActionServices, filled by the application. A service
// the application leaves unset is a seam that reports itself and answers "none", and the word
// that reached it fails (InterstitialActionRegistry::ExecuteAction answers false).
//
// No command's own amount credits the player, since a command can come from any message,
// creative or link: "currencygrant" asks the game server for the grant, and the balance changes
// only through the wallet of its reply; an earned "supersonic" ad banks what the ad itself paid
// (not the link's amount), which goes to the server as the rewarded ads' coins do.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/liveops/actions/InterstitialActionRegistry.h"

namespace Tavo {

struct InterstitialActionProduct {
    std::string currencyType;  // "iap" for real money
    double price = 0.0;
    int currency = 0;          // the game currency it costs
    bool isFree = false;
};

struct InterstitialActionServices {
    // One warning line of the support log, category "Execute"; unset: the support log.
    // Not a seam: its default, the support log, is sound.
    std::function<void(const std::string& message)> logWarning;
    // Profile flags ("harvestAndInventoryUnlocked", "dailyspinunlocked", "tournamentsunlocked").
    Tavo::Seam<bool(const std::string& flag)> profileFlag{"InterstitialActionServices::profileFlag"};
    Tavo::Seam<bool(const std::string& sku, InterstitialActionProduct& product)>
        findProduct{"InterstitialActionServices::findProduct"};
    // kind 0 a paid purchase, 2 a free claim.
    Tavo::Seam<void(const std::string& sku, int kind)> purchaseProduct{"InterstitialActionServices::purchaseProduct"};
    Tavo::Seam<std::string(int currency)> currencyDisplayName{"InterstitialActionServices::currencyDisplayName"};
    // A generic popup with OK and CANCEL; the handler receives the button's name.
    Tavo::Seam<void(const std::string& message, std::function<void(const std::string& button)> onClick)>
        showConfirmPopup{"InterstitialActionServices::showConfirmPopup"};
    // Asks the game server for a grant; only the wallet of its reply changes the balance.
    Tavo::Seam<void(int currency, int64_t amount, const std::string& reason)>
        requestServerGrant{"InterstitialActionServices::requestServerGrant"};

    Tavo::Seam<bool()> playerLoggedIn{"InterstitialActionServices::playerLoggedIn"};
    Tavo::Seam<void(const std::string& giftId)> queueGiftValidation{"InterstitialActionServices::queueGiftValidation"};
    Tavo::Seam<void(const std::string& url)> setPendingOpenUrl{"InterstitialActionServices::setPendingOpenUrl"};
    Tavo::Seam<void()> startLogin{"InterstitialActionServices::startLogin"};
    std::string giftPageUrl;  // the product's web address, a setting (empty: unwired)

    // Records the pending reward and shows a rewarded ad for coins; the callback tells whether
    // it was earned and the amount.
    Tavo::Seam<void(int64_t amount, std::function<void(bool earned, int64_t amount)> done)>
        showRewardedCoinsAd{"InterstitialActionServices::showRewardedCoinsAd"};
    Tavo::Seam<void()> clearAdReward{"InterstitialActionServices::clearAdReward"};
    // Banks the coins a rewarded video paid into the coin account, whose change goes to the game
    // server with the next user report (sent now).
    Tavo::Seam<void(int64_t amount)> earnAdCoins{"InterstitialActionServices::earnAdCoins"};
    Tavo::Seam<void(int64_t amount)> trackAdCoins{"InterstitialActionServices::trackAdCoins"};

    // A popup view by name; userData < 0 for none.
    Tavo::Seam<void(const std::string& view, int userData)> showPopup{"InterstitialActionServices::showPopup"};
    // The promotion of another game: its picture downloaded from the first address, the second
    // the game's own page, which the promotion's TRY NOW opens.
    Tavo::Seam<void(const std::string& pictureUrl, const std::string& gameUrl)> showGamePromo{
        "InterstitialActionServices::showGamePromo"};
    Tavo::Seam<bool(const std::string& flow)> isFlowCompleted{"InterstitialActionServices::isFlowCompleted"};
    Tavo::Seam<void(const std::string& boost)> showBoostLoadout{"InterstitialActionServices::showBoostLoadout"};
    Tavo::Seam<bool()> eventsAvailable{"InterstitialActionServices::eventsAvailable"};
    Tavo::Seam<void()> openEventsPage{"InterstitialActionServices::openEventsPage"};
    Tavo::Seam<void(const std::string& path)> openEventsPath{"InterstitialActionServices::openEventsPath"};

    Tavo::Seam<bool()> networkAvailable{"InterstitialActionServices::networkAvailable"};
    Tavo::Seam<void(const std::string& url)> openUrl{"InterstitialActionServices::openUrl"};
    Tavo::Seam<void(const std::string& message)> showNoNetwork{"InterstitialActionServices::showNoNetwork"};
    // Hosts that external links may open (https only); none: the application left them unset.
    std::vector<std::string> allowedLinkHosts;

    Tavo::Seam<bool()> messageCenterShowing{"InterstitialActionServices::messageCenterShowing"};
    Tavo::Seam<void()> dismissMessageCenter{"InterstitialActionServices::dismissMessageCenter"};
    Tavo::Seam<void(int page)> setMainMenuPage{"InterstitialActionServices::setMainMenuPage"};
    Tavo::Seam<void(int state)> setGameState{"InterstitialActionServices::setGameState"};
    Tavo::Seam<bool()> hasMainMenu{"InterstitialActionServices::hasMainMenu"};
    // Turns the main menu's page view (page 0 the weekly leaderboard, 1 tournaments); mode 1
    // scrolls with animation, 2 jumps at once. The words scroll; the web-page actions jump.
    Tavo::Seam<void(int page, int mode)> scrollMainMenu{"InterstitialActionServices::scrollMainMenu"};
    Tavo::Seam<void()> showTournamentLockedTip{"InterstitialActionServices::showTournamentLockedTip"};

    Tavo::Seam<bool()> spinBoardCatalogueLoaded{"InterstitialActionServices::spinBoardCatalogueLoaded"};
    Tavo::Seam<void(bool userInitiated)> openSpinBoard{"InterstitialActionServices::openSpinBoard"};

    Tavo::Seam<bool()> offerwallReady{"InterstitialActionServices::offerwallReady"};
    Tavo::Seam<void(const std::string& category, const std::string& action, const std::string& label, int value)>
        sendAdMetric{"InterstitialActionServices::sendAdMetric"};
    Tavo::Seam<void()> showOfferwall{"InterstitialActionServices::showOfferwall"};

    // The meta-game words.
    Tavo::Seam<int()> gameState{"InterstitialActionServices::gameState"};
    Tavo::Seam<bool()> freeMysteryChestFlowPending{"InterstitialActionServices::freeMysteryChestFlowPending"};
    // The store's tab table: a tab name to its pair of texts (the first one an alias, such as
    // "goldbars" for the gold bars' tab "currency1"), so a command may name a tab either way.
    Tavo::Seam<std::map<std::string, std::pair<std::string, std::string>>()> storeTabTable{
        "InterstitialActionServices::storeTabTable"};
    Tavo::Seam<void(const std::string& tab, const std::string& source, int flags)>
        openStore{"InterstitialActionServices::openStore"};
    // Unlocked, fresh, its resource group on disk and switched on by the server, together.
    Tavo::Seam<bool()> dailyChallengeReady{"InterstitialActionServices::dailyChallengeReady"};
    // Enters the daily-challenge state and opens its page.
    Tavo::Seam<void()> openDailyChallenge{"InterstitialActionServices::openDailyChallenge"};
    Tavo::Seam<bool()> questAvailable{"InterstitialActionServices::questAvailable"};
    Tavo::Seam<void()> openQuestBoard{"InterstitialActionServices::openQuestBoard"};
    Tavo::Seam<void(const std::string& gem)> setNextOfferRareGem{"InterstitialActionServices::setNextOfferRareGem"};
    Tavo::Seam<void()> setHarvestLaunchFlag{"InterstitialActionServices::setHarvestLaunchFlag"};
    Tavo::Seam<void(bool grant)> proceedToPreGame{"InterstitialActionServices::proceedToPreGame"};
    // Asks the game server whether it issued this rare gem to the player; done tells.
    Tavo::Seam<void(const std::string& gem, std::function<void(bool granted)> done)>
        requestRareGemGrant{"InterstitialActionServices::requestRareGemGrant"};
    // The premium board on offer (not a tutorial one) with its product's SKU; false for none.
    Tavo::Seam<bool(std::string& boardId, std::string& sku)>
        premiumBoardOffer{"InterstitialActionServices::premiumBoardOffer"};
    Tavo::Seam<void(const std::string& boardId)> setPremiumBoardId{"InterstitialActionServices::setPremiumBoardId"};
    Tavo::Seam<void(const std::string& sku)>
        beginPremiumBoardPurchase{"InterstitialActionServices::beginPremiumBoardPurchase"};
};
void SetInterstitialActionServices(InterstitialActionServices services);
const InterstitialActionServices& GetInterstitialActionServices();

// Fills a registry with the actions of this library, in their fixed order.
void RegisterInterstitialActions(InterstitialActionRegistry& registry);

// "coins", "goldbars", "diamonds", "shards" give 0 to 3, exactly; anything else -1.
int CurrencyTypeFromActionName(const std::string& name);

// Each action class and its factory, Name##Factory, which the registry holds for its word.
#define TAVO_DECLARE_ACTION(Name, Word)                                                                                \
    class Name : public InterstitialAction {                                                                           \
    public:                                                                                                            \
        using InterstitialAction::InterstitialAction;                                                                  \
        static constexpr const char* kWord = Word;                                                                     \
        void Execute() override;                                                                                       \
        bool CanExecute() override;                                                                                    \
    };                                                                                                                 \
    using Name##Factory = InterstitialActionFactoryOf<Name>;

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
// Two parameters: the address of the promoted game's picture, which the promotion downloads, and
// the game's page (https on an allowed host), which its TRY NOW opens.
TAVO_DECLARE_ACTION(InterstitialActionOpenGamePromo, "opengamepromo")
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
