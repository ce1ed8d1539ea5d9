// The purchase roads end to end: the stand-in platform store, the real
// request tasks and the loopback game server.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/KeptClaims.h"
#include "game/features/store/KeptCurrencyPurchases.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseFlowController.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/StoreController.h"
#include "game/net/RequestParams.h"
#include "gameserver/RoutesProducts.h"
#include "services/linux/StandInStore.h"
#include "tests/game/features/store/StoreJsonFixture.h"
#include "tests/game/features/store/StoreTestHost.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

using Tavo::PurchaseInfo;
using Tavo::StandInStore;

const char* const kRoadsCatalogue = R"({"result":"success","products":[
  {"type":"coins","groups":[{"name":"REGULAR","skus":[
     {"sku":"c1","type":"coins","price_usd":"4.99"},
     {"sku":"c2","type":"coins","price_usd":"9.99"},
     {"sku":"g1","type":"coins","cost":[{"currencyType":"currency1","price":"30"}]}]}]},
  {"type":"chest","groups":[{"name":"FREE","skus":[
     {"sku":"free1","type":"chest","cost":[{"currencyType":"currency1","price":"0"}]}]}]},
  {"type":"premiumboard","groups":[{"name":"BOARDS","skus":[
     {"sku":"pb1","type":"premiumboard","price_usd":"2.5"}]}]}]})";

constexpr const char* kRoadsPrefix = "org.example.game";

// Joins prefix, category and sku with dots, so "coins" and "c1" give "org.example.game.coins.c1".
// The category has to be the product's type in kRoadsCatalogue, because the receipt route looks
// for "premiumboard" inside this id to choose the reward.
std::string RoadsStoreId(const char* category, const char* sku)
{
    return std::string(kRoadsPrefix) + "." + category + "." + sku;
}

class PurchaseRoadsTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        // This instance is shared by the whole process. It is emptied here and again in TearDown
        // so that a purchase kept by one test is not sent again by the next.
        Tavo::KeptCurrencyPurchases::GetInstance().Clear();
        QZ::Messaging::CreateDispatcher();
        // The same constant feeds RoadsStoreId, so the ids the catalogue works out equal the ids
        // in the platform records below. With another prefix the two would no longer match.
        Tavo::ProductInfo::SetStoreIdPrefix(kRoadsPrefix);
        AddRoutes();
        // The host gets the fixture's Run as the way to carry out a task, which takes the request
        // to the loopback server. Tasks wait in host->queued until a test calls RunQueued.
        host = std::make_unique<StoreTest::TestStoreHost>([this](Tavo::IDataTask& task) { Run(task); },
                                                          manager.get(), urls);
        platform = std::make_unique<StandInStore>(std::vector<Tavo::PlatformProductRecord>{
            {RoadsStoreId("coins", "c1"), L"Pile", L"", L"$4.99", 4.99f},
            {RoadsStoreId("coins", "c2"), L"Heap", L"", L"$9.99", 9.99f},
            {RoadsStoreId("premiumboard", "pb1"), L"Board", L"", L"$2.50", 2.5f}});
        controller = std::make_unique<Tavo::StoreController>(*host, *platform, nullptr, currencies);
        // Loading takes two steps: the reply supplies the products, then the platform's Update
        // answers for their store records. The catalogue is checked as loaded only after both, and
        // each test that builds a new controller repeats the pair.
        controller->OnProductListReceived(kRoadsCatalogue);
        platform->Update();
        ASSERT_TRUE(controller->GetProductCatalogue().IsLoaded());
    }

    void TearDown() override
    {
        // The controller was built from references to the host and the platform, so it goes before
        // the host. The platform remains until the fixture itself is destroyed.
        controller.reset();
        host.reset();
        Tavo::KeptCurrencyPurchases::GetInstance().Clear();
        RequestTaskTest::TearDown();
    }

    // The stand-in receipts carry their transaction and product id.
    static std::pair<std::string, std::string> ReceiptParts(const std::string& receipt)
    {
        // Skips the text before the first colon, takes the transaction up to the second, and
        // leaves the rest as the product id. A receipt "x:T-9:org.example.game.coins.c1" gives
        // "T-9" and "org.example.game.coins.c1".
        const size_t first = receipt.find(':');
        const size_t second = receipt.find(':', first + 1);
        // With no colon at all, first is npos and first + 1 wraps to 0, so the second search also
        // finds nothing. The pair of empty strings returned here makes the receipt route refuse
        // the request.
        if (first == std::string::npos || second == std::string::npos)
            return {};
        return {receipt.substr(first + 1, second - first - 1), receipt.substr(second + 1)};
    }

    void AddRoutes()
    {
        // Captures the fixture by pointer and reads its flags at each request, so a test can
        // change refuseReceipts or omitBoard between two purchases.
        auto validate = [this](const TavoTest::ServerRequest& request, TavoTest::GameServer&) {
            const auto body = StoreJson(request.body);
            const auto [transaction, product] = ReceiptParts(body.GetString("$.receipt", ""));
            // The refusal comes before the wallet changes, so a refused receipt adds no coins and
            // the same receipt can be credited in full later.
            if (refuseReceipts || transaction.empty())
                return TavoTest::ServerReply::Error(100, "the test's route refuses it");
            // The balance grows by 500 for a premium board too, although only a coin pack's
            // transaction entry reports coins_bought.
            serverCoins += 500;
            std::string entry = "{\"order_id\":\"" + transaction + "\"";
            // A coin pack's entry names its coins and a board's entry names its board. With
            // omitBoard set, a board's entry holds nothing but the order id: the payment is
            // accepted but its reward is missing.
            if (product.find("premiumboard") == std::string::npos)
                entry += ",\"coins_bought\":500";
            else if (!omitBoard)
                entry += ",\"spinBoard\":{\"id\":\"premium-7\"}";
            // The wallet carries the new total, not the amount added. Starting from 100, the first
            // accepted receipt answers 600, which is the balance the tests expect in
            // CurrencyManager.
            return TavoTest::ServerReply::Json("{\"result\":\"success\",\"wallet\":{\"coins\":" +
                                               std::to_string(serverCoins) + "},\"transactions\":[" + entry + "}]}");
        };
        server.AddRoute("iosUniversal/validateReciptV2.php", validate);
        server.AddRoute("kruspV2/purchaseCurrency.php", [this](const TavoTest::ServerRequest& request,
                                                               TavoTest::GameServer&) {
            const std::string sku = request.Param("sku");
            const std::string feature = request.Param("featureId");
            // The checksum covers the transaction id, then the feature id or, when that is empty,
            // the sku, then the salt. The route computes it again from the request's own
            // parameters, so a client that changes the order or the fallback is turned away below.
            const std::string expected =
                Tavo::MD5ToHexString(request.Param("transactionId") + (feature.empty() ? sku : feature) +
                                     Tavo::GetRequestSalt());
            // Refusals on this route still say result "success" and carry the verdict in status
            // and reason, unlike the receipt route, which answers with an error code.
            if (request.Param("checksum") != expected)
                return TavoTest::ServerReply::Json(R"({"result":"success","status":"error","reason":"checksum"})");
            // Tested before the deduction, so the gold bars cannot fall below zero. The 30 here
            // and in the deduction must equal g1's price in kRoadsCatalogue.
            if (sku == "g1" && serverGoldBars < 30)
                return TavoTest::ServerReply::Json(
                    R"({"result":"success","status":"error","reason":"Insufficient balance"})");
            if (sku == "g1")
                serverGoldBars -= 30;
            // Any sku other than g1 is granted 50 coins and costs nothing. In these tests that is
            // free1, which takes the balance from 100 to 150.
            serverCoins += sku == "g1" ? 1000 : 50;
            return TavoTest::ServerReply::Json(
                "{\"result\":\"success\",\"status\":\"successfull\",\"wallet\":{\"coins\":" +
                std::to_string(serverCoins) + ",\"currency1\":" + std::to_string(serverGoldBars) +
                "},\"rewards\":{\"coins_bought\":" + (sku == "g1" ? "1000" : "50") + "}}");
        });
    }

    // Starts an ordinary purchase with no cart id. When states is given, the callback appends the
    // purchase's state each time it is called, so the vector must outlive those calls; otherwise
    // the callback stays empty.
    PurchaseInfo* Buy(const char* sku, std::vector<int32_t>* states = nullptr)
    {
        PurchaseInfo::StateCallback callback;
        if (states != nullptr)
            callback = [states](PurchaseInfo* purchase) { states->push_back(purchase->GetState()); };
        return controller->PurchaseProduct(sku, PurchaseInfo::kCurrency, callback, "", false);
    }

    int64_t serverCoins = 100;
    // 40 bars pay for one g1 and leave 10, so a second g1 is refused unless the test raises this
    // first.
    int64_t serverGoldBars = 40;
    bool refuseReceipts = false;
    bool omitBoard = false;
    Tavo::CurrencyManager currencies;
    // Members are destroyed in reverse order, so the controller declared last goes before the
    // platform, the host and the currencies it was built from.
    std::unique_ptr<StoreTest::TestStoreHost> host;
    std::unique_ptr<StandInStore> platform;
    std::unique_ptr<Tavo::StoreController> controller;
};

TEST_F(PurchaseRoadsTest, RealMoneyPurchaseIsFinishedOnlyAfterTheServerAcceptsItsReceipt)
{
    std::vector<int32_t> states;
    PurchaseInfo* purchase = Buy("c1", &states);
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->GetState(), PurchaseInfo::kStarted);
    EXPECT_EQ(purchase->transactionId.size(), 32u);

    // The store's answer arrives here. It completes the payment and queues the receipt check, but
    // the check does not run until RunQueued, which leaves room to see that the store transaction
    // is still open.
    platform->Update();
    EXPECT_EQ(purchase->GetState(), PurchaseInfo::kPaymentComplete);
    EXPECT_EQ(platform->GetUnfinishedTransactions().size(), 1u);  // not yet finished: the server has not seen it
    EXPECT_EQ(host->queued.size(), 1u);
    EXPECT_EQ(host->loaderTexts.back(), "Validating Purchase");

    EXPECT_EQ(host->RunQueued(), std::vector<std::string>{"ValidateReceipt"});
    // kStarted is missing from the list because the purchase is already in that state when Buy
    // returns; the callback saw only the two later changes.
    EXPECT_EQ(states, (std::vector<int32_t>{PurchaseInfo::kPaymentComplete, PurchaseInfo::kRewarded}));
    EXPECT_EQ(purchase->GetRewardAmount("coins"), 500u);
    // The starting 100 plus the 500 granted by the receipt route.
    EXPECT_EQ(currencies.GetBalance(0), 600);
    EXPECT_TRUE(platform->GetUnfinishedTransactions().empty());
    EXPECT_EQ(platform->GetFinishedCount(), 1);
    ASSERT_EQ(host->revenue.size(), 1u);
    EXPECT_EQ(host->revenue[0].first, RoadsStoreId("coins", "c1"));
    EXPECT_EQ(host->resultDialogs, std::vector<std::string>{purchase->transactionId});
    // The purchase event carries the lifetime spend this purchase brought the player to.
    const auto purchaseEvent = std::find_if(host->events.begin(), host->events.end(),
                                            [](const auto& event) { return event.first == 3649; });
    ASSERT_NE(purchaseEvent, host->events.end());
    ASSERT_GE(purchaseEvent->second.size(), 6u);
    // The price is a float, and 4.99f widened to double is about 4.98999977, so the text is
    // "498.999977" and not "499.000000". The expected value has to go through the same conversion
    // to match.
    EXPECT_EQ(purchaseEvent->second[5], std::to_string(static_cast<double>(4.99f) * 100.0));
}

TEST_F(PurchaseRoadsTest, TwoPurchasesInFlightKeepTheirOwnReceiptsSpendAndRevenue)
{
    // c2 is bought before c1, so the order of the results below shows which purchase each receipt
    // and revenue entry came from.
    PurchaseInfo* first = Buy("c2");
    PurchaseInfo* second = Buy("c1");
    ASSERT_TRUE(first && second);
    // The store answers both before the game runs a single request.
    EXPECT_EQ(platform->Update(), 2);
    // Both answers came in one Update, before either receipt was checked. Each purchase must
    // therefore hold its own transaction and receipt; one shared slot would leave the second
    // answer's values in both.
    EXPECT_NE(first->platformTransactionId, second->platformTransactionId);
    EXPECT_EQ(ReceiptParts(first->receipt).second, RoadsStoreId("coins", "c2"));
    EXPECT_EQ(ReceiptParts(second->receipt).second, RoadsStoreId("coins", "c1"));
    EXPECT_EQ(ReceiptParts(first->receipt).first, first->platformTransactionId);

    host->RunQueued();
    EXPECT_TRUE(first->IsRewarded());
    EXPECT_TRUE(second->IsRewarded());
    const auto receipts = server.GetRequests("iosUniversal/validateReciptV2.php");
    ASSERT_EQ(receipts.size(), 2u);
    // The requests are compared in the order they were sent: the first must carry c2's receipt and
    // the second c1's.
    EXPECT_NE(receipts[0].body.find(first->receipt), std::string::npos);
    EXPECT_NE(receipts[1].body.find(second->receipt), std::string::npos);
    ASSERT_EQ(host->revenue.size(), 2u);
    EXPECT_EQ(host->revenue[0], std::make_pair(RoadsStoreId("coins", "c2"), 9.99f));
    EXPECT_EQ(host->revenue[1], std::make_pair(RoadsStoreId("coins", "c1"), 4.99f));
    EXPECT_EQ(host->purchasesRecorded, 2);
}

TEST_F(PurchaseRoadsTest, StoreAnswersOtherThanSuccessEndThePurchaseWithoutAReceiptCheck)
{
    struct Case {
        StandInStore::Outcome outcome;
        int32_t state;
        const char* reported;
    };
    const Case cases[] = {
        {StandInStore::Outcome::Cancel, PurchaseInfo::kCancelled, "Purchase Canceled"},
        {StandInStore::Outcome::Failure, PurchaseInfo::kFailed, "Payment Failed"},
        {StandInStore::Outcome::Deferred, PurchaseInfo::kDeferred, "Pending"},
        {StandInStore::Outcome::NotAllowed, PurchaseInfo::kNotAuthorized, "Not Authorized"},
    };
    for (const Case& c : cases) {
        // The outcome is set again for each pass, before the platform's Update answers that pass's
        // purchase.
        platform->ScriptOutcome(c.outcome);
        PurchaseInfo* purchase = Buy("c1");
        platform->Update();
        EXPECT_EQ(purchase->GetState(), c.state);
        ASSERT_FALSE(host->events.empty());
        // The failure event has to be the last one recorded, and its fifth value names the reason
        // in words that differ for each outcome.
        EXPECT_EQ(host->events.back().first, 3717);
        EXPECT_EQ(host->events.back().second[4], c.reported);
        EXPECT_EQ(host->events.back().second[9], "da39a3ee5e6b4b0d3255bfef95601890afd80709");  // no transaction
    }
    // None of the four outcomes took a payment, so there is no receipt to check and no transaction
    // for the store to offer again.
    EXPECT_TRUE(host->queued.empty());
    EXPECT_TRUE(platform->GetUnfinishedTransactions().empty());

    // Without a connection the purchase is not started at all: the caller gets a null pointer and
    // the player gets a popup, so callers must test the result before using it.
    host->reachable = false;
    PurchaseInfo* offline = controller->PurchaseProduct("c1", PurchaseInfo::kCurrency, nullptr, "", false);
    EXPECT_EQ(offline, nullptr);
    EXPECT_EQ(host->popups.back().first, "No Internet");
}

TEST_F(PurchaseRoadsTest, EveryReceiptCheckEndsThePurchaseAndAFinishedOneNeverGoesBack)
{
    // The route now refuses c1's receipt. The purchase ends as kValidationFailed, but its store
    // transaction stays unfinished, and that is what lets the payment be credited further down.
    refuseReceipts = true;
    PurchaseInfo* refused = Buy("c1");
    platform->Update();
    host->RunQueued();
    EXPECT_EQ(refused->GetState(), PurchaseInfo::kValidationFailed);
    EXPECT_EQ(platform->GetUnfinishedTransactions().size(), 1u);  // the store keeps offering it

    // A check that is cancelled still ends its purchase.
    refuseReceipts = false;
    PurchaseInfo* cancelled = Buy("c2");
    platform->Update();
    ASSERT_EQ(host->queued.size(), 1u);
    // Cancels the task without running it, so the server does not see c2's receipt. The queue is
    // then cleared by hand, or the next RunQueued would still send it.
    static_cast<Tavo::NetworkRequestTask&>(*host->queued.front().second).ServiceRequestCancelled(0);
    host->queued.clear();
    EXPECT_EQ(cancelled->GetState(), PurchaseInfo::kValidationFailed);

    // On the next launch the store offers both again; they stay with their
    // purchases, which do not return to an earlier state, and are credited.
    platform->RestoreUnfinished();
    platform->Update();
    // The repeated delivery queues a fresh check but leaves the visible state alone; the purchase
    // moves from kValidationFailed straight to kRewarded once the server accepts.
    EXPECT_EQ(refused->GetState(), PurchaseInfo::kValidationFailed);
    EXPECT_EQ(host->RunQueued().size(), 2u);
    EXPECT_TRUE(refused->IsRewarded());
    EXPECT_TRUE(cancelled->IsRewarded());
    // 100 plus 500 for each of the two purchases. The refused and the cancelled checks had added
    // nothing, so both payments are credited once.
    EXPECT_EQ(currencies.GetBalance(0), 1100);
    EXPECT_TRUE(platform->GetUnfinishedTransactions().empty());
    EXPECT_TRUE(controller->GetPurchaseObserver().GetPendingRecords().empty());

    // A stray second answer for a rewarded purchase changes nothing.
    controller->GetPurchaseFlow().OnPurchaseSucceeded(*platform, RoadsStoreId("coins", "c1"),
                                                      refused->transactionId, "OTHER", "r");
    EXPECT_TRUE(refused->IsRewarded());
    // The purchase still holds the transaction named in its own receipt. The stray answer under
    // "OTHER" is kept as a pending record instead of overwriting a finished purchase.
    EXPECT_EQ(refused->platformTransactionId, ReceiptParts(refused->receipt).first);
    ASSERT_EQ(controller->GetPurchaseObserver().GetPendingRecords().size(), 1u);
    EXPECT_EQ(controller->GetPurchaseObserver().GetPendingRecords().front().platformTransactionId, "OTHER");
}

TEST_F(PurchaseRoadsTest, PremiumBoardReplyWithoutItsBoardFailsThePurchase)
{
    // The pass with a complete reply runs first, so the single entry in boardsLoaded can be told
    // apart from the pass whose reply lacks the board.
    for (bool omit : {false, true}) {
        omitBoard = omit;
        PurchaseInfo* purchase = Buy("pb1");
        platform->Update();
        // The feature id is already known once the payment is complete, before the receipt check
        // has run.
        EXPECT_EQ(purchase->GetFeatureId(), "premium-7");
        host->RunQueued();
        EXPECT_EQ(purchase->GetState(), omit ? PurchaseInfo::kRewardFailed : PurchaseInfo::kRewarded) << omit;
    }
    EXPECT_EQ(host->boardsLoaded, std::vector<std::string>{"premium-7"});
    // Here kRewardFailed differs from kValidationFailed: the server accepted the payment, so the
    // store transaction is finished even though the reward could not be granted.
    EXPECT_TRUE(platform->GetUnfinishedTransactions().empty());  // the server holds both payments
}

TEST_F(PurchaseRoadsTest, PurchaseCompletingAfterItsScreenIsGoneIsCredited)
{
    // Stands for a screen that owns the state a purchase callback writes to.
    struct Screen {
        int updates = 0;
    };
    auto screen = std::make_unique<Screen>();
    // The callback holds a bare pointer to the screen. It must be removed before the screen is
    // destroyed, or the answer delivered by the later Update would write to freed memory.
    PurchaseInfo* purchase = controller->PurchaseProduct(
        "c1", PurchaseInfo::kCurrency, [s = screen.get()](PurchaseInfo*) { ++s->updates; }, "", false);
    controller->GetPurchaseObserver().SetCurrentPurchase(purchase);
    // The screen closes: it drops its callback and the purchase it waited for.
    purchase->SetStateCallback(nullptr);
    controller->GetPurchaseObserver().SetCurrentPurchase(nullptr);
    screen.reset();

    // Payment and receipt check both run with no callback and no current purchase set; the reward
    // depends on neither.
    platform->Update();
    host->RunQueued();
    EXPECT_TRUE(purchase->IsRewarded());
    EXPECT_EQ(currencies.GetBalance(0), 600);
}

TEST_F(PurchaseRoadsTest, PaymentArrivingWithNoPurchaseIsAdoptedWhenTheMainMenuShows)
{
    ASSERT_NE(Buy("c1"), nullptr);
    // The game restarts before the answer: a new controller knows no purchase.
    controller.reset();
    // The platform object lives on across the restart and still holds the answer to the first
    // controller's purchase, while the new controller starts with an empty observer.
    controller = std::make_unique<Tavo::StoreController>(*host, *platform, nullptr, currencies);
    controller->OnProductListReceived(kRoadsCatalogue);
    platform->Update();
    // The payment matches no purchase the new observer knows, so it is held as a pending record
    // until the main menu message.
    ASSERT_EQ(controller->GetPurchaseObserver().GetPendingRecords().size(), 1u);
    QZ::Messaging::GetDispatcher()->Send(Tavo::StoreController::kMessageMainMenuShown);
    EXPECT_TRUE(controller->GetPurchaseObserver().GetPendingRecords().empty());
    // Adoption turned the record into a purchase and queued its receipt check. The coins arrive
    // only when that check runs, giving 100 + 500 = 600.
    host->RunQueued();
    ASSERT_EQ(controller->GetPurchaseObserver().GetPurchaseCount(), 1u);
    EXPECT_EQ(currencies.GetBalance(0), 600);
    EXPECT_TRUE(platform->GetUnfinishedTransactions().empty());
}

TEST_F(PurchaseRoadsTest, CurrencyPurchaseEndsInTheServersVerdict)
{
    PurchaseInfo* bought = controller->PurchaseProduct("g1", PurchaseInfo::kCurrency, nullptr, "", false);
    // The platform's Update is not called here: a price in game currency goes straight to the game
    // server as one request.
    EXPECT_EQ(host->RunQueued(), std::vector<std::string>{"InternalPurchase"});
    EXPECT_TRUE(bought->IsRewarded());
    EXPECT_EQ(currencies.GetBalance(0), 1100);
    // The server's 40 bars less the price of 30. The refused purchase that follows must leave this
    // 10 unchanged.
    EXPECT_EQ(currencies.GetBalance(1), 10);

    PurchaseInfo* refused = controller->PurchaseProduct("g1", PurchaseInfo::kCurrency, nullptr, "", false);
    host->RunQueued();
    EXPECT_EQ(refused->GetState(), PurchaseInfo::kInsufficientFunds);
    EXPECT_EQ(currencies.GetBalance(1), 10);
    EXPECT_TRUE(refused->HasNoRewards());

    // A retry keeps the transaction id and so the checksum the server checks.
    serverGoldBars = 30;
    // Asked to show the result of a purchase refused for lack of funds, the controller sends that
    // purchase again. The server now has exactly the 30 bars it needs.
    EXPECT_TRUE(controller->ShowPurchaseResult(refused->transactionId));
    host->RunQueued();
    EXPECT_TRUE(refused->IsRewarded());
    const auto requests = server.GetRequests("kruspV2/purchaseCurrency.php");
    // The three requests are the one that succeeded, the one refused and its retry, so entries 1
    // and 2 belong to the same purchase.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].Param("transactionId"), requests[2].Param("transactionId"));
    EXPECT_EQ(requests[1].Param("checksum"), requests[2].Param("checksum"));
}

// A currency purchase is kept with its transaction, and saved, before its request leaves; an
// answer forgets it. One whose answer was lost is sent again under its transaction once the
// main menu shows in the next run, and charged once.
TEST_F(PurchaseRoadsTest, ACurrencyPurchaseWhoseAnswerWasLostIsSentAgainUnderItsTransactionAtTheNextStart)
{
    Tavo::KeptCurrencyPurchases& kept = Tavo::KeptCurrencyPurchases::GetInstance();
    // Enough for three purchases at 30, so a lack of funds cannot hide a request sent twice.
    serverGoldBars = 100;
    PurchaseInfo* answered = controller->PurchaseProduct("g1", PurchaseInfo::kCurrency, nullptr, "", false);
    ASSERT_NE(answered, nullptr);
    // Checked before RunQueued: the record must exist while the request is still waiting, or a
    // crash in between would lose the transaction id.
    EXPECT_TRUE(kept.Holds(answered->transactionId));
    EXPECT_GE(host->saves, 1);
    // Remembered so that the check after the answer shows another save. Without that save the
    // record would remain on disk and the purchase would be sent again at the next start.
    const int saved = host->saves;
    host->RunQueued();
    EXPECT_TRUE(answered->IsRewarded());
    EXPECT_TRUE(kept.Records().empty());
    EXPECT_GT(host->saves, saved);

    PurchaseInfo* lost = controller->PurchaseProduct("g1", PurchaseInfo::kCurrency, nullptr, "cart-9", false);
    // Copied, because the purchase belongs to the controller's run and must not be read through
    // this pointer after the controller is reset below.
    const std::string transaction = lost->transactionId;
    Tavo::StructuredData error;
    // Fails the request without running it, so the server has no record of it. The purchase ends
    // as kFailed, yet its record stays, since after a lost answer the client cannot know whether
    // it was charged.
    static_cast<Tavo::NetworkRequestTask&>(*host->queued.front().second).ServiceRequestFailed(error, 0);
    host->queued.clear();
    EXPECT_EQ(lost->GetState(), PurchaseInfo::kFailed);
    ASSERT_EQ(kept.Records().size(), 1u);
    EXPECT_EQ(kept.Records()[0].sku, "g1");
    EXPECT_EQ(kept.Records()[0].cartInstanceId, "cart-9");

    // The file the next run reads holds it.
    Tavo::StructuredData file;
    file.BeginObject();
    kept.Save(file);
    file.EndObject();
    // Clearing the shared instance and dropping the controller stands for the end of the process,
    // so whatever the next controller sends can come only from the saved file.
    kept.Clear();
    controller.reset();
    kept.Load(file.GetRoot());
    controller = std::make_unique<Tavo::StoreController>(*host, *platform, nullptr, currencies);
    controller->OnProductListReceived(kRoadsCatalogue);
    platform->Update();
    QZ::Messaging::GetDispatcher()->Send(Tavo::StoreController::kMessageMainMenuShown);
    EXPECT_EQ(host->RunQueued(), std::vector<std::string>{"InternalPurchase"});
    const auto requests = server.GetRequests("kruspV2/purchaseCurrency.php");
    // One request for the answered purchase and one for the resent one. The second carries the
    // original transaction id, which lets a server recognise it.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Param("transactionId"), transaction);
    PurchaseInfo* resent = controller->GetPurchaseObserver().FindPurchaseByTransactionId(transaction);
    ASSERT_NE(resent, nullptr);
    EXPECT_TRUE(resent->IsRewarded());
    EXPECT_EQ(resent->cartInstanceId, "cart-9");
    EXPECT_TRUE(kept.Records().empty());
    // Nothing is left to send when the menu shows again.
    QZ::Messaging::GetDispatcher()->Send(Tavo::StoreController::kMessageMainMenuShown);
    EXPECT_TRUE(host->RunQueued().empty());

    // A request that never left is not kept.
    PurchaseInfo* unsent = controller->PurchaseProduct("g1", PurchaseInfo::kCurrency, nullptr, "", false);
    // Unlike ServiceRequestFailed above, this reports that the request did not go out. No charge
    // is possible, so the record is dropped and will not be sent again.
    static_cast<Tavo::NetworkRequestTask&>(*host->queued.front().second).FailedToSend();
    host->queued.clear();
    EXPECT_EQ(unsent->GetState(), PurchaseInfo::kFailed);
    EXPECT_TRUE(kept.Records().empty());
}

TEST_F(PurchaseRoadsTest, AdFundedProductIsGrantedOnlyAfterTheAdReportsCompletion)
{
    // The host stores each ad's completion callback in adsShown, so the test decides when the ad
    // ends and whether it was watched to the end.
    PurchaseInfo* skipped = controller->InitiateAdPurchase("free1", "");
    ASSERT_EQ(host->adsShown.size(), 1u);
    EXPECT_TRUE(host->RunQueued().empty());  // nothing leaves before the ad reports
    // An ad that was not completed fails the purchase and queues no request.
    host->adsShown[0](false);
    EXPECT_EQ(skipped->GetState(), PurchaseInfo::kFailed);
    EXPECT_TRUE(host->queued.empty());

    PurchaseInfo* watched = controller->InitiateAdPurchase("free1", "cart-1");
    // Index 1 is the second ad; the skipped one keeps index 0.
    host->adsShown[1](true);
    host->adsShown[1](true);  // a repeated report sends nothing more
    EXPECT_EQ(watched->GetState(), PurchaseInfo::kPaymentComplete);
    EXPECT_EQ(host->RunQueued().size(), 1u);
    EXPECT_TRUE(watched->IsRewarded());
    EXPECT_EQ(watched->cartInstanceId, "cart-1");
    const auto requests = server.GetRequests("kruspV2/purchaseCurrency.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Param("requestType"), "adSource");
    // 100 plus the 50 coins the route grants for a sku other than g1. The repeated report did not
    // double it.
    EXPECT_EQ(currencies.GetBalance(0), 150);
}

TEST_F(PurchaseRoadsTest, InternalPurchaseWhoseRequestIsCancelledStillEnds)
{
    for (bool online : {true, false}) {
        PurchaseInfo* purchase = controller->PurchaseProduct("g1", PurchaseInfo::kCurrency, nullptr, "", false);
        ASSERT_NE(purchase, nullptr);
        // Changed only after the purchase has started, since one begun without a connection is
        // never created. The connection at the moment of cancelling decides between kFailed and
        // kNoNetwork.
        host->reachable = online;
        static_cast<Tavo::NetworkRequestTask&>(*host->queued.front().second).ServiceRequestCancelled(0);
        host->queued.clear();
        // Restored so that the connection is back before anything else is started.
        host->reachable = true;
        EXPECT_EQ(purchase->GetState(), online ? PurchaseInfo::kFailed : PurchaseInfo::kNoNetwork);
    }
}

// The loader that holds the touches belongs to the purchases that showed it: a quest chest's claim
// (which shows none) or a second purchase answered while a purchase waits leaves it up, and the
// waiting purchase's end takes it down.
TEST_F(PurchaseRoadsTest, TheLoaderStaysUpUntilThePurchaseThatShowedItEnds)
{
    // The fixture clears kept currency purchases but not kept claims, so this test empties them
    // itself at both ends.
    Tavo::KeptClaims::GetInstance().Clear();
    // The claim pass buys one g1 and the other pass buys two, 90 bars in all, which the default 40
    // would not cover.
    serverGoldBars = 100;
    server.AddRoute("kruspV2/claimQuestReward.php", [](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
        return TavoTest::ServerReply::Json(R"({"result":"success","status":"successfull","rewards":{"coins":25}})");
    });
    for (const bool claim : {true, false}) {
        SCOPED_TRACE(claim ? "a claim ends first" : "another purchase ends first");
        PurchaseInfo* waiting = Buy("g1");
        ASSERT_NE(waiting, nullptr);
        ASSERT_TRUE(host->loaderShown);
        PurchaseInfo* other = claim
                                  ? controller->ClaimQuestReward(controller->GetProductCatalogue().FindProduct("free1"),
                                                                 nullptr, "weekly-quest", 0)
                                  : Buy("g1");
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(host->queued.size(), 2u);
        // The later request's answer comes first.
        auto first = std::move(host->queued.back().second);
        // The later request is taken out of the queue and run alone, so the RunQueued below finds
        // only the waiting purchase.
        host->queued.pop_back();
        Run(*first);
        EXPECT_TRUE(other->IsRewarded()) << other->GetState();
        EXPECT_TRUE(waiting->IsInProgress());
        EXPECT_TRUE(host->loaderShown) << "the loader went down under a purchase still running";
        EXPECT_EQ(host->RunQueued(), std::vector<std::string>{"InternalPurchase"});
        EXPECT_TRUE(waiting->IsRewarded());
        // The loader comes down here, with the end of the last purchase that had shown it.
        EXPECT_FALSE(host->loaderShown);
    }
    Tavo::KeptClaims::GetInstance().Clear();
}

}  // namespace

namespace {

TEST_F(PurchaseRoadsTest, CatalogueComesFromTheProductListReply)
{
    TavoTest::AddProductRoutes(server);
    host->targeting.countryCode = "DE";
    // A second controller with a catalogue of its own, which starts empty; the fixture's
    // controller already has its products loaded.
    Tavo::StoreController fetched(*host, *platform, nullptr, currencies);
    Tavo::ProductCatalogue& catalogue = fetched.GetProductCatalogue();
    ASSERT_TRUE(fetched.FetchProductList());
    EXPECT_EQ(catalogue.GetLoadState(), Tavo::ProductCatalogue::kRequested);
    EXPECT_EQ(host->RunQueued(), std::vector<std::string>{"GetProductList"});
    // The reply alone does not complete the load; as in SetUp, the platform has to answer for the
    // store records first.
    platform->Update();
    EXPECT_TRUE(catalogue.IsLoaded());
    ASSERT_NE(catalogue.FindProduct("small"), nullptr);
    EXPECT_EQ(catalogue.FindProduct("small")->GetRewardElements().at(0)->GetMaxAmount(), 100u);
    EXPECT_NE(dynamic_cast<Tavo::AdPurchasableProductInfo*>(catalogue.FindProduct("free")), nullptr);
    const auto requests = server.GetRequests("kruspV2/getProducts.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Param("countryCode"), "DE");

    // A refused list leaves the loaded products in place; only the state says it failed.
    server.ScriptFailure("kruspV2/getProducts.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 101});
    ASSERT_TRUE(fetched.FetchProductList());
    // The failed fetch changes the load state and nothing else, so a player can keep using the
    // products already listed.
    host->RunQueued();
    EXPECT_EQ(catalogue.GetLoadState(), Tavo::ProductCatalogue::kRequestFailed);
    EXPECT_NE(catalogue.FindProduct("small"), nullptr);
}

}  // namespace

namespace {

TEST_F(PurchaseRoadsTest, PaymentDeliveredTwiceForAProductTheCatalogueNoLongerListsStaysOneRecord)
{
    // A payment from an earlier launch for a pack the catalogue has since dropped: adopted with
    // no product, then delivered again by the store.
    const std::string productId = RoadsStoreId("coins", "gone");
    // Built with the same helper as the store's own receipts, so its transaction part agrees with
    // the "T-9" passed to the flow.
    const std::string receipt = StandInStore::MakeReceipt("T-9", productId);
    auto& flow = controller->GetPurchaseFlow();
    auto& observer = controller->GetPurchaseObserver();
    // The game transaction id is empty, as nothing links this payment to a purchase of this run.
    // It waits as a pending record until the menu message below adopts it.
    flow.OnPurchaseSucceeded(*platform, productId, "", "T-9", receipt);
    QZ::Messaging::GetDispatcher()->Send(Tavo::StoreController::kMessageMainMenuShown);
    ASSERT_EQ(observer.GetPurchaseCount(), 1u);
    // The platform's transaction id is the one key left to find it by. Code that uses an adopted
    // purchase must allow for the null product checked below.
    PurchaseInfo* adopted = observer.FindPurchaseByPlatformTransactionId("T-9");
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(adopted->GetProduct(), nullptr);

    // The second delivery must be matched by "T-9" alone, as there is no product to compare. If
    // the match failed, a new pending record would appear and the same payment could be handled
    // twice.
    flow.OnPurchaseSucceeded(*platform, productId, "", "T-9", receipt);
    EXPECT_EQ(observer.GetPurchaseCount(), 1u);
    EXPECT_TRUE(observer.GetPendingRecords().empty());
    EXPECT_EQ(adopted->platformTransactionId, "T-9");
    EXPECT_EQ(adopted->receipt, receipt);
}

}  // namespace
