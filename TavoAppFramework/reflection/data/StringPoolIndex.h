#pragma once

// An index over a string pool: a block of NUL-terminated strings in which a
// string is stored once and may also be found as the tail of a longer one
// ("list" is found inside "playlist"). A plain search of the whole block for
// every string added makes building a tree quadratic in its size; the index
// answers the same question in time proportional to the string's length.
//
// It records, for every string that ends at a NUL of the pool, the offset of
// its first appearance: exactly what a search for the bytes followed by NUL
// from the start of the pool finds. Offsets, not pointers, are kept, so the
// pool may move when it grows. The index follows the pool by appends only:
// whoever replaces or rewrites the pool calls Reset.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavo {

class StringPoolIndex {
public:
    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    // What a string is found as: the tail of any string of the pool (the
    // answer of a whole-pool search), or only an equal whole string. Whole
    // strings cost one entry each whatever their length, which keeps building
    // a tree linear; tails cost one entry per byte.
    enum class Sharing { kTails, kWholeStrings };

    explicit StringPoolIndex(Sharing sharing = Sharing::kTails) : m_sharing(sharing) {}
    // Copied, never moved: a table moved away would leave its slot count behind.
    StringPoolIndex(const StringPoolIndex&) = default;
    StringPoolIndex& operator=(const StringPoolIndex&) = default;

    // Forget everything and give the memory back; the next call indexes the
    // pool from its start.
    void Reset();

    // Offset of the first place `bytes` followed by a NUL appears in `pool`
    // (with kWholeStrings: the first string of the pool equal to them); when
    // there is none, appends the bytes and a NUL and returns where they start.
    // Bytes holding a NUL themselves are looked for by a plain search.
    size_t FindOrAppend(std::vector<char>& pool, const char* bytes, size_t length);
    // The same for bytes known to hold no NUL (a C string and its length).
    size_t FindOrAppendText(std::vector<char>& pool, const char* bytes, size_t length);

    // The same answer found by searching the whole pool (kNotFound when absent):
    // for pools still being written, and what the index must always agree with.
    static size_t FindBySearch(const std::vector<char>& pool, const char* bytes, size_t length);

    // Memory the index holds, in bytes.
    size_t GetMemoryUse() const { return m_table.capacity() * sizeof(Slot); }

private:
    struct Slot {
        uint32_t tag;     // low bits of the hash, to skip most byte comparisons
        uint32_t offset;  // where the string starts in the pool
    };

    size_t FindBySearchOrAppend(std::vector<char>& pool, const char* bytes, size_t length);
    void CatchUp(const std::vector<char>& pool);
    void AddStringTails(const std::vector<char>& pool, size_t offset, size_t length);
    uint64_t HashOf(const char* bytes, size_t length) const;
    // With `offset` != kNotFound, records it when the string is not there yet.
    size_t FindOrInsert(const std::vector<char>& pool, uint64_t hash, const char* bytes, size_t length,
                        size_t offset);
    void Grow();
    uint8_t* Marks() { return reinterpret_cast<uint8_t*>(m_table.data() + m_slotCount); }
    // The entry of the tag at a slot whose mark matched, its write waiting or
    // done; null when the slot holds another tag.
    const Slot* EntryAt(size_t slot, uint32_t tag) const;
    void Record(size_t slot, Slot entry);
    void WriteWaitingSlots();

    Sharing m_sharing;
    // The slots (a power of two of them), then a byte a slot: its mark, 0
    // while it is empty, else 0x80 and seven bits of its tag. A string not yet
    // in a large pool, the usual case of a document's values, is told apart by
    // reading marks, an eighth of the table, which stay in the processor's
    // caches where the slots do not; its slot is only written. Slots start as
    // zeros, and a slot is written once until the table grows.
    std::vector<Slot> m_table;
    size_t m_slotCount = 0;
    // In a large table, a new string's slot is written a few strings later,
    // once the processor has fetched its line (asked for when the string was
    // added): written at once, it stalls every write behind it. Its mark is
    // set at once, so a lookup that meets the mark looks here too.
    static constexpr size_t kWaitingSlots = 4;
    static constexpr size_t kWaitingFrom = size_t(1) << 16;  // slots: half a megabyte
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    struct WaitingSlot {
        size_t slot = kNoSlot;
        Slot entry{};
    };
    WaitingSlot m_waiting[kWaitingSlots];
    size_t m_nextWaiting = 0;  // where the next one goes: the oldest when all are taken
    size_t m_used = 0;
    size_t m_indexedLength = 0;  // bytes of the pool covered
};

}  // namespace Tavo
