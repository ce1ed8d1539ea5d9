/*
 * Implements arithmetic, in-place changes and random numbers for scripts, all on the inputs "val1"
 * and "val2". Arithmetic nodes fetch both operands through BothValues and leave the operation to
 * Combine, keeping its result as their own. The in-place nodes write into the value node that
 * "val1" yields and return null. Random nodes fall back to a default range instead of failing.
 */
#include "game/core/actions/ArithmeticNodes.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/random/KruspRandom.h"

namespace KruspCore {

namespace {

// The values of "val1" and "val2" when both inputs are present and both yield a value.
bool BothValues(ActionNode& node, ParameterNode*& a, ParameterNode*& b) {
    ProcessableNode* first = node.GetInput("val1");
    ProcessableNode* second = node.GetInput("val2");
    // Both inputs must exist before either is processed, so a missing operand causes no side
    // effects. Otherwise both run, "val1" first, even if the first yields nothing.
    if (first == nullptr || second == nullptr) return false;
    a = dynamic_cast<ParameterNode*>(first->Process());
    b = dynamic_cast<ParameterNode*>(second->Process());
    return a != nullptr && b != nullptr;
}

// Which form of a random draw was taken: 1 an operand missing, 2 an operand without a number,
// 3 both numbers.
int RandomOperands(ActionNode& node, float& lo, float& hi) {
    ProcessableNode* first = node.GetInput("val1");
    ProcessableNode* second = node.GetInput("val2");
    lo = 0.0f;
    hi = 1.0f;
    if (first == nullptr || second == nullptr) return 1;
    auto* a = dynamic_cast<NumberDataTypeNode*>(first->Process());
    auto* b = dynamic_cast<NumberDataTypeNode*>(second->Process());
    // One number alone is not used: if "val1" gives 5 and "val2" gives a text, the range stays 0
    // to 1.
    if (a == nullptr || b == nullptr) return 2;
    lo = a->GetValue();
    hi = b->GetValue();
    return 3;
}

} // namespace

ProcessableNode* ArithmeticActionNode::Execute() {
    ParameterNode* a = nullptr;
    ParameterNode* b = nullptr;
    if (!BothValues(*this, a, b)) return KeepResult(nullptr);
    return KeepResult(Combine(*a, b));
}

ProcessableNode* ActionIncrementByNode::Execute() {
    ParameterNode* a = nullptr;
    ParameterNode* b = nullptr;
    if (!BothValues(*this, a, b)) return nullptr;
    // The value node itself is changed, so every later reader of that same node sees the new
    // number.
    if (auto* number = dynamic_cast<NumberDataTypeNode*>(a)) number->IncrementBy(b);
    return nullptr;
}

ProcessableNode* ActionDecrementByNode::Execute() {
    ParameterNode* a = nullptr;
    ParameterNode* b = nullptr;
    if (!BothValues(*this, a, b)) return nullptr;
    if (auto* number = dynamic_cast<NumberDataTypeNode*>(a)) number->DecrementBy(b);
    return nullptr;
}

ProcessableNode* ActionSetValueNode::Execute() {
    ParameterNode* a = nullptr;
    ParameterNode* b = nullptr;
    if (!BothValues(*this, a, b)) return nullptr;
    // Runs after both operands were fetched but before the value is read, so a change it makes in
    // place to the "val2" node is what gets copied.
    if (ProcessableNode* operation = GetInput("operation")) operation->Process();
    // The class of "val1" picks the branch. A "val2" of another class, such as a text for a
    // number, leaves "val1" unchanged.
    if (auto* number = dynamic_cast<NumberDataTypeNode*>(a)) {
        if (auto* from = dynamic_cast<NumberDataTypeNode*>(b)) number->SetValue(from->GetValue());
    } else if (auto* boolean = dynamic_cast<BooleanDataTypeNode*>(a)) {
        if (auto* from = dynamic_cast<BooleanDataTypeNode*>(b)) boolean->SetValue(from->GetValue());
    } else if (auto* text = dynamic_cast<StringDataTypeNode*>(a)) {
        if (auto* from = dynamic_cast<StringDataTypeNode*>(b)) text->SetValue(from->GetValue());
    }
    return nullptr;
}

ProcessableNode* ActionRandomIntNode::Execute() {
    float lo = 0.0f;
    float hi = 1.0f;
    const int form = RandomOperands(*this, lo, hi);
    // The operands are processed before this draw; if they draw from the same stream, swapping the
    // order would change the results for a given seed. Without a stream the result is 0.
    KruspRandom* stream = GetLogic() != nullptr ? GetLogic()->GetRandom(GetKind()) : nullptr;
    const int drawn = stream != nullptr ? stream->NextIntInRange(lo, hi) : 0;
    if (GetLogic() != nullptr && GetLogic()->KeepsReplayLog()) {
        GetLogic()->LogReplay("\nREPLAY : ActionRandomIntNode_" + std::to_string(form));
    }
    // Script numbers are floats, which hold each integer only up to 16777216; a draw of 16777217
    // would be stored as 16777216.
    return KeepResult(std::make_unique<NumberDataTypeNode>(static_cast<float>(drawn)));
}

ProcessableNode* ActionRandomFloatNode::Execute() {
    float lo = 0.0f;
    float hi = 1.0f;
    const int form = RandomOperands(*this, lo, hi);
    KruspRandom* stream = GetLogic() != nullptr ? GetLogic()->GetRandom(GetKind()) : nullptr;
    const float drawn = stream != nullptr ? stream->NextFloatInRange(lo, hi) : 0.0f;
    if (GetLogic() != nullptr && GetLogic()->KeepsReplayLog()) {
        GetLogic()->LogReplay("\nREPLAY : ActionRandomFloatNode_" + std::to_string(form));
    }
    // Unlike the integer node, the drawn value is kept with its fraction.
    return KeepResult(std::make_unique<NumberDataTypeNode>(drawn));
}

} // namespace KruspCore
