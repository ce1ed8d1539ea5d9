#include "game/features/spinboard/records/SpinBoardProgress.h"

#include <limits>

#include "game/features/spinboard/records/SpinBoardInfo.h"

namespace Tavo {

void SpinBoardProgress::CountCells()
{
    claimedCount = 0;
    unclaimedCells.clear();
    for (int32_t cell = 0; cell < kSpinBoardCellCount; ++cell) {
        if (IsClaimed(cell))
            ++claimedCount;
        else
            unclaimedCells.push_back(cell);
    }
}

void SpinBoardProgress::Reset(bool full)
{
    claimBits = 0;
    upgradeBits = 0;
    if (full) {
        boardResetTime = 0;
        boardId.clear();
        boardIteration = 1;
    }
    CountCells();
}

void SpinBoardProgress::Load(const StructuredData::Node* node)
{
    boardId.clear();
    loadedBoardId.clear();
    claimBits = 0;
    upgradeBits = 0;
    boardResetTime = 0;
    loadedResetTime = 0;
    boardIteration = 1;
    if (node != nullptr) {
        const char* id = node->GetMemberString("boardId", "");
        boardId = id ? id : "";
        boardResetTime = node->GetMemberInt64("boardResetTime", 0);
        loadedBoardId = boardId;
        loadedResetTime = boardResetTime;
        if (boardResetTime < 1) {
            boardId.clear();
        } else {
            // Bit sets and counters arrive as 64-bit numbers: only the low 32 bits are kept.
            claimBits = static_cast<int32_t>(static_cast<uint32_t>(node->GetMemberInt64("claimBits", 0)));
            upgradeBits = static_cast<int32_t>(static_cast<uint32_t>(node->GetMemberInt64("upgradeBits", 0)));
            const int64_t iteration = node->GetMemberInt64("boardIteration", 1);
            boardIteration = iteration < std::numeric_limits<int32_t>::min() || iteration > std::numeric_limits<int32_t>::max()
                                 ? 1
                                 : static_cast<int32_t>(iteration);
        }
    }
    CountCells();
}

} // namespace Tavo
