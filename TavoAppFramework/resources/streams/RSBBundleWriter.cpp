/*
 * Collects the contents of a bundle and turns them into a directory file and one .rsg file per
 * group. The indices returned by AddPool, AddGroup and AddComposite tie the parts together; no
 * bytes are laid out until BuildDirectory or BuildGroupFile runs. Both go through LayOutGroup,
 * which has to give the same result each time, because the directory records sizes and offsets
 * inside the group files. Write runs the whole sequence and saves the directory last.
 */
#include "TavoAppFramework/resources/streams/RSBBundleWriter.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <zlib.h>

#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/resources/streams/PvrtcCodec.h"
#include "TavoAppFramework/resources/streams/RSBFormat.h"
#include "TavoAppFramework/resources/streams/ResStreamsDriver.h"

namespace Tavo {

namespace {

// Rounds up to a multiple of step, which need not be a power of two: 17 with step 16 gives 32, and
// 0 stays 0.
uint32_t RsbWriterAlign(uint32_t value, uint32_t step) { return (value + step - 1) / step * step; }

void RsbWriterPutName(uint8_t* at, const std::string& name)
{
    // A longer name is cut. No terminator is written, so the target field must be zeroed
    // beforehand, as BuildDirectory's buffer is.
    std::memcpy(at, name.data(), std::min<size_t>(name.size(), RSB::kNameSize - 1));
}

uint16_t RsbWriterPack16(uint32_t format, uint32_t argb)
{
    // The low bits of each channel are dropped, not rounded. Opaque red, 0xFFFF0000, becomes
    // 0xF800 in 565, 0xF801 in 5551 and 0xF00F in 4444. A format without its own case is packed as
    // 4444, so the caller has to pass 16-bit formats only.
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (format) {
    case kRsbTexRGB565:
    case kRsbTexRGB565Tiled:
        return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    case kRsbTexRGBA5551:
    case kRsbTexRGBA5551Tiled:
        return static_cast<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >> 7));
    default:
        return static_cast<uint16_t>((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4));
    }
}

}  // namespace

bool EncodeRSBTexture(uint32_t format, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                      RSBTexture& out)
{
    // With both sides at most 16384 the largest texture takes 2^30 bytes at 4 bytes per pixel,
    // which fits the 32-bit sizes used later.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || pixels.size() != size_t{width} * height)
        return false;
    // These are set before the format is known to be supported, so out means something only after
    // a true return.
    out.mWidth = width;
    out.mHeight = height;
    out.mFormat = format;
    switch (format) {
    case kRsbTexBGRA8888:
        out.mPitch = width * 4;
        out.mData.resize(size_t{out.mPitch} * height);
        for (size_t i = 0; i < pixels.size(); ++i)
            RSB::PutWord(out.mData.data() + i * 4, pixels[i]);
        return true;
    case kRsbTexRGBA4444:
    case kRsbTexRGB565:
    case kRsbTexRGBA5551:
        // Rows are padded to whole words: these formats are handed over in 4-byte units.
        out.mPitch = RsbWriterAlign(width * 2, 4);
        // The fill also zeroes the row padding: a width of 5 needs 10 bytes and gets a pitch of
        // 12.
        out.mData.assign(size_t{out.mPitch} * height, 0);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const uint16_t v = RsbWriterPack16(format, pixels[size_t{y} * width + x]);
                std::memcpy(out.mData.data() + size_t{y} * out.mPitch + x * 2, &v, 2);
            }
        return true;
    case kRsbTexPVRTC4:
    case kRsbTexPVRTC2:
        // One row of blocks: 4-bit blocks are 4 pixels wide, 2-bit ones 8, each of 8 bytes.
        out.mPitch = format == kRsbTexPVRTC4 ? width * 2 : width;
        // EncodePvrtc has stricter size rules than the check above, powers of two among them, and
        // its refusal is passed on.
        return EncodePvrtc(pixels, width, height, format == kRsbTexPVRTC2, out.mData);
    case kRsbTexRGBA4444Tiled:
    case kRsbTexRGB565Tiled:
    case kRsbTexRGBA5551Tiled: {
        // Tiles are 32 x 32 pixels of 2 bytes, so 64 bytes a row and 2048 in all. Tiles at the
        // right and bottom edges are stored whole, with zeros outside the image. In a texture 40
        // wide (2 tiles across) pixel (33, 2) lies in tile 1, at 2048 + 2 * 64 + 1 * 2 = 2178.
        const uint32_t across = (width + 31) / 32, down = (height + 31) / 32;
        out.mPitch = across * 64;
        out.mData.assign(size_t{across} * down * 2048, 0);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const size_t tile = size_t{y / 32} * across + x / 32;
                const uint16_t v = RsbWriterPack16(format, pixels[size_t{y} * width + x]);
                std::memcpy(out.mData.data() + tile * 2048 + (y % 32) * 64 + (x % 32) * 2, &v, 2);
            }
        return true;
    }
    default:
        return false;
    }
}

bool BuildRSBNameIndex(std::vector<std::pair<std::string, std::vector<uint32_t>>> entries, std::vector<uint32_t>& cells,
                       std::string& error)
{
    // Keys are normalized before sorting, so two spellings of one key count as duplicates. A zero
    // character is refused because 0 marks the end of a key in the cells.
    for (auto& [key, values] : entries) {
        std::string normal;
        if (key.empty() || !RSB::NormalizeKey(key, normal) || normal.find('\0') != std::string::npos) {
            error = "bad index key '" + key + "'";
            return false;
        }
        key = normal;
    }
    // Sorting puts keys with a common prefix side by side, which emit relies on to treat them as
    // one range, and brings duplicates next to each other for the check below.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].first == entries[i - 1].first) {
            error = "duplicate index key '" + entries[i].first + "'";
            return false;
        }
    cells.clear();
    // Reading past the end gives 0, so a finished key shows up as one more alternative beside the
    // longer keys that begin with it.
    auto charAt = [&](size_t entry, size_t depth) -> uint32_t {
        const std::string& key = entries[entry].first;
        return depth < key.size() ? static_cast<unsigned char>(key[depth]) : 0;
    };
    // Set during the recursion and looked at after it, as emit returns nothing.
    bool tooLarge = false;
    // Emits the alternatives at `depth` for entries [begin, end), which share
    // their first `depth` characters.
    auto emit = [&](auto& self, size_t begin, size_t end, size_t depth) -> void {
        // A cell holds a character in its low 8 bits and, above them, the position of the next
        // alternative at the same depth, or 0 if there is none. What follows a character comes
        // straight after its cell. Normalized keys AB and AC with one value each give A, B, 0,
        // value, C, 0, value, and the B cell carries position 4.
        size_t previous = SIZE_MAX;
        for (size_t i = begin; i < end;) {
            const uint32_t ch = charAt(i, depth);
            size_t j = i;
            while (j < end && charAt(j, depth) == ch)
                ++j;
            const size_t position = cells.size();
            // Only 24 bits are left for a position once it is shifted past the character.
            if (position >= (1u << 24))
                tooLarge = true;
            cells.push_back(ch);
            if (previous != SIZE_MAX)
                cells[previous] |= static_cast<uint32_t>(position << 8);
            previous = position;
            // At the end of a key the range holds one entry, since duplicates were refused above,
            // so its values can follow the 0 directly.
            if (ch == 0)
                cells.insert(cells.end(), entries[i].second.begin(), entries[i].second.end());
            else
                self(self, i, j, depth + 1);
            i = j;
        }
    };
    emit(emit, 0, entries.size(), 0);
    if (tooLarge) {
        error = "name index too large";
        return false;
    }
    return true;
}

// A slot size of 0 asks BuildDirectory to work one out from the pool's groups.
uint32_t RSBBundleWriter::AddPool(const std::string& name, uint32_t slotSize, uint32_t slotCount, uint32_t flags)
{
    mPools.push_back({name, slotSize, slotCount, flags});
    return static_cast<uint32_t>(mPools.size() - 1);
}

// The pool index is not checked until BuildDirectory, so a group may be added before its pool.
uint32_t RSBBundleWriter::AddGroup(const std::string& name, uint32_t poolIndex)
{
    mGroups.push_back({name, poolIndex, {}, {}});
    return static_cast<uint32_t>(mGroups.size() - 1);
}

// The group must already exist: at() throws for an unknown index, here and in AddTexture.
void RSBBundleWriter::AddFile(uint32_t group, const std::string& path, std::vector<uint8_t> bytes)
{
    mGroups.at(group).mFiles.push_back({path, std::move(bytes)});
}

void RSBBundleWriter::AddTexture(uint32_t group, const std::string& path, RSBTexture texture)
{
    mGroups.at(group).mTextures.push_back({path, std::move(texture)});
}

uint32_t RSBBundleWriter::AddComposite(const std::string& name)
{
    mComposites.push_back({name, {}});
    return static_cast<uint32_t>(mComposites.size() - 1);
}

// An unknown composite throws at once, while an unknown group is reported by BuildDirectory.
void RSBBundleWriter::AddMember(uint32_t composite, uint32_t group, uint32_t resolution, uint32_t locale)
{
    mComposites.at(composite).mMembers.push_back({group, resolution, locale});
}

namespace {
// A group's name index starts at this offset in its file. The two strides below are the distances
// between entries in the directory's group and composite tables.
constexpr uint32_t kRsbWriterHeaderFixed = 0x60;
constexpr uint32_t kRsbWriterGroupStride = 0xD0;
constexpr uint32_t kRsbWriterCompositeStride = 0x488;
}  // namespace

// Fills a layout with the three parts of a group file: header, resident files and compressed
// textures. File data is appended to the layout, so it must come in empty.
bool RSBBundleWriter::LayOutGroup(uint32_t group, GroupLayout& layout, std::string& error) const
{
    const Group& g = mGroups.at(group);
    std::vector<std::pair<std::string, std::vector<uint32_t>>> entries;
    for (const File& f : g.mFiles) {
        // Taken before the bytes are appended. Each file is padded to 16 bytes, but its entry
        // keeps the real size: files of 5 and 20 bytes start at 0 and 16 and leave 48 resident
        // bytes.
        const uint32_t offset = static_cast<uint32_t>(layout.mResident.size());
        entries.push_back({f.mPath, {RSB::kFileKindResident, offset, static_cast<uint32_t>(f.mBytes.size())}});
        layout.mResident.insert(layout.mResident.end(), f.mBytes.begin(), f.mBytes.end());
        layout.mResident.resize(RsbWriterAlign(static_cast<uint32_t>(layout.mResident.size()), 16), 0);
    }
    std::vector<uint8_t> pixels;
    for (uint32_t t = 0; t < g.mTextures.size(); ++t) {
        const RSBTexture& tex = g.mTextures[t].mTexture;
        // A scratch entry, built so that TextureDataSize can say how many bytes the drivers will
        // expect for this texture.
        uint8_t entry[RSB::kTextureEntryMinSize];
        RSB::PutWord(entry + RSB::kTexWidth, tex.mWidth);
        RSB::PutWord(entry + RSB::kTexHeight, tex.mHeight);
        RSB::PutWord(entry + RSB::kTexPitch, tex.mPitch);
        RSB::PutWord(entry + RSB::kTexFormat, tex.mFormat);
        // Zero sides are refused before the size is asked for. Any other mismatch stops the build
        // here, as the loader would compute a different length than the data has.
        if (tex.mWidth == 0 || tex.mHeight == 0 || BaseResStreamsDriver::TextureDataSize(entry) != tex.mData.size()) {
            error = "texture '" + g.mTextures[t].mPath + "' has a bad size";
            return false;
        }
        // The order of these cells is part of the format: PictureStreamsDriver reads width and
        // height from places 6 and 7. The fourth cell, t, is the texture's position within its
        // group.
        entries.push_back({g.mTextures[t].mPath,
                           {RSB::kFileKindTexture, 0, static_cast<uint32_t>(tex.mData.size()), t, 0, 0, tex.mWidth,
                            tex.mHeight}});
        pixels.insert(pixels.end(), tex.mData.begin(), tex.mData.end());
        // Padding after each texture makes the next one start at a multiple of kTexturePadding;
        // the padding is compressed along with the pixels.
        pixels.resize(RsbWriterAlign(static_cast<uint32_t>(pixels.size()), RSB::kTexturePadding), 0);
    }
    std::vector<uint32_t> cells;
    // Files and textures share one index, so a path used by both in the same group is a duplicate
    // and fails here.
    if (!BuildRSBNameIndex(std::move(entries), cells, error)) {
        error = "group '" + g.mName + "': " + error;
        return false;
    }
    const uint32_t indexBytes = static_cast<uint32_t>(cells.size() * 4);
    // The header is padded to 16 bytes, while the index size stored in it leaves the padding out.
    // An index of 28 bytes gives 96 + 28 = 124, padded to 128.
    layout.mHeader.assign(RsbWriterAlign(kRsbWriterHeaderFixed + indexBytes, 16), 0);
    std::memcpy(layout.mHeader.data(), "rsg1", 4);
    RSB::PutWord(layout.mHeader.data() + RSB::kRsgIndexSize, indexBytes);
    RSB::PutWord(layout.mHeader.data() + RSB::kRsgIndexOffset, kRsbWriterHeaderFixed);
    if (!cells.empty())
        std::memcpy(layout.mHeader.data() + kRsbWriterHeaderFixed, cells.data(), indexBytes);
    // The size before compression, which the directory records beside the packed one.
    layout.mTextureFullSize = static_cast<uint32_t>(pixels.size());
    if (!pixels.empty()) {
        // compressBound gives the worst case. compress2 then sets packed to the length it really
        // used, and the buffer is cut to that.
        uLongf packed = compressBound(static_cast<uLong>(pixels.size()));
        layout.mTexturePart.resize(packed);
        if (compress2(layout.mTexturePart.data(), &packed, pixels.data(), static_cast<uLong>(pixels.size()), 6) != Z_OK) {
            error = "could not compress the textures of '" + g.mName + "'";
            return false;
        }
        layout.mTexturePart.resize(packed);
    }
    return true;
}

std::vector<uint8_t> RSBBundleWriter::BuildGroupFile(uint32_t group, std::string& error) const
{
    GroupLayout layout;
    if (group >= mGroups.size() || !LayOutGroup(group, layout, error))
        return {};
    // The order header, resident, textures is what the offsets written by BuildDirectory assume.
    // The header holds at least its fixed part, so an empty result can only mean failure.
    std::vector<uint8_t> bytes = layout.mHeader;
    bytes.insert(bytes.end(), layout.mResident.begin(), layout.mResident.end());
    bytes.insert(bytes.end(), layout.mTexturePart.begin(), layout.mTexturePart.end());
    return bytes;
}

std::vector<uint8_t> RSBBundleWriter::BuildDirectory(std::string& error) const
{
    // The groups are laid out before anything else because slot sizes and group entries depend on
    // the sizes of their parts.
    std::vector<GroupLayout> layouts(mGroups.size());
    for (uint32_t i = 0; i < mGroups.size(); ++i)
        if (!LayOutGroup(i, layouts[i], error))
            return {};
    uint32_t textureTotal = 0;
    for (const Group& g : mGroups)
        textureTotal += static_cast<uint32_t>(g.mTextures.size());

    std::vector<std::pair<std::string, std::vector<uint32_t>>> groupNames, compositeNames, files;
    std::set<std::string> listed;
    for (uint32_t i = 0; i < mGroups.size(); ++i) {
        if (mGroups[i].mPool >= mPools.size()) {
            error = "group '" + mGroups[i].mName + "' names a missing pool";
            return {};
        }
        groupNames.push_back({mGroups[i].mName, {i}});
        // A file packed into several groups is listed under its first group.
        auto list = [&](const std::string& path) {
            // Compared by normalized key, because BuildRSBNameIndex would refuse a second entry
            // for the same one.
            std::string key;
            if (!RSB::NormalizeKey(path, key) || listed.insert(key).second)
                files.push_back({path, {i}});
        };
        for (const File& f : mGroups[i].mFiles)
            list(f.mPath);
        for (const Texture& t : mGroups[i].mTextures)
            list(t.mPath);
    }
    for (uint32_t i = 0; i < mComposites.size(); ++i) {
        compositeNames.push_back({mComposites[i].mName, {i}});
        // Members are stored inside a composite entry of fixed stride, so their number has a
        // limit.
        if (mComposites[i].mMembers.size() > RSB::kCmpMaxMembers) {
            error = "composite '" + mComposites[i].mName + "' has too many members";
            return {};
        }
    }
    std::vector<uint32_t> groupIndex, compositeIndex, fileIndex;
    // Group names must be unique among groups, and composite names among composites, or the index
    // is refused. Without a file index fileIndex stays empty and takes no room.
    if (!BuildRSBNameIndex(groupNames, groupIndex, error) || !BuildRSBNameIndex(compositeNames, compositeIndex, error) ||
        (mWriteFileIndex && !BuildRSBNameIndex(files, fileIndex, error)))
        return {};

    // The tables and indexes lie back to back, each offset being the previous one plus that
    // table's count times its entry size: two groups, for example, move the composite table 2 *
    // 0xD0 = 416 bytes on. A new table has to be worked into this chain.
    const uint32_t poolTable = RSB::kDirectoryHeaderSize;
    const uint32_t groupTable = poolTable + static_cast<uint32_t>(mPools.size()) * RSB::kPoolEntryMinSize;
    const uint32_t compositeTable = groupTable + static_cast<uint32_t>(mGroups.size()) * kRsbWriterGroupStride;
    const uint32_t textureTable = compositeTable + static_cast<uint32_t>(mComposites.size()) * kRsbWriterCompositeStride;
    const uint32_t groupIndexAt = textureTable + textureTotal * RSB::kTextureEntryMinSize;
    const uint32_t compositeIndexAt = groupIndexAt + static_cast<uint32_t>(groupIndex.size() * 4);
    const uint32_t fileIndexAt = compositeIndexAt + static_cast<uint32_t>(compositeIndex.size() * 4);
    const uint32_t size = fileIndexAt + static_cast<uint32_t>(fileIndex.size() * 4);

    // Zeroed, so that fields not set below read as 0 and names end in a zero byte.
    std::vector<uint8_t> dir(size, 0);
    uint8_t* d = dir.data();
    auto put = [d](uint32_t offset, uint32_t value) { RSB::PutWord(d + offset, value); };
    put(0x00, RSB::kMagic);
    put(RSB::kHdrVersion, 4);
    put(RSB::kHdrDirectorySizeOld, size);
    put(RSB::kHdrDirectorySize, size);
    put(RSB::kHdrFileIndexSize, static_cast<uint32_t>(fileIndex.size() * 4));
    // All bits set says that there is no file index; an offset alone would look like an empty one.
    put(RSB::kHdrFileIndexOffset, mWriteFileIndex ? fileIndexAt : 0xFFFFFFFF);
    put(RSB::kHdrGroupIndexSize, static_cast<uint32_t>(groupIndex.size() * 4));
    put(RSB::kHdrGroupIndexOffset, groupIndexAt);
    put(RSB::kHdrGroupCount, static_cast<uint32_t>(mGroups.size()));
    put(RSB::kHdrGroupTableOffset, groupTable);
    put(RSB::kHdrGroupEntrySize, kRsbWriterGroupStride);
    put(RSB::kHdrCompositeTableOffset, compositeTable);
    put(RSB::kHdrCompositeEntrySize, kRsbWriterCompositeStride);
    put(RSB::kHdrCompositeIndexSize, static_cast<uint32_t>(compositeIndex.size() * 4));
    put(RSB::kHdrCompositeIndexOffset, compositeIndexAt);
    put(RSB::kHdrPoolCount, static_cast<uint32_t>(mPools.size()));
    put(RSB::kHdrPoolTableOffset, poolTable);
    put(RSB::kHdrPoolEntrySize, RSB::kPoolEntryMinSize);
    put(RSB::kHdrTextureTableOffset, textureTable);
    put(RSB::kHdrTextureEntrySize, RSB::kTextureEntryMinSize);
    put(RSB::kHdrTextureCount, textureTotal);

    for (uint32_t p = 0; p < mPools.size(); ++p) {
        uint32_t slotSize = mPools[p].mSlotSize;
        // The automatic size is the largest header plus resident part among the pool's groups,
        // rounded up to 4096 bytes; the texture part does not count. A largest group of 5000 bytes
        // gives 8192, and a pool with no groups still gets 4096.
        if (slotSize == 0) {
            for (uint32_t g = 0; g < mGroups.size(); ++g)
                if (mGroups[g].mPool == p)
                    slotSize = std::max(slotSize, static_cast<uint32_t>(layouts[g].mHeader.size() + layouts[g].mResident.size()));
            slotSize = std::max<uint32_t>(RsbWriterAlign(slotSize, 4096), 4096);
        }
        const uint32_t at = poolTable + p * RSB::kPoolEntryMinSize;
        RsbWriterPutName(d + at, mPools[p].mName);
        put(at + RSB::kPoolSlotSize, slotSize);
        put(at + RSB::kPoolSlotCount, mPools[p].mSlotCount);
        put(at + RSB::kPoolFlags, mPools[p].mFlags);
    }
    // Runs on across groups, as they share one texture table in group order. Groups with 2, 0 and
    // 3 textures start at 0, 2 and 2.
    uint32_t firstTexture = 0;
    for (uint32_t g = 0; g < mGroups.size(); ++g) {
        const GroupLayout& l = layouts[g];
        const uint32_t at = groupTable + g * kRsbWriterGroupStride;
        const uint32_t header = static_cast<uint32_t>(l.mHeader.size());
        const uint32_t resident = static_cast<uint32_t>(l.mResident.size());
        RsbWriterPutName(d + at, mGroups[g].mName);
        // The sum of the three parts, which is the length of the file BuildGroupFile returns.
        put(at + RSB::kGrpDataSize, header + resident + static_cast<uint32_t>(l.mTexturePart.size()));
        put(at + RSB::kGrpPoolIndex, mGroups[g].mPool);
        put(at + RSB::kGrpHeaderSize, header);
        put(at + RSB::kGrpResidentOffset, header);
        // Stored and full size are equal because resident data is not compressed; the texture part
        // has two different sizes.
        put(at + RSB::kGrpResidentSize, resident);
        put(at + RSB::kGrpResidentFullSize, resident);
        put(at + RSB::kGrpTextureOffset, header + resident);
        put(at + RSB::kGrpTextureSize, static_cast<uint32_t>(l.mTexturePart.size()));
        put(at + RSB::kGrpTextureFullSize, l.mTextureFullSize);
        put(at + RSB::kGrpTextureCount, static_cast<uint32_t>(mGroups[g].mTextures.size()));
        put(at + RSB::kGrpFirstTexture, firstTexture);
        for (const Texture& t : mGroups[g].mTextures) {
            const uint32_t te = textureTable + firstTexture * RSB::kTextureEntryMinSize;
            put(te + RSB::kTexWidth, t.mTexture.mWidth);
            put(te + RSB::kTexHeight, t.mTexture.mHeight);
            put(te + RSB::kTexPitch, t.mTexture.mPitch);
            put(te + RSB::kTexFormat, t.mTexture.mFormat);
            ++firstTexture;
        }
    }
    for (uint32_t c = 0; c < mComposites.size(); ++c) {
        const uint32_t at = compositeTable + c * kRsbWriterCompositeStride;
        RsbWriterPutName(d + at, mComposites[c].mName);
        const auto& members = mComposites[c].mMembers;
        for (uint32_t m = 0; m < members.size(); ++m) {
            // Checked while the entries are being written; on failure the half-filled directory is
            // dropped with its buffer.
            if (members[m].mGroup >= mGroups.size()) {
                error = "composite '" + mComposites[c].mName + "' names a missing group";
                return {};
            }
            const uint32_t mAt = at + RSB::kCmpMembers + m * RSB::kCmpMemberSize;
            put(mAt, members[m].mGroup);
            put(mAt + 4, members[m].mResolution);
            put(mAt + 8, members[m].mLocale);
        }
        put(at + RSB::kCmpMemberCount, static_cast<uint32_t>(members.size()));
    }
    // Copies an index to the place reserved for it above. An empty one is skipped, as data() of an
    // empty vector may be null.
    auto putCells = [d](uint32_t at, const std::vector<uint32_t>& cells) {
        if (!cells.empty())
            std::memcpy(d + at, cells.data(), cells.size() * 4);
    };
    putCells(groupIndexAt, groupIndex);
    putCells(compositeIndexAt, compositeIndex);
    putCells(fileIndexAt, fileIndex);
    return dir;
}

// The folder is joined to the names as it stands, so it has to end with its separator.
bool RSBBundleWriter::Write(const std::string& folder, const std::string& bundleName, std::string& error) const
{
    auto save = [&error](const std::string& path, const std::vector<uint8_t>& bytes) {
        if (WriteFileReplacing(path, bytes.data(), bytes.size()))
            return true;
        error = "could not write " + path;
        return false;
    };
    // Built before anything is saved, so a fault in the contents is reported without a file being
    // written.
    const std::vector<uint8_t> directory = BuildDirectory(error);
    if (directory.empty())
        return false;
    for (uint32_t g = 0; g < mGroups.size(); ++g) {
        // Lays the group out a second time; the bytes must agree with the directory already built,
        // so the groups may not change in between.
        const std::vector<uint8_t> bytes = BuildGroupFile(g, error);
        if (bytes.empty() || !save(folder + mGroups[g].mName + ".rsg", bytes))
            return false;
    }
    // Saved after the groups, so a failure on one of them leaves an existing directory file as it
    // was. Group files saved before the failure stay in place.
    return save(folder + bundleName, directory);
}

}  // namespace Tavo
