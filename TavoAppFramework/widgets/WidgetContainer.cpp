/*
 * Keeps the widget tree in order and walks it to update, draw, hit-test and mark dirty. Adding a
 * child sets its parent and passes the manager down the subtree; removing it makes the manager
 * forget the subtree before the links are cut. Dirty marks climb to the root, which alone works
 * out which of its children overlap. The update and draw walks share a ModalFlagSet: each
 * container applies its masks on the way down and restores them on the way up, while reachedModal
 * stays set once the base modal has been met.
 */
#include "TavoAppFramework/widgets/WidgetContainer.h"

#include <algorithm>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace Tavo {

// mChildren is declared before the cursor and so is already built here. A cursor at end() means
// that no walk is in progress.
WidgetContainer::WidgetContainer() : mUpdateCursor(mChildren.end()) {}

WidgetContainer::~WidgetContainer() = default;

TRect<int> WidgetContainer::GetRect() const { return TRect<int>(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Intersects(const WidgetContainer* other) const {
    if (other->mX + other->mWidth <= mX || other->mY + other->mHeight <= mY ||
        other->mX >= mX + mWidth)
        return false;
    return other->mY < mY + mHeight;
}

WidgetContainer::ChildList::iterator WidgetContainer::FindChild(const Widget* w) {
    return std::find(mChildren.begin(), mChildren.end(), w);
}

bool WidgetContainer::HasWidget(const Widget* w) const {
    return std::find(mChildren.begin(), mChildren.end(), w) != mChildren.end();
}

// Inserts w near the hint without breaking the priority order. From end() it lands after its
// equals: priority 0 added to 0, 0, 5 steps back over the 5 and becomes third. From begin() it
// moves forward past lower priorities and lands before its equals.
void WidgetContainer::InsertChild(ChildList::iterator hint, Widget* w) {
    const int p = w->mPriority;
    auto it = hint;
    if (it != mChildren.end()) {
        while (it != mChildren.end() && (*it)->mPriority < p)
            ++it;
        if (it != mChildren.end() && ((*it)->mPriority == p || it == mChildren.begin())) {
            mChildren.insert(it, w);
            return;
        }
    }
    while (it != mChildren.begin()) {
        auto prev = std::prev(it);
        if ((*prev)->mPriority > p)
            it = prev;
        else
            break;
    }
    mChildren.insert(it, w);
}

void WidgetContainer::UnlinkChild(ChildList::iterator it) {
    // Erasing a list node invalidates iterators to that node, so the cursor steps off it first.
    // The flag tells WalkChildren that the cursor already stands on the next child.
    if (it == mUpdateCursor) {
        ++mUpdateCursor;
        mUpdateCursorMoved = true;
    }
    mChildren.erase(it);
}

// Null and existing children are ignored. Only this list is checked, so take the widget out of its
// old parent first.
void WidgetContainer::AddWidget(Widget* w) {
    if (w == nullptr || HasWidget(w))
        return;
    InsertChild(mChildren.end(), w);
    // Both links must be set before the calls below: dirty marks climb through mParent, and the
    // hooks may use the manager.
    w->mManager = mManager;
    w->mParent = this;
    if (mManager != nullptr) {
        w->AddedToManager(mManager);
        w->MarkDirtyFull();
        mManager->RefreshMouseOver();
    }
    MarkDirty();
}

// Detaches the subtree from the bottom up, so descendants leave while the links above them still
// hold. WillBeRemoved is called even without a manager. The children are iterated directly, so a
// removal handler must not change the child list of the widget being released.
void WidgetContainer::ReleaseFromManager(Widget* w) {
    w->WillBeRemoved();
    WidgetManager* manager = w->mManager;
    if (manager == nullptr)
        return;
    for (Widget* child : w->mChildren)
        w->ReleaseFromManager(child);
    manager->DisableWidget(w);
    manager->ForgetInModalLayers(w);
    w->RemovedFromManager(manager);
    // w is still linked to its parent here, so the mark climbs and the area it covered gets
    // repainted.
    w->MarkDirtyFullChild(w);
    // Handled separately because DisableWidget does not touch the gamepad focus.
    if (manager->GetGamepadFocus() == w)
        manager->SetGamepadFocus(nullptr, 0);
    w->mManager = nullptr;
}

// Takes w out without deleting it; it stays with its owner. A widget that is not a child is
// ignored.
void WidgetContainer::RemoveWidget(Widget* w) {
    auto it = FindChild(w);
    if (it == mChildren.end())
        return;
    ReleaseFromManager(w);
    w->mParent = nullptr;
    // Searched for again because the release handlers have run since, and a reorder there would
    // have replaced the list node.
    UnlinkChild(FindChild(w));
}

// Restarts from the front each time, since removal handlers may change the list. With both flags
// set, grandchildren are deleted before their parent; deleteThem alone leaves them undeleted.
void WidgetContainer::RemoveAllWidgets(bool deleteThem, bool recursive) {
    while (!mChildren.empty()) {
        Widget* c = mChildren.front();
        RemoveWidget(c);
        // A widget whose removal handler re-added itself would loop forever: unlink it.
        if (!mChildren.empty() && mChildren.front() == c)
            UnlinkChild(mChildren.begin());
        if (recursive)
            c->RemoveAllWidgets(deleteThem, true);
        if (deleteThem)
            delete c;
    }
}

// A widget is tested before its own children, so a parent counts as below its descendants. When a
// and b are the same widget, the answer is 1.
int WidgetContainer::BelowSearch(const Widget* a, const Widget* b) const {
    for (const Widget* c : mChildren) {
        if (c == nullptr)
            break;
        if (c == a)
            return 1;
        if (c == b)
            return 2;
        if (int r = c->BelowSearch(a, b))
            return r;
    }
    return 0;
}

bool WidgetContainer::IsBelow(const Widget* a, const Widget* b) const {
    return BelowSearch(a, b) == 1;
}

void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* c : mChildren) {
        // Set beforehand so that the child's own MarkDirty returns at once in MarkDirtyChild,
        // which spares an overlap search for each child.
        c->mDirty = true;
        c->MarkAllDirty();
    }
}

void WidgetContainer::Reinsert(Widget* w, ChildList::iterator hint, bool hintIsEnd) {
    InsertChild(hintIsEnd ? mChildren.end() : hint, w);
    w->OrderChanged();
}

// Moves w in front of its equals only; children with a higher priority stay above it.
void WidgetContainer::BringToFront(Widget* w) {
    auto it = FindChild(w);
    if (it == mChildren.end())
        return;
    UnlinkChild(it);
    Reinsert(w, mChildren.end(), true);
}

void WidgetContainer::BringToBack(Widget* w) {
    auto it = FindChild(w);
    if (it == mChildren.end())
        return;
    UnlinkChild(it);
    // begin() is read after the unlink, so it cannot refer to the erased node.
    Reinsert(w, mChildren.begin(), mChildren.empty());
}

// w takes over the priority of ref and keeps it, because otherwise InsertChild would pull it back
// among its old equals. If ref is not a child, w goes to the front of that priority.
void WidgetContainer::PutNextTo(Widget* w, Widget* ref, bool after) {
    if (ref != nullptr)
        w->mPriority = ref->mPriority;
    auto it = FindChild(w);
    if (it == mChildren.end())
        return;
    UnlinkChild(it);
    // Looked up after the unlink, so that stepping past ref cannot land on the node w just left.
    auto r = FindChild(ref);
    if (after && r != mChildren.end())
        ++r;
    Reinsert(w, r, r == mChildren.end());
}

void WidgetContainer::PutBehind(Widget* w, Widget* ref) { PutNextTo(w, ref, false); }

void WidgetContainer::PutInFront(Widget* w, Widget* ref) { PutNextTo(w, ref, true); }

// Adds the offsets up to the root: a child at (5, 5) in a parent at (10, 20) gives (15, 25).
WidgetPoint WidgetContainer::GetAbsPos() const {
    WidgetPoint p{mX, mY};
    if (mParent != nullptr) {
        WidgetPoint q = mParent->GetAbsPos();
        p.x += q.x;
        p.y += q.y;
    }
    return p;
}

void WidgetContainer::MarkDirty() {
    if (mParent != nullptr)
        mParent->MarkDirtyChild(this);
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyFull() {
    if (mParent != nullptr)
        mParent->MarkDirtyFullChild(this);
    else
        mDirty = true;
}

// Below the root this only sets the flag and passes the mark upwards. At the root, visible
// siblings drawn later that overlap the child are marked too, or the repainted child would cover
// them.
void WidgetContainer::MarkDirtyChild(WidgetContainer* child) {
    // Ends the recursion between overlapping siblings. It relies on drawing to clear the flag,
    // since marks on a dirty child go no further.
    if (child->mDirty)
        return;
    MarkDirty();
    child->mDirty = true;
    if (mParent != nullptr)
        return;
    // What lies beneath shows through a child with alpha, so the siblings below it need repainting
    // as well.
    if (child->mHasAlpha) {
        MarkDirtyFullChild(child);
        return;
    }
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end())
        return;
    for (++it; it != mChildren.end(); ++it) {
        Widget* c = *it;
        if (c->mVisible && c->Intersects(child))
            MarkDirtyChild(c);
    }
}

// Unlike MarkDirtyChild, this does not stop at a child that is already dirty. The root searches
// the siblings below the child as well as those above.
void WidgetContainer::MarkDirtyFullChild(WidgetContainer* child) {
    MarkDirtyFull();
    child->mDirty = true;
    if (mParent != nullptr)
        return;
    auto at = std::find(mChildren.begin(), mChildren.end(), child);
    if (at == mChildren.end())
        return;
    // Only the part inside this container matters: x -10 with width 50 in a container 30 wide
    // becomes 0 to 30.
    const int x1 = std::max(child->mX, 0);
    const int y1 = std::max(child->mY, 0);
    const int x2 = std::min(child->mX + child->mWidth, mWidth);
    const int y2 = std::min(child->mY + child->mHeight, mHeight);
    TRect<int> clipped = (x2 > x1 && y2 > y1) ? TRect<int>(x1, y1, x2 - x1, y2 - y1) : TRect<int>();
    for (auto it = at; it != mChildren.begin();) {
        --it;
        Widget* c = *it;
        if (!c->mVisible)
            continue;
        // An opaque sibling holding both opposite corners covers the whole visible part, so
        // nothing further down can show and the search ends there.
        if (!c->mTranslucent && !c->mHasAlpha &&
            c->Contains(clipped.mX, clipped.mY) &&
            c->Contains(clipped.mX + clipped.mWidth - 1, clipped.mY + clipped.mHeight - 1)) {
            c->MarkDirty();
            break;
        }
        if (c->Intersects(child))
            MarkDirtyChild(c);
    }
    for (auto it = at; it != mChildren.end(); ++it) {
        Widget* c = *it;
        if (c->mVisible && c->Intersects(child))
            MarkDirtyChild(c);
    }
}

// An override has to call this, or its children never receive the manager.
void WidgetContainer::AddedToManager(WidgetManager* manager) {
    for (Widget* c : mChildren) {
        c->mManager = manager;
        c->AddedToManager(manager);
    }
    MarkDirty();
}

void WidgetContainer::RemovedFromManager(WidgetManager* manager) {
    for (Widget* c : mChildren) {
        manager->DisableWidget(c);
        c->RemovedFromManager(manager);
        c->mManager = nullptr;
    }
}

// There is one cursor per container, so a visitor must not start another walk over the same one.
// Callers check mManager first, as the body dereferences it.
template <typename Visit>
void WidgetContainer::WalkChildren(ModalFlagSet* set, Visit visit) {
    // The cursor lets the visited widgets remove or reorder any child, themselves included.
    mUpdateCursor = mChildren.begin();
    while (mUpdateCursor != mChildren.end()) {
        mUpdateCursorMoved = false;
        Widget* c = *mUpdateCursor;
        // Set before the visit, so the modal child itself already counts as reached.
        if (c == mManager->mBaseModal)
            set->reachedModal = true;
        visit(c);
        if (!mUpdateCursorMoved)
            ++mUpdateCursor;
    }
    mUpdateCursorMoved = true;
}

void WidgetContainer::UpdateAll(ModalFlagSet* set) {
    const int savedAbove = set->aboveModal;
    const int savedBelow = set->belowModal;
    set->aboveModal = mFlags.Apply(set->aboveModal);
    set->belowModal = mFlags.Apply(set->belowModal);
    const int effective = set->Effective();
    if (effective & WidgetFlag::MarkDirty)
        MarkDirty();
    if (mManager != nullptr) {
        const std::int64_t tick = mManager->mUpdateCount;
        // A child that moves itself later in the list is met again in the same walk; the tick
        // keeps its Update to one run per step.
        if ((effective & WidgetFlag::Update) && mLastUpdatedTick != tick) {
            mLastUpdatedTick = tick;
            Update();
        }
        WalkChildren(set, [set](Widget* c) { c->UpdateAll(set); });
    }
    set->aboveModal = savedAbove;
    set->belowModal = savedBelow;
}

// The same walk without the tick test, because several frames may fall between two update steps
// and each needs its own UpdateF.
void WidgetContainer::UpdateFAll(ModalFlagSet* set, float frac) {
    const int savedAbove = set->aboveModal;
    const int savedBelow = set->belowModal;
    set->aboveModal = mFlags.Apply(set->aboveModal);
    set->belowModal = mFlags.Apply(set->belowModal);
    if (mManager != nullptr) {
        if (set->Effective() & WidgetFlag::Update)
            UpdateF(frac);
        WalkChildren(set, [set, frac](Widget* c) { c->UpdateFAll(set, frac); });
    }
    set->aboveModal = savedAbove;
    set->belowModal = savedBelow;
}

void WidgetContainer::DrawAll(ModalFlagSet* set, Graphics* g) {
    // Overlays queued so far whose priority is at or below the threshold are drawn now, before
    // this container's own content.
    if (mManager != nullptr)
        mManager->FlushDeferredOverlays(mOverlayThreshold);
    const int savedAbove = set->aboveModal;
    const int savedBelow = set->belowModal;
    set->aboveModal = mFlags.Apply(set->aboveModal);
    set->belowModal = mFlags.Apply(set->belowModal);
    const int effective = set->Effective();
    // Limits this container's drawing and that of its children; the PopState in the caller lifts
    // it.
    if (mClips && (effective & WidgetFlag::Clip))
        g->ClipRect(0, 0, mWidth, mHeight);
    if (!mChildren.empty()) {
        if (effective & WidgetFlag::Draw) {
            // Keeps state changes made by Draw away from the children. A leaf needs no such pair,
            // as its caller restores the state.
            g->PushState();
            Draw(g);
            g->PopState();
        }
        for (Widget* c : mChildren) {
            if (!c->mVisible)
                continue;
            if (mManager != nullptr && c == mManager->mBaseModal)
                set->reachedModal = true;
            g->PushState();
            g->Translate(c->mX, c->mY);
            c->DrawAll(set, g);
            // Clearing the flag lets the next MarkDirty get through again. Hidden children were
            // skipped and keep theirs.
            c->mDirty = false;
            g->PopState();
        }
    } else if (effective & WidgetFlag::Draw) {
        Draw(g);
    }
    set->aboveModal = savedAbove;
    set->belowModal = savedBelow;
}

void WidgetContainer::NotifyAll() {
    Notify();
    for (Widget* c : mChildren)
        c->NotifyAll();
}

// Searches from the last drawn child to the first and returns the deepest hit. A child is searched
// even where the point lies outside that child's own rectangle, so descendants that stick out can
// be hit. Disabled widgets are returned too; GetWidgetAt filters them.
Widget* WidgetContainer::FindWidgetAt(int x, int y, int flags, bool* found, int* localX,
                                      int* localY) {
    bool dummy = false;
    if (found == nullptr)
        found = &dummy;
    *found = false;
    if (mChildren.empty())
        return nullptr;
    const int f = mFlags.Apply(flags);
    bool belowModal = false;
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        Widget* c = *it;
        int cf = c->mFlags.Apply(f);
        if (belowModal && mManager != nullptr)
            cf = mManager->mBelowModalChange.Apply(cf);
        if ((cf & WidgetFlag::AllowMouse) && c->mVisible) {
            bool inner = false;
            if (Widget* r = c->FindWidgetAt(x - c->mX, y - c->mY, cf, &inner, localX, localY)) {
                *found = true;
                return r;
            }
            const TRect<int> inset = c->GetInsetRect();
            if (c->mHitTestable && inset.Contains(x, y) && c->IsPointVisible(x - c->mX, y - c->mY)) {
                if (localX != nullptr)
                    *localX = x - c->mX;
                if (localY != nullptr)
                    *localY = y - c->mY;
                *found = true;
                return c;
            }
        }
        // Checked after the modal child was tried, so the extra mask applies only to the siblings
        // drawn before it.
        if (mManager != nullptr && c == mManager->mBaseModal)
            belowModal = true;
    }
    *found = false;
    return nullptr;
}

} // namespace Tavo
