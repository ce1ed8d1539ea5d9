// The dialogs of ended purchases and claims: what is shown for each kind and
// state, and what the buttons do.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/InternalPurchaseGateway.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/features/store/PurchaseRewardGranter.h"
#include "game/features/store/StoreController.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "services/linux/StandInStore.h"
#include "tests/game/features/store/StoreJsonFixture.h"
#include "tests/game/features/store/StoreTestHost.h"

namespace {

using Tavo::PurchaseInfo;
using Tavo::PurchaseRewardDialogHelper;

// Takes the place of the screen: each dialog asked for is kept in order with its view name and
// data. The data carries the click callback, so a test can press a button by calling it.
class RecordingPresenter : public Tavo::IPurchaseDialogPresenter {
public:
    std::vector<std::pair<std::string, CocosViewDataPtr>> shown;
    void ShowPopup(const std::string& viewName, CocosViewDataPtr data) override
    {
        shown.emplace_back(viewName, std::move(data));
    }
};

// Counts whatever it is subscribed to without looking at the id, so a test must subscribe it only
// to the message it wants counted.
class MessageCounter : public QZ::Messaging::IHandler {
public:
    int count = 0;
    bool HandleMessage(int32_t, void*) override
    {
        ++count;
        return true;
    }
};

// Sets up a store with a small catalogue and a recording presenter. A test makes a purchase with
// Ended, has its dialog shown with Show, and reads the result through Popup or straight from the
// presenter's list.
class PurchaseDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because purchases announce their state changes through the dispatcher.
        QZ::Messaging::CreateDispatcher();
        PurchaseRewardDialogHelper::SetPresenter(&presenter);
        // The host's task callback does nothing, so no request is answered by itself; tests set
        // states or hand over replies directly.
        host = std::make_unique<StoreTest::TestStoreHost>([](Tavo::IDataTask&) {}, nullptr, nullptr);
        controller = std::make_unique<Tavo::StoreController>(*host, platform, nullptr, currencies);
        Tavo::StoreController::SetInstance(controller.get());
        // Ended finds these products by sku. They differ in what the dialogs depend on: the type
        // sold and the currency asked. The box at 30 currency1 is also the shown price in the
        // changed-price test.
        controller->OnProductListReceived(R"({"result":"success","products":[
          {"type":"chest","groups":[{"name":"G","skus":[
            {"sku":"box","type":"chest","cost":[{"currencyType":"currency1","price":"30"}]},
            {"sku":"fin","type":"finisher","cost":[{"currencyType":"coins","price":"30"}]},
            {"sku":"pb","type":"premiumboard","cost":[{"currencyType":"coins","price":"9"}]},
            {"sku":"pile","type":"coins","cost":[{"currencyType":"currency2","price":"4"}]}]}]}]})");
    }
    void TearDown() override
    {
        // The global pointers are cleared before the objects behind them go away. The controller
        // was built on the host and the currencies, so it is released while both still exist.
        Tavo::StoreController::SetInstance(nullptr);
        PurchaseRewardDialogHelper::SetPresenter(nullptr);
        controller.reset();
    }

    // A purchase of the observer, taken to `state` the way the roads do.
    PurchaseInfo* Ended(const char* sku, int32_t kind, int32_t state)
    {
        // Each purchase gets a fresh id, so several can live in one test and a button can find its
        // own purchase by that id.
        PurchaseInfo* purchase = controller->GetPurchaseObserver().CreatePurchase(
            controller->GetProductCatalogue().FindProduct(sku), controller->GetPurchaseObserver().NewFreshId(), kind,
            "", "");
        purchase->SetState(state);
        // Creating the purchase and changing its state may already have queued work or shown a
        // dialog. Both lists are emptied so that a test sees only what follows.
        host->queued.clear();
        presenter.shown.clear();
        return purchase;
    }

    // Returns null both when nothing was shown at this index and when another view was, so one
    // null check covers the two. The pointer leads into data held by the presenter's list; do not
    // keep it across a call to Ended or a clear of that list.
    const CocosGenericPopUpInfo* Popup(size_t index = 0) const
    {
        if (index >= presenter.shown.size() || presenter.shown[index].first != "GenericPopup")
            return nullptr;
        return CocosViewDataAs<CocosGenericPopUpInfo>(presenter.shown[index].second);
    }

    void Show(PurchaseInfo* purchase) { PurchaseRewardDialogHelper::ShowPurchaseStateChangedMessage(purchase); }

    RecordingPresenter presenter;
    Tavo::StandInStore platform{{}};
    Tavo::CurrencyManager currencies;
    std::unique_ptr<StoreTest::TestStoreHost> host;
    std::unique_ptr<Tavo::StoreController> controller;
};

TEST_F(PurchaseDialogTest, PopupsByKindAndState)
{
    // kNone means no popup at all, kOk a single button without a callback, and the other two a
    // RETRY button beside CLOSE or CANCEL.
    enum Buttons { kNone, kOk, kRetryClose, kRetryCancel };
    // Kinds run from 0 to 5: currency, ad source, claim, tournament claim, quest claim, easter egg
    // claim. The same state is worded by kind: 13 is "Failed" for kind 0, "Error" for 3, "UH-OH!"
    // for 4, "UH-OH" for 5, and silent for 1. The product matters as well: once rewarded (16),
    // "fin" and "pb" show nothing here while "pile" gets a plain success popup.
    struct Case {
        const char* sku;
        int32_t kind;
        int32_t state;
        const char* title;  // null: no generic popup
        // Only the end of the message is compared, but exactly: the two dots after "some time" and
        // the space after "charged." count.
        const char* messageEnd;
        Buttons buttons;
    } const cases[] = {
        {"box", 3, 8, "No Internet", "claim your reward", kOk},
        {"box", 3, 7, "Error", "already claimed this reward", kOk},
        {"box", 3, 13, "Error", "Please try again.", kOk},
        {"box", 5, 8, "No Internet", "network connection and try again.", kOk},
        {"box", 5, 7, "Oops!", "already claimed this reward.", kOk},
        {"box", 5, 13, "UH-OH", "Please try again later!", kOk},
        {"box", 4, 8, "UH-OH!", "network connection and try again.", kRetryClose},
        {"box", 4, 7, "Oops!", "already claimed this reward.", kOk},
        {"box", 4, 13, "UH-OH!", "Please try again.", kRetryClose},
        {"box", 0, 5, "Canceled", "Purchase was canceled by user.", kOk},
        {"box", 2, 7, "Already Claimed", "free product once.", kRetryCancel},
        {"box", 0, 8, "No Internet", "try again in some time..", kRetryCancel},
        {"box", 0, 9, "Not Authorized", "\"Restrictions\" heading in your device's general settings.", kRetryCancel},
        {"box", 0, 10, "Invalid Product", "not currently available for sale.", kOk},
        {"box", 0, 11, "Service Unavailable", "Please try after some time.", kRetryCancel},
        {"box", 0, 12, "Purchase Pending", "after you restart your device.", kOk},
        {"box", 0, 13, "Failed", "You have not been charged. ", kRetryCancel},
        {"box", 1, 13, nullptr, "", kNone},
        // A payment the server did not confirm or did not credit is told, never silent.
        {"box", 0, 14, "Not Confirmed", "the next time the game starts.", kOk},
        {"box", 0, 15, "Not Credited", "if you were charged.", kOk},
        {"fin", 0, 16, nullptr, "", kNone},
        {"pb", 0, 16, nullptr, "", kNone},
        {"pile", 3, 16, "Success!", "Your purchase was successful.", kOk},
    };
    for (const Case& c : cases) {
        // Ended empties the presenter first, so the counts below belong to this row alone.
        Show(Ended(c.sku, c.kind, c.state));
        const std::string label = std::string(c.sku) + " kind " + std::to_string(c.kind) + " state " +
                                  std::to_string(c.state);
        if (c.title == nullptr) {
            EXPECT_TRUE(presenter.shown.empty()) << label;
            continue;
        }
        ASSERT_EQ(presenter.shown.size(), 1u) << label;
        const CocosGenericPopUpInfo* popup = Popup();
        ASSERT_NE(popup, nullptr) << label;
        EXPECT_EQ(popup->title, c.title) << label;
        const std::string end = c.messageEnd;
        // Without this check a message shorter than the expected end would make the unsigned
        // subtraction below wrap around, and substr would throw.
        ASSERT_GE(popup->message.size(), end.size()) << label;
        EXPECT_EQ(popup->message.substr(popup->message.size() - end.size()), end) << label;
        ASSERT_NE(popup->buttonInfo, nullptr);
        const auto& info = *popup->buttonInfo;
        switch (c.buttons) {
        case kOk:
            EXPECT_EQ(info.positiveLabel, "OK") << label;
            // The joined text is empty only if all three parts are, so a lone OK has no name and
            // no second button.
            EXPECT_EQ(info.positiveName + info.negativeLabel + info.negativeName, "") << label;
            // OK has nothing to do but close the popup, so no callback is set.
            EXPECT_FALSE(popup->clickCallback) << label;
            break;
        case kRetryClose:
        case kRetryCancel: {
            const std::string negative = c.buttons == kRetryClose ? "CLOSE" : "CANCEL";
            EXPECT_EQ(info.positiveLabel + info.positiveName, "RETRYRETRY") << label;
            EXPECT_EQ(info.negativeLabel, negative) << label;
            // The name, not the label, is what the callback is given when the button is pressed,
            // as the button test below does by hand.
            EXPECT_EQ(info.negativeName, negative) << label;
            EXPECT_TRUE(popup->clickCallback) << label;
            break;
        }
        case kNone:
            break;
        }
    }
    // A purchase whose answer was lost may have been charged: the player is not told it was not.
    PurchaseInfo* lost = Ended("box", PurchaseInfo::kCurrency, PurchaseInfo::kStarted);
    // The flag is the only difference from the table's row for a failed currency purchase, which
    // does say that nothing was charged.
    lost->answerLost = true;
    lost->SetState(PurchaseInfo::kFailed);
    // Drops anything the state change itself put up, so that Popup() reads the dialog asked for by
    // Show.
    presenter.shown.clear();
    Show(lost);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->title, "Failed");
    EXPECT_EQ(Popup()->message.find("not been charged"), std::string::npos) << Popup()->message;
    EXPECT_NE(Popup()->message.find("never charged twice"), std::string::npos) << Popup()->message;
    // Kept on the device, it is finished at the next start even when the player does not retry.
    EXPECT_NE(Popup()->message.find("at its next start"), std::string::npos) << Popup()->message;
    EXPECT_TRUE(Popup()->clickCallback);
    // A purchase still in flight, or none at all, shows nothing.
    Show(Ended("box", 3, PurchaseInfo::kStarted));
    // The presenter is not cleared between the two calls, so the one check at the end covers both.
    PurchaseInfo* none = nullptr;
    PurchaseRewardDialogHelper::ShowPurchaseStateChangedMessage(none);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(PurchaseDialogTest, DedicatedViews)
{
    // The same kind and state give "pile" a plain success popup in the table above; it is the
    // chest that leads to the opening sequence.
    PurchaseInfo* chest = Ended("box", PurchaseInfo::kTournamentClaim, PurchaseInfo::kRewarded);
    Show(chest);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].first, "ChestOpeningSequence");
    const auto* data = CocosViewDataAs<Tavo::PurchaseViewData>(presenter.shown[0].second);
    ASSERT_NE(data, nullptr);
    // The view gets the very purchase, not a copy of it.
    EXPECT_EQ(data->purchase, chest);

    Show(Ended("pile", PurchaseInfo::kCurrency, PurchaseInfo::kInsufficientFunds));
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].first, "OutofCurrency");
    const auto* shortfall = CocosViewDataAs<Tavo::OutOfCurrencyViewData>(presenter.shown[0].second);
    ASSERT_NE(shortfall, nullptr);
    // This is the currency the product costs, not the coins it sells.
    EXPECT_EQ(shortfall->currency, "currency2");
    EXPECT_EQ(shortfall->source, "STORE");
}

// A currency purchase the server refused, told as what it is. Refused for want of funds at
// another price than the one shown: a player whose balance covers the shown price is told the
// price changed and what it is now; one short of the shown price too, or refused at the shown
// price, is told of the shortfall. Refused for the changed price the purchase named: told so,
// whatever the balance. An unknown product (the server's lower-case word too): told as refused.
TEST_F(PurchaseDialogTest, ARefusalAtAChangedPriceTellsTheNewPrice)
{
    // A gateway of the test's own, working on the fixture's observer and catalogue, so that server
    // replies can be handed to it directly. The granter is declared first because the gateway is
    // built on it and must be destroyed before it.
    Tavo::PurchaseRewardGranter granter(*host, currencies, controller->GetPurchaseObserver());
    Tavo::InternalPurchaseGateway gateway(*host, controller->GetProductCatalogue(), controller->GetPurchaseObserver(),
                                          granter, currencies);
    // With the box shown at 30 and 80 asked, a balance of 50 covers the shown price, so the new
    // price is told; 10 does not, so the shortfall is. With 50 and 30 asked the price is
    // unchanged, and the shortfall is told again. "Price changed" is told even with 10, and for a
    // lower price such as 20 too.
    struct Case {
        int64_t goldBars;
        const char* reason;
        const char* price;  // asked by the server; the box shows 30
        const char* title;  // null: the out-of-currency view
        const char* message;
    } const cases[] = {
        {50, "Insufficient balance", "80", "Price Changed", "The price of this product has changed. It now costs 80 gold bars."},
        {10, "Insufficient balance", "80", nullptr, nullptr},
        {50, "Insufficient balance", "30", nullptr, nullptr},
        {10, "Price changed", "80", "Price Changed", "The price of this product has changed. It now costs 80 gold bars."},
        {50, "Price changed", "20", "Price Changed", "The price of this product has changed. It now costs 20 gold bars."},
        {50, "Invalid product", "", "Invalid Product", "The product you tried to purchase is not currently available for sale."},
        {50, "Invalid Product", "", "Invalid Product", "The product you tried to purchase is not currently available for sale."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reason) + " " + c.price + " with " + std::to_string(c.goldBars));
        // The balance has to be in place before the reply is handled, as it decides between the
        // two dialogs.
        currencies.SetBalance(1, c.goldBars);
        // Each row needs a new purchase that is still started: one that has ended refuses most
        // later states.
        PurchaseInfo* purchase = Ended("box", PurchaseInfo::kCurrency, PurchaseInfo::kStarted);
        // The result is "success" although the purchase was refused; the refusal lies in the
        // status and the reason.
        const auto reply = StoreJson(std::string(R"({"result":"success","status":"failed","reason":")") + c.reason +
                                     R"(","currencyType":"currency1","price":")" + c.price + "\"}");
        gateway.OnInternalPurchaseResponse(purchase, &reply);
        presenter.shown.clear();
        Show(purchase);
        ASSERT_EQ(presenter.shown.size(), 1u);
        if (c.title == nullptr) {
            // The state is checked only for the shortfall; the other rows are judged by the
            // popup's text.
            EXPECT_EQ(purchase->GetState(), PurchaseInfo::kInsufficientFunds);
            EXPECT_EQ(presenter.shown[0].first, "OutofCurrency");
            continue;
        }
        ASSERT_NE(Popup(), nullptr);
        EXPECT_EQ(Popup()->title, c.title);
        // Compared whole, unlike in the table of popups, because the price and the currency's name
        // stand inside the sentence.
        EXPECT_EQ(Popup()->message, c.message);
    }
}

TEST_F(PurchaseDialogTest, ButtonsRetryCloseOrClear)
{
    MessageCounter closed;
    // Subscribed to this one message only, since the counter does not tell ids apart.
    QZ::Messaging::GetDispatcher()->Subscribe(&closed, PurchaseRewardDialogHelper::kMessageQuestClaimClosed);

    PurchaseInfo* quest = Ended("box", PurchaseInfo::kQuestClaim, PurchaseInfo::kNoNetwork);
    Show(quest);
    ASSERT_NE(Popup(), nullptr);
    // Copied out of the popup so that it can be pressed twice and does not depend on the
    // presenter's list.
    const auto questClick = Popup()->clickCallback;
    questClick("CLOSE");
    // CLOSE on a quest claim sends one message and queues no work, so the purchase stays ended.
    EXPECT_EQ(closed.count, 1);
    EXPECT_TRUE(host->queued.empty());
    // The controller has let go of the purchase; the id still finds it.
    controller->GetPurchaseObserver().SetCurrentPurchase(nullptr);
    // RETRY must not count as closing. It takes the purchase to kRetrying, the way back from an
    // ended state, and queues exactly one piece of work on the host.
    questClick("RETRY");
    EXPECT_EQ(closed.count, 1);
    EXPECT_EQ(quest->GetState(), PurchaseInfo::kRetrying);
    ASSERT_EQ(host->queued.size(), 1u);

    PurchaseInfo* failed = Ended("pile", PurchaseInfo::kCurrency, PurchaseInfo::kFailed);
    Show(failed);
    ASSERT_NE(Popup(), nullptr);
    Popup()->clickCallback("CANCEL");
    // CANCEL does not touch the state or queue anything: the purchase simply stays failed.
    EXPECT_EQ(failed->GetState(), PurchaseInfo::kFailed);
    EXPECT_TRUE(host->queued.empty());

    PurchaseInfo* refused = Ended("pile", PurchaseInfo::kCurrency, PurchaseInfo::kNotAuthorized);
    // Made current on purpose, so that the null checked below shows the dialog let go of it.
    controller->GetPurchaseObserver().SetCurrentPurchase(refused);
    Show(refused);
    ASSERT_NE(Popup(), nullptr);
    Popup()->clickCallback("CANCEL");
    EXPECT_EQ(controller->GetPurchaseObserver().GetCurrentPurchase(), nullptr);
    // Letting go of the purchase does not alter it; its state still tells why it ended.
    EXPECT_EQ(refused->GetState(), PurchaseInfo::kNotAuthorized);

    // The counter is a local, so the dispatcher must forget it before it goes out of scope.
    QZ::Messaging::GetDispatcher()->UnsubscribeAll(&closed);
}

}  // namespace
