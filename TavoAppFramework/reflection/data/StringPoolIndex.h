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
    size_t GetMemoryUse() const { return m_slots.capacity() * sizeof(Slot); }

private:
    struct Slot {
        uint32_t tag;      // low bits of the hash, to skip most byte comparisons
        uint32_t offsetP1; // offset + 1; 0 marks an empty slot
    };

    size_t FindBySearchOrAppend(std::vector<char>& pool, const char* bytes, size_t length);
    void CatchUp(const std::vector<char>& pool);
    void AddStringTails(const std::vector<char>& pool, size_t offset, size_t length);
    uint64_t HashOf(const char* bytes, size_t length) const;
    // With `offset` != kNotFound, records it when the string is not there yet.
    size_t FindOrInsert(const std::vector<char>& pool, uint64_t hash, const char* bytes, size_t length,
                        size_t offset);
    void Grow();

    Sharing m_sharing;
    std::vector<Slot> m_slots;
    size_t m_used = 0;
    size_t m_indexedLength = 0;  // bytes of the pool covered
};

}  // namespace Tavo
