// Product menu groups: the server's form, the saved form and the round trip.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "game/data/ProductMenuGroup.h"
#include "game/data/StoreProductIds.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

using Tavo::ProductMenuEntry;
using Tavo::ProductMenuGroup;

// Eight entries that the tests address by index: coin, two bundles, spin, an unknown type,
// finisher, giftbox and a third bundle. They deliberately mix numbers, texts and booleans for the
// same kind of field, so changing or reordering one affects the expectations in several tests.
const char* const kMenuReply = R"({"name":"WEEKEND","nextStart":100,"nextEnd":900,"displayName":"Weekend",
  "remainingTime":55.75,"skus":[
   {"sku":25,"type":"coin","price_usd":"4.99","title":"Pile","description":7,"amount":"300","discount":"20"},
   {"sku":"big","type":"bundle","price_usd":"\u20ac9","full_price_usd":12,"label":"hot","offerText":"Wow",
    "isSpecialsMossel":"true","bundles":{"coin":"500","spin":3,"raregem":[
      {"name":"Ruby","amount":"2"},{"amount":4},{"name":"Ruby","amount":9},{"name":"Opal","amount":1}]}},
   {"sku":"","type":"bundle","full_price_usd":"5","isSpecialsMossel":true,"bundles":{"coin":5}},
   {"sku":"s1","type":"spin","price_usd":"free"},
   {"sku":"o1","type":"other","amount":2.5,"isSpecialsMossel":1},
   {"sku":"f","type":"finisher"},{"sku":"g","type":"giftbox"},
   {"sku":"q","type":"bundle","isSpecialsMossel":"0"}]})";

// The store id prefix is a process-wide setting that Parse uses to build product ids. The fixture
// sets a known prefix and puts the previous one back, so other tests don't inherit it.
class ProductMenuGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = Tavo::StoreIdPrefixSetting();
        Tavo::StoreIdPrefixSetting() = "org.example.game";
    }
    void TearDown() override { Tavo::StoreIdPrefixSetting() = saved; }
    std::string saved;
};

TEST_F(ProductMenuGroupTest, ServerEntriesByType)
{
    ProductMenuGroup group;
    const auto reply = StoreJson(kMenuReply);
    group.Parse(reply.GetRoot());
    EXPECT_EQ(group.mName, "WEEKEND");
    EXPECT_EQ(group.mStartTime, 100);
    EXPECT_EQ(group.mEndTime, 900);
    EXPECT_EQ(group.mDisplayName, "Weekend");
    EXPECT_DOUBLE_EQ(group.mLTORemainingTime, 55.75);
    ASSERT_EQ(group.GetEntries().size(), 8u);

    const ProductMenuEntry& coin = group.GetEntries()[0];
    // The number 25 is taken as text and placed after the prefix and the part for its type: coin
    // gives "coins", spin gives "spins", and finisher gives "finishers".
    EXPECT_EQ(coin.sku, "org.example.game.coins.25");
    EXPECT_EQ(coin.price, L"4.99");
    EXPECT_DOUBLE_EQ(coin.priceSortKey, 4.99);
    EXPECT_EQ(coin.description, "7");
    EXPECT_EQ(coin.amount, 300);
    EXPECT_EQ(coin.discountPercent, 20);
    // No label was sent, so the bucket falls back to "none". The bundle below uses its label
    // "hot".
    EXPECT_EQ(coin.skuBucket, "none");
    EXPECT_TRUE(coin.rareDudu.empty());
    EXPECT_EQ(coin.strikePrice, L"");

    const ProductMenuEntry& bundle = group.GetEntries()[1];
    EXPECT_EQ(bundle.sku, "org.example.game.bundle.big");
    EXPECT_EQ(bundle.price, L"\u20ac9");
    // The price begins with the euro sign, so no number is read from it and the sort key is 0,
    // although the text itself is kept. The price "free" further down gives 0 for the same reason.
    EXPECT_EQ(bundle.priceSortKey, 0.0);
    EXPECT_EQ(bundle.strikePrice, L"12");
    EXPECT_TRUE(bundle.specials);
    EXPECT_EQ(bundle.coins, 500);
    EXPECT_EQ(bundle.spinsInBundle, 3);
    EXPECT_EQ(bundle.skuBucket, "hot");
    EXPECT_EQ(bundle.offerText, "Wow");
    // Ruby is sent with 2 and then 9, and the second is ignored. The item without a name is
    // dropped, and the map orders the rest by name.
    const std::map<std::string, int32_t> gems = {{"Opal", 1}, {"Ruby", 2}};  // the first count stays
    EXPECT_EQ(bundle.rareDudu, gems);

    const ProductMenuEntry& unnamed = group.GetEntries()[2];
    // An empty product id stays empty instead of becoming a bare prefix. This entry also reverses
    // the value types of the previous bundle: a full price sent as text, a boolean flag and a
    // numeric coin count are not taken, while the number 12, the text "true" and the text "500"
    // were.
    EXPECT_EQ(unnamed.sku, "");
    EXPECT_EQ(unnamed.strikePrice, L"");
    EXPECT_FALSE(unnamed.specials);
    EXPECT_EQ(unnamed.coins, 0);

    EXPECT_EQ(group.GetEntries()[3].sku, "org.example.game.spins.s1");
    EXPECT_EQ(group.GetEntries()[3].priceSortKey, 0.0);
    // An unknown type keeps its id without a prefix, and its fractional amount 2.5 is not
    // accepted.
    EXPECT_EQ(group.GetEntries()[4].sku, "o1");
    EXPECT_EQ(group.GetEntries()[4].amount, 0);
    EXPECT_FALSE(group.GetEntries()[4].specials);  // only bundles carry the flag
    EXPECT_EQ(group.GetEntries()[5].sku, "org.example.game.finishers.f");
    EXPECT_EQ(group.GetEntries()[6].sku, "org.example.game.giftbox.g");
    EXPECT_FALSE(group.GetEntries()[7].specials);

    // Parsing again appends.
    group.Parse(reply.GetRoot());
    EXPECT_EQ(group.GetEntries().size(), 16u);
    // A missing node adds nothing and leaves the sixteen entries alone.
    group.Parse(nullptr);
    EXPECT_EQ(group.GetEntries().size(), 16u);
}

// The saved form of a group read from the fixture reply.
template <class Group>
Tavo::StructuredData SavedFixtureGroup()
{
    // Works for the base group and the product group alike. Serialize writes its members into an
    // object that is already open, so the begin and end calls belong around it.
    Group group;
    const auto reply = StoreJson(kMenuReply);
    group.Parse(reply.GetRoot());
    Tavo::StructuredData saved;
    saved.BeginObject();
    group.Serialize(saved);
    saved.EndObject();
    return saved;
}

// The base group keeps the fraction of the remaining time through its saved form; a saved whole
// number still reads.
TEST_F(ProductMenuGroupTest, TheBaseGroupKeepsTheRemainingTimesFraction)
{
    const Tavo::StructuredData saved = SavedFixtureGroup<Tavo::MenuGroup>();
    Tavo::MenuGroup loaded;
    loaded.Deserialize(saved.GetRoot());
    EXPECT_DOUBLE_EQ(loaded.mLTORemainingTime, 55.75);
    // The whole number is loaded over the group that already holds 55.75, so the result also shows
    // that a present value replaces the old one.
    const auto older = StoreJson(R"({"mLTORemainingTime":12})");
    loaded.Deserialize(older.GetRoot());
    EXPECT_DOUBLE_EQ(loaded.mLTORemainingTime, 12.0);
}

TEST_F(ProductMenuGroupTest, SavedFormRoundTrip)
{
    ProductMenuGroup group;
    const auto reply = StoreJson(kMenuReply);
    group.Parse(reply.GetRoot());

    // The saved document comes from a second group parsed from the same reply. The local group
    // therefore stays untouched and serves as the expected result.
    const Tavo::StructuredData saved = SavedFixtureGroup<ProductMenuGroup>();
    const Tavo::StructuredData::Node* root = saved.GetRoot();
    ASSERT_NE(root, nullptr);
    // The product group leaves out the display name, and the loaded group also has a remaining
    // time of 0. This differs from the base group, which brings its 55.75 back.
    EXPECT_EQ(root->FindMember("mDisplayName"), nullptr);
    // Index 1 is the bundle. Its gems are saved in the map's name order, so Opal comes first
    // although Ruby came first in the reply.
    EXPECT_STREQ(root->GetString(".productdesc[1].raregems[0].gemName", ""), "Opal");

    ProductMenuGroup loaded;
    loaded.Deserialize(root);
    EXPECT_EQ(loaded.mName, "WEEKEND");
    EXPECT_EQ(loaded.mStartTime, 100);
    EXPECT_EQ(loaded.mEndTime, 900);
    EXPECT_EQ(loaded.mDisplayName, "");
    EXPECT_EQ(loaded.mLTORemainingTime, 0);
    // The sizes must match before the loop, which uses the same index in both lists.
    ASSERT_EQ(loaded.GetEntries().size(), group.GetEntries().size());
    for (size_t i = 0; i < loaded.GetEntries().size(); ++i) {
        // A copy is adjusted, so the one lossy field can be allowed for while the whole entry is
        // still compared. Only the bundle's price differs: its euro sign comes back as a question
        // mark, giving "?9".
        ProductMenuEntry expected = group.GetEntries()[i];
        // One byte per character: the euro sign cannot be kept.
        if (expected.price == L"\u20ac9")
            expected.price = L"?9";
        EXPECT_EQ(loaded.GetEntries()[i], expected) << i;
    }
    // Latin-1 characters survive.
    ProductMenuGroup latin;
    // The pound sign has the code 163, which fits in one byte, so it must come back unchanged,
    // unlike the euro sign.
    const auto pound = StoreJson(R"({"skus":[{"sku":"p","type":"coin","price_usd":"\u00a32"}]})");
    latin.Parse(pound.GetRoot());
    Tavo::StructuredData savedLatin;
    savedLatin.BeginObject();
    latin.Serialize(savedLatin);
    savedLatin.EndObject();
    ProductMenuGroup latinBack;
    latinBack.Deserialize(savedLatin.GetRoot());
    ASSERT_EQ(latinBack.GetEntries().size(), 1u);
    EXPECT_EQ(latinBack.GetEntries()[0].price, L"\u00a32");
}

TEST_F(ProductMenuGroupTest, LoadingKeepsWhatIsAbsentAndTheLastGemCount)
{
    ProductMenuGroup group;
    group.mName = "KEEP";
    group.mStartTime = 5;
    // Loading from a missing node must leave the two values set above as they are. The next load
    // must do so too, because its document names neither of them.
    group.Deserialize(nullptr);
    // Loading differs from Parse on repeated gems: here the later count wins, so R ends at 4
    // instead of 1. The coin count 12.9 is cut to 12, and the gem without a name is dropped.
    const auto saved = StoreJson(R"({"mEndTime":70,"productdesc":[
        {"mSku":"a","mCoins":12.9,"mDiscountPercent":30,"raregems":[{"gemName":"R","gemCount":1},
         {"gemName":"R","gemCount":4},{"gemCount":2}]},
        {}, 5]})");
    group.Deserialize(saved.GetRoot());
    EXPECT_EQ(group.mName, "KEEP");
    EXPECT_EQ(group.mStartTime, 5);
    EXPECT_EQ(group.mEndTime, 70);
    // The empty object becomes an entry with default values, while the bare number 5 is not an
    // entry, so three elements give two entries.
    ASSERT_EQ(group.GetEntries().size(), 2u);
    EXPECT_EQ(group.GetEntries()[0].coins, 12);
    EXPECT_EQ(group.GetEntries()[0].discountPercent, 30);
    EXPECT_EQ(group.GetEntries()[0].rareDudu, (std::map<std::string, int32_t>{{"R", 4}}));
    EXPECT_EQ(group.GetEntries()[1], ProductMenuEntry{});
}

}  // namespace
