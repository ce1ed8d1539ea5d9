// Boost scripts built from JSON through the action-node factory.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "game/core/actions/ActionConvertRandomGemNode.h"
#include "game/core/actions/ActionModifyCellPropertiesNode.h"
#include "game/core/actions/ArithmeticNodes.h"
#include "game/core/actions/BoardEffectNodes.h"
#include "game/core/actions/ComparisonNodes.h"
#include "game/core/actions/ScoreActionNodes.h"

namespace KruspTest {
namespace action_graph_builder_test {

using namespace KruspCore;

// Feeds names and JSON scripts to the action factory and checks what comes back by casting the
// nodes to concrete classes. One table pairs each action name with such a cast; the factory tests
// walk it for registration, creation and a full boost configuration, while the script tests build
// small scripts, then read inputs and results off the nodes. The returned list owns the nodes, but
// parameter holders stay with the test and are passed in as raw pointers. The registry and the
// reporter for unknown names are static on the builder, so they are shared by the tests of a
// process.
template <class T>
bool Is(ActionNode* node) {
    // A null node casts to null, so the check simply fails for it. A class derived from T passes
    // as well: this tests "is a T", not the exact type.
    return dynamic_cast<T*>(node) != nullptr;
}

// The check is a plain instantiation of Is, stored type-erased so that one table can hold a
// different class per row.
struct ActionKind {
    const char* name;
    std::function<bool(ActionNode*)> isClass;
};

// Every action kind the factory knows, with its class.
const std::vector<ActionKind>& AllKinds() {
    // Built on the first call and then shared by reference. The row order matters: the
    // configuration test writes its script in this order and compares the built action i with row
    // i. A new action kind needs a row here and a higher count in the test of the registered
    // names.
    static const std::vector<ActionKind> kinds = {
        {"ActionAddExtraTimeAtGameEnd", Is<ActionAddExtraTimeAtGameEndNode>},
        {"ActionAdd", Is<ActionAddNode>},
        {"ActionAnd", Is<ActionAndNode>},
        {"ActionConvertRandomGem", Is<ActionConvertRandomGemNode>},
        {"ActionDecrementBy", Is<ActionDecrementByNode>},
        {"ActionDetonateDudu", Is<ActionDetonateDuduNode>},
        {"ActionDetonatableGemCount", Is<ActionDetonatableGemCountNode>},
        {"ActionDivide", Is<ActionDivideNode>},
        {"ActionEqualTo", Is<ActionEqualToNode>},
        {"ActionGreaterEqualTo", Is<ActionGreaterEqualToNode>},
        {"ActionGreaterThan", Is<ActionGreaterThanNode>},
        {"ActionIncreaseBlazingSpeed", Is<ActionIncreaseBlazingSpeedNode>},
        {"ActionIncreaseMultiplier", Is<ActionIncreaseMultiplierNode>},
        {"ActionIncreaseScoreDelta", Is<ActionIncreaseScoreDeltaNode>},
        {"ActionIncrementBy", Is<ActionIncrementByNode>},
        {"ActionLessEqualTo", Is<ActionLessEqualToNode>},
        {"ActionLessThan", Is<ActionLessThanNode>},
        {"ActionModulus", Is<ActionModulusNode>},
        {"ActionMultiply", Is<ActionMultiplyNode>},
        {"ActionNotEqualTo", Is<ActionNotEqualToNode>},
        {"ActionOr", Is<ActionOrNode>},
        {"ActionRandomFloat", Is<ActionRandomFloatNode>},
        {"ActionRandomInt", Is<ActionRandomIntNode>},
        {"ActionScrambleDudu", Is<ActionScrambleDuduNode>},
        {"ActionSetValue", Is<ActionSetValueNode>},
        {"ActionSubtract", Is<ActionSubtractNode>},
        {"ActionGetEquipedRareGem", Is<ActionGetEquipedRareGem>},
        {"ActionForceUIStateChange", Is<ActionForceUIStateChangeNode>},
        {"ActionRandomizeBoardPatternPosition", Is<ActionRandomizeBoardPatternPositionNode>},
        {"ActionModifyCellProperties", Is<ActionModifyCellPropertiesNode>},
        {"ActionIncreaseScoreDeltaDuringGame", Is<ActionIncreaseScoreDeltaDuringGameNode>},
        {"ActionDecreaseScoreDeltaDuringGame", Is<ActionDecreaseScoreDeltaDuringGameNode>},
        {"ActionStartBlazingSpeedForcefully", Is<ActionStartBlazingSpeedForcefullyNode>},
        {"ActionSetScoreBonusMultiplier", Is<ActionSetScoreBonusMultiplierNode>},
        {"ActionShowBlazingSpeedFeedback", Is<ActionShowBlazingSpeedFeedbackNode>},
        {"ActionHideBlazingSpeedFeedback", Is<ActionHideBlazingSpeedFeedbackNode>},
        {"ActionPerformUnscramble", Is<ActionPerformUnscrambleNode>},
        {"ActionIncreaseSpecialGemBonus", Is<ActionIncreaseSpecialGemBonusNode>},
        {"ActionIncreaseMultiplierPermanent", Is<ActionIncreaseMultiplierPermanentNode>},
        {"ActionBlockingEventImmunity", Is<ActionBlockingEventImmunityNode>},
        {"ActionSpawnOnNonCascadingDudu", Is<ActionSpawnOnNonCascadingDuduNode>},
    };
    return kinds;
}

// Collects the names the factory reports as unknown while a test runs.
class UnknownNames {
public:
    UnknownNames() {
        // The lambda holds a pointer to this object, so the object must stay where it is for as
        // long as the reporter is installed.
        ActionGraphBuilder::SetUnknownActionReporter([this](const std::string& name) { names.push_back(name); });
    }
    // The builder outlives this object. Without the reset, the next unknown name in a later test
    // would be written into a destroyed vector.
    ~UnknownNames() { ActionGraphBuilder::SetUnknownActionReporter(nullptr); }
    std::vector<std::string> names;
};

// The holders are borrowed for the build; the returned list owns the nodes. The kind passed here
// is the one the tests read back with GetKind from top-level nodes, nested actions and parameter
// references.
ActionGraphBuilder::NodeList Build(const Tavo::StructuredData& script,
                                   const std::vector<ParameterHolderNode*>& parameters = {}, int kind = 4) {
    // "Boost" becomes the owner name of the nodes, nested ones included, as the test of nested
    // actions reads back.
    return ActionGraphBuilder::BuildNodes(script.GetRoot(), parameters, "", "Boost", kind);
}

TEST(ActionFactoryTest, TheFactoryKnowsExactlyTheActionKinds) {
    std::vector<std::string> expected;
    for (const ActionKind& kind : AllKinds()) expected.push_back(kind.name);
    // The registered names are compared element by element and come back in ascending order, while
    // the table is not sorted, so a copy is sorted first. A missing name and a surplus one both
    // fail the comparison.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ActionGraphBuilder::GetRegisteredNames(), expected);
    // The comparison above would still hold if a kind disappeared from the factory and the table
    // together; the fixed count notices that.
    EXPECT_EQ(expected.size(), 41u);
}

TEST(ActionFactoryTest, EveryKindIsMadeByItsExactNameAsItsOwnClass) {
    for (const ActionKind& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<ActionNode> node = ActionGraphBuilder::CreateActionNode(kind.name);
        // An assertion, not an expectation, because the lines below dereference the node.
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(kind.isClass(node.get()));
        EXPECT_EQ(node->GetName(), kind.name);
        EXPECT_EQ(node->GetTypeName(), "action");
        // CreateActionNode is given only a name, so a factory-made node acts on the process-wide
        // engine. That is why the tests that play rounds use that same instance.
        EXPECT_EQ(node->GetLogic(), &KruspLogic::GetInstance());
    }
}

TEST(ActionFactoryTest, LookupIsExactAndCaseSensitive) {
    UnknownNames unknown;
    // The lookup neither folds case nor trims spaces, and the class name with its "Node" suffix is
    // no alias for the action name.
    for (const char* name : {"actionadd", "ACTIONADD", "ActionAddNode", "ActionAdd ", " ActionAdd", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ActionGraphBuilder::CreateActionNode(name), nullptr);
    }
    // Six failed lookups give six reports, so the empty name is reported too. The script builder
    // differs: it skips a member with an empty name without a report.
    EXPECT_EQ(unknown.names.size(), 6u);
    EXPECT_NE(ActionGraphBuilder::CreateActionNode("ActionAdd"), nullptr);
}

TEST(ActionFactoryTest, AnEarlierRegistrationKeepsItsName) {
    int made = 0;
    // The maker refers to a local of this test, so it must not stay in the registry. The counter
    // shows that the duplicate was dropped and not merely hidden behind the first entry.
    ActionGraphBuilder::RegisterAction("ActionAdd", [&made] {
        ++made;
        return std::make_unique<ActionNode>();
    });
    auto node = ActionGraphBuilder::CreateActionNode("ActionAdd");
    EXPECT_TRUE(Is<ActionAddNode>(node.get()));
    EXPECT_EQ(made, 0);
}

// A whole boost configuration whose action list holds every kind once, with its inputs, plus one
// name the factory does not know: the unknown one is reported and left out, everything else builds.
TEST(ActionFactoryTest, ABoostConfigurationWithEveryKindBuildsAndReportsTheUnknownOne) {
    std::string actions;
    for (const ActionKind& kind : AllKinds()) {
        if (!actions.empty()) actions += ",";
        // Each kind gets the same two inputs whether or not it uses those names: inputs are
        // attached as the script states them, not as the class expects them.
        actions += std::string(R"({")") + kind.name +
                   R"(": {"val1": {"Number": {"value": 2}}, "val2": {"LocalProperties": {"value": "uses"}}}})";
        // The unknown action goes into the middle of the list, as its third element. ActionAnd is
        // then the fourth element of the script but still has to come out as action 2, which shows
        // that the gap is closed. The known ActionAdd nested inside the unknown one must not turn
        // up as an action of its own.
        if (std::string(kind.name) == "ActionAdd") {
            actions += R"(,{"ActionTeleportDudu": {"val": {"ActionAdd": {}}}})";
        }
    }
    auto document = ParseJson(R"({"configs": [{"Root": {
        "Id": {"String": {"value": "Everything"}},
        "Parameters": {"Array": {"value": [{"P": {"name": "uses", "value": 3}}]}},
        "Actions": {"Array": {"value": [)" + actions + R"(]}}}}]})");
    // Has to be installed before the boost is constructed, because the actions are built, and
    // unknown names reported, during that construction.
    UnknownNames unknown;
    TestBoost test(document->Find("$.configs[0].Root"), &KruspLogic::GetInstance());

    ASSERT_EQ(unknown.names, std::vector<std::string>{"ActionTeleportDudu"});
    const auto& kinds = AllKinds();
    const auto& actions_ = test.boost.GetActions();
    // Checked before the loop, which indexes both lists with the same i.
    ASSERT_EQ(actions_.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        ActionNode* node = actions_[i];
        EXPECT_TRUE(kinds[i].isClass(node));
        EXPECT_EQ(node->GetName(), kinds[i].name);
        // The owner name is the value of the configuration's "Id" element.
        EXPECT_EQ(node->GetOwnerName(), "Everything");
        EXPECT_EQ(node->GetKind(), 4);
        // "val1" holds a literal, "val2" stands for the boost's parameter itself.
        auto* literal = dynamic_cast<NumberDataTypeNode*>(node->GetInput("val1")->Process());
        ASSERT_NE(literal, nullptr);
        EXPECT_EQ(literal->GetValue(), 2.0f);
        // Compares pointers, not values: the input yields the parameter's own node and no copy,
        // which is what lets an action change the state of its boost.
        EXPECT_EQ(node->GetInput("val2")->Process(), test.Parameter("uses")->Execute());
    }
}

TEST(ScriptBuilderTest, TheExampleScriptAddsOneToTheBoostParameter) {
    auto params = ParseJson(R"({"uses": 2})");
    // The holder is made with kind 2 and the script built with kind 4, so the two GetKind checks
    // below can tell where a kind came from.
    auto uses = ActionGraphBuilder::MakeParameterHolder("uses", params->Find("$.uses"), 2);
    auto script = ParseJson(R"({"ActionIncrementBy": {"val1": {"LocalProperties": {"value": "uses"}},
                                                      "val2": {"Number": {"value": 1}}}})");
    auto nodes = Build(*script, {uses.get()}, 4);
    ASSERT_EQ(nodes.size(), 1u);
    auto* action = dynamic_cast<ActionIncrementByNode*>(nodes[0].get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetName(), "ActionIncrementBy");
    EXPECT_EQ(action->GetInputs().size(), 2u);
    EXPECT_EQ(action->GetInput("val1")->GetKind(), 4);  // a parameter reference takes the stream id
    EXPECT_EQ(action->GetInput("val2")->GetKind(), 2);  // a literal keeps the default
    action->Process();
    action->Process();
    // Each run writes its sum back into the parameter, and the next run starts from there: 2 + 1 =
    // 3, then 3 + 1 = 4.
    EXPECT_EQ(dynamic_cast<NumberDataTypeNode*>(uses->Execute())->GetValue(), 4.0f);
}

TEST(ScriptBuilderTest, MembersAreReadByTheirNames) {
    UnknownNames unknown;
    auto script = ParseJson(R"({"MyActionX": {"val1": {"N": {"value": 1}}}, "Actio": 5, "": 7,
                               "ActionHideBlazingSpeedFeedback": 3, "text": "hello", "nothing": null,
                               "list": [1, 2]})");
    auto nodes = Build(*script, {}, 4);
    // MyActionX is looked up under its whole name and left out; Actio, text are top-level literals;
    // the empty name and the null and array values give nothing; an action without an object value
    // is built without inputs.
    EXPECT_EQ(unknown.names, std::vector<std::string>{"MyActionX"});
    // The nodes keep the order of the script's members: the literal 5, the hide action, then the
    // text.
    ASSERT_EQ(nodes.size(), 3u);
    auto* five = dynamic_cast<NumberDataTypeNode*>(nodes[0].get());
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->GetValue(), 5.0f);
    // A top-level literal takes the kind of the build, unlike a literal inside an action's input,
    // which keeps 2.
    EXPECT_EQ(five->GetKind(), 4);
    auto* hide = dynamic_cast<ActionHideBlazingSpeedFeedbackNode*>(nodes[1].get());
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(hide->GetInputs().empty());
    auto* text = dynamic_cast<StringDataTypeNode*>(nodes[2].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), "hello");
}

TEST(ScriptBuilderTest, InputsOfAnAction) {
    auto params = ParseJson(R"({"a": 1, "b": 2})");
    // Two holders share one name but hold 1 and 2, so the value that reaches the action tells
    // which of them was used.
    auto first = ActionGraphBuilder::MakeParameterHolder("twin", params->Find("$.a"), 2);
    auto second = ActionGraphBuilder::MakeParameterHolder("twin", params->Find("$.b"), 2);
    auto script = ParseJson(R"({"ActionAdd": {
        "val1": {"Number": {"value": 1}}, "val1": {"Bool": {"value": true}},
        "val2": {"LocalProperties": {"value": "twin"}},
        "true": {"Wrapper": {"value": {"deep": 1}}},
        "false": {"LocalProperties": {"value": "missing"}},
        "operation": {"LocalProperties": {"name": "twin"}},
        "bare": 5, "empty": {}}})");
    auto nodes = Build(*script, {first.get(), second.get()}, 4);
    ASSERT_EQ(nodes.size(), 1u);
    auto* add = dynamic_cast<ActionNode*>(nodes[0].get());
    ASSERT_NE(add, nullptr);
    // The later of two inputs of one name wins; a JSON true is the number 1.
    auto* val1 = dynamic_cast<NumberDataTypeNode*>(add->GetInput("val1")->Process());
    ASSERT_NE(val1, nullptr);
    EXPECT_EQ(val1->GetValue(), 1.0f);
    // Two parameters of the reference's name give two holders; the action keeps the later one.
    EXPECT_EQ(add->GetInput("val2")->Process(), second->Execute());
    // A wrapper around an object holds nothing.
    ASSERT_NE(add->GetInput("true"), nullptr);
    // This input exists but yields nothing, which is a different state from the absent inputs
    // checked next, where GetInput itself returns null.
    EXPECT_EQ(add->GetInput("true")->Process(), nullptr);
    // References to no parameter, without "value", bare literals and empty wrappers give no input.
    EXPECT_EQ(add->GetInput("false"), nullptr);
    EXPECT_EQ(add->GetInput("operation"), nullptr);
    EXPECT_EQ(add->GetInput("bare"), nullptr);
    EXPECT_EQ(add->GetInput("empty"), nullptr);
    auto* sum = dynamic_cast<NumberDataTypeNode*>(add->Process());
    ASSERT_NE(sum, nullptr);
    // The sum takes val1 = 1 and val2 = 2 from the later holder; the earlier holder would have
    // given 2.
    EXPECT_EQ(sum->GetValue(), 3.0f);
}

TEST(ScriptBuilderTest, NestedActionsAreNamedAfterTheirInput) {
    auto script = ParseJson(R"({"ActionEqualTo": {
        "val1": {"ActionAdd": {"val1": {"N": {"value": 1}}, "val2": {"N": {"value": 2}}}},
        "val2": {"N": {"value": 3}}}})");
    auto nodes = Build(*script, {}, 4);
    ASSERT_EQ(nodes.size(), 1u);
    auto* equal = dynamic_cast<ActionNode*>(nodes[0].get());
    // A nested action is itself the input, with no holder around it, so the cast works on what
    // GetInput returns.
    auto* inner = dynamic_cast<ActionAddNode*>(equal->GetInput("val1"));
    ASSERT_NE(inner, nullptr);
    // A top-level action is named after its kind; a nested one takes the key it stands under, so
    // "ActionAdd" appears nowhere in its name.
    EXPECT_EQ(inner->GetName(), "val1");
    EXPECT_EQ(inner->GetOwnerName(), "Boost");
    EXPECT_EQ(inner->GetKind(), 4);
    // Running the outer action runs the inner one: 1 + 2 gives 3, which equals the literal in
    // val2.
    auto* result = dynamic_cast<BooleanDataTypeNode*>(equal->Process());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->GetValue());
}

TEST(ScriptBuilderTest, AnEmptyScriptGivesNothing) {
    auto script = ParseJson("{}");
    EXPECT_TRUE(Build(*script).empty());
    // A missing root counts as an empty script, so a caller without a script needs no check of its
    // own.
    EXPECT_TRUE(ActionGraphBuilder::BuildNodes(nullptr, {}, "", "Boost", 2).empty());
}

TEST(ScriptBuilderTest, ValueNodesFromLiterals) {
    auto literals = ParseJson(R"({"s": "abc", "d": 2.5, "i": 16777217, "t": true, "f": false, "n": null,
                                 "o": {}, "a": []})");
    struct Row {
        const char* path;
        const char* type;  // "number", "string" or "" for none
        float number;
    };
    // Numbers are held as float. 16777217 is 2^24 + 1, which a float cannot represent, so it is
    // rounded to 16777216. Null, an object, an array and a path that matches nothing all give no
    // node.
    const Row rows[] = {{"$.s", "string", 0.0f}, {"$.d", "number", 2.5f}, {"$.i", "number", 16777216.0f},
                        {"$.t", "number", 1.0f}, {"$.f", "number", 0.0f}, {"$.n", "", 0.0f},
                        {"$.o", "", 0.0f},       {"$.a", "", 0.0f},       {"$.missing", "", 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        auto value = ActionGraphBuilder::MakeValueNode(literals->Find(row.path), 4);
        // The type is a char pointer; wrapping it in a string compares the text and not the
        // address.
        if (std::string(row.type).empty()) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetKind(), 4);
        if (std::string(row.type) == "number") {
            auto* number = dynamic_cast<NumberDataTypeNode*>(value.get());
            ASSERT_NE(number, nullptr);
            // Exact comparison works here because 2.5, 16777216, 1 and 0 are all exact as floats.
            EXPECT_EQ(number->GetValue(), row.number);
        } else {
            auto* text = dynamic_cast<StringDataTypeNode*>(value.get());
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetValue(), "abc");
        }
    }
    auto holder = ActionGraphBuilder::MakeParameterHolder("p", literals->Find("$.d"), 2);
    EXPECT_EQ(holder->GetName(), "p");
    EXPECT_EQ(dynamic_cast<NumberDataTypeNode*>(holder->Process())->GetValue(), 2.5f);
    // A holder is made even when its literal gives no value node. It then yields null from
    // Process, so the parameter's name still exists but has nothing behind it.
    auto empty = ActionGraphBuilder::MakeParameterHolder("q", literals->Find("$.n"), 2);
    EXPECT_EQ(empty->Process(), nullptr);
}

} // namespace action_graph_builder_test
} // namespace KruspTest
