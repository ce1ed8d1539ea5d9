/*
 * Carries out what the command words ask for by calling a process-wide set of services, which the
 * application has to set before a command runs. Where a parameter count is checked, a wrong one
 * ends in a warning and an early return, which the registry still counts as a run. CanExecute
 * tells whether an action is open now; the registry runs Execute without asking it, so several
 * actions test the condition again themselves. Answers that come later, from a popup or an ad, go
 * through the services slot and not through the action object.
 */
#include "game/features/liveops/actions/InterstitialActions.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/UnwiredReport.h"
#include "game/features/liveops/actions/ActionSupport.h"
#include "game/features/liveops/actions/LinkPolicy.h"

namespace Tavo {

namespace {
// Built on first call, so the slot exists however early the setter or a reader is called.
InterstitialActionServices& ServicesSlot()
{
    static InterstitialActionServices services;
    return services;
}

using ActionSupport::Flag;
using ActionSupport::LeaveMessageCenter;
using ActionSupport::Services;
using ActionSupport::Warn;

// The whole text as a base-10 integer: leading blanks and a sign, then digits to the end.
bool WholeInteger(const std::string& text, int64_t& value)
{
    if (text.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number look out of range.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // "12x" stops at the "x" and is refused, "abc" leaves end at the start, and a number beyond 64
    // bits gives ERANGE. The output is written only after all these tests, so a refused text
    // leaves it as it was.
    if (errno == ERANGE || end == text.c_str() || *end != '\0' || !std::isdigit(static_cast<unsigned char>(end[-1])))
        return false;
    value = parsed;
    return true;
}

// Digits from the start after blanks and one sign; none give 0; past the range clamps.
int64_t LeadingAmount(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Runs when the player confirms, so the product is looked up afresh instead of being carried over
// from the time the popup opened. A product that is no longer found is still passed on, with 0
// like a paid one.
void PurchaseAgain(const std::string& sku)
{
    InterstitialActionProduct product;
    const bool found = Services().findProduct(sku, product);
    Services().purchaseProduct(sku, found && product.isFree ? 2 : 0);
}

bool EventsAvailable() { return Services().eventsAvailable(); }

constexpr int kMainMenuState = 6;
constexpr int kTournamentsPage = 1;
constexpr int kScrollAnimated = 1;
}  // namespace

void ActionSupport::Warn(const std::string& message)
{
    // This service is optional: it is tested before the call, and the connection log takes the
    // line when it is unset.
    if (Services().logWarning)
        Services().logWarning(message);
    else
        ConnectionLog::LogWarning(__LINE__, "Execute", message);
}

// Replaces the whole set and merges nothing: a service left out of the new set is unset
// afterwards, even if the old one had it.
void SetInterstitialActionServices(InterstitialActionServices services) { ServicesSlot() = std::move(services); }
const InterstitialActionServices& GetInterstitialActionServices() { return ServicesSlot(); }

// The position in the table is the type number sent with the grant: "coins" is 0, "goldbars" 1,
// "diamonds" 2 and "shards" 3. Reordering the names changes which currency is granted, and a new
// name also needs the loop's bound raised. The comparison is exact, so "Coins" gives -1.
int CurrencyTypeFromActionName(const std::string& name)
{
    static const char* const kNames[] = {"coins", "goldbars", "diamonds", "shards"};
    for (int type = 0; type < 4; ++type)
        if (name == kNames[type])
            return type;
    return -1;
}

void InterstitialActionCurrencyGrant::Execute()
{
    const auto& parameters = GetParameters();
    if (parameters.size() != 2) {
        Warn("coingrant: 2 parameters (currency, amount) required to complete action");
        return;
    }
    const int type = CurrencyTypeFromActionName(parameters[0]);
    int64_t amount = 0;
    // "coingrant=goldbars,50" passes with type 1 and amount 50. An unknown currency, "50x", "0"
    // and "-5" all end in the same warning, and nothing is requested.
    if (type < 0 || !WholeInteger(parameters[1], amount) || amount < 1) {
        Warn("coingrant: parameter must be a positive integer");
        return;
    }
    Services().requestServerGrant(type, amount, std::string("CurrencyGrant"));
}
bool InterstitialActionCurrencyGrant::CanExecute() { return true; }

void InterstitialActionZGift::Execute()
{
    if (GetParameters().size() != 1) {
        Warn("zgift: need exactly one parameter");
        return;
    }
    const std::string& giftId = GetParameters()[0];
    if (Services().playerLoggedIn()) {
        Services().queueGiftValidation(giftId);
        return;
    }
    if (Services().giftPageUrl.empty()) {
        // The page address is a plain text that cannot report itself when it is unset, so it is
        // reported by hand. That lets ExecuteAction return false for this run.
        ReportUnwired("InterstitialActionServices::giftPageUrl");
        return;
    }
    // The address with the gift's id is stored before the login starts, so it is already in place
    // however soon the login finishes.
    Services().setPendingOpenUrl(Services().giftPageUrl + "?zgift=" + giftId);
    Services().startLogin();
}
bool InterstitialActionZGift::CanExecute() { return true; }

void InterstitialActionOpenInventory::Execute()
{
    if (!GetParameters().empty()) {
        Warn("openinventory: takes no parameters");
        return;
    }
    // ExecuteAction does not ask CanExecute first, so the lock is tested here. While locked, the
    // command does nothing and gives no warning.
    if (CanExecute())
        Services().showPopup(std::string("Inventory"), 3);
}
bool InterstitialActionOpenInventory::CanExecute() { return Flag("harvestAndInventoryUnlocked"); }

// An unknown SKU ends quietly. A product with the currency type "iap" goes straight to the
// purchase, and any other one is bought only after the player confirms in a popup, through
// PurchaseAgain.
void InterstitialActionDoPurchase::Execute()
{
    if (GetParameters().size() != 1) {
        Warn("dopurchase: 1 parameter(sku) required to complete action");
        return;
    }
    // The popup answers after this action may be gone: its handler keeps its own copy of the SKU.
    const std::string sku = GetParameters()[0];
    InterstitialActionProduct product;
    if (!Services().findProduct(sku, product))
        return;
    if (product.currencyType == "iap") {
        Services().purchaseProduct(sku, 0);
        return;
    }
    std::string message;
    if (product.price == 0.0) {
        message = "Would you like to claim this free reward?";
    } else {
        char price[64];
        std::snprintf(price, sizeof price, "%g", product.price);
        const std::string currency = Services().currencyDisplayName(product.currency);
        message = std::string("Do you really want to buy the  product?") + price + " " + currency + " will be deducted.";
    }
    Services().showConfirmPopup(message, [sku](const std::string& button) {
        // Only the button text "OK" buys; any other answer leaves things as they are. Renaming
        // that button in the popup would stop these purchases.
        if (button == "OK")
            PurchaseAgain(sku);
    });
}
bool InterstitialActionDoPurchase::CanExecute() { return true; }

void InterstitialActionShowSupersonicAd::Execute()
{
    if (GetParameters().size() != 1) {
        Warn("supersonic: takes one parameter");
        return;
    }
    // Read more loosely than the grant's amount: "50 coins" counts as 50, while "abc" gives 0 and
    // is dropped below without a warning.
    const int64_t amount = LeadingAmount(GetParameters()[0]);
    if (amount < 1)
        return;
    // The handler captures nothing, so it can outlive this action. It credits and tracks the
    // reward reported back to it, not the amount asked for above.
    Services().showRewardedCoinsAd(amount, [](bool earned, int64_t reward) {
        if (!earned)
            return;
        Services().clearAdReward();
        Services().earnAdCoins(reward);
        Services().trackAdCoins(reward);
    });
}
bool InterstitialActionShowSupersonicAd::CanExecute() { return true; }

void InterstitialActionOpenBoostsScreen::Execute()
{
    if (!GetParameters().empty()) {
        Warn("openboostsscreen: takes no parameters");
        return;
    }
    Services().showBoostLoadout(std::string());
}
// Execute does not test this itself, so a caller that wants the condition kept has to ask
// CanExecuteAction before running the command.
bool InterstitialActionOpenBoostsScreen::CanExecute()
{
    return Services().isFlowCompleted("Multiplier");
}

void InterstitialActionOpenEventsHomePage::Execute()
{
    if (!GetParameters().empty()) {
        Warn("openeventspage: takes no parameters");
        return;
    }
    if (EventsAvailable())
        Services().openEventsPage();
}
bool InterstitialActionOpenEventsHomePage::CanExecute() { return EventsAvailable(); }

void InterstitialActionOpenDovUdadira::Execute()
{
    if (!GetParameters().empty()) {
        Warn("opendovudadira: takes no parameters");
        return;
    }
    if (EventsAvailable())
        Services().openEventsPath(std::string());
}
bool InterstitialActionOpenDovUdadira::CanExecute() { return EventsAvailable(); }

void InterstitialActionOpenInExternalBrowser::Execute()
{
    // Parameters are cut at commas, so a link with a comma inside arrives as two and is refused
    // here. Further "=" signs are harmless, since only the first one splits the command.
    if (GetParameters().size() != 1) {
        Warn("openLinkInExternalBrowser: 1 parameter(url) required to complete action");
        return;
    }
    const std::string& url = GetParameters()[0];
    if (!Services().networkAvailable()) {
        Services().showNoNetwork(std::string("Please connect to a network in order to access Support."));
        return;
    }
    // A missing host list is a setup matter and not a bad link, so it is reported as unwired
    // before the link is looked at.
    if (Services().allowedLinkHosts.empty()) {
        ReportUnwired("InterstitialActionServices::allowedLinkHosts");
        return;
    }
    // The link comes from the command text, so it has to pass the host policy before it reaches
    // openUrl.
    if (!IsAllowedLink(url, Services().allowedLinkHosts)) {
        Warn("openLinkInExternalBrowser: refused a link that is not https on an allowed host");
        return;
    }
    Services().openUrl(url);
}
bool InterstitialActionOpenInExternalBrowser::CanExecute() { return true; }

void InterstitialActionOpenTournament::Execute()
{
    LeaveMessageCenter();
    const bool unlocked = Flag("tournamentsunlocked");
    // The page is chosen before the state change and scrolled to after it, and only if a main menu
    // exists by then. A locked player is still taken to the main menu but gets the tip instead of
    // the page.
    if (unlocked)
        Services().setMainMenuPage(kTournamentsPage);
    Services().setGameState(kMainMenuState);
    if (!Services().hasMainMenu())
        return;
    if (unlocked)
        Services().scrollMainMenu(kTournamentsPage, kScrollAnimated);
    else
        Services().showTournamentLockedTip();
}
bool InterstitialActionOpenTournament::CanExecute() { return Flag("tournamentsunlocked"); }

void InterstitialActionOpenWeeklyLeaderboard::Execute()
{
    LeaveMessageCenter();
    Services().setGameState(kMainMenuState);
    // Page 0 needs no unlock flag, unlike the tournaments page. Without a main menu the state
    // change is all that happens.
    if (Services().hasMainMenu())
        Services().scrollMainMenu(0, kScrollAnimated);
}
bool InterstitialActionOpenWeeklyLeaderboard::CanExecute() { return true; }

void InterstitialActionOpenSpinBoard::Execute() { Services().openSpinBoard(false); }
bool InterstitialActionOpenSpinBoard::CanExecute()
{
    // Both conditions are needed: a player who has the spin unlocked is still refused until the
    // catalogue is loaded.
    return Flag("dailyspinunlocked") && Services().spinBoardCatalogueLoaded();
}

void InterstitialActionOpenSettings::Execute()
{
    if (!GetParameters().empty()) {
        Warn("opensettings: takes no parameters");
        return;
    }
    Services().showPopup(std::string("SettingsMenu"), -1);
}
bool InterstitialActionOpenSettings::CanExecute() { return true; }

void InterstitialActionOpenOfferwall::Execute()
{
    if (!GetParameters().empty()) {
        Warn("openOfferwall: takes no parameters");
        return;
    }
    // Tested before the metric, so a tap while the offerwall is not ready is not counted as a
    // click.
    if (!CanExecute())
        return;
    Services().sendAdMetric(std::string("mossel"), std::string("clicked"), std::string("shards"), 0);
    Services().showOfferwall();
}
bool InterstitialActionOpenOfferwall::CanExecute() { return Services().offerwallReady(); }

// Over the message center the promotion would stand behind its page: the page closes first.
void InterstitialActionOpenGamePromo::Execute()
{
    // CanExecute doubles as the parameter check: it guarantees the two entries indexed below. It
    // runs before the message center closes, so a refused promotion leaves the player where they
    // were.
    if (!CanExecute()) {
        Warn("opengamepromo: takes two parameters, the picture's address and the game's page on an allowed host");
        return;
    }
    LeaveMessageCenter();
    Services().showGamePromo(GetParameters()[0], GetParameters()[1]);
}
// A promotion whose TRY NOW could open nothing is not shown at all.
bool InterstitialActionOpenGamePromo::CanExecute()
{
    const std::vector<std::string>& parameters = GetParameters();
    if (parameters.size() != 2)
        return false;
    const std::string& picture = parameters[0];
    // rfind from position 0 is a "starts with" test. The picture may be plain http on any host,
    // while the game's page must pass the link policy.
    return (picture.rfind("https://", 0) == 0 || picture.rfind("http://", 0) == 0) &&
           IsAllowedLink(parameters[1], Services().allowedLinkHosts);
}

// A new action has to be added here, or its word stays unknown to the registry. If two factories
// share a word, the earlier line wins, because Register keeps the first.
void RegisterInterstitialActions(InterstitialActionRegistry& registry)
{
    // The null pointers below only carry a type and are not dereferenced: the lambda takes the
    // factory class from the pointer's type and the word from that factory's action class.
    auto add = [&registry](auto* tag) {
        using Factory = std::remove_pointer_t<decltype(tag)>;
        registry.Register(Factory::Action::kWord, std::make_unique<Factory>());
    };
    add(static_cast<InterstitialActionCurrencyGrantFactory*>(nullptr));
    add(static_cast<InterstitialActionFacebookConnectFactory*>(nullptr));
    add(static_cast<InterstitialActionZGiftFactory*>(nullptr));
    add(static_cast<InterstitialActionRGGrantFactory*>(nullptr));
    add(static_cast<InterstitialActionRGOfferFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenInventoryFactory*>(nullptr));
    add(static_cast<InterstitialActionDailyChallengeFactory*>(nullptr));
    add(static_cast<InterstitialActionDoPurchaseFactory*>(nullptr));
    add(static_cast<InterstitialActionShowSupersonicAdFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenStoreFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenBoostsScreenFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenEventsHomePageFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenDovUdadiraFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenInExternalBrowserFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenTournamentFactory*>(nullptr));
    add(static_cast<InterstitialActionPremiumBoardPurchaseFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenWeeklyLeaderboardFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenSpinBoardFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenVKQFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenSettingsFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenOfferwallFactory*>(nullptr));
    add(static_cast<InterstitialActionOpenGamePromoFactory*>(nullptr));
}

}  // namespace Tavo
