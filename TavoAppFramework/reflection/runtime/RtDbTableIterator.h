#pragma once

// A snapshot of the ids of a table's live objects, most recently added first.
// The snapshot holds ids, not pointers: objects released while iterating
// simply stop resolving, and objects added meanwhile are not visited.
//
// Iterators over one stack must end in the reverse order of their creation.
// The default stack is the table's own, which nested iterators share; pass
// nullptr for a private one.

#include "TavoAppFramework/reflection/runtime/RtId.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

namespace Tavo {

class RtDbTable;
class RtIdStack;

class RtDbTableIterator {
public:
    explicit RtDbTableIterator(RtDbTable& table);
    RtDbTableIterator(RtDbTable& table, RtIdStack* stack);
    ~RtDbTableIterator();
    RtDbTableIterator(const RtDbTableIterator&) = delete;
    RtDbTableIterator& operator=(const RtDbTableIterator&) = delete;

    RtDbTable& GetTable() const { return mTable; }
    uint32_t GetCount() const { return mCount; }
    // Position i of the snapshot (0 = most recently added).
    const RtId& operator[](uint32_t i) const;

    // Walks the snapshot by position, so a walk stays valid while nested
    // iterators make the shared stack grow.
    class ConstIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = RtId;
        using difference_type = std::ptrdiff_t;
        using pointer = const RtId*;
        using reference = const RtId&;

        ConstIterator() = default;
        ConstIterator(const RtDbTableIterator* owner, uint32_t position) : mOwner(owner), mPosition(position) {}
        reference operator*() const { return (*mOwner)[mPosition]; }
        pointer operator->() const { return &(*mOwner)[mPosition]; }
        ConstIterator& operator++()
        {
            ++mPosition;
            return *this;
        }
        ConstIterator operator++(int)
        {
            ConstIterator before = *this;
            ++mPosition;
            return before;
        }
        friend bool operator==(const ConstIterator& a, const ConstIterator& b)
        {
            return a.mOwner == b.mOwner && a.mPosition == b.mPosition;
        }
        friend bool operator!=(const ConstIterator& a, const ConstIterator& b) { return !(a == b); }

    private:
        const RtDbTableIterator* mOwner = nullptr;
        uint32_t mPosition = 0;
    };

    ConstIterator begin() const { return ConstIterator(this, 0); }
    ConstIterator end() const { return ConstIterator(this, mCount); }

private:
    RtDbTable& mTable;
    RtIdStack* mStack = nullptr;
    std::unique_ptr<RtIdStack> mPrivateStack;
    uint32_t mFrame = 0;
    uint32_t mCount = 0;
};

}  // namespace Tavo
