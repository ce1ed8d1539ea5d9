#pragma once

#include <deque>
#include <string>
#include <utility>

#include "game/core/actions/ActionNode.h"
#include "game/core/actions/IBoostV2Handler.h"
#include "game/core/api/IKruspLogicEventHandler.h"
#include "game/core/api/ILastHurrahLogicHandler.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"
#include "game/core/scoring/IKruspScoreKeeperHandler.h"

namespace KruspCore {

class KruspScoreKeeper;

// Gives the cells marked in a 64-letter "pattern" (X marks a cell) extra score and multiplier
// ("score", "mult") in the active score keeper, when "draw" is 1. The effect lasts until a match
// uses one of those cells (then "matched" runs and the views hear 1), the boost is reset or the last
// hurrah begins (the views hear 0). The first application of a pattern is recorded (replay code 5)
// for the views of a replay.
//
// The match that uses the cells also raises the round's multiplier to the cells' multiplier, on
// that same rules tick: "mult", stepped up by "deltaMult" past the multiplier the round has then
// (RaisedMultiplier). The views hear the award and only animate it; the raise never waits for an
// animation, so a round scores the same at any frame rate and in its replay.
//
// A pattern input that yields nothing (a value another script has not computed yet) is tried again
// on every clock change until it does.
class ActionModifyCellPropertiesNode : public ActionNode,
                                       public ILastHurrahLogicHandler,
                                       public IKruspScoreKeeperHandler,
                                       public IKruspLogicEventHandler,
                                       public IBoostV2Handler,
                                       public ITimerLogicTimeChangeHandler {
public:
    // The pair a modified cell points to in the score keeper: cell score, cell multiplier.
    using CellModifier = std::pair<int, int>;
    static constexpr int kFeedbackCellProperties = 3;

    explicit ActionModifyCellPropertiesNode(KruspLogic* logic);
    ~ActionModifyCellPropertiesNode() override;
    static std::string GetActionName() { return "ActionModifyCellProperties"; }

    void Reset() override;
    ProcessableNode* Execute() override;

    void OnLastHurrahStarted() override;
    void OnLastHurrahFinished() override {}
    void OnLastHurrahSettled() override {}
    bool CanFinishLastHurrah() override { return true; }
    void OnScoreData(ScoreData* data) override;
    void OnSwapCompleted(SwapData* swap) override;
    void OnTimeChange(int remaining) override;

    // The cells' multiplier `value` stepped past `current`: value + step x k for the least k >= 1
    // that passes it, when current >= value and step is not 0 (the arithmetic is on unsigned
    // 32-bit values); otherwise value.
    static int RaisedMultiplier(int value, int step, int current);

    bool IsApplied() const { return m_applied; }
    bool IsManual() const { return m_manual; }
    bool IsRegistered() const { return m_registered; }
    bool IsSwapSeen() const { return m_swapSeen; }
    bool IsPending() const { return m_pending; }

private:
    void Subscribe();
    // Clears every cell modifier and tells the views (flag 1: a match used them).
    void EndEffect(int flag);
    const CellModifier* ModifierFor(int score, int multiplier);
    // Raises the round's multiplier for a match on the cells and tells the views.
    void AwardMultiplier();

    ProcessableNode* m_matched = nullptr;
    bool m_applied = false;
    bool m_manual = false;
    bool m_registered = false;
    bool m_swapSeen = false;
    bool m_pending = false;
    bool m_timerRegistered = false;
    // The applied cells' "mult" and "deltaMult".
    int m_cellMultiplier = 0;
    int m_cellMultiplierStep = 0;
    KruspScoreKeeper* m_keeper = nullptr;
    // Stable storage for the pairs the score keeper points to.
    std::deque<CellModifier> m_modifiers;
};

} // namespace KruspCore
