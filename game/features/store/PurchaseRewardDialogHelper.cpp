/*
 * Turns the final state of a purchase into at most one dialog. ShowPurchaseStateChangedMessage
 * drops purchases still in flight, sends failed reward claims to ShowClaimFailure and picks the
 * text for the rest from the state. Texts go through ShowGenericPopup, while dedicated views go
 * straight to Present, which chooses between the presenter set from outside and the scene manager.
 * A button click comes back later through a handler that holds a copy of the transaction id, not
 * the purchase pointer, and asks the store controller to retry.
 */
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/screens/common/UIFormat.h"

#include <functional>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/curves/GameConstants.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/StoreController.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

namespace {

// Borrowed, never deleted here: whoever sets a presenter must set null again before destroying it,
// or the next dialog calls a dead object.
IPurchaseDialogPresenter* g_presenter = nullptr;

// Picks the button pair in ShowGenericPopup. With kOk the click handler is dropped, so a dialog
// that must react to its click needs one of the other two.
enum class Buttons { kOk, kRetryClose, kRetryCancel };
using ClickHandler = std::function<void(std::string)>;

// A set presenter gets every dialog at once, without the phase check below. With neither a
// presenter nor a scene manager the data is released and the player sees nothing.
void Present(const std::string& viewName, CocosViewDataPtr data)
{
    if (g_presenter != nullptr) {
        g_presenter->ShowPopup(viewName, std::move(data));
        return;
    }
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (manager == nullptr)
        return;
    // A purchase answered while the screens change (a claim sent again at the start is answered
    // while the menu loads) would be dropped with nothing to show it over: it waits for the menu.
    if (manager->GetPhase() == 1 || manager->GetTopViewName().empty()) {
        manager->AddPendingPopup(viewName, std::move(data));
        return;
    }
    manager->ShowPopup(viewName, std::move(data));
}

// Builds the popup data and passes it on; the handler runs at the click, long after this call has
// returned, so it must own whatever it uses.
void ShowGenericPopup(const std::string& title, const std::string& message, Buttons buttons, ClickHandler handler)
{
    CocosGenericPopUpButtonInfo* info = CocosGenericPopUpButtonInfo::Create();
    switch (buttons) {
    case Buttons::kOk:
        info->SetPositiveButton("OK", "");
        info->SetNegativeButton("", "");
        // Clearing the handler here makes an OK popup purely informative, whatever the caller
        // passed in.
        handler = nullptr;
        break;
    case Buttons::kRetryClose:
        // Retry compares the clicked button's text with exactly "RETRY". Changing the string here
        // without changing it there would make the button act like CLOSE.
        info->SetPositiveButton("RETRY", "RETRY");
        info->SetNegativeButton("CLOSE", "CLOSE");
        break;
    case Buttons::kRetryCancel:
        info->SetPositiveButton("RETRY", "RETRY");
        info->SetNegativeButton("CANCEL", "CANCEL");
        break;
    }
    auto popup = CocosGenericPopUpInfo::Create();
    popup->SetTitle(title);
    popup->SetMessage(message);
    popup->SetButtonInfo(info);
    popup->clickCallback = std::move(handler);
    Present("GenericPopup", std::move(popup));
}

// Tells the handlers whether the click was a retry. Any other text, such as "CLOSE" or "CANCEL",
// returns false and leaves the giving up to the caller.
bool Retry(const std::string& button, const std::string& transactionId)
{
    if (button != "RETRY")
        return false;
    if (StoreController* controller = StoreController::GetInstance())
        controller->RetryPurchaseById(transactionId);
    // True even when there is no controller to take the retry: the player did not give up, so the
    // caller must not run its closing steps.
    return true;
}

ClickHandler RetryHandler(const std::string& transactionId)
{
    // The id is captured by value because the reference is gone by the time the player clicks. The
    // result of Retry is ignored, as cancelling needs no further step here.
    return [transactionId](std::string button) { Retry(button, transactionId); };
}

// For quest claims, closing the popup has to end the quest board's reward flow as well. A retry
// returns before the message is sent, so the flow stays open for the outcome of the new attempt.
ClickHandler QuestHandler(const std::string& transactionId)
{
    return [transactionId](std::string button) {
        if (Retry(button, transactionId))
            return;
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Send(PurchaseRewardDialogHelper::kMessageQuestClaimClosed, nullptr);
    };
}

// Like RetryHandler, but every answer other than RETRY also clears the observer's current
// purchase.
ClickHandler NotAuthorizedHandler(const std::string& transactionId)
{
    return [transactionId](std::string button) {
        if (Retry(button, transactionId))
            return;
        // No purchase may stay in progress once the player gives up.
        if (StoreController* controller = StoreController::GetInstance())
            controller->GetPurchaseObserver().SetCurrentPurchase(nullptr);
    };
}

// Expects a claim that did not end in kRewarded; the caller filters for that. The kind picks the
// wording, then the state picks one of three cases: no network, already claimed, or everything
// else. A tournament claim ending in kServiceUnavailable, for example, gets the general "Please
// try again." text.
void ShowClaimFailure(int32_t kind, int32_t state, const std::string& id)
{
    const bool offline = state == PurchaseInfo::kNoNetwork;
    const bool claimed = state == PurchaseInfo::kAlreadyClaimed;
    if (kind == PurchaseInfo::kTournamentClaim) {
        if (offline)
            ShowGenericPopup("No Internet", "Please connect to internet to claim your reward", Buttons::kOk, nullptr);
        else if (claimed)
            ShowGenericPopup("Error", "You have already claimed this reward", Buttons::kOk, nullptr);
        else
            ShowGenericPopup("Error", "There was an error claiming your reward. Please try again.", Buttons::kOk,
                             nullptr);
    } else if (kind == PurchaseInfo::kEasterEggClaim) {
        if (offline)
            ShowGenericPopup("No Internet",
                             "Something went wrong while trying to retrieve your reward. Please check your network "
                             "connection and try again.",
                             Buttons::kOk, nullptr);
        else if (claimed)
            ShowGenericPopup("Oops!", "You have already claimed this reward.", Buttons::kOk, nullptr);
        else
            ShowGenericPopup("UH-OH",
                             "Something went wrong while trying to retrieve your reward. Please try again later!",
                             Buttons::kOk, nullptr);
    } else {
        // What is left here is the quest claim, the one claim kind whose popups offer RETRY. An
        // already claimed reward gets a plain OK, since sending it again could not change the
        // answer.
        if (offline)
            ShowGenericPopup("UH-OH!",
                             "Something went wrong while trying to retrieve your reward. Please check your network "
                             "connection and try again.",
                             Buttons::kRetryClose, QuestHandler(id));
        else if (claimed)
            ShowGenericPopup("Oops!", "You have already claimed this reward.", Buttons::kOk, nullptr);
        else
            ShowGenericPopup("UH-OH!", "Something went wrong while trying to retrieve your reward. Please try again.",
                             Buttons::kRetryClose, QuestHandler(id));
    }
}

}  // namespace

void PurchaseRewardDialogHelper::SetPresenter(IPurchaseDialogPresenter* presenter) { g_presenter = presenter; }

// The guard compares numbers, so a state that should get a dialog must have a value above kUnused.
// A null purchase is accepted and ignored.
void PurchaseRewardDialogHelper::ShowPurchaseStateChangedMessage(PurchaseInfo*& purchase)
{
    // Only an ended purchase gets a dialog: one still in flight has nothing to tell.
    if (purchase == nullptr || purchase->GetState() <= PurchaseInfo::kUnused)
        return;
    const std::string id = purchase->transactionId;
    const int32_t state = purchase->GetState();
    const int32_t kind = purchase->GetKind();
    const ProductInfo* product = purchase->GetProduct();
    // Failed claims must leave before the switch, which shares their states but speaks of
    // purchases: kAlreadyClaimed would otherwise offer a retry for a "free product". A claim that
    // was rewarded passes on and is handled like any other success.
    if (state != PurchaseInfo::kRewarded &&
        (kind == PurchaseInfo::kTournamentClaim || kind == PurchaseInfo::kEasterEggClaim ||
         kind == PurchaseInfo::kQuestClaim)) {
        ShowClaimFailure(kind, state, id);
        return;
    }
    switch (state) {
    case PurchaseInfo::kCancelled:
        ShowGenericPopup("Canceled", "Purchase was canceled by user.", Buttons::kOk, nullptr);
        break;
    // A changedPrice of 0 or more counts as a new price, so even a product that became free shows
    // "Price Changed". A negative value means no new price is known, and the player is sent to the
    // view for the missing currency instead.
    case PurchaseInfo::kInsufficientFunds:
        // Refused for a price other than the one shown: the player has what was shown, so the
        // truth is that the price changed, and what it is now.
        if (product != nullptr && purchase->changedPrice >= 0)
            ShowGenericPopup("Price Changed",
                             "The price of this product has changed. It now costs " +
                                 UIFormat::FormatSoftPrice(purchase->changedPrice) + " " +
                                 CurrencyManager::GetCurrencyDisplayName(product->GetCurrencyType()) + ".",
                             Buttons::kOk, nullptr);
        // A purchase restored without its product cannot name the currency it lacked.
        else if (product != nullptr)
            Present("OutofCurrency", std::make_shared<OutOfCurrencyViewData>(product->GetCurrencyType(), "STORE"));
        break;
    case PurchaseInfo::kAlreadyClaimed:
        ShowGenericPopup("Already Claimed", "You have already claimed this free product once.",
                         Buttons::kRetryCancel, RetryHandler(id));
        break;
    case PurchaseInfo::kNoNetwork:
        ShowGenericPopup("No Internet", std::string(kPurchaseWithoutNetworkText), Buttons::kRetryCancel,
                         RetryHandler(id));
        break;
    // Uses its own handler instead of RetryHandler because CANCEL has to release the current
    // purchase here.
    case PurchaseInfo::kNotAuthorized:
        ShowGenericPopup("Not Authorized",
                         "Please verify that you have enabled in-app purchases under the \"Restrictions\" heading in "
                         "your device's general settings.",
                         Buttons::kRetryCancel, NotAuthorizedHandler(id));
        break;
    case PurchaseInfo::kInvalidProduct:
        ShowGenericPopup("Invalid Product", "The product you tried to purchase is not currently available for sale.",
                         Buttons::kOk, nullptr);
        break;
    case PurchaseInfo::kServiceUnavailable:
        ShowGenericPopup("Service Unavailable",
                         "Purchase service is not available currently. Please try after some time.",
                         Buttons::kRetryCancel, RetryHandler(id));
        break;
    case PurchaseInfo::kDeferred:
        ShowGenericPopup("Purchase Pending",
                         "Your previous purchase is still pending. You have not been charged again and your purchase "
                         "will show up after you restart your device.",
                         Buttons::kOk, nullptr);
        break;
    // The order of the tests matters: a currency purchase with a lost answer also fits the second
    // condition, but only the first text mentions the next start. With answerLost false, the last
    // text can say that nothing was charged. An ad source purchase matches no branch and fails
    // without a popup.
    case PurchaseInfo::kFailed:
        // Without the server's answer nobody knows whether it charged: the player is not told
        // otherwise. RETRY sends the same transaction, which is charged at most once; a currency
        // purchase is kept on the device and sent again at the next start all the same.
        if (kind == PurchaseInfo::kCurrency && purchase->answerLost)
            ShowGenericPopup("Failed",
                             "The game server's answer to your purchase did not arrive, so it may have gone "
                             "through. RETRY finishes it now, or the game finishes it at its next start: it is "
                             "never charged twice.",
                             Buttons::kRetryCancel, RetryHandler(id));
        else if (kind != PurchaseInfo::kAdSource && purchase->answerLost)
            ShowGenericPopup("Failed",
                             "The game server's answer to your purchase did not arrive, so it may have gone "
                             "through. RETRY finishes it: it is never charged twice.",
                             Buttons::kRetryCancel, RetryHandler(id));
        else if (kind != PurchaseInfo::kAdSource)
            ShowGenericPopup("Failed",
                             "An error occured while processing your purchase. You have not been charged. ",
                             Buttons::kRetryCancel, RetryHandler(id));
        break;
    // The payment went through but the game server did not credit it: the player must hear
    // of it, never be left with a purchase that ended without a word.
    case PurchaseInfo::kValidationFailed:
        // No RETRY here: the text promises another try at the next start, so the player has
        // nothing to do now.
        ShowGenericPopup("Not Confirmed",
                         "Your payment could not be confirmed by the game server yet. It will be tried again the "
                         "next time the game starts.",
                         Buttons::kOk, nullptr);
        break;
    case PurchaseInfo::kRewardFailed:
        ShowGenericPopup("Not Credited",
                         "The game server did not credit this purchase. Please contact support if you were "
                         "charged.",
                         Buttons::kOk, nullptr);
        break;
    // The product type decides how success is shown. A chest opens its own view, which keeps the
    // raw purchase pointer, so the purchase must outlive that view. "finisher" and "premiumboard"
    // show nothing from here. A missing product gives an empty type and so the general success
    // popup.
    case PurchaseInfo::kRewarded: {
        const std::string type = product != nullptr ? product->GetProductType() : std::string();
        if (type == "chest")
            Present("ChestOpeningSequence", std::make_shared<PurchaseViewData>(purchase));
        else if (type != "finisher" && type != "premiumboard")
            ShowGenericPopup("Success!", "Your purchase was successful.", Buttons::kOk, nullptr);
        break;
    }
    // Final states without a case above end silently, so a new state needs its own case before the
    // player hears of it.
    default:
        break;
    }
}

}  // namespace Tavo
