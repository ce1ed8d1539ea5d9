#include "game/core/actions/ActionConvertRandomGemNode.h"

#include <algorithm>
#include <memory>

#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/EquippedRareGem.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/events/ConvertNonCascadingDuduEvent.h"
#include "game/core/events/GenericBlockingEvent.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"

namespace KruspCore {

namespace {

// The boost whose conversions go through the non-cascading-dudu event instead.
constexpr const char* kDashBoost = "RGDash";
constexpr const char* kSelectedRareGem = "SelectedRareGem";

} // namespace

ActionConvertRandomGemNode::~ActionConvertRandomGemNode() {
    KruspLogic* logic = GetLogic();
    if (logic == nullptr) return;
    // A node that goes away while its conversions wait must not leave the board held.
    if (!m_pending.empty()) LetGoOfBlockingEvent();
    if (m_updateRegistered) logic->RemoveUpdateHandler(this);
    if (m_registered && logic->GetBoostLogic() != nullptr) {
        if (BoostV2* boost = logic->GetBoostLogic()->FindBoost(GetOwnerName())) boost->RemoveFeedbackListener(this);
    }
}

void ActionConvertRandomGemNode::Subscribe() {
    if (!m_updateRegistered && GetLogic() != nullptr) {
        GetLogic()->AddUpdateHandler(this);
        m_updateRegistered = true;
    }
    if (m_registered) return;
    if (BoostV2* boost = FindOwnerBoost()) {
        boost->AddFeedbackListener(this);
        m_registered = true;
    }
}

void ActionConvertRandomGemNode::LetGoOfBlockingEvent() {
    // A hold left over from an earlier run would keep the board busy for good.
    if (m_blockingEvent != nullptr) m_blockingEvent->Finish();
    m_blockingEvent = nullptr;
}

ProcessableNode* ActionConvertRandomGemNode::Execute() {
    KruspLogic* logic = GetLogic();
    if (logic == nullptr) return nullptr;
    Subscribe();

    std::string from;
    float count = 0.0f;
    std::string to;
    ProcessableNode* fromInput = GetInput("from");
    ProcessableNode* countInput = GetInput("count");
    ProcessableNode* toInput = GetInput("to");
    if (fromInput == nullptr || countInput == nullptr || toInput == nullptr) return nullptr;
    auto* fromValue = dynamic_cast<StringDataTypeNode*>(fromInput->Process());
    auto* countValue = dynamic_cast<NumberDataTypeNode*>(countInput->Process());
    auto* toValue = dynamic_cast<StringDataTypeNode*>(toInput->Process());
    if (fromValue == nullptr || countValue == nullptr || toValue == nullptr) return nullptr;
    from = fromValue->GetValue();
    count = countValue->GetValue();
    to = toValue->GetValue();

    int rareColor = -1;
    int rareBonus = 0;
    if (to == kSelectedRareGem) {
        const EquippedRareGem rareGem = GetEquippedRareGem(logic);
        int color = -1;
        int bonus = 0;
        if (rareGem.active && LookUpRareGemCatalogue(rareGem.id, color, bonus)) {
            rareColor = color;
            rareBonus = bonus;
        }
    }

    BoostV2* boost = FindOwnerBoost();
    const float delay = Tavo::GetBoostFeedbackTime(boost) / 1000.0f * 100.0f;
    const std::string boostName = boost != nullptr ? boost->GetName() : GetOwnerName();

    BoostFeedbackQueue records;
    if (boostName != kDashBoost) {
        for (ActionQueue* record : logic->ChangeRandomGemTypes(from, TruncateToInt(count), to, GetOwnerName(),
                                                               GetKind(), rareColor, false, delay, 0.0f)) {
            records.emplace_back(record);
        }
        m_convertedCount = static_cast<int>(records.size());
        m_appliedCount = 0;
        LetGoOfBlockingEvent();
        if (m_convertedCount >= 2) {
            m_blockingEvent = logic->GetGenericBlockingEventPool()->AcquireTyped();
            logic->AddBlockingEvent(m_blockingEvent);
        }
    } else {
        float specialBonus = 0.0f;
        if (!ReadNumber("specialBonus", specialBonus)) return nullptr;
        logic->SetEventsCreated(false);
        Config* config = logic->GetConfig();
        config->convertCountdown = TruncateToInt(delay);
        config->convertThreshold = TruncateToInt(count);
        config->convertValue = specialBonus * static_cast<float>(rareBonus);
        config->convertFlag = true;
        logic->AddBlockingEvent(logic->GetConvertNonCascadingDuduEventPool()->AcquireTyped(GetOwnerName()));
        m_awaitingDash = true;
    }

    if (boost != nullptr && boost->HasTrigger(kTriggerClick)) {
        MoveData* move = logic->GetMovePool()->AcquireTyped();
        logic->AddMove(move);
        m_moveId = move->moveId;
    }

    if (!records.empty()) {
        m_pending = records;
        m_waitedTicks = 0;
        if (boost != nullptr) boost->NotifyFeedbackListeners(records);
    }
    return nullptr;
}

void ActionConvertRandomGemNode::OnBoostVisualArrived(ActionQueue* record) {
    if (record == nullptr) return;
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [record](const std::shared_ptr<ActionQueue>& held) { return held.get() == record; });
    // Only this node's own records count (other nodes of the boost send feedback too).
    if (it == m_pending.end()) return;
    const std::shared_ptr<ActionQueue> held = *it;
    m_pending.erase(it);
    ++m_appliedCount;
    if (m_blockingEvent != nullptr && m_appliedCount == m_convertedCount) {
        m_blockingEvent->Finish();
        m_appliedCount = 0;
    }
    Apply(*held);
}

void ActionConvertRandomGemNode::HandleBoostFeedbackQueue(const BoostFeedbackQueue& queue)
{
    if (!m_awaitingDash)
        return;
    // Other nodes of the boost send their own records (blasts, cells); only conversions are taken.
    BoostFeedbackQueue adopted;
    for (const std::shared_ptr<ActionQueue>& record : queue) {
        if (record == nullptr || record->gem == nullptr || record->kind < 0 || record->kind > 2)
            continue;
        const bool held = std::any_of(m_pending.begin(), m_pending.end(),
                                      [&record](const std::shared_ptr<ActionQueue>& mine) { return mine == record; });
        if (!held)
            adopted.push_back(record);
    }
    if (adopted.empty())
        return;
    m_awaitingDash = false;
    m_pending = adopted;
    m_convertedCount = static_cast<int>(adopted.size());
    m_appliedCount = 0;
    m_waitedTicks = 0;
}

void ActionConvertRandomGemNode::Apply(const ActionQueue& record) {
    KruspLogic* logic = GetLogic();
    Gem* gem = record.gem;
    if (logic == nullptr || gem == nullptr || !gem->IsUntouched()) return;
    // Once the clock has run out the round takes no more recorded changes (the engine holds them
    // back until the last hurrah is over, where a replay could not place them): a conversion that
    // lands in the last hurrah is dropped.
    if (logic->IsLastHurrahRunning())
        return;
    switch (record.kind) {
    case 2:
        logic->PlaceRareGemToken(gem);
        break;
    case 1:
        logic->RecordGemColorChanged(gem, record.firstValue, m_moveId, KruspLogic::kModeLogAndApply);
        break;
    case 0:
        // The gem takes the rare gem's colour before it becomes its special. The colour goes into
        // the log as an entry of its own, so that a replay gives the gem its colour at the same
        // point of the tick as the live round did.
        if (record.firstValue == kGemFlame && record.secondValue != -1) {
            logic->RecordGemColorChanged(gem, record.secondValue, m_moveId, KruspLogic::kModeLogAndApply);
        }
        logic->RecordSpecialGemCreated(gem, record.firstValue, m_moveId, KruspLogic::kModeLogAndApply);
        break;
    default:
        break;
    }
}

void ActionConvertRandomGemNode::OnUpdateStarted() {
    // The first update of a new round: what was pending names the last round's dudu.
    if (GetLogic() != nullptr && GetLogic()->GetTickCount() == 0) {
        m_pending.clear();
        m_awaitingDash = false;
        m_blockingEvent = nullptr;
        m_appliedCount = 0;
        m_waitedTicks = 0;
        m_moveId = -1;
    }
}

void ActionConvertRandomGemNode::OnUpdateFinished() {
    if (m_pending.empty()) return;
    if (++m_waitedTicks < kFeedbackWaitTicks) return;
    // No view answered in time: apply what is left as if its visuals had arrived.
    const BoostFeedbackQueue left = m_pending;
    for (const std::shared_ptr<ActionQueue>& record : left) OnBoostVisualArrived(record.get());
}

} // namespace KruspCore
