#pragma once

// The player's state on one board type (regular or premium): which board is played, until
// when, which of its 25 cells are claimed or upgraded, and the pass number over the board.
// Only server data (Load) and the controller's resets change it.
//
// Invariant: claimedCount + unclaimedCells.size() == 25, both describing bits 0..24 of
// claimBits (higher bits are ignored).

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class SpinBoardProgress {
public:
    SpinBoardProgress() { Reset(true); }

    // Claim and upgrade bits cleared, every cell unclaimed; a full reset also forgets the board
    // (id and reset time cleared, iteration 1). loadedBoardId / loadedResetTime stay.
    void Reset(bool full);
    // Reads one board's progress object; null leaves the record empty with every cell
    // unclaimed. A "boardResetTime" below 1 names no board, whatever "boardId" says.
    void Load(const StructuredData::Node* node);

    bool IsRunning(double now) const { return now < static_cast<double>(boardResetTime); }
    bool HasEnded(double now) const { return !IsRunning(now); }
    bool IsComplete() const { return unclaimedCells.empty(); }
    // True for an empty record or one naming this board.
    bool MatchesBoard(const std::string& id) const { return boardId.empty() || boardId == id; }
    bool IsClaimed(int cell) const { return cell >= 0 && cell < 25 && (claimBits >> cell & 1) != 0; }
    bool IsUpgraded(int cell) const { return cell >= 0 && cell < 25 && (upgradeBits >> cell & 1) != 0; }

    std::string boardId;
    int32_t claimBits = 0;
    int32_t upgradeBits = 0;
    int64_t boardResetTime = 0;   // UNIX seconds at which the board ends for the player; 0 none
    int32_t boardIteration = 1;   // pass number, 1 for the first
    int32_t claimedCount = 0;
    std::vector<int32_t> unclaimedCells;  // ascending
    std::string loadedBoardId;     // as last read from the server; resets leave it
    int64_t loadedResetTime = 0;

private:
    void CountCells();
};

} // namespace Tavo
