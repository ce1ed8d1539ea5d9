// The store's four pages under the headless engine: which page fills when, the page turns of the
// tab buttons, the happy-hour and sale banner with its countdown, the end of a sale window, the
// new tags, the help popups that hide the pages, and a purchase from a page other than the first.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "game/features/store/screens/StoreDialogTab.h"
#include "game/screens/common/UIFormat.h"
#include "tests/game/features/store/screens/StoreScreensFixture.h"

namespace store_screens_test {

namespace {

// One product on each page; the gold bars sell in a happy hour that ends 2 h 3 min 4 s after the
// pages' clock (1,800,000,000), and the spin page is marked new.
const char* const kPagesCatalogue = R"({"result":"success","products":[
  {"type":"currency1","groups":[{"name":"BARS_HAPPYHOUR","nextStart":1799990000,"nextEnd":1800007384,"skus":[
     {"sku":"b1","type":"currency1","title":"Gold Bars","price_usd":"1.99"}]}]},
  {"type":"chest","groups":[{"name":"CHESTS","skus":[
     {"sku":"k1","type":"chest","title":"Gem Chest","cost":[{"currencyType":"currency1","price":"20"}]}]}]},
  {"type":"coins","groups":[{"name":"COINS_SALE","description":"Sale! [TIMER] left, [TIMER]",
     "nextStart":1799990000,"nextEnd":1800000090,"skus":[
     {"sku":"c1","type":"coins","title":"Pile of Coins","price_usd":"4.99"}]}]},
  {"type":"spins","showNewTag":true,"groups":[{"name":"SPINS","skus":[
     {"sku":"s1","type":"spins","title":"5 Spins","cost":[{"currencyType":"currency1","price":"10"}],
      "rewards":{"guaranteed":[{"type":"spins","amount":5}]}}]}]}]})";

constexpr double kPagesClock = 1800000000.0;

class StorePagesTest : public StoreScreensTest {
protected:
    void SetUp() override
    {
        StoreScreensTest::SetUp();
        host->appTime = kPagesClock;
        Tavo::UIFormat::SetClock([this] { return host ? host->appTime : 0.0; });
        controller->OnProductListReceived(kPagesCatalogue);
        platform->Update();
    }
    void TearDown() override
    {
        Tavo::UIFormat::SetClock(nullptr);
        StoreScreensTest::TearDown();
    }
    Tavo::StoreScene* Open(const std::string& tab)
    {
        controller->OpenStore(tab, "test", false);
        Frames(30);
        return Root<Tavo::StoreScene>("Store");
    }
    // The skus each page shows, pages in index order ("-" for a page not filled yet).
    static std::vector<std::string> PageSkus(const Tavo::StoreScene& store)
    {
        std::vector<std::string> pages;
        for (int i = 0; i < Tavo::StoreScene::kTabCount; ++i) {
            Tavo::StoreDialogTab* tab = store.FindTab(Tavo::StoreScene::GetTabId(i));
            std::string skus = tab && tab->IsLoaderShown() ? "-" : "";
            for (Tavo::StoreDialogElement* cell : tab ? tab->GetCells() : std::vector<Tavo::StoreDialogElement*>{})
                skus += cell->GetProduct()->GetSku();
            pages.push_back(skus);
        }
        return pages;
    }
};

}  // namespace

TEST_F(StorePagesTest, TheShownPageFillsAtOnceAndTheOthersOneASecondInTheOrderOfTheirIds)
{
    ScreenMessageLog log({Tavo::StoreMessages::kChestTabFilled});
    Tavo::StoreScene* store = Open("coins");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetCurrentTabIndex(), 2);
    EXPECT_EQ(store->GetItemsPageView()->getCurrentPageIndex(), 2);
    EXPECT_EQ(PageSkus(*store), (std::vector<std::string>{"-", "-", "c1", "-"}));
    // A second later the chest page ("chest" < "coins" < "currency1" < "spins"), then one a second.
    Frames(40);
    EXPECT_EQ(PageSkus(*store), (std::vector<std::string>{"-", "k1", "c1", "-"}));
    EXPECT_EQ(log.Count(Tavo::StoreMessages::kChestTabFilled), 1);
    Frames(60);
    EXPECT_EQ(PageSkus(*store), (std::vector<std::string>{"b1", "k1", "c1", "-"}));
    Frames(60);
    EXPECT_EQ(PageSkus(*store), (std::vector<std::string>{"b1", "k1", "c1", "s1"}));
    EXPECT_EQ(log.Count(Tavo::StoreMessages::kChestTabFilled), 1);

    // Each tab button turns to its page, which selects its tab; the shown tab's button is the big one.
    const struct {
        const char* button;
        int page;
    } turns[] = {{"Layer_Btn_Spins", 3}, {"Layer_Btn_Chips", 0}, {"Layer_Btn_Chests", 1}};
    for (const auto& turn : turns) {
        TapCentre(Find<cocos2d::ui::Button>("Store", turn.button));
        Frames(30);
        EXPECT_EQ(store->GetCurrentTabIndex(), turn.page) << turn.button;
        EXPECT_EQ(store->GetItemsPageView()->getCurrentPageIndex(), turn.page) << turn.button;
        EXPECT_FLOAT_EQ(Find<cocos2d::ui::Button>("Store", turn.button)->getScale(), 1.2f) << turn.button;
        EXPECT_FALSE(Find<cocos2d::ui::Button>("Store", turn.button)->isEnabled()) << turn.button;
        EXPECT_FLOAT_EQ(Find<cocos2d::ui::Button>("Store", "Layer_Btn_Coins")->getScale(), 1.0f) << turn.button;
    }
    // A name that is no tab shows the chest page; the empty name the first.
    for (const auto& [name, page] : std::vector<std::pair<std::string, int>>{{"LTO", 1}, {"", 0}, {"coins", 2}}) {
        store->ShowTab(name);
        Frames(30);
        EXPECT_EQ(store->GetCurrentTabIndex(), page) << name;
    }
    // Nothing refilled while the store stayed open.
    EXPECT_EQ(log.Count(Tavo::StoreMessages::kChestTabFilled), 1);
}

TEST_F(StorePagesTest, TheBannerCountsTheGroupsSaleDownAndTheSpinTabIsMarkedNew)
{
    // Only the first "[TIMER]" is replaced; at the sale's end the time left is the empty text and
    // the banner stays.
    Tavo::StoreScene* store = Open("coins");
    ASSERT_NE(store, nullptr);
    Tavo::StoreDialogTab* coins = store->FindTab("coins");
    EXPECT_TRUE(coins->IsBannerShown());
    EXPECT_EQ(coins->GetBannerText(), "Sale! 1m 30s left, [TIMER]");
    host->appTime += 90;
    // The pages redraw once a second, and a tick that refreshes a page for the ended sale stops
    // there: the banner shows the end within two ticks.
    Frames(122);
    EXPECT_EQ(coins->GetBannerText(), "Sale!  left, [TIMER]");
    EXPECT_TRUE(coins->IsBannerShown());

    // A happy hour says it is on, with the time left ticking down once a second.
    store->ShowTab("currency1");
    Frames(30);
    Tavo::StoreDialogTab* bars = store->FindTab("currency1");
    EXPECT_TRUE(bars->IsBannerShown());
    EXPECT_EQ(bars->GetBannerText(), "Happy hour is on! Sale ends in 2h 1m");
    host->appTime += 120;
    Frames(61);
    EXPECT_EQ(bars->GetBannerText(), "Happy hour is on! Sale ends in 1h 59m");
    // The chest page's group has no description: its banner stays hidden.
    store->ShowTab("chest");
    Frames(30);
    EXPECT_FALSE(store->FindTab("chest")->IsBannerShown());

    // The new tag of the catalogue's "new" page only.
    for (const auto& [button, isNew] : std::vector<std::pair<const char*, bool>>{
             {"Layer_Btn_Spins", true}, {"Layer_Btn_Chips", false}, {"Layer_Btn_Coins", false}}) {
        auto* tag = dynamic_cast<cocos2d::ui::ImageView*>(Find<cocos2d::ui::Button>("Store", button)->getChildByName("Image_NewTag"));
        ASSERT_NE(tag, nullptr) << button;
        if (isNew) Frames(200);  // the spin page fills last
        EXPECT_EQ(tag->isVisible(), isNew) << button;
    }

    // A forced happy hour says so without a countdown, even past its window.
    controller->GetProductCatalogue().SetGroupForced("BARS_HAPPYHOUR", true);
    host->appTime = 1800010000.0;
    manager->ClosePopup("Store");
    Frames(60);
    store = Open("currency1");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->FindTab("currency1")->GetBannerText(), "It's happy hour!");
}

TEST_F(StorePagesTest, AShownGroupWhoseSaleWindowIsOverSaysSoEveryFrame)
{
    Tavo::StoreScene* store = Open("currency1");
    ASSERT_NE(store, nullptr);
    ScreenMessageLog log({Tavo::StoreMessages::kSaleWindowOver});
    Frames(10);
    EXPECT_EQ(log.Count(Tavo::StoreMessages::kSaleWindowOver), 0);
    host->appTime = 1800007385.0;  // past the happy hour's end
    Frames(10);
    EXPECT_EQ(log.Count(Tavo::StoreMessages::kSaleWindowOver), 10);
    // A forced group's window never ends.
    controller->GetProductCatalogue().SetGroupForced("BARS_HAPPYHOUR", true);
    Frames(10);
    EXPECT_EQ(log.Count(Tavo::StoreMessages::kSaleWindowOver), 10);
}

TEST_F(StorePagesTest, AHelpButtonHidesThePagesUntilItsHowToPlayPopupCloses)
{
    Tavo::StoreScene* store = Open("coins");
    ASSERT_NE(store, nullptr);
    for (const auto& [button, popup] : std::vector<std::pair<const char*, const char*>>{
             {"Btn_Help_Coins", "HowToPlay"}, {"Btn_Help_Spins", "SpinBoardHowToPlay"}}) {
        if (std::string(button) == "Btn_Help_Spins") {
            store->ShowTab("spins");
            Frames(30);
        }
        TapCentre(Find<cocos2d::ui::Button>("Store", button));
        Frames(30);
        EXPECT_TRUE(manager->IsPopupQueued(popup)) << button;
        EXPECT_FALSE(store->GetItemsPageView()->isVisible()) << button;
        EXPECT_FALSE(store->GetButtonsPageView()->isVisible()) << button;
        manager->ClosePopup(popup);
        Frames(30);
        EXPECT_TRUE(store->GetItemsPageView()->isVisible()) << button;
        EXPECT_TRUE(store->GetButtonsPageView()->isVisible()) << button;
    }
}

// What each tap of the store is heard as (the popup framework's opening and closing sounds aside):
// a tab button's tap, then the turn of the page it selects; a help button's or a cell's tap. The store coming up turns to
// its first page with the turn's sound; a page already shown turns to nothing and says nothing.
TEST_F(StorePagesTest, EachTapOfTheStoreIsHeardAndEachPageTurnOnce)
{
    sounds.clear();
    Tavo::StoreScene* store = Open("spins");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Play_tabs_switch"), 2) << "the first page, then spins";
    const auto heard = [this](const std::function<void()>& tap) {
        sounds.clear();
        tap();
        Frames(30);
        std::vector<std::string> own = sounds;
        std::erase_if(own, [](const std::string& s) { return s == "Play_generic_open" || s == "Play_generic_close"; });
        return own;
    };
    using Sounds = std::vector<std::string>;
    EXPECT_EQ(heard([&] { TapCentre(Find<cocos2d::ui::Button>("Store", "Layer_Btn_Chips")); }),
              (Sounds{"Play_generic_tap", "Play_tabs_switch"}));
    EXPECT_EQ(heard([&] { store->SelectTab(0); }), Sounds{});
    EXPECT_EQ(heard([&] { TapCentre(Find<cocos2d::ui::Button>("Store", "Btn_Help_GoldBars")); }),
              Sounds{"Play_generic_tap"});
    manager->ClosePopup("HowToPlay");
    Frames(30);
    ASSERT_FALSE(store->GetCells().empty());
    const Sounds cell = heard([&] { TapCentre(store->GetCells()[0]->GetItemPanel()); });
    EXPECT_EQ(std::count(cell.begin(), cell.end(), "Play_generic_tap"), 1);
}

TEST_F(StorePagesTest, ASpinPackBoughtOnTheLastPageGoesToTheServerAsItsSku)
{
    Tavo::StoreScene* store = Open("spins");
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetCurrentTabIndex(), 3);
    ASSERT_EQ(store->GetCells().size(), 1u);
    // Priced in gold bars: its tap opens the product's popup, whose buy starts the purchase.
    TapCentre(store->GetCells()[0]->GetItemPanel());
    Frames(30);
    ASSERT_TRUE(manager->IsPopupQueued("StandaloneProductInfo"));
    MessageCounter messages({Tavo::StoreMessages::kBuyProduct});
    TapCentre(Find<cocos2d::ui::Button>("StandaloneProductInfo", "BuyButton"));
    Frames(30);
    EXPECT_EQ(messages.skus, std::vector<std::string>{"s1"});
    ASSERT_NE(controller->GetPurchaseObserver().GetCurrentPurchase(), nullptr);
    EXPECT_EQ(controller->GetPurchaseObserver().GetCurrentPurchase()->GetProduct()->GetSku(), "s1");
    host->RunQueued();
    ASSERT_FALSE(server.GetRequests("kruspV2/purchaseCurrency.php").empty());
    EXPECT_EQ(server.GetRequests("kruspV2/purchaseCurrency.php").back().Param("sku"), "s1");
}

}  // namespace store_screens_test
