#pragma once

// Small numeric helpers shared by the board's effects and a few screens: a signed random unit, the
// gem outline radii that particles hug, row counts of item grids, the experience of a rank and one
// device-seeded random integer.

#include <cstdint>

namespace Tavo {

// (Rand mod 1000000 - 500000) / 500000: a value in [-1, 1) in steps of 0.000002, drawn from the
// framework's global generator.
float RandomSignedUnit();

// The outline index of a gem colour 1 to 7; -1 for colour 0 and anything outside 0 to 7.
int GetGemOutlineIndex(int colorIndex);

// The outline radius of a gem colour at an angle (radians, any value) in an animation frame 0 to
// 19, in design pixels scaled by 0.625. Colours and frames outside their ranges give 0.
float GetGemOutlineRadius(int colorIndex, int frame, float angle);

// Rows needed for itemCount items, perRow to a row: (itemCount - 1) / perRow + 1. A per-row count
// below 1 counts as 1; an item count below 1 gives 0 rows.
int GetRowCount(int itemCount, int perRow);

// 125000 * n * (n + 1) for a rank level n of at least 1, else 0.
int64_t GetRankExperience(int rankLevel);

// A uniform integer in [low, high] from a fresh MT19937 seeded with one value of the system's
// random device; low and high are swapped when given the wrong way round.
int RandomIntFromDevice(int low, int high);

}  // namespace Tavo
