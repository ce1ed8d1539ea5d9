#pragma once

#include <vector>

namespace KruspCore {

// The colours of a whole board: eight rows (row 0 at the top) of colour indices, one per column.
// A pattern read from a text may hold short rows or -1 entries for letters that name no colour.
using BoardPattern = std::vector<std::vector<int>>;

}  // namespace KruspCore
