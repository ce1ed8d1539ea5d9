/*
 * Tracks render state values, logs changes per context and passes differing values to apply
 * functions. SetValue records the old and new value in the current context and puts the state on
 * the dirty list, which ApplyChanges later drains. Contexts form a tree; switching between them
 * undoes and replays their records, touching only the tracked values until the next ApplyChanges.
 * The dirty, all and reset lists are circular and run through the states themselves, with a head
 * state owned by the manager; a state linked to itself is on no list.
 */
#include "TavoAppFramework/graphics/RenderStateManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "TavoAppFramework/core/FixedSlotPool.h"

namespace Tavo {

// ---- values -------------------------------------------------------------------------------

RenderStateManager::StateValue RenderStateManager::StateValue::Int(std::int32_t v) {
    StateValue s;
    s.mType = Type_Int;
    s.mInt = v;
    return s;
}

RenderStateManager::StateValue RenderStateManager::StateValue::Float(float v) {
    StateValue s;
    s.mType = Type_Float;
    s.mFloat = v;
    return s;
}

RenderStateManager::StateValue RenderStateManager::StateValue::Pointer(void* p) {
    StateValue s;
    s.mType = Type_Pointer;
    s.mPointer = p;
    return s;
}

RenderStateManager::StateValue RenderStateManager::StateValue::Words(std::int32_t a,
                                                                     std::int32_t b,
                                                                     std::int32_t c,
                                                                     std::int32_t d) {
    StateValue s;
    s.mType = Type_Vector;
    s.mWords[0] = a;
    s.mWords[1] = b;
    s.mWords[2] = c;
    s.mWords[3] = d;
    return s;
}

RenderStateManager::StateValue RenderStateManager::StateValue::Floats(float a, float b, float c,
                                                                      float d) {
    StateValue s;
    s.mType = Type_Vector;
    s.mFloats[0] = a;
    s.mFloats[1] = b;
    s.mFloats[2] = c;
    s.mFloats[3] = d;
    return s;
}

// Values of different types are never equal, and a value of none of the four types does not even
// equal itself. Vectors compare bit by bit, single floats by number.
bool RenderStateManager::StateValue::Equals(const StateValue& other) const {
    if (mType != other.mType)
        return false;
    switch (mType) {
        case Type_Int: return mInt == other.mInt;
        case Type_Float: return mFloat == other.mFloat;
        case Type_Pointer: return mPointer == other.mPointer;
        case Type_Vector: return std::memcmp(mWords, other.mWords, sizeof(mWords)) == 0;
        default: return false;
    }
}

// ---- pools --------------------------------------------------------------------------------

FixedSlotPool& RenderStateManager::GetPool(int kind) {
    // Created on first use and shared by all managers. A slot is sized for 1024 changes, 256 marks
    // or 256 child pointers.
    static FixedSlotPool changes(static_cast<std::uint32_t>(1024 * sizeof(Change)), 16);
    static FixedSlotPool marks(256 * sizeof(std::int32_t), 16);
    static FixedSlotPool children(256 * sizeof(Context*), 16);
    switch (kind) {
        case Pool_Changes: return changes;
        case Pool_Marks: return marks;
        default: return children;
    }
}

template <typename T, int PoolKind>
T* RenderStateManager::PoolAllocator<T, PoolKind>::allocate(std::size_t n) {
    std::size_t bytes = n * sizeof(T);
    FixedSlotPool& pool = GetPool(PoolKind);
    // A request too big for a slot, or one the pool cannot serve, falls through to the heap.
    if (n <= pool.GetSlotSize() / sizeof(T)) {
        if (void* slot = pool.Alloc(bytes))
            return static_cast<T*>(slot);
    }
    return static_cast<T*>(::operator new(bytes));
}

template <typename T, int PoolKind>
void RenderStateManager::PoolAllocator<T, PoolKind>::deallocate(T* p, std::size_t) {
    if (!p)
        return;
    // Free returning false means the block came from the heap, so allocate need not record where
    // it got it.
    if (!GetPool(PoolKind).Free(p))
        ::operator delete(p);
}

// The template bodies are in this source file, so each combination used elsewhere has to be
// instantiated here.
template struct RenderStateManager::PoolAllocator<RenderStateManager::Change,
                                                  RenderStateManager::Pool_Changes>;
template struct RenderStateManager::PoolAllocator<std::int32_t, RenderStateManager::Pool_Marks>;
template struct RenderStateManager::PoolAllocator<RenderStateManager::Context*,
                                                  RenderStateManager::Pool_Children>;

// ---- states -------------------------------------------------------------------------------

RenderStateManager::State::State()
    : mDirtyPrev(this), mDirtyNext(this), mAllPrev(this), mAllNext(this), mResetPrev(this),
      mResetNext(this) {}

// Leaves the three lists so no neighbour keeps a pointer to it. Change records also hold plain
// pointers, so a state must outlive the contexts that still undo or replay it.
RenderStateManager::State::~State() {
    UnlinkList(&State::mDirtyPrev, &State::mDirtyNext);
    UnlinkList(&State::mAllPrev, &State::mAllNext);
    UnlinkList(&State::mResetPrev, &State::mResetNext);
}

// The member pointers choose which of the three lists to leave. Relinking to itself makes a second
// call harmless.
void RenderStateManager::State::UnlinkList(State* State::*prev, State* State::*next) {
    if (this->*next == this)
        return;
    (this->*prev)->*next = this->*next;
    (this->*next)->*prev = this->*prev;
    this->*prev = this;
    this->*next = this;
}

void RenderStateManager::State::Setup(RenderStateManager* owner, std::int32_t group,
                                      std::int32_t index, std::int32_t subIndex) {
    mOwner = owner;
    mGroup = group;
    mIndex = index;
    mSubIndex = subIndex;
}

// All five values start equal, so a new state has nothing to apply. Setup must come first: the
// apply function is looked up through the owner for this state.
void RenderStateManager::State::Init(const StateValue& defaultValue, const std::string& name) {
    mValue = defaultValue;
    mHardwareDefault = defaultValue;
    mDefaultValue = defaultValue;
    mResetValue = defaultValue;
    mAppliedValue = defaultValue;
    mApply = mOwner ? mOwner->GetApplyFunction(*this) : nullptr;
    mName = name;
}

void RenderStateManager::State::InitAndRegister(const StateValue& defaultValue,
                                                const std::string& name) {
    Init(defaultValue, name);
    // Initialising again refreshes the values but keeps the state's place in the list.
    if (!mOwner || mAllNext != this)
        return;
    State& head = mOwner->mAllHead;
    mAllPrev = head.mAllPrev;
    mAllNext = &head;
    head.mAllPrev->mAllNext = this;
    head.mAllPrev = this;
}

void RenderStateManager::State::InitWithReset(const StateValue& defaultValue,
                                              const StateValue& resetValue,
                                              const std::string& name) {
    InitAndRegister(defaultValue, name);
    // Must follow InitAndRegister, which sets the reset value to the default.
    mResetValue = resetValue;
    if (!mOwner || mResetNext != this)
        return;
    State& head = mOwner->mResetHead;
    mResetPrev = head.mResetPrev;
    mResetNext = &head;
    head.mResetPrev->mResetNext = this;
    head.mResetPrev = this;
}

// Needs an owner and a state not yet on the dirty list. The changed flag makes HasPendingChanges
// scan again.
void RenderStateManager::State::LinkDirtyAtEnd() {
    State& head = mOwner->mDirtyHead;
    mDirtyPrev = head.mDirtyPrev;
    mDirtyNext = &head;
    head.mDirtyPrev->mDirtyNext = this;
    head.mDirtyPrev = this;
    mOwner->mDirtyListChanged = true;
}

void RenderStateManager::State::UnlinkDirty() {
    UnlinkList(&State::mDirtyPrev, &State::mDirtyNext);
    mOwner->mDirtyListChanged = true;
}

void RenderStateManager::State::SetValue(const StateValue& v) {
    if (v.Equals(mValue))
        return;
    if (!mOwner) {
        mValue = v;
        return;
    }
    mOwner->OnStateChanging();
    if (Context* c = mOwner->mCurrent) {
        // Children's records were made on top of this context's present state, so they are split
        // off before a new record changes it.
        c->DetachChildren();
        // The record is taken before mValue is overwritten, since Undo needs the old value.
        c->mChanges.push_back(Change{this, mValue, v});
    }
    mValue = v;
    if (!IsDirty())
        LinkDirtyAtEnd();
}

void RenderStateManager::State::MarkDirty() {
    if (mOwner && !IsDirty())
        LinkDirtyAtEnd();
}

// With commit the current value counts as applied without calling the apply function; otherwise
// the applied value stays as it was.
void RenderStateManager::State::Unlink(bool commit) {
    if (!IsDirty())
        return;
    if (commit)
        mAppliedValue = mValue;
    UnlinkDirty();
}

// Changes only what is believed applied. The state is not marked dirty here, so ApplyChanges
// visits it only if it is marked separately.
void RenderStateManager::State::ResetToHardwareDefault() {
    mAppliedValue = mHardwareDefault;
}

// ---- contexts -----------------------------------------------------------------------------

RenderStateManager::Context::Context(RenderStateManager* manager) : mManager(manager) {
    mChanges.reserve(128);
}

RenderStateManager::Context::Context(Context* parent) : mManager(parent->mManager) {
    mChanges.reserve(128);
    mParent = parent;
    parent->mChildren.push_back(this);
}

RenderStateManager::Context::~Context() {
    // Switching away undoes this context's records while they still exist. The root is excluded
    // because it has no parent to fall back to.
    if (mManager->mCurrent == this && this != &mManager->mRoot)
        mManager->SetContext(mParent);
    DetachChildren();
    if (mParent) {
        auto& siblings = mParent->mChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void RenderStateManager::Context::DetachChildren() {
    if (mChildren.empty())
        return;
    // Moving the children up keeps their effective state: each takes over our records first.
    auto taken = static_cast<std::int32_t>(mChanges.size());
    for (Context* child : mChildren) {
        if (taken > 0) {
            // Our records go in front because they happened first, and marks are record counts, so
            // they shift too. With two records here, a child's mark of 1 becomes 3.
            child->mChanges.insert(child->mChanges.begin(), mChanges.begin(), mChanges.end());
            child->mMark += taken;
            for (std::int32_t& m : child->mMarks)
                m += taken;
        }
        child->mParent = mParent;
        if (mParent)
            mParent->mChildren.push_back(child);
    }
    mChildren.clear();
}

void RenderStateManager::Context::Undo() {
    if (mChanges.empty())
        return;
    mManager->OnStateChanging();
    // Newest first: a state set from 1 to 2 to 3 goes back to 2, then 1; the other order would end
    // at 2. Values are written directly so no new records arise, and the records stay for Reapply.
    for (auto it = mChanges.rbegin(); it != mChanges.rend(); ++it) {
        it->mState->mValue = it->mOld;
        it->mState->MarkDirty();
    }
}

void RenderStateManager::Context::Reapply() {
    if (mChanges.empty())
        return;
    mManager->OnStateChanging();
    // Oldest first, so the latest value of a state set several times wins.
    for (Change& change : mChanges) {
        change.mState->mValue = change.mNew;
        change.mState->MarkDirty();
    }
}

// Saves the old mark and starts a new level at the present record count: with three records and
// mark 0, 0 is saved and the mark becomes 3.
void RenderStateManager::Context::PushState() {
    DetachChildren();
    mMarks.push_back(mMark);
    mMark = static_cast<std::int32_t>(mChanges.size());
}

// Undoes and discards the records made since the mark. The mark itself stays, so the level can be
// used again.
void RenderStateManager::Context::RevertToMark() {
    DetachChildren();
    auto mark = static_cast<std::size_t>(std::max(mMark, 0));
    if (mChanges.size() <= mark)
        return;
    mManager->OnStateChanging();
    while (mChanges.size() > mark) {
        Change& change = mChanges.back();
        change.mState->mValue = change.mOld;
        change.mState->MarkDirty();
        mChanges.pop_back();
    }
}

void RenderStateManager::Context::PopState() {
    DetachChildren();
    RevertToMark();
    // Without a saved mark the current one stays, so an extra pop only reverts to it.
    if (!mMarks.empty()) {
        mMark = mMarks.back();
        mMarks.pop_back();
    }
}

// ---- manager ------------------------------------------------------------------------------

RenderStateManager::RenderStateManager() : mRoot(this), mCurrent(&mRoot) {}

RenderStateManager::~RenderStateManager() = default;

void RenderStateManager::UndoContextChanges() {
    // Undoing keeps every record, so the children need not be detached here.
    for (Context* c = mCurrent; c; c = c->mParent)
        c->Undo();
}

// Writes values directly, leaving the contexts' records as they are, so a later Undo still
// restores the old values they hold.
void RenderStateManager::ResetAllToDefault() {
    for (State* s = mAllHead.mAllNext; s != &mAllHead; s = s->mAllNext) {
        s->mValue = s->mDefaultValue;
        s->MarkDirty();
    }
}

// Covers only states set up through InitWithReset, and uses their reset value instead of the
// default.
void RenderStateManager::ResetAllStates() {
    for (State* s = mResetHead.mResetNext; s != &mResetHead; s = s->mResetNext) {
        s->mValue = s->mResetValue;
        s->MarkDirty();
    }
}

bool RenderStateManager::HasPendingChanges() {
    if (!mDirtyListChanged)
        return mPendingCache;
    mDirtyListChanged = false;
    mPendingCache = false;
    for (State* s = mDirtyHead.mDirtyNext; s != &mDirtyHead; s = s->mDirtyNext) {
        // A state without an apply function, or back at its applied value, does not count as
        // pending.
        if (s->mApply && !s->mValue.Equals(s->mAppliedValue)) {
            mPendingCache = true;
            break;
        }
    }
    return mPendingCache;
}

bool RenderStateManager::ApplyChanges() {
    bool ok = true;
    while (mDirtyHead.mDirtyNext != &mDirtyHead) {
        State* s = mDirtyHead.mDirtyNext;
        // A state changed from 1 to 2 and back to 1 between flushes needs no apply call.
        if (s->mValue.Equals(s->mAppliedValue)) {
            s->UnlinkDirty();
            continue;
        }
        // Off the list before its apply function runs, so an apply function that leaves the state
        // in place cannot make the flush spin; one that marks it again gets it applied again.
        s->UnlinkDirty();
        if (s->mApply)
            ok = s->mApply(*s) && ok;
        s->mAppliedValue = s->mValue;
    }
    return ok;
}

void RenderStateManager::SetContext(Context* c) {
    if (!c)
        c = &mRoot;
    Context* current = mCurrent;
    if (c == current)
        return;
    // Moving to the parent only needs this context's own changes undone, as the parent's are
    // already in effect.
    if (current && c == current->mParent) {
        current->Undo();
        mCurrent = c;
        return;
    }
    // Moving to a direct child only adds the child's records on top.
    if (current && c->mParent == current) {
        mCurrent = c;
        c->Reapply();
        return;
    }
    // Any other move goes through the top: from A to its sibling B, A and then their ancestors are
    // undone, then the ancestors and B are replayed.
    UndoContextChanges();
    mCurrent = c;
    std::vector<Context*> chain;
    for (Context* a = c; a; a = a->mParent)
        chain.push_back(a);
    // The chain was collected from the context upwards, so it is walked backwards to replay
    // ancestors first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->Reapply();
}

// Counts by walking the list, including states whose value has returned to the applied one.
std::size_t RenderStateManager::GetDirtyCount() const {
    std::size_t n = 0;
    for (const State* s = mDirtyHead.mDirtyNext; s != &mDirtyHead; s = s->mDirtyNext)
        ++n;
    return n;
}

}  // namespace Tavo
