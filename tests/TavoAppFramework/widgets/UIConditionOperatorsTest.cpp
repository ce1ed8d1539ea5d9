/*
 * Checks the comparison operators and the condition tree against values the tests control. Fake
 * value types wrap a plain integer, and a live counter shows whether values handed out are
 * released. The fixture installs a process-wide factory that answers one key, "coins", and the
 * single operators resolve their key through it while parsing. The tree is handed its own factory
 * instead, so its cases use a "gems" variable that the global factory does not know. In both paths
 * JSON text is parsed into a node tree, the operator or tree parses that, and evaluation then
 * reads the current value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/widgets/ConditionOperators.h"
#include "TavoAppFramework/widgets/ConditionTree.h"

namespace {

// Goes up in the constructor of UICondIntValue and down in its destructor, so zero means that
// everything created so far has been destroyed. It is shared by the tests in this process, so a
// value left alive by one test would upset the counts of the next.
int gUICondLiveValues = 0;

class UICondIntValue : public Tavo::IDataType {
public:
    explicit UICondIntValue(long long v) : value(v) { ++gUICondLiveValues; }
    ~UICondIntValue() override { --gUICondLiveValues; }
    // The cast is unchecked here and in the two comparisons below. Both operands must come from
    // the same value type, which holds when one is the current value and the other the constant
    // parsed by that same type.
    bool Equals(const Tavo::IDataType& other) const override {
        return value == static_cast<const UICondIntValue&>(other).value;
    }
    bool GreaterThan(const Tavo::IDataType& other) const override {
        return value > static_cast<const UICondIntValue&>(other).value;
    }
    bool LessThan(const Tavo::IDataType& other) const override {
        return value < static_cast<const UICondIntValue&>(other).value;
    }
    long long value;
};

class UICondCoinsValueType : public Tavo::IValueType {
public:
    // The pointer is borrowed, so the variable must outlive this object. Because it is
    // dereferenced at each read, a later change to the variable shows up in the next value handed
    // out.
    explicit UICondCoinsValueType(long long* source) : current(source) {}
    std::unique_ptr<Tavo::IDataType> GetCurrentValue() const override { return std::make_unique<UICondIntValue>(*current); }
    // Null is the refusal signal: a missing "value" or one that is not an integer, such as "3" in
    // quotes, yields no constant, and the operator or tree is then expected to fail its parse.
    std::unique_ptr<Tavo::IDataType> ParseValue(const Tavo::StructuredData::Node* element) const override {
        const Tavo::StructuredData::Node* v = element->FindPath(".value");
        if (v == nullptr || !v->IsInt64())
            return nullptr;
        return std::make_unique<UICondIntValue>(v->GetInt64Value());
    }
    long long* current;
};

class ConditionOperatorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures the fixture and hands out a pointer to its coins member, so it must
        // not stay installed after the fixture is gone; TearDown replaces it with null. A null
        // result means the key is unknown.
        Tavo::SetConditionValueTypeFactory([this](const std::string& key) -> std::unique_ptr<Tavo::IValueType> {
            if (key != "coins")
                return nullptr;
            return std::make_unique<UICondCoinsValueType>(&coins);
        });
    }
    void TearDown() override { Tavo::SetConditionValueTypeFactory(nullptr); }

    // Evaluates even when parsing failed, because the tests also need the answer of an operator
    // that was refused. The operator is a local, so its constant is destroyed on return and the
    // live count can be checked right after the call.
    template <typename Op>
    bool ParseAndEvaluate(const std::string& json, bool* parsed = nullptr) {
        Tavo::StructuredData tree;
        // The reader gets a writable copy, since it takes mutable character pointers and works in
        // place.
        std::vector<char> text(json.begin(), json.end());
        EXPECT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), tree, nullptr));
        Op op;
        bool ok = op.Parse(tree.GetRoot());
        if (parsed != nullptr)
            *parsed = ok;
        return op.Evaluate();
    }

    long long coins = 5;
};

TEST_F(ConditionOperatorsTest, ComparesTheCurrentValueWithTheConstant) {
    // The current value is the left operand. With constant 4 the checks are 5 <= 4 false, 5 != 4
    // true, 5 > 4 true, 5 >= 4 true and 5 < 4 false. The constants equal to, below and above 5
    // together tell the strict operators from the inclusive ones.
    struct Case {
        int constant;
        bool lessOrEqual;
        bool notEqual;
        bool greater;
        bool greaterOrEqual;
        bool less;
    };
    // coins is 5
    for (const Case& c : {Case{5, true, false, false, true, false}, Case{4, false, true, true, true, false},
                          Case{6, true, true, false, false, true}}) {
        std::string json = R"({"key":"coins","value":)" + std::to_string(c.constant) + "}";
        EXPECT_EQ(ParseAndEvaluate<Tavo::LessThanOrEqual>(json), c.lessOrEqual) << c.constant;
        EXPECT_EQ(ParseAndEvaluate<Tavo::NotEqualTo>(json), c.notEqual) << c.constant;
        EXPECT_EQ(ParseAndEvaluate<Tavo::GreaterThan>(json), c.greater) << c.constant;
        EXPECT_EQ(ParseAndEvaluate<Tavo::GreaterThanOrEqual>(json), c.greaterOrEqual) << c.constant;
        EXPECT_EQ(ParseAndEvaluate<Tavo::LessThan>(json), c.less) << c.constant;
    }
    EXPECT_STREQ(Tavo::NotEqualTo::GetName(), "!=");
    EXPECT_STREQ(Tavo::LessThanOrEqual::GetName(), "<=");
    // The fifteen operators built in the loop are gone by now, so neither constants nor current
    // values may remain.
    EXPECT_EQ(gUICondLiveValues, 0);
}

TEST_F(ConditionOperatorsTest, EveryValueReadIsReleased) {
    Tavo::StructuredData tree;
    std::string json = R"({"key":"coins","value":3})";
    std::vector<char> text(json.begin(), json.end());
    ASSERT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), tree, nullptr));
    Tavo::LessThanOrEqual op;
    ASSERT_TRUE(op.Parse(tree.GetRoot()));
    // 5 <= 3 is false each time. Every evaluation obtains a new current value, so a missed release
    // would leave the counter near 1000 instead of 1.
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(op.Evaluate());
    EXPECT_EQ(gUICondLiveValues, 1);  // only the constant
}

TEST_F(ConditionOperatorsTest, UnknownKeysOrMissingValuesNeverMatch) {
    // Starts as true so that the first false proves the helper wrote the parse result.
    bool parsed = true;
    // The factory returns null for "gems". Not-equal is a telling choice, as an operator that
    // merely negated a failed equality would answer true here.
    EXPECT_FALSE(ParseAndEvaluate<Tavo::NotEqualTo>(R"({"key":"gems","value":3})", &parsed));
    EXPECT_FALSE(parsed);
    EXPECT_FALSE(ParseAndEvaluate<Tavo::LessThanOrEqual>(R"({"key":"coins"})", &parsed));
    EXPECT_FALSE(parsed);
    // The root is an array and has no key to look up; this must be refused like the other two.
    EXPECT_FALSE(ParseAndEvaluate<Tavo::NotEqualTo>(R"([1])", &parsed));
    EXPECT_FALSE(parsed);
    EXPECT_EQ(gUICondLiveValues, 0);
}

// The tree takes its values from the factory it parses with, not from the process-wide one.
TEST_F(ConditionOperatorsTest, ATreeDecidesOverItsOwnValuesAndRefusesWhatItCannotRead) {
    // Captured by reference in the factory below, so the assignment near the end of the test
    // reaches a tree that is already parsed.
    long long gems = 3;
    const Tavo::ValueTypeFactory factory = [&gems](const std::string& key) -> std::unique_ptr<Tavo::IValueType> {
        return key == "gems" ? std::make_unique<UICondCoinsValueType>(&gems) : nullptr;
    };
    const std::string atLeast3 = R"({"operation":">=","key":"gems","value":3})";
    const std::string over5 = R"({"operation":">","key":"gems","value":5})";
    std::string deep = atLeast3;
    // The loop runs kMaxDepth + 1 times because of the <=, wrapping the leaf in that many AND
    // nodes. With a limit of 2 there would be three ANDs around it. The result is the table's last
    // case and must be refused for its depth alone, as the leaf itself is valid.
    for (int i = 0; i <= Tavo::ConditionTree::kMaxDepth; ++i) deep = R"({"operation":"AND","value":[)" + deep + "]}";
    // Besides plain comparisons the table fixes the empty cases: an AND with no children is true,
    // an empty object is an OR without children and so false, and an AND whose value is not an
    // array counts as true like the empty one. One bad child refuses the whole tree, even beside a
    // valid sibling.
    const struct {
        std::string json;
        int expected;  // -1: refused
    } cases[] = {
        {atLeast3, 1},
        {over5, 0},
        {R"({"value":[)" + over5 + "," + atLeast3 + "]}", 1},  // the root is an OR by default
        {R"({"operation":"AND","value":[)" + over5 + "," + atLeast3 + "]}", 0},
        {R"({"operation":"AND","value":[]})", 1},
        {R"({})", 0},
        {R"({"operation":"AND","value":"x"})", 1},
        {R"({"operation":"AND","value":[)" + atLeast3 + R"(,{"key":"gems","value":1}]})", -1},  // no operation
        {R"({"operation":"OR","value":[)" + atLeast3 + R"(,{"operation":"XOR"}]})", -1},
        {R"({"operation":"==","key":"coins","value":5})", -1},  // the process-wide value, not this tree's
        {R"({"operation":"==","key":"gems","value":"3"})", -1},
        {R"({"operation":7})", -1},
        {R"([1])", -1},
        {deep, -1},
    };
    for (const auto& c : cases) {
        Tavo::StructuredData document;
        std::vector<char> text(c.json.begin(), c.json.end());
        ASSERT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), document, nullptr)) << c.json;
        Tavo::ConditionTree tree;
        const bool parsed = tree.Parse(*document.GetRoot(), factory);
        // Folds parse and evaluation into one number; Evaluate runs only after a successful parse.
        EXPECT_EQ(parsed ? (tree.Evaluate() ? 1 : 0) : -1, c.expected) << c.json;
        // A refused tree must not keep a partly built root.
        EXPECT_EQ(tree.HasRoot(), parsed);
    }
    // The values are read at every evaluation.
    Tavo::StructuredData document;
    std::vector<char> text(over5.begin(), over5.end());
    ASSERT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), document, nullptr));
    Tavo::ConditionTree tree;
    ASSERT_TRUE(tree.Parse(*document.GetRoot(), factory));
    EXPECT_FALSE(tree.Evaluate());
    // The same parsed tree goes from 3 > 5, false, to 6 > 5, true, without another parse.
    gems = 6;
    EXPECT_TRUE(tree.Evaluate());
    // A tree that was never parsed has no root and answers false.
    EXPECT_FALSE(Tavo::ConditionTree().Evaluate());
}

}  // namespace
