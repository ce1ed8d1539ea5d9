#pragma once

// Which page of the spin-board popup shows, and which showed before. Every change of the
// current page sends message 154 with a pointer to this record.

#include <cstdint>

namespace Tavo {

// 0 none, 1 regular board, 2 premium board, 3 premium-board preview, 4 board view after a tap
// to claim, 5 loader page (loading, no internet or information).
using SpinBoardState = int32_t;

class SpinBoardPageState {
public:
    void Clear() { m_page = m_previous = 0; }
    // The previous page always becomes the current one first; 154 only when the page changes
    // (so after two equal sets both fields hold that page).
    void SetPage(SpinBoardState page);
    // Board type 0 gives page 1, type 1 page 2, anything else page 0.
    void SetPageFromBoardType(int32_t type);
    SpinBoardState GetPage() const { return m_page; }
    SpinBoardState GetPreviousPage() const { return m_previous; }

private:
    SpinBoardState m_page = 0;
    SpinBoardState m_previous = 0;
};

} // namespace Tavo
