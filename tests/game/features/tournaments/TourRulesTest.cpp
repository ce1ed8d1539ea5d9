// The rule-set validator's table, the entry criteria and their texts, the referee's verdicts
// and the "AND" condition node.
#include <gtest/gtest.h>

#include "TavoAppFramework/core/FormatString.h"
#include "game/features/tournaments/TourConditions.h"
#include "game/features/tournaments/TourReferee.h"
#include "game/features/tournaments/TourRuleset.h"
#include "tests/game/features/tournaments/TourTestSupport.h"

namespace {

using Tavo::TourCriteria;
using Tavo::TourReferee;
using Tavo::TourRuleset;
using TourTest::Json;

// Keeps the validator's lines in the order they came, since the table compares the first one.
class CollectingLogger : public KruspCore::IErrorLogger {
public:
    void LogError(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

TEST(TourRulesetTest, ValidatorTable)
{
    struct Case {
        const char* ruleSet;
        bool valid;
        const char* log;                     // first validator line, "" for none
        std::vector<std::string> lines;      // description lines
    };
    // Durations: 600 is accepted and 601 refused, while 0 falls back to the 60 passed to Load and
    // reads "1m Game". Colours: red, red, blue, green are four entries but three unique ones, so
    // the count is bad. Board seeds: line breaks don't count, so eight rows of eight make the 64
    // cells needed, and a lower-case letter is refused. A bad duration leaves no description
    // lines, whereas bad colours or a bad seed still describe the rest.
    const Case cases[] = {
        {R"({"colors":[{"color":"red"},{"color":"red"},{"color":"blue"},{"color":"green"}]})", false, "bad color count",
         {"Play with 3 unique gem colors", "1m Game"}},
        {R"({"colors":[{"color":"red"},{"color":"blue"},{"color":"green"},{"color":"teal"}]})", false, "bad colors: teal",
         {"Play with 4 unique gem colors", "1m Game"}},
        {R"({"colors":[{"color":"red"},{"color":"blue"},{"color":"green"},{"color":"white"}],"fastGemDrop":true})", true, "",
         {"Play with 4 unique gem colors", "1m Game", "Turbo Mode"}},
        {R"({})", true, "", {"1m Game"}},
        {R"({"gameDurationSeconds":601})", false, "Bad Game Duration: 601", {}},
        {R"({"gameDurationSeconds":600})", true, "", {"10m Game"}},
        {R"({"gameDurationSeconds":0})", true, "", {"1m Game"}},
        {R"({"gameDurationSeconds":90,"eternalBlazingSpeed":true})", true, "", {"1m 30s Game", "Eternal Blazing Speed"}},
        {R"({"gameDurationSeconds":45})", true, "", {"45s Game"}},
        {R"({"gameDurationSeconds":-5})", false, "Bad Game Duration: -5", {}},
        {R"({"boardSeed":"RRRRRRRR\nOOOOOOOO\nYYYYYYYY\nGGGGGGGG\nBBBBBBBB\nPPPPPPPP\nWWWWWWWW\nRRRRRRRR"})", true, "", {"1m Game"}},
        {R"({"boardSeed":"RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR"})", false, "Bad Board Seed Count: 63", {"1m Game"}},
        {R"({"boardSeed":"rRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR"})", false,
         "Bad Board Seed: rRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR", {"1m Game"}},
    };
    CollectingLogger logger;
    // The validator is one shared instance and the logger is a local of this test, so the pointer
    // has to be taken out again before the test returns.
    Tavo::TourRuleSetValidator::GetInstance().SetLogger(&logger);
    for (const Case& c : cases) {
        logger.lines.clear();
        auto node = Json(c.ruleSet);
        TourRuleset rules;
        // Load already gives the verdict, and Validate must repeat it on the loaded rules. Either
        // may log, which is why the lines are cleared per case and just the first is compared.
        EXPECT_EQ(rules.Load(node.GetRoot(), "Weekly", 60), c.valid) << c.ruleSet;
        EXPECT_EQ(rules.Validate(), c.valid) << c.ruleSet;
        EXPECT_EQ(logger.lines.empty() ? std::string() : logger.lines.front(), c.log) << c.ruleSet;
        EXPECT_EQ(rules.GetDescriptionLines(), c.lines) << c.ruleSet;
        // Refused rule sets have a full checksum too.
        EXPECT_EQ(rules.GetChecksum().size(), 32u);
    }
    Tavo::TourRuleSetValidator::GetInstance().SetLogger(nullptr);

    // Rules that were never loaded are invalid, unlike rules loaded from an empty object, which
    // the table accepts.
    TourRuleset empty;
    EXPECT_FALSE(empty.Validate());
    auto all = Json("{}");
    TourRuleset allColours;
    allColours.Load(all.GetRoot(), "Weekly", 60);
    // Without a "colors" list the rules stand for all seven colours, not for none.
    EXPECT_EQ(allColours.GetColorIndices().size(), 7u);
}

TEST(TourRulesetTest, ChecksumFollowsTheObject)
{
    auto a = Json(R"({"gameDurationSeconds":60})");
    auto b = Json(R"({"gameDurationSeconds":61})");
    TourRuleset first, same, other;
    first.Load(a.GetRoot(), "x", 60);
    // Loaded under another name from the same object: the name must not enter the checksum, while
    // one second more of play, 61 for 60, must change it.
    same.Load(a.GetRoot(), "y", 60);
    other.Load(b.GetRoot(), "x", 60);
    EXPECT_EQ(first.GetChecksum(), same.GetChecksum());
    EXPECT_NE(first.GetChecksum(), other.GetChecksum());
}

// The parsed document ends with this function, so the criteria must be usable without it. The
// check is an EXPECT because a gtest ASSERT can't be used in a function that returns a value.
std::shared_ptr<TourCriteria> Criteria(const std::string& text)
{
    auto node = Json(text);
    auto criteria = std::make_shared<TourCriteria>();
    EXPECT_TRUE(criteria->Parse(node.GetRoot()));
    return criteria;
}

TEST(TourCriteriaTest, ReadsBoundsSortsAndDescribes)
{
    // Four boosts are listed but maxBoosts is 2, so the first two in the list, A and B, are kept.
    auto capped = Criteria(R"({"maxBoosts":2,"boosts":[{"boost":"A"},{"boost":"B"},{"boost":"C"},{"boost":"D"}]})");
    EXPECT_EQ(capped->GetBoostCriteriaCount(), 2);
    EXPECT_EQ(capped->GetBoostCriteria()[1]->GetBoostId(), "B");

    // A cap of 0 drops the listed boost as well, and the text turns into a ban instead of a
    // requirement.
    auto none = Criteria(R"({"maxBoosts":0,"boosts":[{"boost":"A"}]})");
    EXPECT_EQ(none->GetBoostCriteriaCount(), 0);
    EXPECT_EQ(none->GetBoostRequirementText(), "Must not equip any Boost");

    // The name "none" means any boost, and level 0 adds no level to the text. An empty boost name
    // still doesn't match, even at level 5, so an empty slot can't satisfy the criterion.
    auto any = Criteria(R"({"boosts":[{"boost":"none","level":0}]})");
    EXPECT_EQ(any->GetBoostCriteria()[0]->GetKind(), 3);
    EXPECT_EQ(any->GetBoostCriteria()[0]->GetDisplayText(), "Any Boost");
    EXPECT_FALSE(any->GetBoostCriteria()[0]->Matches("", 5));

    // The any-boost criterion comes first in the list but last in the text. A and B share level 3
    // and are joined under one "at Level 3+", with their names taken from the map. The trailing
    // space is part of the expected text.
    auto mixed = Criteria(R"({"boosts":[{"level":2},{"boost":"A","level":3},{"boost":"B","level":3}]})");
    EXPECT_EQ(mixed->GetBoostRequirementText({{"A", "Alpha"}, {"B", "Beta"}}),
              "Equip Alpha & Beta at Level 3+ & any 1 Boost at Level 2+ ");

    EXPECT_EQ(Criteria(R"({"rgRequirement":"anyRG"})")->GetRGCriterion()->GetRequirement(), 0);  // case matters
}

TEST(TourCriteriaTest, NamedCriteriaClaimTheirBoostsFirst)
{
    auto x = std::make_shared<Tavo::BoostNameAndLevel>(Tavo::BoostNameAndLevel{"X", 5});
    auto y = std::make_shared<Tavo::BoostNameAndLevel>(Tavo::BoostNameAndLevel{"Y", 1});
    TourCriteria::BoostMatches out;
    // Y takes y, which leaves x at level 5 for the criterion that asks for any boost at level 3.
    Criteria(R"({"boosts":[{"boost":"Y"},{"level":3}]})")->MatchBoosts({x, y}, out);
    for (const auto& [criterion, slot] : out) EXPECT_EQ(slot, criterion->IsNamedBoost() ? y : x);
    // Here the any-boost criterion is listed first and x would satisfy it, but X claims x by name.
    // What remains is y at level 1, below 3, so that criterion gets null. The results of the first
    // call must be gone from out, or its entry for Y would fail the loop.
    Criteria(R"({"boosts":[{"level":3},{"boost":"X"}]})")->MatchBoosts({x, y}, out);
    for (const auto& [criterion, slot] : out) EXPECT_EQ(slot, criterion->IsNamedBoost() ? x : nullptr);
}

TEST(TourRefereeTest, Decisions)
{
    struct Case {
        const char* name;
        const char* criteria;
        const char* rareGem;
        std::vector<Tavo::BoostNameAndLevel> slots;
        bool valid;
    };
    // Gemerator at 3 meets the level of 2 and Mystery fills the open criterion, so the first case
    // is valid. Gemerator alone at 1 misses both the level and the second boost.
    const char* twoBoosts = R"({"rgRequirement":"none","boosts":[{"boost":"Gemerator","level":2},{"boost":"none"}]})";
    const Case cases[] = {
        {"named and any both met", twoBoosts, "", {{"Gemerator", 3}, {"Mystery", 1}}, true},
        {"named level too low, count short", twoBoosts, "", {{"Gemerator", 1}}, false},
        {"too many boosts", R"({"maxBoosts":1})", "", {{"A", 1}, {"B", 1}, {"C", 1}}, false},
        {"no boost allowed", R"({"maxBoosts":0})", "", {{"A", 1}}, false},
        {"specific gem equipped", R"({"rgRequirement":"SpecificRG","rgName":"Cat"})", "Cat", {}, true},
        {"another gem", R"({"rgRequirement":"SpecificRG","rgName":"Cat"})", "Dog", {}, false},
        {"no gem for specific", R"({"rgRequirement":"SpecificRG","rgName":"Cat"})", "", {}, false},
        {"unknown requirement with a gem", R"({"rgRequirement":"whatever"})", "Cat", {}, false},
        {"any gem", R"({"rgRequirement":"AnyRG"})", "Cat", {}, true},
    };
    for (const Case& c : cases) {
        TourReferee referee;
        int announced = 0;
        // Set before the criteria, gem and slots, so that the count below takes in every one of
        // those calls.
        referee.SetAnnounce([&] { ++announced; });
        referee.SetCriteria(Criteria(c.criteria));
        referee.SetRareGem(c.rareGem);
        for (size_t i = 0; i < c.slots.size(); ++i)
            referee.SetSlot(static_cast<int>(i), c.slots[i].boostId, c.slots[i].level);
        EXPECT_EQ(referee.IsValid(), c.valid) << c.name;
        // One announcement for the criteria, one for the rare gem even when its name is empty, and
        // one per slot: the first case makes 2 + 2 = 4. IsValid adds none.
        EXPECT_EQ(announced, 2 + static_cast<int>(c.slots.size())) << c.name;
    }
    TourReferee open;
    EXPECT_TRUE(open.IsValid());  // no criteria
    open.SetSlot(3, "A", 1);      // outside the slots: ignored
    open.SetCriteria(std::make_shared<TourCriteria>());  // a record without "criteria": no boost at all
    // Still valid under criteria that allow no boost, which shows that the boost put in slot 3 was
    // not kept. The same boost in slot 0 then breaks the rule.
    EXPECT_TRUE(open.IsValid());
    open.SetSlot(0, "A", 1);
    EXPECT_FALSE(open.IsValid());
}

// A leaf that counts its evaluations.
class CountingLeaf : public Tavo::IOperator {
public:
    bool Evaluate() override
    {
        ++evaluations;
        return value;
    }
    // A missing "value" reads as false, so a leaf has to state true to let an AND pass.
    bool Parse(const Node& node, int) override
    {
        value = node.GetMemberBool("value", false);
        return true;
    }
    bool value = false;
    // Static because the leaves are made inside CreateFromNode and the test holds no pointer to
    // them. The count runs on across conditions, so it is set to 0 before the one that is
    // measured.
    static inline int evaluations = 0;
};

TEST(TourConditionsTest, AndIsTrueWhenEveryOperandIsAndStopsAtTheFirstFalse)
{
    // Both registrations must come before the first CreateFromNode, which finds operators by name
    // and gives null for a name it doesn't know.
    Tavo::RegisterTourConditionOperators();
    Tavo::IOperator::Register("LEAF", [] { return std::make_unique<CountingLeaf>(); });
    auto evaluate = [](const std::string& text) {
        auto node = Json(text);
        auto op = Tavo::IOperator::CreateFromNode(*node.GetRoot());
        EXPECT_TRUE(op) << text;
        // A null operator has already been reported by the EXPECT, and the test on op keeps it
        // from being called.
        return op && op->Evaluate();
    };
    // With no operand there is none that is false, so an AND is true, whether its list is missing
    // or empty.
    EXPECT_TRUE(evaluate(R"({"operation":"AND"})"));
    EXPECT_TRUE(evaluate(R"({"operation":"AND","value":[]})"));
    CountingLeaf::evaluations = 0;
    EXPECT_FALSE(evaluate(R"({"operation":"AND","value":[{"operation":"LEAF","value":true},{"operation":"LEAF","value":false},{"operation":"LEAF","value":true}]})"));
    // The operands are true, false, true: the second settles the result and the third is never
    // evaluated.
    EXPECT_EQ(CountingLeaf::evaluations, 2);
    EXPECT_TRUE(evaluate(R"({"operation":"AND","value":[{"operation":"AND","value":[{"operation":"LEAF","value":true}]},{"operation":"LEAF","value":true}]})"));

    // An unknown operator refuses the whole condition, and says which one it was.
    std::vector<std::string> traced;
    Tavo::SetDebugTraceSink([&traced](const std::string& line) { traced.push_back(line); });
    auto unknown = Json(R"({"operation":"AND","value":[{"operation":"NOPE"}]})");
    EXPECT_FALSE(Tavo::IOperator::CreateFromNode(*unknown.GetRoot()));
    // The sink holds a reference to the local traced, so it has to go before the test ends. Taking
    // it off here also keeps the depth checks below out of the compared lines.
    Tavo::SetDebugTraceSink(nullptr);
    EXPECT_EQ(traced, std::vector<std::string>{"Error: The operator NOPE was not found!"});
    // Nested ANDs: as many levels as the limit are read, one more is refused.
    auto nested = [](int levels) {
        std::string text;
        // Opens all the levels and then closes them, so nested(2) is an AND whose one operand is
        // an AND with an empty list.
        for (int i = 0; i < levels; ++i) text += R"({"operation":"AND","value":[)";
        for (int i = 0; i < levels; ++i) text += "]}";
        return Json(text);
    };
    auto atLimit = nested(Tavo::IOperator::kMaxDepth);
    // The limit itself is still allowed, and one level more makes the whole condition null, not a
    // shortened one.
    EXPECT_TRUE(Tavo::IOperator::CreateFromNode(*atLimit.GetRoot()));
    auto tooDeep = nested(Tavo::IOperator::kMaxDepth + 1);
    EXPECT_FALSE(Tavo::IOperator::CreateFromNode(*tooDeep.GetRoot()));
}

}  // namespace
