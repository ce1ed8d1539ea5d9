#include "game/core/actions/BoostV2.h"

#include <algorithm>

#include "game/core/actions/ActionNode.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/EquippedRareGem.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/SwapData.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"

namespace KruspCore {

namespace {

// The parameter that decides whether a flame gem of the rare gem's colour counts as a blast.
constexpr const char* kRareGemIncludedParameter = "isRGIncluded";
// Feedback kind of a special-gem blast.
constexpr int kBlastFeedbackKind = 8;

bool IsFalse(ProcessableNode* result) {
    auto* boolean = dynamic_cast<BooleanDataTypeNode*>(result);
    return boolean != nullptr && !boolean->GetValue();
}

bool IsTrue(ProcessableNode* result) {
    auto* boolean = dynamic_cast<BooleanDataTypeNode*>(result);
    return boolean != nullptr && boolean->GetValue();
}

} // namespace

BoostV2::BoostV2(KruspLogic* logic)
    : m_logic(logic), m_boostLogic(logic != nullptr ? logic->GetBoostLogic() : nullptr) {}

BoostV2::~BoostV2() {
    if (m_boostLogic != nullptr) m_boostLogic->Forget(this);
}

void BoostV2::Stamp(ActionNode* node) const {
    if (node != nullptr) node->SetOwnerName(m_id);
}

void BoostV2::OnTimeChange(int remaining) {
    (void)remaining;
    Trigger(kTriggerTimeTick);
}

void BoostV2::SetLevel(int32_t index) {
    m_levelIndex = index;
    if (index < 1 || index > static_cast<int32_t>(m_levelTable.size())) return;
    for (const NodeList& list : m_levelTable[static_cast<size_t>(index - 1)]) {
        for (ActionNode* node : list) {
            if (node != nullptr) node->Execute();
        }
    }
}

void BoostV2::Trigger(const std::string& trigger) {
    if (trigger != kTriggerGameBegin && !m_immuneToBlockingEvents && !m_available) return;
    RunComputeNodes(trigger);
    TryActivate(trigger);
}

void BoostV2::RunComputeNodes(const std::string& trigger) {
    auto it = m_computeNodes.find(trigger);
    if (it == m_computeNodes.end()) return;
    const NodeList nodes = it->second;
    for (ActionNode* node : nodes) {
        if (node == nullptr) continue;
        Stamp(node);
        if (IsFalse(node->Process())) break;
    }
}

bool BoostV2::CheckActivation(const std::string& trigger) {
    auto it = m_activationNodes.find(trigger);
    if (it == m_activationNodes.end()) return false;
    const NodeList nodes = it->second;
    for (ActionNode* node : nodes) {
        if (node == nullptr || !IsTrue(node->Process())) return false;
    }
    return true;
}

int32_t BoostV2::TryActivate(const std::string& trigger) {
    const bool holds = CheckActivation(trigger);
    if (!holds) {
        // A refused press is logged too: its scripts drew from the random streams, and a replay
        // must draw as the live round did.
        if (trigger == kTriggerClick && m_logic != nullptr && !m_logic->IsReplaying()) {
            m_logic->RequestBoostCommand(m_id, kTriggerClickRefused);
        }
        // A refusal is told for a press and for a trigger the boost holds conditions for: the
        // clock's tick of a boost that does not fire on ticks (one that works by itself and counts
        // them, or one charging for a press) is no refusal, and telling it would shake a passive
        // slot on every tick.
        if (trigger == kTriggerClick || m_activationNodes.count(trigger) != 0) {
            for (IBoostV2Handler* listener : ListenersCopy())
                listener->OnBoostActivationRefused(m_id);
        }
    } else if (m_logic == nullptr || !m_logic->IsReplaying() || m_logic->TakeDueBoostCommand(m_id, trigger)) {
        // A replay fires here only the firing its log recorded at this point of the tick; the
        // rest of its log's firings come when the replay reaches them.
        Activate(trigger);
    }
    return holds ? 1 : 0;
}

void BoostV2::Activate(const std::string& trigger) {
    const bool replaying = m_logic != nullptr && m_logic->IsReplaying();
    if (replaying) {
        // A replayed press counts like the live one did.
        if (trigger == kTriggerClick && HasTrigger(kTriggerClick)) {
            ++m_clickCount;
            Trigger(kTriggerClick);
        }
    } else if (m_logic != nullptr) {
        m_logic->RequestBoostCommand(m_id, trigger);
    }
    ++m_activationCount;
    const NodeList actions = m_actions;
    for (ActionNode* node : actions) {
        if (node == nullptr) continue;
        Stamp(node);
        node->Process();
    }
    for (IBoostV2Handler* listener : ListenersCopy()) listener->OnBoostActivated(m_id);
    if (trigger == kTriggerMatch) {
        for (IBoostV2Handler* listener : ListenersCopy()) listener->OnBoostMatch(m_id, m_lastSwap);
    }
    if (trigger == kTriggerSpecialGemBlast) {
        for (IBoostV2Handler* listener : ListenersCopy()) listener->OnBoostSpecialGemBlast(m_id);
    }
}

void BoostV2::Reset() {
    for (auto& entry : m_computeNodes) {
        for (ActionNode* node : entry.second) {
            if (node == nullptr) continue;
            Stamp(node);
            node->Reset();
        }
    }
    for (ActionNode* node : m_actions) {
        if (node == nullptr) continue;
        Stamp(node);
        node->Reset();
    }
}

bool BoostV2::HasTrigger(const std::string& trigger) const {
    return m_computeNodes.count(trigger) != 0 || m_activationNodes.count(trigger) != 0;
}

void BoostV2::OnGameStarted() { Trigger(kTriggerGameBegin); }

void BoostV2::OnGameFinished() { Trigger(kTriggerGameEnd); }

void BoostV2::OnBlockingEventAdded() {
    for (IBoostV2Handler* listener : ListenersCopy()) listener->OnBoostStateChanged();
}

void BoostV2::OnSwapsResolved(SwapData* swap) {
    if (swap == nullptr || swap->GetMove() == nullptr || !swap->GetMove()->madeMatch) return;
    m_lastSwap = swap;
    Trigger(kTriggerMatch);
}

void BoostV2::OnSpecialGemBlast(Gem* gem) {
    if (m_logic == nullptr) return;
    if (m_logic->IsLastHurrahRunning() || m_logic->GetTimerLogic()->IsTimeUp())
        return;
    const std::vector<ParameterHolderNode*> parameters = m_parameterNodes;
    for (ParameterHolderNode* parameter : parameters) {
        if (parameter == nullptr || parameter->GetName() != kRareGemIncludedParameter) continue;
        auto* included = dynamic_cast<NumberDataTypeNode*>(parameter->Execute());
        if (included == nullptr) return;
        auto record = std::make_shared<ActionQueue>();
        record->kind = kBlastFeedbackKind;
        record->gem = gem;
        if (gem != nullptr) {
            record->column = gem->GetColumn();
            record->row = gem->GetRow();
        }
        record->firstValue = 1;
        if (included->GetValue() == 0.0f && gem != nullptr && gem->GetKind() == kGemFlame) {
            const EquippedRareGem rareGem = GetEquippedRareGem(m_logic);
            // The blast of the rare gem's own flame dudu does not count.
            if (rareGem.active && gem->GetColor() == rareGem.powerColor) continue;
        }
        Trigger(kTriggerSpecialGemBlast);
        BoostV2* registered = m_boostLogic != nullptr ? m_boostLogic->FindBoost(m_id) : nullptr;
        if (registered != nullptr) registered->NotifyFeedbackListeners(BoostFeedbackQueue{record});
    }
}

void BoostV2::OnClicked(const std::string& boostId) {
    if (!HasTrigger(kTriggerClick) || boostId != m_id) return;
    ++m_clickCount;
    Trigger(kTriggerClick);
}

void BoostV2::ReplayRefusedPress() {
    // Applied from the log, so the activation, holding or not, takes no firing out of turn.
    if (!HasTrigger(kTriggerClick)) return;
    ++m_clickCount;
    Trigger(kTriggerClick);
}

void BoostV2::AddFeedbackListener(IBoostV2Handler* listener) {
    if (listener != nullptr) m_listeners.push_back(listener);
}

void BoostV2::RemoveFeedbackListener(IBoostV2Handler* listener) {
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
}

bool BoostV2::HasFeedbackListener(const IBoostV2Handler* listener) const {
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void BoostV2::NotifyDuduAffected(const std::string& boostId, const std::vector<Gem*>& dudu) {
    for (IBoostV2Handler* listener : ListenersCopy()) listener->OnBoostDuduAffected(boostId, dudu);
}

void BoostV2::NotifyFeedbackListeners(const BoostFeedbackQueue& queue) {
    for (IBoostV2Handler* listener : ListenersCopy()) listener->HandleBoostFeedbackQueue(queue);
}

void BoostV2::NotifyVisualArrived(ActionQueue* record) {
    for (IBoostV2Handler* listener : ListenersCopy()) listener->OnBoostVisualArrived(record);
}

} // namespace KruspCore
