#pragma once

// The headless engine with the store's views, a store controller on a catalogue fixture, the
// stand-in platform store and a loopback game server, shared by the store screens' tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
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
#include "services/linux/StandInStore.h"
#include "tests/game/features/store/StoreJsonFixture.h"
#include "tests/game/features/store/StoreTestHost.h"
#include "tests/game/net/requests/RequestTestFixture.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace store_screens_test {

// The timeline runs on the node, plays the named animation of its layout and moves on from the
// frame it was at.
inline void ExpectPlaysOn(cocos2d::Node* node, cocostudio::timeline::ActionTimeline* timeline, const std::string& name,
                   const std::function<void(int)>& frames)
{
    // These two checks return from this helper only, not from the calling test. They must come
    // first because the node and timeline are dereferenced below.
    ASSERT_NE(node, nullptr);
    ASSERT_NE(timeline, nullptr) << name;
    const std::vector<cocos2d::Action*> running = node->getRunningActions();
    // The timeline is itself an action, so it is looked up by pointer among the node's running
    // actions; another timeline playing the same animation would not count.
    EXPECT_NE(std::find(running.begin(), running.end(), timeline), running.end()) << name;
    EXPECT_EQ(timeline->getPlayingName(), name);
    EXPECT_TRUE(timeline->isPlaying()) << name;
    // The frame is read before and after three ticks. For an animation spanning frames 10 to 40
    // that stood at 12, the new frame must differ from 12 and still lie within 10 to 40.
    const int before = timeline->getCurrentFrame();
    frames(3);
    EXPECT_NE(timeline->getCurrentFrame(), before) << name;
    EXPECT_GE(timeline->getCurrentFrame(), timeline->getAnimationInfo(name).startIndex) << name;
    EXPECT_LE(timeline->getCurrentFrame(), timeline->getAnimationInfo(name).endIndex) << name;
}

using Tavo::PurchaseInfo;
using Tavo::StandInStore;

const char* const kScreensCatalogue = R"({"result":"success","products":[
  {"type":"coins","groups":[{"name":"REGULAR","skus":[
     {"sku":"c1","type":"coins","title":"Pile of Coins","description":"500 coins","price_usd":"4.99"},
     {"sku":"c2","type":"coins","title":"Heap of Coins","price_usd":"9.99","label":"best_deal"},
     {"sku":"g1","type":"coins","title":"Sack of Coins","cost":[{"currencyType":"currency1","price":"30"}]}]}]},
  {"type":"currency1","groups":[{"name":"BARS","skus":[
     {"sku":"b1","type":"currency1","title":"Gold Bars","price_usd":"1.99"}]}]},
  {"type":"chest","groups":[{"name":"CHESTS","skus":[
     {"sku":"k1","type":"chest","title":"Gem Chest","description":"Coins, bars and a rare gem","showInfoIcon":"1",
      "cost":[{"currencyType":"currency1","price":"20"}],
      "rewards":{"guaranteed":[{"type":"coins","amount":100},{"type":"currency1","amount":5},
                               {"type":"gem","name":"Flame","amount":1,"isExclusive":true}],
                 "variable":[{"drawCount":1,"choices":[{"type":"coins","amount":1000,"weight":1},
                                                       {"type":"gem","name":"Frost","amount":2,"weight":3}]}]}}]},
    {"name":"WEEKEND_LTO","description":"Sale ends in [TIMER]","nextStart":0,"nextEnd":1800003600,"skus":[
     {"sku":"l1","type":"coins","title":"Sale Coins","cost":[{"currencyType":"currency1","price":"10"}]},
     {"sku":"l2","type":"coins","title":"Sale Heap","cost":[{"currencyType":"currency1","price":"15"}]}]}]}]})";

constexpr const char* kScreensPrefix = "org.example.game";

// Joins prefix, category and sku with dots: "coins" and "c1" give "org.example.game.coins.c1". The
// category is the store's word, not the catalogue type: b1 is of type currency1 but is listed
// under "goldbars".
inline std::string ScreensStoreId(const char* category, const char* sku)
{
    return std::string(kScreensPrefix) + "." + category + "." + sku;
}

// The clock and ad rules of the free products in the price-mode table.
class TableAdServices : public Tavo::IAdProductServices {
public:
    // The clock stands still at 5000, so nothing timed against it moves on while a test runs.
    double GetAppTime() const override { return 5000.0; }
    bool IsCurrentPlayerSpender() const override { return false; }
    int32_t GetFreeStoreAdLimit(bool) const override { return 3; }
    std::optional<Tavo::FreeProductClaim> FindFreeProductClaim(const std::string&) const override
    {
        // No product has a claim on record, and the recording methods below keep nothing, so
        // watching an ad or claiming leaves this answer unchanged.
        return std::nullopt;
    }
    void RecordAdWatched(const std::string&, int64_t) override {}
    void RecordClaim(const std::string&, int64_t) override {}
    bool IsAdFrequencyEnabled() const override { return true; }
    bool IsRewardedAdAvailable(int32_t) const override { return adReady; }
    // The one answer a test can change; the others are fixed.
    bool adReady = true;
    void TrackAdWatchState(int32_t, int32_t, bool) override {}
};

// The store test host, showing the store views in the scene manager as the application does.
class ScreensStoreHost : public StoreTest::TestStoreHost {
public:
    using TestStoreHost::TestStoreHost;
    // Entries are added in the order the views were asked for, and before the popup is shown. The
    // flag is passed to the view but is not part of the text.
    std::vector<std::string> opened;  // "view tab source"
    bool storeNotice = false;
    // The application clock the catalogue picks its running groups by.
    double appTime = 1000.0;
    double GetAppTime() const override { return appTime; }
    void SetStoreNoticeFlag(bool visited) override { storeNotice = visited; }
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
        // The product's ownership moves into the view data, so the caller keeps nothing.
        CocosSceneManager::GetInstance()->ShowPopup("StandaloneProductInfo",
                                                    std::make_shared<Tavo::ProductViewData>(std::move(product)));
    }
};

// Records the chosen messages in arrival order for as long as it lives. It subscribes itself by
// address when built and unsubscribes when destroyed, so keep it in a scope that covers the
// actions under test.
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
        // The payload is an untyped pointer, so its type follows from the message id, and the cast
        // is made only for ids whose payload is known. The sku and total are copied out at once,
        // so nothing here refers to the payload after the call.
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
    // The order matters: the server must run before its port is read, the currencies must hold
    // their balances before the controller is built on them, and the catalogue must be loaded
    // before the scene manager shows a view.
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(server.Start());
        driver = NetTest::MakeHttpDriver();
        // Only a plain pointer is registered here; the fixture owns the driver, so TearDown clears
        // this default before destroying it.
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(driver.get());
        network = std::make_unique<Tavo::NetworkServiceManager>(driver.get());
        urls = std::make_shared<Tavo::URLManager>(Tavo::URLManager::RegistryWriter());
        urls->SetLoopbackEnvironment(server.GetPort());
        server.AddRoute("iosUniversal/validateReciptV2.php", [this](const TavoTest::ServerRequest& request,
                                                                    TavoTest::GameServer&) {
            // A receipt has at least two colons, and the text between the first two is the order
            // id. For "a:77:b" the colons are at 1 and 4, so substr(2, 2) gives "77". With no
            // colon at all, first + 1 wraps to 0 and the second search also finds nothing, so the
            // route refuses it.
            const std::string receipt = StoreJson(request.body).GetString("$.receipt", "");
            const size_t first = receipt.find(':');
            const size_t second = receipt.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos)
                return TavoTest::ServerReply::Error(100, "the test's route refuses it");
            // Each accepted receipt adds 500, whichever product it was for: from the starting 100
            // the wallet reads 600, then 1100.
            serverCoins += 500;
            return TavoTest::ServerReply::Json("{\"result\":\"success\",\"wallet\":{\"coins\":" +
                                               std::to_string(serverCoins) + "},\"transactions\":[{\"order_id\":\"" +
                                               receipt.substr(first + 1, second - first - 1) +
                                               "\",\"coins_bought\":500}]}");
        });

        server.AddRoute("kruspV2/purchaseCurrency.php", [this](const TavoTest::ServerRequest& request,
                                                               TavoTest::GameServer&) {
            // Only g1 is sold here, at 30 bars. With the starting 40 the first purchase leaves 10
            // bars and 1100 coins, and a second is refused because 10 is below 30. A refusal still
            // carries the result "success"; it is the status that says "error".
            if (request.Param("sku") != "g1" || serverGoldBars < 30)
                return TavoTest::ServerReply::Json(
                    R"({"result":"success","status":"error","reason":"Insufficient balance"})");
            serverGoldBars -= 30;
            serverCoins += 1000;
            return TavoTest::ServerReply::Json("{\"result\":\"success\",\"status\":\"successfull\",\"wallet\":{\"coins\":" +
                                               std::to_string(serverCoins) + ",\"currency1\":" +
                                               std::to_string(serverGoldBars) + "},\"rewards\":{\"coins_bought\":1000}}");
        });
        // The same prefix goes into ScreensStoreId, so the ids built from the catalogue can match
        // the platform records below.
        Tavo::ProductInfo::SetStoreIdPrefix(kScreensPrefix);
        Tavo::CurrencyManager& currencies = Tavo::CurrencyManager::GetInstance();
        Tavo::CurrencyAccountServices accounts;
        accounts.changed = [](int32_t type, int64_t shown, bool animate) {
            Tavo::AnnounceCurrencyDisplay(type, shown, animate);
        };
        currencies.SetServices(accounts);
        // The currency manager is shared by the whole process, so balances and pending amounts
        // left by an earlier test are cleared for types 0 to 3. Type 0 (coins) and type 1 (bars)
        // then start at the server's own totals.
        for (int32_t type = 0; type < 4; ++type) {
            currencies.SetBalance(type, 0);
            currencies.ClearPendingAmount(type);
        }
        currencies.SetBalance(0, serverCoins);
        currencies.SetBalance(1, serverGoldBars);
        // The host's task runner works synchronously: it starts the task on the driver, then pumps
        // the driver until the task reaches TASK_DONE or a later status, or 10 seconds pass. A
        // request made through the host has therefore normally finished when the call returns.
        host = std::make_unique<ScreensStoreHost>(
            [this](Tavo::IDataTask& task) {
                task.Update(driver.get());
                NetTest::RunUntil(*driver, [&] { return task.GetStatus() >= Tavo::TASK_DONE; }, 10.0);
            },
            network.get(), urls);
        // Only the three dollar-priced products are listed. Each id must equal the one
        // ScreensStoreId builds for its category and sku.
        platform = std::make_unique<StandInStore>(std::vector<Tavo::PlatformProductRecord>{
            {ScreensStoreId("coins", "c1"), L"Pile", L"", L"$4.99", 4.99f},
            {ScreensStoreId("coins", "c2"), L"Heap", L"", L"$9.99", 9.99f},
            {ScreensStoreId("goldbars", "b1"), L"Bars", L"", L"$1.99", 1.99f}});
        // The controller is built on the host and platform themselves, not on owning pointers, so
        // both have to outlive it.
        controller = std::make_unique<Tavo::StoreController>(*host, *platform, nullptr, currencies);
        Tavo::StoreController::SetInstance(controller.get());
        controller->OnProductListReceived(kScreensCatalogue);
        // The platform is updated between handing over the product list and checking the
        // catalogue, so its answer can arrive before IsLoaded is asked.
        platform->Update();
        ASSERT_TRUE(controller->GetProductCatalogue().IsLoaded());

        // Starting from a fresh set drops services an earlier test put in; only the balance lookup
        // is then filled in.
        GetFeatureServices() = FeatureServices();
        GetFeatureServices().currencyBalance = [](int currency) {
            const Tavo::CurrencyManager& c = Tavo::CurrencyManager::GetInstance();
            // Settled and pending amounts are added, so a balance of 100 with 500 still pending
            // reads as 600.
            return c.GetBalance(currency) + c.GetPendingAmount(currency);
        };
        // Both calls come before the manager starts, so the layout readers and the way into the
        // store are in place when the first scene loads.
        Tavo::RegisterStoreScreenReaders();
        Tavo::InstallStoreEntryPoints(controller.get());
        // Store views near the front (with the currency panel where the store shows it), and
        // the priority popups in front of them.
        const auto nearPopup = [](const char* name, const char* file, bool currencyPanel) {
            return ViewJson(name, file, "SplashState",
                            currencyPanel ? R"("isPopup":true,"zDepth":"Near","showCurrencyPanel":true)"
                                          : R"("isPopup":true,"zDepth":"Near")");
        };
        const auto priorityPopup = [](const char* name, const char* file) {
            return ViewJson(name, file, "SplashState", R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")");
        };
        // The names registered here are those the tests and the host pass to ShowPopup and
        // GetView, so a new popup needs an entry before a test can open it.
        manager = StartManager(RegistryJson({
            ViewJson("BG", "Common/Scene_BG.csb", "SplashState", R"("zDepth":"Farthest")"),
            ViewJson("CurrencyPanel", "Common/Scene_Currency_Panel.csb", "SplashState", R"("zDepth":"Near")"),
            ViewJson("Home", "Common/Scene_BG.csb", "SplashState", R"("showCurrencyPanel":true)"),
            // The loader of a change of state, and the main menu's state it leads to.
            ViewJson("Loading", "Common/Scene_Loading.csb", "CommonState"),
            ViewJson("MainMenu", "Common/Scene_Blank.csb", "MenuState"),
            nearPopup("Store", "Scene_Store/Scene_Store.csb", true),
            nearPopup("OfferWallPopup", "Scene_Offerwall/Scene_Offerwall.csb", false),
            nearPopup("LTOStore", "Scene_Store/Scene_LTO.csb", true),
            nearPopup("HarvestView", "Scene_Harvest/Scene_HarvestView.csb", false),
            priorityPopup("DropRateInfo", "Scene_Store/Scene_Droprateinfo.csb"),
            priorityPopup("OfferwallRewardsReceived", "Scene_Offerwall/Scene_OfferwallRewards.csb"),
            priorityPopup("ChestInfo", "Scene_Store/Scene_ItemInfo.csb"),
            priorityPopup("StandaloneProductInfo", "Scene_Store/Scene_ProductInfo.csb"),
            priorityPopup("OutofCurrency", "Common/Scene_OutOfCurrency.csb"),
            priorityPopup("GenericPopup", "Common/Scene_GenericPopup.csb"),
            priorityPopup("HowToPlay", "Scene_HowToPlay/Scene_HowToPlay.csb"),
            priorityPopup("SpinBoardHowToPlay", "Scene_SpinBoard/Scene_SpinBoardHowToPlay.csb"),
        }));
        // Home asks for the currency panel, which OpenFromCurrencyPanel and ShownCoins rely on.
        manager->GoToScene("Home", false);
        Frames(30);
        // The store scenes share one page clock for the process; a store without pages ticks
        // it over, so each test starts from a clock no earlier test ran on.
        Tavo::StoreScene::create()->Update(1.0f);
    }

    void TearDown() override
    {
        // The entry points were given the controller's address, so they are cleared while it still
        // exists.
        Tavo::InstallStoreEntryPoints(nullptr);
        GetFeatureServices() = FeatureServices();
        GetFreeCoinsPopupServices() = FreeCoinsPopupServices();
        // The base teardown runs while the controller, host and network are still there, so
        // screens going away can still reach them.
        ScreenTest::TearDown();
        // Users go before what they use: the controller refers to the host, and the host was given
        // the network's plain pointer.
        controller.reset();
        host.reset();
        Tavo::CurrencyManager::GetInstance().SetServices(Tavo::CurrencyAccountServices());
        network.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        // The default is cleared before the driver is destroyed, so no later user is handed a
        // dangling pointer.
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(nullptr);
        driver.reset();
        // The routes change this fixture's coin and bar totals, so the server stops while those
        // members are still alive.
        server.Stop();
    }

    // Opens the store through the currency panel's "+" of coins.
    Tavo::StoreScene* OpenFromCurrencyPanel()
    {
        CocosView* panel = manager->GetView("CurrencyPanel");
        EXPECT_TRUE(panel && panel->root) << "no currency panel";
        auto* add = Find<cocos2d::ui::Button>("CurrencyPanel", "AddCoins");
        EXPECT_TRUE(add && add->isVisible()) << "no store entry on the currency panel";
        // The checks above only record a failure, so this return keeps a missing button from being
        // tapped. Callers should expect null here.
        if (!add) return nullptr;
        TapCentre(add);
        Frames(30);
        return Root<Tavo::StoreScene>("Store");
    }
    // Call it only while the currency panel is up. It returns the label's text as shown, not the
    // stored balance.
    std::string ShownCoins() { return Find<cocos2d::ui::Text>("CurrencyPanel", "Text_Coin")->getString(); }

    // The server's side of the wallet. The routes read these when a request arrives, so a test can
    // change them in between, but the client's balances were copied once in SetUp and do not
    // follow.
    int64_t serverCoins = 100;
    int64_t serverGoldBars = 40;
    TavoTest::GameServer server;
    std::unique_ptr<Tavo::CurlHttpDriver> driver;
    std::unique_ptr<Tavo::NetworkServiceManager> network;
    std::shared_ptr<Tavo::URLManager> urls;
    NetTest::FakeRequestEnvironment environment;
    // Declared after the environment because it takes its address; members are destroyed in
    // reverse order, so this scope ends before the environment does.
    NetTest::ScopedRequestEnvironment scopedEnvironment{&environment};
    std::unique_ptr<ScreensStoreHost> host;
    std::unique_ptr<StandInStore> platform;
    std::unique_ptr<Tavo::StoreController> controller;
    // Set by StartManager near the end of SetUp and null until then. It is a plain pointer that
    // this class does not delete.
    CocosSceneManager* manager = nullptr;
};

}  // namespace store_screens_test
