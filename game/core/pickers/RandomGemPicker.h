#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/pickers/IGemPicker.h"
#include "game/core/support/IDeletable.h"

namespace KruspCore {

class Board;
class KruspLogic;
class KruspRandom;

// Picks a random eligible cell of its mask from a private stream seeded with the round's seed, so
// a finisher replays with the round. Two draws per pick, row then cell, each followed by a trace
// line.
//
// The row is chosen as floor(r x (n - 1)) among n candidate rows and the cell as
// floor(r x (m - 1)) + 1 among m eligible cells: the last candidate row comes up only when it is
// the only one (or on a draw of exactly 1.0), the first eligible cell of a row never does, and a
// row with a single eligible cell gives no gem. Recorded finishers depend on these exact choices.
class RandomGemPicker : public IDeletable, public IGemPicker {
public:
    explicit RandomGemPicker(KruspLogic* logic);
    ~RandomGemPicker() override;

    virtual void BuildCandidateRows();

    void AddRow(const Row& row) override { m_rows.push_back(row); }
    Gem* Pick() override;
    std::string GetName() const override { return "RandomGemPicker"; }
    void Prepare() override { BuildCandidateRows(); }

    const std::vector<int>& GetCandidateRows() const { return m_candidateRows; }
    KruspRandom* GetStream() const { return m_stream.get(); }

private:
    std::vector<Row> m_rows;
    std::vector<int> m_candidateRows;
    Board* m_board = nullptr;
    KruspLogic* m_logic = nullptr;
    std::unique_ptr<KruspRandom> m_stream;
};

}  // namespace KruspCore
