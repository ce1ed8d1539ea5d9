// The store's offer screens under the headless engine: the chest popup with what the chest
// holds, the drop-rate popup, the featured cells, the limited-time store, the offerwall payout
// and the rare-gem offer before a round.

#include "tests/game/features/store/screens/StoreScreensFixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/features/store/ProductInfoGroup.h"
#include "game/features/store/RewardElement.h"
#include "game/features/store/screens/CSDropRateInfo.h"
#include "game/features/store/screens/CSHarvestViewPopup.h"
#include "game/features/store/screens/CSOfferwallRewardsReceived.h"
#include "game/features/store/screens/LTOStoreScene.h"
#include "game/features/store/screens/RewardItems.h"
#include "game/features/store/screens/StoreItemChestPurchasePopup.h"
#include "TavoAppFramework/effects/anim/AnimFileWriter.h"
#include "engine/2d/VexAnimNode.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace store_screens_test {


TEST(StoreRewardRows, ItemsGoInOneOrTwoRowsOverTheContainer)
{
    struct Case {
        size_t count;
        std::vector<cocos2d::Vec2> points;
    };
    // Items 100 x 50 over a container at (0, 0) of 500 x 100: the middle line is at 50.
    const Case cases[] = {
        {0, {}},
        // Three in one row: four equal gaps of 50, centred on the middle line.
        {3, {{50, 25}, {200, 25}, {350, 25}}},
        // Five: rows of 3 and 2, the 2 spread over the span of the first 3 (50..450), an item lower.
        {5, {{50, 50}, {200, 50}, {350, 50}, {116.667f, 0}, {283.333f, 0}}},
        // Nine: 4 (gaps of 20), then 5 over the span of the 4 (20..480): the gap goes negative.
        {9, {{20, 50}, {140, 50}, {260, 50}, {380, 50}, {13.3333f, 0}, {106.667f, 0}, {200, 0}, {293.333f, 0},
             {386.667f, 0}}},
        // Wider than the container: no gap, they start at its left edge.
        {4, {{0, 25}, {100, 25}, {200, 25}, {300, 25}}},
    };
    for (const Case& c : cases) {
        const cocos2d::Size container = c.count == 4 ? cocos2d::Size(300, 100) : cocos2d::Size(500, 100);
        const auto points = Tavo::LayOutRewardRows(c.count, cocos2d::Size(100, 50), cocos2d::Vec2(0, 0), container);
        ASSERT_EQ(points.size(), c.points.size()) << c.count;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.points[i].x, 0.01) << c.count << " item " << i;
            EXPECT_NEAR(points[i].y, c.points[i].y, 0.01) << c.count << " item " << i;
        }
    }
}

TEST_F(StoreScreensTest, AChestCellOpensItsPopupWithWhatTheChestHolds)
{
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    TapCentre(Find<cocos2d::ui::Button>("Store", "Layer_Btn_Chests"));
    Frames(30);  // the page turns
    ASSERT_EQ(store->GetCells().size(), 1u);
    TapCentre(store->GetCells()[0]->GetItemPanel());
    Frames(30);
    auto* popup = Root<Tavo::StoreItemChestPurchasePopup>("ChestInfo");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Find<cocos2d::ui::Text>("ChestInfo", "ProductTitle")->getString(), "Gem Chest");
    // Gems and currencies: the popup plays its "both" look once and stops at its end.
    const auto frames = [this](int n) { Frames(n); };
    ExpectPlaysOn(popup, popup->GetTimeline(), "animation_Both", frames);
    Frames(90);
    EXPECT_FALSE(popup->GetTimeline()->isPlaying());
    EXPECT_EQ(popup->GetTimeline()->getCurrentFrame(), popup->GetTimeline()->getAnimationInfo("animation_Both").endIndex);

    // Coins (the guaranteed 100 and the drawn 1,000 fold into one reward) and gold bars over the
    // currency row, the two gems over the gem row, in the product's order.
    std::vector<std::string> currencies;
    for (const auto& [reward, node] : popup->GetCurrencyItems()) {
        auto* item = dynamic_cast<Tavo::CurrencyRewardUIItem*>(node);
        ASSERT_NE(item, nullptr);
        currencies.push_back(reward->GetType() + " " + item->GetAmountText());
        ExpectPlaysOn(item, item->GetTimeline(), "animation_Scaled", frames);
    }
    EXPECT_EQ(currencies, (std::vector<std::string>{"coins 1,100", "currency1 5"}));
    std::vector<std::string> gems;
    // Each gem item holds its layout's timeline while the popup is up (kept here past the close).
    std::vector<cocos2d::RefPtr<Tavo::GemRewardUIItem>> gemItems;
    for (const auto& [reward, node] : popup->GetGemItems()) {
        auto* item = dynamic_cast<Tavo::GemRewardUIItem*>(node);
        ASSERT_NE(item, nullptr);
        gems.push_back(item->GetGemName() + " " + item->GetCountText() + (item->IsExclusiveTagShown() ? " exclusive" : ""));
        EXPECT_NE(item->GetTimeline(), nullptr) << item->GetGemName();
        gemItems.emplace_back(item);
    }
    EXPECT_EQ(gems, (std::vector<std::string>{"Flame 1 exclusive", "Frost 2"}));
    // Two items of 110 over the 520-wide currency row at (60, 440): gaps of 100, centred on its middle.
    ASSERT_EQ(popup->GetCurrencyItems().size(), 2u);
    EXPECT_NEAR(popup->GetCurrencyItems()[0].second->getPositionX(), 160, 0.01);
    EXPECT_NEAR(popup->GetCurrencyItems()[1].second->getPositionX(), 370, 0.01);
    EXPECT_NEAR(popup->GetCurrencyItems()[0].second->getPositionY(), 440, 0.01);
    EXPECT_NEAR(popup->GetGemItems()[0].second->getPositionY(), 290, 0.01);
    EXPECT_EQ(popup->GetTutorialElement(0), Find<cocos2d::ui::Button>("ChestInfo", "ButtonClose"));

    // Buying from it hands the chest to the store and closes the chest popup.
    MessageCounter messages({Tavo::StoreMessages::kBuyProduct});
    TapCentre(Find<cocos2d::ui::Button>("ChestInfo", "BuyButton"));
    Frames(30);
    EXPECT_EQ(messages.skus, std::vector<std::string>{"k1"});
    EXPECT_FALSE(manager->IsPopupQueued("ChestInfo"));
    // Hidden with the popup, the gem items let go of their timelines.
    for (const cocos2d::RefPtr<Tavo::GemRewardUIItem>& item : gemItems)
        EXPECT_EQ(item->GetTimeline(), nullptr) << item->GetGemName();
    ASSERT_NE(controller->GetPurchaseObserver().GetCurrentPurchase(), nullptr);
    EXPECT_EQ(controller->GetPurchaseObserver().GetCurrentPurchase()->GetProduct()->GetSku(), "k1");
}

TEST_F(StoreScreensTest, TheProductsSharingTheFirstProductsLabelGetTheFeaturedCell)
{
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetCells().size(), 3u);
    EXPECT_NE(dynamic_cast<Tavo::StoreDialogFeaturedElement*>(store->GetCells()[0]), nullptr);  // best deal
    EXPECT_EQ(dynamic_cast<Tavo::StoreDialogFeaturedElement*>(store->GetCells()[1]), nullptr);
    EXPECT_EQ(dynamic_cast<Tavo::StoreDialogFeaturedElement*>(store->GetCells()[2]), nullptr);
    ExpectTimelineRuns(store->GetCells()[0], "animation_PurchasableProduct");
    // Each cell plays its mode's animation from its own layout's timeline.
    for (Tavo::StoreDialogElement* cell : store->GetCells()) EXPECT_EQ(cell->getNumberOfRunningActions(), 1u);
    // Its price button plays the default look of the button's own layout on itself, the buy button
    // shown and the watch-ad button not.
    Tavo::ProductBuyButton* button = store->GetCells()[0]->GetBuyButton();
    ExpectPlaysOn(button, button ? button->GetTimeline() : nullptr, "animation_PurchaseDefault", [this](int n) { Frames(n); });
    EXPECT_TRUE(button->getChildByName("BuyButton")->isVisible());
    EXPECT_FALSE(button->getChildByName("WatchAdButton")->isVisible());
}

TEST_F(StoreScreensTest, TheLimitedTimeStoreListsItsOffersUnderTheCountdownAndMarksThem)
{
    controller->OpenLtoStore("MAIN_MENU");
    Frames(30);
    EXPECT_EQ(host->opened, std::vector<std::string>{"LTOStore LTO MAIN_MENU"});
    auto* lto = Root<Tavo::LTOStoreScene>("LTOStore");
    ASSERT_NE(lto, nullptr);
    ASSERT_EQ(lto->GetCells().size(), 2u);
    // Two offers: the scene plays its two-entries look; the banner's clock ticks on its icon.
    const auto frames = [this](int n) { Frames(n); };
    ExpectPlaysOn(lto, lto->GetSceneTimeline(), "animation_2Entries", frames);
    ExpectPlaysOn(lto->getChildByName("Layer_HappyHourTimerIcon"), lto->GetClockTimeline(), "animation_TimerTicking",
                  frames);
    for (Tavo::StoreDialogElement* cell : lto->GetCells()) {
        EXPECT_NE(dynamic_cast<Tavo::LTOStoreDialogElement*>(cell), nullptr);
        EXPECT_EQ(cell->GetProduct()->GetStoreSection(), "LTO");
    }
    EXPECT_EQ(controller->GetProductCatalogue().FindProduct("l1")->GetStoreSection(), "LTO");
    EXPECT_TRUE(lto->IsBannerShown());
    EXPECT_TRUE(lto->IsTimerTicking());
    EXPECT_EQ(lto->GetBannerText().rfind("Sale ends in ", 0), 0u) << lto->GetBannerText();
    EXPECT_EQ(lto->GetBannerText().find("[TIMER]"), std::string::npos);
    EXPECT_TRUE(host->storeNotice);
    std::vector<std::string> reported;
    for (const auto& [id, values] : host->events)
        for (const std::string& value : values)
            if (value == "LTO_OPENED" || value == "STORE_OPENED") reported.push_back(value);
    EXPECT_EQ(reported, (std::vector<std::string>{"LTO_OPENED", "STORE_OPENED"}));

    // A purchase started from it carries the limited-time flag.
    Tavo::SendProductMessage(Tavo::StoreMessages::kBuyProduct, *lto->GetCells()[0]->GetProduct());
    Frames(2);
    Tavo::PurchaseInfo* purchase = controller->GetPurchaseObserver().GetCurrentPurchase();
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->GetProduct()->GetStoreSection(), "LTO");

    lto->Close();
    Frames(30);
    EXPECT_FALSE(manager->IsPopupQueued("LTOStore"));
}

TEST_F(StoreScreensTest, ALimitedTimeCellKeepsItsTextsWhereItsLayoutPutsThem)
{
    controller->OpenLtoStore("MAIN_MENU");
    Frames(30);
    auto* lto = Root<Tavo::LTOStoreScene>("LTOStore");
    ASSERT_NE(lto, nullptr);
    ASSERT_FALSE(lto->GetCells().empty());
    Tavo::StoreDialogElement* cell = lto->GetCells()[0];
    auto* title = dynamic_cast<cocos2d::ui::Text*>(cell->GetItemPanel()->getChildByName("ProductTitle"));
    ASSERT_NE(title, nullptr);
    const float y = title->getPositionY();
    cell->SetDisplayMode(Tavo::StoreDialogElement::kFreeOpen);
    ExpectTimelineRuns(cell, "animation_FreeProduct");
    EXPECT_FLOAT_EQ(title->getPositionY(), y);
}

std::unique_ptr<Tavo::ProductInfo> DropProduct(const std::string& json)
{
    auto product = std::make_unique<Tavo::ProductInfo>();
    EXPECT_TRUE(product->Deserialize(StoreJson(json).GetRoot())) << json;
    return product;
}

std::vector<std::string> DropTableText(const Tavo::DropTable& table)
{
    std::vector<std::string> text;
    for (const Tavo::DropRateEntry& entry : table) {
        const auto* gem = dynamic_cast<const Tavo::GemRewardElement*>(entry.element.get());
        text.push_back((gem ? gem->GetGemName() : "?") + " " + std::to_string(static_cast<int>(entry.chance * 1000)));
    }
    return text;
}

TEST(StoreDropRates, TablesByBucketWithTheGuaranteedOneFirst)
{
    auto product = DropProduct(R"({"sku":"d","type":"chest","rewards":{
        "variable":[{"drawCount":1,"choices":[{"type":"gem","name":"A","amount":1,"weight":1},
                                             {"type":"gem","name":"B","amount":1,"weight":3},
                                             {"type":"coins","amount":50,"weight":4}]},
                    {"drawCount":1,"choices":[{"type":"gem","name":"C","amount":1}]}],
        "guaranteed":[{"type":"gem","name":"G","amount":1},{"type":"coins","amount":100}]}})");
    const std::vector<Tavo::DropTable> tables = Tavo::BuildDropTables(*product);
    ASSERT_EQ(tables.size(), 3u);
    // Chances are weights over the whole bucket (coins weigh in); a bucket without weights gives
    // 1 when guaranteed, else 0.
    EXPECT_EQ(DropTableText(tables[0]), std::vector<std::string>{"G 1000"});
    EXPECT_EQ(DropTableText(tables[1]), (std::vector<std::string>{"A 125", "B 375"}));
    EXPECT_EQ(DropTableText(tables[2]), std::vector<std::string>{"C 0"});
    EXPECT_TRUE(Tavo::BuildDropTables(*DropProduct(R"({"sku":"e","rewards":{"guaranteed":[{"type":"coins","amount":5}]}})"))
                    .empty());
    EXPECT_EQ(Tavo::RareGemCountText(1), "1 RARE GEM");
    EXPECT_EQ(Tavo::RareGemCountText(3), "3 RARE DUDU");
    EXPECT_EQ(Tavo::RareGemCountText(0), "0 RARE DUDU");
}

TEST(StoreDropRates, CurrencyColumnsPutDiamondsLast)
{
    auto product = DropProduct(R"({"sku":"d","type":"chest","rewards":{"guaranteed":[
        {"type":"currency2","amount":3},{"type":"currency3","amount":7},{"type":"coins","amount":100},
        {"type":"currency1","amount":5},{"type":"finisher","amount":1}]}})");
    std::vector<std::string> order;
    for (const auto& column : Tavo::DropRateCurrencyColumns(*product)) order.push_back(column.front()->GetType());
    EXPECT_EQ(order, (std::vector<std::string>{"coins", "currency1", "currency3", "currency2"}));
}

TEST_F(StoreScreensTest, TheDropRatePopupShowsTheChestsCurrenciesAndGemTablesAndBuysFromThere)
{
    const auto show = [this](const std::string& json) {
        manager->ShowPopup("DropRateInfo", std::make_shared<Tavo::ProductViewData>(DropProduct(json)));
        Frames(30);
        return Root<Tavo::CSDropRateInfo>("DropRateInfo");
    };
    // A guaranteed gem and a drawn one: two tables side by side with the grid between them.
    Tavo::CSDropRateInfo* popup = show(R"({"sku":"k1","type":"chest","title":"Gem Chest",
        "cost":[{"currencyType":"currency1","price":"20"}],
        "rewards":{"guaranteed":[{"type":"coins","amount":100},{"type":"gem","name":"Flame","amount":1}],
                   "variable":[{"drawCount":1,"choices":[{"type":"gem","name":"Frost","amount":1,"weight":1},
                                                         {"type":"currency1","amount":5,"weight":3}]}]}})");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetFirstTable(), nullptr);
    EXPECT_EQ(Find<cocos2d::ui::Text>("DropRateInfo", "ProductTitle")->getString(), "Gem Chest");
    ASSERT_EQ(popup->GetCurrencyColumns().size(), 2u);
    EXPECT_EQ(dynamic_cast<Tavo::CurrencyRewardUIItem*>(popup->GetCurrencyColumns()[0])->GetAmountText(), "100");
    EXPECT_LT(popup->GetCurrencyColumns()[0]->getPositionX(), popup->GetCurrencyColumns()[1]->getPositionX());
    ASSERT_NE(popup->GetSecondTable(), nullptr);
    EXPECT_TRUE(popup->AreGridLinesShown());
    ASSERT_EQ(popup->GetFirstTable()->GetShownRows().size(), 1u);
    EXPECT_EQ(popup->GetFirstTable()->GetShownRows()[0]->GetWeightText(), "100.00%");
    ASSERT_EQ(popup->GetSecondTable()->GetShownRows().size(), 1u);
    EXPECT_EQ(popup->GetSecondTable()->GetShownRows()[0]->GetGemName(), "Frost");
    EXPECT_EQ(popup->GetSecondTable()->GetShownRows()[0]->GetWeightText(), "25.00%");
    EXPECT_EQ(popup->GetRareGemCountText(), "2 RARE DUDU");

    // Six gems in one bucket: the first table shows four without its header, the second goes on.
    popup->ShowProduct(*DropProduct(R"({"sku":"k6","type":"chest","rewards":{"variable":[{"drawCount":1,"choices":[
        {"type":"gem","name":"A","amount":1,"weight":1},{"type":"gem","name":"B","amount":1,"weight":2},
        {"type":"gem","name":"C","amount":1,"weight":3},{"type":"gem","name":"D","amount":1,"weight":4},
        {"type":"gem","name":"E","amount":1,"weight":5},{"type":"gem","name":"F","amount":1,"weight":5}]}]}})"));
    EXPECT_TRUE(popup->GetCurrencyColumns().empty());
    ASSERT_NE(popup->GetSecondTable(), nullptr);
    EXPECT_FALSE(popup->AreGridLinesShown());
    EXPECT_EQ(popup->GetFirstTable()->GetShownRows().size(), 4u);
    EXPECT_FALSE(popup->GetFirstTable()->GetHeader()->isVisible());
    EXPECT_TRUE(popup->GetSecondTable()->IsContinuation());
    ASSERT_EQ(popup->GetSecondTable()->GetShownRows().size(), 2u);
    EXPECT_EQ(popup->GetFirstTable()->GetShownRows()[0]->GetWeightText(), "25.00%");  // the likeliest first
    EXPECT_EQ(popup->GetSecondTable()->GetShownRows()[1]->GetGemName(), "A");
    EXPECT_EQ(popup->GetSecondTable()->GetHeader()->getString(), "2 OF BELOW ");
    EXPECT_EQ(popup->GetRareGemCountText(), "2 RARE DUDU");

    // No gems: no table, no grid, no count.
    popup->ShowProduct(*DropProduct(R"({"sku":"k0","type":"chest","rewards":{"guaranteed":[{"type":"coins","amount":9}]}})"));
    EXPECT_EQ(popup->GetSecondTable(), nullptr);
    EXPECT_FALSE(popup->GetFirstTable()->isVisible());
    EXPECT_FALSE(popup->AreGridLinesShown());
    EXPECT_EQ(popup->GetRareGemCountText(), "");

    MessageCounter messages({Tavo::StoreMessages::kBuyProduct});
    popup->GetBuyButton()->FireBuy();
    Frames(30);
    EXPECT_EQ(messages.skus, std::vector<std::string>{"k0"});
    EXPECT_FALSE(manager->IsPopupQueued("DropRateInfo"));
}

TEST_F(StoreScreensTest, TheInfoButtonOfACellOpensTheDropRatesOfItsProduct)
{
    Tavo::StoreScene* store = OpenFromCurrencyPanel();
    ASSERT_NE(store, nullptr);
    TapCentre(Find<cocos2d::ui::Button>("Store", "Layer_Btn_Chests"));
    Frames(30);  // the page turns
    ASSERT_EQ(store->GetCells().size(), 1u);
    auto* info = dynamic_cast<cocos2d::ui::Button*>(store->GetCells()[0]->GetItemPanel()->getChildByName("Button_i"));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->isVisible());
    TapCentre(info);
    Frames(30);
    auto* popup = Root<Tavo::CSDropRateInfo>("DropRateInfo");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetProduct(), nullptr);
    EXPECT_EQ(popup->GetProduct()->GetSku(), "k1");
    EXPECT_EQ(popup->GetRareGemCountText(), "2 RARE DUDU");
}

TEST_F(StoreScreensTest, TheOfferwallPayoutShowsItsShardsAndOnlyItsButtonsCloseIt)
{
    std::vector<std::string> metrics;
    GetOfferwallRewardsServices().sendAdMetric = [&metrics](const std::string& category, const std::string& action,
                                                            const std::string& label, int64_t value) {
        metrics.push_back(category + " " + action + " " + label + " " + std::to_string(value));
    };
    ShowOfferwallRewardsPopup(0);
    Frames(30);
    EXPECT_FALSE(manager->IsPopupQueued("OfferwallRewardsReceived"));
    ShowOfferwallRewardsPopup(25);
    Frames(30);
    auto* popup = Root<CSOfferwallRewardsReceived>("OfferwallRewardsReceived");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetShardsText(), "+25 Shards");
    EXPECT_EQ(metrics, std::vector<std::string>{"mainMenu rewarded shards 25"});
    EXPECT_TRUE(manager->OnBackButton());
    Frames(30);
    EXPECT_TRUE(manager->IsPopupQueued("OfferwallRewardsReceived"));
    TapCentre(Find<cocos2d::ui::Button>("OfferwallRewardsReceived", "Btn_Store"));
    Frames(30);
    EXPECT_FALSE(manager->IsPopupQueued("OfferwallRewardsReceived"));
    EXPECT_EQ(CSOfferwallRewardsReceived::ShardsText(-5), "+-5 Shards");
    GetOfferwallRewardsServices() = OfferwallRewardsServices();
}

TEST(HarvestOffer, StreakPriceAndProgressHoldPastTheEndOfTheStreak)
{
    struct Case {
        int32_t streak;
        std::vector<int32_t> prices;
        int32_t price;
        float progress;
    };
    const Case cases[] = {{0, {900, 700, 500}, 900, 0.0f},   {2, {900, 700, 500}, 500, 66.6667f},
                          {5, {900, 700, 500}, 500, 100.0f}, {-1, {900, 700, 500}, 900, 0.0f},
                          {3, {}, 1200, 0.0f}};
    for (const Case& c : cases) {
        Tavo::HarvestOfferInfo offer;
        offer.baseCost = 1200;
        offer.streakCount = c.streak;
        offer.streakPrices = c.prices;
        EXPECT_EQ(offer.StreakPrice(), c.price) << c.streak;
        EXPECT_NEAR(offer.StreakProgress(), c.progress, 0.01) << c.streak;
    }
}

// The rare-gem offer controller as the popup sees it, recording what it is asked.
class RecordingHarvestController : public Tavo::IHarvestOfferController {
public:
    std::string GetGemName() const override { return "Flame"; }
    bool IsFreeOffer() const override { return free; }
    Tavo::HarvestOfferInfo LoadOffer(const std::string& gem) override
    {
        calls.push_back("load " + gem);
        return offer;
    }
    bool ResourceExists(const std::string&) const override { return false; }
    void EquipGem(const std::string& gem, int32_t price) override { calls.push_back("equip " + gem + " " + std::to_string(price)); }
    void DeclineGem(const std::string& gem) override { calls.push_back("decline " + gem); }
    bool FromLiveOps() const override { return liveOps; }
    bool FromInventoryGrant() const override { return false; }
    void ShowBoostLoadout(const std::string& entry) override { calls.push_back("loadout " + entry); }
    void ReturnToMainMenu() override { calls.push_back("main menu"); }
    void UnloadResources() override {}

    Tavo::HarvestOfferInfo offer;
    bool free = false;
    bool liveOps = false;
    std::vector<std::string> calls;
};

TEST_F(StoreScreensTest, TheHarvestOfferShowsItsPriceAndActivatesOnlyWithTheCoinsForIt)
{
    auto controller = std::make_shared<RecordingHarvestController>();
    controller->offer.displayName = "Flame Gem";
    controller->offer.description = "Sets the board alight";
    controller->offer.baseCost = 1200;
    controller->offer.streakPrices = {900, 700, 500};
    controller->offer.streakCount = 1;
    const auto show = [&] {
        manager->ShowPopup("HarvestView", std::make_shared<Tavo::HarvestViewData>(controller));
        Frames(30);
        return Root<Tavo::CSHarvestViewPopup>("HarvestView");
    };
    const auto text = [this](const char* panel) {
        auto* p = Find<cocos2d::ui::Layout>("HarvestView", panel);
        auto* t = p ? dynamic_cast<cocos2d::ui::Text*>(p->getChildByName("Text_Coin")) : nullptr;
        return p && p->isVisible() && t ? t->getString() : std::string("<hidden>");
    };
    // On a streak: the base price beside the streak's, and the streak's word instead of the gem's.
    Tavo::CSHarvestViewPopup* popup = show();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Find<cocos2d::ui::Text>("HarvestView", "Text_GemName")->getString(), "Flame Gem");
    EXPECT_EQ(popup->GetPrice(), 700);
    EXPECT_EQ(text("Panel_Base_Price"), "1,200");
    EXPECT_EQ(text("Panel_Streak_Price"), "700");
    EXPECT_EQ(text("Panel_Current_Price"), "<hidden>");
    EXPECT_EQ(Find<cocos2d::ui::Text>("HarvestView", "Text_GemInfo")->getString(),
              "You're on a streak! Continue using this Rare Gem at a special discounted price!");

    // 100 coins short: the out-of-coins popup opens over the offer; nothing is equipped.
    Tavo::CurrencyManager::GetInstance().SetBalance(0, 600);
    popup->ActivateNow();
    Frames(30);
    EXPECT_TRUE(manager->IsPopupQueued("OutofCurrency"));
    EXPECT_TRUE(manager->IsPopupQueued("HarvestView"));
    EXPECT_EQ(controller->calls, std::vector<std::string>{"load Flame"});
    manager->ClosePopup("OutofCurrency");
    Frames(30);

    // Exactly enough: equipped at the streak's price, then on to the boost loadout.
    Tavo::CurrencyManager::GetInstance().SetBalance(0, 700);
    TapCentre(Find<cocos2d::ui::Button>("HarvestView", "Btn_ActivateNow"));
    Frames(30);
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"load Flame", "equip Flame 700", "loadout HarvestScreen"}));
    EXPECT_FALSE(manager->IsPopupQueued("HarvestView"));

    // A free offer costs nothing, whatever the balance.
    controller->free = true;
    controller->calls.clear();
    Tavo::CurrencyManager::GetInstance().SetBalance(0, 0);
    popup = show();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(text("Panel_Current_Price"), "Free!");
    EXPECT_EQ(text("Panel_Streak_Price"), "<hidden>");
    popup->ActivateNow();
    Frames(30);
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"load Flame", "equip Flame 0", "loadout HarvestScreen"}));
}

TEST_F(StoreScreensTest, DecliningTheHarvestOfferGoesOnOrBacksOutLikeTheBackKey)
{
    auto controller = std::make_shared<RecordingHarvestController>();
    controller->offer.baseCost = 900;
    controller->offer.streakPrices = {900};
    controller->liveOps = true;
    manager->ShowPopup("HarvestView", std::make_shared<Tavo::HarvestViewData>(controller));
    Frames(30);
    auto* popup = Root<Tavo::CSHarvestViewPopup>("HarvestView");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Find<cocos2d::ui::Layout>("HarvestView", "Panel_Base_Price")->isVisible(), false);
    TapCentre(Find<cocos2d::ui::Button>("HarvestView", "Btn_NoThanks"));
    Frames(2);
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"load Flame", "decline Flame", "loadout Mossel"}));
    controller->calls.clear();
    EXPECT_TRUE(popup->OnBackKey());
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"decline Flame", "main menu"}));
    controller->calls.clear();
    TapCentre(Find<cocos2d::ui::Button>("HarvestView", "Btn_Close"));
    Frames(2);
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"decline Flame", "main menu"}));
}

// The offer speaks with its gem's own sounds and no tap of its own (the popup framework's own
// opening and closing sounds aside): its appearance as it comes up, its harvest when taken, its
// farewell when refused (none for a gem without one), and nothing when the coins fall short.
TEST_F(StoreScreensTest, TheHarvestOfferPlaysItsGemsOwnSoundsForEachStep)
{
    auto controller = std::make_shared<RecordingHarvestController>();
    controller->offer.baseCost = 500;
    controller->offer.streakPrices = {500};
    controller->offer.offerSound = "play_lc_appears";
    controller->offer.acceptSound = "play_lc_harvest";
    controller->offer.declineSound = "play_lc_cancel";
    using Sounds = std::vector<std::string>;
    const auto heard = [this](const std::function<void()>& step) {
        sounds.clear();
        step();
        Frames(30);
        Sounds own = sounds;
        std::erase_if(own, [](const std::string& s) { return s == "Play_generic_open" || s == "Play_generic_close"; });
        return own;
    };
    const auto show = [&] { manager->ShowPopup("HarvestView", std::make_shared<Tavo::HarvestViewData>(controller)); };
    const auto tap = [this](const char* button) {
        return [this, button] { TapCentre(Find<cocos2d::ui::Button>("HarvestView", button)); };
    };
    const auto close = [this] {
        manager->ClosePopup("HarvestView");
        Frames(30);
    };
    EXPECT_EQ(heard(show), Sounds{"play_lc_appears"});
    EXPECT_EQ(heard(tap("Btn_NoThanks")), Sounds{"play_lc_cancel"});
    close();

    EXPECT_EQ(heard(show), Sounds{"play_lc_appears"});
    Tavo::CurrencyManager::GetInstance().SetBalance(0, 100);
    EXPECT_EQ(heard(tap("Btn_ActivateNow")), Sounds{}) << "short of coins";
    manager->ClosePopup("OutofCurrency");
    Frames(30);
    Tavo::CurrencyManager::GetInstance().SetBalance(0, 500);
    EXPECT_EQ(heard(tap("Btn_ActivateNow")), Sounds{"play_lc_harvest"});
    EXPECT_FALSE(manager->IsPopupQueued("HarvestView"));

    controller->offer.declineSound.clear();
    EXPECT_EQ(heard(show), Sounds{"play_lc_appears"});
    EXPECT_EQ(heard(tap("Btn_Close")), Sounds{});
    close();
}

// An animated picture is the gem's animation file played under the gem holder: its pictures are
// the file's names after the gem's name, it stands at the holder's middle at three quarters of
// its size behind the holder's other children, its timeline runs while the offer shows, and it
// goes with the offer.
TEST_F(StoreScreensTest, TheHarvestOffersAnimatedPicturePlaysItsAnimationWhileItShows)
{
    const uint32_t pixel = 0xFF20C0A0u;
    cocos2d::Texture2D* texture = cocos2d::Texture2D::createFromARGBWords(&pixel, 1, 1);
    cocos2d::Director::getInstance()->getTextureCache()->addTexture(texture, "Flame_harvest_square.png");
    texture->release();
    // One picture, moved one pixel further right each of its four frames at 12 a second.
    Tavo::AnimFileWriter file;
    file.Header(6, 40, 40).I16(1).Image("harvest_square.png").I16(0).U8(1).Sprite("main", 12, 4, 0, 3);
    for (int frame = 0; frame < 4; ++frame) {
        file.U8((frame == 0 ? 0x02 : 0) | 0x04);
        if (frame == 0)
            file.U8(1).AddImageObject(1, 0);
        file.U8(1).MoveTo(1, frame, 0);
    }
    const std::string path = testing::TempDir() + "harvest_anim_" + std::to_string(::getpid()) + ".vam";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    auto controller = std::make_shared<RecordingHarvestController>();
    controller->offer.streakPrices = {900};
    controller->offer.picturePath = path;
    controller->offer.pictureIsAnimation = true;
    manager->ShowPopup("HarvestView", std::make_shared<Tavo::HarvestViewData>(controller));
    Frames(1);
    auto* popup = Root<Tavo::CSHarvestViewPopup>("HarvestView");
    auto* holder = Find<cocos2d::ui::Layout>("HarvestView", "Panel_GemHolder");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(holder, nullptr);
    cocos2d::VexAnimNode* animation = popup->GetAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getParent(), holder);
    EXPECT_EQ(animation->getLocalZOrder(), -1);
    EXPECT_FALSE(holder->getChildByName("Gem_Image")->isVisible()) << "the still picture stays hidden";
    EXPECT_EQ(animation->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(animation->getScaleX(), 0.75f);
    EXPECT_EQ(animation->getPosition().x, holder->getContentSize().width / 2);
    EXPECT_EQ(animation->getPosition().y, holder->getContentSize().height / 2);
    ASSERT_EQ(animation->getTextures().size(), 1u);
    EXPECT_EQ(animation->getTextures().at(0), texture) << "the file's picture after the gem's name";
    EXPECT_TRUE(animation->isPlaying());
    // The timeline runs and goes round.
    std::vector<int32_t> shown = {animation->getCurrentFrame()};
    for (int step = 0; step < 5; ++step) {
        Frames(1, 1.0f / 12.0f);
        shown.push_back(animation->getCurrentFrame());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3, 0, 1}));
    EXPECT_GE(animation->getLoopCount(), 1);
    // The god rays' own timeline turns them, looped, on their node of the popup.
    cocostudio::timeline::ActionTimeline* rays = popup->GetGodraysTimeline();
    ASSERT_NE(rays, nullptr);
    ASSERT_NE(popup->GetGodrays(), nullptr);
    EXPECT_EQ(rays->getTarget(), popup->GetGodrays());
    EXPECT_EQ(rays->getPlayingName(), "animation_godrays_loop");
    EXPECT_TRUE(rays->isPlaying());
    const float turned = popup->GetGodrays()->getChildByName("Node_Rays")->getRotation();
    Frames(10);
    EXPECT_NE(popup->GetGodrays()->getChildByName("Node_Rays")->getRotation(), turned);
    // Kept past the popup's end to read it.
    animation->retain();
    manager->ClosePopup("HarvestView");
    Frames(30);
    EXPECT_EQ(animation->getParent(), nullptr);
    EXPECT_FALSE(animation->isPlaying()) << "the animation stopped with the offer";
    animation->release();
    std::remove(path.c_str());
}

}  // namespace store_screens_test
