/*
 * Reads JSON product records into ProductInfo and checks what comes out: type, price and flags,
 * labels, store ids, and the amounts a purchase can yield. The tests send their records through
 * ReadProduct and question the product it returns, mostly row by row from tables that name the
 * failing row. The store id prefix is the one setting made on the class rather than on a product.
 * The later tests follow rewards from the JSON into buckets, and from the buckets into one merged
 * list ordered by key.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/features/store/ProductInfo.h"
#include "game/features/store/ProductInfoGroup.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

// Returns a product that outlives the parsed JSON: `data` dies here, so whatever the tests read
// later must be held by the product itself. A refused record is reported with EXPECT, because the
// ASSERT macros return without a value and cannot be used in a function that returns one.
std::unique_ptr<Tavo::ProductInfo> ReadProduct(const std::string& json)
{
    auto data = StoreJson(json);
    auto product = std::make_unique<Tavo::ProductInfo>();
    EXPECT_TRUE(product->Deserialize(data.GetRoot()));
    return product;
}

struct ProductCase {
    const char* json;
    const char* type;
    const char* currency;
    double price;
    bool free;
    bool purchasable;
};

TEST(ProductRecord, ReadsTypeCurrencyPriceAndFlags)
{
    // "coin" is folded into "coins", but "Coin" stays as it is, so the match is case-sensitive.
    // With two cost entries the last one counts: 5 coins, then 7 currency2, gives 7 currency2.
    // Without a cost the currency is "iap", and price_usd must be a string holding a number: the
    // bare 4.99 and "nan" both give 0. Such a zero does not make the product free; a currency cost
    // of "0" does. A currency1 product paid for in currency1 is not purchasable.
    const ProductCase cases[] = {
        {R"({"sku":"a","type":"coin","price_usd":"4.99"})", "coins", "iap", 4.99, false, true},
        {R"({"sku":"a","type":"Coin"})", "Coin", "iap", 0.0, false, true},
        {R"({"sku":"a","type":"chest","cost":[{"currencyType":"currency1","price":"0"}]})", "chest", "currency1", 0.0,
         true, true},
        {R"({"sku":"a","type":"currency1","cost":[{"currencyType":"currency1","price":"5"}]})", "currency1",
         "currency1", 5.0, false, false},
        {R"({"sku":"a","type":"spins","cost":[{"currencyType":"coins","price":"5"},{"currencyType":"currency2","price":"7"}]})",
         "spins", "currency2", 7.0, false, true},
        {R"({"sku":"a","type":"coins","price_usd":4.99})", "coins", "iap", 0.0, false, true},
        {R"({"sku":"a","type":"coins","price_usd":"nan"})", "coins", "iap", 0.0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto product = ReadProduct(c.json);
        EXPECT_EQ(product->GetProductType(), c.type);
        EXPECT_EQ(product->GetCurrencyType(), c.currency);
        // 4.99 has no exact binary form, and its float and double values differ by less than 1e-6,
        // so the tolerance covers either type.
        EXPECT_NEAR(product->GetPrice(), c.price, 1e-5);
        EXPECT_EQ(product->IsFree(), c.free);
        EXPECT_EQ(product->IsPurchasable(), c.purchasable);
    }
    // A missing root is refused with false rather than read as an empty record.
    EXPECT_FALSE(Tavo::ProductInfo().Deserialize(nullptr));
}

TEST(ProductRecord, LabelsTierAndFullPrice)
{
    // Kind 4 is shared by "none", which has no text, and by "hot", which is shown as written; the
    // text is what tells them apart. "free" also keeps its own word but has kind 5.
    const std::pair<const char*, std::pair<int, const char*>> labels[] = {
        {"featured", {0, "Featured"}}, {"best_deal", {3, "Best Deal"}}, {"none", {4, ""}},
        {"hot", {4, "hot"}},           {"free", {5, "free"}},
    };
    for (const auto& [label, expected] : labels) {
        auto product = ReadProduct(std::string(R"({"label":")") + label + "\"}");
        EXPECT_EQ(product->GetLabelKind(), expected.first) << label;
        EXPECT_EQ(product->GetLabelText(), expected.second) << label;
        // The records hold nothing but a label, so "1" is the tier of a product that names none.
        EXPECT_EQ(product->GetTier(), "1");
    }
    // The full price is the price before the discount: 8 at 20 percent off comes from 8 / 0.8 =
    // 10. At 100 percent that division would be by zero, and the result is twice the price, 16.
    // With no discount it stays 8.
    const std::pair<const char*, float> discounts[] = {{"20", 10.0f}, {"100", 16.0f}, {"0", 8.0f}};
    for (const auto& [discount, full] : discounts) {
        auto product = ReadProduct(std::string(R"({"cost":[{"currencyType":"coins","price":"8","discount":")") +
                                   discount + "\"}]}");
        EXPECT_FLOAT_EQ(product->GetFullPrice(), full) << discount;
    }
}

TEST(ProductRecord, StoreIdsAndPlatformDetails)
{
    // Set on the class, so it must come before the ids are read, and it stays in force after this
    // test.
    Tavo::ProductInfo::SetStoreIdPrefix("org.example.game");
    // An id is the prefix, a word chosen by type and the sku, joined by dots. The word may differ
    // from the type, as "goldbars" does for currency1. A type without a word leaves its place
    // empty, hence the two dots for "gem".
    const std::pair<const char*, const char*> ids[] = {
        {"chest", "org.example.game.chests.s1"},
        {"premiumboard", "org.example.game.premiumboard.s1"},
        {"currency1", "org.example.game.goldbars.s1"},
        {"gem", "org.example.game..s1"},
    };
    for (const auto& [type, id] : ids)
        EXPECT_EQ(ReadProduct(std::string(R"({"sku":"s1","type":")") + type + "\"}")->GetStoreProductId(), id);

    // Products are handed the address of this record, so it is declared before them and destroyed
    // after them.
    Tavo::PlatformProductRecord record;
    record.priceText = L"4,99 \u20ac";
    record.price = 4.99f;
    auto iap = ReadProduct(R"({"sku":"s1","type":"coins"})");
    iap->SetStoreProductInfo(&record);
    // The wide price text comes out as UTF-8: the euro sign is the three bytes E2 82 AC.
    EXPECT_EQ(iap->GetLocalizedPrice(), "4,99 \xE2\x82\xAC");
    EXPECT_TRUE(iap->IsPurchasable());
    // Passing null is not the same as never calling this: a product that was given no platform
    // details counts as purchasable in the first test, while one given null does not.
    iap->SetStoreProductInfo(nullptr);
    EXPECT_FALSE(iap->IsPurchasable());

    auto priced = ReadProduct(R"({"sku":"s1","type":"coins","cost":[{"currencyType":"currency2","price":"3"}]})");
    priced->SetStoreProductInfo(&record);
    // The platform's price text is used for "iap" products only; one that costs currency2 gives an
    // empty text even with a record attached.
    EXPECT_EQ(priced->GetLocalizedPrice(), "");
}

TEST(ProductRecord, CopyOwnsItsElementsButSharesBuckets)
{
    auto product = ReadProduct(
        R"({"sku":"b","rewards":{"guaranteed":[{"type":"coins","amount":100}],
            "variable":[{"drawCount":2,"choices":[{"type":"coins","amount":50},{"type":"coins","amount":200},
                                                  {"type":"gem","name":"X","amount":1}]}]}})");
    // The merged list holds X and then coins, so index 1 is coins: at least 100 + 2 * 50 = 200, at
    // most 100 + 2 * 200 = 500.
    auto copy = product->Clone();
    ASSERT_EQ(copy->GetRewardElements().size(), 2u);
    EXPECT_NE(copy->GetRewardElements()[1].get(), product->GetRewardElements()[1].get());
    EXPECT_EQ(copy->GetRewardElements()[1]->GetMaxAmount(), product->GetRewardElements()[1]->GetMaxAmount());
    // Changing the copy's element must leave the original at 200. The merged bucket is still
    // common to both products, so the copy's own elements are no longer the ones in that bucket.
    copy->GetRewardElements()[1]->SetAmounts(1, 1);
    EXPECT_EQ(product->GetRewardElements()[1]->GetMinAmount(), 200u);
    EXPECT_EQ(copy->GetMergedBucket(), product->GetMergedBucket());
}

// Only the first element of the merged list is compared, so a row with several rewards says
// nothing about the rest.
struct RewardCase {
    const char* json;
    const char* key;  // first reward element's key, empty: no element
    uint64_t min;
    uint64_t max;
};

TEST(RewardBuckets, AmountRanges)
{
    // Guaranteed amounts of one type add up: 100 + 50 = 150. A variable bucket multiplies its
    // smallest and largest choice by the draws, 3 * 50 to 3 * 200, and a missing drawCount means
    // one draw. Amounts may be strings or stand under "value"; zero and negative ones yield no
    // element. Without a "rewards" object, the product's own type and amount become the reward,
    // also when "rewards" is an array. Gems are keyed by name, so A comes first although B is
    // listed before it.
    const RewardCase cases[] = {
        {R"({"rewards":{"guaranteed":[{"type":"coins","amount":100},{"type":"coins","amount":50}]}})", "coins", 150, 150},
        {R"({"rewards":{"variable":[{"drawCount":3,"choices":[{"type":"coins","amount":50},{"type":"coins","amount":200}]}]}})",
         "coins", 150, 600},
        {R"({"rewards":{"variable":[{"choices":[{"type":"coin","amount":5},{"type":"coins","amount":9}]}]}})", "coins", 5, 9},
        {R"({"rewards":{"guaranteed":[{"type":"coins","amount":"12"}]}})", "coins", 12, 12},
        {R"({"rewards":{"guaranteed":[{"type":"coins","value":7}]}})", "coins", 7, 7},
        {R"({"rewards":{"guaranteed":[{"type":"coins","amount":0}]}})", "", 0, 0},
        {R"({"rewards":{"guaranteed":[{"type":"coins","amount":-5}]}})", "", 0, 0},
        {R"({"type":"chest","amount":1})", "chest", 1, 1},
        {R"({"type":"chest","amount":1,"rewards":[1]})", "chest", 1, 1},
        {R"({"rewards":{"guaranteed":[{"type":"gem","name":"B","amount":1},{"type":"gem","name":"A","amount":2},
                                      {"type":"gem","name":"B","amount":3}]}})", "A", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto product = ReadProduct(c.json);
        const auto rewards = product->GetRewardElements();
        // Rows without an element stop here, before rewards[0] would read past the end of an empty
        // list.
        if (c.key[0] == '\0') {
            EXPECT_TRUE(rewards.empty());
            continue;
        }
        ASSERT_FALSE(rewards.empty());
        EXPECT_EQ(rewards[0]->GetKey(), c.key);
        EXPECT_EQ(rewards[0]->GetMinAmount(), c.min);
        EXPECT_EQ(rewards[0]->GetMaxAmount(), c.max);
    }
}

TEST(RewardBuckets, MergedListAndWeights)
{
    auto product = ReadProduct(
        R"({"rewards":{"guaranteed":[{"type":"coins","amount":100}],
            "variable":[{"drawCount":2,"choices":[{"type":"coins","amount":50,"weight":1},{"type":"coins","amount":200},
                                                  {"type":"gem","name":"X","amount":1,"weight":2.5}]}]}})");
    // The guaranteed bucket is at index 0 and the variable one at index 1; the size is asserted
    // because both are indexed below.
    ASSERT_EQ(product->GetRewardBuckets().size(), 2u);
    const auto& variable = product->GetRewardBuckets()[1]->GetElements();
    // The lower bound takes coins as drawn both times, 2 * 50 = 100, even though a draw may give
    // the gem instead.
    EXPECT_EQ(variable.at("coins")->GetMinAmount(), 100u);
    EXPECT_EQ(variable.at("coins")->GetMaxAmount(), 400u);
    // The coins choice without a weight adds nothing: 1 + 2.5 = 3.5.
    EXPECT_FLOAT_EQ(product->GetRewardBuckets()[1]->GetTotalWeight(), 3.5f);
    const auto rewards = product->GetRewardElements();
    ASSERT_EQ(rewards.size(), 2u);  // keys in byte order: "X" before "coins"
    EXPECT_EQ(rewards[0]->GetKey(), "X");
    EXPECT_EQ(rewards[0]->GetMinAmount(), 2u);
    EXPECT_EQ(rewards[1]->GetMinAmount(), 200u);
    EXPECT_EQ(rewards[1]->GetMaxAmount(), 500u);
    // The product's list points at the merged bucket's own elements, so a change made through one
    // is seen through the other.
    EXPECT_EQ(rewards[1].get(), product->GetMergedBucket()->GetElements().at("coins").get());

    // An empty "guaranteed" list still makes a bucket, and the merged bucket exists but holds
    // nothing.
    auto empty = ReadProduct(R"({"rewards":{"guaranteed":[]}})");
    EXPECT_EQ(empty->GetRewardBuckets().size(), 1u);
    EXPECT_TRUE(empty->GetMergedBucket()->GetElements().empty());
    EXPECT_TRUE(empty->GetRewardElements().empty());
}

}  // namespace
