#pragma once

#include <string>
#include <vector>

#include "game/core/pickers/IGemPicker.h"

namespace KruspCore {

class Board;
class KruspLogic;

// A picker that sweeps the eligible cells of its mask in a fixed direction, without randomness:
// lane by lane (a column or a row of the mask that holds an eligible cell), and inside a lane from
// its first cell on. Every eligible cell comes up exactly once per Prepare, also when the board
// cell is empty (then the pick gives none but the cell is used up); after the last one every pick
// gives none until Prepare rewinds the sweep.
//
// The mask is as wide as its first row; a cell missing from a shorter row counts as excluded.
class CustomGemPicker : public IGemPicker {
public:
    explicit CustomGemPicker(KruspLogic* logic);

    void AddRow(const Row& row) override { m_rows.push_back(row); }
    Gem* Pick() override;
    std::string GetName() const override { return "CustomGemPicker"; }
    void Prepare() override;

    // Rows with an eligible cell, ascending.
    virtual void BuildCandidateRows();
    // Columns (up to the first row's width) with an eligible cell in some row, ascending.
    virtual void BuildCandidateColumns();

    const std::vector<int>& GetCandidateRows() const { return m_candidateRows; }
    const std::vector<int>& GetCandidateColumns() const { return m_candidateColumns; }
    int GetLanePosition() const { return m_lane; }
    int GetOffset() const { return m_offset; }

protected:
    // Lanes are columns (swept top down) rather than rows (swept left to right).
    virtual bool SweepsColumns() const = 0;
    // +1 sweeps the lanes in ascending order, -1 in descending order.
    virtual int LaneStep() const = 0;

private:
    int Width() const { return m_rows.empty() ? 0 : static_cast<int>(m_rows.front().size()); }
    bool IsEligibleCell(int row, int column) const;
    const std::vector<int>& Lanes() const { return SweepsColumns() ? m_candidateColumns : m_candidateRows; }

    std::vector<Row> m_rows;
    std::vector<int> m_candidateRows;
    std::vector<int> m_candidateColumns;
    Board* m_board = nullptr;
    int m_lane = 0;
    int m_offset = 0;
};

// Columns left to right, each from the top row down.
class CustomGemPickerLtoR : public CustomGemPicker {
public:
    using CustomGemPicker::CustomGemPicker;

protected:
    bool SweepsColumns() const override { return true; }
    int LaneStep() const override { return 1; }
};

// Columns right to left, each from the top row down.
class CustomGemPickerRtoL : public CustomGemPicker {
public:
    using CustomGemPicker::CustomGemPicker;

protected:
    bool SweepsColumns() const override { return true; }
    int LaneStep() const override { return -1; }
};

// Rows top down, each from the left column on.
class CustomGemPickerTtoB : public CustomGemPicker {
public:
    using CustomGemPicker::CustomGemPicker;

protected:
    bool SweepsColumns() const override { return false; }
    int LaneStep() const override { return 1; }
};

// Rows bottom up, each from the left column on.
class CustomGemPickerBtoT : public CustomGemPicker {
public:
    using CustomGemPicker::CustomGemPicker;

protected:
    bool SweepsColumns() const override { return false; }
    int LaneStep() const override { return -1; }
};

}  // namespace KruspCore
