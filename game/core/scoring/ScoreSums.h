#pragma once

#include <cstdint>

namespace KruspCore {

// The sums the score keeper answers its total from, kept by the match and gem accumulators as
// their totals change: the match totals, the gem totals and the gem totals' sizes (which tell when
// adding them in single precision could round).
struct ScoreSums {
    int64_t matches = 0;
    int64_t gems = 0;
    int64_t gemSizes = 0;

    static int64_t Size(int64_t total) { return total < 0 ? -total : total; }
    void MoveMatch(int64_t before, int64_t after) { matches += after - before; }
    void MoveGem(int64_t before, int64_t after) {
        gems += after - before;
        gemSizes += Size(after) - Size(before);
    }
};

}  // namespace KruspCore
