#pragma once

// The layout of resource-stream bundles: the directory file (".rsb") that
// lists groups, composites, pools and textures, each group's own file
// (".rsg"), and the compact prefix-tree name index both use. The reader side
// (RSBResStreamsManager) and the writer side (RSBBundleWriter) share these
// offsets so that the packer and the game cannot drift apart.
//
// Bundles are downloaded, so every reader goes through the checked accessors
// here: a word outside its block, a stride smaller than the record it steps
// over, or an index alternative that points backwards is a corrupt bundle.

#include <cstdint>
#include <cstring>
#include <string>

namespace Tavo {

namespace RSB {

// "1bsr" in memory: the native little-endian reading of 0x72736231.
constexpr uint32_t kMagic = 0x72736231;
constexpr uint32_t kDirectoryHeaderSize = 0x70;
constexpr uint32_t kDirectoryReadBlock = 2048;

// Directory header words.
constexpr uint32_t kHdrVersion = 0x04;
constexpr uint32_t kHdrDirectorySizeOld = 0x0C;
constexpr uint32_t kHdrFileIndexSize = 0x10;
constexpr uint32_t kHdrFileIndexOffset = 0x14;
constexpr uint32_t kHdrGroupIndexSize = 0x20;
constexpr uint32_t kHdrGroupIndexOffset = 0x24;
constexpr uint32_t kHdrGroupCount = 0x28;
constexpr uint32_t kHdrGroupTableOffset = 0x2C;
constexpr uint32_t kHdrGroupEntrySize = 0x30;
constexpr uint32_t kHdrCompositeTableOffset = 0x38;
constexpr uint32_t kHdrCompositeEntrySize = 0x3C;
constexpr uint32_t kHdrCompositeIndexSize = 0x40;
constexpr uint32_t kHdrCompositeIndexOffset = 0x44;
constexpr uint32_t kHdrPoolCount = 0x48;
constexpr uint32_t kHdrPoolTableOffset = 0x4C;
constexpr uint32_t kHdrPoolEntrySize = 0x50;
constexpr uint32_t kHdrTextureTableOffset = 0x58;
constexpr uint32_t kHdrTextureEntrySize = 0x5C;
// The writer's own record of how many texture entries the table holds.
constexpr uint32_t kHdrTextureCount = 0x60;
constexpr uint32_t kHdrDirectorySize = 0x6C;

constexpr uint32_t kNameSize = 128;

// Group entry words.
constexpr uint32_t kGrpDataOffset = 0x80;
constexpr uint32_t kGrpDataSize = 0x84;
constexpr uint32_t kGrpPoolIndex = 0x88;
constexpr uint32_t kGrpHeaderSize = 0x90;
constexpr uint32_t kGrpResidentOffset = 0x94;
constexpr uint32_t kGrpResidentSize = 0x98;
constexpr uint32_t kGrpResidentFullSize = 0x9C;
constexpr uint32_t kGrpTextureOffset = 0xA4;
constexpr uint32_t kGrpTextureSize = 0xA8;
constexpr uint32_t kGrpTextureFullSize = 0xAC;
constexpr uint32_t kGrpThirdSize = 0xBC;
constexpr uint32_t kGrpTextureCount = 0xC4;
constexpr uint32_t kGrpFirstTexture = 0xC8;
constexpr uint32_t kGroupEntryMinSize = 0xCC;

// Composite entry.
constexpr uint32_t kCmpMembers = 0x80;
constexpr uint32_t kCmpMemberSize = 16;
constexpr uint32_t kCmpMaxMembers = 64;
constexpr uint32_t kCmpMemberCount = 0x480;
constexpr uint32_t kCompositeEntryMinSize = 0x484;

// Pool entry.
constexpr uint32_t kPoolSlotSize = 0x80;
constexpr uint32_t kPoolSecondSize = 0x84;
constexpr uint32_t kPoolSlotCount = 0x88;
constexpr uint32_t kPoolFlags = 0x8C;
constexpr uint32_t kPoolEntryMinSize = 0x90;
// Keep the pool's memory when its last group leaves.
constexpr uint32_t kPoolFlagKeepMemory = 0x2;

// Texture entry.
constexpr uint32_t kTexWidth = 0x00;
constexpr uint32_t kTexHeight = 0x04;
constexpr uint32_t kTexPitch = 0x08;
constexpr uint32_t kTexFormat = 0x0C;
constexpr uint32_t kTextureEntryMinSize = 0x10;

// Group file header: the group's file index size and offset.
constexpr uint32_t kRsgIndexSize = 0x48;
constexpr uint32_t kRsgIndexOffset = 0x4C;
// A reader of the header alone takes it to span at least this much.
constexpr uint32_t kRsgHeaderMinSpan = 0x5C;

// Group ids.
constexpr uint32_t kNoGroup = 0xFFFFFFFF;
constexpr uint32_t kCompositeBit = 0x10000000;

// File index values: kind and the cells each kind needs.
constexpr uint32_t kFileKindResident = 0;
constexpr uint32_t kFileKindTexture = 1;
constexpr uint32_t kResidentValueCells = 3;
constexpr uint32_t kTextureValueCells = 8;

// Paths longer than this are refused by every lookup.
constexpr size_t kMaxPathLength = 1023;
// Texture data in a group's texture part is padded to this.
constexpr uint32_t kTexturePadding = 4096;

// A 32-bit word at `offset` of a block; false when it lies outside.
inline bool ReadWord(const uint8_t* block, uint64_t blockSize, uint64_t offset, uint32_t& value)
{
    if (block == nullptr || offset > blockSize || blockSize - offset < 4)
        return false;
    std::memcpy(&value, block + offset, 4);
    return true;
}

// A word the caller has already range-checked.
inline uint32_t Word(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

inline void PutWord(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }

// Whether [offset, offset + size) lies in a block of blockSize bytes.
inline bool RangeInside(uint64_t offset, uint64_t size, uint64_t blockSize)
{
    return offset <= blockSize && size <= blockSize - offset;
}

// A 128-byte zero-padded name; the text up to its first zero (at most 128 bytes).
inline std::string ReadName(const uint8_t* at) { return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), kNameSize)); }

// The lookup form of a path: upper case with '\' separators. False when it
// is longer than kMaxPathLength.
bool NormalizeKey(const std::string& path, std::string& key);

}  // namespace RSB

// A compact prefix tree of 32-bit cells (character in the low byte, the cell
// position of the next alternative at the same depth in the upper 24 bits,
// alternatives in ascending character order); a key ends with a cell of
// character 0 that the key's value cells follow. Searched in place.
class RSBNameIndex {
public:
    RSBNameIndex() = default;
    RSBNameIndex(const uint32_t* cells, uint32_t cellCount) : mCells(cells), mCount(cellCount) {}

    // The key's first value cell, or null. The key is upper-cased character
    // by character; nothing else is normalised. Only values with at least
    // `valueCells` cells inside the index are found, and an alternative that
    // does not point forward ends the search, so a damaged index can neither
    // be read past its end nor loop.
    const uint32_t* Find(const char* key, uint32_t valueCells = 1) const;

    bool IsPresent() const { return mCells != nullptr && mCount != 0; }
    uint32_t GetCellCount() const { return mCount; }

private:
    const uint32_t* mCells = nullptr;
    uint32_t mCount = 0;
};

}  // namespace Tavo
