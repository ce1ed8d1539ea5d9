/*
 * Implements how script values compare, change and combine, and how holders lead to them.
 * ParameterNode supplies neutral answers (false, no change, null), and the number, boolean and
 * string classes override only what they support, after checking that the other operand has their
 * class. In-place changes alter the node itself, while arithmetic leaves both operands alone and
 * hands a new node to the caller. Holders point at a value without owning it, so the held node has
 * to outlive its holder's use.
 */
#include "game/core/actions/ParameterNodes.h"

#include <cmath>

namespace KruspCore {

// ---- ParameterNode: the answers of a value without a class of its own -------------

void ParameterNode::Init(const std::string& name, KruspLogic* logic) {
    (void)logic;
    // The engine pointer is ignored, which is why holders can pass null for it.
    SetName(name);
}

bool ParameterNode::EqualTo(IDataTypeNode* other) {
    (void)other;
    return false;
}

// Booleans and strings inherit this and LessThan, so ordering "b" against "a" is false both ways,
// and a greater-or-equal test on them comes down to equality.
bool ParameterNode::GreaterThan(IDataTypeNode* other) {
    (void)other;
    return false;
}

bool ParameterNode::LessThan(IDataTypeNode* other) {
    (void)other;
    return false;
}

void ParameterNode::IncrementBy(ParameterNode* other) { (void)other; }
void ParameterNode::DecrementBy(ParameterNode* other) { (void)other; }

// Strings keep this null answer too: "ab" can grow through IncrementBy but cannot be added, so
// callers must check the result before using it.
std::unique_ptr<ParameterNode> ParameterNode::Add(ParameterNode* other) {
    (void)other;
    return nullptr;
}

std::unique_ptr<ParameterNode> ParameterNode::Subtract(ParameterNode* other) {
    (void)other;
    return nullptr;
}

std::unique_ptr<ParameterNode> ParameterNode::Multiply(ParameterNode* other) {
    (void)other;
    return nullptr;
}

std::unique_ptr<ParameterNode> ParameterNode::Divide(ParameterNode* other) {
    (void)other;
    return nullptr;
}

std::unique_ptr<ParameterNode> ParameterNode::Modulus(ParameterNode* other) {
    (void)other;
    return nullptr;
}

// ---- Numbers ------------------------------------------------------------------------

bool NumberDataTypeNode::IsSameType(const IDataTypeNode* other) const {
    return dynamic_cast<const NumberDataTypeNode*>(other) != nullptr;
}

// Every number operation goes through this check. IsSameType is virtual, so a subclass can narrow
// what it accepts; a null operand fails the cast and gives null.
const NumberDataTypeNode* NumberDataTypeNode::Same(const IDataTypeNode* other) const {
    return IsSameType(other) ? dynamic_cast<const NumberDataTypeNode*>(other) : nullptr;
}

bool NumberDataTypeNode::EqualTo(IDataTypeNode* other) {
    const NumberDataTypeNode* number = Same(other);
    // Exact float comparison without tolerance. NaN, such as the result of 0 / 0, equals nothing,
    // itself included, and is neither greater nor less than any number.
    return number != nullptr && m_value == number->m_value;
}

bool NumberDataTypeNode::GreaterThan(IDataTypeNode* other) {
    const NumberDataTypeNode* number = Same(other);
    return number != nullptr && m_value > number->m_value;
}

bool NumberDataTypeNode::LessThan(IDataTypeNode* other) {
    const NumberDataTypeNode* number = Same(other);
    return number != nullptr && m_value < number->m_value;
}

void NumberDataTypeNode::IncrementBy(ParameterNode* other) {
    // The operand may be this very node: 4 incremented by itself becomes 8.
    if (const NumberDataTypeNode* number = Same(other)) m_value += number->m_value;
}

void NumberDataTypeNode::DecrementBy(ParameterNode* other) {
    if (const NumberDataTypeNode* number = Same(other)) m_value -= number->m_value;
}

std::unique_ptr<ParameterNode> NumberDataTypeNode::Add(ParameterNode* other) {
    const NumberDataTypeNode* number = Same(other);
    if (number == nullptr) return nullptr;
    return std::make_unique<NumberDataTypeNode>(m_value + number->m_value);
}

std::unique_ptr<ParameterNode> NumberDataTypeNode::Subtract(ParameterNode* other) {
    const NumberDataTypeNode* number = Same(other);
    if (number == nullptr) return nullptr;
    return std::make_unique<NumberDataTypeNode>(m_value - number->m_value);
}

std::unique_ptr<ParameterNode> NumberDataTypeNode::Multiply(ParameterNode* other) {
    const NumberDataTypeNode* number = Same(other);
    if (number == nullptr) return nullptr;
    return std::make_unique<NumberDataTypeNode>(m_value * number->m_value);
}

std::unique_ptr<ParameterNode> NumberDataTypeNode::Divide(ParameterNode* other) {
    const NumberDataTypeNode* number = Same(other);
    if (number == nullptr) return nullptr;
    // IEEE single precision: a division by zero gives an infinity, 0 / 0 gives NaN.
    return std::make_unique<NumberDataTypeNode>(m_value / number->m_value);
}

std::unique_ptr<ParameterNode> NumberDataTypeNode::Modulus(ParameterNode* other) {
    const NumberDataTypeNode* number = Same(other);
    if (number == nullptr) return nullptr;
    // The float overload keeps single precision: 7.5 by 2 gives 1.5, and -7 by 3 gives -1, not 2.
    return std::make_unique<NumberDataTypeNode>(std::fmod(m_value, number->m_value));
}

// ---- Booleans -----------------------------------------------------------------------

bool BooleanDataTypeNode::IsSameType(const IDataTypeNode* other) const {
    return dynamic_cast<const BooleanDataTypeNode*>(other) != nullptr;
}

// A script's JSON true is the number 1, so it does not equal a boolean true here.
bool BooleanDataTypeNode::EqualTo(IDataTypeNode* other) {
    const auto* boolean = dynamic_cast<const BooleanDataTypeNode*>(other);
    return boolean != nullptr && m_value == boolean->m_value;
}

// ---- Strings ------------------------------------------------------------------------

bool StringDataTypeNode::IsSameType(const IDataTypeNode* other) const {
    return dynamic_cast<const StringDataTypeNode*>(other) != nullptr;
}

bool StringDataTypeNode::EqualTo(IDataTypeNode* other) {
    const auto* text = dynamic_cast<const StringDataTypeNode*>(other);
    return text != nullptr && m_value == text->m_value;
}

void StringDataTypeNode::IncrementBy(ParameterNode* other) {
    if (const auto* text = dynamic_cast<const StringDataTypeNode*>(other)) m_value += text->m_value;
}

// ---- Holders ------------------------------------------------------------------------

ParameterHolderNode::ParameterHolderNode(const std::string& name, ParameterNode* held) : m_held(held) {
    // Called from a constructor, so this resolves to the version known to this class, never to an
    // override in a derived class.
    Init(name, nullptr);
}

void ParameterHolderNode::AddInputs(const std::vector<ProcessableNode*>& inputs) {
    for (ProcessableNode* input : inputs) {
        // Nodes that are not parameters are skipped: from an action, p1 and p2, p1 is held. A list
        // without any parameter leaves the earlier held node in place, whereas AddInput would
        // clear it.
        if (auto* parameter = dynamic_cast<ParameterNode*>(input)) {
            m_held = parameter;
            return;
        }
    }
}

void ParameterHolderNode::AddInput(ProcessableNode* input) { m_held = dynamic_cast<ParameterNode*>(input); }

ProcessableNode* ParameterHolderNode::Execute() {
    if (m_held == nullptr) return nullptr;
    // Plain values return null from Execute, which selects the held node itself. For holder A over
    // holder B over the number 3, B gets null from the number and returns the number, and A passes
    // it on. If B holds nothing, A returns B. The chain must not loop back, or this recursion
    // would not end.
    ProcessableNode* value = m_held->Execute();
    return value != nullptr ? value : m_held;
}

} // namespace KruspCore
