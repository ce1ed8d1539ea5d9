/*
 * Keeps an ordered list of item widgets and stacks them inside the scroll view's inner container.
 * _items holds the order while the container holds the same widgets as children, so insertions and
 * removals update both and then force a layout. PageView builds on this with items as wide as the
 * view: showing a page means moving the container to minus index times the width, either at once
 * or through the automatic scroll.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/EventDispatcher.h"

namespace cocos2d {
namespace ui {

ListView* ListView::create()
{
    return InitAndAutorelease(new ListView());
}

bool ListView::init()
{
    return ScrollView::init();
}

ListView::~ListView()
{
    if (_model) _model->release();
}

Widget* ListView::createCloneInstance()
{
    return ListView::create();
}

void ListView::copySpecialProperties(Widget* model)
{
    ScrollView::copySpecialProperties(model);
    auto* list = dynamic_cast<ListView*>(model);
    if (!list) return;
    setItemModel(list->_model);
    setItemsMargin(list->_itemsMargin);
    setGravity(list->_gravity);
}

// Clones go through pushBackCustomItem() so that they enter _items as well as the inner container.
void ListView::copyClonedWidgetChildren(Widget* model)
{
    auto* list = dynamic_cast<ListView*>(model);
    if (!list) return;
    for (Widget* item : list->_items)
        if (Widget* copy = item->clone()) pushBackCustomItem(copy);
}

void ListView::setItemModel(Widget* model)
{
    // Retaining before releasing keeps the widget alive when the same model is set again.
    if (model) model->retain();
    if (_model) _model->release();
    _model = model;
}

void ListView::pushBackDefaultItem()
{
    if (_model) pushBackCustomItem(_model->clone());
}

void ListView::pushBackCustomItem(Widget* item)
{
    insertCustomItem(item, static_cast<ssize_t>(_items.size()));
}

// Ignores null, a widget that already has a parent and one already in the list. The index is
// clamped: with 3 items, -1 inserts at the front and 99 appends.
void ListView::insertCustomItem(Widget* item, ssize_t index)
{
    if (!item || item->getParent() || _items.contains(item)) return;
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(_items.size()));
    _items.insert(static_cast<size_t>(index), item);
    ScrollView::addChild(item, item->getLocalZOrder(), item->getName());
    forceDoLayout();
}

void ListView::removeItem(ssize_t index)
{
    if (Widget* item = getItem(index)) removeChild(item, true);
}

void ListView::removeAllItems()
{
    removeAllChildrenWithCleanup(true);
}

void ListView::removeChild(Node* child, bool cleanup)
{
    // The widget leaves _items before the layout runs, so the remaining items close the gap.
    if (auto* widget = dynamic_cast<Widget*>(child)) _items.eraseObject(widget);
    ScrollView::removeChild(child, cleanup);
    forceDoLayout();
}

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    _items.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    forceDoLayout();
}

Widget* ListView::getItem(ssize_t index) const
{
    // A negative index is caught before the cast, which would turn it into a huge unsigned one.
    return index < 0 ? nullptr : _items.at(static_cast<size_t>(index));
}

ssize_t ListView::getIndex(Widget* item) const
{
    return _items.getIndex(item);
}

void ListView::setItemsMargin(float margin)
{
    _itemsMargin = std::max(0.0f, margin);
    forceDoLayout();
}

void ListView::setGravity(Gravity gravity)
{
    _gravity = gravity;
    forceDoLayout();
}

// Measures the items, sizes the inner container to fit, then places them from the top or the left.
// Vertical items of height 40, 60 and 40 with margin 10 total 160; with anchor y 0 in a lower view
// they land at y 120, 50 and 0. Every direction except HORIZONTAL stacks vertically.
void ListView::doLayout()
{
    if (!_doLayoutDirty) return;
    _doLayoutDirty = false;
    const bool vertical = _direction != Direction::HORIZONTAL;
    float total = 0.0f;
    for (Widget* item : _items) {
        Size size = item->getBoundingBox().size;
        total += vertical ? size.height : size.width;
    }
    // The empty check matters: size() - 1 is unsigned and would wrap around at zero items.
    if (!_items.empty()) total += _itemsMargin * static_cast<float>(_items.size() - 1);
    Size inner = getInnerContainerSize();
    setInnerContainerSize(vertical ? Size(inner.width, total) : Size(total, inner.height));
    // Read again because the container never gets smaller than the view. Items totalling 160 in a
    // view 200 high start from 200, so a short list hangs from the top.
    inner = getInnerContainerSize();

    float cursor = vertical ? inner.height : 0.0f;
    for (Widget* item : _items) {
        Size size = item->getBoundingBox().size;
        Vec2 anchor = item->getAnchorPoint();
        Vec2 position = item->getPosition();
        if (vertical) {
            cursor -= size.height;
            position.y = cursor + anchor.y * size.height;
            cursor -= _itemsMargin;
            // Gravity acts across the stack only. A value meant for the other axis falls to
            // default and leaves that coordinate alone.
            switch (_gravity) {
            case Gravity::LEFT: position.x = anchor.x * size.width; break;
            case Gravity::RIGHT: position.x = inner.width - (1 - anchor.x) * size.width; break;
            case Gravity::CENTER_HORIZONTAL: position.x = inner.width / 2 + (anchor.x - 0.5f) * size.width; break;
            default: break;
            }
        } else {
            position.x = cursor + anchor.x * size.width;
            cursor += size.width + _itemsMargin;
            switch (_gravity) {
            case Gravity::BOTTOM: position.y = anchor.y * size.height; break;
            case Gravity::TOP: position.y = inner.height - (1 - anchor.y) * size.height; break;
            case Gravity::CENTER_VERTICAL: position.y = inner.height / 2 + (anchor.y - 0.5f) * size.height; break;
            default: break;
            }
        }
        item->setPosition(position);
    }
}

// --- PageView

PageView* PageView::create()
{
    return InitAndAutorelease(new PageView());
}

bool PageView::init()
{
    if (!ListView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    // Set directly, as there are no pages to arrange yet.
    _gravity = Gravity::CENTER_VERTICAL;
    return true;
}

Widget* PageView::createCloneInstance()
{
    return PageView::create();
}

void PageView::copySpecialProperties(Widget* model)
{
    ListView::copySpecialProperties(model);
    auto* view = dynamic_cast<PageView*>(model);
    if (!view) return;
    _scrollTime = view->_scrollTime;
    _customThreshold = view->_customThreshold;
    _pageCallback = view->_pageCallback;
}

void PageView::addPage(Widget* page)
{
    insertPage(page, static_cast<int>(_items.size()));
}

void PageView::insertPage(Widget* page, int index)
{
    if (!page) return;
    // Resized before insertion so that the layout measures the page at full width, which pageX()
    // relies on.
    page->setContentSize(_contentSize);
    insertCustomItem(page, index);
    if (_currentPage < 0) _currentPage = 0;
}

void PageView::removePage(Widget* page)
{
    removeChild(page, true);
    // Keeps the index inside the list: on page 2 of three, a removal moves it to 1, and removing
    // the sole page gives -1, the value of an empty view.
    if (_currentPage >= static_cast<ssize_t>(_items.size())) _currentPage = static_cast<ssize_t>(_items.size()) - 1;
}

// With a view 320 wide, page 2 is shown at x -640.
float PageView::pageX(ssize_t index) const
{
    return -static_cast<float>(index) * _contentSize.width;
}

void PageView::doLayout()
{
    // Read first, since ListView::doLayout() clears the flag. The container snaps to the current
    // page only when no drag or automatic scroll is moving it.
    bool relayout = _doLayoutDirty;
    ListView::doLayout();
    if (relayout && _currentPage >= 0 && !_autoScrolling && !_scrolling)
        _innerContainer->setPosition(clampInnerPosition(Vec2(pageX(_currentPage), 0)));
}

void PageView::setCurrentPageIndex(ssize_t index)
{
    if (_items.empty()) return;
    _currentPage = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(_items.size()) - 1);
    // The container needs its full width first, or the clamp would cut the target short.
    forceDoLayout();
    _innerContainer->setPosition(clampInnerPosition(Vec2(pageX(_currentPage), 0)));
}

void PageView::scrollToItem(ssize_t index)
{
    scrollToItem(index, _scrollTime);
}

void PageView::scrollToItem(ssize_t index, float seconds)
{
    if (_items.empty()) return;
    // This layout may snap the container to _currentPage, so it runs before the index changes;
    // otherwise it would jump to the target and leave nothing to animate.
    forceDoLayout();
    _currentPage = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(_items.size()) - 1);
    // Raised before the scroll starts, because a duration of 0 finishes inside
    // startAutoScrollTo().
    _turnPending = true;
    startAutoScrollTo(Vec2(pageX(_currentPage), getInnerContainerPosition().y), seconds, true);
}

void PageView::handleReleaseLogic(Touch* touch)
{
    // Read before the base call, which ends the drag and clears _scrolling.
    bool dragged = _scrolling;
    ListView::handleReleaseLogic(touch);
    if (!dragged || _items.empty()) return;
    float threshold = _customThreshold > 0 ? _customThreshold : _contentSize.width / 2;
    // With pages 320 wide and page 1 current (x -320), a container at -500 gives -180, past the
    // default threshold of 160, so page 2 is next. A shorter drag returns to page 1, and
    // scrollToItem() clamps a target beyond either end.
    float offset = getInnerContainerPosition().x - pageX(_currentPage);
    ssize_t target = _currentPage;
    if (offset < -threshold) ++target;  // dragged left: the next page
    if (offset > threshold) --target;
    scrollToItem(target);
}

void PageView::onAutoScrollFinished()
{
    // A bounce back from an edge also ends here, so only scrolls begun by scrollToItem() report.
    // The flag is cleared before the callback, which may start another turn.
    if (!_turnPending) return;
    _turnPending = false;
    if (_pageCallback) {
        auto callback = _pageCallback;
        callback(this, EventType::TURNING);
    }
}

} // namespace ui
} // namespace cocos2d
