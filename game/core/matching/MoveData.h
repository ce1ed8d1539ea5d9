#pragma once

#include <cstdint>

#include "game/core/support/ObjectPool.h"
#include "game/core/support/Point2D.h"

namespace KruspCore {

class Gem;

// A move: a possible swap found by the move finder, or a player's swap (or an effect that counts
// as a move) with the counts the engine and the score keeper credit to it.
class MoveData : public IPoolObject {
public:
    MoveData() { Reset(); }
    void Reset() override;

    // Not read by the rules core.
    int engineValue1 = -1;
    int engineValue2 = -1;
    int moveId = -1;
    // The move's cascades are still running; cleared once the whole board is idle again.
    bool active = true;
    // The engine's moves stamp when it last took the record in as a move or handed it out to be
    // credited; 0 while no engine stamps it. The counts below change only after such a hand-out, so
    // while the stamp stands they are the counts they were. (Kept beside active: a walk over the
    // moves in progress reads both of each record.)
    uint64_t creditedAt = 0;
    Gem* gem = nullptr;
    // The gem's cell: x = column, y = row.
    Point2D position;
    // Copy of the gem's whole-gem allow flag when the move finder made the record.
    bool wholeGemAllowed = false;
    Gem* other = nullptr;
    // other's column - gem's column, other's row - gem's row.
    Point2D delta;
    // other's cell (column, row), or (-1, -1) without another gem.
    Point2D target;
    bool madeMatch = false;
    // Set when the record describes a player's swap.
    bool isSwap = false;

    // Credited to the move.
    int cascade = 0;
    int duduScored = 0;
    int longestMatch = 0;
    int flamesMade = 0;
    int starsMade = 0;
    int hypercubesMade = 0;
    int flamesDetonated = 0;
    int starsDetonated = 0;
    int hypercubesDetonated = 0;
};

class MovePool : public TypedObjectPool<MoveData> {
public:
    MovePool() : TypedObjectPool<MoveData>(80) {}
};

}  // namespace KruspCore
