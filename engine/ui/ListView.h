#pragma once

#include <functional>

#include "engine/ui/ScrollView.h"

namespace cocos2d {
namespace ui {

// A scroll view whose widget children are items stacked in order (top to bottom, or left to
// right) with a margin between them; the inner container grows to hold them all. Items are
// arranged again at once whenever the list changes, so headless code sees final positions.
class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();
    bool init() override;

    // The widget that pushBackDefaultItem() clones (retained).
    void setItemModel(Widget* model);
    void pushBackDefaultItem();
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    Vector<Widget*>& getItems() { return _items; }
    // -1 when the widget is not an item.
    ssize_t getIndex(Widget* item) const;
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setGravity(Gravity gravity);
    void refreshView() { forceDoLayout(); }

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    ~ListView() override;

protected:
    ListView() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void doLayout() override;

    Vector<Widget*> _items;
    Widget* _model = nullptr;  // retained
    float _itemsMargin = 0.0f;
    Gravity _gravity = Gravity::CENTER_HORIZONTAL;
};

// A horizontal list of full-size pages that snaps to a page when a drag ends: a drag past the
// threshold (half the page width unless set) turns to the next or previous page. Every turn,
// by drag or by scrollToItem, reports TURNING once the scroll has come to rest.
class PageView : public ListView {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static PageView* create();
    bool init() override;

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    ssize_t getCurrentPageIndex() const { return _currentPage; }
    // Jumps without animation (and reports no turn).
    void setCurrentPageIndex(ssize_t index);
    // Animated over the scroll time; a turn is reported when it ends.
    void scrollToItem(ssize_t index);
    void scrollToItem(ssize_t index, float seconds);
    void scrollToPage(ssize_t index) { scrollToItem(index); }
    void setAutoScrollTime(float seconds) { _scrollTime = seconds > 0 ? seconds : 0; }
    float getAutoScrollTime() const { return _scrollTime; }
    void setCustomScrollThreshold(float threshold) { _customThreshold = threshold; }
    float getCustomScrollThreshold() const { return _customThreshold; }
    void addEventListener(const ccPageViewCallback& callback) { _pageCallback = callback; }

protected:
    PageView() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void doLayout() override;
    void handleReleaseLogic(Touch* touch) override;
    void onAutoScrollFinished() override;
    float pageX(ssize_t index) const;

    ssize_t _currentPage = -1;
    float _scrollTime = 0.3f;
    float _customThreshold = 0.0f;
    bool _turnPending = false;
    ccPageViewCallback _pageCallback;
};

} // namespace ui
} // namespace cocos2d
