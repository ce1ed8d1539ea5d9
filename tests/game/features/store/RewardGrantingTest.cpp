/*
 * Turns parsed store replies into reward elements on a purchase and checks what granting them
 * leaves behind. The fixture joins one granter to a host that counts saves, a currency manager and
 * an observer. The currency manager reports to a flow log, so a test feeds the granter JSON and
 * then reads the purchase's state, the save counter and the logged lines. The counter and the log
 * run on through a test, so later checks either clear the log first or expect the running total.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/PurchaseRewardGranter.h"
#include "game/features/store/StoreHost.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

using Tavo::PurchaseInfo;

class GrantHost : public Tavo::IStoreHost {
public:
    int saves = 0;
    bool IsNetworkReachable() const override { return true; }
    Tavo::INetworkServiceManager* GetNetworkService() override { return nullptr; }
    std::shared_ptr<Tavo::URLManager> GetUrlManager() override { return nullptr; }
    void AddTaskSequence(const std::string&, std::unique_ptr<Tavo::IDataTask>) override {}
    double GetAppTime() const override { return 0.0; }
    std::string CreateUuid() override { return "0-0"; }
    void SaveUserData() override { ++saves; }
    void ShowRewardedAd(int32_t, const std::string&, std::function<void(bool)>) override {}
    // Both parts come back in the expected flow lines: a tournament claim for cup-1 gives id:cup-1
    // and 3, while another kind gets an empty second part.
    std::pair<std::string, std::string> GetClaimFlowDetails(int32_t kind, const std::string& featureId) override
    {
        return {"id:" + featureId, kind == PurchaseInfo::kTournamentClaim ? "3" : ""};
    }
};

class FlowLog : public Tavo::ICurrencyFlowSink {
public:
    std::vector<std::string> lines;
    void OnCurrencyFlow(const Tavo::CurrencyFlow& flow) override
    {
        // Flattens a flow to one string, so a whole sequence can be compared at once and in order.
        // The last bar stands before the event, which is why a line with no event ends in a bar.
        lines.push_back(flow.currency + " " + std::to_string(flow.amount) + " " + flow.source + "|" + flow.subtype +
                        "|" + flow.subtype2 + "|" + flow.event);
    }
};

class RewardGrantingTest : public ::testing::Test {
protected:
    RewardGrantingTest()
    {
        // The sink goes into the services before they are handed over, so the manager has it from
        // the first grant on.
        services.flows = &flows;
        currencies.SetServices(services);
    }

    std::unique_ptr<Tavo::ProductInfo> Product(const std::string& json)
    {
        auto product = std::make_unique<Tavo::ProductInfo>();
        const auto record = StoreJson(json);
        product->Deserialize(record.GetRoot());
        return product;
    }

    // The order of these members matters: they are built from top to bottom, the observer takes
    // the host and the currencies, and the granter takes all three.
    GrantHost host;
    FlowLog flows;
    Tavo::CurrencyAccountServices services;
    Tavo::CurrencyManager currencies;
    Tavo::PurchaseObserver observer{host, currencies};
    Tavo::PurchaseRewardGranter granter{host, currencies, observer};
};

TEST_F(RewardGrantingTest, BoughtMembersBecomeRewardElements)
{
    struct Case {
        const char* rewards;
        std::vector<std::pair<std::string, uint64_t>> amounts;  // type, total
        // Checked apart from the totals, because a total of 0 does not tell an element with amount
        // 0 from no element at all.
        size_t elements;
    };
    // Names count by the type in front of "_bought", even with text around it, and nested
    // "variable" objects are searched too. A plain "coins" is passed over, the text "12.9" gives
    // 12, and the gem list adds up to 3. A gem entry outside a list, an unknown type or a list at
    // the root gives nothing.
    const Case cases[] = {
        {R"({"coins_bought":500,"currency1_bought":"12.9"})", {{"coins", 500}, {"currency1", 12}}, 2},
        {R"({"variable":{"spins_bought":3},"coins":7})", {{"spins", 3}, {"coins", 0}}, 1},
        {R"({"variable":3})", {{"spins", 0}}, 0},
        {R"({"variable":{"variable":{"finisher_bought":"2"}}})", {{"finisher", 2}}, 1},
        {R"({"bonus_coins_bought_x":4,"coins_bought":"-3","currency2_bought":true})",
         {{"coins", 4}, {"currency2", 0}}, 2},
        {R"({"gem_bought":[{"name":"flame","amount":2},{"name":"flame","amount":1},{"name":"star"},7]})",
         {{"gem", 3}}, 2},
        {R"({"gem_bought":{"name":"flame"}})", {{"gem", 0}}, 0},
        {R"({"other_bought":9})", {}, 0},
        {R"([1,2])", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards);
        // The purchase has no product here, so its rewards can come from the reply alone.
        PurchaseInfo purchase(nullptr, "TX", PurchaseInfo::kCurrency, "");
        const auto reply = StoreJson(c.rewards);
        Tavo::PurchaseRewardGranter::ParseRewards(purchase, *reply.GetRoot());
        EXPECT_EQ(purchase.GetRewards().size(), c.elements);
        for (const auto& [type, amount] : c.amounts)
            EXPECT_EQ(purchase.GetRewardAmount(type), amount) << type;
    }
}

TEST_F(RewardGrantingTest, GrantingEndsThePurchaseAndRecordsItsCurrencyFlows)
{
    auto product = Product(R"({"sku":"g1","type":"coins","cost":[{"currencyType":"currency1","price":"30.7"}]})");
    PurchaseInfo bought(product.get(), "TX", PurchaseInfo::kCurrency, "");
    const auto reply = StoreJson(R"({"coins_bought":1000,"gem_bought":[{"name":"flame","amount":1}]})");
    EXPECT_TRUE(granter.GrantRewards(bought, reply.GetRoot()));
    EXPECT_EQ(bought.GetState(), PurchaseInfo::kRewarded);
    EXPECT_EQ(host.saves, 1);
    // The gain is logged before the cost, which is negative and loses its fraction: 30.7 becomes
    // -30. The gem leaves no line.
    EXPECT_EQ(flows.lines, (std::vector<std::string>{"coins 1000 Store|g1|Store|", "currency1 -30 Store|g1|Store|"}));

    // Only the log is cleared. The save counter runs on, so it reads 2 after the claim.
    flows.lines.clear();
    PurchaseInfo claim(product.get(), "TX2", PurchaseInfo::kTournamentClaim, "cup-1");
    // The section is set after the claim was made and still shows in its cost line as "LTO, g1",
    // so it is read from the product when the rewards are granted.
    product->SetStoreSection("LTO");
    const auto claimReply = StoreJson(R"({"currency2_bought":5})");
    granter.GrantRewards(claim, claimReply.GetRoot());
    // The gain carries the host's two claim details, while the cost names the product first and
    // has the claim's id second.
    EXPECT_EQ(flows.lines, (std::vector<std::string>{"currency2 5 TOURNAMENTS|id:cup-1|3|",
                                                     "currency1 -30 TOURNAMENTS|LTO, g1|id:cup-1|"}));

    PurchaseInfo empty(product.get(), "TX3", PurchaseInfo::kCurrency, "");
    // Without a reply the purchase ends as failed and nothing is saved, so the counter stays at 2.
    EXPECT_FALSE(granter.GrantRewards(empty, nullptr));
    EXPECT_EQ(empty.GetState(), PurchaseInfo::kRewardFailed);
    EXPECT_EQ(host.saves, 2);

    PurchaseInfo board(product.get(), "TX4", PurchaseInfo::kCurrency, "premium");
    EXPECT_FALSE(granter.GrantPremiumSpinBoard(board, nullptr));
    EXPECT_EQ(board.GetState(), PurchaseInfo::kRewardFailed);
}

// A reply that lists one order twice grants it once: no second set of reward
// elements, save or currency flows.
TEST_F(RewardGrantingTest, APurchaseIsRewardedOnlyOnce)
{
    auto product = Product(R"({"sku":"g1","type":"coins","cost":[{"currencyType":"currency1","price":"30"}]})");
    PurchaseInfo bought(product.get(), "TX", PurchaseInfo::kCurrency, "");
    const auto reply = StoreJson(R"({"coins_bought":1000})");
    EXPECT_TRUE(granter.GrantRewards(bought, reply.GetRoot()));
    EXPECT_FALSE(granter.GrantRewards(bought, reply.GetRoot()));
    // The spin-board path refuses a rewarded purchase too. Neither refusal marks it as failed,
    // unlike a missing reply: the state below is still kRewarded.
    EXPECT_FALSE(granter.GrantPremiumSpinBoard(bought, reply.GetRoot()));
    EXPECT_EQ(bought.GetRewards().size(), 1u);
    EXPECT_EQ(bought.GetRewardAmount("coins"), 1000u);
    EXPECT_EQ(bought.GetState(), PurchaseInfo::kRewarded);
    EXPECT_EQ(host.saves, 1);
    // One gain of coins and one cost in currency1, both from the first grant.
    EXPECT_EQ(flows.lines.size(), 2u);
}

}  // namespace
