#pragma once

// Shared helpers for the rules-core tests: a scripted board host and boards written as 64-letter
// patterns (row 0 first). Letters: R O Y G B P W the seven colours, '*' a wildcard gem (colour 8),
// 'H' a red hypercube, 'Z' a dazuzuz azuri (colour 8), '.' an empty cell.

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/core/board/Board.h"
#include "game/core/board/IBoardHost.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MatchSet.h"
#include "game/core/matching/MoveData.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/GemColors.h"
#include "game/core/support/LogicDeletionHelper.h"

namespace KruspTest {

using KruspCore::Board;
using KruspCore::Gem;

// A board host whose draws come from a script, one queue per stream. Every draw is logged with its
// stream and range; a draw from a stream with an empty queue returns lo.
class ScriptedBoardHost : public KruspCore::IBoardHost {
public:
    struct DrawCall {
        int stream;
        float lo;
        float hi;
        int value;
    };

    std::vector<int> colors = KruspCore::GemColors().GetColorIndices();
    std::map<int, std::deque<int>> script;
    std::vector<int> missingStreams;
    std::vector<DrawCall> draws;
    std::vector<std::string> traces;
    bool keepsLog = true;
    bool replaying = false;
    std::vector<std::pair<Gem*, int>> recordedSpecials;
    std::vector<Gem*> scoredGems;

    std::vector<int> GetColorsInPlay() const override { return colors; }
    bool DrawIntInRange(int streamId, float lo, float hi, int& out) override {
        for (int missing : missingStreams) {
            if (missing == streamId) return false;
        }
        auto& queue = script[streamId];
        int value = static_cast<int>(lo);
        if (!queue.empty()) {
            value = queue.front();
            queue.pop_front();
        }
        draws.push_back({streamId, lo, hi, value});
        out = value;
        return true;
    }
    void LogReplay(const std::string& text) override { traces.push_back(text); }
    bool KeepsReplayLog() const override { return keepsLog; }
    bool IsReplaying() const override { return replaying; }
    void RecordSpecialGemCreated(Gem* gem, int kind, int, int) override {
        recordedSpecials.emplace_back(gem, kind);
    }
    bool HasScoreEntry(Gem* gem) const override {
        for (Gem* scored : scoredGems) {
            if (scored == gem) return true;
        }
        return false;
    }
};

// Installs the host's deletion helper for the life of a test and takes it out afterwards.
class DeletionHelperScope {
public:
    DeletionHelperScope() {
        previous_ = KruspCore::DeletionHelperManager::Global().GetHelper();
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    }
    ~DeletionHelperScope() { KruspCore::DeletionHelperManager::Global().SetHelper(previous_); }

private:
    KruspCore::IDeletionHelper* previous_ = nullptr;
};

// A board with its own pools and scripted host.
struct TestBoard {
    DeletionHelperScope helper;
    ScriptedBoardHost host;
    KruspCore::MatchPool matchPool;
    KruspCore::MatchSetPool matchSetPool{&matchPool};
    KruspCore::MovePool movePool;
    Board board{&host, &matchPool, &matchSetPool, &movePool};

    // Fills the board from a 64-letter pattern; every gem rests in its cell.
    void Load(const std::string& pattern) {
        if (pattern.size() != 64) throw std::invalid_argument("a board pattern has 64 letters");
        board.Reset();
        std::vector<Gem*> made = board.FillEmptyCells();
        (void)made;
        std::vector<Gem*> cells = board.GetCells();
        KruspCore::GemColors colors;
        for (int i = 0; i < 64; ++i) {
            Gem* gem = cells[static_cast<size_t>(i)];
            const char letter = pattern[static_cast<size_t>(i)];
            gem->SetPosition(static_cast<float>(i % 8), static_cast<float>(i / 8));
            switch (letter) {
                case '.': cells[static_cast<size_t>(i)] = nullptr; break;
                case '*': gem->SetColor(8); break;
                case 'H':
                    gem->SetColor(1);
                    gem->SetKind(KruspCore::kGemHypercube, true);
                    gem->SetProtectTicks(0);
                    break;
                case 'Z':
                    gem->SetColor(8);
                    gem->SetKind(KruspCore::kGemDazuzuzAzuri, true);
                    gem->SetProtectTicks(0);
                    break;
                default: {
                    const int color = colors.GetColorIndexFromLetter(std::string(1, letter));
                    if (color <= 0) throw std::invalid_argument("unknown board letter");
                    gem->SetColor(color);
                }
            }
        }
        board.SetCells(cells);
    }

    Gem* At(int row, int column) const { return board.GetGem(row, column); }
};

// Diagonal stripes of four colours: no line and no move anywhere.
inline const std::string kNoMoveBoard =
    "RGBYRGBY"
    "GBYRGBYR"
    "BYRGBYRG"
    "YRGBYRGB"
    "RGBYRGBY"
    "GBYRGBYR"
    "BYRGBYRG"
    "YRGBYRGB";

// Red and green in a checkerboard: no line and no move anywhere.
inline const std::string kCheckerBoard =
    "RGRGRGRG"
    "GRGRGRGR"
    "RGRGRGRG"
    "GRGRGRGR"
    "RGRGRGRG"
    "GRGRGRGR"
    "RGRGRGRG"
    "GRGRGRGR";

// The cells of each match as "column x row" labels, in match order.
inline std::vector<std::string> Labels(const std::vector<Gem*>& dudu) {
    std::vector<std::string> out;
    for (const Gem* gem : dudu) out.push_back(gem->GetCellLabel());
    return out;
}

}  // namespace KruspTest
