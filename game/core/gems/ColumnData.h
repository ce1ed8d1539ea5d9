#pragma once

namespace KruspCore {

// The move id and match number last seen in one board column; lets dudu that fall into or spawn
// above a collapsing column inherit the credit of the matches below them.
class ColumnData {
public:
    ColumnData() = default;
    virtual ~ColumnData() = default;

    virtual void Reset() {
        moveId = -1;
        matchNumber = -1;
    }

    int moveId = -1;
    int matchNumber = -1;
};

}  // namespace KruspCore
