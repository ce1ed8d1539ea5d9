#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace KruspCore {

class Gem;

// Chooses, one at a time, dudu already on the board for an end-of-round finisher step.
//
// A picker is given its mask pattern row by row (row 0 is the board's top row, cell c of a row is
// column c); a cell is excluded when it is exactly "0", every other cell (the empty one included)
// is eligible. Calling order: AddRow for each row, Prepare, then any number of Pick calls.
class IGemPicker {
public:
    using Row = std::vector<std::string>;

    virtual ~IGemPicker() = default;

    virtual void AddRow(const Row& row) = 0;
    // The next gem, or null.
    virtual Gem* Pick() = 0;
    virtual std::string GetName() const = 0;
    // Derives the candidate lists and (for the sweeping pickers) rewinds the sweep.
    virtual void Prepare() = 0;
    // Nothing, for every picker.
    virtual void Idle() {}

    static bool IsEligible(const std::string& cell) { return cell != "0"; }
    // The indices, in order, of the rows with at least one eligible cell.
    static std::vector<int> RowsWithEligibleCell(const std::vector<Row>& rows) {
        std::vector<int> out;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (const std::string& cell : rows[r]) {
                if (IsEligible(cell)) {
                    out.push_back(static_cast<int>(r));
                    break;
                }
            }
        }
        return out;
    }
};

}  // namespace KruspCore
