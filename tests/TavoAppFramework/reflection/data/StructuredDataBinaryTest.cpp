/*
 * Exercises the binary form of a StructuredData tree in both directions: trees built with the
 * writer calls are written to bytes and read back, and byte sequences assembled by hand are fed to
 * the reader. WriteToBytes and ReadFromBytes carry data between a tree and a plain byte vector,
 * MakeRichTree supplies a varied input, and ExpectSameTree compares two trees node by node.
 * FileBuilder appends raw fields in file order (magic, version, string pool, node count, node
 * records), so a test can produce old versions or damaged input that WriteBinary would not give. A
 * refused read is expected to return false and leave the target empty, whatever it held before.
 * WriteBinary may compact the string pool of the tree it writes, which is why some tests take a
 * copy or compare pool lengths around a write.
 */
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using Tavo::Buffer;
using Tavo::StructuredData;
using Node = StructuredData::Node;
using NodeType = StructuredData::NodeType;
using State = StructuredData::State;

namespace {

std::vector<uint8_t> BytesOf(const Buffer& buffer)
{
    // The end comes from GetDataLen, not from the size of the underlying container, so storage
    // beyond the written length stays out of comparisons.
    return std::vector<uint8_t>(buffer.GetData().begin(), buffer.GetData().begin() + buffer.GetDataLen());
}

std::vector<uint8_t> WriteToBytes(StructuredData& tree)
{
    // The tree is taken by non-const reference because writing can rearrange its string pool;
    // string pointers obtained before the call may be stale afterwards.
    Buffer out;
    tree.WriteBinary(out);
    return BytesOf(out);
}

bool ReadFromBytes(StructuredData& tree, const std::vector<uint8_t>& bytes)
{
    // A fresh buffer is used for each read, so ReadBinary starts at the first of the given bytes.
    Buffer in;
    in.SetData(bytes);
    return tree.ReadBinary(in);
}

// Gives the bit pattern for exact comparison. With ==, NaN would differ from itself and -0.0 would
// equal 0.0, so a lost sign would pass and a preserved NaN would fail.
uint64_t DoubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Same nodes, names and values; an empty name reads back as no name.
void ExpectSameTree(const StructuredData& expected, const StructuredData& actual)
{
    // The count is settled first so that GetNode(i) is in range for both trees below. A failed
    // ASSERT leaves just this helper; the calling test runs on.
    ASSERT_EQ(expected.GetNodeCount(), actual.GetNodeCount());
    for (size_t i = 0; i < expected.GetNodeCount(); ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        const Node* e = expected.GetNode(i);
        const Node* a = actual.GetNode(i);
        ASSERT_EQ(e->GetType(), a->GetType());
        // A null name and an empty name are folded together here, since the file form stores both
        // as pool offset 0 and the reader returns null for it.
        const bool expectName = e->GetName() != nullptr && e->GetName()[0] != '\0';
        ASSERT_EQ(a->GetName() != nullptr, expectName);
        if (expectName) {
            EXPECT_STREQ(e->GetName(), a->GetName());
        }
        switch (e->GetType()) {
        case NodeType::String: EXPECT_STREQ(e->GetStringValue(), a->GetStringValue()); break;
        case NodeType::Double: EXPECT_EQ(DoubleBits(e->GetDoubleValue()), DoubleBits(a->GetDoubleValue())); break;
        case NodeType::Int64: EXPECT_EQ(e->GetInt64Value(), a->GetInt64Value()); break;
        case NodeType::Bool: EXPECT_EQ(e->GetBoolValue(), a->GetBoolValue()); break;
        case NodeType::Object:
        case NodeType::Array:
            // The child count covers direct children, while the span counts the container and all
            // its descendants. Comparing both for containers, in node order, fixes the shape of
            // the tree.
            EXPECT_EQ(e->GetChildCount(), a->GetChildCount());
            EXPECT_EQ(e->GetSpan(), a->GetSpan());
            break;
        case NodeType::Null: break;
        }
    }
}

// Raw file fields for hand-made and damaged inputs.
struct FileBuilder {
    // Calls on the builder append to this buffer at once, so the order of a chain is the byte
    // order of the file. No call checks its arguments, which lets a chain describe an inconsistent
    // file.
    Buffer buffer;

    FileBuilder& Header(int32_t version = 3, uint32_t magic = StructuredData::kBinaryMagic)
    {
        buffer.WriteUInt32(magic);
        buffer.WriteInt32(version);
        return *this;
    }
    FileBuilder& Pool(const std::string& bytes)
    {
        // The length prefix is the size of the string, so embedded NULs count. Callers with NULs
        // in the pool must pass a std::string built with an explicit length.
        buffer.WriteUInt32(static_cast<uint32_t>(bytes.size()));
        buffer.WriteBytes(bytes.data(), bytes.size());
        return *this;
    }
    FileBuilder& U32(uint32_t v) { buffer.WriteUInt32(v); return *this; }
    FileBuilder& I16(int16_t v) { buffer.WriteInt16(v); return *this; }
    FileBuilder& I32(int32_t v) { buffer.WriteInt32(v); return *this; }
    FileBuilder& I64(int64_t v) { buffer.WriteInt64(v); return *this; }
    FileBuilder& Byte(uint8_t v) { buffer.WriteByte(v); return *this; }
    // Version 3 node records.
    FileBuilder& Container(uint32_t name, NodeType type, uint32_t children, uint32_t span)
    {
        // Thirteen bytes: name offset (4), type (1), direct child count (4) and span (4). The span
        // includes the container itself, so an empty container has span 1.
        return U32(name).Byte(static_cast<uint8_t>(type)).U32(children).U32(span);
    }
    // Also thirteen bytes, with the integer in eight. Files of older versions hold four-byte
    // integers and are therefore spelled out with U32, Byte and I32 instead.
    FileBuilder& Int(uint32_t name, int64_t v) { return U32(name).Byte(3).I64(v); }
    FileBuilder& Str(uint32_t name, uint32_t offset) { return U32(name).Byte(1).U32(offset); }
    std::vector<uint8_t> Bytes() const { return BytesOf(buffer); }
};

// A tree exercising every value type, edge numbers, odd strings, empty
// containers, deep nesting and a top-level node after the root.
StructuredData MakeRichTree(int depth)
{
    StructuredData tree;
    tree.BeginObject(nullptr);
    tree.AddInt64("max", std::numeric_limits<int64_t>::max());
    tree.AddInt64("min", std::numeric_limits<int64_t>::min());
    tree.AddInt64("zero", 0);
    tree.AddInt64("minusOne", -1);
    tree.AddDouble("dmax", std::numeric_limits<double>::max());
    tree.AddDouble("dlowest", std::numeric_limits<double>::lowest());
    tree.AddDouble("denorm", std::numeric_limits<double>::denorm_min());
    tree.AddDouble("negZero", -0.0);
    tree.AddDouble("inf", std::numeric_limits<double>::infinity());
    tree.AddDouble("nan", std::numeric_limits<double>::quiet_NaN());
    tree.AddDouble("eps", std::numeric_limits<double>::epsilon());
    tree.AddString("empty", "");
    tree.AddString("utf8", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x92\x8E");
    tree.AddString("bytes", "\x01\x7F\xFF\xFE");
    // The std::string holds all 12 characters, but c_str() passes a plain pointer, so AddString
    // sees the text up to the inner NUL: "before".
    tree.AddString("nulCut", std::string("before\0after", 12).c_str());
    tree.AddString("", "member with an empty name");
    tree.AddBool("yes", true);
    tree.AddBool("no", false);
    tree.AddNull("nothing");
    tree.BeginObject("emptyObject");
    tree.EndObject();
    tree.BeginArray("emptyArray");
    tree.EndArray();
    tree.BeginArray("deep");
    // Even steps open an unnamed object and odd steps an array named "level". With an even depth
    // the innermost container is an array, so "bottom" becomes its element 0; with an odd depth it
    // lands in an object as an unnamed member.
    for (int i = 0; i < depth; ++i) {
        if (i % 2 == 0)
            tree.BeginObject(nullptr);  // element of an array
        else
            tree.BeginArray("level");   // member of an object
    }
    tree.AddString(nullptr, "bottom");
    // Unwinds from the innermost level outwards, so that the kind closed at step i is the kind
    // opened at step i.
    for (int i = depth - 1; i >= 0; --i) {
        if (i % 2 == 0)
            tree.EndObject();
        else
            tree.EndArray();
    }
    tree.EndArray();
    tree.EndObject();
    // The root is closed by now, so this node follows it at top level and is not part of the
    // root's span or members.
    tree.AddInt64("afterRoot", 17);
    return tree;
}

TEST(StructuredDataBinary, RoundTripKeepsEveryNode)
{
    StructuredData tree = MakeRichTree(200);
    // Copied before writing, because WriteBinary may change the tree's own pool. The comparison
    // below then uses a tree that the write has not touched.
    const StructuredData original(tree);
    const std::vector<uint8_t> bytes = WriteToBytes(tree);

    StructuredData back;
    ASSERT_TRUE(ReadFromBytes(back, bytes));
    EXPECT_EQ(back.GetState(), State::Built);
    EXPECT_TRUE(back.IsFinished());
    EXPECT_EQ(back.GetOpenContainerCount(), 0u);
    ExpectSameTree(original, back);

    EXPECT_EQ(back.GetInt64("$.max", 0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(back.GetInt64("$.min", 0), std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(std::isnan(back.GetDouble("$.nan", 0)));
    // The sign bit is checked because -0.0 compares equal to 0.0; the default of 1 is positive, so
    // a failed lookup would be noticed too.
    EXPECT_TRUE(std::signbit(back.GetDouble("$.negZero", 1)));
    EXPECT_STREQ(back.GetString("$.empty"), "");
    EXPECT_STREQ(back.GetString("$.utf8"), "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x92\x8E");
    EXPECT_STREQ(back.GetString("$.bytes"), "\x01\x7F\xFF\xFE");
    EXPECT_STREQ(back.GetString("$.nulCut"), "before");  // C strings end at their NUL
    EXPECT_EQ(back.GetArray("$.emptyArray")->GetChildCount(), 0u);
    EXPECT_EQ(back.GetObject("$.emptyObject")->GetSpan(), 1u);

    std::string deepPath = "$.deep";
    for (int i = 0; i < 200; ++i)
        deepPath += (i % 2 == 0) ? "[0]" : ".level";
    // The loop mirrors MakeRichTree(200): "[0]" enters the object in an array and ".level" the
    // array in an object. Step 199 ends on ".level", so one more "[0]" reaches the string.
    deepPath += "[0]";
    EXPECT_STREQ(back.GetString(deepPath.c_str()), "bottom");

    // A member named with the empty string comes back without a name.
    const Node* unnamed = back.GetRoot()->FindMember("nothing") - 3;
    // Nodes are contiguous in write order and scalars take one node each, so three steps back from
    // "nothing" pass "no" and "yes" and reach the member added with an empty name. FindMember
    // could not look it up by that name.
    EXPECT_EQ(unnamed->GetName(), nullptr);
    EXPECT_STREQ(unnamed->GetStringValue(), "member with an empty name");

    // Writing what was read gives the same bytes again.
    EXPECT_EQ(WriteToBytes(back), bytes);
}

TEST(StructuredDataBinary, WrittenLayout)
{
    // Pins the exact bytes of version 3. Neither node has a name, so both name offsets are 0 and
    // the pool holds a single NUL. The array reports one child but span 2, since it counts itself,
    // and -2 is stored as 0xFE followed by seven 0xFF bytes, low byte first.
    StructuredData tree;
    tree.BeginArray(nullptr);
    tree.AddInt64(nullptr, -2);
    tree.EndArray();
    const std::vector<uint8_t> expected = {
        'D', 'S', 'X', 'V',                                  // magic, first character in the top byte
        3, 0, 0, 0,                                          // version
        1, 0, 0, 0, 0,                                       // pool: one NUL
        2, 0, 0, 0,                                          // node count
        0, 0, 0, 0, 6, 1, 0, 0, 0, 2, 0, 0, 0,               // array, 1 child, span 2
        0, 0, 0, 0, 3, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // integer in 8 bytes
    };
    EXPECT_EQ(WriteToBytes(tree), expected);
}

TEST(StructuredDataBinary, ReadsAtTheBufferPositionAndStopsAfterTheTree)
{
    StructuredData tree(StructuredData::kEmptyObject);
    Buffer buffer;
    // The integers around the tree act as markers: 1234 shows that reading may begin in
    // mid-buffer, and 5678 shows where it stopped.
    buffer.WriteInt32(1234);
    tree.WriteBinary(buffer);
    buffer.WriteInt32(5678);

    buffer.SeekFront();
    EXPECT_EQ(buffer.ReadInt32(), 1234);
    StructuredData back;
    ASSERT_TRUE(back.ReadBinary(buffer));
    EXPECT_NE(back.GetObject("$"), nullptr);
    // Comes out right if ReadBinary consumed exactly the tree's bytes; one byte more or less would
    // shift this value.
    EXPECT_EQ(buffer.ReadInt32(), 5678);
}

TEST(StructuredDataBinary, OlderVersions)
{
    // The stored span differs by version while the tree meant is the same: an object with two
    // scalars. Versions 0 and -7 follow the version 1 rule.
    struct Case {
        int32_t version;
        int16_t storedSpan;
    };
    // Version 1 spans leave the container out; from version 2 on they count it.
    const Case cases[] = {{1, 2}, {2, 3}, {0, 2}, {-7, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FileBuilder file;
        // The pool offsets are 0 for the empty string, 1 for "a" and 3 for "b"; the node records
        // below use them as names. Child count and span are 16-bit fields in these versions.
        file.Header(c.version).Pool(std::string("\0a\0b\0", 5)).U32(3);
        file.U32(0).Byte(5).I16(2).I16(c.storedSpan);  // object
        file.U32(1).Byte(3).I32(-5);                   // a = -5 in four bytes
        file.U32(3).Byte(4).Byte(1);                   // b = true
        StructuredData tree;
        ASSERT_TRUE(ReadFromBytes(tree, file.Bytes()));
        // The result is uniform across versions: a stored 2 in version 1 becomes 2 + 1 = 3, while
        // version 2 already stores 3.
        EXPECT_EQ(tree.GetRoot()->GetSpan(), 3u);
        EXPECT_EQ(tree.GetInt64("$.a", 0), -5);
        EXPECT_TRUE(tree.GetBool("$.b", false));

        // Written again, it is a version 3 file with 8-byte integers.
        const std::vector<uint8_t> rewritten = WriteToBytes(tree);
        // Byte 4 is the low byte of the version, right behind the four-byte magic.
        EXPECT_EQ(rewritten[4], 3);
        StructuredData again;
        ASSERT_TRUE(ReadFromBytes(again, rewritten));
        EXPECT_EQ(again.GetInt64("$.a", 0), -5);
    }
}

TEST(StructuredDataBinary, RefusedHeadersLeaveTheTreeEmpty)
{
    StructuredData valid(StructuredData::kEmptyObject);
    std::vector<uint8_t> good = WriteToBytes(valid);

    std::vector<uint8_t> version4 = good;
    // Byte 4 is the low byte of the version, so the file now claims version 4, one above the
    // version that is written. The rest stays valid, so the header alone causes the refusal.
    version4[4] = 4;
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';

    for (const auto& bytes : {version4, badMagic}) {
        // Starting from a filled tree shows that a failed read discards the old content instead of
        // leaving it in place.
        StructuredData tree = MakeRichTree(3);  // something to be replaced
        EXPECT_FALSE(ReadFromBytes(tree, bytes));
        EXPECT_TRUE(tree.IsEmpty());
        EXPECT_EQ(tree.GetState(), State::Built);
        EXPECT_EQ(tree.GetPoolLength(), 0u);
        EXPECT_EQ(tree.Find("$"), nullptr);
    }
}

TEST(StructuredDataBinary, EveryTruncationIsRefused)
{
    StructuredData tree = MakeRichTree(6);
    const std::vector<uint8_t> bytes = WriteToBytes(tree);
    // Covers cuts inside a field as well as cuts exactly between two records. The latter are
    // refused because the node count in the header still announces more nodes than follow.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        StructuredData back;
        EXPECT_FALSE(ReadFromBytes(back, std::vector<uint8_t>(bytes.begin(), bytes.begin() + length)));
        // Nodes decoded before the data ran out must not remain visible.
        EXPECT_TRUE(back.IsEmpty());
    }
    StructuredData whole;
    EXPECT_TRUE(ReadFromBytes(whole, bytes));
}

TEST(StructuredDataBinary, CorruptInputsAreRefused)
{
    const std::string pool("\0name\0", 6);  // offsets: 0 empty, 1 "name", 5 its NUL
    struct Case {
        const char* what;
        FileBuilder file;
    };
    std::vector<Case> cases;
    // The reference points into the vector and is valid until the next push_back. Each chain
    // finishes within its own statement, before the following add can move the elements.
    auto add = [&](const char* what) -> FileBuilder& {
        cases.push_back(Case{what, FileBuilder()});
        return cases.back().file;
    };
    add("pool longer than the data").Header().U32(1000).Byte(0);
    // Without a closing NUL the last string of the pool would have no end, so the pool is refused
    // even though the one node refers to offset 0.
    add("pool without a final NUL").Header().Pool("abc").U32(1).Int(0, 1);
    // One 13-byte record follows a count of 4294967295, so the count has to be judged against the
    // remaining data.
    add("node count far beyond the data").Header().Pool(pool).U32(0xFFFFFFFFu).Int(0, 1);
    add("node count one beyond the data").Header().Pool(pool).U32(2).Int(0, 1);
    // The pool has six bytes with valid offsets 0 to 5, which makes 6 the first one outside.
    add("name offset at the pool end").Header().Pool(pool).U32(1).Int(6, 1);
    add("name offset far outside").Header().Pool(pool).U32(1).Int(0x7FFFFFFFu, 1);
    add("string offset at the pool end").Header().Pool(pool).U32(1).Str(0, 6);
    add("string offset far outside").Header().Pool(pool).U32(1).Str(0, 0xFFFFFFF0u);
    // Offset 0 normally means the empty string, but an empty pool has no byte there to serve as
    // its NUL.
    add("string with an empty pool").Header().Pool("").U32(1).Str(0, 0);
    add("type byte 7").Header().Pool(pool).U32(1).U32(0).Byte(7);
    add("negative type byte").Header().Pool(pool).U32(1).U32(0).Byte(0x80);
    // A span counts the container itself, so 1 is the least possible value. A walk by span would
    // not advance over 0.
    add("container span 0").Header().Pool(pool).U32(1).Container(0, NodeType::Array, 0, 0);
    add("span beyond the nodes").Header().Pool(pool).U32(2).Container(0, NodeType::Array, 1, 3).Int(0, 1);
    // The inner array is node 1 and claims nodes 1 and 2, whereas its parent ends after node 1.
    // Node 2 does exist in the file, so a check against the node total alone would accept this.
    add("child span beyond its parent")
        .Header().Pool(pool).U32(3)
        .Container(0, NodeType::Array, 1, 2)
        .Container(0, NodeType::Array, 1, 2)
        .Int(0, 1);
    // The span leaves room for one node after the array, yet two children are claimed. The next
    // case is the reverse: two scalars fit in the span and one child is claimed.
    add("child count too high").Header().Pool(pool).U32(2).Container(0, NodeType::Array, 2, 2).Int(0, 1);
    add("child count too low").Header().Pool(pool).U32(3).Container(0, NodeType::Object, 1, 3).Int(1, 1).Int(1, 2);
    // Span 1 means nothing lies inside the array, which contradicts its child count of 1; the
    // integer after it is a separate top-level node.
    add("scalar container with children")
        .Header().Pool(pool).U32(2).Container(0, NodeType::Array, 1, 1).Int(0, 1);
    add("old version negative span").Header(2).Pool(pool).U32(1).U32(0).Byte(6).I16(0).I16(-1);
    add("old version negative count").Header(2).Pool(pool).U32(1).U32(0).Byte(6).I16(-2).I16(1);
    add("only the magic").U32(StructuredData::kBinaryMagic);
    add("empty input");

    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        StructuredData tree = MakeRichTree(2);
        EXPECT_FALSE(ReadFromBytes(tree, c.file.Bytes()));
        EXPECT_TRUE(tree.IsEmpty());
        EXPECT_EQ(tree.GetPoolLength(), 0u);
    }
}

TEST(StructuredDataBinary, HandMadeFilesWithinBoundsAreRead)
{
    const std::string pool("\0name\0", 6);
    FileBuilder file;
    // Both offsets point into the middle of "name": offset 3 reads "me" as the value and offset 2
    // reads "ame" as a name. An offset need not be the start of a stored string, as long as it
    // lies in the pool.
    file.Header().Pool(pool).U32(3).Container(0, NodeType::Object, 2, 3).Str(1, 3).Int(2, 9);
    StructuredData tree;
    ASSERT_TRUE(ReadFromBytes(tree, file.Bytes()));
    EXPECT_STREQ(tree.GetString("$.name"), "me");  // a string may start inside another
    EXPECT_EQ(tree.GetInt64("$.ame", 0), 9);

    StructuredData emptyTree;
    FileBuilder none;
    // An empty pool is acceptable here because no node refers to it. The result counts as finished
    // even though it has no nodes.
    none.Header().Pool("").U32(0);
    ASSERT_TRUE(ReadFromBytes(emptyTree, none.Bytes()));
    EXPECT_TRUE(emptyTree.IsEmpty());
    EXPECT_TRUE(emptyTree.IsFinished());
}

TEST(StructuredDataBinary, NestingBound)
{
    // Builds a chain of arrays, one inside the next. For depth 3 the spans are 3, 2, 1 and the
    // child counts 1, 1, 0, so the file is consistent and depth is the sole reason for a refusal.
    auto nested = [](uint32_t depth) {
        FileBuilder file;
        file.Header().Pool(std::string(1, '\0')).U32(depth);
        for (uint32_t i = 0; i < depth; ++i)
            file.Container(0, NodeType::Array, i + 1 < depth ? 1 : 0, depth - i);
        return file.Bytes();
    };
    StructuredData tree;
    EXPECT_TRUE(ReadFromBytes(tree, nested(StructuredData::kMaxBinaryDepth)));
    EXPECT_EQ(tree.GetNodeCount(), StructuredData::kMaxBinaryDepth);
    // The limit itself is still accepted and one level more is refused. The same tree is reused,
    // so the nodes of the earlier successful read must vanish.
    EXPECT_FALSE(ReadFromBytes(tree, nested(StructuredData::kMaxBinaryDepth + 1)));
    EXPECT_TRUE(tree.IsEmpty());
}

TEST(StructuredDataBinary, InPlaceLoadedTreeIsCompactedOnWrite)
{
    // What a loader leaves: the whole text in the pool, nodes pointing into it.
    const char text[] = "{\"id\":\"abc\",\"x\":\"bc\",\"y\":\"abc\",\"junk\":1}";
    StructuredData tree;
    tree.ResetForLoad();
    // ResetForLoad comes first: in the loading state AddString keeps pointers into this pool
    // instead of copying the text. The size includes the final NUL of the literal.
    char* pool = tree.PreparePoolForLoad(sizeof text);
    std::memcpy(pool, text, sizeof text);
    // Decode in place: terminate each string where its closing quote was.
    auto at = [&](size_t offset, size_t length) {
        pool[offset + length] = '\0';
        return pool + offset;
    };
    // Offsets count from the opening brace: the i of "id" is at 2, and the a of the first "abc" at
    // 7 with its closing quote at 10, which at(7, 3) turns into a NUL. The "junk" member gets no
    // node, so its text is dead weight in the pool.
    const char* id = at(2, 2);
    const char* abc1 = at(7, 3);
    const char* x = at(13, 1);
    const char* bc = at(17, 2);
    const char* y = at(22, 1);
    const char* abc2 = at(26, 3);
    tree.BeginObject(nullptr);
    tree.AddString(id, abc1);
    tree.AddString(x, bc);
    tree.AddString(y, abc2);
    tree.EndObject();
    ASSERT_EQ(tree.GetState(), State::Loaded);

    // Writing compacts the pool of the tree itself, so id, abc1 and the other pointers taken above
    // must not be used from here on.
    const std::vector<uint8_t> bytes = WriteToBytes(tree);
    EXPECT_EQ(tree.GetState(), State::Built);
    // NUL, "id", "abc", "x", "y": "bc" is the tail of "abc", the second "abc" is shared.
    EXPECT_EQ(tree.GetPoolLength(), std::string("\0id\0abc\0x\0y\0", 12).size());
    EXPECT_EQ(tree.GetRecordedPoolLength(), tree.GetPoolLength());
    // The address comparison proves the sharing: "bc" starts one character into "abc".
    EXPECT_EQ(tree.GetString("$.x"), tree.GetString("$.id") + 1);
    EXPECT_STREQ(tree.GetString("$.x"), "bc");

    StructuredData back;
    ASSERT_TRUE(ReadFromBytes(back, bytes));
    EXPECT_STREQ(back.GetString("$.id"), "abc");
    EXPECT_STREQ(back.GetString("$.x"), "bc");
    EXPECT_STREQ(back.GetString("$.y"), "abc");
    EXPECT_EQ(back.GetPoolLength(), 12u);
}

TEST(StructuredDataBinary, StringsAddedAfterFinishingAreDroppedOnWrite)
{
    StructuredData tree;
    tree.BeginObject(nullptr);
    tree.AddString("keep", "kept value");
    tree.EndObject();
    const size_t finishedPool = tree.GetPoolLength();

    // Unchanged since finishing: the pool is written as it is.
    const char* before = tree.GetPoolData();
    WriteToBytes(tree);
    // An equal address shows that the pool was left alone, not merely rebuilt with the same
    // length.
    EXPECT_EQ(tree.GetPoolData(), before);
    EXPECT_EQ(tree.GetPoolLength(), finishedPool);

    // A string interned and then removed with its node leaves unused bytes.
    tree.AddString("extra", "no longer referenced");
    // Removing a node does not shrink the pool; its name and value stay behind until the next
    // write compacts them away.
    tree.RemoveLastNode();
    EXPECT_GT(tree.GetPoolLength(), finishedPool);
    const std::vector<uint8_t> bytes = WriteToBytes(tree);
    EXPECT_EQ(tree.GetPoolLength(), finishedPool);
    EXPECT_STREQ(tree.GetString("$.keep"), "kept value");

    StructuredData back;
    ASSERT_TRUE(ReadFromBytes(back, bytes));
    EXPECT_STREQ(back.GetString("$.keep"), "kept value");
    EXPECT_EQ(back.GetPoolLength(), finishedPool);
}

TEST(StructuredDataBinary, ReadTreeCanBeQueriedCopiedAndExtended)
{
    StructuredData tree;
    tree.BeginObject(nullptr);
    tree.AddString("s", "v");
    tree.EndObject();
    StructuredData back;
    ASSERT_TRUE(ReadFromBytes(back, WriteToBytes(tree)));

    StructuredData copy(back);
    EXPECT_STREQ(copy.GetString("$.s"), "v");
    // Appending after a read makes a further top-level node and keeps old strings intact.
    back.AddString("more", "a new string long enough to move the pool");
    EXPECT_STREQ(back.GetString("$.s"), "v");
    // Node 0 is the root, node 1 is "s", and the string appended after the read is node 2, outside
    // the closed root.
    EXPECT_STREQ(back.GetNode(2)->GetStringValue(), "a new string long enough to move the pool");
    StructuredData again;
    ASSERT_TRUE(ReadFromBytes(again, WriteToBytes(back)));
    EXPECT_EQ(again.GetNodeCount(), 3u);
}

}  // namespace
