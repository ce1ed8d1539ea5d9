/*
 * Picks a gem in two steps: one draw chooses among the rows that Prepare collected, a second among
 * that row's eligible cells. Rows added after Prepare stay out of the choice until it runs again.
 * Both draws come from the picker's own stream, seeded once at construction, so successive picks
 * continue one sequence.
 */
#include "game/core/pickers/RandomGemPicker.h"

#include <cmath>
#include <cstdio>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/random/KruspRandom.h"

namespace KruspCore {

RandomGemPicker::RandomGemPicker(KruspLogic* logic)
    : m_board(logic != nullptr ? logic->GetBoard() : nullptr),
      m_logic(logic),
      m_stream(std::make_unique<KruspRandom>(logic != nullptr ? logic->GetErrorLogger() : nullptr)) {
    // Without a logic the seed is 0, which the Mersenne Twister replaces by 4357.
    m_stream->Seed(logic != nullptr ? logic->GetGameSeed() : 0);
}

RandomGemPicker::~RandomGemPicker() = default;

void RandomGemPicker::BuildCandidateRows() { m_candidateRows = RowsWithEligibleCell(m_rows); }

Gem* RandomGemPicker::Pick() {
    // Drawn before the empty check, so a pick without candidate rows still uses up one draw.
    const float r1 = m_stream->NextFloatInRange(0.0f, 1.0f);
    if (m_candidateRows.empty()) return nullptr;

    const size_t n = m_candidateRows.size();
    const float rowPick = std::floor(r1 * static_cast<float>(n - 1));
    size_t k = rowPick > 0.0f ? static_cast<size_t>(rowPick) : 0;
    if (k >= n) k = n - 1;  // cannot happen with a draw in [0, 1]; keeps the index in the list
    const int row = m_candidateRows[k];
    if (m_logic != nullptr && m_logic->KeepsReplayLog()) {
        m_logic->LogReplay("\nREPLAY : RandomGemPicker rowId : " + std::to_string(row));
    }

    std::vector<int> columns;
    const Row& cells = m_rows[static_cast<size_t>(row)];
    for (size_t c = 0; c < cells.size(); ++c) {
        if (IsEligible(cells[c])) columns.push_back(static_cast<int>(c));
    }
    const int m = static_cast<int>(columns.size());

    const float r2 = m_stream->NextFloatInRange(0.0f, 1.0f);
    // With m = 3, r2 = 0.4 gives floor(0.8) + 1 = 1, the second eligible cell. With m = 1, p is 1,
    // which the range check below turns into null.
    const float p = std::floor(r2 * static_cast<float>(m - 1)) + 1.0f;
    if (m_logic != nullptr && m_logic->KeepsReplayLog()) {
        char text[64];
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(p));
        m_logic->LogReplay(std::string("\nREPLAY : RandomGemPicker columnId : ") + text);
    }
    if (m == 0 || p < 0.0f || p >= static_cast<float>(m)) return nullptr;
    if (m_board == nullptr) return nullptr;
    return m_board->GetGem(row, columns[static_cast<size_t>(p)]);
}

}  // namespace KruspCore
