// Reading the finisher and gem-character documents: the lenient value rules, animation sets and
// steps, the inventory grants, the animation choice and the cost texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/finisher/GemData.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherConfigProbe.h"

namespace IngameTest {
namespace {

// A finisher document with one descriptor whose body is `body` (JSON members).
std::string OneFinisher(const std::string& body, const std::string& section = "") {
    // `section` goes in front of "configs" and must bring its own trailing comma, while `body`
    // follows the id and gets its comma here. With body `"weight":3` the descriptor reads
    // {"id":"blaze","weight":3}.
    return R"({"finishers":{)" + section + R"("configs":[{"id":"blaze")" + (body.empty() ? "" : "," + body) + "}]}}";
}

Tavo::FinisherDescriptor& Parsed(Tavo::FinisherConfig& config, const std::string& json) {
    EXPECT_TRUE(config.ParseText(json, Tavo::FinisherConfig::kFinisherChannel));
    static Tavo::FinisherDescriptor none;
    return config.GetDescriptors().empty() ? none : *config.GetDescriptors().front();
}

// Each row writes one or two members, and its other columns hold what a descriptor has without
// them: weight 0, shown, relativeTo 0. A value that can't be used therefore looks the same as a
// missing one.
TEST(FinisherConfigTest, ValueRulesFollowTheKindOfEachNode) {
    struct Case {
        const char* body;
        int weight;
        bool show;
        int relativeTo;
    };
    // Text read as a flag is false for "false" and "0", while "2" stays true. The placement name
    // is matched with its case: "GameBoard" gives 1, but "gameboard" falls back to 0.
    const Case cases[] = {
        {R"("weight":2.5)", 0, true, 0},                                   // a fraction is ignored
        {R"("weight":"3")", 3, true, 0},                                   // text gives its leading number
        {R"("weight":"x","shouldShowFinisher":"false")", 0, false, 0},
        {R"("shouldShowFinisher":"0")", 0, false, 0},
        {R"("shouldShowFinisher":"2")", 0, true, 0},
        {R"("shouldShowFinisher":false)", 0, false, 0},
        {R"("actor":{"placement":{"relativeTo":"GameBoard"}})", 0, true, 1},
        {R"("actor":{"placement":{"relativeTo":"gameboard"}})", 0, true, 0},
        {R"("actor":{"placement":{"relativeTo":"GameScreen"}})", 0, true, 0},
    };
    // A new configuration for each row keeps one row's values from reaching the next.
    for (const Case& c : cases) {
        Tavo::FinisherConfig config;
        const Tavo::FinisherDescriptor& d = Parsed(config, OneFinisher(c.body));
        EXPECT_EQ(d.weight, c.weight) << c.body;
        EXPECT_EQ(d.shouldShowFinisher, c.show) << c.body;
        EXPECT_EQ(d.actorPlacement.relativeTo, c.relativeTo) << c.body;
    }
}

TEST(FinisherConfigTest, DescriptorsAnimationSetsAndStepsAreRead) {
    Tavo::FinisherConfig config;
    // One document carries all the nested parts, so the expectations below can be traced back to
    // it. Numbers and flags are partly written as text on purpose.
    const Tavo::FinisherDescriptor& d = Parsed(config, OneFinisher(R"(
        "extraTime":500,"cost":{"type":"coins","value":0},
        "popup":{"lifetime":600,"popupText":[{"fieldId":"rozazi_text","value":"first"},
                                             {"fieldId":"rozazi_text","value":"second"},{"fieldId":"","value":"x"}]},
        "actor":{"loopState":2,"animStates":[{"introFrame":"12-40","exitFrame":"7","propVisibility":"false",
            "states":[{"action":{"numProps":3,"gemPicker":{"type":"CustomGemPicker",
                "config":{"CustomConfigType":{"type":"bottomtotop"},"pattern":["10x",101]}},
                "gemModifier":{"type":"SpecialGemModifier","config":{"flameGem":2,"rareGem":1}}}}]}]})"));
    EXPECT_EQ(d.assetId, "blaze") << "without an asset id the id is the asset";
    EXPECT_EQ(d.extraTime, 500);
    EXPECT_EQ(d.popupLifetime, 600);
    // Of two texts with the same field id the first one stays, and the entry with an empty id is
    // dropped, so three entries leave a single text.
    EXPECT_EQ(d.GetPopupText("rozazi_text"), "first");
    EXPECT_EQ(d.popupTexts.size(), 1u);
    EXPECT_EQ(d.GetLoopState(), 2);
    // Only the length is fixed here, so the document above can change without a new expected
    // checksum.
    EXPECT_EQ(d.checksum.size(), 32u);
    ASSERT_NE(d.GetIntroFrame(), nullptr);
    EXPECT_EQ(d.GetIntroFrame()->GetStartFrame(), 12);
    EXPECT_EQ(d.GetIntroFrame()->GetEndFrame(), 40);
    // A frame range written as a single number still gives a start frame.
    EXPECT_EQ(d.GetExitFrame()->GetStartFrame(), 7);
    EXPECT_FALSE(d.GetPropVisibility());
    ASSERT_EQ(d.GetStateCount(), 1);
    const KruspCore::IFinisherConfigState* step = d.GetState(0);
    ASSERT_NE(step, nullptr);
    // An index one past the last step gives null, so callers can ask without checking the count
    // first.
    EXPECT_EQ(d.GetState(1), nullptr);
    // The type names arrive as numbers: "CustomGemPicker" as 2, the direction "bottomtotop" as 4
    // and "SpecialGemModifier" as 1. Renumbering any of them breaks these three lines.
    EXPECT_EQ(step->GetGemPickerType(), 2);
    EXPECT_EQ(step->GetCustomPickerDirection(), 4);
    EXPECT_EQ(step->GetGemModifierKind(), 1);
    // Every character of a pattern row becomes its own cell, letters included. The second row is
    // the JSON number 101 and is split by its digits just like text.
    EXPECT_EQ(step->GetPatternRows(), (std::vector<std::vector<std::string>>{{"1", "0", "x"}, {"1", "0", "1"}}));
    // The list is flattened to (kind, value) pairs because it holds pointers, and comparing those
    // would compare addresses.
    std::vector<std::pair<int, float>> modifiers;
    for (const KruspCore::GemData* g : step->GetGemModifierList()) modifiers.emplace_back(g->GetKind(), g->GetValue());
    // The order counts in this comparison. flameGem 2 appears as kind 2 with value 2 and rareGem 1
    // as kind 8 with value 1; kinds 4 and 3, which the document doesn't name, are still listed
    // with value 0.
    EXPECT_EQ(modifiers, (std::vector<std::pair<int, float>>{{2, 2.0f}, {4, 0.0f}, {3, 0.0f}, {8, 1.0f}}));
}

// All steps share one configuration and depend on their order, since each checks what the previous
// document left behind.
TEST(FinisherConfigTest, TriggerTimeKeepsItsValueUntilASectionBringsOne) {
    Tavo::FinisherConfig config;
    EXPECT_EQ(config.GetTriggerTime(), 0);
    config.ParseText(OneFinisher("", R"("globalProperties":{"triggerTime":300},)"), 0);
    EXPECT_EQ(config.GetTriggerTime(), 300);
    config.ParseText(OneFinisher(""), 0);
    EXPECT_EQ(config.GetTriggerTime(), 300);
    // An empty globalProperties section is not the same as an absent one: absent kept 300 above,
    // while present without a triggerTime sets 500.
    config.ParseText(OneFinisher("", R"("globalProperties":{},)"), 0);
    EXPECT_EQ(config.GetTriggerTime(), 500);
    EXPECT_FALSE(config.ParseText("{not json", 0));
    EXPECT_EQ(config.GetDescriptors().size(), 1u) << "text that is not JSON leaves the configuration alone";
    // This text is valid JSON, so unlike the broken text before it, it replaces the configuration:
    // the descriptor that was still there is gone.
    config.ParseText(R"({"gemCharacters":{"configs":[{"id":"owl"}]}})", 0);
    EXPECT_TRUE(config.GetDescriptors().empty()) << "a document without the channel's section";
}

// The expected picks are each digit modulo the number of sets, starting over when the sequence
// runs out. "102" with two sets gives 1, 0, 2 % 2 = 0 and then 1 again; "5" with three sets gives
// 5 % 3 = 2 every time.
TEST(FinisherConfigTest, SequenceDigitsChooseTheAnimationSetAndStayInsideTheList) {
    struct Case {
        const char* sequence;
        int sets;
        std::vector<int> picks;
    };
    const Case cases[] = {
        {"102", 2, {1, 0, 0, 1}},
        {"5", 3, {2, 2}},
        {"9x", 2, {1, 0}},   // a character that is not a digit picks the first set
        {"7", 0, {0}},       // no sets at all: nothing outside an empty list
    };
    for (const Case& c : cases) {
        std::string sets;
        // Each set has its own index as intro frame, so the start frame read below tells which set
        // is really in use, not just which number was stored.
        for (int i = 0; i < c.sets; ++i) sets += std::string(i ? "," : "") + R"({"introFrame":")" + std::to_string(i) + R"("})";
        Tavo::FinisherConfig config;
        Tavo::FinisherDescriptor& d =
            Parsed(config, OneFinisher(std::string(R"("actor":{"sequence":")") + c.sequence + R"(","animStates":[)" + sets + "]}"));
        for (int expected : c.picks) {
            // The selection is made before the first check, so the first pick already comes from
            // the first character of the sequence.
            d.SelectNextAnimation(nullptr);
            EXPECT_EQ(d.selectedAnimation, expected) << c.sequence;
            if (c.sets > 0) {
                ASSERT_NE(d.GetIntroFrame(), nullptr);
                EXPECT_EQ(d.GetIntroFrame()->GetStartFrame(), expected);
            }
        }
    }
}

// The end time is inclusive: the grant ending at 100 still counts at 100 and is gone at 101. The
// group "old" ended at 50, so its nine uses of Z don't show up in any of the answers.
TEST(FinisherConfigTest, InventoryGrantsGiveTheNewestItemWithUsesAndNeverGoBelowZero)
{
    Tavo::FinisherConfig config;
    config.ParseText(R"({"finishers":{"inventory":[{"id":"old","end_time":50,"items":[{"finisherName":"Z","quantity":9}]},
        {"id":"g","end_time":100,"items":[{"finisherName":"A","quantity":2},{"finisherName":"B","quantity":0},
        {"finisherName":"C","quantity":"4"}]}]}})", 0);
    EXPECT_EQ(config.GetInventoryFinisher(100, false), "A") << "the newest item with uses: C and B have none";
    EXPECT_EQ(config.GetInventoryFinisher(101, false), "") << "expired";
    EXPECT_EQ(config.GetInventoryFinisher(100, true), "") << "daily-challenge round";
    // A has two uses. The first one taken lowers the quantity to 1 and keeps the item in the list.
    config.ConsumeInventoryFinisher("A");
    EXPECT_EQ(config.GetInventory().back().items.front().quantity, 1);
    EXPECT_EQ(config.GetInventoryFinisher(100, false), "A");
    // Taking the last use removes the item, which is why B now stands at the front.
    config.ConsumeInventoryFinisher("A");
    EXPECT_EQ(config.GetInventory().back().items.front().finisherName, "B");
    // B is listed with quantity 0, so this call must neither lower it to -1 nor remove it.
    config.ConsumeInventoryFinisher("B");
    EXPECT_EQ(config.GetInventory().back().items.front().quantity, 0) << "an item without uses is left alone";
    EXPECT_EQ(config.GetInventory().back().items.back().quantity, 0) << "a quantity written as text is missing";
    EXPECT_EQ(config.GetInventoryFinisher(100, false), "") << "no item has uses left";
}

TEST(FinisherConfigTest, AvailableFinishersListTheInventoryFinisherFirstOnce) {
    Tavo::FinisherConfig config;
    // Each entry but "heavy" lacks something: "free" has weight 0 and no decision, "nodecision"
    // has no decision, "noart" fails the content check and "refused" fails its decision.
    config.ParseText(R"({"finishers":{"inventory":[{"end_time":100,"items":[{"finisherName":"free","quantity":1}]}],
        "configs":[{"id":"heavy","weight":5,"decision":{}},{"id":"free","weight":0},{"id":"nodecision","weight":3},
                   {"id":"noart","weight":2,"decision":{}},{"id":"refused","weight":2,"decision":{"no":1}}]}})", 0);
    // No entry names an asset, so the check receives the id in its place and can match on "noart".
    const auto downloaded = [](const std::string& asset) { return asset != "noart"; };
    const auto decide = [](const std::string& json) { return json.find("no") == std::string::npos; };
    // At time 10 the grant is valid and puts "free" in front, despite its weight of 0 and its
    // missing decision.
    EXPECT_EQ(config.GetAvailableFinisherIds(10, false, downloaded, decide), (std::vector<std::string>{"free", "heavy"}));
    // At time 200 the grant has expired, and "free" can't get in by its own entry.
    EXPECT_EQ(config.GetAvailableFinisherIds(200, false, downloaded, decide), (std::vector<std::string>{"heavy"}));
}

TEST(FinisherConfigTest, CostTexts) {
    const auto price = [](int32_t sku) { return sku == 7 ? 4.99 : -1.0; };
    struct Case {
        const char* type;
        int32_t value;
        const char* text;
    };
    // For "coins" and "currency2" the value is the amount, with 0 shown as "Free" and thousands
    // grouped. For "gems" it is a sku handed to `price`: 7 gives 4.99, and the -1 returned for 8
    // is shown as $0.00.
    const Case cases[] = {{"coins", 0, "Free"}, {"currency2", 25, "25"}, {"coins", 1500, "1,500"}, {"gems", 7, "$4.99"}, {"gems", 8, "$0.00"}};
    for (const Case& c : cases) {
        Tavo::FinisherCost cost{c.type, c.value};
        EXPECT_EQ(cost.GetDisplayText(price), c.text) << c.type << " " << c.value;
    }
}

TEST(FinisherConfigTest, TheProbeWalksTheSeedDocumentsOfBothChannels) {
    Tavo::FinisherConfig finishers;
    // Here the steps stand directly under the actor, without an animStates list around them.
    ASSERT_TRUE(finishers.ParseText(OneFinisher(R"("actor":{"states":[{"introFrame":"4-8"}]})"), 0));
    EXPECT_GT(Tavo::ProbeFinisherConfig(finishers), 0);
    Tavo::FinisherConfig characters;
    ASSERT_TRUE(characters.ParseText(R"({"gemCharacters":{"configs":[{"id":"owl","actor":{"introFrame":"3-9"}}]}})", 1));
    ASSERT_EQ(characters.GetDescriptors().size(), 1u);
    EXPECT_TRUE(characters.GetAvailableFinisherIds(0, false, nullptr, nullptr).empty()) << "only finishers are offered";
    // The intro frame is written on the actor itself and is still found through the same getter as
    // one from an animation set.
    EXPECT_EQ(characters.GetDescriptors().front()->GetIntroFrame()->GetEndFrame(), 9);
}

TEST(FinisherConfigTest, DownloadedIdsAndTheSerialisedFormReadBack) {
    Tavo::FinisherConfig config;
    ASSERT_TRUE(config.ParseText(R"({"finishers":{"configs":[{"id":"a","assetId":"art_a"},{"id":"b","assetId":"art_b"},
        {"id":"c","assetId":"art_a"}]}})", 0));
    // The check sees the asset and not the id, so "a" and "c", which share art_a, are both present
    // and are listed in document order.
    const auto downloaded = [](const std::string& asset) { return asset == "art_a"; };
    EXPECT_EQ(config.GetDownloadedFinisherIds(downloaded), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(config.IsFinisherDownloaded("a", downloaded));
    EXPECT_FALSE(config.IsFinisherDownloaded("b", downloaded));
    EXPECT_FALSE(config.IsFinisherDownloaded("missing", downloaded));
    EXPECT_TRUE(config.GetDownloadedFinisherIds(nullptr).empty()) << "without a content check nothing is present";

    Tavo::StructuredData written;
    // Serialize adds its array to the object that is open at the time, so the caller has to open
    // and close it.
    written.BeginObject();
    config.Serialize(written);
    written.EndObject();
    ASSERT_NE(written.GetArray("$.finishers"), nullptr);
    EXPECT_EQ(written.GetArray("$.finishers")->GetChildCount(), 3u);
    Tavo::FinisherConfig read;
    read.Deserialize(nullptr);
    EXPECT_TRUE(read.GetDescriptors().empty()) << "no node, nothing read";
    read.Deserialize(written.Find("$"));
    ASSERT_EQ(read.GetDescriptors().size(), 3u) << "one default descriptor per written one";
    // Only the number of descriptors survives the round trip: the first one was written as "a" and
    // reads back with an empty id.
    EXPECT_EQ(read.GetDescriptors().front()->id, "");

    Tavo::FinisherConfig empty;
    Tavo::StructuredData none;
    none.BeginObject();
    empty.Serialize(none);
    none.EndObject();
    EXPECT_EQ(none.GetArray("$.finishers"), nullptr) << "nothing is written without a descriptor";
    // `read` still holds the three descriptors from above, so this also shows that a node without
    // the array clears them.
    read.Deserialize(none.Find("$"));
    EXPECT_TRUE(read.GetDescriptors().empty());
}

}  // namespace
}  // namespace IngameTest
