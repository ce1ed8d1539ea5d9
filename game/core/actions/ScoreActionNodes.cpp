/*
 * Carries out script actions that change the score, the multiplier, blazing speed, the clock and
 * the board. A typical Execute reads its parameters from the node, drops the fraction, passes the
 * result to the engine or one of its sub-logics and, for some actions, then sends feedback to the
 * views. A missing required parameter or a null engine ends the run before the engine is touched.
 * Every Execute returns nullptr. Only the timed multiplier keeps state between calls: Execute arms
 * a countdown, and later clock and last-hurrah callbacks finish it.
 */
#include "game/core/actions/ScoreActionNodes.h"

#include <vector>

#include "game/core/actions/BoostV2Logic.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/KruspSpeedBonus.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/specials/MultiplierGemLogic.h"

namespace KruspCore {

namespace {

// Speed points that start blazing speed by force.
constexpr float kForcedSpeedPoints = 1000.0f;

} // namespace

// ---- ActionIncreaseMultiplier ----------------------------------------------------------

ActionIncreaseMultiplierNode::~ActionIncreaseMultiplierNode() {
    // The flag is set only once both subscriptions exist, so a node that never had a timed run has
    // nothing to remove. A subscribed node must leave both lists here, since they hold its
    // address.
    if (!m_registered || GetLogic() == nullptr) return;
    GetLogic()->GetTimerLogic()->RemoveTimeChangeHandler(this);
    GetLogic()->GetLastHurrahLogic()->RemoveHandler(this);
}

ProcessableNode* ActionIncreaseMultiplierNode::Execute() {
    KruspLogic* logic = GetLogic();
    float value = 0.0f;
    if (logic == nullptr || !ReadNumber("val", value)) return nullptr;
    logic->SetMultiplier(TruncateToInt(value));
    // The boosts get the value as read, the engine the whole number: with 2.5 the engine is given
    // 2 and the boosts 2.5.
    if (BoostV2Logic* boosts = logic->GetBoostLogic()) boosts->NotifyMultiplierChanged(value);

    float duration = 0.0f;
    // Without a duration the multiplier set above stays in force and this run arms no countdown.
    if (!ReadNumber("duration", duration)) return nullptr;
    // A new run replaces what is left of the old countdown instead of adding to it: 5 left and a
    // duration of 10 gives 10.
    m_remaining = TruncateToInt(duration);
    if (m_remaining <= 0) return nullptr;
    // Subscribing once is enough for repeated runs, and it matches the single removal in the
    // destructor.
    if (!m_registered) {
        logic->GetTimerLogic()->AddTimeChangeHandler(this);
        logic->GetLastHurrahLogic()->AddHandler(this);
        m_registered = true;
    }
    m_ended = false;
    return nullptr;
}

bool ActionIncreaseMultiplierNode::IsBoardSettled() const {
    return GetLogic() != nullptr && GetLogic()->GetBoard()->AreAllDuduIdle();
}

// Both callers check IsBoardSettled first, which is false without an engine, so the engine pointer
// is used here unchecked. Raising m_ended makes later callbacks return early until another timed
// run clears it.
void ActionIncreaseMultiplierNode::End() {
    m_ended = true;
    GetLogic()->SetMultiplier(0);
    if (BoostV2Logic* boosts = GetLogic()->GetBoostLogic()) boosts->NotifyMultiplierChanged(0.0f);
}

void ActionIncreaseMultiplierNode::OnTimeChange(int remaining) {
    if (remaining < 1 || m_ended) return;
    // A duration of 3 counts 3, 2, 1, 0 over three ticks, so the fourth is the first that can end
    // the multiplier. If the board is still moving then, each later tick tries again.
    if (m_remaining - 1 >= 0) {
        --m_remaining;
    } else if (IsBoardSettled()) {
        // The multiplier never ends in the middle of a cascade.
        End();
    }
}

void ActionIncreaseMultiplierNode::OnLastHurrahStarted() {
    // The rest of the countdown is skipped here; on an unsettled board this call changes nothing.
    if (!m_ended && IsBoardSettled()) End();
}

// ---- Score ---------------------------------------------------------------------------------

ProcessableNode* ActionIncreaseMultiplierPermanentNode::Execute() {
    float value = 0.0f;
    if (GetLogic() == nullptr || !ReadNumber("val", value)) return nullptr;
    if (MultiplierGemLogic* multiplier = GetLogic()->GetMultiplierGemLogic()) {
        // The value is added to the current level: level 3 with 2 asks for level 5.
        multiplier->SetMultiplier(multiplier->GetMultiplier() + TruncateToInt(value));
    }
    // The views hear of it also when the level could not change (during the last hurrah).
    SendFeedback(kFeedbackMultiplier, 2, 0);
    return nullptr;
}

ProcessableNode* ActionSetScoreBonusMultiplierNode::Execute() {
    float value = 0.0f;
    KruspLogic* logic = GetLogic();
    if (logic == nullptr || !ReadNumber("val", value)) return nullptr;
    const int multiplier = TruncateToInt(value);
    logic->SetScoreBonusMultiplier(multiplier);
    // Here the feedback carries the multiplier and the sum of both deltas, whereas the in-game
    // delta actions send the two deltas separately under the same kind.
    SendFeedback(kFeedbackScore, multiplier, logic->GetScoreDelta() + logic->GetScoreDeltaDuringGame());
    return nullptr;
}

ProcessableNode* ActionIncreaseScoreDeltaNode::Execute() {
    float value = 0.0f;
    if (GetLogic() == nullptr || !ReadNumber("val", value)) return nullptr;
    GetLogic()->SetScoreDelta(TruncateToInt(value));
    return nullptr;
}

ProcessableNode* ActionIncreaseScoreDeltaDuringGameNode::Execute() {
    float value = 0.0f;
    KruspLogic* logic = GetLogic();
    if (logic == nullptr || !ReadNumber("val", value)) return nullptr;
    logic->AddScoreDeltaDuringGame(TruncateToInt(value));
    // Sent after the change, so the views receive the updated in-game delta.
    SendFeedback(kFeedbackScore, logic->GetScoreDelta(), logic->GetScoreDeltaDuringGame());
    return nullptr;
}

ProcessableNode* ActionDecreaseScoreDeltaDuringGameNode::Execute() {
    float value = 0.0f;
    KruspLogic* logic = GetLogic();
    if (logic == nullptr || !ReadNumber("val", value)) return nullptr;
    logic->SubtractScoreDeltaDuringGame(TruncateToInt(value));
    SendFeedback(kFeedbackScore, logic->GetScoreDelta(), logic->GetScoreDeltaDuringGame());
    return nullptr;
}

ProcessableNode* ActionIncreaseSpecialGemBonusNode::Execute() {
    float value = 0.0f;
    if (GetLogic() == nullptr || !ReadNumber("val", value)) return nullptr;
    const int bonus = TruncateToInt(value);
    const std::vector<Gem*> dudu = GetLogic()->GetBoard()->GetCells();
    for (Gem* gem : dudu) {
        // The test relies on the order of the gem kinds: those below kGemFlame are passed over, as
        // are empty cells. Runs add up, so 100 and then 50 raise a gem's bonus by 150. Gems that
        // appear later get nothing from this run.
        if (gem != nullptr && gem->GetKind() >= kGemFlame) gem->SetBonusPoints(gem->GetBonusPoints() + bonus);
    }
    return nullptr;
}

// ---- Blazing speed ---------------------------------------------------------------------

ProcessableNode* ActionIncreaseBlazingSpeedNode::Execute() {
    float value = 0.0f;
    if (GetLogic() == nullptr || !ReadNumber("val", value)) return nullptr;
    const int points = TruncateToInt(value);
    // The fraction is dropped before the test, so 0.9 adds nothing and 2.7 adds 2 points.
    if (points >= 1) GetLogic()->AddSpeedBonus(static_cast<float>(points), true);
    return nullptr;
}

ProcessableNode* ActionStartBlazingSpeedForcefullyNode::Execute() {
    KruspLogic* logic = GetLogic();
    if (logic == nullptr) return nullptr;
    logic->GetSpeedBonus()->AddSpeedPoints(kForcedSpeedPoints, true);
    BlazingSpeedLogic* blazing = logic->GetBlazingSpeedLogic();
    // Asked after the points are added, so the choice follows the state they leave. A running
    // blazing speed is set back to its full length, not extended beyond it.
    if (blazing->IsActive()) {
        blazing->NotifyRefreshed();
        blazing->SetTimeLeft(blazing->GetLength());
    } else {
        blazing->Start();
    }
    float duration = 0.0f;
    // Optional: a missing, zero or negative value leaves the bonus duration as it is.
    if (ReadNumber("bonusduration", duration) && duration > 0.0f) logic->GetSpeedBonus()->SetBonusDuration(duration);
    return nullptr;
}

ProcessableNode* ActionShowBlazingSpeedFeedbackNode::Execute() {
    float lineAnimDuration = 0.0f;
    float showGlow = 0.0f;
    // Both results are ignored because the parameters are optional; the zeros above stand in for a
    // missing one, and the feedback goes out regardless.
    ReadNumber("lineAnimDuration", lineAnimDuration);
    ReadNumber("showGlow", showGlow);
    SendFeedback(kFeedbackShowBlazingSpeed, TruncateToInt(lineAnimDuration), TruncateToInt(showGlow));
    return nullptr;
}

ProcessableNode* ActionHideBlazingSpeedFeedbackNode::Execute() {
    SendFeedback(kFeedbackHideBlazingSpeed, 0, 0);
    return nullptr;
}

// ---- Clock, board, views ---------------------------------------------------------------

ProcessableNode* ActionAddExtraTimeAtGameEndNode::Execute() {
    float time = 0.0f;
    // Only a number counts; any other value leaves the clock alone.
    if (GetLogic() == nullptr || !ReadNumber("time", time)) return nullptr;
    GetLogic()->GetTimerLogic()->AddExtraTimeAtEnd(TruncateToInt(time));
    return nullptr;
}

ProcessableNode* ActionScrambleDuduNode::Execute() {
    if (GetLogic() != nullptr) GetLogic()->ScrambleBoard(GetOwnerName());
    return nullptr;
}

ProcessableNode* ActionForceUIStateChangeNode::Execute() {
    bool overrideState = false;
    float overrideValue = 0.0f;
    // "override" is read before "state" is looked at.
    if (ReadNumber("override", overrideValue)) overrideState = overrideValue == 1.0f;
    std::string state;
    if (!ReadString("state", state)) return nullptr;
    std::string infoType = "INFOTYPE_NONE";
    // The defaults reach the views only if ReadString leaves its target untouched when the
    // parameter is missing.
    ReadString("infotype", infoType);
    std::string progressType = "PROGRESSTYPE_NONE";
    ReadString("progresstype", progressType);
    if (GetLogic() != nullptr && GetLogic()->GetBoostLogic() != nullptr) {
        GetLogic()->GetBoostLogic()->NotifyUIStateChange(GetOwnerName(), overrideState, state, infoType,
                                                         progressType, 0, 0.0f);
    }
    return nullptr;
}

} // namespace KruspCore
