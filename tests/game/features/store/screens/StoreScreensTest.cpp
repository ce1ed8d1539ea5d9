// The store's screens under the headless engine: the store popup on a catalogue fixture, its
// cells and price buttons, a purchase through the stand-in platform store and the loopback game
// server, and the free-coins popup.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/features/store/StoreController.h"
#include "game/features/store/screens/CSFreeCoinsPopup.h"
#include "game/features/store/screens/ProductBuyButton.h"
#include "game/features/store/screens/StoreDialogElement.h"
#include "game/features/store/screens/StoreItemPurchasePopup.h"
#include "game/features/store/screens/StoreScene.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/menus/MenuFrame.h"
#include "platform/linux/StandInStore.h"
#include "tests/game/features/store/StoreJsonFixture.h"
#include "tests/game/features/store/StoreTestHost.h"
#include "tests/game/net/requests/RequestTestFixture.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace store_screens_test {

using Tavo::PurchaseInfo;
using Tavo::StandInStore;

const char* const kScreensCatalogue = R"({"result":"success","products":[
  {"type":"coins","groups":[{"name":"REGULAR","skus":[
     {"sku":"c1","type":"coins","title":"Pile of Coins","description":"500 coins","price_usd":"4.99"},
     {"sku":"c2","type":"coins","title":"Heap of Coins","price_usd":"9.99","label":"Best Deal"},
     {"sku":"g1","type":"coins","title":"Sack of Coins","cost":[{"currencyType":"currency1","price":"30"}]}]}]},
  {"type":"currency1","groups":[{"name":"BARS","skus":[
     {"sku":"b1","type":"currency1","title":"Gold Bars","price_usd":"1.99"}]}]}]})";

constexpr const char* kScreensPrefix = "org.example.game";

std::string ScreensStoreId(const char* category, const char* sku)
{
    return std::string(kScreensPrefix) + "." + category + "." + sku;
}

// The clock and ad rules of the free products in the price-mode table.
class TableAdServices : public Tavo::IAdProductServices {
public:
    double GetAppTime() const override { return 5000.0; }
    bool IsCurrentPlayerSpender() const override { return false; }
    int32_t GetFreeStoreAdLimit(bool) const override { return 3; }
    std::optional<Tavo::FreeProductClaim> FindFreeProductClaim(const std::string&) const override
    {
        return std::nullopt;
    }
    void RecordAdWatched(const std::string&, int64_t) override {}
    void RecordClaim(const std::string&, int64_t) override {}
    bool IsAdFrequencyEnabled() const override { return true; }
    bool IsRewardedAdAvailable(int32_t) const override { return adReady; }
    bool adReady = true;
    void TrackAdWatchState(int32_t, int32_t, bool) override {}
};

// The store test host, showing the store views in the scene manager as the application does.
class ScreensStoreHost : public StoreTest::TestStoreHost {
public:
    using TestStoreHost::TestStoreHost;
    std::vector<std::string> opened;  // "view tab source"
    void ShowStoreView(const std::string& view, const std::string& tab, const std::string& source, bool flag) override
    {
        opened.push_back(view + " " + tab + " " + source);
        CocosSceneManager::GetInstance()->ShowPopup(view, std::make_shared<Tavo::StoreOpeningViewData>(tab, source, flag));
    }
    bool IsPopupQueued(const std::string& view) const override
    {
        return CocosSceneManager::GetInstance()->IsPopupQueued(view);
    }
    void ClosePopup(const std::string& view) override { CocosSceneManager::GetInstance()->ClosePopup(view); }
    void ShowProductInfo(std::unique_ptr<Tavo::ProductInfo> product) override
    {
        CocosSceneManager::GetInstance()->ShowPopup("StandaloneProductInfo",
                                                    std::make_shared<Tavo::ProductViewData>(std::move(product)));
    }
};

class MessageCounter : public QZ::Messaging::IHandler {
public:
    explicit MessageCounter(std::vector<int32_t> ids) : m_ids(std::move(ids))
    {
        for (int32_t id : m_ids) QZ::Messaging::GetDispatcher()->Subscribe(this, id, 100);
    }
    ~MessageCounter() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
    bool HandleMessage(int32_t id, void* payload) override
    {
        seen.push_back(id);
        if (id == Tavo::StoreMessages::kBuyProduct && payload)
            skus.push_back(static_cast<Tavo::ProductInfo*>(payload)->GetSku());
        if (id == Tavo::StoreMessages::kCurrencyDisplayChanged && payload)
            totals.push_back(static_cast<CLCurrencyPanel::BalanceChange*>(payload)->total);
        return true;
    }
    int Count(int32_t id) const { return static_cast<int>(std::count(seen.begin(), seen.end(), id)); }
    std::vector<int32_t> seen;
    std::vector<std::string> skus;
    std::vector<int64_t> totals;

private:
    std::vector<int32_t> m_ids;
};

// The headless engine with the store views, a store controller on the catalogue fixture, the
// stand-in platform store and the loopback game server granting 500 coins per receipt.
class StoreScreensTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(server.Start());
        driver = NetTest::MakeHttpDriver();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(driver.get());
        network = std::make_unique<Tavo::NetworkServiceManager>(driver.get());
        urls = std::make_shared<Tavo::URLManager>(Tavo::URLManager::RegistryWriter());
        urls->SetLoopbackEnvironment(server.GetPort());
        server.AddRoute("iosUniversal/validateReciptV2.php", [this](const TavoTest::ServerRequest& request,
                                                                    TavoTest::GameServer&) {
            const std::string receipt = StoreJson(request.body).GetString("$.receipt", "");
            const size_t first = receipt.find(':');
            const size_t second = receipt.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos)
                return TavoTest::ServerReply::Error(100);
            serverCoins += 500;
            return TavoTest::ServerReply::Json("{\"result\":\"success\",\"wallet\":{\"coins\":" +
                                               std::to_string(serverCoins) + "},\"transactions\":[{\"order_id\":\"" +
                                               receipt.substr(first + 1, second - first - 1) +
                                               "\",\"coins_bought\":500}]}");
        });

        server.AddRoute("kruspV2/purchaseCurrency.php", [this](const TavoTest::ServerRequest& request,
                                                               TavoTest::GameServer&) {
            if (request.Param("sku") != "g1" || serverGoldBars < 30)
                return TavoTest::ServerReply::Json(
                    R"({"result":"success","status":"error","reason":"Insufficient balance"})");
            serverGoldBars -= 30;
            serverCoins += 1000;
            return TavoTest::ServerReply::Json("{\"result\":\"success\",\"status\":\"successfull\",\"wallet\":{\"coins\":" +
                                               std::to_string(serverCoins) + ",\"currency1\":" +
                                               std::to_string(serverGoldBars) + "},\"rewards\":{\"coins_bought\":1000}}");
        });
        Tavo::ProductInfo::SetStoreIdPrefix(kScreensPrefix);
        Tavo::CurrencyManager& currencies = Tavo::CurrencyManager::GetInstance();
        Tavo::CurrencyAccountServices accounts;
        accounts.changed = [](int32_t type, int64_t shown, bool animate) {
            Tavo::AnnounceCurrencyDisplay(type, shown, animate);
        };
        currencies.SetServices(accounts);
        for (int32_t type = 0; type < 4; ++type) {
            currencies.SetBalance(type, 0);
            currencies.ClearPendingAmount(type);
        }
        currencies.SetBalance(0, serverCoins);
        currencies.SetBalance(1, serverGoldBars);
        host = std::make_unique<ScreensStoreHost>(
            [this](Tavo::IDataTask& task) {
                task.Update(driver.get());
                NetTest::RunUntil(*driver, [&] { return task.GetStatus() >= Tavo::TASK_DONE; }, 10.0);
            },
            network.get(), urls);
        platform = std::make_unique<StandInStore>(std::vector<Tavo::PlatformProductRecord>{
            {ScreensStoreId("coins", "c1"), L"Pile", L"", L"$4.99", 4.99f},
            {ScreensStoreId("coins", "c2"), L"Heap", L"", L"$9.99", 9.99f},
            {ScreensStoreId("goldbars", "b1"), L"Bars", L"", L"$1.99", 1.99f}});
        controller = std::make_unique<Tavo::StoreController>(*host, *platform, nullptr, currencies);
        Tavo::StoreController::SetInstance(controller.get());
        controller->OnProductListReceived(kScreensCatalogue);
        platform->Update();
        ASSERT_TRUE(controller->GetProductCatalogue().IsLoaded());

        GetFeatureServices() = FeatureServices();
        GetFeatureServices().currencyBalance = [](int currency) {
            const Tavo::CurrencyManager& c = Tavo::CurrencyManager::GetInstance();
            return c.GetBalance(currency) + c.GetPendingAmount(currency);
        };
        Tavo::RegisterStoreScreenReaders();
        Tavo::InstallStoreEntryPoints(controller.get());
        manager = StartManager(RegistryJson({
            ViewJson("BG", "Common/Scene_BG.csb", "SplashState", R"("zDepth":"Farthest")"),
            ViewJson("CurrencyPanel", "Common/Scene_Currency_Panel.csb", "SplashState", R"("zDepth":"Near")"),
            ViewJson("Home", "Common/Scene_BG.csb", "SplashState", R"("showCurrencyPanel":true)"),
            ViewJson("Store", "Scene_Store/Scene_Store.csb", "SplashState",
                     R"("isPopup":true,"zDepth":"Near","showCurrencyPanel":true)"),
            ViewJson("OfferWallPopup", "Scene_Offerwall/Scene_Offerwall.csb", "SplashState",
                     R"("isPopup":true,"zDepth":"Near")"),
            ViewJson("StandaloneProductInfo", "Scene_Store/Scene_ProductInfo.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")"),
            ViewJson("OutofCurrency", "Common/Scene_OutOfCurrency.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")"),
            ViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")"),
        }));
        manager->GoToScene("Home", false);
        Frames(30);
    }

    void TearDown() override
    {
        Tavo::InstallStoreEntryPoints(nullptr);
        GetFeatureServices() = FeatureServices();
        GetFreeCoinsPopupServices() = FreeCoinsPopupServices();
        ScreenTest::TearDown();
        controller.reset();
        host.reset();
        Tavo::CurrencyManager::GetInstance().SetServices(Tavo::CurrencyAccountServices());
        network.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(nullptr);
        driver.reset();
        server.Stop();
    }

    // Opens the store through the currency panel's "+" of coins.
    Tavo::StoreScene* OpenFromCurrencyPanel()
    {
        CocosView* panel = manager->GetView("CurrencyPanel");
        EXPECT_TRUE(panel && panel->root) << "no currency panel";
        auto* add = Find<cocos2d::ui::Button>("CurrencyPanel", "AddCoins");
        EXPECT_TRUE(add && add->isVisible()) << "no store entry on the currency panel";
        if (!add) return nullptr;
        TapCentre(add);
        Frames(30);
        return Root<Tavo::StoreScene>("Store");
    }
    std::string ShownCoins() { return Find<cocos2d::ui::Text>("CurrencyPanel", "Text_Coin")->getString(); }

    int64_t serverCoins = 100;
    int64_t serverGoldBars = 40;
    TavoTest::GameServer server;
    std::unique_ptr<Tavo::CurlHttpDriver> driver;
    std::unique_ptr<Tavo::NetworkServiceManager> network;
    std::shared_ptr<Tavo::URLManager> urls;
    NetTest::FakeRequestEnvironment environment;
    NetTest::ScopedRequestEnvironment scopedEnvironment{&environment};
    std::unique_ptr<ScreensStoreHost> host;
    std::unique_ptr<StandInStore> platform;
    std::unique_ptr<Tavo::StoreController> controller;
    CocosSceneManager* manager = nullptr;
};

TEST_F(StoreScreensTest, CurrencyPanelOpensTheStoreOnTheCoinsTabOfTheCatalogue)
{
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(host->opened, std::vector<std::string>{"Store coins CURRENCY_PANEL"});
    EXPECT_EQ(store->GetCurrentTabIndex(), 2);
    ASSERT_EQ(store->GetCells().size(), 3u);
    std::vector<std::string> titles;
    for (Tavo::StoreDialogElement* cell : store->GetCells()) {
        titles.push_back(cell->GetProduct()->GetTitle());
        EXPECT_EQ(cell->GetDisplayMode(), Tavo::StoreDialogElement::kPurchasable);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Heap of Coins", "Pile of Coins", "Sack of Coins"}));
    EXPECT_EQ(store->GetCells()[2]->GetBuyButton()->GetState(), Tavo::BUY_CURRENCY);
    EXPECT_EQ(store->GetCells()[2]->GetBuyButton()->GetPriceText(), "30.0");
    EXPECT_EQ(store->GetCells()[0]->GetBuyButton()->GetPriceText(), "$9.99");
    EXPECT_EQ(store->GetCartInstanceId().size(), 32u);

    // The gold-bar tab refills the one list.
    TapCentre(Find<cocos2d::ui::Button>("Store", "Layer_Btn_Chips"));
    Frames(2);
    ASSERT_EQ(store->GetCells().size(), 1u);
    EXPECT_EQ(store->GetCells()[0]->GetProduct()->GetSku(), "b1");
}

TEST_F(StoreScreensTest, TopBarAndOutOfCurrencyMomentsOpenTheStore)
{
    TapCentre(Find<cocos2d::ui::Button>("Home", "Btn_Store"));
    Frames(30);
    ASSERT_EQ(host->opened, std::vector<std::string>{"Store  STORE_BUTTON"});
    ASSERT_NE(Root<Tavo::StoreScene>("Store"), nullptr);
    EXPECT_EQ(Root<Tavo::StoreScene>("Store")->GetCurrentTabIndex(), 0);
    manager->ClosePopup("Store");
    Frames(60);

    manager->ShowPopup("OutofCurrency", std::make_shared<Tavo::OutOfCurrencyViewData>("coins", "Finishers"));
    Frames(30);
    EXPECT_EQ(Find<cocos2d::ui::Text>("OutofCurrency", "Text_Title")->getString(), "NOT ENOUGH COINS");
    TapCentre(Find<cocos2d::ui::Button>("OutofCurrency", "Btn_Store"));
    Frames(60);
    EXPECT_EQ(host->opened.back(), "Store coins Finishers");
    EXPECT_FALSE(manager->IsPopupQueued("OutofCurrency"));
    ASSERT_NE(Root<Tavo::StoreScene>("Store"), nullptr);
    EXPECT_EQ(Root<Tavo::StoreScene>("Store")->GetCurrentTabIndex(), 2);
}

TEST_F(StoreScreensTest, CellTapPostsMessage75AndThePurchaseRaisesTheShownBalanceToTheServerTotal)
{
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(ShownCoins(), "100");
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
    EXPECT_EQ(messages.skus.size(), 2u);
    EXPECT_EQ(controller->GetPurchaseObserver().GetCurrentPurchase(), purchase);
    EXPECT_TRUE(manager->IsPopupQueued("GenericPopup"));
    EXPECT_EQ(platform->Update(), 1);  // one payment only
    EXPECT_EQ(host->RunQueued(), std::vector<std::string>{"ValidateReceipt"});
    Frames(2);

    EXPECT_TRUE(purchase->IsRewarded());
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(0), 600);
    ASSERT_FALSE(messages.totals.empty());
    EXPECT_EQ(messages.totals.back(), 600);
    EXPECT_EQ(ShownCoins(), "600");
    EXPECT_EQ(controller->GetPurchaseObserver().GetCurrentPurchase(), nullptr);
}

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

    MessageCounter messages({Tavo::StoreMessages::kBuyProduct});
    TapCentre(Find<cocos2d::ui::Button>("StandaloneProductInfo", "BuyButton"));
    Frames(30);
    EXPECT_EQ(messages.skus, std::vector<std::string>{"g1"});
    EXPECT_FALSE(manager->IsPopupQueued("StandaloneProductInfo"));
    PurchaseInfo* purchase = controller->GetPurchaseObserver().GetCurrentPurchase();
    ASSERT_NE(purchase, nullptr);
    host->RunQueued();
    Frames(2);
    EXPECT_TRUE(purchase->IsRewarded());
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(1), 10);
    EXPECT_EQ(ShownCoins(), "1,100");
}

TEST_F(StoreScreensTest, BackKeyClosesTheStoreOnlyWhenNoPurchaseRuns)
{
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    TapCentre(store->GetCells()[0]->GetItemPanel());
    Frames(2);
    EXPECT_TRUE(store->OnBackKey());
    Frames(30);
    EXPECT_TRUE(manager->IsPopupQueued("Store"));
    platform->Update();
    host->RunQueued();
    EXPECT_TRUE(store->OnBackKey());
    Frames(60);
    EXPECT_FALSE(manager->IsPopupQueued("Store"));
}

TEST_F(StoreScreensTest, BuyButtonShowsThePriceModeOfEachProduct)
{
    TableAdServices ads;
    Tavo::AdPurchasableProductInfo::SetServices(&ads);
    struct Case {
        const char* json;
        const wchar_t* storePrice;  // null: not a platform product
        int state;
        const char* price;
        const char* struckOut;
        bool discounted;
        bool adReady = true;
    };
    const Case cases[] = {
        {R"({"sku":"r1","type":"coins","price_usd":"4.99","discount":"50"})", L"$4.99", Tavo::BUY_REAL_MONEY, "$4.99",
         "$9.98", true},
        {R"({"sku":"r2","type":"coins","price_usd":"4.99"})", L"4,99 \u20ac", Tavo::BUY_REAL_MONEY, "4.99", "4.99",
         false},
        {R"({"sku":"g1","type":"coins","cost":[{"currencyType":"coins","price":"25000","discount":"25"}]})", nullptr,
         Tavo::BUY_CURRENCY, "25.0k", "33.3k", true},
        {R"({"sku":"g2","type":"coins","cost":[{"currencyType":"currency1","price":"500"}]})", nullptr,
         Tavo::BUY_CURRENCY, "500.0", "500.0", false},
        {R"({"sku":"f1","type":"chest","cost":[{"currencyType":"coins","price":"0"}],"activationPeriod":3600,"lastClaimedTime":0})",
         nullptr, Tavo::BUY_OPEN, "OPEN", "", false},
        {R"({"sku":"f2","type":"chest","cost":[{"currencyType":"coins","price":"0"}],"activationPeriod":3600,"lastClaimedTime":4000})",
         nullptr, Tavo::BUY_WATCH_AD, "", "", false},
        {R"({"sku":"f3","type":"chest","cost":[{"currencyType":"coins","price":"0"}],"activationPeriod":3600,"lastClaimedTime":4000})",
         nullptr, Tavo::BUY_HIDDEN, "", "", false, false},
    };
    for (const Case& c : cases) {
        ads.adReady = c.adReady;
        auto data = StoreJson(c.json);
        std::unique_ptr<Tavo::ProductInfo> product;
        if (Tavo::ProductInfoGroup::IsAdPurchasableRecord(*data.GetRoot()))
            product = std::make_unique<Tavo::AdPurchasableProductInfo>();
        else
            product = std::make_unique<Tavo::ProductInfo>();
        ASSERT_TRUE(product->Deserialize(data.GetRoot())) << c.json;
        if (c.storePrice) {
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

TEST_F(StoreScreensTest, ShortPriceNumbersAndPricePrefixes)
{
    const std::pair<int32_t, const char*> numbers[] = {{0, "0.0"},       {500, "500.0"},     {9999, "9999.0"},
                                                       {25000, "25.0k"}, {123456, "123.5k"}, {1500000, "1.5M"},
                                                       {-25000, "-25.0k"}};
    for (const auto& [value, text] : numbers) EXPECT_EQ(Tavo::ShortPriceNumber(value), text) << value;
    EXPECT_EQ(Tavo::PriceTextPrefix("US$4.99"), "US$");
    EXPECT_EQ(Tavo::PriceTextPrefix("4,99 \xE2\x82\xAC"), "");
    EXPECT_EQ(Tavo::PriceTextPrefix("499"), "");
}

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
    MessageCounter messages({Tavo::StoreMessages::kCurrencyDisplayChanged});

    popup->BankCoins();  // nothing earned yet: nothing credited, no message
    EXPECT_EQ(messages.Count(Tavo::StoreMessages::kCurrencyDisplayChanged), 0);

    TapCentre(Find<cocos2d::ui::Button>("OfferWallPopup", "Btn_WatchAd"));
    Frames(2);
    EXPECT_EQ(popup->GetEarnedCoins(), 4000);
    EXPECT_EQ(popup->GetEarnedText(), "4,000");
    popup->BankCoins();
    popup->BankCoins();  // a second press credits nothing
    EXPECT_EQ(messages.Count(Tavo::StoreMessages::kCurrencyDisplayChanged), 1);
    EXPECT_EQ(messages.totals, std::vector<int64_t>{4100});
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(0), 4100);
    EXPECT_EQ(popup->GetEarnedCoins(), 0);
    ASSERT_FALSE(host->events.empty());
    EXPECT_EQ(host->events.back().first, 3730);
    EXPECT_EQ(host->events.back().second[3], "0");

    // The button banks, sends the unreported change and closes the popup.
    TapCentre(Find<cocos2d::ui::Button>("OfferWallPopup", "Btn_BankIt"));
    Frames(30);
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(manager->IsPopupQueued("OfferWallPopup"));
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(0), 4100);
}

}  // namespace store_screens_test
