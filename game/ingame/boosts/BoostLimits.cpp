/*
 * Turns a boost's script parameters and the state of the round into the look of its slot.
 * EvaluateBoostLimits first handles the cases that override every limit, then hands over to the
 * one evaluator that ChooseBoostLimitKind selects. The evaluators keep nothing between calls: the
 * slot's current state is their memory and decides which step may come next, so adding or removing
 * a state in their tests changes when a slot can recover. FillBoostParameterTable supplies the
 * parameters by running the boost's nodes, and reuses its table while the names stay the same.
 */
#include "game/ingame/boosts/BoostLimits.h"

#include <cmath>
#include <limits>

#include "game/core/actions/BoostV2.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/screens/common/ScreenTexts.h"

namespace Tavo {

namespace {

namespace S = BoostSlotState;

// Whole part of a script number; numbers beyond the int range (or not numbers at all) are held
// at the range's ends (0 for not-a-number), since the scripts come from outside.
int32_t WholePart(float value)
{
    // Tested first, because a not-a-number value fails both comparisons below and would reach the
    // cast.
    if (std::isnan(value)) return 0;
    // 2147483520 is the largest float below 2^31; the next one up no longer fits an int32_t, and
    // casting it would be undefined.
    if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t BlockedState(const BoostLimitBoost& boost)
{
    // A boost that reacts to clicks or matches gets the plain blocked look, any other the passive
    // one.
    return boost.hasClick || boost.hasMatch ? S::kUnavailable : S::kPassiveUnavailable;
}

// Counter over limit in percent; a limit of 0 counts as full once its counter is above 0.
float Percent(float counter, float limit)
{
    if (limit == 0.0f) return counter > 0.0f ? 100.0f : 0.0f;
    // Not held at 100: a counter of 15 over a limit of 10 gives 150, so callers compare with >=
    // 100.
    return counter / limit * 100.0f;
}

void EvaluateNoLimit(IBoostLimitSlot& slot)
{
    if (slot.GetState() == S::kInvalid) {
        slot.SetLimitText(ScreenTexts::kUnlimitedUses);
        // Leaving kInvalid makes this a one-time step; later calls only renew the text while the
        // slot shows kPassiveProc.
        slot.SetState(S::kPassiveActive);
    } else if (slot.GetState() == S::kPassiveProc) {
        slot.SetLimitText(ScreenTexts::kUnlimitedUses);
    }
}

void EvaluateUsageCount(IBoostLimitSlot& slot, const BoostLimitBoost& boost, const BoostLimitRound& round)
{
    const auto left = WholePart(boost.Get("usageCount") - boost.Get("currentUsageCount"));
    // Written before the press check, so the number drops while the press look is still playing: 3
    // uses with 1 spent shows 2.
    slot.SetLimitText(ScreenTexts::UsesLeft(left));
    // A press look plays out whatever is left: its end sets the follow-up state and evaluates
    // again. Taken back to the ready look at the next tick, a boost with uses left would never
    // show its press.
    const int32_t pressed = slot.GetState();
    if (pressed == S::kOnPress || pressed == S::kSuperchargedOnPress)
        return;
    if (left >= 1 && !round.boardEventRunning) {
        // Has is needed here: a missing maxCharge and currentCharge both read as 0, and 0 >= 0
        // would make every such boost look supercharged.
        const bool charged = boost.Has("maxCharge") && boost.Get("currentCharge") >= boost.Get("maxCharge");
        slot.SetState(charged ? S::kSuperchargedActive : S::kActive);
        return;
    }
    slot.SetState(S::kUnavailable);
}

void ShowColourBlastGem(IBoostLimitSlot& slot, const BoostLimitBoost& boost, const BoostLimitRound& round)
{
    if (slot.GetState() != S::kConditionMovesActive || boost.name != "ColorBlast") return;
    if (round.boardEventRunning) {
        slot.SetState(S::kUnavailable);
        return;
    }
    // Without a last match colour the slot keeps the gem it shows.
    if (!round.lastMatchColour.empty()) slot.ShowColourGem(round.lastMatchColour);
}

void EvaluateMoves(IBoostLimitSlot& slot, const BoostLimitBoost& boost, const BoostLimitRound& round)
{
    if (slot.IsSuspended()) return;
    const float limit = boost.Get("manualMoveLimit");
    const float counter = boost.Get("moveCounter");
    // Only a counter exactly at its limit is blocked by a board event; a boost still filling goes
    // on to the branches below.
    if (round.boardEventRunning && counter == limit) {
        slot.SetState(S::kUnavailable);
    } else if (round.lastHurrahRunning || round.clockOver) {
        slot.SetMovesMarker(false, 0);
        slot.SetState(S::kUnavailable);
    } else {
        const int32_t state = slot.GetState();
        // kUnavailable is in the list so that a slot blocked by a board event is worked out again
        // afterwards. kConditionMovesActive is not, so a full slot stays as it is until something
        // else changes its state.
        if (state == S::kInvalid || state == S::kConditionMoves || state == S::kUnavailable) {
            if (limit == -1.0f) {
                slot.SetState(S::kPassiveUnavailable);
            } else {
                slot.SetState(S::kConditionMoves);
                const float percent = Percent(counter, limit);
                if (slot.HasProgressTimer()) {
                    slot.SetProgressPercent(percent);
                    // The marker's height follows the fill: 6 moves of 8 are 75 percent, which on
                    // a progress height of 40 puts it at 30. At 100 percent it is hidden.
                    slot.SetMovesMarker(percent < 100.0f, percent * slot.GetProgressHeight() / 100.0f);
                }
                // A full counter passes through kConditionMoves and on to the active state within
                // the same call.
                if (percent >= 100.0f) slot.SetState(S::kConditionMovesActive);
                else slot.SetGemVisible(false);
            }
        }
    }
    // Reads the slot's state again, so a slot that became active just above shows its colour in
    // the same call.
    ShowColourBlastGem(slot, boost, round);
}

void EvaluateTime(IBoostLimitSlot& slot, const BoostLimitBoost& boost, const BoostLimitRound& round)
{
    // timeDelta wins when both limits are present, and the counter has to come from the same pair
    // as the limit.
    const bool delta = boost.Has("timeDelta");
    const float limit = boost.Get(delta ? "timeDelta" : "coolOffTimeLimit");
    const float counter = boost.Get(delta ? "timeCounter" : "coolOffCounter");
    if (limit == -1.0f) {
        slot.SetState(S::kUnavailable);
        slot.SetLimitText("0");
        return;
    }
    // Read once, so each call takes one step: the call that enters a timer state does not yet set
    // the progress, the next one does.
    const int32_t state = slot.GetState();
    if (boost.hasClick) {
        if (round.boardEventRunning) {
            slot.SetState(S::kUnavailable);
        } else if (state == S::kInvalid || state == S::kUnavailable) {
            slot.SetState(S::kConditionTimer);
            slot.SetProgressBarMode(false);
        } else if (state == S::kConditionTimer && slot.HasProgressTimer()) {
            const float percent = Percent(counter, limit);
            slot.SetProgressPercent(percent);
            if (percent >= 100.0f) {
                slot.SetLimitText(ScreenTexts::kUnlimitedUses);
                slot.SetState(S::kConditionTimerActive);
            }
        }
        return;
    }
    if (state == S::kInvalid || state == S::kPassiveUnavailable) {
        slot.SetState(S::kPassiveConditionTimer);
        slot.SetProgressBarMode(false);
    } else if ((state == S::kPassiveConditionTimer || state == S::kPassiveConditionActive) && slot.HasProgressTimer()) {
        const float percent = Percent(counter, limit);
        slot.SetProgressPercent(percent);
        // A counter above 0 means the wait has begun again, so the active look goes back to the
        // timer.
        if (percent > 0.0f && state == S::kPassiveConditionActive) slot.SetState(S::kPassiveConditionTimer);
    }
}

void EvaluateExtraTime(IBoostLimitSlot& slot, const BoostLimitBoost& boost, const BoostLimitRound& round)
{
    // 100 units make a second: 550 gives 5, and anything below 100 gives 0 and leaves the slot
    // alone.
    const auto seconds = WholePart(boost.Get("timeToAdd") / 100.0f);
    if (seconds < 1) return;
    if (round.timeLeft > 100 && round.pendingExtraTime >= 1) {
        slot.SetLimitText("1");
        slot.SetState(S::kPassiveInactive);
    } else if (slot.HasProgressTimer() && round.timeLeft == 100 && slot.GetState() == S::kPassiveInactive) {
        // Leaving kPassiveInactive keeps the presentation from playing again if the slot is
        // evaluated once more at the same time left.
        slot.SetState(S::kPassiveConditionTimer);
        slot.PlayExtraTimePresentation(seconds);
    }
}

void EvaluateSpecialGemBlast(IBoostLimitSlot& slot, const BoostLimitBoost& boost, const BoostLimitRound& round)
{
    if (round.boardEventRunning && !boost.immune) {
        slot.SetState(S::kUnavailable);
        return;
    }
    if (round.lastHurrahRunning || round.clockOver) {
        slot.SetCrossCollectorActive(false);
        slot.SetBlastMarker(false, 0);
        slot.SetState(S::kUnavailable);
        return;
    }
    const int32_t state = slot.GetState();
    // A slot already in kConditionMovesActive returns here, so the sound and the collector below
    // are triggered on becoming full, not at every call.
    if (state != S::kInvalid && state != S::kConditionMoves && state != S::kUnavailable) return;
    slot.SetState(S::kConditionMoves);
    const float percent = Percent(boost.Get("specialGemBlastCounter"), boost.Get("specialGemBlastLimit"));
    if (slot.HasProgressTimer()) {
        slot.SetMovesMarker(false, 0);
        slot.SetProgressPercent(percent);
        // Shown only for a partial fill: 3 of 12 is 25 percent, or 20 on a progress height of 80;
        // an empty or full counter hides it.
        slot.SetBlastMarker(percent > 0.0f && percent < 100.0f, percent * slot.GetProgressHeight() / 100.0f);
    }
    if (percent < 100.0f) return;
    if (round.boardEventRunning && !boost.immune) {
        slot.SetState(S::kUnavailable);
        return;
    }
    slot.SetState(S::kConditionMovesActive);
    slot.PostSound("Play_" + boost.name + "_activation");
    slot.SetCrossCollectorActive(true);
}

} // namespace

// A missing parameter reads as 0, so a caller that must tell missing from 0 has to ask Has first.
float BoostLimitBoost::Get(const std::string& key) const
{
    auto it = parameters.find(key);
    return it == parameters.end() ? 0.0f : it->second;
}

// The order is the precedence: a boost with both usageCount and timeDelta is limited by uses, and
// its time parameters are not evaluated.
BoostLimitKind ChooseBoostLimitKind(const BoostLimitBoost& boost)
{
    if (boost.Has("usageCount")) return BoostLimitKind::UsageCount;
    if (boost.Has("manualMoveLimit")) return BoostLimitKind::Moves;
    if (boost.Has("timeDelta") || boost.Has("coolOffTimeLimit")) return BoostLimitKind::Time;
    if (boost.Has("timeToAdd")) return BoostLimitKind::ExtraTime;
    if (boost.Has("specialGemBlastLimit")) return BoostLimitKind::SpecialGemBlast;
    return BoostLimitKind::None;
}

bool BoostCountsTime(const std::map<std::string, float>& parameters)
{
    BoostLimitBoost boost;
    boost.parameters = parameters;
    // Asks the same chooser as the slots, so a cool-off time beside a usageCount does not count as
    // time.
    return ChooseBoostLimitKind(boost) == BoostLimitKind::Time;
}

void EvaluateBoostLimits(IBoostLimitSlot& slot, const BoostLimitBoost& boost, const BoostLimitRound& round)
{
    // Comes before the forced display, so a character finisher blocks even a slot whose display is
    // forced, unless the boost is immune.
    if (round.characterFinisherActive && !boost.immune) {
        slot.SetState(BlockedState(boost));
        return;
    }
    if (slot.IsForcedDisplay()) return;
    switch (ChooseBoostLimitKind(boost)) {
    case BoostLimitKind::None: EvaluateNoLimit(slot); break;
    case BoostLimitKind::UsageCount: EvaluateUsageCount(slot, boost, round); break;
    case BoostLimitKind::Moves: EvaluateMoves(slot, boost, round); break;
    case BoostLimitKind::Time: EvaluateTime(slot, boost, round); break;
    case BoostLimitKind::ExtraTime: EvaluateExtraTime(slot, boost, round); break;
    case BoostLimitKind::SpecialGemBlast: EvaluateSpecialGemBlast(slot, boost, round); break;
    }
}

namespace {
float ParameterValue(KruspCore::ParameterHolderNode& node)
{
    // Running the node yields what it holds; nothing, or something other than a number, becomes 0.
    KruspCore::ProcessableNode* held = node.Execute();
    if (auto* number = dynamic_cast<KruspCore::NumberDataTypeNode*>(held))
        return number->GetValue();
    return 0.0f;
}
}  // namespace

std::map<std::string, float> BoostParameterTable(const KruspCore::BoostV2& boost)
{
    std::map<std::string, float> table;
    BoostParameterEntries entries;
    FillBoostParameterTable(boost, table, entries);
    return table;
}

// `entries` holds iterators into `table`, one for each non-null node in order. The two must be
// kept together, and nobody else may erase from the table between fills, or the iterators dangle.
void FillBoostParameterTable(const KruspCore::BoostV2& boost, std::map<std::string, float>& table,
                             BoostParameterEntries& entries)
{
    // The names are compared first and the values read after, so that each node runs once a fill,
    // in the boost's order, whether the table is kept or made again.
    const std::vector<KruspCore::ParameterHolderNode*> nodes = boost.GetParameterNodes();
    size_t held = 0;
    bool same = true;
    for (KruspCore::ParameterHolderNode* node : nodes) {
        if (!node) continue;
        if (held >= entries.size() || entries[held]->first != node->GetName()) {
            same = false;
            break;
        }
        ++held;
    }
    // Catches a list that has become shorter, where every name compared was equal. The size is
    // that of `entries`, not of the table, since a repeated name has two entries but one table
    // element.
    same = same && held == entries.size();
    if (!same) {
        // Both go together, because clearing the table invalidates every iterator in `entries`.
        table.clear();
        entries.clear();
    }
    size_t index = 0;
    for (KruspCore::ParameterHolderNode* node : nodes) {
        if (!node)
            continue;
        const float value = ParameterValue(*node);
        // A name given twice holds the later node's value.
        if (same)
            entries[index]->second = value;
        else
            entries.push_back(table.insert_or_assign(node->GetName(), value).first);
        ++index;
    }
}

} // namespace Tavo
