/*
 * Checks file access that looks in resource packs first and then falls back to a loose file store.
 * Packs and store are in-memory fakes that record how they are used, so a test can tell where the
 * bytes came from and which calls were passed on. Compressed files are built as an optional
 * decimal length, a '|' and a zlib stream; they must come out whole or fail without handing over
 * partial data. The same lookup also serves streams, which either view pack memory directly or own
 * a copy of the bytes.
 */
#include "TavoAppFramework/core/storage/AppFileIO.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/storage/CompressedData.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/core/storage/ResourcePackFiles.h"

namespace file_read_test {

using namespace Tavo;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Takes everything in the buffer from its front, whatever has been read from it so far.
std::string ToText(const Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData().data()), buffer.GetDataLen());
}

Bytes Compress(const std::string& text) {
    // compressBound gives the worst-case size; compress2 then replaces it with the size really
    // used, and the vector is cut to that.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    Bytes out(size);
    // A non-fatal check, because gtest's ASSERT macros can only be used in functions that return
    // void.
    EXPECT_EQ(compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), Z_BEST_COMPRESSION),
              Z_OK);
    out.resize(size);
    return out;
}

// "<prefix>|<zlib stream of text>"
Bytes CompressedFile(const std::string& prefix, const std::string& text) {
    // An empty prefix still leaves the '|' in front, which is a valid file without a length hint.
    Bytes file = ToBytes(prefix + "|");
    const Bytes body = Compress(text);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Files held in memory, with a log of the writes made.
class MemoryFileStore : public IFileStore {
public:
    bool ReadWholeFile(const std::string& path, Bytes& bytes) override {
        // Counted before the lookup, so attempts on missing files are included.
        ++reads;
        const auto it = files.find(path);
        if (it == files.end())
            return false;
        bytes = it->second;
        return true;
    }
    // The bytes are recorded even when writable is false; that flag only sets the returned result.
    bool WriteFile(const std::string& path, const void* bytes, std::size_t length) override {
        const auto* begin = static_cast<const std::uint8_t*>(bytes);
        // The empty case is kept apart so that no range is formed from a pointer that may be null.
        files[path] = length ? Bytes(begin, begin + length) : Bytes();
        return writable;
    }
    bool WriteBytesAt(const std::string& path, const void*, std::size_t length, std::uint64_t offset) override {
        // Only the arguments are noted as "length@offset", and the stored files do not change, so
        // a test can check that the call was passed on unaltered.
        lastCall = "WriteBytesAt " + path + " " + std::to_string(length) + "@" + std::to_string(offset);
        return writable;
    }
    bool CreateFileOfSize(const std::string& path, std::uint64_t size) override {
        lastCall = "CreateFileOfSize " + path + " " + std::to_string(size);
        return writable;
    }
    bool RenameFile(const std::string& from, const std::string& to) override {
        lastCall = "RenameFile " + from + " " + to;
        return writable;
    }

    std::map<std::string, Bytes> files;
    std::string lastCall;
    // The result returned by each of the writing calls; set to false to check that failures reach
    // the caller.
    bool writable = true;
    int reads = 0;
};

// One open pack whose single group 3 holds the given files.
class MemoryPacks : public IResourcePackFiles {
public:
    bool HasOpenPack() const override { return open; }
    // Finds files without looking at the open flag, so a caller has to ask HasOpenPack itself. A
    // missing file gives -1.
    int GetGroupForFile(const std::string& path, bool searchAllGroups, bool searchUnloaded) override {
        lookedUpWithBothOptions = searchAllGroups && searchUnloaded;
        return files.count(path) ? 3 : -1;
    }
    bool GetFileData(int group, const std::string& path, const std::uint8_t*& data, std::uint32_t& length) override {
        if (group != 3 || !files.count(path) || failData)
            return false;
        // Points into the map entry without copying, so the address stays valid only until that
        // entry is changed or erased.
        data = files[path].data();
        length = static_cast<std::uint32_t>(files[path].size());
        return true;
    }

    std::map<std::string, Bytes> files;
    bool open = true;
    // Imitates a pack that lists a file but cannot deliver its data.
    bool failData = false;
    bool lookedUpWithBothOptions = false;
};

class AppFileIOTest : public ::testing::Test {
protected:
    MemoryFileStore store;
    MemoryPacks packs;
    // Declared after the store and the packs because it is built from both, and members are
    // initialised in order of declaration.
    AppFileIO io{store, &packs};
};

} // namespace

// ---- whole-file reads ------------------------------------------------------------

TEST_F(AppFileIOTest, PackCopyWinsOverLooseFile) {
    store.files["data/a.json"] = ToBytes("from disk");
    packs.files["data/a.json"] = ToBytes("from pack");

    Buffer buffer;
    buffer.WriteBytes("old contents", 12);
    // Moves the read position off the front, so the later ReadByte shows that loading resets the
    // position as well as the contents.
    buffer.ReadByte();
    ASSERT_TRUE(io.ReadBufferFromFile("data/a.json", buffer));
    EXPECT_EQ(ToText(buffer), "from pack");
    EXPECT_TRUE(packs.lookedUpWithBothOptions);
    EXPECT_EQ(buffer.ReadByte(), 'f');  // emptied first: reading starts at the front
    // A pack hit must not cost a disk access.
    EXPECT_EQ(store.reads, 0);
}

TEST_F(AppFileIOTest, LooseFileWhenNoPackHoldsIt) {
    store.files["a.txt"] = ToBytes("disk");
    struct Case {
        bool open;
        bool failData;
    };
    // Three ways for the pack to drop out: not open, listing the file but failing to deliver it,
    // and open without the file. In the first case the fake would still hand out "pack" if asked,
    // so the open check alone keeps it away.
    for (const Case c : {Case{false, false}, Case{true, true}, Case{true, false}}) {
        packs.open = c.open;
        packs.failData = c.failData;
        if (c.open && !c.failData)
            packs.files.clear();  // open, but the file is not in it
        else
            packs.files["a.txt"] = ToBytes("pack");
        Buffer buffer;
        ASSERT_TRUE(io.ReadBufferFromFile("a.txt", buffer));
        EXPECT_EQ(ToText(buffer), "disk");
    }

    // The packs argument can be left out; reads then go straight to the store.
    AppFileIO withoutPacks(store);
    Buffer buffer;
    ASSERT_TRUE(withoutPacks.ReadBufferFromFile("a.txt", buffer));
    EXPECT_EQ(ToText(buffer), "disk");
}

TEST_F(AppFileIOTest, MissingFileLeavesBufferUntouched) {
    Buffer buffer;
    buffer.WriteBytes("keep", 4);
    EXPECT_FALSE(io.ReadBufferFromFile("missing", buffer));
    // The buffer may only be emptied once a source has been found.
    EXPECT_EQ(ToText(buffer), "keep");
}

TEST_F(AppFileIOTest, WritesGoToTheStore) {
    Buffer buffer;
    buffer.WriteBytes("payload", 7);
    EXPECT_TRUE(io.WriteBufferToFile("out.bin", buffer));
    EXPECT_EQ(store.files["out.bin"], ToBytes("payload"));
    EXPECT_TRUE(io.WriteBytesToFile("raw.bin", "xy", 2));
    EXPECT_EQ(store.files["raw.bin"], ToBytes("xy"));

    EXPECT_TRUE(io.WriteBytesAt("f", "abc", 3, 8));
    EXPECT_EQ(store.lastCall, "WriteBytesAt f 3@8");
    EXPECT_TRUE(io.CreateFileOfSize("g", 4));
    EXPECT_EQ(store.lastCall, "CreateFileOfSize g 4");
    EXPECT_TRUE(io.RenameFile("from", "to/x"));
    EXPECT_EQ(store.lastCall, "RenameFile from to/x");

    store.writable = false;  // failures are passed on
    EXPECT_FALSE(io.WriteBufferToFile("out.bin", buffer));
    EXPECT_FALSE(io.RenameFile("a", "b"));
}

// ---- compressed files ---------------------------------------------------------------

TEST_F(AppFileIOTest, CompressedFileWithAndWithoutLengthPrefix) {
    store.files["five.Z"] = CompressedFile("5", "hello");
    store.files["bare.Z"] = CompressedFile("", "hello");
    // The prefix claims 2 bytes for a text of 5, and the whole text still has to come out.
    store.files["wrong.Z"] = CompressedFile("2", "hello");  // the prefix is only a hint
    for (const char* path : {"five.Z", "bare.Z", "wrong.Z"}) {
        Buffer buffer;
        ASSERT_TRUE(io.ReadCompressedFile(path, buffer)) << path;
        EXPECT_EQ(ToText(buffer), "hello") << path;
    }
}

TEST_F(AppFileIOTest, CompressedFileLargerThanOneInflateChunk) {
    std::string text;
    // Builds more than three inflate chunks, with 123 bytes added to avoid ending on a chunk
    // boundary. The changing numbers keep the text from being one short repeated pattern.
    for (int i = 0; text.size() < 3 * kInflateChunkBytes + 123; ++i)
        text += "line " + std::to_string(i * 7919 % 10007) + "\n";
    store.files["big.Z"] = CompressedFile(std::to_string(text.size()), text);
    Buffer buffer;
    ASSERT_TRUE(io.ReadCompressedFile("big.Z", buffer));
    EXPECT_EQ(ToText(buffer), text);
}

TEST_F(AppFileIOTest, MalformedPrefixOrMissingFileFails) {
    const Bytes valid = CompressedFile("5", "hello");
    // Drops the two bytes "5|", which leaves a bare zlib stream. Its first byte is neither a digit
    // nor the separator.
    const Bytes body(valid.begin() + 2, valid.end());
    struct Case {
        const char* name;
        Bytes file;
    };
    // The prefix may hold nothing but digits before the '|': a letter, sign or space makes it
    // malformed, and so do digits with no separator after them.
    std::vector<Case> cases = {
        {"empty", {}},
        {"letter", CompressedFile("5a", "hello")},
        {"sign", CompressedFile("-5", "hello")},
        {"space", CompressedFile(" 5", "hello")},
        {"no separator", body},
        {"digits only", ToBytes("12345")},
    };
    for (const Case& c : cases) {
        store.files["bad.Z"] = c.file;
        Buffer buffer;
        buffer.WriteBytes("keep", 4);
        EXPECT_FALSE(io.ReadCompressedFile("bad.Z", buffer)) << c.name;
        // A bad prefix is noticed before the buffer is touched, so its old contents remain.
        EXPECT_EQ(ToText(buffer), "keep") << c.name;
    }
    Buffer buffer;
    EXPECT_FALSE(io.ReadCompressedFile("absent.Z", buffer));
}

TEST_F(AppFileIOTest, TruncatedStreamFailsAtEveryCut) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += std::to_string(i * 2654435761u) + ",";
    const Bytes file = CompressedFile(std::to_string(text.size()), text);
    // The number of digits in the prefix plus one for the '|'.
    const std::size_t bodyStart = std::to_string(text.size()).size() + 1;

    // Any cut inside the stream, down to an empty body, must fail rather than
    // hand back the part inflated so far.
    for (std::size_t cut = bodyStart; cut < file.size(); cut += (cut < bodyStart + 16 || cut > file.size() - 16) ? 1 : 97) {
        store.files["cut.Z"] = Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        Buffer buffer;
        EXPECT_FALSE(io.ReadCompressedFile("cut.Z", buffer)) << "cut at " << cut << " of " << file.size();
        // Inflating had already produced output for the longer cuts, and that part must not reach
        // the caller.
        EXPECT_EQ(buffer.GetDataLen(), 0u);
    }
    store.files["whole.Z"] = file;
    Buffer buffer;
    EXPECT_TRUE(io.ReadCompressedFile("whole.Z", buffer));
    EXPECT_EQ(buffer.GetDataLen(), text.size());
}

TEST_F(AppFileIOTest, CorruptStreamFails) {
    const std::string text(5000, 'k');
    const Bytes valid = CompressedFile("5000", text);
    struct Case {
        const char* name;
        std::size_t offset;  // from the start of the body
        std::uint8_t xorMask;
    };
    // The length of "5000|", so the offsets in the table count from the first byte of the zlib
    // stream.
    const std::size_t bodyStart = 5;
    const std::size_t bodySize = valid.size() - bodyStart;
    // A zlib stream has a two-byte header, the deflate data and a four-byte checksum. The header
    // 78 DA is a multiple of 31 when read as one number; changing DA to DB breaks that, and
    // changing 78 to 79 names an unknown method. The last two rows leave the data intact, so only
    // comparing the checksum can reveal them.
    const Case cases[] = {
        {"header", 0, 0x01},
        {"header check", 1, 0x01},
        {"deflate data", 2, 0xFF},
        {"checksum", bodySize - 1, 0x01},
        {"checksum high byte", bodySize - 4, 0x80},
    };
    for (const Case& c : cases) {
        Bytes file = valid;
        // XOR with a non-zero mask always changes the byte, whatever zlib wrote there.
        file[bodyStart + c.offset] ^= c.xorMask;
        store.files["corrupt.Z"] = file;
        Buffer buffer;
        EXPECT_FALSE(io.ReadCompressedFile("corrupt.Z", buffer)) << c.name;
        EXPECT_EQ(buffer.GetDataLen(), 0u) << c.name;
    }

    // A stream that needs a preset dictionary cannot be read either.
    Bytes dictionaryStream = ToBytes("3|");
    z_stream stream{};
    ASSERT_EQ(deflateInit(&stream, Z_DEFAULT_COMPRESSION), Z_OK);
    const char dictionary[] = "abcabc";
    // Has to come before the first deflate call, so that the header announces a dictionary. The
    // length 6 leaves out the terminating zero of the array.
    deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary), 6);
    std::uint8_t out[128];
    std::uint8_t in[] = {'a', 'b', 'c'};
    stream.next_in = in;
    stream.avail_in = 3;
    stream.next_out = out;
    stream.avail_out = sizeof out;
    // One call is enough because 128 bytes are ample for three input bytes; Z_STREAM_END confirms
    // that the stream is complete.
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // avail_out is the space left over, so the difference is the number of bytes produced.
    dictionaryStream.insert(dictionaryStream.end(), out, out + (sizeof out - stream.avail_out));
    deflateEnd(&stream);
    store.files["dict.Z"] = dictionaryStream;
    Buffer buffer;
    // Inflating such a stream stops to ask for the dictionary, and the reader has none to give, so
    // this counts as failure.
    EXPECT_FALSE(io.ReadCompressedFile("dict.Z", buffer));
}

TEST(CompressedDataTest, HugeLengthPrefixDoesNotReserveIt) {
    const std::string text = "tiny";
    // The second number does not fit in 64 bits, so reading the prefix must also cope with
    // overflow.
    for (const std::string prefix : {"4000000000", "99999999999999999999999999999999"}) {
        const Bytes file = CompressedFile(prefix, text);
        Buffer buffer;
        ASSERT_TRUE(InflateLengthPrefixed(file.data(), file.size(), buffer)) << prefix;
        EXPECT_EQ(ToText(buffer), text);
        // Nowhere near the claimed size: bounded by what the body can expand to.
        EXPECT_LT(buffer.GetData().capacity(), 1032u * file.size() + kInflateChunkBytes);
    }
}

TEST(CompressedDataTest, PrefixParsing) {
    // Both start with values that differ from the first expected results, so the checks show that
    // they were really written.
    std::size_t length = 1;
    std::size_t offset = 0;
    const std::string good = "123|rest";
    ASSERT_TRUE(ParseLengthPrefix(reinterpret_cast<const std::uint8_t*>(good.data()), good.size(), length, offset));
    EXPECT_EQ(length, 123u);
    // The offset is where the body begins: three digits and the separator.
    EXPECT_EQ(offset, 4u);

    const std::string empty = "|";
    ASSERT_TRUE(ParseLengthPrefix(reinterpret_cast<const std::uint8_t*>(empty.data()), 1, length, offset));
    // No digits at all is valid and means a length of 0, which is how files without a length hint
    // are read.
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(offset, 1u);

    const std::string saturated = "999999999999999999999999|";
    ASSERT_TRUE(ParseLengthPrefix(reinterpret_cast<const std::uint8_t*>(saturated.data()), saturated.size(), length,
                                  offset));
    // A number too large for size_t stops at the maximum; wrapping round would give an arbitrary
    // small value.
    EXPECT_EQ(length, SIZE_MAX);

    // Only "123" lies within the given size. The '|' follows directly in memory, so this also
    // shows that parsing does not look past the end.
    EXPECT_FALSE(ParseLengthPrefix(reinterpret_cast<const std::uint8_t*>(good.data()), 3, length, offset));
    EXPECT_FALSE(InflateLengthPrefixed(nullptr, 0, *std::make_unique<Buffer>()));
}

TEST(CompressedDataTest, BytesAfterTheStreamEndAreIgnored) {
    Bytes file = CompressedFile("5", "hello");
    // Reading stops where the zlib stream ends, so the added newline neither fails the read nor
    // appears in the text.
    file.push_back('\n');
    Buffer buffer;
    ASSERT_TRUE(InflateLengthPrefixed(file.data(), file.size(), buffer));
    EXPECT_EQ(ToText(buffer), "hello");
}

// ---- files as streams ---------------------------------------------------------------

TEST_F(AppFileIOTest, StreamOverPackMemoryInPlaceOrCopied) {
    packs.files["res/manifest.rton"] = ToBytes("RTON-bytes");
    // Taken before any stream is opened, to compare addresses later and so tell a view from a
    // copy.
    const std::uint8_t* packMemory = packs.files["res/manifest.rton"].data();

    // The second argument asks for the pack's memory to be used directly. The stream then owns no
    // bytes, so the pack data has to outlive it.
    auto inPlace = io.OpenResourceFileStream("res/manifest.rton", true);
    ASSERT_NE(inPlace, nullptr);
    EXPECT_TRUE(inPlace->mReadMode);
    EXPECT_EQ(inPlace->mPosition, 0u);
    EXPECT_EQ(inPlace->GetData(), packMemory);  // no copy
    EXPECT_EQ(inPlace->GetSize(), 10u);
    EXPECT_FALSE(inPlace->Write("x", 1));  // pack memory is never written
    EXPECT_EQ(packs.files["res/manifest.rton"], ToBytes("RTON-bytes"));

    auto copy = io.OpenReadStream("res/manifest.rton", false);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->mReadMode);
    // With false the stream gets its own bytes, which makes it independent of the pack's memory.
    EXPECT_NE(copy->GetData(), packMemory);
    EXPECT_EQ(copy->GetOwnedBytes(), ToBytes("RTON-bytes"));
}

TEST_F(AppFileIOTest, StreamOverLooseFileOrNull) {
    store.files["loose.rton"] = ToBytes("abc");
    auto stream = io.OpenResourceFileStream("loose.rton", true);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->mReadMode);
    // Direct use was requested, but a loose file has no pack memory to point at, so the stream
    // owns the bytes it read.
    EXPECT_FALSE(stream->IsExternal());
    EXPECT_EQ(stream->GetOwnedBytes(), ToBytes("abc"));
    char out[3];
    EXPECT_TRUE(stream->Read(out, 3));
    EXPECT_EQ(std::string(out, 3), "abc");

    EXPECT_EQ(io.OpenResourceFileStream("nowhere.rton", false), nullptr);

    store.files["empty.rton"] = {};
    auto empty = io.OpenResourceFileStream("empty.rton", false);
    // An empty file still gives a stream, of size 0. Null is kept for files that cannot be found,
    // so callers can tell the two apart.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetSize(), 0u);
}

}  // namespace file_read_test
