#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

class FixedSlotPool;

// A cache of named GPU render states between a hardware render device and the graphics API.
// Each state holds the value the renderer wants and the value last sent; setting a value only
// marks the state dirty, and ApplyChanges sends exactly the states whose wanted value differs
// from the sent one, through the apply function the concrete manager chose for the state.
// Changes can be logged in nested contexts, so that they can be undone and re-applied.
//
// One set of names and one flush rule serve every manager (the generic machinery here and the
// hardware managers that derive it); the hardware side once used other words for the same
// things, mapped here: StateBlock -> Context, SelectStateBlock -> SetContext,
// PushMark / PopMark -> Context::PushState / PopState, ApplyDirtyStates -> ApplyChanges,
// ClearDirty -> State::Unlink, ForgetApplied -> State::ResetToHardwareDefault.
//
// Flush rule: ApplyChanges takes the OLDEST dirty state first (the dirty list is in the order
// the states were marked) and keeps going until the list is empty, so a state that an apply
// function marks dirty during the flush (for example a program state re-armed when the vertex
// format changes) is applied in that same flush, after the state that re-armed it.
//
// Two resets exist: ResetAllToDefault sets every registered state to its default value;
// ResetAllStates sets only the states initialised with InitWithReset to their reset values
// (the reset list, used when a frame begins).
class RenderStateManager {
public:
    // A state value: a type tag and 16 bytes of payload.
    struct StateValue {
        enum Type : std::uint32_t {
            Type_Int = 0,
            Type_Float = 1,
            Type_Pointer = 2,
            Type_Vector = 3,  // four 32-bit words (a rectangle, or four floats)
        };
        std::uint32_t mType = Type_Int;
        union {
            std::int32_t mInt;
            float mFloat;
            void* mPointer;
            std::int32_t mWords[4];
            float mFloats[4];
        };

        StateValue() : mWords{0, 0, 0, 0} {}
        static StateValue Int(std::int32_t v);
        static StateValue Float(float v);
        static StateValue Pointer(void* p);
        static StateValue Words(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
        static StateValue Floats(float a, float b, float c, float d);
        // Same type and equal payload for that type (four words compared bitwise). A value of
        // another type, or of an unknown type, is never equal.
        bool Equals(const StateValue& other) const;
    };

    class State;
    // Sends a state to the hardware; returns false on failure. Normally takes the state (and
    // any state it sent together with it) off the dirty list with Unlink.
    using ApplyFunction = bool (*)(State& state);

    class State {
    public:
        State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        // Leaves every list it is on.
        ~State();

        // Owner and codes, set by the concrete manager before Init (the codes select the apply
        // function).
        void Setup(RenderStateManager* owner, std::int32_t group, std::int32_t index,
                   std::int32_t subIndex = 0);
        // value, hardware default, default and applied value all become defaultValue; the apply
        // function comes from the owner. The state joins no list.
        void Init(const StateValue& defaultValue, const std::string& name);
        // Init, and the state joins the owner's list of all states (ResetAllToDefault).
        void InitAndRegister(const StateValue& defaultValue, const std::string& name);
        // InitAndRegister with a reset value, and the state joins the reset list
        // (ResetAllStates).
        void InitWithReset(const StateValue& defaultValue, const StateValue& resetValue,
                           const std::string& name);

        // Nothing when v equals the value. Otherwise the owner's OnStateChanging runs, the
        // change is logged in the current context, the value changes and the state is marked.
        void SetValue(const StateValue& v);
        // Appends the state to the dirty list when it is not there.
        void MarkDirty();
        // Takes the state off the dirty list; with commit the value becomes the applied value.
        void Unlink(bool commit);
        // The hardware was reset: the applied value becomes the hardware default.
        void ResetToHardwareDefault();

        bool IsDirty() const { return mDirtyNext != this; }
        const StateValue& GetValue() const { return mValue; }
        const StateValue& GetAppliedValue() const { return mAppliedValue; }
        const StateValue& GetDefaultValue() const { return mDefaultValue; }
        const StateValue& GetResetValue() const { return mResetValue; }
        RenderStateManager* GetOwner() const { return mOwner; }
        std::int32_t GetGroup() const { return mGroup; }
        std::int32_t GetIndex() const { return mIndex; }
        std::int32_t GetSubIndex() const { return mSubIndex; }
        ApplyFunction GetApply() const { return mApply; }
        const std::string& GetName() const { return mName; }

    private:
        friend class RenderStateManager;
        void LinkDirtyAtEnd();
        void UnlinkDirty();
        void UnlinkList(State* State::*prev, State* State::*next);

        RenderStateManager* mOwner = nullptr;
        std::int32_t mGroup = 0;
        std::int32_t mIndex = 0;
        std::int32_t mSubIndex = 0;
        State* mDirtyPrev;
        State* mDirtyNext;
        StateValue mValue;
        StateValue mHardwareDefault;
        StateValue mDefaultValue;
        StateValue mResetValue;
        StateValue mAppliedValue;
        State* mAllPrev;
        State* mAllNext;
        State* mResetPrev;
        State* mResetNext;
        ApplyFunction mApply = nullptr;
        std::string mName;
    };

    struct Change {
        State* mState;
        StateValue mOld;
        StateValue mNew;
    };

    // Allocator of the context vectors: a slot of a process-wide pool when the wanted size fits
    // and a slot is free, else the heap (so live contexts are never limited by the pools).
    template <typename T, int PoolKind>
    struct PoolAllocator {
        using value_type = T;
        PoolAllocator() = default;
        template <typename U>
        PoolAllocator(const PoolAllocator<U, PoolKind>&) {}
        T* allocate(std::size_t n);
        void deallocate(T* p, std::size_t n);
        template <typename U>
        struct rebind {
            using other = PoolAllocator<U, PoolKind>;
        };
        friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
        friend bool operator!=(const PoolAllocator&, const PoolAllocator&) { return false; }
    };
    enum PoolKind : int { Pool_Changes = 0, Pool_Marks = 1, Pool_Children = 2 };
    // The pools: 16 slots of 1,024 change records, of 256 marks, of 256 child pointers.
    static FixedSlotPool& GetPool(int kind);

    // A log of state changes with a stack of marks, a parent and children.
    class Context {
    public:
        // A root context of the manager.
        explicit Context(RenderStateManager* manager);
        // A context whose effective state starts from the parent's.
        explicit Context(Context* parent);
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;
        // Hands its children to its parent and leaves the parent; a current context first makes
        // its parent (or the root) current.
        ~Context();

        // Remembers the number of records.
        void PushState();
        // Undoes the records after the last mark and removes the mark (without a mark: reverts
        // to the current mark and leaves it).
        void PopState();
        // Undoes the records after the current mark, keeping the mark.
        void RevertToMark();

        Context* GetParent() const { return mParent; }
        std::size_t GetChangeCount() const { return mChanges.size(); }
        std::size_t GetChildCount() const { return mChildren.size(); }
        const Change& GetChange(std::size_t i) const { return mChanges[i]; }

    private:
        friend class RenderStateManager;
        void DetachChildren();
        void Undo();
        void Reapply();

        RenderStateManager* mManager;
        std::vector<Change, PoolAllocator<Change, Pool_Changes>> mChanges;
        std::int32_t mMark = 0;
        std::vector<std::int32_t, PoolAllocator<std::int32_t, Pool_Marks>> mMarks;
        Context* mParent = nullptr;
        std::vector<Context*, PoolAllocator<Context*, Pool_Children>> mChildren;
    };

    RenderStateManager();
    RenderStateManager(const RenderStateManager&) = delete;
    RenderStateManager& operator=(const RenderStateManager&) = delete;
    virtual ~RenderStateManager();

    // The apply function for a state's group and index, or null when it needs no sending.
    virtual ApplyFunction GetApplyFunction(const State& state) = 0;
    // Creates the states (and whatever the device needs) once the device is ready.
    virtual void InitDevice() = 0;
    // The device lost its state: forget what was applied.
    virtual void ForgetDeviceState() = 0;
    // Undoes the records of the current context and its ancestors, keeping the records.
    virtual void UndoContextChanges();
    // Called before any state value changes (once before a batch of undo or re-apply).
    virtual void OnStateChanging() {}

    // Every registered state back to its default value (marked dirty).
    void ResetAllToDefault();
    // Every state of the reset list back to its reset value (marked dirty).
    void ResetAllStates();
    // True when some dirty state with an apply function wants a value other than the applied
    // one. Cached until the dirty list changes.
    bool HasPendingChanges();
    // Sends the dirty states, oldest first, until the dirty list is empty; true when every
    // apply function succeeded.
    bool ApplyChanges();
    // Makes c (null: the root) the current context, undoing and re-applying logged changes so
    // that the states hold c's effective values. Records are never discarded.
    void SetContext(Context* c);
    Context* GetCurrentContext() const { return mCurrent; }
    Context* GetRootContext() { return &mRoot; }
    // Number of states on the dirty list.
    std::size_t GetDirtyCount() const;

private:
    friend class State;
    friend class Context;

    State mDirtyHead;  // sentinels
    State mAllHead;
    State mResetHead;
    bool mDirtyListChanged = false;
    bool mPendingCache = false;
    Context mRoot;
    Context* mCurrent;
};

}  // namespace Tavo
