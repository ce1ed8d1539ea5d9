#pragma once

#include <string>

#include "game/core/actions/ActionNode.h"
#include "game/core/api/ILastHurrahLogicHandler.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"

namespace KruspCore {

// Feedback kinds the score, multiplier and blazing-speed actions send to their boost's views.
inline constexpr int kFeedbackShowBlazingSpeed = 4;
inline constexpr int kFeedbackHideBlazingSpeed = 5;
inline constexpr int kFeedbackScore = 6;
inline constexpr int kFeedbackMultiplier = 8;

// Sets the game multiplier to "val"; with a "duration" the multiplier returns to 0 once that many
// clock ticks have passed and the board is settled (or when the last hurrah begins on a settled
// board). The node stays subscribed to the clock and the last hurrah from its first timed run until
// it is destroyed.
class ActionIncreaseMultiplierNode : public ActionNode,
                                     public ITimerLogicTimeChangeHandler,
                                     public ILastHurrahLogicHandler {
public:
    explicit ActionIncreaseMultiplierNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    ~ActionIncreaseMultiplierNode() override;
    static std::string GetActionName() { return "ActionIncreaseMultiplier"; }
    ProcessableNode* Execute() override;

    void OnTimeChange(int remaining) override;
    void OnLastHurrahStarted() override;
    void OnLastHurrahFinished() override {}
    void OnLastHurrahSettled() override {}
    bool CanFinishLastHurrah() override { return true; }

    int GetRemaining() const { return m_remaining; }
    bool IsRegistered() const { return m_registered; }
    bool IsEnded() const { return m_ended; }

private:
    void End();
    bool IsBoardSettled() const;

    int m_remaining = -1;
    bool m_registered = false;
    bool m_ended = true;
};

// Raises the multiplier-gem level by "val" for the rest of the round (the multiplier-gem logic may
// refuse); the multiplier feedback is sent either way.
class ActionIncreaseMultiplierPermanentNode : public ActionNode {
public:
    explicit ActionIncreaseMultiplierPermanentNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionIncreaseMultiplierPermanent"; }
    ProcessableNode* Execute() override;
};

class ActionSetScoreBonusMultiplierNode : public ActionNode {
public:
    explicit ActionSetScoreBonusMultiplierNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionSetScoreBonusMultiplier"; }
    ProcessableNode* Execute() override;
};

// Sets the engine's score delta to "val" (no feedback).
class ActionIncreaseScoreDeltaNode : public ActionNode {
public:
    explicit ActionIncreaseScoreDeltaNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionIncreaseScoreDelta"; }
    ProcessableNode* Execute() override;
};

class ActionIncreaseScoreDeltaDuringGameNode : public ActionNode {
public:
    explicit ActionIncreaseScoreDeltaDuringGameNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionIncreaseScoreDeltaDuringGame"; }
    ProcessableNode* Execute() override;
};

// Lowers the in-game score delta by "val", not below 0.
class ActionDecreaseScoreDeltaDuringGameNode : public ActionNode {
public:
    explicit ActionDecreaseScoreDeltaDuringGameNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionDecreaseScoreDeltaDuringGame"; }
    ProcessableNode* Execute() override;
};

// Adds "val" to the bonus of every flame, star, hypercube and rarer gem on the board.
class ActionIncreaseSpecialGemBonusNode : public ActionNode {
public:
    explicit ActionIncreaseSpecialGemBonusNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionIncreaseSpecialGemBonus"; }
    ProcessableNode* Execute() override;
};

// Adds "val" speed points (whole points, at least 1) to the speed bonus.
class ActionIncreaseBlazingSpeedNode : public ActionNode {
public:
    explicit ActionIncreaseBlazingSpeedNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionIncreaseBlazingSpeed"; }
    ProcessableNode* Execute() override;
};

// Starts blazing speed, or renews its full length while it runs; "bonusduration" holds the speed
// chain for that many ticks.
class ActionStartBlazingSpeedForcefullyNode : public ActionNode {
public:
    explicit ActionStartBlazingSpeedForcefullyNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionStartBlazingSpeedForcefully"; }
    ProcessableNode* Execute() override;
};

// Tells the boost's views to show the blazing-speed feedback ("lineAnimDuration" in hundredths of a
// second, "showGlow").
class ActionShowBlazingSpeedFeedbackNode : public ActionNode {
public:
    explicit ActionShowBlazingSpeedFeedbackNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionShowBlazingSpeedFeedback"; }
    ProcessableNode* Execute() override;
};

class ActionHideBlazingSpeedFeedbackNode : public ActionNode {
public:
    explicit ActionHideBlazingSpeedFeedbackNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionHideBlazingSpeedFeedback"; }
    ProcessableNode* Execute() override;
};

// Gives the round "time" more ticks once the clock runs out (kept by the clock, not added to the
// running time). Running it twice gives twice the time.
class ActionAddExtraTimeAtGameEndNode : public ActionNode {
public:
    explicit ActionAddExtraTimeAtGameEndNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionAddExtraTimeAtGameEnd"; }
    ProcessableNode* Execute() override;
};

// Scrambles the board on behalf of the owning boost (when the engine allows it).
class ActionScrambleDuduNode : public ActionNode {
public:
    explicit ActionScrambleDuduNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionScrambleDudu"; }
    ProcessableNode* Execute() override;
};

// Asks the boost's views to change state: "state" (required), "override" (1 forces it),
// "infotype" and "progresstype".
class ActionForceUIStateChangeNode : public ActionNode {
public:
    explicit ActionForceUIStateChangeNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionForceUIStateChange"; }
    ProcessableNode* Execute() override;
};

} // namespace KruspCore
