#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "sdk/torvin/base/TorvinObject.h"

namespace QZ::Torvin::Base {

// Keeps one native object alive from portable code. Every copy shares one cell (the strong
// reference) and one counter; when the last copy goes, the release function is called with the
// cell (the default drops the reference and frees the cell). The counter is atomic, so copies may
// go on different threads.
class NativeObjectRef {
public:
    using Cell = std::shared_ptr<TorvinObject>;
    using Release = void (*)(Cell* cell);

    // A handle holding no object.
    NativeObjectRef() : NativeObjectRef(nullptr) {}
    // Retains the object (none is allowed: the cell then holds no object).
    explicit NativeObjectRef(std::shared_ptr<TorvinObject> object)
        : NativeObjectRef(new Cell(std::move(object)), &NativeObjectRef::dropCell)
    {
    }
    // Takes the cell; the release function, when set, is called with it once, by the last copy.
    NativeObjectRef(Cell* cell, Release release) : mCell(cell), mCount(new std::atomic<long>(1)), mRelease(release) {}

    NativeObjectRef(const NativeObjectRef& other) : mCell(other.mCell), mCount(other.mCount), mRelease(other.mRelease)
    {
        mCount->fetch_add(1, std::memory_order_relaxed);
    }
    NativeObjectRef& operator=(const NativeObjectRef& other)
    {
        NativeObjectRef copy(other);
        swap(copy);
        return *this;
    }
    ~NativeObjectRef()
    {
        if (mCount->fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        if (mRelease)
            mRelease(mCell);
        delete mCount;
    }

    // The object, when it is a T (none otherwise, and none for an empty cell).
    template <class T = TorvinObject>
    std::shared_ptr<T> get() const
    {
        return mCell ? std::dynamic_pointer_cast<T>(*mCell) : nullptr;
    }
    explicit operator bool() const { return mCell && *mCell; }
    long useCount() const { return mCount->load(std::memory_order_relaxed); }

private:
    static void dropCell(Cell* cell) { delete cell; }
    void swap(NativeObjectRef& other)
    {
        std::swap(mCell, other.mCell);
        std::swap(mCount, other.mCount);
        std::swap(mRelease, other.mRelease);
    }

    Cell* mCell;
    std::atomic<long>* mCount;
    Release mRelease;
};

} // namespace QZ::Torvin::Base
