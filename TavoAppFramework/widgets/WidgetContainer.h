#pragma once

#include <cstdint>
#include <list>

#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/widgets/WidgetTypes.h"

namespace Tavo {

class Graphics;
class Widget;
class WidgetManager;

// The part shared by every widget and the manager: the ordered child list, the rectangle,
// the dirty flag, the flag masks and the three tree walks (update, frame-time update, draw).
//
// Children are sorted by ascending priority (higher draws later and is hit-tested first),
// equal priorities in insertion order. The list never owns its children: their owners
// delete them, after removing them. The update walks keep a cursor in the list so the
// widgets they visit may remove or reorder any child (themselves included) while it runs.
class WidgetContainer {
public:
    using ChildList = std::list<Widget*>;

    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    virtual ~WidgetContainer();

    virtual TRect<int> GetRect() const;
    // Strict overlap of the two rectangles (touching edges do not overlap).
    virtual bool Intersects(const WidgetContainer* other) const;
    virtual void AddWidget(Widget* w);
    virtual void RemoveWidget(Widget* w);
    virtual bool HasWidget(const Widget* w) const;
    // The manager drops its references to w; nothing for other containers.
    virtual void DisableWidget(Widget* w) { (void)w; }
    // Removes every child top-down; deleteThem deletes each one after it left.
    virtual void RemoveAllWidgets(bool deleteThem = false, bool recursive = false);
    virtual void SetFocus(Widget* w) { (void)w; }
    // True when a is met before b in a depth-first walk of this subtree in drawing order.
    virtual bool IsBelow(const Widget* a, const Widget* b) const;
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* w);
    virtual void BringToBack(Widget* w);
    virtual void PutBehind(Widget* w, Widget* ref);
    virtual void PutInFront(Widget* w, Widget* ref);
    virtual WidgetPoint GetAbsPos() const;
    virtual WidgetPoint GetPos() const { return {mX, mY}; }
    virtual void MarkDirty();
    virtual void MarkDirtyFull();
    virtual void MarkDirtyFullChild(WidgetContainer* child);
    virtual void MarkDirtyChild(WidgetContainer* child);
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);
    virtual void Update() { ++mUpdateCount; }
    virtual void UpdateAll(ModalFlagSet* set);
    virtual void UpdateF(float frac) { (void)frac; }
    virtual void UpdateFAll(ModalFlagSet* set, float frac);
    virtual void Draw(Graphics* g) { (void)g; }
    virtual void DrawAll(ModalFlagSet* set, Graphics* g);
    virtual void NotifyAll();
    virtual void Notify() {}

    // Hit testing with (x, y) in this container's coordinates; the result's local point goes
    // to localX/localY when given. Children are searched before their parent.
    Widget* FindWidgetAt(int x, int y, int flags, bool* found, int* localX, int* localY);

    const ChildList& GetChildren() const { return mChildren; }
    WidgetManager* GetManager() const { return mManager; }
    WidgetContainer* GetParent() const { return mParent; }

    WidgetManager* mManager = nullptr;
    WidgetContainer* mParent = nullptr;
    std::int64_t mLastUpdatedTick = 0;
    int mUpdateCount = 0;
    bool mDirty = false;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;
    bool mClips = true;
    FlagChange mFlags;  // this container's add/remove masks
    int mOverlayThreshold = 0;
    int mPriority = 0;

protected:
    ChildList mChildren;
    ChildList::iterator mUpdateCursor;
    bool mUpdateCursorMoved = false;

    ChildList::iterator FindChild(const Widget* w);
    void InsertChild(ChildList::iterator hint, Widget* w);
    void UnlinkChild(ChildList::iterator it);
    void ReleaseFromManager(Widget* w);
    void PutNextTo(Widget* w, Widget* ref, bool after);
    template <typename Visit>
    void WalkChildren(ModalFlagSet* set, Visit visit);
    void Reinsert(Widget* w, ChildList::iterator hintAfterUnlink, bool hintIsEnd);
    // 1 when a is met first, 2 when b is, 0 when neither.
    int BelowSearch(const Widget* a, const Widget* b) const;
};

} // namespace Tavo
