// Value nodes and the comparison, logic, arithmetic, in-place and random actions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "game/core/actions/ArithmeticNodes.h"
#include "game/core/actions/ComparisonNodes.h"
#include "game/core/random/KruspRNGManager.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/support/IErrorLogger.h"

namespace KruspTest {
namespace computation_nodes_test {

using namespace KruspCore;

// Serves both as an operand and as an expected result. NaN is unequal even to itself, so checks
// that expect it go through std::isnan instead of a plain equality.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Owns the value nodes and holders a test wires into actions.
class Values {
public:
    // The name given here is the one the receiving action looks the operand up by, such as "val1".
    // The typed helpers differ in the node they create and all end in Hold.
    ParameterHolderNode* Number(const std::string& input, float value) {
        return Hold(input, std::make_unique<NumberDataTypeNode>(value));
    }
    ParameterHolderNode* Text(const std::string& input, const std::string& value) {
        return Hold(input, std::make_unique<StringDataTypeNode>(value));
    }
    ParameterHolderNode* Boolean(const std::string& input, bool value) {
        return Hold(input, std::make_unique<BooleanDataTypeNode>(value));
    }
    // A holder with no value inside. The action still finds an input of that name, but the input
    // yields null, which is a different case from an operand that was not added.
    ParameterHolderNode* Empty(const std::string& input) { return Hold(input, nullptr); }
    // The holder is built from the raw pointer before ownership moves into it through Adopt. The
    // returned pointer stays good while this object lives: the vector may reallocate, but it moves
    // the unique_ptrs and leaves the holders where they are. Actions wired to these holders must
    // not be run after the Values object is gone.
    ParameterHolderNode* Hold(const std::string& input, std::unique_ptr<ParameterNode> value) {
        auto holder = std::make_unique<ParameterHolderNode>(input, value.get());
        if (value) holder->Adopt(std::move(value));
        holders.push_back(std::move(holder));
        return holders.back().get();
    }
    // An action that counts its runs, for the branches.
    class Counter : public ActionNode {
    public:
        // The name decides the role: "true" and "false" are the branches of a comparison,
        // "operation" is the extra step of a set-value action. The null second argument means
        // there is no engine behind it.
        explicit Counter(const std::string& name) { Init(name, nullptr); }
        // Returns null, so a branch contributes nothing but the count to what the tests observe.
        ProcessableNode* Execute() override {
            ++runs;
            return nullptr;
        }
        int runs = 0;
    };

private:
    std::vector<std::unique_ptr<ParameterHolderNode>> holders;
};

// ---- Value nodes ------------------------------------------------------------------------------

TEST(ValueNodesTest, TypeNamesAndProcessing) {
    ProcessableNode plain;
    NumberDataTypeNode number(3.0f);
    ActionNode action;
    EXPECT_EQ(plain.GetTypeName(), "none");
    EXPECT_EQ(number.GetTypeName(), "parameter");
    EXPECT_EQ(action.GetTypeName(), "action");
    // The kind of a number node that was not told otherwise.
    EXPECT_EQ(number.GetKind(), 2);
    // A bare value yields nothing; a holder yields the value itself; an empty holder nothing.
    EXPECT_EQ(number.Process(), nullptr);
    // The holder gets the address of a local node here without Adopt, so it refers to the number
    // and does not own it.
    ParameterHolderNode holder("h", &number);
    EXPECT_EQ(holder.Process(), &number);
    // Processing follows holders through to the end: chain asks holder, and holder gives the
    // number, so the result is the number and not the inner holder.
    ParameterHolderNode chain("c", &holder);
    EXPECT_EQ(chain.Process(), &number);
    ParameterHolderNode empty("e", nullptr);
    EXPECT_EQ(empty.Process(), nullptr);
    // A holder takes only parameter nodes.
    holder.AddInput(&action);
    // The refused action is not merely skipped. It also drops the number the holder had before, so
    // the holder now behaves like an empty one.
    EXPECT_EQ(holder.Process(), nullptr);
    // With the action first and the number last in the list, the holder ends up with the number,
    // so an unsuitable input does not block a later suitable one.
    holder.AddInputs({&action, &number});
    EXPECT_EQ(holder.Process(), &number);
}

// Compares each pair through EqualTo, GreaterThan and LessThan. Operands of different classes
// answer false to all three, so a false "equal" must not be read as "greater or less".
TEST(ValueNodesTest, ComparisonsNeedTheSameClass) {
    NumberDataTypeNode one(1.0f);
    NumberDataTypeNode otherOne(1.0f);
    NumberDataTypeNode three(3.0f);
    BooleanDataTypeNode yes(true);
    BooleanDataTypeNode alsoYes(true);
    StringDataTypeNode digit("3");
    StringDataTypeNode sameDigit("3");
    NumberDataTypeNode nan(kNaN);
    struct Row {
        const char* what;
        ParameterNode* a;
        IDataTypeNode* b;
        bool equal, greater, less;
    };
    // The text "3" is not parsed to match the number 3, and the number 1 does not count as true.
    // The NaN row passes the same node on both sides and still expects false, so equality has to
    // look at the values and not at the addresses. A null operand is allowed and gives false.
    const Row rows[] = {
        {"equal numbers", &one, &otherOne, true, false, false},
        {"smaller number", &one, &three, false, false, true},
        {"larger number", &three, &one, false, true, false},
        {"true literal against a boolean", &one, &yes, false, false, false},
        {"booleans", &yes, &alsoYes, true, false, false},
        {"number against text", &three, &digit, false, false, false},
        {"text against number", &digit, &three, false, false, false},
        {"equal texts", &digit, &sameDigit, true, false, false},
        {"NaN", &nan, &nan, false, false, false},
        {"null", &one, nullptr, false, false, false},
    };
    // The trace puts the row's description into the failure message, since the rows share the same
    // three checks.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.a->EqualTo(row.b), row.equal);
        EXPECT_EQ(row.a->GreaterThan(row.b), row.greater);
        EXPECT_EQ(row.a->LessThan(row.b), row.less);
    }
}

TEST(ValueNodesTest, ArithmeticIsSinglePrecisionBetweenNumbers) {
    struct Row {
        float a, b;
        float sum, difference, product, quotient, remainder;
    };
    // Remainders keep the sign of the left operand: -7.5 mod 2 is -1.5, not 0.5. Dividing by zero
    // is not refused: 1 / 0 gives infinity and 1 mod 0 gives NaN. The last row computes its
    // expected values with the same float operations, so they can be compared exactly without a
    // tolerance.
    const Row rows[] = {
        {7.5f, 2.0f, 9.5f, 5.5f, 15.0f, 3.75f, 1.5f},
        {-7.5f, 2.0f, -5.5f, -9.5f, -15.0f, -3.75f, -1.5f},
        {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, kInf, kNaN},
        {0.1f, 0.2f, 0.1f + 0.2f, 0.1f - 0.2f, 0.1f * 0.2f, 0.1f / 0.2f, std::fmod(0.1f, 0.2f)},
    };
    // Accepts a null node and reports it as a mismatch, because dynamic_cast of null is null. An
    // expected NaN matches any NaN; other values must be exactly equal.
    auto same = [](float expected, ParameterNode* node) {
        auto* number = dynamic_cast<NumberDataTypeNode*>(node);
        if (number == nullptr) return false;
        return std::isnan(expected) ? std::isnan(number->GetValue()) : number->GetValue() == expected;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + " " + std::to_string(row.b));
        NumberDataTypeNode a(row.a);
        NumberDataTypeNode b(row.b);
        // Each operation returns a new node in a smart pointer. That temporary lives until the end
        // of the full expression, so the raw pointer is valid while the lambda reads it.
        EXPECT_TRUE(same(row.sum, a.Add(&b).get()));
        EXPECT_TRUE(same(row.difference, a.Subtract(&b).get()));
        EXPECT_TRUE(same(row.product, a.Multiply(&b).get()));
        EXPECT_TRUE(same(row.quotient, a.Divide(&b).get()));
        EXPECT_TRUE(same(row.remainder, a.Modulus(&b).get()));
    }
    NumberDataTypeNode number(1.0f);
    StringDataTypeNode text("1");
    BooleanDataTypeNode boolean(true);
    // The text "1" is not converted, whichever side it stands on. Sharing a class is not enough
    // either: two booleans cannot be multiplied. All these cases answer with null, so callers have
    // to check before using the result.
    EXPECT_EQ(number.Add(&text), nullptr);
    EXPECT_EQ(text.Add(&number), nullptr);
    EXPECT_EQ(boolean.Multiply(&boolean), nullptr);
    EXPECT_EQ(number.Divide(nullptr), nullptr);
    // A node may be its own operand. The result carries no name or owner from its operands and
    // starts with the default kind of a number.
    auto made = number.Add(&number);
    EXPECT_EQ(made->GetName(), "");
    EXPECT_EQ(made->GetOwnerName(), "");
    EXPECT_EQ(made->GetKind(), 2);
}

// These methods change the node itself instead of returning a new one. The number goes 2 + 3 = 5,
// then 5 - 3 - 3 = -1, and operands of the wrong class leave it as it was.
TEST(ValueNodesTest, InPlaceChanges) {
    NumberDataTypeNode number(2.0f);
    NumberDataTypeNode three(3.0f);
    StringDataTypeNode text("ab");
    StringDataTypeNode c("c");
    number.IncrementBy(&three);
    EXPECT_EQ(number.GetValue(), 5.0f);
    number.DecrementBy(&three);
    number.DecrementBy(&three);
    EXPECT_EQ(number.GetValue(), -1.0f);
    number.IncrementBy(&c);
    EXPECT_EQ(number.GetValue(), -1.0f);
    // For texts, incrementing means appending. There is no matching removal: decrementing by "c"
    // leaves "abc", and a number is not appended either.
    text.IncrementBy(&c);
    EXPECT_EQ(text.GetValue(), "abc");
    text.DecrementBy(&c);
    text.IncrementBy(&three);
    EXPECT_EQ(text.GetValue(), "abc");
}

TEST(ValueNodesTest, TheLaterInputOfANameWins) {
    ActionNode action;
    NumberDataTypeNode first(1.0f);
    NumberDataTypeNode second(2.0f);
    first.SetName("val");
    second.SetName("val");
    // Inputs are kept by name, so the second node under "val" replaces the first. This is why the
    // size checked below is 1 although two nodes were added.
    action.AddInputs({&first, &second});
    EXPECT_EQ(action.GetInput("val"), &second);
    EXPECT_EQ(action.GetInput("other"), nullptr);
    EXPECT_EQ(action.GetInputs().size(), 1u);  // looking up a missing name adds nothing
    // Setting the id changes the name as well, which is how a nested action can be made to stand
    // in for a named operand.
    action.SetId("renamed");
    EXPECT_EQ(action.GetName(), "renamed");
}

// ---- Comparisons ------------------------------------------------------------------------------

struct ComparisonCase {
    const char* what;
    // A factory rather than a node, so that each pass of the loop gets a fresh action with no
    // inputs left over from another row.
    std::function<std::unique_ptr<ActionNode>()> make;
    const char* left;   // "n:3", "s:3", "b:1", "empty", "absent"
    const char* right;
    bool expected;
    bool branchRuns;    // a branch runs (the one matching expected)
};

// Turns a literal from the tables into an input: "n:3" becomes a holder with the number 3, "s:3"
// one with the text "3". For "absent" it returns null and the caller adds nothing, while "empty"
// gives a holder without a value. Any other first letter is read as a boolean, true just for "1".
// Number literals must be parseable, because std::stof throws otherwise.
ParameterHolderNode* Operand(Values& values, const std::string& input, const std::string& literal) {
    if (literal == "absent") return nullptr;
    if (literal == "empty") return values.Empty(input);
    const std::string value = literal.substr(2);
    if (literal[0] == 'n') return values.Number(input, value == "nan" ? kNaN : std::stof(value));
    if (literal[0] == 's') return values.Text(input, value);
    return values.Boolean(input, value == "1");
}

template <class T>
std::function<std::unique_ptr<ActionNode>()> Make() {
    // The action is created with a null engine, so this suits node classes that can run without
    // one. The unique_ptr to T converts to one to ActionNode when the lambda is stored in the
    // std::function.
    return [] { return std::make_unique<T>(nullptr); };
}

TEST(ComparisonNodesTest, TestsAndBranches) {
    // An empty val2 still counts as compared, so the false branch runs. An empty or absent val1,
    // or the missing val2 of the != row, gives false with neither branch run. Texts have no order,
    // so "b" > "a" is false. NaN >= NaN is false too, which means >= cannot be built as "not less
    // than".
    const ComparisonCase cases[] = {
        {"3 = 3", Make<ActionEqualToNode>(), "n:3", "n:3", true, true},
        {"3 = text 3", Make<ActionEqualToNode>(), "n:3", "s:3", false, true},
        {"booleans equal", Make<ActionEqualToNode>(), "b:1", "b:1", true, true},
        {"text = text", Make<ActionEqualToNode>(), "s:ab", "s:ab", true, true},
        {"second empty", Make<ActionEqualToNode>(), "n:3", "empty", false, true},
        {"first empty", Make<ActionEqualToNode>(), "empty", "n:3", false, false},
        {"first absent", Make<ActionEqualToNode>(), "absent", "n:3", false, false},
        {"2 != 3", Make<ActionNotEqualToNode>(), "n:2", "n:3", true, true},
        {"3 != 3", Make<ActionNotEqualToNode>(), "n:3", "n:3", false, true},
        {"!= without val2", Make<ActionNotEqualToNode>(), "n:3", "absent", false, false},
        {"3 > 2", Make<ActionGreaterThanNode>(), "n:3", "n:2", true, true},
        {"2 > 2", Make<ActionGreaterThanNode>(), "n:2", "n:2", false, true},
        {"text > text", Make<ActionGreaterThanNode>(), "s:b", "s:a", false, true},
        {"1 < 2", Make<ActionLessThanNode>(), "n:1", "n:2", true, true},
        {"2 < 1", Make<ActionLessThanNode>(), "n:2", "n:1", false, true},
        {"2 >= 2", Make<ActionGreaterEqualToNode>(), "n:2", "n:2", true, true},
        {"3 >= 2", Make<ActionGreaterEqualToNode>(), "n:3", "n:2", true, true},
        {"NaN >= NaN", Make<ActionGreaterEqualToNode>(), "n:nan", "n:nan", false, true},
        {"2 <= 2", Make<ActionLessEqualToNode>(), "n:2", "n:2", true, true},
        {"3 <= 2", Make<ActionLessEqualToNode>(), "n:3", "n:2", false, true},
    };
    for (const ComparisonCase& c : cases) {
        SCOPED_TRACE(c.what);
        Values values;
        std::unique_ptr<ActionNode> node = c.make();
        // The names matter more than the order here: the comparison picks its branch among its
        // inputs by "true" or "false".
        Values::Counter whenTrue("true");
        Values::Counter whenFalse("false");
        if (auto* left = Operand(values, "val1", c.left)) node->AddInput(left);
        if (auto* right = Operand(values, "val2", c.right)) node->AddInput(right);
        node->AddInputs({&whenTrue, &whenFalse});
        // A comparison that could not be made still has to return a boolean node holding false,
        // not null. A null here would fail the assertion before the value is read.
        auto* result = dynamic_cast<BooleanDataTypeNode*>(node->Process());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetValue(), c.expected);
        // When a branch is due, exactly one counter reaches 1. For 3 = text 3 the expected result
        // is false, so whenTrue stays at 0 and whenFalse becomes 1. When branchRuns is false both
        // stay at 0.
        EXPECT_EQ(whenTrue.runs, c.branchRuns && c.expected ? 1 : 0);
        EXPECT_EQ(whenFalse.runs, c.branchRuns && !c.expected ? 1 : 0);
    }
}

TEST(ComparisonNodesTest, LogicNeedsTwoBooleans) {
    struct Row {
        bool isAnd;
        const char* left;
        const char* right;
        bool expected;
    };
    // Operands are not converted to a truth value. The number 1 and true give false under "and",
    // and text "1" or true gives false under "or", although the right side alone is true. A
    // missing or empty operand also makes the result false.
    const Row rows[] = {
        {true, "b:1", "b:1", true},   {true, "b:1", "b:0", false}, {true, "n:1", "b:1", false},
        {true, "b:1", "absent", false}, {true, "empty", "b:1", false}, {false, "b:0", "b:1", true},
        {false, "b:0", "b:0", false}, {false, "n:1", "n:1", false}, {false, "s:1", "b:1", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.isAnd ? "and " : "or ") + row.left + " " + row.right);
        Values values;
        std::unique_ptr<ActionNode> node;
        // The action's class depends on the row's flag, so it is created here instead of by a
        // factory stored in the table.
        if (row.isAnd) {
            node = std::make_unique<ActionAndNode>(nullptr);
        } else {
            node = std::make_unique<ActionOrNode>(nullptr);
        }
        if (auto* left = Operand(values, "val1", row.left)) node->AddInput(left);
        if (auto* right = Operand(values, "val2", row.right)) node->AddInput(right);
        auto* result = dynamic_cast<BooleanDataTypeNode*>(node->Process());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetValue(), row.expected);
    }
}

// Actions used as operands of another action. The outer one processes them and combines the
// boolean nodes they return: 3 > 2 and 2 = 2 are both true, so the result is true.
TEST(ComparisonNodesTest, AndOfTwoComparisonsThatHold) {
    Values values;
    ActionGreaterThanNode greater(nullptr);
    // The id makes this comparison the val1 of the outer action. Its own val1 and val2 do not
    // clash with that, since names are looked up within the inputs of one action.
    greater.SetId("val1");
    greater.AddInputs({values.Number("val1", 3.0f), values.Number("val2", 2.0f)});
    ActionEqualToNode equal(nullptr);
    equal.SetId("val2");
    equal.AddInputs({values.Number("val1", 2.0f), values.Number("val2", 2.0f)});
    ActionAndNode both(nullptr);
    both.AddInputs({&greater, &equal});
    EXPECT_TRUE(dynamic_cast<BooleanDataTypeNode*>(both.Process())->GetValue());
}

// ---- Arithmetic and in-place changes ----------------------------------------------------------

TEST(ArithmeticNodesTest, ResultsAndNulls) {
    struct Row {
        const char* what;
        std::function<std::unique_ptr<ActionNode>()> make;
        const char* left;
        const char* right;
        // False means that Process must return null. The expected number in such a row is a
        // placeholder that is not compared.
        bool hasResult;
        float expected;
    };
    // The actions pass on the rules of the value nodes: dividing by zero gives infinity, mod 0
    // gives NaN, and operands that are not both numbers give null. Two texts are not joined by the
    // add action.
    const Row rows[] = {
        {"1 + 2", Make<ActionAddNode>(), "n:1", "n:2", true, 3.0f},
        {"number + text", Make<ActionAddNode>(), "n:1", "s:2", false, 0.0f},
        {"text + text", Make<ActionAddNode>(), "s:1", "s:2", false, 0.0f},
        {"5 - 7", Make<ActionSubtractNode>(), "n:5", "n:7", true, -2.0f},
        {"1.5 x 4", Make<ActionMultiplyNode>(), "n:1.5", "n:4", true, 6.0f},
        {"1 / 0", Make<ActionDivideNode>(), "n:1", "n:0", true, kInf},
        {"7 mod 3", Make<ActionModulusNode>(), "n:7", "n:3", true, 1.0f},
        {"7 mod 0", Make<ActionModulusNode>(), "n:7", "n:0", true, kNaN},
        {"val2 absent", Make<ActionAddNode>(), "n:1", "absent", false, 0.0f},
        {"val1 empty", Make<ActionMultiplyNode>(), "empty", "n:1", false, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Values values;
        std::unique_ptr<ActionNode> node = row.make();
        if (auto* left = Operand(values, "val1", row.left)) node->AddInput(left);
        if (auto* right = Operand(values, "val2", row.right)) node->AddInput(right);
        ProcessableNode* result = node->Process();
        if (!row.hasResult) {
            EXPECT_EQ(result, nullptr);
            // There is no number to inspect in a row without a result, so the cast and the
            // comparison below are skipped.
            continue;
        }
        auto* number = dynamic_cast<NumberDataTypeNode*>(result);
        ASSERT_NE(number, nullptr);
        // EXPECT_EQ would fail for two NaNs, so that result needs its own check.
        if (std::isnan(row.expected)) {
            EXPECT_TRUE(std::isnan(number->GetValue()));
        } else {
            EXPECT_EQ(number->GetValue(), row.expected);
        }
    }
}

// The action's val1 leads through two holders to the parameter, and the change is made on that
// final node instead of a copy. That is why the second run starts from 5 and reaches 8.
TEST(ArithmeticNodesTest, IncrementingAParameterLastsForLaterRuns) {
    NumberDataTypeNode parameter(2.0f);
    ParameterHolderNode uses("uses", &parameter);
    ParameterHolderNode reference("val1", &uses);
    Values values;
    ActionIncrementByNode increment(nullptr);
    increment.AddInputs({&reference, values.Number("val2", 3.0f)});
    // An in-place action reports nothing. Its effect has to be read from the changed node.
    EXPECT_EQ(increment.Process(), nullptr);
    EXPECT_EQ(parameter.GetValue(), 5.0f);
    increment.Process();
    EXPECT_EQ(parameter.GetValue(), 8.0f);

    ActionDecrementByNode decrement(nullptr);
    decrement.AddInputs({&reference, values.Text("val2", "1")});
    decrement.Process();
    EXPECT_EQ(parameter.GetValue(), 8.0f);  // a text changes no number

    StringDataTypeNode text("ab");
    ParameterHolderNode textReference("val1", &text);
    // The action is stricter than the node's own method: calling IncrementBy directly on a text
    // appends, but the action leaves the text alone.
    ActionIncrementByNode appendText(nullptr);
    appendText.AddInputs({&textReference, values.Text("val2", "c")});
    appendText.Process();
    EXPECT_EQ(text.GetValue(), "ab");  // only numbers are incremented
}

// The value of val2 is written into the node that val1 leads to, provided both are of the same
// class. The three references can share the name val1 because no single action is given two of
// them.
TEST(ArithmeticNodesTest, SetValueCopiesWithinAClassAfterTheOperation) {
    NumberDataTypeNode number(1.0f);
    StringDataTypeNode text("old");
    BooleanDataTypeNode boolean(false);
    ParameterHolderNode numberRef("val1", &number);
    ParameterHolderNode textRef("val1", &text);
    ParameterHolderNode booleanRef("val1", &boolean);
    Values values;

    ActionSetValueNode setNumber(nullptr);
    // An input named "operation" is run once by a set-value action that has both of its values.
    Values::Counter operation("operation");
    setNumber.AddInputs({&numberRef, values.Number("val2", 9.0f), &operation});
    setNumber.Process();
    EXPECT_EQ(number.GetValue(), 9.0f);
    EXPECT_EQ(operation.runs, 1);

    // A number is not turned into text for the assignment, so the old text remains.
    ActionSetValueNode setTextFromNumber(nullptr);
    setTextFromNumber.AddInputs({&textRef, values.Number("val2", 9.0f)});
    setTextFromNumber.Process();
    EXPECT_EQ(text.GetValue(), "old");

    ActionSetValueNode setText(nullptr);
    setText.AddInputs({&textRef, values.Text("val2", "new")});
    setText.Process();
    EXPECT_EQ(text.GetValue(), "new");

    ActionSetValueNode setBoolean(nullptr);
    setBoolean.AddInputs({&booleanRef, values.Boolean("val2", true)});
    setBoolean.Process();
    EXPECT_TRUE(boolean.GetValue());

    // Without val2 the action does nothing at all: the operation is not run, and the number keeps
    // the 9 from the first assignment.
    ActionSetValueNode missing(nullptr);
    Values::Counter skipped("operation");
    missing.AddInputs({&numberRef, &skipped});
    missing.Process();
    EXPECT_EQ(skipped.runs, 0);
    EXPECT_EQ(number.GetValue(), 9.0f);
}

// ---- Random draws -----------------------------------------------------------------------------

class RandomNodesTest : public ::testing::Test {
protected:
    // The engine's streams and the separate reference generator start from the same seed. The
    // tests can then predict a draw by asking the reference for the same range, as long as both
    // sides draw equally often and in the same order.
    RandomNodesTest() {
        engine.GetRNGManager()->SeedAll(2024);
        reference.Seed(2024);
    }
    // The id of a stream is the kind set on the random action, so a node of kind 4 draws from
    // Stream(4).
    KruspCore::KruspRandom* Stream(int id) { return engine.GetRandom(id); }

    class Logger : public KruspCore::IErrorLogger {
    public:
        void LogError(const std::string& text) override { lines.push_back(text); }
        std::vector<std::string> lines;
    };
    // Declared before the engine because the engine is given its address. Members are destroyed in
    // reverse order, so the logger also outlives the engine.
    Logger logger;
    KruspLogic engine{&logger};
    KruspCore::KruspRandom reference{nullptr};
};

TEST_F(RandomNodesTest, EveryRunDrawsOnceFromTheScriptStream) {
    struct Row {
        const char* left;
        const char* right;
        float lo, hi;
        const char* trace;
    };
    // The end of the trace tells which case was met: 3 for two numbers, 2 when val1 is there but
    // yields no number, 1 when val1 is absent. The last two cases use the range 0 to 1, which
    // leaves 0 as the one possible integer.
    const Row rows[] = {
        {"n:0", "n:64", 0.0f, 64.0f, "\nREPLAY : ActionRandomIntNode_3"},
        {"n:-5", "n:5", -5.0f, 5.0f, "\nREPLAY : ActionRandomIntNode_3"},
        {"empty", "n:64", 0.0f, 1.0f, "\nREPLAY : ActionRandomIntNode_2"},
        {"s:1", "n:64", 0.0f, 1.0f, "\nREPLAY : ActionRandomIntNode_2"},
        {"absent", "n:64", 0.0f, 1.0f, "\nREPLAY : ActionRandomIntNode_1"},
        {"absent", "absent", 0.0f, 1.0f, "\nREPLAY : ActionRandomIntNode_1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.left) + " " + row.right);
        Values values;
        ActionRandomIntNode node(&engine);
        node.SetKind(4);
        if (auto* left = Operand(values, "val1", row.left)) node.AddInput(left);
        if (auto* right = Operand(values, "val2", row.right)) node.AddInput(right);
        // Emptied for each row, so that a trace logged by an earlier row cannot satisfy the search
        // below.
        logger.lines.clear();
        const int before = Stream(4)->GetDrawCount();
        auto* drawn = dynamic_cast<NumberDataTypeNode*>(node.Process());
        ASSERT_NE(drawn, nullptr);
        // Even a row whose result can only be 0 must use up one draw. Skipping it would put the
        // stream out of step with the reference for the rows that follow.
        EXPECT_EQ(Stream(4)->GetDrawCount(), before + 1);
        const int expected = reference.NextIntInRange(row.lo, row.hi);
        EXPECT_EQ(drawn->GetValue(), static_cast<float>(expected));
        // The lower bound can be drawn and the upper one cannot, so for 0 to 64 the largest
        // possible result is 63.
        EXPECT_GE(drawn->GetValue(), row.lo);
        EXPECT_LT(drawn->GetValue(), row.hi);
        // Searches the whole log, so other lines may be written before or after the trace.
        EXPECT_NE(std::find(logger.lines.begin(), logger.lines.end(), row.trace), logger.lines.end());
    }
}

// Runs a node of kind 2 twenty times against the reference, which shows that the stream follows
// the node's kind. Exact equality of the floats works because both sides use the same seed, range
// and number of draws.
TEST_F(RandomNodesTest, FloatsAndTheStreamOfTheKind) {
    Values values;
    ActionRandomFloatNode node(&engine);
    node.SetKind(2);
    node.AddInputs({values.Number("val1", 10.0f), values.Number("val2", 20.0f)});
    const int streamFour = Stream(4)->GetDrawCount();
    for (int i = 0; i < 20; ++i) {
        auto* drawn = dynamic_cast<NumberDataTypeNode*>(node.Process());
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->GetValue(), reference.NextFloatInRange(10.0f, 20.0f));
    }
    EXPECT_EQ(Stream(4)->GetDrawCount(), streamFour);  // only the script's own stream moves

    // Without inputs the draw is in [0, 1) and the same seed gives the same numbers.
    ActionRandomFloatNode bare(&engine);
    bare.SetKind(4);
    engine.GetRNGManager()->SeedAll(7);
    const float first = dynamic_cast<NumberDataTypeNode*>(bare.Process())->GetValue();
    // Seeding again takes the stream back to its start. Without it the second run would continue
    // with the next number in the sequence.
    engine.GetRNGManager()->SeedAll(7);
    EXPECT_EQ(dynamic_cast<NumberDataTypeNode*>(bare.Process())->GetValue(), first);
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 1.0f);
}

TEST_F(RandomNodesTest, OperandsAreProcessedBeforeTheDraw) {
    // The lower bound is itself a random draw from the same stream.
    Values values;
    ActionRandomIntNode inner(&engine);
    inner.SetKind(4);
    // Makes the inner draw the lower bound of the outer one.
    inner.SetId("val1");
    inner.AddInputs({values.Number("val1", 0.0f), values.Number("val2", 10.0f)});
    ActionRandomIntNode outer(&engine);
    outer.SetKind(4);
    outer.AddInputs({&inner, values.Number("val2", 100.0f)});
    auto* drawn = dynamic_cast<NumberDataTypeNode*>(outer.Process());
    // The reference repeats the order of evaluation: the operand draws first from 0 to 10, then
    // the outer action from that result to 100. If the first draw gave 7, the second would use the
    // range 7 to 100. An outer action that drew before processing its operands would not match.
    const int lo = reference.NextIntInRange(0.0f, 10.0f);
    EXPECT_EQ(drawn->GetValue(), static_cast<float>(reference.NextIntInRange(static_cast<float>(lo), 100.0f)));
}

TEST(RandomNodesNameTest, TheRandomIntegerActionName) {
    // The action name has no "Node" at its end, unlike the name written to the trace lines.
    EXPECT_EQ(ActionRandomIntNode::GetActionName(), "ActionRandomInt");
}

} // namespace computation_nodes_test
} // namespace KruspTest
