// The rare-gem inventory record: loading over what it holds, gains, the visits of
// RebuildOwnedCounts, taking uses, the checksum text and the totals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/RareGemInventory.h"

namespace {

using Tavo::InventoryMap;
using Tavo::RareGemInventory;

// Turns each visit into one line of text in the order of the calls. A single comparison of the
// lines then checks the order, the kind of visit, the key and the count together.
struct VisitLog : Tavo::IVisitInventoryItems {
    void VisitOwnedItem(const Tavo::InventoryEntryKey& key, int32_t count) override { Add("owned", key, count); }
    void VisitShareItem(const Tavo::InventoryEntryKey& key, int32_t count) override { Add("share", key, count); }
    void VisitOfferItem(const Tavo::InventoryEntryKey& key, int32_t count) override { Add("offer", key, count); }
    void Add(const char* kind, const Tavo::InventoryEntryKey& key, int32_t count)
    {
        lines.push_back(std::string(kind) + " " + key.mGemId + " type " + std::to_string(key.mEntryType) + " map " +
                        std::to_string(static_cast<int>(key.mMap)) + " x" + std::to_string(count));
    }
    std::vector<std::string> lines;
};

// The offerable list is process-wide: every test that sets it puts "none" back.
struct OfferableGems {
    // The function handed over keeps its own copy of the list, so it stays valid after the
    // constructor's argument is gone. The object must live as long as the test expects offers.
    explicit OfferableGems(std::vector<std::string> gems)
    {
        RareGemInventory::SetOfferableGems([gems] { return gems; });
    }
    ~OfferableGems() { RareGemInventory::SetOfferableGems(nullptr); }
};

TEST(RareGemInventoryTest, LoadSetsNamedIntegersAndKeepsTheRest)
{
    // Of the grants only "a" is taken: "b" is text, one name is empty and "n" is an object.
    // 4294967297 is 2^32 + 1, so its low 32 bits give 1. Gifts sent as an array are ignored.
    std::string text =
        R"({"uberGemGrants": {"a": 2, "b": "two", "": 5, "n": {"x": 1}},
            "dadeVevIrezes": {"s": 4294967297}, "uberGemGifts": []})";
    Tavo::StructuredData doc;
    ASSERT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), doc, nullptr));
    RareGemInventory inventory;
    inventory.mGrants = {{"c", 1}};
    // Loading merges into the maps instead of replacing them, so the grant "c" stays beside the
    // new "a". The load from null that follows must change nothing.
    inventory.Load(doc.Find("$"));
    inventory.Load(nullptr);
    EXPECT_EQ(inventory.mGrants, (RareGemInventory::CountMap{{"a", 2}, {"c", 1}}));
    EXPECT_EQ(inventory.mShares, (RareGemInventory::CountMap{{"s", 1}})) << "truncated to 32 bits";
    EXPECT_TRUE(inventory.mGifts.empty());

    Tavo::StructuredData saved;
    saved.BeginObject();
    inventory.Save(saved);
    saved.EndObject();
    RareGemInventory reread;
    reread.Load(saved.Find("$"));
    EXPECT_EQ(reread.CanonicalText(), inventory.CanonicalText());
}

// A gain means that the other inventory has a higher count than this one for some gem in one of
// the maps. A grant rising from 2 to 3 counts and an equal 2 does not. A gem listed for the first
// time counts with 1 but not with 0, and the share falling from 1 to 0 is a loss, not a gain.
TEST(RareGemInventoryTest, GainsCompareEveryMap)
{
    RareGemInventory mine;
    mine.mGrants = {{"a", 2}};
    mine.mShares = {{"s", 1}};
    struct Case {
        InventoryMap map;
        const char* gem;
        int32_t count;
        bool gained;
    } const cases[] = {
        {InventoryMap::Grants, "a", 2, false}, {InventoryMap::Grants, "a", 3, true},
        {InventoryMap::Gifts, "g", 1, true},   {InventoryMap::Gifts, "g", 0, false},
        {InventoryMap::Shares, "s", 0, false}, {InventoryMap::Shares, "t", 1, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy and changes a single count, so the answer depends on
        // that change alone.
        RareGemInventory other = mine;
        other.EnsureEntry(c.map, c.gem);
        (c.map == InventoryMap::Grants ? other.mGrants : c.map == InventoryMap::Gifts ? other.mGifts : other.mShares)[c.gem] =
            c.count;
        EXPECT_EQ(mine.HasGainedAny(other), c.gained) << c.gem << " " << c.count;
    }
    RareGemInventory zeros;
    zeros.mGifts = {{"g", 0}};
    zeros.mShares = {{"s", 0}};
    // Entries with a count of 0 are present in two maps, yet the inventory still counts as empty.
    EXPECT_TRUE(zeros.IsEmpty());
}

TEST(RareGemInventoryTest, RebuildVisitsOffersThenOwnedTotalsThenShares)
{
    const OfferableGems offerable({"zeta", "alpha"});
    RareGemInventory inventory;
    inventory.mGrants = {{"a", 2}};
    inventory.mGifts = {{"a", 1}, {"g", 4}};
    inventory.mShares = {{"s", 3}};
    VisitLog log;
    inventory.RebuildOwnedCounts(&log);
    // Offers come in the order the list supplies them, zeta before alpha, each with count 1. Owned
    // totals add grants and gifts per gem: "a" is 2 + 1 = 3, and "g" is 0 + 4 = 4. Shares are
    // visited separately and are not part of those totals.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"offer zeta type 1 map -1 x1", "offer alpha type 1 map -1 x1",
                                                   "owned a type 3 map 3 x3", "owned g type 3 map 3 x4",
                                                   "share s type 1 map 0 x3"}));
    EXPECT_EQ(inventory.GetCount(InventoryMap::Owned, "g"), 4) << "a gift alone is its own total";

    // With the flag off, the next rebuild skips the two offers, so five lines become three even
    // though the offerable list is still set.
    inventory.SetShowOffers(false);
    RareGemInventory copy = inventory;
    copy.Clear();
    EXPECT_FALSE(copy.GetShowOffers()) << "copies keep the flag; clearing keeps it and the totals";
    EXPECT_EQ(copy.GetCount(InventoryMap::Owned, "a"), 3);
    VisitLog quiet;
    inventory.RebuildOwnedCounts(&quiet);
    ASSERT_EQ(quiet.lines.size(), 3u);
    EXPECT_EQ(quiet.lines.front(), "owned a type 3 map 3 x3");
}

TEST(RareGemInventoryTest, ConsumeOneTakesFromSharesGiftsThenGrants)
{
    RareGemInventory inventory;
    // The gift entry exists with count 0, which tells presence apart from a positive count. Being
    // listed is enough for the gift to be used first, even though the key is a grant key and five
    // grants are available.
    inventory.mGifts = {{"g", 0}};
    inventory.mGrants = {{"g", 5}};
    inventory.ConsumeOne(RareGemInventory::MakeGrantKey("g"));
    EXPECT_EQ(inventory.GetCount(InventoryMap::Gifts, "g"), -1) << "a listed gift is taken whatever its count";
    EXPECT_EQ(inventory.GetCount(InventoryMap::Grants, "g"), 5);
    // There is no entry for "s" yet. The use is still recorded, by creating one at -1.
    inventory.ConsumeOne({"s", 1, InventoryMap::None});
    EXPECT_EQ(inventory.GetCount(InventoryMap::Shares, "s"), -1) << "an offer key takes from the shares";
    // "new" is in none of the maps, so even a gift key falls through to the grants and leaves -1
    // there. The two grants added next bring it to -1 + 2 = 1, which shows that the debt is paid
    // off and not forgotten.
    inventory.ConsumeOne(RareGemInventory::MakeGiftKey("new"));
    EXPECT_EQ(inventory.GetCount(InventoryMap::Grants, "new"), -1);
    inventory.AddGrant("new");
    inventory.AddGrant("new");
    EXPECT_EQ(inventory.GetCount(InventoryMap::Grants, "new"), 1);
    EXPECT_EQ(inventory.GetCount(InventoryMap::None, "new"), 0);
}

TEST(RareGemInventoryTest, TextsAndTotals)
{
    RareGemInventory inventory;
    EXPECT_EQ(inventory.CanonicalText(), "");
    inventory.mGrants = {{"a", 2}};
    inventory.mGifts = {{"b", 1}};
    // Each id is followed directly by its count, grants before gifts, with no separator. "a" with
    // 2 and "b" with 1 therefore give "a2b1".
    EXPECT_EQ(inventory.CanonicalText(), "a2b1");
    inventory.mShares = {{"s", 2}, {"t", 0}};
    // The labels in this text differ from the member names: the shares appear as mRareGemOffers.
    // Spacing and the closing bar after each entry are part of the comparison, and entries with
    // count 0 are printed too.
    EXPECT_EQ(inventory.Describe(),
              "inventory { rareGemGrants: {a, 2 | }, mRareGemOffers: {s, 2 | t, 0 | }, mRareGemGifts : {b, 1 | }}");
    // Counts the entries, including "t" with 0, whereas the total below adds their counts, 2 + 0.
    // Both happen to be 2 here.
    EXPECT_EQ(inventory.GetShareEntryCount(), 2);
    EXPECT_EQ(inventory.GetShareTotal(), 2);
    EXPECT_EQ(inventory.GetGrantAndGiftTotal(), 3);
    // The gems "a" and "b" are counted, while the shares "s" and "t" are not.
    EXPECT_EQ(inventory.GetDistinctGemCount(), 2);
    // The sum 2 + 2147483647 + 1 does not fit in 32 bits, so the total must stop at the largest
    // value instead of wrapping to a negative one.
    inventory.mGrants["c"] = 2147483647;
    EXPECT_EQ(inventory.GetGrantAndGiftTotal(), 2147483647) << "sums saturate";
}

} // namespace
