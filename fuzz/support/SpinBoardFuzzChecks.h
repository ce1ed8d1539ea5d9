#pragma once
// The spin-board fuzz targets' check of a board's progress record.
#include "game/features/spinboard/controller/SpinBoardController.h"

// A board's claimed and unclaimed cells add up to its 25 cells, and every unclaimed cell is one
// of them and not claimed. A missing record passes.
inline void CheckSpinBoardProgress(const Tavo::SpinBoardProgress* record)
{
    if (record == nullptr)
        return;
    if (record->claimedCount + static_cast<int32_t>(record->unclaimedCells.size()) != Tavo::kSpinBoardCellCount)
        __builtin_trap();
    for (int32_t cell : record->unclaimedCells)
        if (cell < 0 || cell >= Tavo::kSpinBoardCellCount || record->IsClaimed(cell))
            __builtin_trap();
}
