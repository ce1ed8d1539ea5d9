/*
 * Gives script actions their named inputs, their link to the boost that owns them and typed
 * reading of values. The read helpers all go through ProcessInput, so reading an input also runs
 * it. A boost is looked up by owner name on each use and not stored.
 */
#include "game/core/actions/ActionNode.h"

#include <cmath>
#include <limits>

#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/events/ActionQueue.h"

namespace KruspCore {

int TruncateToInt(float value) {
    // NaN fails every comparison below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    constexpr float kHigh = 2147483520.0f; // the largest float below 2^31
    // Range checks come before the cast because converting an out-of-range float to int is
    // undefined. From 2147483520 upward the result is 2147483647, while 2.9 gives 2 and -2.9 gives
    // -2.
    if (value >= kHigh) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void ActionNode::AddInput(ProcessableNode* input) {
    if (input == nullptr) return;
    // The key is the input's name at this moment; renaming the node later does not refile it.
    m_inputs[input->GetName()] = input;
}

void ActionNode::Init(const std::string& name, KruspLogic* logic) {
    SetName(name);
    m_logic = logic;
}

ProcessableNode* ActionNode::GetInput(const std::string& name) const {
    auto it = m_inputs.find(name);
    return it == m_inputs.end() ? nullptr : it->second;
}

ProcessableNode* ActionNode::ProcessInput(const std::string& name) {
    ProcessableNode* input = GetInput(name);
    return input == nullptr ? nullptr : input->Process();
}

bool ActionNode::ReadNumber(const std::string& name, float& out) {
    auto* number = dynamic_cast<NumberDataTypeNode*>(ProcessInput(name));
    if (number == nullptr) return false;
    out = number->GetValue();
    return true;
}

bool ActionNode::ReadString(const std::string& name, std::string& out) {
    auto* text = dynamic_cast<StringDataTypeNode*>(ProcessInput(name));
    if (text == nullptr) return false;
    out = text->GetValue();
    return true;
}

BoostV2* ActionNode::FindOwnerBoost() const {
    if (m_logic == nullptr || m_logic->GetBoostLogic() == nullptr) return nullptr;
    return m_logic->GetBoostLogic()->FindBoost(GetOwnerName());
}

// The record is created only once a boost is found, and is shared with the queue handed to the
// listeners.
void ActionNode::SendFeedback(int kind, int firstValue, int secondValue) {
    BoostV2* boost = FindOwnerBoost();
    if (boost == nullptr) return;
    auto record = std::make_shared<ActionQueue>();
    record->kind = kind;
    record->firstValue = firstValue;
    record->secondValue = secondValue;
    boost->NotifyFeedbackListeners(BoostFeedbackQueue{record});
}

} // namespace KruspCore
