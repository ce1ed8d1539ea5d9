/*
 * Lends extra score and multiplier to marked board cells and takes them back once the effect ends.
 * Execute reads the script inputs, points the keeper at a shared score and multiplier pair for
 * each marked cell, and on the first application also sends feedback and records the event.
 * OnScoreData later detects that such a cell was used, runs "matched", awards the multiplier and
 * calls EndEffect. EndEffect clears m_applied, so the next Execute counts as a first application
 * again. When the pattern yields no text, m_pending makes the clock handler repeat Execute.
 */
#include "game/core/actions/ActionModifyCellPropertiesNode.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/actions/BoardEffectNodes.h"
#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/Match.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/scoring/ScoreData.h"
#include "game/core/specials/MultiplierGemLogic.h"

namespace KruspCore {

namespace {

constexpr int kSide = 8;

// dynamic_cast turns a null pointer into null, so an absent value and a value of another class
// both end in the fallback.
int NumberOr(ProcessableNode* value, int fallback) {
    auto* number = dynamic_cast<NumberDataTypeNode*>(value);
    return number != nullptr ? TruncateToInt(number->GetValue()) : fallback;
}

} // namespace

// The clock handler is registered here, while the other handlers wait for the first Execute. The
// two flags m_timerRegistered and m_registered let the destructor undo exactly the registrations
// that were made.
ActionModifyCellPropertiesNode::ActionModifyCellPropertiesNode(KruspLogic* logic) {
    Init(GetActionName(), logic);
    if (logic != nullptr) {
        logic->GetTimerLogic()->AddTimeChangeHandler(this);
        m_timerRegistered = true;
    }
}

ActionModifyCellPropertiesNode::~ActionModifyCellPropertiesNode() {
    KruspLogic* logic = GetLogic();
    if (logic == nullptr) return;
    BoostV2Logic* boosts = logic->GetBoostLogic();
    // The views hear 0 even if Execute never ran, because this call does not depend on
    // m_registered.
    if (boosts != nullptr) boosts->NotifyCellProperties(GetOwnerName(), 0);
    if (m_registered) {
        logic->RemoveEventHandler(this);
        logic->GetLastHurrahLogic()->RemoveHandler(this);
        // Uses the keeper remembered by Subscribe rather than asking for the current one, so the
        // handler leaves the same object it joined.
        if (m_keeper != nullptr) m_keeper->RemoveHandler(this);
        if (boosts != nullptr) {
            if (BoostV2* boost = boosts->FindBoost(GetOwnerName())) boost->RemoveFeedbackListener(this);
        }
    }
    if (m_timerRegistered) logic->GetTimerLogic()->RemoveTimeChangeHandler(this);
}

// Called once, from Execute, which has already checked that the logic is not null. When no boost
// has the owner's name, only the feedback registration is skipped.
void ActionModifyCellPropertiesNode::Subscribe() {
    KruspLogic* logic = GetLogic();
    logic->AddEventHandler(this);
    logic->GetLastHurrahLogic()->AddHandler(this);
    m_keeper = logic->GetScoreKeeper();
    m_keeper->AddHandler(this);
    if (BoostV2* boost = FindOwnerBoost()) boost->AddFeedbackListener(this);
    m_registered = true;
}

const ActionModifyCellPropertiesNode::CellModifier* ActionModifyCellPropertiesNode::ModifierFor(int score,
                                                                                                  int multiplier) {
    // Only the last pair is compared, so repeated runs with equal values add nothing. The sequence
    // (100,2), (100,2), (50,2), (100,2) stores three pairs. Older pairs must stay, since cells may
    // still point to them, and emplace_back on a deque does not move existing elements as a vector
    // could.
    if (m_modifiers.empty() || m_modifiers.back() != CellModifier(score, multiplier)) {
        m_modifiers.emplace_back(score, multiplier);
    }
    return &m_modifiers.back();
}

ProcessableNode* ActionModifyCellPropertiesNode::Execute() {
    KruspLogic* logic = GetLogic();
    ProcessableNode* pattern = GetInput("pattern");
    if (logic == nullptr || pattern == nullptr) return KeepResult(nullptr);
    ProcessableNode* draw = GetInput("draw");
    ProcessableNode* color = GetInput("color");
    ProcessableNode* score = GetInput("score");
    ProcessableNode* mult = GetInput("mult");
    ProcessableNode* deltaMult = GetInput("deltaMult");
    ProcessableNode* duration = GetInput("duration");
    ProcessableNode* manual = GetInput("manual");
    // Keeps the input node itself, not its value. It is processed only when a match uses the
    // cells.
    m_matched = GetInput("matched");

    // "manual" is read on the first run only. Later runs and Reset keep that mode, as neither
    // clears m_registered.
    if (!m_registered) {
        Subscribe();
        auto* manualValue = manual != nullptr ? dynamic_cast<NumberDataTypeNode*>(manual->Process()) : nullptr;
        m_manual = manualValue != nullptr && manualValue->GetValue() == 1.0f;
    }

    auto* patternValue = dynamic_cast<StringDataTypeNode*>(pattern->Process());
    // Leaves before the remaining inputs are processed, so a retry from OnTimeChange does not
    // repeat their side effects while the pattern is still unavailable.
    if (patternValue == nullptr) {
        m_pending = true;
        return KeepResult(nullptr);
    }
    m_pending = false;
    // The text is copied because the value node belongs to the action that made it and dies if
    // that action runs again, which processing the inputs below could cause.
    const std::string text = patternValue->GetValue();

    ProcessableNode* drawValue = draw != nullptr ? draw->Process() : nullptr;
    // The values of "color" and "duration" are not used, but an input can be an action with
    // effects of its own, such as a random draw. Dropping the call would lose them and shift later
    // draws from that stream.
    if (color != nullptr) color->Process();
    ProcessableNode* scoreValue = score != nullptr ? score->Process() : nullptr;
    const int cellScore = NumberOr(scoreValue, 0);
    ProcessableNode* multValue = mult != nullptr ? mult->Process() : nullptr;
    const int cellMultiplier = NumberOr(multValue, 0);
    if (duration != nullptr) duration->Process();
    ProcessableNode* deltaMultValue = deltaMult != nullptr ? deltaMult->Process() : nullptr;
    const int cellDeltaMultiplier = NumberOr(deltaMultValue, 0);
    auto* drawNumber = dynamic_cast<NumberDataTypeNode*>(drawValue);
    // Tested only after the other inputs have run, so their side effects happen whether or not
    // cells are drawn. Cells from an earlier application stay as they are.
    if (drawNumber == nullptr || drawNumber->GetValue() != 1.0f) {
        return KeepResult(std::make_unique<StringDataTypeNode>());
    }

    KruspScoreKeeper* keeper = logic->GetScoreKeeper();
    const CellModifier* modifier = ModifierFor(cellScore, cellMultiplier);
    // Start values outside the board mark "no cell found". Marks at 2x3 and 4x5 (column x row)
    // give minColumn 2 and maxRow 5, so the reported cell is 2x5, which need not be marked itself.
    int minColumn = kSide;
    int maxRow = -1;
    for (int column = 0; column < kSide; ++column) {
        for (int row = 0; row < kSide; ++row) {
            if (!IsPatternCellMarked(text, column, row)) continue;
            keeper->AddCellModifier(std::to_string(column) + "x" + std::to_string(row),
                                    const_cast<CellModifier*>(modifier));
            minColumn = std::min(minColumn, column);
            maxRow = std::max(maxRow, row);
        }
    }

    // While the effect lasts, further runs only mark cells in the keeper; the feedback and the
    // event are not repeated.
    if (!m_applied) {
        BoostV2* boost = FindOwnerBoost();
        if (boost != nullptr) {
            boost->SetTargetType(kTargetCell);
            auto record = std::make_shared<ActionQueue>();
            record->kind = kFeedbackCellProperties;
            const bool inside = maxRow >= 0 && maxRow < kSide && minColumn >= 0 && minColumn < kSide;
            // GetGem takes the row first, unlike the column-first cell key above.
            record->gem = inside ? logic->GetBoard()->GetGem(maxRow, minColumn) : nullptr;
            if (record->gem != nullptr) {
                record->column = record->gem->GetColumn();
                record->row = record->gem->GetRow();
            }
            record->firstValue = cellScore;
            record->secondValue = cellMultiplier;
            boost->NotifyFeedbackListeners(BoostFeedbackQueue{record});
        }
        logic->RecordBoostEvent(GetOwnerName(), minColumn, maxRow, cellScore, cellMultiplier, cellDeltaMultiplier);
        // Saved for AwardMultiplier, which runs later from a score event without processing the
        // inputs again.
        m_cellMultiplier = cellMultiplier;
        m_cellMultiplierStep = cellDeltaMultiplier;
        m_applied = true;
    }
    return KeepResult(std::make_unique<StringDataTypeNode>());
}

int ActionModifyCellPropertiesNode::RaisedMultiplier(int value, int step, int current)
{
    // A zero step must leave here, since it is the divisor below.
    if (step == 0 || current < value)
        return value;
    const auto unsignedStep = static_cast<uint32_t>(step);
    // With value 3, step 2 and current 6, k is 3 / 2 + 1 = 2 and the result is 7. With current
    // equal to 3, k is 1 and the result is 5, so an equal multiplier is passed too. Unsigned
    // arithmetic wraps where signed overflow would be undefined. A step of -1 becomes a huge
    // divisor, so value 3 and current 6 give k = 1 and the result 2, which AwardMultiplier does
    // not apply.
    const uint32_t k = (static_cast<uint32_t>(current) - static_cast<uint32_t>(value)) / unsignedStep + 1;
    return static_cast<int>(static_cast<uint32_t>(value) + unsignedStep * k);
}

void ActionModifyCellPropertiesNode::AwardMultiplier()
{
    KruspLogic* logic = GetLogic();
    MultiplierGemLogic* gems = logic->GetMultiplierGemLogic();
    if (gems == nullptr)
        return;
    const int current = gems->GetMultiplier();
    const int value = RaisedMultiplier(m_cellMultiplier, m_cellMultiplierStep, current);
    // SetMultiplier refuses while the last hurrah runs.
    const bool raised = current < value && gems->SetMultiplier(value);
    if (BoostV2Logic* boosts = logic->GetBoostLogic()) {
        // The views are told even when nothing was raised; the last argument is then 0. A raise
        // from 3 to 5 reports value 5 and gain 2.
        boosts->NotifyMultiplierAwarded(GetOwnerName(), value, raised ? value - current : 0);
    }
}

// Clearing m_pending also stops the clock retries. The handlers and the manual mode are kept, so
// the node can be executed again without subscribing anew.
void ActionModifyCellPropertiesNode::EndEffect(int flag) {
    KruspLogic* logic = GetLogic();
    if (logic == nullptr) return;
    logic->GetScoreKeeper()->ClearCellModifiers();
    m_applied = false;
    m_pending = false;
    if (BoostV2Logic* boosts = logic->GetBoostLogic()) boosts->NotifyCellProperties(GetOwnerName(), flag);
}

void ActionModifyCellPropertiesNode::Reset() { EndEffect(0); }

void ActionModifyCellPropertiesNode::OnLastHurrahStarted() { EndEffect(0); }

void ActionModifyCellPropertiesNode::OnScoreData(ScoreData* data) {
    if (!m_applied || m_matched == nullptr || data == nullptr) {
        m_swapSeen = false;
        return;
    }
    if (m_manual) {
        // In manual mode a score event counts only after a completed swap.
        if (!m_swapSeen) return;
        const std::vector<Match*>& matches = GetLogic()->GetMatchesThisTick();
        bool hit = false;
        // Only the first match of the tick is examined; one of its gems on a modified cell is
        // enough.
        if (!matches.empty() && matches.front() != nullptr) {
            for (Gem* gem : matches.front()->GetDudu()) {
                if (gem != nullptr && GetLogic()->GetScoreKeeper()->FindCellModifier(gem) != nullptr) {
                    hit = true;
                    break;
                }
            }
        }
        if (!hit) {
            m_swapSeen = false;
            return;
        }
    } else if (data->cellModifier == nullptr) {
        m_swapSeen = false;
        return;
    }
    // EndEffect comes last because it clears all modifiers, including any that "matched" may have
    // caused to be marked.
    m_matched->Process();
    AwardMultiplier();
    EndEffect(1);
    // Lasts only if the cells are applied again before the next score event; otherwise the first
    // check above clears it.
    m_swapSeen = true;
}

void ActionModifyCellPropertiesNode::OnSwapCompleted(SwapData* swap) {
    (void)swap;
    m_swapSeen = true;
}

void ActionModifyCellPropertiesNode::OnTimeChange(int remaining) {
    (void)remaining;
    // Repeats the whole of Execute, which resets m_pending once the pattern yields a text.
    if (m_pending) Execute();
}

} // namespace KruspCore
