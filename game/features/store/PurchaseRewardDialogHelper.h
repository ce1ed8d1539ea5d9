#pragma once

// Tells the player how a purchase or a free reward claim ended: a generic
// popup, a dedicated view ("OutofCurrency", "ChestOpeningSequence") or
// nothing, chosen by the purchase's kind and final state. A RETRY button
// hands the purchase back to the store controller by its transaction id, so
// it still finds the purchase after the controller has let go of it.

#include <memory>
#include <string>

#include "game/screens/framework/CocosViewData.h"

namespace Tavo {

class PurchaseInfo;

// Where the dialogs go; by default the scene manager's popup queue.
class IPurchaseDialogPresenter {
public:
    virtual ~IPurchaseDialogPresenter() = default;
    virtual void ShowPopup(const std::string& viewName, CocosViewDataPtr data) = 0;
};

// The data of "OutofCurrency": which currency ran short and where.
class OutOfCurrencyViewData : public CocosViewData {
public:
    OutOfCurrencyViewData(std::string currencyKey, std::string source)
        : currency(std::move(currencyKey)), source(std::move(source))
    {
    }
    std::string currency;
    std::string source;
};

// A purchase handed to a view ("ChestOpeningSequence").
class PurchaseViewData : public CocosViewData {
public:
    explicit PurchaseViewData(PurchaseInfo* purchase) : purchase(purchase) {}
    PurchaseInfo* purchase;
};

class PurchaseRewardDialogHelper {
public:
    // The message the quest board closes its reward flow on.
    static constexpr int32_t kMessageQuestClaimClosed = 168;

    // Queues at most one popup or view for a purchase in a final state; a null
    // purchase, or one in a state without a dialog, shows nothing.
    static void ShowPurchaseStateChangedMessage(PurchaseInfo*& purchase);
    // Null restores the scene manager.
    static void SetPresenter(IPurchaseDialogPresenter* presenter);
};

}  // namespace Tavo
