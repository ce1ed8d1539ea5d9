// The rare-gem catalogue: groups and descriptors from the client configuration, the active
// group, and the stored form that the player data keeps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/FormatString.h"
#include "game/core/raregems/catalogue/RareGemCatalogue.h"
#include "game/core/raregems/catalogue/RareGemMenuGroup.h"
#include "tests/game/core/raregems/RareGemJsonSupport.h"

namespace KruspTest {
namespace {

using Tavo::RareGemDescriptor;
using Tavo::RareGemMenuGroup;
using Tavo::StructuredData;

// A group parsed from its server text.
RareGemMenuGroup ParseGroup(const std::string& json) {
    // The tree is a local that dies on return, so the tests built on this helper need Parse to
    // copy what the group keeps instead of pointing into the tree.
    StructuredData tree;
    ParseJsonInto(json, tree);
    RareGemMenuGroup group;
    group.Parse(tree.GetRoot());
    return group;
}

// The single descriptor of a group whose ".rare_dudu" holds just this element.
RareGemDescriptor ParseDescriptor(const std::string& element) {
    // The element is spliced in as raw JSON, so the caller supplies a whole object with its own
    // braces; the literals around it close the array and the group.
    RareGemMenuGroup group = ParseGroup(R"({"name":"g","rare_dudu":[)" + element + "]}");
    EXPECT_EQ(group.mDescriptors.size(), 1u);
    // EXPECT_EQ does not stop the function, and front() on an empty vector is undefined, so a
    // failed parse hands back a default descriptor. The result is a copy because the group is
    // local.
    return group.mDescriptors.empty() ? RareGemDescriptor() : group.mDescriptors.front();
}

// The stored text of a catalogue (the "rgmenus" array inside an object).
std::string StoredText(const Tavo::RareGemCatalogue& catalogue) {
    StructuredData writer;
    // Save adds a keyed array to whatever is open in the writer, so an enclosing object has to be
    // begun before it and ended after it.
    writer.BeginObject();
    catalogue.Save(writer);
    writer.EndObject();
    return CompactJson(writer);
}

// The input mixes value forms on purpose: prices as a number and as text, flags as a number, text
// and a boolean. Each must end up in the same typed field.
TEST(RareGemCatalogueTest, ADescriptorReadsEveryServerKey) {
    RareGemDescriptor d = ParseDescriptor(R"({"index":2,"id":"vozevor","title":"Voz","cost":300,
        "streak_price_one":"400","streak_price_two":500,"weight":7,"is_dynamic_gem":false,"vaulted":1,
        "grant_max":3,"share_max":"4","continuous_streak":1,"sharable":"true","featured":true,
        "payoutTable":[{"payout":100,"currency3":2,"weight":5},{"payout":0,"weight":50},{"payout":"9"}]})");
    EXPECT_EQ(d.mIndex, 2);
    EXPECT_EQ(d.mId, "vozevor");
    EXPECT_EQ(d.mTitle, "Voz");
    EXPECT_EQ(d.mCost, 300);
    // The list holds the base cost first and then the streak prices in order: 300, the text "400"
    // as 400, then 500.
    EXPECT_EQ(d.mCosts, (std::vector<int32_t>{300, 400, 500}));
    EXPECT_EQ(d.mWeight, 7);
    EXPECT_FALSE(d.mIsDynamic);
    EXPECT_TRUE(d.mIsVaulted);
    EXPECT_TRUE(d.mIsFeatured);
    EXPECT_EQ(d.mGrantMax, 3);
    EXPECT_EQ(d.mShareMax, 4);
    EXPECT_EQ(d.mContinuousStreak, 1);
    EXPECT_TRUE(d.mIsSharable);
    // A payout of 0 is dropped, whatever its weight.
    const std::vector<Tavo::RareGemPayoutEntry> payouts{{"", 100, 2, 5}, {"", 9, 0, 0}};
    // The initialisers run id, payout, currency3, weight. The last entry gave only the text "9",
    // so its payout is 9 and the two missing numbers are 0.
    EXPECT_EQ(d.mPayoutTable, payouts);
}

TEST(RareGemCatalogueTest, DescriptorDefaultsAndStreakPrices) {
    RareGemDescriptor bare = ParseDescriptor(R"({"id":"gem"})");
    EXPECT_EQ(bare.mTitle, "gem") << "the title falls back to the id";
    EXPECT_EQ(bare.mCost, -1);
    // Even without a cost the parsed list is not empty: it carries the -1 of mCost as its single
    // element.
    EXPECT_EQ(bare.mCosts, std::vector<int32_t>{-1});
    EXPECT_EQ(bare.GetBaseCost(), -1);
    EXPECT_EQ(bare.mIndex, -1);
    EXPECT_EQ(bare.mWeight, -1);
    EXPECT_EQ(bare.mShareMax, -1);
    EXPECT_EQ(bare.mGrantMax, -1);

    // A streak price that is -1, missing or of the wrong type adds no element, and later prices
    // move up. With 100, -1 and 300 the list is {100, 300}, so 300 sits at position 1, not 2. A
    // boolean and a real are no prices, while text such as "250" is.
    struct Case {
        const char* element;
        std::vector<int32_t> costs;
    } cases[] = {
        {R"({"cost":100,"streak_price_one":-1,"streak_price_two":300})", {100, 300}},
        {R"({"cost":100,"streak_price_two":300})", {100, 300}},
        {R"({"cost":100,"streak_price_one":true,"streak_price_two":2.5})", {100}},
        {R"({"cost":"150","streak_price_one":"250"})", {150, 250}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDescriptor(c.element).mCosts, c.costs) << c.element;

    RareGemDescriptor three = ParseDescriptor(R"({"cost":100,"streak_price_one":200,"streak_price_two":300})");
    EXPECT_TRUE(three.HasCosts());
    EXPECT_EQ(three.GetBaseCost(), 100);
    // Positions count from 0, so 2 is the second streak price.
    EXPECT_EQ(three.GetCost(2), 300);
    EXPECT_EQ(three.GetCost(5), 100) << "outside the list: the base price, not the last";
    EXPECT_EQ(three.GetCost(-1), 100);
    // A descriptor that was never parsed has an empty list, unlike one parsed without a cost. Its
    // base cost then comes from mCost, here 70.
    RareGemDescriptor none;
    none.mCost = 70;
    EXPECT_FALSE(none.HasCosts());
    EXPECT_EQ(none.GetBaseCost(), 70);
}

TEST(RareGemCatalogueTest, FlagsTakeBooleansNumbersAndText) {
    // Whole numbers are true unless 0, but the real 1.5 is false. Text counts for "1" and "true"
    // and not for "yes"; null leaves the flag off.
    struct Case {
        const char* value;
        bool dynamic;
    } cases[] = {{"\"1\"", true},  {"\"0\"", false}, {"\"yes\"", false}, {"\"true\"", true}, {"\"false\"", false},
                 {"true", true},   {"2", true},      {"0", false},       {"1.5", false},     {"null", false}};
    for (const Case& c : cases) {
        // The value goes into the JSON unquoted, so the escaped quotes in the table decide whether
        // the parser sees text or a bare value.
        EXPECT_EQ(ParseDescriptor(std::string(R"({"id":"g","is_dynamic_gem":)") + c.value + "}").mIsDynamic, c.dynamic)
            << c.value;
    }
}

TEST(RareGemCatalogueTest, GroupDelaysPayoutsAndZirorOvorTuning) {
    // The input leaves out the warm-up of the bell timer and gives some numbers as text, so
    // defaults and conversions are checked beside plain values.
    RareGemMenuGroup group = ParseGroup(R"({"name":"normal","nextStart":100,"nextEnd":"200","displayName":"Gems",
        "rare_gem_delays":{"min":3,"max":"6"},
        "phoenix_payout":[{"id":"a","payout":500,"currency3":1,"weight":2},{"id":"","payout":9},{"id":"b","payout":0}],
        "ziror_ovor_config":{"secondsBefore":7,"resetBellTimer":{"cooldown":600},
          "levels":{"easy":{"coinsPerRedGem":50},"odd":{"coinsPerRedGem":0},"":{"fixedShardsValue":3},"hard":{}}}})");
    EXPECT_EQ(group.mName, "normal");
    EXPECT_EQ(group.mStartTime, 100);
    EXPECT_EQ(group.mEndTime, 200);
    EXPECT_EQ(group.mDisplayName, "Gems");
    EXPECT_EQ(group.mDelayMin, 3);
    EXPECT_EQ(group.mDelayMax, 6);
    EXPECT_EQ(group.mPhoenixPayoutName, "phoenix_payout");
    // Here an entry needs both an id and a payout above 0: the one with payout 9 falls for its
    // empty id, "b" for its payout of 0. The payoutTable of a descriptor, by contrast, accepts
    // entries without an id.
    EXPECT_EQ(group.mPhoenixPayoutTable, (std::vector<Tavo::RareGemPayoutEntry>{{"a", 500, 1, 2}}));
    EXPECT_EQ(group.mKangaSecondsBefore, 7);
    EXPECT_EQ(group.mKangaBellCooldown, 600);
    // The timer block gives only a cooldown, so the warm-up takes its own default of 1000.
    EXPECT_EQ(group.mKangaBellWarmup, 1000);
    // A level needs coins and a name, or shards; a level without coins defaults to 10.
    const std::vector<Tavo::ZirorOvorLevel> levels{{"easy", 50, 0}, {"", 10, 3}, {"hard", 10, 0}};
    // The fields are name, coins, shards. "odd" is dropped because its coins are 0 and it has no
    // shards; the nameless level stays because of its 3 shards. The levels keep the order of the
    // input, not an alphabetical one.
    EXPECT_EQ(group.mKangaLevels, levels);
}

TEST(RareGemCatalogueTest, AbsentBlocksLeaveTheirDefaults) {
    RareGemMenuGroup group = ParseGroup(R"({"name":"g"})");
    EXPECT_EQ(group.mDelayMin, -1);
    EXPECT_EQ(group.mDelayMax, -1);
    EXPECT_TRUE(group.mPhoenixPayoutName.empty());
    // Without a ziror_ovor_config block the numbers stay 0. The defaults 5, 800 and 1000 checked
    // further down apply only once the block is present, even if it holds no timer.
    EXPECT_EQ(group.mKangaSecondsBefore, 0);
    EXPECT_EQ(group.mKangaBellCooldown, 0);
    EXPECT_EQ(group.mKangaBellWarmup, 0);
    // The level list is not left empty even without the block, so code that picks a level finds at
    // least this one.
    EXPECT_EQ(group.mKangaLevels, std::vector<Tavo::ZirorOvorLevel>{Tavo::DefaultZirorOvorLevel()});

    // A present but empty table still names the payout; empty levels give the default level.
    RareGemMenuGroup empty = ParseGroup(R"({"name":"g","phoenix_payout":[],"ziror_ovor_config":{"levels":{}}})");
    EXPECT_EQ(empty.mPhoenixPayoutName, "phoenix_payout");
    EXPECT_EQ(empty.mKangaSecondsBefore, 5);
    EXPECT_EQ(empty.mKangaBellCooldown, 800);
    EXPECT_EQ(empty.mKangaBellWarmup, 1000);
    // The default level has 100 coins. That is not the 10 used for a listed level that omits its
    // coins, so the two defaults must be kept apart.
    EXPECT_EQ(empty.mKangaLevels, (std::vector<Tavo::ZirorOvorLevel>{{"zirorOvor", 100, 1}}));
}

TEST(RareGemCatalogueTest, SupportedGemsAreTheBuiltInOnesAndListedDownloadedOnes) {
    const std::vector<RareGemDescriptor> none;
    // "sea" is listed twice with opposite flags. It counts as supported only if the lookup stops
    // at the first entry, which is the dynamic one.
    RareGemMenuGroup group = ParseGroup(R"({"name":"g","rare_dudu":[{"id":"sea","is_dynamic_gem":true},
        {"id":"plain"},{"id":"sea","is_dynamic_gem":false}]})");
    // Built-in ids pass whatever the list holds. Other ids need a dynamic descriptor, so "plain"
    // fails although it is listed. The match is exact: "Vozevor" and "zirorOvor2" both fail.
    struct Case {
        const char* id;
        bool supportedInEmptyList;
        bool supportedInGroup;
    } cases[] = {{"zuvevadod", true, true},   {"vozevor", true, true},    {"dazuzuzAzuri", true, true},
                 {"rodudezIziru", true, true}, {"zirorOvor", true, true}, {"zirorOvor2", false, false},
                 {"sea", false, true},          {"plain", false, false},  {"", false, false},
                 {"Vozevor", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Tavo::IsSupportedRareGem(none, c.id), c.supportedInEmptyList) << c.id;
        EXPECT_EQ(Tavo::IsSupportedRareGem(group.mDescriptors, c.id), c.supportedInGroup) << c.id;
    }
    // Comparing addresses shows that the result points into the vector that was passed in. Such a
    // pointer is valid only as long as that vector lives and is not reallocated.
    EXPECT_EQ(Tavo::FindRareGemDescriptor(group.mDescriptors, "sea"), &group.mDescriptors[0]) << "the first one";
    EXPECT_EQ(Tavo::FindRareGemDescriptor(group.mDescriptors, "none"), nullptr);
}

// GoogleTest builds a new fixture object for each test, so every test here starts with an empty
// catalogue.
class CatalogueTest : public ::testing::Test {
protected:
    void Load(const std::string& menuArray) {
        StructuredData tree;
        ParseJsonInto(menuArray, tree);
        // The server form is a bare array at the root, whereas the stored form read by Load wraps
        // it in an object under "rgmenus".
        catalogue.ReplaceFromServer(tree.GetRoot());
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& group : catalogue.GetGroups()) names.push_back(group->mName);
        return names;
    }
    Tavo::RareGemCatalogue catalogue;
};

TEST_F(CatalogueTest, GroupsAreKeptLatestStartFirstAndNamelessOnesAreIgnored) {
    Load(R"([{"name":"a","nextStart":10},{"nextStart":99},{"name":"b","nextStart":30},{"name":"c","nextStart":10},
             {"name":"","nextStart":50},{"name":"d","nextStart":30},7])");
    // Equal starts keep their input order: b stays before d at 30, and a before c at 10. The group
    // with start 99 would come first but has no name; the number 7 is not a group at all.
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "d", "a", "c"}));

    Load(R"({"name":"x"})");
    EXPECT_TRUE(catalogue.GetGroups().empty()) << "not an array: the catalogue is emptied";
}

TEST_F(CatalogueTest, TheActiveGroupIsTheFirstWhoseWindowHoldsNow) {
    // An end of 0 means the window does not close. The later start puts "window" in front of
    // "open", so between 200 and 299, when both windows hold, "window" wins.
    Load(R"([{"name":"open","nextStart":100,"nextEnd":0,"rare_dudu":[{"id":"old"}]},
             {"name":"window","nextStart":200,"nextEnd":300,"rare_dudu":[{"id":"new","is_dynamic_gem":1}]}])");
    // The start belongs to the window and the end does not: 200 already gives "window", and 300
    // gives "open" again.
    struct Case {
        int64_t now;
        const char* active;
    } cases[] = {{50, nullptr}, {100, "open"}, {199, "open"}, {200, "window"}, {299, "window"}, {300, "open"}};
    std::vector<std::string> traced;
    Tavo::SetDebugTraceSink([&traced](const std::string& line) { traced.push_back(line); });
    // The sink captures traced by reference. This object is declared after traced and so is
    // destroyed before it, which unhooks the sink in time, also when an ASSERT leaves the test
    // early.
    struct SinkReset {
        ~SinkReset() { Tavo::SetDebugTraceSink(nullptr); }
    } sinkReset;
    for (const Case& c : cases) {
        // Clearing before each lookup keeps the line traced for time 50 from being counted against
        // the later cases.
        traced.clear();
        const RareGemMenuGroup* group = catalogue.FindActiveGroup(c.now);
        // Only a lookup that finds no group says so in the log.
        EXPECT_EQ(traced, c.active == nullptr ? std::vector<std::string>{"No Valid Consumable's Menu Data!!"}
                                              : std::vector<std::string>{})
            << c.now;
        if (c.active == nullptr) {
            EXPECT_EQ(group, nullptr) << c.now;
        } else {
            ASSERT_NE(group, nullptr) << c.now;
            EXPECT_EQ(group->mName, c.active) << c.now;
        }
    }
    EXPECT_NE(catalogue.GetRareGemDescriptor("new", 250), nullptr);
    EXPECT_EQ(catalogue.GetRareGemDescriptor("new", 150), nullptr) << "only the active group is asked";
    EXPECT_EQ(catalogue.GetRareGemDescriptor("old", 50), nullptr) << "no active group";
    EXPECT_TRUE(catalogue.IsSupportedRareGem("new", 250));
    EXPECT_FALSE(catalogue.IsSupportedRareGem("new", 150));
    EXPECT_FALSE(catalogue.IsSupportedRareGem("vozevor", 50)) << "nothing is supported without an active group";
    EXPECT_TRUE(catalogue.IsSupportedRareGem("vozevor", 150));
}

// The server's catalogue, stored, read back and stored again: the stored part survives unchanged.
TEST_F(CatalogueTest, StoringAndReadingBackKeepsTheStoredCatalogue) {
    // The groups are sorted on loading, so "later" with start 20 becomes group 0 and "normal" with
    // start 10 becomes group 1. The indexes used below depend on this.
    Load(R"([{"name":"normal","nextStart":10,"rare_gem_delays":{"min":2,"max":5},"rare_dudu":[
               {"index":0,"id":"vozevor","title":"V","cost":300,"streak_price_one":400,"streak_price_two":500,
                "weight":3,"vaulted":true,"featured":true,"continuous_streak":1,"sharable":true,
                "payoutTable":[{"payout":100,"currency3":2,"weight":5}]},
               {"index":1,"id":"sea","cost":250,"weight":1,"is_dynamic_gem":true}],
             "phoenix_payout":[{"id":"p","payout":9}],"ziror_ovor_config":{"secondsBefore":9}},
             {"name":"later","nextStart":20,"rare_dudu":[{"id":"zuvevadod"}]}])");
    const std::string stored = StoredText(catalogue);

    StructuredData tree;
    ParseJsonInto(stored, tree);
    Tavo::RareGemCatalogue reloaded;
    reloaded.Load(tree.GetRoot());
    // Equal text shows that what Save writes is read back by Load. It says nothing of fields that
    // Save leaves out, which are checked one by one further down.
    EXPECT_EQ(StoredText(reloaded), stored);

    ASSERT_EQ(reloaded.GetGroups().size(), 2u);
    // Names are not stored, so the groups can be matched only by position. This needs Save and
    // Load to keep their order.
    for (size_t g = 0; g < 2; ++g) {
        const RareGemMenuGroup& before = *catalogue.GetGroups()[g];
        const RareGemMenuGroup& after = *reloaded.GetGroups()[g];
        EXPECT_EQ(after.mDelayMin, before.mDelayMin);
        EXPECT_EQ(after.mDelayMax, before.mDelayMax);
        ASSERT_EQ(after.mDescriptors.size(), before.mDescriptors.size());
        for (size_t i = 0; i < before.mDescriptors.size(); ++i) {
            const RareGemDescriptor& a = before.mDescriptors[i];
            const RareGemDescriptor& b = after.mDescriptors[i];
            EXPECT_EQ(b.mIndex, a.mIndex);
            EXPECT_EQ(b.mId, a.mId);
            EXPECT_EQ(b.mCost, a.mCost);
            EXPECT_EQ(b.mCosts, a.mCosts);
            EXPECT_EQ(b.mWeight, a.mWeight);
            EXPECT_EQ(b.mIsDynamic, a.mIsDynamic);
            EXPECT_EQ(b.mPayoutTable, a.mPayoutTable);
        }
    }
    // What is not stored comes back empty until the next client configuration: such a group has
    // no name and no window, so it is active at any time.
    const RareGemMenuGroup& first = *reloaded.GetGroups()[0];
    EXPECT_EQ(first.mName, "");
    EXPECT_EQ(first.mStartTime, 0);
    EXPECT_EQ(first.mEndTime, 0);
    EXPECT_TRUE(first.mPhoenixPayoutTable.empty());
    EXPECT_EQ(first.mKangaSecondsBefore, 0);
    // Group 1 was "normal", whose first gem had a title and all these flags set, so the defaults
    // here prove that they are not stored. The title stays empty: the fallback to the id does not
    // happen when reading the stored form.
    const RareGemDescriptor& voz = reloaded.GetGroups()[1]->mDescriptors[0];
    EXPECT_EQ(voz.mTitle, "");
    EXPECT_FALSE(voz.mIsVaulted);
    EXPECT_FALSE(voz.mIsFeatured);
    EXPECT_FALSE(voz.mIsSharable);
    EXPECT_EQ(voz.mContinuousStreak, 0);
    // With start and end both 0, both reloaded groups hold at any time, and the first in the list
    // is returned.
    EXPECT_EQ(reloaded.FindActiveGroup(1700000000), reloaded.GetGroups()[0].get());
}

TEST_F(CatalogueTest, TheStoredFormKeepsWeightOnlyPayoutsAndToleratesDamage) {
    StructuredData tree;
    ParseJsonInto(R"({"rgmenus":[3,"x",{"mDelayMin":"4","rgdesc":[
        {"mId":"a","costs":[{"val":10},{},{"val":"30"}],"payoutTable":[{"payout":0,"weight":50},{"payout":0},
         {"payout":-5,"weight":0},{"payout":7}]},
        "junk",{"mId":5,"mIsDynamic":"1","costs":{"val":1}}]}]})",
                  tree);
    catalogue.Load(tree.GetRoot());
    ASSERT_EQ(catalogue.GetGroups().size(), 1u) << "only objects are groups";
    const RareGemMenuGroup& group = *catalogue.GetGroups()[0];
    EXPECT_EQ(group.mDelayMin, 4);
    EXPECT_EQ(group.mDelayMax, -1);
    ASSERT_EQ(group.mDescriptors.size(), 3u);
    const RareGemDescriptor& a = group.mDescriptors[0];
    // An empty price element reads as 0 and keeps its place, so the 30 stays at position 2 and
    // streak positions do not shift.
    EXPECT_EQ(a.mCosts, (std::vector<int32_t>{10, 0, 30}));
    // The stored form keeps an entry if its payout or its weight is above 0. So {0, weight 50}
    // stays, though the server form would drop it, while {0} and {-5, weight 0} go.
    EXPECT_EQ(a.mPayoutTable, (std::vector<Tavo::RareGemPayoutEntry>{{"", 0, 0, 50}, {"", 7, 0, 0}}));
    EXPECT_EQ(group.mDescriptors[1].mId, "") << "a non-object entry reads as a bare descriptor";
    EXPECT_EQ(group.mDescriptors[2].mId, "5");
    EXPECT_TRUE(group.mDescriptors[2].mIsDynamic);
    // A price list that is an object instead of an array gives no prices, and the rest of the
    // descriptor is still read.
    EXPECT_TRUE(group.mDescriptors[2].mCosts.empty());

    StructuredData noList;
    ParseJsonInto(R"({"rgmenus":{"a":1}})", noList);
    // The catalogue still holds a group from the load above, so this shows that an unusable list
    // empties it instead of leaving the old groups. A null tree is accepted too.
    catalogue.Load(noList.GetRoot());
    EXPECT_TRUE(catalogue.GetGroups().empty());
    catalogue.Load(nullptr);
    EXPECT_TRUE(catalogue.GetGroups().empty());
}

}  // namespace
}  // namespace KruspTest
