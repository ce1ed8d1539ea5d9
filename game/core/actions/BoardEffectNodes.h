#pragma once

#include <string>

#include "game/core/actions/ActionNode.h"

namespace KruspCore {

// Feedback kind of a board-wide effect (the unscramble).
inline constexpr int kFeedbackBoardEffect = 7;

// Asks the engine to detonate every special gem, coin token and rare-gem token on the board for the
// owning boost (recorded, so a replay detonates at the same point). Yields the number
// feedback time + 30 per detonatable gem, or nothing when there is none.
class ActionDetonateDuduNode : public ActionNode {
public:
    explicit ActionDetonateDuduNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionDetonateDudu"; }
    ProcessableNode* Execute() override;
};

// The number of dudu a detonation would set off; 0 while a blocking event runs.
class ActionDetonatableGemCountNode : public ActionNode {
public:
    explicit ActionDetonatableGemCountNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionDetonatableGemCount"; }
    ProcessableNode* Execute() override;
};

// Starts an unscramble for the owning boost: the free special dudu go off after the unscramble's
// move and settle time ("swapTime", "postSwapTime" set both when given).
class ActionPerformUnscrambleNode : public ActionNode {
public:
    explicit ActionPerformUnscrambleNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionPerformUnscramble"; }
    ProcessableNode* Execute() override;
};

// Sets the owning in-game boost's spawn-on-non-cascading-dudu flag from
// "IsSpawningOnNonCascadingDudu" (any value but 0 sets it).
class ActionSpawnOnNonCascadingDuduNode : public ActionNode {
public:
    explicit ActionSpawnOnNonCascadingDuduNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionSpawnOnNonCascadingDudu"; }
    ProcessableNode* Execute() override;
};

// Sets the owning in-game boost's immunity to blocking events from "IsImmuneToBlockingEvent".
class ActionBlockingEventImmunityNode : public ActionNode {
public:
    explicit ActionBlockingEventImmunityNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionBlockingEventImmunity"; }
    ProcessableNode* Execute() override;
};

// A text: the equipped rare gem's id when one is active and its power uses no tokens, else empty.
class ActionGetEquipedRareGem : public ActionNode {
public:
    explicit ActionGetEquipedRareGem(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionGetEquipedRareGem"; }
    ProcessableNode* Execute() override;
};

// Moves the marked cells of a 64-letter "pattern" (X marks a cell) to a random placement on idle,
// non-multiplier dudu: up to ten tries, each drawing a column and then a row from the script's
// stream. Yields the moved pattern (O for unmarked cells), or nothing when no try fits.
class ActionRandomizeBoardPatternPositionNode : public ActionNode {
public:
    static constexpr int kAttempts = 10;

    explicit ActionRandomizeBoardPatternPositionNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionRandomizeBoardPatternPosition"; }
    ProcessableNode* Execute() override;

private:
    bool Fits(const std::string& pattern, int shiftColumn, int shiftRow);
};

// True when the character of the cell (column, row) of a 64-letter pattern marks it; characters
// beyond a short text mark nothing.
bool IsPatternCellMarked(const std::string& pattern, int column, int row);

} // namespace KruspCore
