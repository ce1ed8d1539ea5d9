// bench-deps: krusp_core
// The per-tick board scans of the rules core: the match scan over the 16 lines and the move
// search over every gem, on a full board with a few matches and many moves.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/core/board/Board.h"
#include "game/core/board/IBoardHost.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/matching/MoveData.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/GemColors.h"
#include "game/core/support/LogicDeletionHelper.h"

namespace board_scan_bench {

using namespace KruspCore;

// Stands in for the game around the board with fixed answers, so each run builds the same board
// and the timed scans do no logging or score work.
class QuietHost : public IBoardHost {
public:
    std::vector<int> GetColorsInPlay() const override { return GemColors().GetColorIndices(); }
    // Answers with the low bound whatever the range, so a draw from 2 to 5 gives 2 and nothing
    // random enters the fill.
    bool DrawIntInRange(int, float lo, float, int& out) override {
        out = static_cast<int>(lo);
        return true;
    }
    void LogReplay(const std::string&) override {}
    bool IsReplaying() const override { return false; }
    void RecordSpecialGemCreated(Gem*, int, int, int) override {}
    bool HasScoreEntry(Gem*) const override { return false; }
};

// Eight letters a row, joined by the language into one string of 64. The fixture reads exactly 64,
// so a row added or dropped must change its loop too. The third row holds a ready match, RRR at
// indices 18 to 20.
const char* kBoard =
    "RRGBYRGB"
    "GBYRGBYR"
    "BYRRRYRG"
    "YRGBYRGB"
    "RGBYRGBY"
    "GBYRGBBR"
    "BYRGBYRG"
    "YRGBYRGB";

struct Fixture {
    Fixture() {
        DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        // The fill only supplies gems for the cells; the loop below replaces their colors with the
        // pattern's.
        std::vector<Gem*> made = board.FillEmptyCells();
        (void)made;
        GemColors colors;
        for (int i = 0; i < 64; ++i) {
            Gem* gem = board.GetCellArray()[static_cast<size_t>(i)];
            gem->SetColor(colors.GetColorIndexFromLetter(std::string(1, kBoard[i])));
            // Index 19 gives column 3, row 2.
            gem->SetPosition(static_cast<float>(i % 8), static_cast<float>(i / 8));
        }
    }
    // Declaration order matters: the board keeps no pools of its own but is handed these by
    // address, so they are built before it and destroyed after it.
    QuietHost host;
    MatchPool matches;
    MatchSetPool sets{&matches};
    MovePool moves;
    Board board{&host, &matches, &sets, &moves};
};

// The fixture is built outside the loop, so its cost stays out of the figures.
void BM_FindMatches(benchmark::State& state) {
    Fixture f;
    std::vector<MatchSet*> out;
    for (auto _ : state) {
        f.board.FindMatches(out);
        benchmark::DoNotOptimize(out.data());
        // Handing the sets back on every pass lets the pool reuse them; this release is part of
        // the measured time.
        f.sets.ReleaseList(out, true);
    }
}
BENCHMARK(BM_FindMatches);

void BM_FindMoves(benchmark::State& state) {
    Fixture f;
    std::vector<MoveData*> out;
    for (auto _ : state) {
        f.board.GetMoveFinder()->FindMoves(f.board, out);
        benchmark::DoNotOptimize(out.data());
        // Released inside the timed loop, as the match sets are above.
        f.moves.ReleaseList(out);
    }
}
BENCHMARK(BM_FindMoves);

}  // namespace board_scan_bench
