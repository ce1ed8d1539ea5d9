/*
 * Shows a long vertical list with a limited pool of cells that are reused as the content scrolls.
 * The observer creates the cells and fills them; _cells and _cellRows run in parallel, the second
 * holding the row each cell shows, or -1 for none. Changes of size, item count or position end in
 * refreshCells, which places the pool from the first row in view downwards. An observer and a
 * positive item height are needed before any cell is made.
 */
#include "engine/ui/UIScrollViewExtended.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {
namespace ui {

UIScrollViewExtended* UIScrollViewExtended::create()
{
    return InitAndAutorelease(new UIScrollViewExtended());
}

bool UIScrollViewExtended::init()
{
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

UIScrollViewExtended::~UIScrollViewExtended() = default;

void UIScrollViewExtended::setItemSize(const Size& size)
{
    _itemSize = size;
    createCells();
    refreshCells(true);
}

void UIScrollViewExtended::createCells()
{
    if (!_observer || !(_itemSize.height > 0)) return;
    // A 500 point view with 60 point rows needs 9 cells to cover it, plus the spares. The pool
    // only grows; a smaller view keeps its cells.
    const int wanted = static_cast<int>(std::ceil(_contentSize.height / _itemSize.height)) + _spares;
    // Bounded: a tiny row height must not make thousands of nodes.
    const int limit = std::min(wanted, 512);
    while (static_cast<int>(_cells.size()) < limit) {
        Node* cell = _observer->CreateCell();
        // An observer that returns null ends the filling, and the list works with the cells made
        // so far.
        if (!cell) break;
        _cells.pushBack(cell);
        _cellRows.push_back(-1);
        cell->setVisible(false);
        addChild(cell);
    }
}

void UIScrollViewExtended::setItemCount(int count)
{
    _itemCount = std::max(0, count);
    const float height = _itemSize.height * static_cast<float>(_itemCount);
    setInnerContainerSize(Size(getInnerContainerSize().width, height));
    // Forced, because the data behind an unchanged row number may be different now.
    refreshCells(true);
    if (_observer) _observer->OnReloaded();
}

void UIScrollViewExtended::setInnerContainerPosition(const Vec2& position, bool refresh)
{
    _refreshing = true;  // the move itself must not rebind before the position is final
    ScrollView::setInnerContainerPosition(position);
    _refreshing = false;
    // Without refresh the cells keep their old rows and places until the next refresh.
    if (refresh) refreshCells(false);
}

int UIScrollViewExtended::getCellIndex(Node* cell) const
{
    long i = _cells.getIndex(cell);
    // Gives -1 both for a node outside the pool and for a pooled cell that shows no row.
    return i < 0 ? -1 : _cellRows[static_cast<size_t>(i)];
}

void UIScrollViewExtended::onInnerContainerMoved()
{
    if (!_refreshing) refreshCells(false);
}

void UIScrollViewExtended::onSizeChanged()
{
    ScrollView::onSizeChanged();
    // The view can be resized before an item size is set, when there are no rows to lay out.
    if (_itemSize.height > 0) {
        createCells();
        refreshCells(true);
    }
}

void UIScrollViewExtended::refreshCells(bool force)
{
    if (_cells.empty() || !(_itemSize.height > 0)) return;
    const float innerHeight = getInnerContainerSize().height;
    // The inner-container y at the top edge of the view, measured down from the container's top.
    const float fromTop = innerHeight - (-getInnerContainerPosition().y + _contentSize.height);
    // With an inner height of 1000, a view of 300 and y at -580, fromTop is 120, so 60 point rows
    // start at row 2. Pulling past the top makes it negative, hence the clamp to 0.
    const int first = std::max(0, static_cast<int>(std::floor(fromTop / _itemSize.height)));
    for (size_t i = 0; i < _cells.size(); ++i) {
        Node* cell = _cells.at(i);
        const int row = first + static_cast<int>(i);
        if (row >= _itemCount) {
            cell->setVisible(false);
            // Forgetting the row makes the cell bind again when it is next used.
            _cellRows[i] = -1;
            continue;
        }
        cell->setVisible(true);
        const Vec2 anchor = cell->getAnchorPoint();
        const Size size = cell->getContentSize();
        // Rows count down from the top while y grows upwards: row 2 above has its bottom edge at
        // 820. The anchor terms put the cell's lower left corner there whatever its anchor.
        cell->setPosition(Vec2(anchor.x * size.width,
                               innerHeight - _itemSize.height * static_cast<float>(row + 1) + anchor.y * size.height));
        if (force || _cellRows[i] != row) {
            // Stored before the call, so getCellIndex already gives the new row inside UpdateCell.
            _cellRows[i] = row;
            if (_observer) _observer->UpdateCell(this, row, cell);
        }
    }
}

} // namespace ui
} // namespace cocos2d
