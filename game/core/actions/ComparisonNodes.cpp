/*
 * Evaluates the comparison and logic nodes of a boost script. Both operands are processed first,
 * then cast to the type the node works on, then tested, and the outcome is kept as a boolean node
 * that a logic node can take as its own operand. A comparison also runs one of its branches, after
 * the test, so changes the branch makes to the operands no longer affect the result.
 */
#include "game/core/actions/ComparisonNodes.h"

#include <memory>

namespace KruspCore {

namespace {

// Both operands' values when both inputs are present (val1 processed first); false otherwise.
bool ProcessBoth(ActionNode& node, ProcessableNode*& a, ProcessableNode*& b) {
    ProcessableNode* first = node.GetInput("val1");
    ProcessableNode* second = node.GetInput("val2");
    // Presence is checked before either operand runs, so a lone operand is never processed and has
    // no side effects.
    if (first == nullptr || second == nullptr) return false;
    a = first->Process();
    b = second->Process();
    // True means only that both inputs exist; either value may still be null, which the callers'
    // casts turn into a null operand.
    return true;
}

bool BooleansOf(ProcessableNode* a, ProcessableNode* b, bool& left, bool& right) {
    auto* x = dynamic_cast<BooleanDataTypeNode*>(a);
    auto* y = dynamic_cast<BooleanDataTypeNode*>(b);
    if (x == nullptr || y == nullptr) return false;
    left = x->GetValue();
    right = y->GetValue();
    return true;
}

} // namespace

ProcessableNode* ComparisonActionNode::Execute() {
    ProcessableNode* whenTrue = GetInput("true");
    ProcessableNode* whenFalse = GetInput("false");
    ProcessableNode* a = nullptr;
    ProcessableNode* b = nullptr;
    if (!ProcessBoth(*this, a, b)) return KeepResult(std::make_unique<BooleanDataTypeNode>(false));
    auto* left = dynamic_cast<ParameterNode*>(a);
    if (left == nullptr) return KeepResult(std::make_unique<BooleanDataTypeNode>(false));
    // A second operand that is null or no parameter reaches Test as null. With 5 as the first
    // operand, EqualTo(null) is false, so ActionEqualTo runs "false" while ActionNotEqualTo runs
    // "true".
    const bool holds = Test(left, dynamic_cast<ParameterNode*>(b));
    ProcessableNode* branch = holds ? whenTrue : whenFalse;
    if (branch != nullptr) branch->Process();
    return KeepResult(std::make_unique<BooleanDataTypeNode>(holds));
}

ProcessableNode* ActionAndNode::Execute() {
    ProcessableNode* a = nullptr;
    ProcessableNode* b = nullptr;
    bool left = false;
    bool right = false;
    // No short-circuit between the operands: "val2" is processed even when "val1" turns out false.
    const bool both = ProcessBoth(*this, a, b) && BooleansOf(a, b, left, right);
    return KeepResult(std::make_unique<BooleanDataTypeNode>(both && left && right));
}

ProcessableNode* ActionOrNode::Execute() {
    ProcessableNode* a = nullptr;
    ProcessableNode* b = nullptr;
    bool left = false;
    bool right = false;
    const bool both = ProcessBoth(*this, a, b) && BooleansOf(a, b, left, right);
    // One true operand is not enough when the other is a number: true with 1 yields false.
    return KeepResult(std::make_unique<BooleanDataTypeNode>(both && (left || right)));
}

} // namespace KruspCore
