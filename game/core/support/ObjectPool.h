#pragma once

#include <cstddef>
#include <vector>

#include "game/core/support/IPoolObject.h"

namespace KruspCore {

// Reuses short-lived records so that a round allocates nothing after its first moments.
//
// Records come back last-released first; when none was released they are handed out in the order
// they were made, and only when every record is out does the pool grow, one record per Acquire.
// ReleaseAll(false) makes every record ever made available again (in creation order); callers must
// drop their pointers to pooled records when that happens (at every new game).
class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    virtual IPoolObject* Acquire();
    // Makes one new record; the base makes none.
    virtual IPoolObject* Create();
    virtual void Release(IPoolObject* record);
    // Makes count records in advance; a count below 1 does nothing.
    virtual void Preallocate(int count);
    // Deletes the records this pool still knows of: nobody else owns them.
    virtual ~ObjectPool();
    // destroy = false: every record is available again in creation order, reset (a record not
    // handed out since the last release is left as it is: it is reset when it is handed out).
    // destroy = true: deletable records go to the installed deletion helper, the others are
    // deleted directly, and the pool forgets all of them.
    virtual void ReleaseAll(bool destroy);

    size_t GetCreatedCount() const { return m_all.size(); }
    int GetFreeCount() const { return m_freeCount; }
    int GetNextFreshIndex() const { return m_nextFresh; }

private:
    void ReserveFreeList();

    std::vector<IPoolObject*> m_all;
    std::vector<IPoolObject*> m_free;
    int m_nextFresh = 0;
    int m_freeCount = 0;
};

// Typed hand-out and hand-back for a pool whose records are all of one type.
template <class T>
class TypedPoolAccess : public ObjectPool {
public:
    T* AcquireTyped() { return static_cast<T*>(Acquire()); }
    void ReleaseTyped(T* record) {
        if (record != nullptr) Release(record);
    }
    // Hands back every non-null entry in order, then empties the list.
    void ReleaseList(std::vector<T*>& records) {
        for (T* record : records) {
            if (record != nullptr) Release(record);
        }
        records.clear();
    }
};

// A pool of one record type made with its default constructor.
template <class T>
class TypedObjectPool : public TypedPoolAccess<T> {
public:
    explicit TypedObjectPool(int preallocate = 0) { this->Preallocate(preallocate); }

    IPoolObject* Create() override { return new T(); }
};

// A pool whose records are built with a context pointer (usually the rules engine).
template <class T, class Context>
class ContextObjectPool : public TypedPoolAccess<T> {
public:
    ContextObjectPool(Context* context, int preallocate) : m_context(context) {
        this->Preallocate(preallocate);
    }

    IPoolObject* Create() override { return new T(m_context); }

    Context* GetContext() const { return m_context; }

private:
    Context* m_context;
};

}  // namespace KruspCore
