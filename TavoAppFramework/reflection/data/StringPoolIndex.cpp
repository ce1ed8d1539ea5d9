#include "TavoAppFramework/reflection/data/StringPoolIndex.h"

#include <cstring>
#include <limits>

namespace Tavo {

namespace {

// Strings are hashed as polynomials modulo the Mersenne prime 2^61 - 1 with the
// first byte weighted highest, so the hash of a string's tail one byte shorter
// follows from the longer one's by removing that byte's term.
constexpr uint64_t kPoolHashPrime = (uint64_t(1) << 61) - 1;
constexpr uint64_t kPoolHashBase = 0x1F3D5B79A3C6E2Bull % kPoolHashPrime;

constexpr uint64_t PoolHashMul(uint64_t a, uint64_t b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    uint64_t folded = static_cast<uint64_t>(product & kPoolHashPrime) + static_cast<uint64_t>(product >> 61);
    folded = (folded & kPoolHashPrime) + (folded >> 61);
    return folded >= kPoolHashPrime ? folded - kPoolHashPrime : folded;
}

constexpr uint64_t PoolHashPow(uint64_t base, uint64_t exponent)
{
    uint64_t result = 1;
    while (exponent != 0) {
        if ((exponent & 1) != 0)
            result = PoolHashMul(result, base);
        base = PoolHashMul(base, base);
        exponent >>= 1;
    }
    return result;
}

// The base's inverse (Fermat): steps the weight of the leading byte down by one place.
constexpr uint64_t kPoolHashBaseInverse = PoolHashPow(kPoolHashBase, kPoolHashPrime - 2);
static_assert(PoolHashMul(kPoolHashBase, kPoolHashBaseInverse) == 1);

// Offsets are kept in 32 bits: the binary form of a tree cannot hold a larger pool either.
constexpr size_t kMaxIndexedPool = std::numeric_limits<uint32_t>::max() - 1;

uint64_t PoolHashAppend(uint64_t hash, char byte)
{
    const uint64_t next = PoolHashMul(hash, kPoolHashBase) + static_cast<unsigned char>(byte);
    return next >= kPoolHashPrime ? next - kPoolHashPrime : next;
}

uint32_t PoolHashTag(uint64_t hash)
{
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

// The whole-string hash: eight bytes at a time, each word mixed in by a multiply.
uint64_t WholeStringHash(const char* bytes, size_t length)
{
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t hash = 0x2545F4914F6CDD1Dull ^ (length * kMul);
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * kMul;
        hash ^= hash >> 29;
    }
    if (i < length) {
        uint64_t word = 0;
        for (size_t shift = 0; i < length; ++i, shift += 8)
            word |= uint64_t(static_cast<unsigned char>(bytes[i])) << shift;
        hash = (hash ^ word) * kMul;
        hash ^= hash >> 29;
    }
    hash *= kMul;
    return hash ^ (hash >> 32);
}

// First slot to probe for a tag in a table of mask + 1 slots (a power of two).
size_t PoolSlotOf(uint32_t tag, size_t mask)
{
    return static_cast<size_t>((uint64_t(tag) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// The mark of a slot holding the tag; empty slots are marked 0.
uint8_t PoolMarkOf(uint32_t tag) { return static_cast<uint8_t>(0x80 | (tag & 0x7F)); }

}  // namespace

size_t StringPoolIndex::FindBySearch(const std::vector<char>& pool, const char* bytes, size_t length)
{
    if (pool.empty())
        return kNotFound;
    std::vector<char> pattern;
    if (bytes != nullptr)
        pattern.assign(bytes, bytes + length);
    pattern.push_back('\0');
    const void* hit = memmem(pool.data(), pool.size(), pattern.data(), pattern.size());
    return hit == nullptr ? kNotFound : static_cast<size_t>(static_cast<const char*>(hit) - pool.data());
}

void StringPoolIndex::Reset()
{
    std::vector<Slot>().swap(m_table);
    m_slotCount = 0;
    for (WaitingSlot& waiting : m_waiting)
        waiting = WaitingSlot{};
    m_used = 0;
    m_indexedLength = 0;
}

size_t StringPoolIndex::FindOrAppend(std::vector<char>& pool, const char* bytes, size_t length)
{
    if (bytes == nullptr)
        length = 0;
    if (length != 0 && std::memchr(bytes, '\0', length) != nullptr)
        return FindBySearchOrAppend(pool, bytes, length);
    return FindOrAppendText(pool, bytes, length);
}

// Bytes holding a NUL, or a pool too large for 32-bit offsets: found by a
// plain search, appended whole when absent and indexed from their last NUL on.
size_t StringPoolIndex::FindBySearchOrAppend(std::vector<char>& pool, const char* bytes, size_t length)
{
    const size_t found = FindBySearch(pool, bytes, length);
    if (found != kNotFound)
        return found;
    const size_t offset = pool.size();
    const std::vector<char> copy(bytes, bytes + length);  // the bytes may lie in the pool itself
    pool.insert(pool.end(), copy.begin(), copy.end());
    pool.push_back('\0');
    return offset;
}

size_t StringPoolIndex::FindOrAppendText(std::vector<char>& pool, const char* bytes, size_t length)
{
    if (bytes == nullptr)
        length = 0;
    const auto at = reinterpret_cast<uintptr_t>(bytes);
    const auto base = reinterpret_cast<uintptr_t>(pool.data());
    if (length != 0 && at >= base && at < base + pool.size()) {
        // Bytes from this very pool: appending them would read the block while it grows.
        const std::vector<char> copy(bytes, bytes + length);
        return FindOrAppendText(pool, copy.data(), copy.size());
    }
    if (pool.size() + length >= kMaxIndexedPool)
        return FindBySearchOrAppend(pool, bytes, length);
    if (m_indexedLength != pool.size())
        CatchUp(pool);
    const size_t offset = pool.size();
    if (m_sharing == Sharing::kWholeStrings && m_indexedLength == offset) {
        // One probe finds the string or the slot its entry goes to.
        const uint64_t hash = WholeStringHash(bytes, length);
        if ((m_used + 1) * 2 > m_slotCount)
            Grow();
        const uint32_t tag = PoolHashTag(hash);
        const uint8_t mark = PoolMarkOf(tag);
        uint8_t* marks = Marks();
        const size_t mask = m_slotCount - 1;
        size_t slot = PoolSlotOf(tag, mask);
        for (;; slot = (slot + 1) & mask) {
            const uint8_t slotMark = marks[slot];
            if (slotMark == 0)
                break;
            if (slotMark != mark)
                continue;
            const Slot* entry = EntryAt(slot, tag);
            if (entry == nullptr)
                continue;
            const size_t candidate = entry->offset;
            if (candidate + length < offset && pool[candidate + length] == '\0' &&
                std::memcmp(pool.data() + candidate, bytes, length) == 0)
                return candidate;
        }
        pool.insert(pool.end(), bytes, bytes + length);
        pool.push_back('\0');
        marks[slot] = mark;
        Record(slot, Slot{tag, static_cast<uint32_t>(offset)});
        m_used += 1;
        m_indexedLength = pool.size();
        return offset;
    }
    const size_t found = FindOrInsert(pool, HashOf(bytes, length), bytes, length, kNotFound);
    if (found != kNotFound)
        return found;
    pool.insert(pool.end(), bytes, bytes + length);
    pool.push_back('\0');
    CatchUp(pool);
    return offset;
}

void StringPoolIndex::CatchUp(const std::vector<char>& pool)
{
    if (pool.size() < m_indexedLength)
        Reset();  // the pool was replaced without telling us
    while (m_indexedLength < pool.size()) {
        const char* start = pool.data() + m_indexedLength;
        const void* nul = std::memchr(start, '\0', pool.size() - m_indexedLength);
        if (nul == nullptr)
            return;  // an unterminated tail is indexed once a NUL ends it
        const size_t length = static_cast<size_t>(static_cast<const char*>(nul) - start);
        if (m_sharing == Sharing::kTails) {
            AddStringTails(pool, m_indexedLength, length);
        } else {
            const char* text = pool.data() + m_indexedLength;
            FindOrInsert(pool, HashOf(text, length), text, length, m_indexedLength);
        }
        m_indexedLength += length + 1;
    }
}

uint64_t StringPoolIndex::HashOf(const char* bytes, size_t length) const
{
    if (m_sharing == Sharing::kWholeStrings)
        return WholeStringHash(bytes, length);
    uint64_t hash = 0;
    for (size_t i = 0; i < length; ++i)
        hash = PoolHashAppend(hash, bytes[i]);
    return hash;
}

// Records the string at `offset` and each of its tails, longest first. Once a
// tail is found already recorded, every shorter one is too (the tails of that
// earlier string were recorded with it), so the walk stops there.
void StringPoolIndex::AddStringTails(const std::vector<char>& pool, size_t offset, size_t length)
{
    const char* text = pool.data() + offset;
    uint64_t hash = 0;
    uint64_t leadWeight = 1;  // the weight of text[0]: base^(length - 1)
    for (size_t i = 0; i < length; ++i) {
        hash = PoolHashAppend(hash, text[i]);
        if (i != 0)
            leadWeight = PoolHashMul(leadWeight, kPoolHashBase);
    }
    for (size_t i = 0; i <= length; ++i) {
        if (FindOrInsert(pool, hash, text + i, length - i, offset + i) != kNotFound)
            return;
        if (i == length)
            break;
        const uint64_t lead = PoolHashMul(static_cast<unsigned char>(text[i]), leadWeight);
        hash = hash >= lead ? hash - lead : hash + kPoolHashPrime - lead;
        leadWeight = PoolHashMul(leadWeight, kPoolHashBaseInverse);
    }
}

const StringPoolIndex::Slot* StringPoolIndex::EntryAt(size_t slot, uint32_t tag) const
{
    // A slot not yet written holds zeros: another tag found there was written.
    const Slot& written = m_table[slot];
    if (written.tag == tag && tag != 0)
        return &written;
    for (const WaitingSlot& waiting : m_waiting) {
        if (waiting.slot == slot)
            return waiting.entry.tag == tag ? &waiting.entry : nullptr;
    }
    return written.tag == tag ? &written : nullptr;
}

void StringPoolIndex::Record(size_t slot, Slot entry)
{
    if (m_slotCount < kWaitingFrom) {
        m_table[slot] = entry;
        return;
    }
    WaitingSlot& waiting = m_waiting[m_nextWaiting];
    if (waiting.slot != kNoSlot)
        m_table[waiting.slot] = waiting.entry;
    __builtin_prefetch(&m_table[slot], 1);
    waiting = WaitingSlot{slot, entry};
    m_nextWaiting = (m_nextWaiting + 1) % kWaitingSlots;
}

// Called by Grow, and by FindOrInsert before each of its lookups: when tails
// are indexed, after one lookup of a new string at most once for each of its
// tails, where nothing ever waits (only whole strings make slots wait). Only a
// waiting one is written and cleared.
void StringPoolIndex::WriteWaitingSlots()
{
    for (WaitingSlot& waiting : m_waiting) {
        if (waiting.slot == kNoSlot)
            continue;
        m_table[waiting.slot] = waiting.entry;
        waiting.slot = kNoSlot;
    }
}

size_t StringPoolIndex::FindOrInsert(const std::vector<char>& pool, uint64_t hash, const char* bytes,
                                     size_t length, size_t offset)
{
    WriteWaitingSlots();
    if (offset != kNotFound && (m_used + 1) * 2 > m_slotCount)
        Grow();
    if (m_slotCount == 0)
        return kNotFound;
    const uint32_t tag = PoolHashTag(hash);
    const uint8_t mark = PoolMarkOf(tag);
    uint8_t* marks = Marks();
    const size_t mask = m_slotCount - 1;
    for (size_t slot = PoolSlotOf(tag, mask);; slot = (slot + 1) & mask) {
        const uint8_t slotMark = marks[slot];
        if (slotMark == 0) {
            if (offset != kNotFound) {
                marks[slot] = mark;
                m_table[slot] = Slot{tag, static_cast<uint32_t>(offset)};
                m_used += 1;
            }
            return kNotFound;
        }
        if (slotMark != mark || m_table[slot].tag != tag)
            continue;
        const size_t candidate = m_table[slot].offset;
        if (candidate + length < pool.size() && pool[candidate + length] == '\0' &&
            std::memcmp(pool.data() + candidate, bytes, length) == 0)
            return candidate;
    }
}

void StringPoolIndex::Grow()
{
    WriteWaitingSlots();
    const std::vector<Slot> old = std::move(m_table);
    const size_t oldCount = m_slotCount;
    const uint8_t* oldMarks = reinterpret_cast<const uint8_t*>(old.data() + oldCount);
    m_slotCount = oldCount == 0 ? 64 : oldCount * 2;
    m_table.assign(m_slotCount + m_slotCount / sizeof(Slot), Slot{0, 0});
    uint8_t* marks = Marks();
    const size_t mask = m_slotCount - 1;
    for (size_t i = 0; i < oldCount; ++i) {
        if (oldMarks[i] == 0)
            continue;
        size_t slot = PoolSlotOf(old[i].tag, mask);
        while (marks[slot] != 0)
            slot = (slot + 1) & mask;
        marks[slot] = oldMarks[i];
        m_table[slot] = old[i];
    }
}

}  // namespace Tavo
