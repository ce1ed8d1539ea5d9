#pragma once

#include "engine/ui/ScrollView.h"

namespace cocos2d {
namespace ui {

class UIScrollViewExtended;

// What a recycling list asks of its owner.
//
// Names: the screens call these CreateCell / UpdateCell / OnReloaded (some describe them as
// "create item" and "update item"); the cell names are the ones declared here.
class MUIScrollViewObserver {
public:
    virtual ~MUIScrollViewObserver() = default;
    // A new row node (the list retains it); null stops the list from growing its pool.
    virtual Node* CreateCell() = 0;
    // Called once after every reload, when the shown rows have been filled.
    virtual void OnReloaded() {}
    // Fill a row node for a row index.
    virtual void UpdateCell(UIScrollViewExtended* list, int index, Node* cell) = 0;
};

// A vertical scroll view that keeps only as many row nodes as fill the view plus a few spares,
// and rebinds them to row indexes as the list scrolls. Row 0 is at the top.
class UIScrollViewExtended : public ScrollView {
public:
    static UIScrollViewExtended* create();
    bool init() override;

    // Not retained: the observer is normally the screen that owns the list.
    void setObserver(MUIScrollViewObserver* observer) { _observer = observer; }
    void setSpareItemCount(int spares) { _spares = spares < 0 ? 0 : spares; }
    // Sizes the rows and creates the pool of row nodes through the observer.
    void setItemSize(const Size& size);
    const Size& getItemSize() const { return _itemSize; }
    // Sets the number of rows and reloads: the inner container takes the rows' height, the
    // shown rows are filled, then the observer's OnReloaded runs.
    void setItemCount(int count);
    int getItemCount() const { return _itemCount; }
    // The row nodes alive now.
    const Vector<Node*>& getItems() const { return _cells; }
    using ScrollView::setInnerContainerPosition;
    void setInnerContainerPosition(const Vec2& position, bool refresh);
    // Row index bound to a cell, -1 when it shows none.
    int getCellIndex(Node* cell) const;

    ~UIScrollViewExtended() override;

protected:
    UIScrollViewExtended() = default;
    void onInnerContainerMoved() override;
    void onSizeChanged() override;
    void createCells();
    void refreshCells(bool force);

    MUIScrollViewObserver* _observer = nullptr;
    Size _itemSize;
    int _itemCount = 0;
    int _spares = 2;
    Vector<Node*> _cells;
    std::vector<int> _cellRows;
    bool _refreshing = false;
};

} // namespace ui
} // namespace cocos2d
