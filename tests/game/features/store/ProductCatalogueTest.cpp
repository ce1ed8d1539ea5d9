/*
 * Runs one product list reply through ProductCatalogue and checks the groups, prices, time windows
 * and lookups that come out of it. Parsing sorts products into groups by type, unites the
 * limited-time groups of all types into one, and sets the load state, which a listener can follow.
 * Each test parses the reply into its own catalogue, but the store id prefix is static and
 * outlives the test that sets it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/features/store/ProductCatalogue.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

// The reply holds the edge cases that the tests below count on: sku c1 twice in one group, l1 in
// two limited-time groups, an end before its start, a group without a title or products, and a
// tutorial sku among the spins.
const char* const kCatalogueReply = R"({"result":"success","ftuefreechestsku":"ftue","freeChestDuration":60,
  "products":[
    {"type":"coin","showNewTag":true,"groups":[
      {"name":"REGULAR","nextStart":100,"nextEnd":200,"skus":[
        {"sku":"c1","type":"coins","price_usd":"4.99"},{"sku":"c2","type":"coins","price_usd":"9.99"},
        {"sku":"c3","type":"coins","cost":[{"currencyType":"currency1","price":"5"}]},
        {"sku":"c1","type":"coins","price_usd":"1.00"}]},
      {"name":"COINS_HAPPYHOUR","nextStart":300,"nextEnd":250,"skus":[]},
      {"name":"A_LTO","nextStart":50,"nextEnd":500,"skus":[{"sku":"l1","type":"chest","price_usd":"2"}]}]},
    {"type":"spins","groups":[
      {"name":"SPIN_SALE","title":"Big","skus":[{"sku":"ftue","type":"chest","cost":[{"currencyType":"coins","price":"0"}]},
        {"sku":"spins.pack5","type":"spin","cost":[{"currencyType":"currency1","price":"10"}]}]},
      {"name":"B_LTO","nextStart":10,"nextEnd":400,"skus":[{"sku":"l1","type":"chest","price_usd":"3"},
                                                          {"sku":"l2","type":"chest","price_usd":"4"}]}]}]})";

TEST(ProductGroups, KindsPrioritiesAndOrder)
{
    Tavo::ProductCatalogue catalogue;
    ASSERT_TRUE(catalogue.ParseProductListText(kCatalogueReply));
    // The reply calls this type "coin", yet its groups are found under "coins".
    auto regular = catalogue.FindGroup("coins", "REGULAR");
    auto happy = catalogue.FindGroup("coins", "COINS_HAPPYHOUR");
    auto sale = catalogue.FindGroup("spins", "SPIN_SALE");
    ASSERT_TRUE(regular && happy && sale);
    EXPECT_EQ(regular->GetPriority(), 100);
    EXPECT_EQ(happy->GetPriority(), 0);
    EXPECT_EQ(happy->GetTitle(), "HAPPY\nHOUR");
    // The end in the reply, 250, lies before the start, 300, so the end is raised to the start and
    // the window is empty.
    EXPECT_EQ(happy->GetEndTime(), 300);
    EXPECT_EQ(sale->GetPriority(), 2);
    EXPECT_EQ(sale->GetTitle(), "Big");
    EXPECT_NEAR(regular->FindProduct("c1")->GetPrice(), 4.99, 1e-5);  // the first record of a sku stays

    std::vector<std::string> order;
    for (const auto* product : regular->GetSortedProducts(1, true))
        order.push_back(product->GetSku());
    // The highest price comes first, 9.99 before 4.99. The product that costs currency1 and has no
    // price_usd comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"c2", "c1", "c3"}));

    // The cost must state a price of 0. A missing price is not read as 0, and an empty cost list
    // does not count either.
    const std::pair<const char*, bool> adRecords[] = {
        {R"({"cost":[{"currencyType":"currency1","price":"0"}]})", true},
        {R"({"cost":[{"currencyType":"currency1","price":"5"}]})", false},
        {R"({"cost":[{"currencyType":"currency1"}]})", false},
        {R"({"cost":[]})", false},
    };
    for (const auto& [json, expected] : adRecords)
        EXPECT_EQ(Tavo::ProductInfoGroup::IsAdPurchasableRecord(*StoreJson(json).GetRoot()), expected) << json;
}

TEST(ProductCatalogue, ParsesTypesLimitedTimeGroupAndLookups)
{
    // The store ids among the lookup keys below start with this prefix.
    Tavo::ProductInfo::SetStoreIdPrefix("org.example.game");
    Tavo::ProductCatalogue catalogue;
    std::vector<int32_t> states;
    catalogue.SetLoadStateListener([&states](int32_t state) { states.push_back(state); });
    ASSERT_TRUE(catalogue.ParseProductListText(kCatalogueReply));
    EXPECT_EQ(states, (std::vector<int32_t>{Tavo::ProductCatalogue::kPendingDetails}));
    EXPECT_TRUE(catalogue.IsNewTagType("coins"));
    EXPECT_EQ(catalogue.GetFreeChestDuration(), 60);

    auto lto = catalogue.GetLtoGroup();
    ASSERT_TRUE(lto);
    // The two groups hold l1 twice and l2 once, which makes two products. The first l1 stays, so
    // its price is 2 and not 3.
    EXPECT_EQ(lto->GetProductCount(), 2u);
    EXPECT_NEAR(lto->FindProduct("l1")->GetPrice(), 2.0, 1e-5);
    EXPECT_EQ(lto->GetStartTime(), 0);  // the united group starts from an empty window
    // The later of the two ends counts, 500 over 400.
    EXPECT_EQ(lto->GetEndTime(), 500);
    EXPECT_EQ(catalogue.FindGroup("coins", "A_LTO"), nullptr);
    // Time 150 lies inside the united window, but the group is reached through GetLtoGroup and not
    // as a type of its own.
    EXPECT_EQ(catalogue.GetActiveGroup("LTO", 150), nullptr);

    // The window runs from 100 to 200 with both ends outside it. The time 100.5 gives no group
    // because it counts as 100, the start itself, while 150.9 is well inside.
    const std::pair<double, const char*> clock[] = {{150.9, "REGULAR"}, {100.5, ""}, {200.0, ""}};
    for (const auto& [now, name] : clock) {
        auto active = catalogue.GetActiveGroup("coins", now);
        // The happy hour (end 300, start 300) is never running; only the regular window counts.
        EXPECT_EQ(active ? active->GetName() : std::string(), name) << now;
    }
    EXPECT_EQ(catalogue.GetActiveGroup("spins", 0)->GetName(), "SPIN_SALE");  // end 0: always running

    // A key is a sku, dots and all, or a store product id ending in the sku.
    const std::pair<const char*, const char*> keys[] = {
        {"org.example.game.coins.c2", "c2"}, {"c2", "c2"}, {"spins.pack5", "spins.pack5"},
        {"org.example.game.spins.spins.pack5", "spins.pack5"}, {"pack5", ""}, {"c9", ""}, {"c2.", ""}, {".", ""}};
    // The dots are part of a sku: "pack5" alone finds nothing although "spins.pack5" ends in it. A
    // key that ends in a dot finds nothing either.
    for (const auto& [key, sku] : keys) {
        const Tavo::ProductInfo* found = catalogue.FindProduct(key);
        EXPECT_EQ(found ? found->GetSku() : std::string(), sku) << key;
    }
    // An unknown sku gives -1, which a caller can tell from a free product's 0.
    EXPECT_FLOAT_EQ(catalogue.GetProductPrice("nothing", false), -1.0f);
    EXPECT_NE(catalogue.CloneFtueProduct("chest"), nullptr);
    EXPECT_FALSE(catalogue.IsFreeProductAvailable("spins", 0));  // its only free product is the tutorial's

    catalogue.SetLoadState(Tavo::ProductCatalogue::kPendingDetails);
    // The state was already kPendingDetails, so setting it again does not call the listener.
    EXPECT_EQ(states.size(), 1u);
}

TEST(ProductCatalogue, UnusableRepliesKeepOrDropProducts)
{
    struct Case {
        const char* reply;
        bool keepsPrevious;
    };
    // The result is compared with its case, so "Success" is refused before the old products are
    // touched, as is text that is not JSON. A "success" without a usable group has already
    // replaced them, and the catalogue ends up empty.
    const Case cases[] = {
        {R"({"result":"Success","products":[]})", true},
        {R"({"result":"success","products":[]})", false},
        {R"({"result":"success","products":[{"type":"coins","groups":[]},{"type":""}]})", false},
        {R"(not json)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Tavo::ProductCatalogue catalogue;
        // A good reply goes in first, so that there is something to keep or to lose.
        ASSERT_TRUE(catalogue.ParseProductListText(kCatalogueReply));
        EXPECT_FALSE(catalogue.ParseProductListText(c.reply));
        // The state is the same for all the cases, so it does not tell whether the earlier
        // products are still there.
        EXPECT_EQ(catalogue.GetLoadState(), Tavo::ProductCatalogue::kUnusable);
        EXPECT_EQ(catalogue.FindProduct("c2") != nullptr, c.keepsPrevious);
        EXPECT_EQ(catalogue.GetLtoGroup() != nullptr, c.keepsPrevious);
    }
}

}  // namespace
