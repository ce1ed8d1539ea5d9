// The store's screens under the headless engine: the store popup on a catalogue fixture, its
// cells and price buttons, a purchase through the stand-in platform store and the loopback game
// server, and the free-coins popup.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/game/features/store/screens/StoreScreensFixture.h"
#include "game/features/store/screens/StoreDialogTab.h"
#include "game/screens/common/CocosGenericPopup.h"

namespace store_screens_test {

// Drives the store's popups with taps and stepped frames, then compares what they show with what
// the host, the purchase observer and the message dispatcher saw. Nodes are found by popup and
// node name, and the frames after a tap give messages and popup changes time to run. A real-money
// purchase advances in two pumped steps: the platform update delivers the payment, then the host's
// queue runs the receipt validation that credits the coins. A product priced in game currency
// needs the queue alone. Service callbacks are replaced by lambdas that record calls or supply
// fixed answers.
TEST_F(StoreScreensTest, CurrencyPanelOpensTheStoreOnTheCoinsTabOfTheCatalogue)
{
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    // The host's entry joins the popup name, the tab key and the place the store was opened from,
    // with a space between them.
    EXPECT_EQ(host->opened, std::vector<std::string>{"Store coins coins_plus"});
    EXPECT_EQ(store->GetCurrentTabIndex(), 2);
    // Fatal on a wrong count, because the checks below index the cells up to number 2.
    ASSERT_EQ(store->GetCells().size(), 3u);
    std::vector<std::string> titles;
    for (Tavo::StoreDialogElement* cell : store->GetCells()) {
        titles.push_back(cell->GetProduct()->GetTitle());
        EXPECT_EQ(cell->GetDisplayMode(), Tavo::StoreDialogElement::kPurchasable);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Heap of Coins", "Pile of Coins", "Sack of Coins"}));
    // Cell 2 is priced in game currency, so its price is a bare number, while cell 0 shows the
    // platform's price text with its currency sign.
    EXPECT_EQ(store->GetCells()[2]->GetBuyButton()->GetState(), Tavo::BUY_CURRENCY);
    EXPECT_EQ(store->GetCells()[2]->GetBuyButton()->GetPriceText(), "30");
    EXPECT_EQ(store->GetCells()[0]->GetBuyButton()->GetPriceText(), "$9.99");
    EXPECT_EQ(store->GetCartInstanceId().size(), 32u);

    // The gold-bar tab's button turns to its own page.
    TapCentre(Find<cocos2d::ui::Button>("Store", "Layer_Btn_Chips"));
    Frames(30);
    EXPECT_EQ(store->GetCurrentTabIndex(), 0);
    ASSERT_EQ(store->GetCells().size(), 1u);
    // GetCells follows the tab on show: the same call gave three coin cells before the tap and now
    // gives the single gold-bar cell.
    EXPECT_EQ(store->GetCells()[0]->GetProduct()->GetSku(), "b1");
}

// A product for sale keeps the store's plate; the free look its cell plays instead tints the
// plate green and beats the product's picture, looping, until the product is for sale again.
TEST_F(StoreScreensTest, AFreeProductsCellPulsesGreenWhereAProductForSaleKeepsTheStoresPlate)
{
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    ASSERT_FALSE(store->GetCells().empty());
    Tavo::StoreDialogElement* cell = store->GetCells()[0];
    cocos2d::Node* plate = cell->GetItemPanel()->getChildByName("Panel_ItemTint");
    cocos2d::Node* picture = cell->GetItemPanel()->getChildByName("ProductImage");
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(picture, nullptr);
    const cocos2d::Color3B forSale(50, 70, 140);
    // The plate's colour is read after two frames, here and after the switch back, so that the
    // cell has been updated before it is compared.
    Frames(2);
    EXPECT_TRUE(plate->getColor() == forSale);
    cell->SetDisplayMode(Tavo::StoreDialogElement::kFreeOpen);
    ExpectTimelineRuns(cell, "animation_FreeProduct");
    int greenest = 0;
    float largest = 0, lateLargest = 0;
    // Ninety frames are sampled one by one because the look is animated: a single reading could
    // fall on a moment when the plate is dim or the picture is at its normal size.
    for (int i = 0; i < 90; ++i) {
        Frame();
        const cocos2d::Color3B shown = plate->getColor();
        // Holds in each sampled frame, so the store's own plate may not show through even briefly:
        // its colour (50, 70, 140) has more blue than green and would fail here.
        EXPECT_GT(shown.g, shown.r);
        EXPECT_GT(shown.g, shown.b);
        // The colour's channels are bytes, so the value is widened to int to give std::max two
        // arguments of one type.
        greenest = std::max(greenest, static_cast<int>(shown.g));
        largest = std::max(largest, picture->getScaleX());
        // Peaks from frame 50 on are kept apart. A beat that played once and was over by then
        // would still raise the overall maximum but would leave this one at the resting scale.
        if (i >= 50)
            lateLargest = std::max(lateLargest, picture->getScaleX());
    }
    // The store's plate has a green of 70, so a peak above 160 shows a real pulse and not just a
    // slight shift of the tint.
    EXPECT_GT(greenest, 160);
    EXPECT_GT(largest, 1.05f);
    EXPECT_GT(lateLargest, 1.05f) << "the beat loops";
    cell->SetDisplayMode(Tavo::StoreDialogElement::kPurchasable);
    Frames(2);
    EXPECT_TRUE(plate->getColor() == forSale);
    // The picture has to return to exactly its normal size; stopping the animation in the middle
    // of a beat without resetting the scale would leave it enlarged.
    EXPECT_FLOAT_EQ(picture->getScaleX(), 1.0f);
}

// While the store is open a rewarded ad's result (message 15) is counted as one of its
// ad-funded products' ads; once it has closed the store hears no more.
TEST_F(StoreScreensTest, AnAdResultReachesTheWatchTrackerAsTheStoresAdTypeWhileItIsOpen)
{
    // Holds the ad type and the address of the result, so the check below proves that the very
    // object sent with the message reaches the tracker.
    std::vector<std::pair<int, void*>> watched;
    // The top bar under the store hears it too, as its own type.
    GetFeatureServices().adWatched = [&watched](int type, void* result) {
        // Type 0 is the top bar's report of the same message; without this filter the list would
        // also hold an entry that doesn't come from the store.
        if (type != 0) watched.emplace_back(type, result);
    };
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    int result = 0;
    QZ::Messaging::GetDispatcher()->Send(15, &result);
    EXPECT_EQ(watched, (std::vector<std::pair<int, void*>>{{3, &result}}));
    // Detaching the scene has to end its listening at once: the second message goes out with no
    // frame in between, and the list must stay at one entry.
    store->DetachFromScene();
    QZ::Messaging::GetDispatcher()->Send(15, &result);
    EXPECT_EQ(watched.size(), 1u);
    // The callback holds a reference to the local list, so it is removed before the list goes out
    // of scope.
    GetFeatureServices().adWatched = nullptr;
}

// Takes two ways into the store in turn. The top bar names no currency and lands on the first tab,
// while the out-of-currency popup passes on its currency and opens the matching tab.
TEST_F(StoreScreensTest, TopBarAndOutOfCurrencyMomentsOpenTheStore)
{
    TapCentre(Find<cocos2d::ui::Button>("Home", "Btn_Store"));
    Frames(30);
    // The two spaces are the mark of an empty tab key between the popup name and the source; with
    // no key the store opens on tab 0.
    ASSERT_EQ(host->opened, std::vector<std::string>{"Store  STORE_BUTTON"});
    ASSERT_NE(Root<Tavo::StoreScene>("Store"), nullptr);
    EXPECT_EQ(Root<Tavo::StoreScene>("Store")->GetCurrentTabIndex(), 0);
    manager->ClosePopup("Store");
    // The store has to be gone before the second half, otherwise the store found at the end could
    // be the one the top bar opened.
    Frames(60);

    // The record carries the currency key and the place where the currency ran out. Both come back
    // in the host's entry after the tap, as the tab key and the source.
    manager->ShowPopup("OutofCurrency", std::make_shared<Tavo::OutOfCurrencyViewData>("coins", "Finishers"));
    Frames(30);
    EXPECT_EQ(Find<cocos2d::ui::Text>("OutofCurrency", "Text_Title")->getString(), "NOT ENOUGH coins!");
    TapCentre(Find<cocos2d::ui::Button>("OutofCurrency", "Btn_Store"));
    Frames(60);
    // Only the last entry is compared, since the list still holds the opening from the top bar.
    EXPECT_EQ(host->opened.back(), "Store coins Finishers");
    EXPECT_FALSE(manager->IsPopupQueued("OutofCurrency"));
    ASSERT_NE(Root<Tavo::StoreScene>("Store"), nullptr);
    EXPECT_EQ(Root<Tavo::StoreScene>("Store")->GetCurrentTabIndex(), 2);
}

// The earn button and its "or" text need two things together: the missing currency is shards and
// the server's switch is on. The steps below take away one condition at a time, then tap the
// button with both in place.
TEST_F(StoreScreensTest, ShardsOutOfCurrencyOffersTheOfferwallOnlyWhenTheServerEnablesIt)
{
    bool offerwall = true;
    std::vector<std::string> calls;
    FeatureServices& f = GetFeatureServices();
    // The flag is captured by reference, so the later assignments change the answer without
    // installing the callback again.
    f.isOfferwallEnabled = [&offerwall] { return offerwall; };
    f.showOfferwall = [&calls] { calls.push_back("offerwall"); };
    f.sendAdMetric = [&calls](const std::string& category, const std::string& action, const std::string& label, int value) {
        calls.push_back(category + " " + action + " " + label + " " + std::to_string(value));
    };
    for (const char* key : {"currency3", "currency1"}) {
        manager->ShowPopup("OutofCurrency", std::make_shared<Tavo::OutOfCurrencyViewData>(key, "TOURNAMENT"));
        Frames(30);
        // The key is turned into a string first, because comparing the two character pointers
        // would compare addresses and not text.
        const bool shards = std::string(key) == "currency3";
        EXPECT_EQ(Find<cocos2d::ui::Text>("OutofCurrency", "Text_Title")->getString(),
                  shards ? "NOT ENOUGH shards!" : "NOT ENOUGH gold bars!");
        EXPECT_EQ(Find<cocos2d::ui::Text>("OutofCurrency", "Text_Or")->isVisible(), shards) << key;
        EXPECT_EQ(Find<cocos2d::ui::Button>("OutofCurrency", "Btn_EarnNow")->isVisible(), shards) << key;
        TapCentre(Find<cocos2d::ui::Button>("OutofCurrency", "Btn_Close"));
        Frames(30);
        EXPECT_FALSE(manager->IsPopupQueued("OutofCurrency"));
    }
    // The switch is read for a popup shown after the change, so the same shards record now comes
    // up without the earn button.
    offerwall = false;
    manager->ShowPopup("OutofCurrency", std::make_shared<Tavo::OutOfCurrencyViewData>("currency3", "TOURNAMENT"));
    Frames(30);
    EXPECT_FALSE(Find<cocos2d::ui::Button>("OutofCurrency", "Btn_EarnNow")->isVisible());
    manager->ClosePopup("OutofCurrency");
    Frames(30);
    // Without a record it names no currency and offers only the store.
    manager->ShowPopup("OutofCurrency");
    Frames(30);
    EXPECT_EQ(Find<cocos2d::ui::Text>("OutofCurrency", "Text_Title")->getString(), "NOT ENOUGH !");
    EXPECT_FALSE(Find<cocos2d::ui::Button>("OutofCurrency", "Btn_EarnNow")->isVisible());
    manager->ClosePopup("OutofCurrency");
    Frames(30);
    offerwall = true;
    manager->ShowPopup("OutofCurrency", std::make_shared<Tavo::OutOfCurrencyViewData>("currency3", "TOURNAMENT"));
    Frames(30);
    TapCentre(Find<cocos2d::ui::Button>("OutofCurrency", "Btn_EarnNow"));
    Frames(30);
    // Fixes the order, the metric before the offerwall, and also shows that the earlier popups,
    // closed without a tap on the earn button, reported nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"outOfCurrency clicked shards 0", "offerwall"}));
    EXPECT_FALSE(manager->IsPopupQueued("OutofCurrency"));
}

// Follows a real-money purchase from the tap to the counter on the panel. The fixture starts with
// 100 coins and the server's answer brings the total to 600, so the product is worth 500.
TEST_F(StoreScreensTest, CellTapPostsMessage75AndThePurchaseRaisesTheShownBalanceToTheServerTotal)
{
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(ShownCoins(), "100");
    // Created after the store has opened, so messages sent during the opening are not counted.
    MessageCounter messages({Tavo::StoreMessages::kBuyProduct, Tavo::StoreMessages::kCurrencyDisplayChanged});
    Tavo::StoreDialogElement* pile = store->GetCells()[1];
    TapCentre(pile->GetItemPanel());
    Frames(2);
    EXPECT_EQ(messages.skus, std::vector<std::string>{"c1"});
    PurchaseInfo* purchase = controller->GetPurchaseObserver().GetCurrentPurchase();
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->GetProduct()->GetSku(), "c1");

    // A second tap while the first purchase is in flight starts nothing.
    TapCentre(pile->GetItemPanel());
    Frames(30);
    // The second tap still posts its message. It is refused further on, where a purchase is
    // already current: the observer keeps the same purchase and a generic popup comes up instead.
    EXPECT_EQ(messages.skus.size(), 2u);
    EXPECT_EQ(controller->GetPurchaseObserver().GetCurrentPurchase(), purchase);
    EXPECT_TRUE(manager->IsPopupQueued("GenericPopup"));
    EXPECT_EQ(platform->Update(), 1);  // one payment only
    // The queue returns the names of the calls it ran. One receipt validation is expected, and the
    // coins are checked after it because the payment alone doesn't credit them.
    EXPECT_EQ(host->RunQueued(), std::vector<std::string>{"ValidateReceipt"});
    Frames(2);

    EXPECT_TRUE(purchase->IsRewarded());
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(0), 600);
    // Stops the test here if no balance message came, because back() on an empty list is
    // undefined.
    ASSERT_FALSE(messages.totals.empty());
    EXPECT_EQ(messages.totals.back(), 600);
    // The panel counts the change up over a second.
    Frames(61);
    // The account holds 600 as soon as the server has answered, whereas the text gets there only
    // after the count-up, which is why the two are checked at different times.
    EXPECT_EQ(ShownCoins(), "600");
    EXPECT_EQ(controller->GetPurchaseObserver().GetCurrentPurchase(), nullptr);
}

// A product priced in game currency takes one more step than a real-money one: the cell's tap
// opens a product popup, and the purchase starts from that popup's own button.
TEST_F(StoreScreensTest, GameCurrencyProductIsBoughtFromItsProductPopupThroughTheServer)
{
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    TapCentre(store->GetCells()[2]->GetItemPanel());
    Frames(30);
    auto* popup = Root<Tavo::StoreItemPurchasePopup>("StandaloneProductInfo");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetProduct(), nullptr);
    EXPECT_EQ(popup->GetProduct()->GetSku(), "g1");
    EXPECT_EQ(Find<cocos2d::ui::Text>("StandaloneProductInfo", "ProductTitle")->getString(), "Sack of Coins");
    EXPECT_EQ(controller->GetPurchaseObserver().GetCurrentPurchase(), nullptr);  // nothing bought yet

    // Starts counting once the product popup is up, so the message recorded below comes from the
    // buy button and not from the tap on the cell.
    MessageCounter messages({Tavo::StoreMessages::kBuyProduct});
    TapCentre(Find<cocos2d::ui::Button>("StandaloneProductInfo", "BuyButton"));
    Frames(30);
    EXPECT_EQ(messages.skus, std::vector<std::string>{"g1"});
    // The popup closes as soon as the purchase has begun; the server's queue has not been run yet
    // at this point.
    EXPECT_FALSE(manager->IsPopupQueued("StandaloneProductInfo"));
    PurchaseInfo* purchase = controller->GetPurchaseObserver().GetCurrentPurchase();
    ASSERT_NE(purchase, nullptr);
    // No platform update is pumped here, as the payment is made in game currency and the server
    // call is enough to finish it.
    host->RunQueued();
    Frames(2);
    EXPECT_TRUE(purchase->IsRewarded());
    // Balance 1 is what remains after the price of 30, and balance 0 rises from 100 to 1,100 on
    // the panel.
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(1), 10);
    Frames(61);
    EXPECT_EQ(ShownCoins(), "1,100");
}

TEST_F(StoreScreensTest, BackKeyClosesTheStoreOnlyWhenNoPurchaseRuns)
{
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    TapCentre(store->GetCells()[0]->GetItemPanel());
    Frames(2);
    // The key reports true although the store stays open: the refusal still counts as handled, so
    // the return value doesn't tell whether the store closed.
    EXPECT_TRUE(store->OnBackKey());
    Frames(30);
    EXPECT_TRUE(manager->IsPopupQueued("Store"));
    // Both steps are needed to end the purchase, the payment first and then its validation; after
    // them the same key closes the store.
    platform->Update();
    host->RunQueued();
    EXPECT_TRUE(store->OnBackKey());
    Frames(60);
    EXPECT_FALSE(manager->IsPopupQueued("Store"));
}

// Runs a table of product records through the price computation, without opening a popup. Each row
// gives the record, the platform's price text if there is one, and the expected button state,
// price, struck-out price and discount flag.
TEST_F(StoreScreensTest, BuyButtonShowsThePriceModeOfEachProduct)
{
    TableAdServices ads;
    // The services are registered by address and live on this test's stack, so they are
    // unregistered at the end of the test.
    Tavo::AdPurchasableProductInfo::SetServices(&ads);
    struct Case {
        const char* json;
        const wchar_t* storePrice;  // null: not a platform product
        int state;
        const char* price;
        const char* struckOut;
        bool discounted;
        // True by default, so just the last row has to say that no ad is ready.
        bool adReady = true;
    };
    // The struck-out price is worked back from the discount: 4.99 at 50 percent off gives 4.99 /
    // 0.5 = 9.98, and 25,000 at 25 percent off gives 25,000 / 0.75 = 33,333. Without a discount it
    // equals the price. The free chest never claimed can be opened; for the two claimed at 4000,
    // whether an ad is ready decides between the ad button and a hidden one.
    const Case cases[] = {
        {R"({"sku":"r1","type":"coins","price_usd":"4.99","discount":"50"})", L"$4.99", Tavo::BUY_REAL_MONEY, "$4.99",
         "$9.98", true},
        {R"({"sku":"r2","type":"coins","price_usd":"4.99"})", L"4,99 \u20ac", Tavo::BUY_REAL_MONEY, "4.99", "4.99",
         false},
        {R"({"sku":"g1","type":"coins","cost":[{"currencyType":"coins","price":"25000","discount":"25"}]})", nullptr,
         Tavo::BUY_CURRENCY, "25,000", "33,333", true},
        {R"({"sku":"g2","type":"coins","cost":[{"currencyType":"currency1","price":"500"}]})", nullptr,
         Tavo::BUY_CURRENCY, "500", "500", false},
        {R"({"sku":"f1","type":"chest","cost":[{"currencyType":"coins","price":"0"}],"activationPeriod":3600,"lastClaimedTime":0})",
         nullptr, Tavo::BUY_OPEN, "OPEN", "", false},
        {R"({"sku":"f2","type":"chest","cost":[{"currencyType":"coins","price":"0"}],"activationPeriod":3600,"lastClaimedTime":4000})",
         nullptr, Tavo::BUY_WATCH_AD, "", "", false},
        {R"({"sku":"f3","type":"chest","cost":[{"currencyType":"coins","price":"0"}],"activationPeriod":3600,"lastClaimedTime":4000})",
         nullptr, Tavo::BUY_HIDDEN, "", "", false, false},
    };
    for (const Case& c : cases) {
        // One services object serves all rows, so its answer is set before the row's price look is
        // computed.
        ads.adReady = c.adReady;
        auto data = StoreJson(c.json);
        std::unique_ptr<Tavo::ProductInfo> product;
        // The record itself decides the class, since the free chest's open, ad and hidden states
        // need the ad-purchasable product.
        if (Tavo::ProductInfoGroup::IsAdPurchasableRecord(*data.GetRoot()))
            product = std::make_unique<Tavo::AdPurchasableProductInfo>();
        else
            product = std::make_unique<Tavo::ProductInfo>();
        ASSERT_TRUE(product->Deserialize(data.GetRoot())) << c.json;
        if (c.storePrice) {
            // Both real-money rows carry the same number, 4.99, so they differ in the price text
            // alone: the one with a leading sign keeps it, the one with a trailing sign shows the
            // bare number.
            const Tavo::PlatformProductRecord record{product->GetStoreProductId(), L"", L"", c.storePrice, 4.99f};
            product->SetStoreProductInfo(&record);
        }
        const Tavo::ProductPriceLook look = Tavo::ComputeProductPriceLook(*product);
        EXPECT_EQ(look.state, c.state) << c.json;
        EXPECT_EQ(look.price, c.price) << c.json;
        EXPECT_EQ(look.struckOut, c.struckOut) << c.json;
        EXPECT_EQ(look.discounted, c.discounted) << c.json;
    }
    Tavo::AdPurchasableProductInfo::SetServices(nullptr);
}

// Compares the chest page under three conditions: a catalogue that names no tutorial chest, one
// that names it while the tutorial isn't running, and the same one during the tutorial's flow.
TEST_F(StoreScreensTest, TheChestPageShowsTheTutorialsFreeChestOnlyDuringItsFlow)
{
    TapCentre(Find<cocos2d::ui::Button>("Home", "Btn_Store"));
    Frames(30);
    Tavo::StoreScene* store = Root<Tavo::StoreScene>("Store");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetTabButton("chest"), Find<cocos2d::ui::Button>("Store", "Layer_Btn_Chests"));
    // A key that matches no tab gives null, not some default button.
    EXPECT_EQ(store->GetTabButton("none"), nullptr);

    // Every fill of the chest page says so, tutorial chest or not.
    ScreenMessageLog log({Tavo::StoreMessages::kChestTabFilled});
    store->ShowTab("chest");
    Frames(30);
    ASSERT_EQ(store->GetCells().size(), 1u);
    EXPECT_EQ(store->FindTutorialProductElement(), nullptr);  // the catalogue names no tutorial chest
    EXPECT_EQ(log.Count(Tavo::StoreMessages::kChestTabFilled), 1);

    // A catalogue naming its tutorial chest f1 beside another free chest f2.
    std::string catalogue = kScreensCatalogue;
    // Goes in just before the product list, so the tutorial's chest is named by a field of the
    // catalogue and not by the chest's own record.
    catalogue.insert(catalogue.find(R"("products")"), R"("ftuefreechestsku":"f1",)");
    // The opening text of the paid chest's record marks the place for the new ones. It is searched
    // for again in each round, so the order becomes f1, f2, k1.
    const std::string paid = R"({"sku":"k1","type":"chest")";
    for (const char* sku : {"f1", "f2"})
        catalogue.insert(catalogue.find(paid), std::string(R"({"sku":")") + sku +
                                                   R"(","type":"chest","title":"Free Chest",)"
                                                   R"("cost":[{"currencyType":"coins","price":"0"}],)"
                                                   R"("activationPeriod":3600,"lastClaimedTime":0},)");
    controller->OnProductListReceived(catalogue);
    platform->Update();
    // Closes the store and opens it again on the chest tab before reading the product ids, so the
    // page is filled anew under the conditions of the moment. If no store comes up the list is
    // empty and the comparison fails without a crash.
    const auto chestSkus = [this] {
        manager->ClosePopup("Store");
        Frames(60);
        controller->OpenStore("chest", "test", false);
        Frames(30);
        std::vector<std::string> skus;
        Tavo::StoreScene* shown = Root<Tavo::StoreScene>("Store");
        if (shown)
            for (Tavo::StoreDialogElement* cell : shown->FindTab("chest")->GetCells())
                skus.push_back(cell->GetProduct()->GetSku());
        return skus;
    };
    // Outside the tutorial the tutorial's chest is left out.
    EXPECT_EQ(chestSkus(), (std::vector<std::string>{"f2", "k1"}));
    ASSERT_NE(Root<Tavo::StoreScene>("Store"), nullptr);
    EXPECT_EQ(Root<Tavo::StoreScene>("Store")->FindTutorialProductElement(), nullptr);
    // In its flow it comes first and the other free chest is left out.
    GetFeatureServices().isFreeChestTutorialCurrent = [] { return true; };
    EXPECT_EQ(chestSkus(), (std::vector<std::string>{"f1", "k1"}));
    // Looked up again because the earlier pointer belongs to a store popup that has been closed
    // since.
    store = Root<Tavo::StoreScene>("Store");
    Tavo::StoreDialogElement* chest = store->FindTutorialProductElement();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest, store->GetCells()[0]);
    // One fill from the first ShowTab and one from each of the two reopenings make three.
    EXPECT_EQ(log.Count(Tavo::StoreMessages::kChestTabFilled), 3);
    ASSERT_NE(chest->GetBuyButton(), nullptr);
    EXPECT_NE(chest->GetBuyButton()->GetTutorialElement(0), nullptr);
}

// The prefix is the text before the first digit, so "US$4.99" gives "US$". A sign after the
// number, here the euro sign in UTF-8, doesn't count, and a bare number gives an empty prefix.
TEST_F(StoreScreensTest, PricePrefixes)
{
    EXPECT_EQ(Tavo::PriceTextPrefix("US$4.99"), "US$");
    EXPECT_EQ(Tavo::PriceTextPrefix("4,99 \xE2\x82\xAC"), "");
    EXPECT_EQ(Tavo::PriceTextPrefix("499"), "");
}

// Every button of the free-coins popup is heard as a tap (besides the popup framework's closing
// sound): the ad's after it has started, the box's as it opens, the bank's and the cancel's.
TEST_F(StoreScreensTest, EachButtonOfTheFreeCoinsPopupIsHeardAsATap)
{
    std::vector<std::string> order;
    GetFreeCoinsPopupServices().showRewardedAd = [&](std::function<void(bool, int64_t)> done) {
        // Notes how many sounds had played when the ad started; zero proves that the tap sound
        // comes after the start.
        order.push_back("ad with " + std::to_string(sounds.size()) + " sounds");
        // Answers within the call, so the reward is already there when the tap has been handled
        // and the box can be tapped next.
        done(true, 300);
    };
    GetFreeCoinsPopupServices().flushUserReports = [] {};
    // Clears the log, taps one button and lets the popup settle, then returns the sounds without
    // the framework's closing sound, so a closing button and a button that stays open can be held
    // to the same expectation.
    const auto heard = [this](const char* button) {
        sounds.clear();
        TapCentre(Find<cocos2d::ui::Widget>("OfferWallPopup", button));
        Frames(30);
        std::vector<std::string> own = sounds;
        std::erase_if(own, [](const std::string& s) { return s == "Play_generic_close"; });
        return own;
    };
    using Sounds = std::vector<std::string>;
    // Either button ends the popup, so each one needs a round of its own with a freshly shown
    // popup.
    for (const char* closing : {"Btn_BankIt", "Btn_Cancel"}) {
        SCOPED_TRACE(closing);
        sounds.clear();
        order.clear();
        manager->ShowPopup("OfferWallPopup");
        Frames(30);
        ASSERT_NE(Root<CSFreeCoinsPopup>("OfferWallPopup"), nullptr);
        EXPECT_EQ(heard("Btn_WatchAd"), Sounds{"Play_generic_tap"});
        EXPECT_EQ(order, Sounds{"ad with 0 sounds"});
        EXPECT_EQ(heard("Btn_Gacha_Box_close"), Sounds{"Play_generic_tap"});
        EXPECT_EQ(heard(closing), Sounds{"Play_generic_tap"});
        EXPECT_FALSE(manager->IsPopupQueued("OfferWallPopup"));
    }
    // Puts a default service table back, since the lambdas refer to locals of this test.
    GetFreeCoinsPopupServices() = FreeCoinsPopupServices();
}

// Presses the bank function before anything is earned, twice after the ad and once more through
// the button. Only the first press with coins waiting may change the balance.
TEST_F(StoreScreensTest, BankingFreeCoinsCreditsThemOnceAndSendsMessage36)
{
    GetFreeCoinsPopupServices().showRewardedAd = [](std::function<void(bool, int64_t)> done) { done(true, 4000); };
    int flushes = 0;
    GetFreeCoinsPopupServices().flushUserReports = [&flushes] { ++flushes; };
    // Only the popup's own announcement counts here, not the account's.
    Tavo::CurrencyManager::GetInstance().SetServices(Tavo::CurrencyAccountServices());
    manager->ShowPopup("OfferWallPopup");
    Frames(30);
    auto* popup = Root<CSFreeCoinsPopup>("OfferWallPopup");
    ASSERT_NE(popup, nullptr);
    const auto frames = [this](int n) { Frames(n); };
    ExpectPlaysOn(popup, popup->GetTimeline(), "animation_Offer", frames);
    // Set up once the popup is open, so every balance message counted from here on belongs to the
    // banking steps.
    MessageCounter messages({Tavo::StoreMessages::kCurrencyDisplayChanged});

    popup->BankCoins();  // nothing earned yet: nothing credited, no message
    EXPECT_EQ(messages.Count(Tavo::StoreMessages::kCurrencyDisplayChanged), 0);

    TapCentre(Find<cocos2d::ui::Button>("OfferWallPopup", "Btn_WatchAd"));
    Frames(2);
    EXPECT_EQ(popup->GetEarnedCoins(), 4000);
    EXPECT_EQ(popup->GetEarnedText(), "4,000");
    // The earned reward waits to be tapped; the tap reveals it.
    ExpectPlaysOn(popup, popup->GetTimeline(), "animation_RewardTap", frames);
    TapCentre(Find<cocos2d::ui::ImageView>("OfferWallPopup", "Btn_Gacha_Box_close"));
    Frames(1);
    ExpectPlaysOn(popup, popup->GetTimeline(), "animation_RewardReveal", frames);
    popup->BankCoins();
    popup->BankCoins();  // a second press credits nothing
    EXPECT_EQ(messages.Count(Tavo::StoreMessages::kCurrencyDisplayChanged), 1);
    // The message carries the new total, 100 + 4,000, and not the amount earned.
    EXPECT_EQ(messages.totals, std::vector<int64_t>{4100});
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(0), 4100);
    // The earned amount is emptied by banking, which leaves nothing for a further press to credit.
    EXPECT_EQ(popup->GetEarnedCoins(), 0);
    ASSERT_FALSE(host->events.empty());
    EXPECT_EQ(host->events.back().first, 3730);
    EXPECT_EQ(host->events.back().second[3], "0");

    // The button banks, sends the unreported change and closes the popup.
    TapCentre(Find<cocos2d::ui::Button>("OfferWallPopup", "Btn_BankIt"));
    Frames(30);
    // The count runs over the whole test, so one flush means that the button sent the report and
    // the direct calls before it didn't.
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(manager->IsPopupQueued("OfferWallPopup"));
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(0), 4100);
}

// A purchase that ends while the screens change state: its result
// waits for the main menu, which shows it once it is free, and shows it once.
TEST_F(StoreScreensTest, APurchaseEndingWhileTheScreensChangeStateIsShownOnceTheMenuIsFree)
{
    // Bought without the store's screen, whose page clock the store's other tests share.
    PurchaseInfo* purchase = controller->PurchaseProduct("c1", PurchaseInfo::kCurrency, nullptr, "", false);
    ASSERT_NE(purchase, nullptr);
    Frames(2);
    manager->GoToScene("MainMenu", false);
    // The purchase has to end inside the change of state, so the phase is checked before the
    // payment and again after the server's answer; otherwise the waiting would go untested.
    ASSERT_EQ(manager->GetPhase(), 1);
    EXPECT_EQ(platform->Update(), 1);
    EXPECT_EQ(host->RunQueued(), std::vector<std::string>{"ValidateReceipt"});
    ASSERT_TRUE(purchase->IsRewarded());
    // The store's result, handed to its dialog as the program's store host does.
    ASSERT_EQ(host->resultDialogs, std::vector<std::string>{purchase->transactionId});
    ASSERT_EQ(manager->GetPhase(), 1);
    Tavo::PurchaseRewardDialogHelper::ShowPurchaseStateChangedMessage(purchase);
    // Steps until the phase is back at 0 and the transition is over, at most 600 frames, so a
    // change that never ends fails the checks below and doesn't hang the test.
    for (int i = 0; i < 600 && (manager->GetPhase() != 0 || manager->IsTransitionBusy()); ++i)
        Frame();
    ASSERT_EQ(manager->GetTopViewName(), "MainMenu");
    EXPECT_TRUE(manager->GetPopupQueueNames().empty()) << "shown before the menu was free";

    // The menu, free, shows what waits for it.
    manager->ShowPendingPopups();
    Frames(30);
    ASSERT_EQ(manager->GetPopupQueueNames(), std::vector<std::string>{"GenericPopup"});
    CocosView* popup = manager->GetView("GenericPopup");
    ASSERT_TRUE(popup && popup->IsRootVisible());
    auto* info = dynamic_cast<CocosGenericPopUpInfo*>(popup->userData.get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->message, "Your purchase was successful.");
    // A second request finds nothing left waiting: the queue still holds the one popup already on
    // show.
    manager->ShowPendingPopups();
    EXPECT_EQ(manager->GetPopupQueueNames().size(), 1u);
}

}  // namespace store_screens_test
