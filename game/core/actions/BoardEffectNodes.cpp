/*
 * Holds script actions that act on the whole board or on the boost in play: detonating and
 * counting special gems, unscrambling, switching boost settings and moving a cell pattern to a
 * random place. Patterns are texts read through IsPatternCellMarked, which the cell modifier
 * action shares. The randomizing action draws shifts and lets Fits test each one against the
 * current gems. Settings are written to the config or the boost, so they outlast the run that set
 * them.
 */
#include "game/core/actions/BoardEffectNodes.h"

#include <algorithm>
#include <memory>

#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/EquippedRareGem.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRandom.h"

namespace KruspCore {

namespace {

constexpr int kSide = 8;
// Extra points per detonatable gem in a detonation's result.
constexpr int kPointsPerDetonatedGem = 30;

// Whether a special gem is free to go off: not protected, not matched, not starting a match.
bool IsFreeSpecial(const Gem* gem) {
    // The comparison relies on the order of the gem kinds: those numbered below kGemFlame do not
    // count as special. The null test comes first because the board's cell array is passed in
    // unfiltered.
    return gem != nullptr && gem->GetKind() >= kGemFlame && gem->GetProtectTicks() == 0 && !gem->IsMatched() &&
           !gem->HasMatchStarted();
}

// Yields null both for no boost and for a boost of another class, so callers need a single test.
Tavo::BoostV2InGame* InGameBoost(BoostV2* boost) { return dynamic_cast<Tavo::BoostV2InGame*>(boost); }

} // namespace

bool IsPatternCellMarked(const std::string& pattern, int column, int row) {
    // Cells are stored row by row: column 3, row 2 is index 3 + 8 * 2 = 19. The column is not
    // checked, so column 8 of row 0 would read column 0 of row 1; callers stay within 0 to 7.
    // Cells beyond the end of a short text count as unmarked, as does a lowercase x.
    const size_t index = static_cast<size_t>(column + kSide * row);
    return index < pattern.size() && pattern[index] == 'X';
}

ProcessableNode* ActionDetonateDuduNode::Execute() {
    KruspLogic* logic = GetLogic();
    if (logic == nullptr) return KeepResult(nullptr);
    const float tuning = Tavo::GetBoostFeedbackTime(FindOwnerBoost());
    const int count = logic->CountBoardSpecials();
    // With nothing to detonate, no boost is requested and the script gets null instead of a
    // number.
    if (count == 0) return KeepResult(nullptr);
    // A tuning value of 500 is passed on as 50. With three specials, the result below is 500 + 30
    // * 3 = 590.
    logic->RequestBoost(GetOwnerName(), tuning / 1000.0f * 100.0f);
    return KeepResult(std::make_unique<NumberDataTypeNode>(tuning + static_cast<float>(kPointsPerDetonatedGem * count)));
}

ProcessableNode* ActionDetonatableGemCountNode::Execute() {
    KruspLogic* logic = GetLogic();
    // While blocking events run the count is reported as 0, even if specials are on the board.
    const int count = logic == nullptr || logic->HasBlockingEvents() ? 0 : logic->CountBoardSpecials();
    return KeepResult(std::make_unique<NumberDataTypeNode>(static_cast<float>(count)));
}

ProcessableNode* ActionPerformUnscrambleNode::Execute() {
    KruspLogic* logic = GetLogic();
    if (logic == nullptr) return nullptr;
    Config* config = logic->GetConfig();
    ProcessableNode* swapTime = GetInput("swapTime");
    ProcessableNode* postSwapTime = GetInput("postSwapTime");
    // The two durations are replaced only as a pair. If either is absent or not a number, the
    // config keeps both old values, which may come from an earlier run of this action.
    if (swapTime != nullptr && postSwapTime != nullptr) {
        auto* move = dynamic_cast<NumberDataTypeNode*>(swapTime->Process());
        auto* settle = dynamic_cast<NumberDataTypeNode*>(postSwapTime->Process());
        if (move != nullptr && settle != nullptr) {
            config->unscrambleDuration = TruncateToInt(move->GetValue());
            config->unscrambleSettleDuration = TruncateToInt(settle->GetValue());
        }
    }
    // Free specials get a timer covering both phases, started before the unscramble is requested.
    const float total = static_cast<float>(config->unscrambleDuration + config->unscrambleSettleDuration);
    for (Gem* gem : logic->GetBoard()->GetCellArray()) {
        if (!IsFreeSpecial(gem)) continue;
        gem->StartTimer(total);
        gem->SetMoveId(-1);
    }
    SendFeedback(kFeedbackBoardEffect, 1, -1);
    logic->UnScrambleBoard(GetOwnerName());
    return nullptr;
}

ProcessableNode* ActionSpawnOnNonCascadingDuduNode::Execute() {
    float value = 0.0f;
    // An unreadable input leaves the boost's setting as it was, rather than switching it off.
    if (!ReadNumber("IsSpawningOnNonCascadingDudu", value)) return nullptr;
    if (Tavo::BoostV2InGame* boost = InGameBoost(FindOwnerBoost())) boost->SetSpawningOnNonCascadingDudu(value != 0.0f);
    return nullptr;
}

ProcessableNode* ActionBlockingEventImmunityNode::Execute() {
    float value = 0.0f;
    if (!ReadNumber("IsImmuneToBlockingEvent", value)) return nullptr;
    if (Tavo::BoostV2InGame* boost = InGameBoost(FindOwnerBoost())) boost->SetImmuneToBlockingEvents(value != 0.0f);
    return nullptr;
}

ProcessableNode* ActionGetEquipedRareGem::Execute() {
    const EquippedRareGem rareGem = GetEquippedRareGem(GetLogic());
    const bool report = rareGem.active && !rareGem.usesTokens;
    // A gem that is inactive or uses tokens gives an empty text, not null, so a reader still gets
    // a text value.
    return KeepResult(std::make_unique<StringDataTypeNode>(report ? rareGem.id : std::string()));
}

// Relies on the caller for a non-null logic; Execute has obtained a random stream from it by then.
bool ActionRandomizeBoardPatternPositionNode::Fits(const std::string& pattern, int shiftColumn, int shiftRow) {
    KruspLogic* logic = GetLogic();
    Board* board = logic->GetBoard();
    for (int column = 0; column < kSide; ++column) {
        for (int row = 0; row < kSide; ++row) {
            if (!IsPatternCellMarked(pattern, column, row)) continue;
            // Shifts are subtracted: a mark in row 5 with shift 2 lands in row 3, and a negative
            // shift moves it to a higher row.
            const int boardRow = row - shiftRow;
            const int boardColumn = column - shiftColumn;
            const bool inside = boardRow >= 0 && boardRow < kSide && boardColumn >= 0 && boardColumn < kSide;
            Gem* gem = inside ? board->GetGem(boardRow, boardColumn) : nullptr;
            // A mark that lands off the board or on a cell without a gem rejects the whole
            // position.
            if (gem == nullptr) return false;
            const bool multiplier = gem->GetKind() == kGemMultiplier;
            const bool idle = gem->IsIdle();
            if (logic->KeepsReplayLog()) {
                logic->LogReplay("\nZidozOzi check gem : cell " + std::to_string(gem->GetColumn()) + "x" +
                                 std::to_string(gem->GetRow()) + "  of mult type " + (multiplier ? "1" : "0") +
                                 " isStill " + (idle ? "1" : "0"));
            }
            // The first unsuitable gem ends the search, so the replay log lists gems only up to
            // and including that one.
            if (multiplier || !idle) return false;
        }
    }
    return true;
}

ProcessableNode* ActionRandomizeBoardPatternPositionNode::Execute() {
    std::string pattern;
    // No pattern gives an empty text, whereas a missing stream or no fitting place gives null.
    // ActionModifyCellPropertiesNode, for one, draws no cells for the former and retries on the
    // latter.
    if (!ReadString("pattern", pattern)) return KeepResult(std::make_unique<StringDataTypeNode>());
    KruspLogic* logic = GetLogic();
    KruspRandom* stream = logic != nullptr ? logic->GetRandom(GetKind()) : nullptr;
    if (stream == nullptr) return KeepResult(nullptr);

    int minColumn = kSide;
    int maxColumn = -1;
    int minRow = kSide;
    int maxRow = -1;
    for (int column = 0; column < kSide; ++column) {
        for (int row = 0; row < kSide; ++row) {
            if (!IsPatternCellMarked(pattern, column, row)) continue;
            minColumn = std::min(minColumn, column);
            maxColumn = std::max(maxColumn, column);
            minRow = std::min(minRow, row);
            maxRow = std::max(maxRow, row);
        }
    }
    // The wider the marked area, the smaller the range. Marks in columns 2 to 4 give 7 - 2 = 5.
    // With no marks the start values give 7 - (-1 - 8) = 16, Fits has nothing to reject, and the
    // first attempt returns a pattern without marks.
    const float columnBound = static_cast<float>(7 - (maxColumn - minColumn));
    const float rowBound = static_cast<float>(7 - (maxRow - minRow));
    for (int attempt = 0; attempt <= kAttempts; ++attempt) {
        // The column is drawn before the row, two draws per attempt; changing this order would
        // give other positions for the same seed.
        const int x = stream->NextIntInRange(0.0f, columnBound);
        const int y = stream->NextIntInRange(0.0f, rowBound);
        // Turns the drawn corner into a shift: with minColumn 2 and x 1 the shift is 1, so columns
        // 2 to 4 become 1 to 3.
        const int shiftColumn = minColumn - x;
        const int shiftRow = minRow - y;
        const bool fits = Fits(pattern, shiftColumn, shiftRow);
        // The eleventh pair is drawn and checked like the others, but only to keep the stream's
        // draws as they have always been: its result is not used.
        if (attempt == kAttempts) break;
        if (!fits) continue;
        // The result has 64 letters even if the input text was shorter.
        std::string moved(static_cast<size_t>(kSide * kSide), 'O');
        for (int column = 0; column < kSide; ++column) {
            for (int row = 0; row < kSide; ++row) {
                if (!IsPatternCellMarked(pattern, column, row)) continue;
                // The index needs no bounds check because Fits has confirmed that each shifted
                // mark lies on the board.
                moved[static_cast<size_t>((column - shiftColumn) + kSide * (row - shiftRow))] = 'X';
            }
        }
        return KeepResult(std::make_unique<StringDataTypeNode>(moved));
    }
    return KeepResult(nullptr);
}

} // namespace KruspCore
