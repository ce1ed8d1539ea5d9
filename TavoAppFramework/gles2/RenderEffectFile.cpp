/*
 * Turns a render-effect file into techniques and turns techniques back into such a file. Parse
 * copies the header words into an FxLayout, then follows the references from technique to pass to
 * shader to name record to string pool. FxReader checks each read against the end of the data, so
 * the walking code only has to pass failures on. The techniques are collected in a local list and
 * handed to the object once the whole file has been accepted. Write gathers the same records in
 * memory first, because the place of each table depends on the sizes of those before it.
 */
#include "TavoAppFramework/gles2/RenderEffectFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tavo {

namespace {

// Header word offsets.
constexpr std::size_t kFxTechniqueCount = 8;
constexpr std::size_t kFxTechniqueTable = 12;
constexpr std::size_t kFxTechniqueSize = 16;
constexpr std::size_t kFxNameTable = 36;
constexpr std::size_t kFxNameSize = 40;
constexpr std::size_t kFxPassTable = 60;
constexpr std::size_t kFxPassSize = 64;
constexpr std::size_t kFxShaderTable = 96;
constexpr std::size_t kFxShaderSize = 100;
constexpr std::size_t kFxStringPool = 104;
// The last header word read starts at 104 and takes 4 bytes, which gives 108.
constexpr std::size_t kFxHeaderSize = 108;

// Smallest record sizes that hold the fields the effect reads.
constexpr std::uint32_t kFxMinTechniqueRecord = 16;
// The one field read from a name record is the word at byte 8, so 8 + 4 = 12 bytes are needed.
constexpr std::uint32_t kFxMinNameRecord = 12;
// The fragment shader index at byte 24 is the last field read: 24 + 4 = 28.
constexpr std::uint32_t kFxMinPassRecord = 28;
constexpr std::uint32_t kFxMinShaderRecord = 8;

// Bounds-checked view of the file.
class FxReader {
public:
    FxReader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}

    bool Word(std::uint64_t offset, std::uint32_t& value) const
    {
        // The first test keeps the subtraction from wrapping around. With 108 bytes, offset 104
        // leaves exactly 4 and passes, while 105 leaves 3 and fails.
        if (offset > mSize || mSize - offset < 4)
            return false;
        const std::uint8_t* p = mData + offset;
        // Putting the word together byte by byte makes the result independent of the host's byte
        // order and lets the offset be unaligned.
        value = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        return true;
    }

    // Field at fieldOffset of record index of a table; false when it lies outside the file.
    bool Field(std::uint32_t table, std::uint32_t recordSize, std::uint32_t index,
               std::uint32_t fieldOffset, std::uint32_t& value) const
    {
        // The sum is made in 64 bits, since the file chooses both table and recordSize. Even with
        // all four values at their 32-bit maximum it comes to 2^64 - 1, so it cannot wrap back
        // into the file.
        const std::uint64_t at = static_cast<std::uint64_t>(table) +
                                 static_cast<std::uint64_t>(recordSize) * index + fieldOffset;
        return Word(at, value);
    }

    // NUL-terminated text at offset; false when it runs off the end or is too long.
    bool Text(std::uint64_t offset, std::string& text) const
    {
        // An offset equal to the size is refused too: even an empty text needs its NUL byte inside
        // the file.
        if (offset >= mSize)
            return false;
        // The extra byte leaves room for the NUL after a text of exactly kMaxSourceLength bytes.
        // The search also stops at the end of the data, whichever comes first.
        const std::size_t limit = std::min<std::size_t>(mSize - offset,
                                                        RenderEffectFile::kMaxSourceLength + 1);
        const void* end = std::memchr(mData + offset, 0, limit);
        if (end == nullptr)
            return false;
        text.assign(reinterpret_cast<const char*>(mData + offset),
                    static_cast<const std::uint8_t*>(end) - (mData + offset));
        return true;
    }

private:
    // Borrowed, not copied: the data must outlive the reader. Texts handed out are copies and do
    // not depend on it.
    const std::uint8_t* mData;
    std::size_t mSize;
};

// The header words that locate the tables. Table and pool offsets count from the start of the
// file. The sizes are the strides from one record to the next, so a file may use records larger
// than the minimum and the extra bytes are skipped.
struct FxLayout {
    std::uint32_t techniqueCount = 0;
    std::uint32_t techniqueTable = 0;
    std::uint32_t techniqueSize = 0;
    std::uint32_t nameTable = 0;
    std::uint32_t nameSize = 0;
    std::uint32_t passTable = 0;
    std::uint32_t passSize = 0;
    std::uint32_t shaderTable = 0;
    std::uint32_t shaderSize = 0;
    std::uint32_t stringPool = 0;
};

// A name record holds an offset relative to the string pool, not to the file: with the pool at 204
// and an offset of 5, the text starts at byte 209. Both technique names and shader sources are
// reached this way.
bool ReadFxName(const FxReader& reader, const FxLayout& layout, std::uint32_t nameIndex,
                std::string& text)
{
    std::uint32_t poolOffset = 0;
    if (!reader.Field(layout.nameTable, layout.nameSize, nameIndex, 8, poolOffset))
        return false;
    return reader.Text(static_cast<std::uint64_t>(layout.stringPool) + poolOffset, text);
}

// The source of shader shaderIndex; -1 (as an unsigned word) means "no shader".
bool ReadFxShader(const FxReader& reader, const FxLayout& layout, std::uint32_t shaderIndex,
                  bool& present, std::string& source)
{
    // An absent shader counts as success and leaves source untouched, so callers must look at
    // present and not only at the result.
    present = shaderIndex != 0xFFFFFFFFu;
    if (!present)
        return true;
    // A shader record does not point at its source directly; its word at byte 4 is the index of a
    // name record.
    std::uint32_t nameIndex = 0;
    if (!reader.Field(layout.shaderTable, layout.shaderSize, shaderIndex, 4, nameIndex))
        return false;
    return ReadFxName(reader, layout, nameIndex, source);
}

std::string FxDamaged(const char* what, std::uint32_t index)
{
    // snprintf cuts a message that would not fit, so the buffer cannot be overrun whatever text is
    // passed as what.
    char text[120];
    std::snprintf(text, sizeof(text), "render effect file damaged: %s %u lies outside the file",
                  what, index);
    return text;
}

}  // namespace

// Whatever an earlier call had read is dropped first, so each failing return below leaves the
// object empty and not valid. Counts and record sizes are checked before they are used to allocate
// or to step through a table.
bool RenderEffectFile::Parse(const std::uint8_t* data, std::size_t size, std::string& error)
{
    mValid = false;
    mTechniques.clear();
    FxReader reader(data, size);
    std::uint32_t magic = 0;
    // The null test must come first, because Word only compares offsets with the size and would
    // read through the pointer.
    if (data == nullptr || !reader.Word(0, magic) || magic != kMagic) {
        error = "not a render effect file (magic \"xfxv\" missing)";
        return false;
    }
    if (size < kFxHeaderSize) {
        error = "render effect file damaged: header cut short";
        return false;
    }
    // The header is known to be whole here, so none of these reads can fail and their results are
    // not looked at.
    FxLayout layout;
    reader.Word(kFxTechniqueCount, layout.techniqueCount);
    reader.Word(kFxTechniqueTable, layout.techniqueTable);
    reader.Word(kFxTechniqueSize, layout.techniqueSize);
    reader.Word(kFxNameTable, layout.nameTable);
    reader.Word(kFxNameSize, layout.nameSize);
    reader.Word(kFxPassTable, layout.passTable);
    reader.Word(kFxPassSize, layout.passSize);
    reader.Word(kFxShaderTable, layout.shaderTable);
    reader.Word(kFxShaderSize, layout.shaderSize);
    reader.Word(kFxStringPool, layout.stringPool);
    // Checked before the vectors below are sized from it, so a damaged count cannot ask for a huge
    // allocation.
    if (layout.techniqueCount > static_cast<std::uint32_t>(kMaxTechniques)) {
        error = "render effect file damaged: too many techniques";
        return false;
    }
    // With smaller records the fields of one would reach into the next. A file without techniques
    // reads no table, so its record sizes do not matter.
    if (layout.techniqueCount > 0 &&
        (layout.techniqueSize < kFxMinTechniqueRecord || layout.nameSize < kFxMinNameRecord ||
         layout.passSize < kFxMinPassRecord || layout.shaderSize < kFxMinShaderRecord)) {
        error = "render effect file damaged: table records too small";
        return false;
    }

    std::vector<Technique> techniques(layout.techniqueCount);
    std::vector<bool> entryTaken(layout.techniqueCount, false);
    for (std::uint32_t t = 0; t < layout.techniqueCount; ++t) {
        Technique& technique = techniques[t];
        std::uint32_t nameIndex = 0;
        std::uint32_t entry = 0;
        std::uint32_t passCount = 0;
        std::uint32_t firstPass = 0;
        if (!reader.Field(layout.techniqueTable, layout.techniqueSize, t, 0, nameIndex) ||
            !reader.Field(layout.techniqueTable, layout.techniqueSize, t, 4, entry) ||
            !reader.Field(layout.techniqueTable, layout.techniqueSize, t, 8, passCount) ||
            !reader.Field(layout.techniqueTable, layout.techniqueSize, t, 12, firstPass)) {
            error = FxDamaged("technique", t);
            return false;
        }
        if (!ReadFxName(reader, layout, nameIndex, technique.mName)) {
            error = FxDamaged("name of technique", t);
            return false;
        }
        // Together with the check for duplicates this makes the entries a permutation of 0 to
        // techniqueCount - 1. A table with one slot per technique can therefore be indexed by
        // entry, and every slot is filled exactly once.
        if (entry >= layout.techniqueCount) {
            error = "render effect file damaged: technique \"" + technique.mName +
                    "\" names an entry past the technique count";
            return false;
        }
        // Each technique has its own entry: a second one on the same entry would take over
        // the first's compiled passes, and a technique whose shader failed would be run.
        if (entryTaken[entry]) {
            error = "render effect file damaged: technique \"" + technique.mName +
                    "\" names the entry of another technique";
            return false;
        }
        entryTaken[entry] = true;
        technique.mEntryIndex = static_cast<int>(entry);
        if (passCount > static_cast<std::uint32_t>(kMaxPassesPerTechnique)) {
            error = "render effect file damaged: technique \"" + technique.mName +
                    "\" has too many passes";
            return false;
        }
        technique.mPasses.resize(passCount);
        for (std::uint32_t p = 0; p < passCount; ++p) {
            // Added in 64 bits so that a large firstPass cannot wrap: 0xFFFFFFFF + 1 gives
            // 0x100000000 and is refused below, where a 32-bit sum would quietly read pass 0.
            const std::uint64_t passIndex = static_cast<std::uint64_t>(firstPass) + p;
            std::uint32_t vertexIndex = 0;
            std::uint32_t fragmentIndex = 0;
            Pass& pass = technique.mPasses[p];
            if (passIndex > 0xFFFFFFFFu ||
                !reader.Field(layout.passTable, layout.passSize,
                              static_cast<std::uint32_t>(passIndex), 20, vertexIndex) ||
                !reader.Field(layout.passTable, layout.passSize,
                              static_cast<std::uint32_t>(passIndex), 24, fragmentIndex)) {
                error = FxDamaged("pass", static_cast<std::uint32_t>(passIndex));
                return false;
            }
            if (!ReadFxShader(reader, layout, vertexIndex, pass.mHasVertexShader,
                              pass.mVertexSource) ||
                !ReadFxShader(reader, layout, fragmentIndex, pass.mHasFragmentShader,
                              pass.mFragmentSource)) {
                error = FxDamaged("shader of pass", static_cast<std::uint32_t>(passIndex));
                return false;
            }
        }
    }
    mTechniques = std::move(techniques);
    mValid = true;
    return true;
}

// Lays the tables out back to back with the smallest record sizes. The entry written is the
// position in the list; the mEntryIndex of the given techniques is not used.
std::vector<std::uint8_t> RenderEffectFile::Write(const std::vector<Technique>& techniques)
{
    std::vector<std::uint32_t> nameOffsets;  // string pool offset per name record
    std::string pool;
    // Adds a new name record per call and returns its index; equal texts are not shared. For "ab"
    // and then "c" the pool offsets are 0 and 3, as the NUL takes a byte.
    auto addText = [&](const std::string& text) {
        nameOffsets.push_back(static_cast<std::uint32_t>(pool.size()));
        pool += text;
        pool += '\0';
        return static_cast<std::uint32_t>(nameOffsets.size() - 1);
    };
    struct PassRecord { std::uint32_t vertex; std::uint32_t fragment; };
    // The position here is the shader index that passes refer to; the value is the name record
    // that holds the source.
    std::vector<std::uint32_t> shaderNames;
    auto addShader = [&](bool present, const std::string& source) {
        if (!present)
            return 0xFFFFFFFFu;
        shaderNames.push_back(addText(source));
        return static_cast<std::uint32_t>(shaderNames.size() - 1);
    };
    // Four words per technique, in the order Parse reads them at bytes 0, 4, 8 and 12: name,
    // entry, pass count, first pass. The first pass is the size of the pass list, so it has to be
    // taken before the technique's own passes are appended.
    std::vector<std::uint32_t> techniqueWords;
    std::vector<PassRecord> passes;
    for (std::size_t t = 0; t < techniques.size(); ++t) {
        const Technique& technique = techniques[t];
        techniqueWords.push_back(addText(technique.mName));
        techniqueWords.push_back(static_cast<std::uint32_t>(t));
        techniqueWords.push_back(static_cast<std::uint32_t>(technique.mPasses.size()));
        techniqueWords.push_back(static_cast<std::uint32_t>(passes.size()));
        for (const Pass& pass : technique.mPasses)
            passes.push_back({addShader(pass.mHasVertexShader, pass.mVertexSource),
                              addShader(pass.mHasFragmentShader, pass.mFragmentSource)});
    }
    // For one technique with one pass and both shaders: techniques at 108, passes at 124, shaders
    // at 152, names at 168 (two shader records), and the pool at 204 (three name records).
    const std::uint32_t techniqueTable = kFxHeaderSize;
    const std::uint32_t passTable =
        techniqueTable + static_cast<std::uint32_t>(techniques.size()) * kFxMinTechniqueRecord;
    const std::uint32_t shaderTable =
        passTable + static_cast<std::uint32_t>(passes.size()) * kFxMinPassRecord;
    const std::uint32_t nameTable =
        shaderTable + static_cast<std::uint32_t>(shaderNames.size()) * kFxMinShaderRecord;
    const std::uint32_t stringPool =
        nameTable + static_cast<std::uint32_t>(nameOffsets.size()) * kFxMinNameRecord;

    // Everything starts at zero, so header words and record fields that are not written below stay
    // zero.
    std::vector<std::uint8_t> out(stringPool + pool.size(), 0);
    auto put = [&out](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, kMagic);
    put(kFxTechniqueCount, static_cast<std::uint32_t>(techniques.size()));
    put(kFxTechniqueTable, techniqueTable);
    put(kFxTechniqueSize, kFxMinTechniqueRecord);
    put(kFxNameTable, nameTable);
    put(kFxNameSize, kFxMinNameRecord);
    put(kFxPassTable, passTable);
    put(kFxPassSize, kFxMinPassRecord);
    put(kFxShaderTable, shaderTable);
    put(kFxShaderSize, kFxMinShaderRecord);
    put(kFxStringPool, stringPool);
    for (std::size_t i = 0; i < techniqueWords.size(); ++i)
        put(techniqueTable + 4 * i, techniqueWords[i]);
    for (std::size_t p = 0; p < passes.size(); ++p) {
        put(passTable + kFxMinPassRecord * p + 20, passes[p].vertex);
        put(passTable + kFxMinPassRecord * p + 24, passes[p].fragment);
    }
    for (std::size_t s = 0; s < shaderNames.size(); ++s)
        put(shaderTable + kFxMinShaderRecord * s + 4, shaderNames[s]);
    for (std::size_t n = 0; n < nameOffsets.size(); ++n)
        put(nameTable + kFxMinNameRecord * n + 8, nameOffsets[n]);
    // The pool already contains the NUL after each text. Without techniques it is empty, and the
    // file is the 108-byte header alone.
    std::memcpy(out.data() + stringPool, pool.data(), pool.size());
    return out;
}

}  // namespace Tavo
