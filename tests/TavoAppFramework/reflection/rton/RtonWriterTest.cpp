/*
 * Compares the bytes that RtonWriter puts into an RtonStream with hand-written vectors, and checks
 * the reading side of the stream and of RtonIdRecord. Table-driven tests give each row a fresh
 * writer without Reset, so the vector holds that one value. Fixture tests call Reset first and
 * compare what follows the eight header bytes. A writer remembers its cached strings and its
 * nesting depth between calls, so the order of writes within a test decides the expected indices.
 * The live-id test works in the process-wide RtDb and destroys its table when done.
 */
#include "TavoAppFramework/reflection/rton/RtonWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/reflection/rton/RtonIdRecord.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"
#include "TavoAppFramework/reflection/runtime/RtStringTable.h"
#include "RtonBytesTestSupport.h"

namespace rton_writer_test {

using namespace Tavo;
using namespace RtonBytesTest;

namespace {

// Four letters and four more bytes make eight, the number that Body() cuts off.
const Bytes kHeader = Text("RTON") + Bytes{0x01, 0x00, 0x00, 0x00};
// The 0xFF closes the root object that Reset opened, so it belongs to Finish and not to an
// EndObject of the caller.
const Bytes kTrailer = Bytes{0xFF} + Text("DONE");

// One value written on a fresh writer (no Reset, so no header) and the
// bytes it must produce.
struct WriteCase {
    const char* what;
    // A std::function lets lambdas with and without captures share one table.
    std::function<void(RtonWriter&)> write;
    Bytes expected;
};

// N is deduced from the array, so a new row needs no count to be kept in step.
template <std::size_t N>
void ExpectWrites(const WriteCase (&cases)[N]) {
    for (const WriteCase& c : cases) {
        // A new stream and writer for every row keep cached strings, depth and stream errors of
        // one row out of the next.
        RtonStream stream;
        RtonWriter writer(&stream);
        c.write(writer);
        // EXPECT rather than ASSERT, so a mismatch in one row is reported by its label and the
        // remaining rows still run.
        EXPECT_EQ(stream.GetOwnedBytes(), c.expected) << c.what;
    }
}

// Bytes a writer produced after Reset, header excluded.
class RtonWriterTest : public ::testing::Test {
protected:
    void SetUp() override { writer.Reset(); }
    Bytes Body() const {
        const Bytes& all = stream.GetOwnedBytes();
        // Needs at least eight bytes in the stream, which SetUp provides through Reset; with
        // fewer, begin() + 8 would lie past the end.
        return Bytes(all.begin() + 8, all.end());
    }

    // Declared before the writer, which takes its address. Members are destroyed in reverse order,
    // so the stream also outlives the writer.
    RtonStream stream;
    RtonWriter writer{&stream};
};

}  // namespace

TEST_F(RtonWriterTest, EmptyFileIsThirteenBytes) {
    // The root object counts as one level, hence depth 1 before anything is written and 0 after
    // Finish.
    EXPECT_EQ(writer.GetDepth(), 1u);
    writer.Finish();
    EXPECT_EQ(stream.GetOwnedBytes(), kHeader + kTrailer);
    EXPECT_EQ(stream.GetOwnedBytes().size(), 13u);
    EXPECT_EQ(writer.GetDepth(), 0u);
}

// Zero is a lone tag. Otherwise the variable-length form is used only while it is shorter than the
// fixed one: 2^21-1 fits three bytes, 2^21 would need four like the fixed form, so the fixed form
// wins. For 64 bits the same switch comes at 2^49, where the length reaches eight.
TEST(RtonWriterIntegerFormTest, ShortestOfZeroVarIntAndFixedForms) {
    const std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
    const std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
    // Variable-length bytes carry seven bits each, lowest first, with the top bit meaning that
    // more follow: 300 is 0xAC, 0x02. Negative n under tags 0x25 and 0x45 is stored as 2*|n|-1, so
    // -1 gives 1 and -2^20 gives 2^21-1, the largest three-byte value; one step further down falls
    // back to the fixed form.
    const WriteCase cases[] = {
        {"int32 0", [](RtonWriter& w) { w.WriteInt32("", 0); }, {0x21}},
        {"int32 100", [](RtonWriter& w) { w.WriteInt32("", 100); }, {0x24, 0x64}},
        {"int32 -1", [](RtonWriter& w) { w.WriteInt32("", -1); }, {0x25, 0x01}},
        {"int32 63 (tie goes plain)", [](RtonWriter& w) { w.WriteInt32("", 63); }, {0x24, 0x3F}},
        {"int32 64", [](RtonWriter& w) { w.WriteInt32("", 64); }, {0x24, 0x40}},
        {"int32 2^20", [](RtonWriter& w) { w.WriteInt32("", 1 << 20); }, {0x24, 0x80, 0x80, 0x40}},
        {"int32 2^21", [](RtonWriter& w) { w.WriteInt32("", 1 << 21); }, {0x20, 0x00, 0x00, 0x20, 0x00}},
        {"int32 -2^20", [](RtonWriter& w) { w.WriteInt32("", -(1 << 20)); }, {0x25, 0xFF, 0xFF, 0x7F}},
        {"int32 -2^20-1", [](RtonWriter& w) { w.WriteInt32("", -(1 << 20) - 1); }, {0x20, 0xFF, 0xFF, 0xEF, 0xFF}},
        {"int32 min", [=](RtonWriter& w) { w.WriteInt32("", kMin32); }, {0x20, 0x00, 0x00, 0x00, 0x80}},
        {"uint32 0", [](RtonWriter& w) { w.WriteUInt32("", 0); }, {0x27}},
        {"uint32 2^21-1", [](RtonWriter& w) { w.WriteUInt32("", (1u << 21) - 1); }, {0x28, 0xFF, 0xFF, 0x7F}},
        {"uint32 2^21", [](RtonWriter& w) { w.WriteUInt32("", 1u << 21); }, {0x26, 0x00, 0x00, 0x20, 0x00}},
        {"uint32 max", [](RtonWriter& w) { w.WriteUInt32("", 0xFFFFFFFFu); }, {0x26, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int64 0", [](RtonWriter& w) { w.WriteInt64("", 0); }, {0x41}},
        {"int64 -1", [](RtonWriter& w) { w.WriteInt64("", -1); }, {0x45, 0x01}},
        {"int64 300", [](RtonWriter& w) { w.WriteInt64("", 300); }, {0x44, 0xAC, 0x02}},
        {"int64 2^48", [](RtonWriter& w) { w.WriteInt64("", 1ll << 48); },
         {0x44, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x40}},
        {"int64 -2^48", [](RtonWriter& w) { w.WriteInt64("", -(1ll << 48)); },
         {0x45, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"int64 2^49", [](RtonWriter& w) { w.WriteInt64("", 1ll << 49); },
         {0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00}},
        {"int64 min", [=](RtonWriter& w) { w.WriteInt64("", kMin64); },
         {0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
        {"uint64 0", [](RtonWriter& w) { w.WriteUInt64("", 0); }, {0x47}},
        {"uint64 2^49-1", [](RtonWriter& w) { w.WriteUInt64("", (1ull << 49) - 1); },
         {0x48, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"uint64 2^49", [](RtonWriter& w) { w.WriteUInt64("", 1ull << 49); },
         {0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00}},
        {"uint64 max", [](RtonWriter& w) { w.WriteUInt64("", ~0ull); },
         {0x46, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    ExpectWrites(cases);
}

TEST(RtonWriterSmallFormTest, ZeroRuleForBoolsSmallIntegersAndFloats) {
    // Multi-byte values are little-endian two's complement or IEEE bits: -300 is 0xFED4 and
    // appears as 0xD4, 0xFE. Negative zero compares equal to zero, so it takes the zero tag and
    // loses its sign. Small integers have no variable-length form here.
    const WriteCase cases[] = {
        {"false", [](RtonWriter& w) { w.WriteBool("", false); }, {0x00}},
        {"true", [](RtonWriter& w) { w.WriteBool("", true); }, {0x01}},
        {"int8 0", [](RtonWriter& w) { w.WriteInt8("", 0); }, {0x09}},
        {"int8 -2", [](RtonWriter& w) { w.WriteInt8("", -2); }, {0x08, 0xFE}},
        {"uint8 0", [](RtonWriter& w) { w.WriteUInt8("", 0); }, {0x0B}},
        {"uint8 200", [](RtonWriter& w) { w.WriteUInt8("", 200); }, {0x0A, 0xC8}},
        {"int16 0", [](RtonWriter& w) { w.WriteInt16("", 0); }, {0x11}},
        {"int16 -300", [](RtonWriter& w) { w.WriteInt16("", -300); }, {0x10, 0xD4, 0xFE}},
        {"uint16 0", [](RtonWriter& w) { w.WriteUInt16("", 0); }, {0x13}},
        {"uint16 0xBEEF", [](RtonWriter& w) { w.WriteUInt16("", 0xBEEF); }, {0x12, 0xEF, 0xBE}},
        {"float 0", [](RtonWriter& w) { w.WriteFloat("", 0.0f); }, {0x23}},
        {"float -0", [](RtonWriter& w) { w.WriteFloat("", -0.0f); }, {0x23}},
        {"float 1.5", [](RtonWriter& w) { w.WriteFloat("", 1.5f); }, {0x22, 0x00, 0x00, 0xC0, 0x3F}},
        {"double 0", [](RtonWriter& w) { w.WriteDouble("", 0.0); }, {0x43}},
        {"double -2", [](RtonWriter& w) { w.WriteDouble("", -2.0); },
         {0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0}},
    };
    ExpectWrites(cases);
}

TEST_F(RtonWriterTest, KeysAreCachedAcrossObjects) {
    writer.WriteInt32("a", 0);
    writer.BeginObject("inner");
    writer.WriteInt32("a", 0);
    writer.EndObject();
    writer.Finish();
    // Tag 0x90 defines a string and gives it the next index, 0x91 refers back to one. "a" becomes
    // index 0 and "inner" index 1, so the second "a" shrinks to 0x91, 0x00 even though it lies in
    // another object. The single 0xFF ends the inner object, the one in kTrailer the root.
    const Bytes expected = Bytes{0x90, 0x01, 'a', 0x21} + Bytes{0x90, 0x05} + Text("inner") + Bytes{0x85} +
                           Bytes{0x91, 0x00, 0x21} + Bytes{0xFF} + kTrailer;
    EXPECT_EQ(Body(), expected);
}

TEST_F(RtonWriterTest, ArrayOfThreeZeros) {
    // The element count is passed up front and is written before the elements, so the caller has
    // to know it before the first one.
    writer.BeginArray("n", 3, 0xFD);
    EXPECT_TRUE(writer.IsInArray());
    // The root object and the array make two levels.
    EXPECT_EQ(writer.GetDepth(), 2u);
    for (int i = 0; i < 3; ++i)
        writer.WriteInt32("", 0);
    writer.EndArray();
    EXPECT_FALSE(writer.IsInArray());
    // After the key come tag 0x86, 0xFD and the count 3, then one lone zero tag per element, and
    // 0xFE as the end mark. Finish is not called, so no trailer follows.
    EXPECT_EQ(Body(), (Bytes{0x90, 0x01, 'n', 0x86, 0xFD, 0x03, 0x21, 0x21, 0x21, 0xFE}));
}

TEST_F(RtonWriterTest, NarrowStringsCachedOrNot) {
    writer.WriteString("", "xy", false);  // plain: does not enter the table
    writer.WriteString("", "xy", true);   // first cached use defines index 0
    writer.WriteString("", "xy", true);   // then a back reference
    // A null pointer is written like a string of length zero, not skipped, so the value keeps its
    // place in the output.
    writer.WriteCString("", nullptr, false);
    // The key defines index 1, since the uncached "xy" took no index, and the value then refers to
    // it as 0x91, 0x01.
    writer.WriteString("k", "k", true);   // a key and a value share the table
    EXPECT_EQ(Body(), (Bytes{0x81, 0x02, 'x', 'y', 0x90, 0x02, 'x', 'y', 0x91, 0x00, 0x81, 0x00, 0x90, 0x01, 'k',
                             0x91, 0x01}));
}

TEST_F(RtonWriterTest, WideStringsAsUtf8CachedOrNot) {
    // Wide strings carry two lengths, characters and then UTF-8 bytes: this one is one character
    // in two bytes.
    writer.WriteWString("", L"\u00E9", false);
    // Two characters, three and four bytes long in UTF-8, give the lengths 0x02 and 0x07.
    writer.WriteCWString("", L"\u20AC\U0001F600", true);
    writer.WriteWString("", L"\u20AC\U0001F600", true);
    writer.WriteCWString("", nullptr, false);
    EXPECT_EQ(Body(), (Bytes{0x82, 0x01, 0x02, 0xC3, 0xA9,                                      //
                             0x92, 0x02, 0x07, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80,  //
                             0x93, 0x00,                                                  //
                             0x82, 0x00, 0x00}));
}

TEST_F(RtonWriterTest, ResetStartsAFreshFileAndFreshTables) {
    writer.WriteString("a", "a", true);
    writer.WriteWString("", L"w", true);
    writer.Finish();
    // Reset appends to the stream instead of clearing it, so this size marks where the second file
    // begins.
    const std::size_t firstFile = stream.GetOwnedBytes().size();
    writer.Reset();
    writer.WriteString("a", "a", true);
    writer.WriteWString("", L"w", true);
    // Finish had brought the depth to 0; Reset opens a new root object.
    EXPECT_EQ(writer.GetDepth(), 1u);
    const Bytes& all = stream.GetOwnedBytes();
    // The second file defines its strings again instead of referring to the first.
    EXPECT_EQ(Bytes(all.begin() + static_cast<std::ptrdiff_t>(firstFile), all.end()),
              (kHeader + Bytes{0x90, 0x01, 'a', 0x91, 0x00, 0x92, 0x01, 0x01, 'w'}));
}

TEST_F(RtonWriterTest, UnbalancedEndsDoNotUnderflowTheNesting) {
    // This closes the root object and brings the depth to 0. The EndArray after it still writes
    // its 0xFE but has no level left to take away, and Finish still adds its own 0xFF before the
    // closing word.
    writer.EndObject();
    writer.EndArray();
    writer.Finish();
    EXPECT_EQ(writer.GetDepth(), 0u);
    EXPECT_EQ(Body(), (Bytes{0xFF, 0xFE} + kTrailer));
}

TEST(RtonWriterExternalTest, CallerMemoryIsNeverOverrun) {
    // The stream is told of ten bytes only; the last two are guards, filled with a value that
    // shows whether they were touched.
    std::uint8_t memory[12];
    std::fill(std::begin(memory), std::end(memory), 0xAA);
    RtonStream stream(memory, 10);
    RtonWriter writer(&stream);
    writer.Reset();
    // The header has used eight of the ten bytes, so the five bytes of the key cannot fit. The
    // failure shows up in the stream's error state, since the write call itself reports nothing
    // here.
    writer.WriteInt32("abc", 5);  // needs 8 + 5 + 2 bytes
    EXPECT_TRUE(stream.HasWriteError());
    EXPECT_EQ(memory[10], 0xAA);
    EXPECT_EQ(memory[11], 0xAA);
}

TEST(RtonWriterOwnershipTest, OwnedStreamIsDestroyedWithTheWriter) {
    auto* stream = new RtonStream();
    {
        // With true the writer takes ownership and deletes the stream at the end of this block.
        // The raw pointer dangles from there on, so the checks on it have to stay inside.
        RtonWriter writer(stream, true);
        writer.Reset();
        writer.Finish();
        EXPECT_EQ(writer.GetStream(), stream);
        EXPECT_EQ(stream->GetOwnedBytes().size(), 13u);
    }
    // Leak checking in the sanitizer build catches a writer that forgets it.
}

TEST(RtonStreamVarInt64Test, EncodingsAndRoundTrip) {
    struct Case {
        std::uint64_t value;
        std::size_t length;
    };
    // Seven bits per byte give the lengths: 127 fits one byte, 128 needs two, 49 bits need seven,
    // and a full 64 bits need ten.
    const Case cases[] = {{0, 1}, {127, 1}, {128, 2}, {(1ull << 49) - 1, 7}, {1ull << 49, 8}, {~0ull, 10}};
    for (const Case& c : cases) {
        RtonStream stream;
        stream.WriteVarUInt64(c.value);
        EXPECT_EQ(stream.GetOwnedBytes().size(), c.length) << c.value;
        // Writing leaves the position at the end, and reading starts from the same position.
        stream.mPosition = 0;
        // Starts at 1 so that reading back the value 0 proves the output was really assigned.
        std::uint64_t read = 1;
        EXPECT_TRUE(stream.TryReadVarUInt64(read));
        EXPECT_EQ(read, c.value);
        EXPECT_EQ(stream.mPosition, c.length);
    }
    // Cut short, and an eleventh byte: refused without moving.
    for (const Bytes& bad : {Bytes{0x80, 0x80}, Bytes(10, 0x80) + Bytes{0x01}}) {
        RtonStream stream{Bytes(bad)};
        std::uint64_t read = 1;
        EXPECT_FALSE(stream.TryReadVarUInt64(read));
        // A refused read sets the output to 0, which is also a legal value, so callers must go by
        // the return value.
        EXPECT_EQ(read, 0u);
        EXPECT_EQ(stream.mPosition, 0u);
        EXPECT_TRUE(stream.HasReadError());
    }
}

namespace {

struct Thing : RtObject {};

}  // namespace

TEST(RtonWriterIdTest, NullStaleNamedAndLiveIds) {
    RtDb& db = RtDb::GetInstance();
    RtDbTableDesc desc;
    desc.mName = RtPooledString(L"Tx");
    RtDbTable* table = db.GetOrCreateTable(0x123, &desc);
    ASSERT_NE(table, nullptr);
    // The parts are picked to show their encoding: 0x81 needs two variable-length bytes (0x81,
    // 0x01), 2 needs one, and the last part is four fixed little-endian bytes, 01 02 03 04.
    const RtObjectKey key{0x81, 2, 0x04030201};
    const RtId live = table->AddObject(new Thing, RtOwnership::Owned, false, &key);
    const RtId stale = table->AddObject(new Thing, RtOwnership::Owned, false);
    ASSERT_TRUE(table->ReleaseObject(stale));
    // This id is written from its names without a table called "Tab" having to exist. The table
    // name comes first in the bytes although it is the second argument here.
    const RtId named = RtId::FromNames(L"obj", L"Tab");

    RtonStream stream;
    RtonWriter writer(&stream);
    writer.WriteRtId("", RtId());
    // A stale id is written as 0x83, 0x00 and so stays distinct from the null id's lone 0x84.
    writer.WriteRtId("", stale);
    writer.WriteRtId("", live);
    writer.WriteRtId("", named);
    const Bytes expected = Bytes{0x84} + Bytes{0x83, 0x00} +
                           Bytes{0x83, 0x02, 0x03, 0x03, '$', 'T', 'x', 0x81, 0x01, 0x02, 0x01, 0x02, 0x03, 0x04} +
                           Bytes{0x83, 0x03, 0x03, 0x03, 'T', 'a', 'b', 0x03, 0x03, 'o', 'b', 'j'};
    EXPECT_EQ(stream.GetOwnedBytes(), expected);
    // The database is shared by the whole process, so the table must go. This also deletes the
    // live Thing, which the table owns.
    db.DestroyTable(0x123);
}

TEST(RtonWriterIdTest, UnresolvedRecordsPickTheirKind) {
    struct Case {
        RtonIdRecord record;
        Bytes expected;
    };
    const Case cases[] = {
        {{}, {0x84}},
        {{1, 2, 3, L"", L""}, {0x83, 0x01, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00}},
        {{1, 0, 0, L"", L"$T"}, {0x83, 0x02, 0x02, 0x02, '$', 'T', 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {{0, 0, 0, L"o", L""}, {0x83, 0x03, 0x01, 0x01, '.', 0x01, 0x01, 'o'}},
        {{9, 9, 9, L"o", L"t"}, {0x83, 0x03, 0x01, 0x01, 't', 0x01, 0x01, 'o'}},  // the name wins over the key
    };
    for (const Case& c : cases) {
        RtonStream stream;
        RtonWriter writer(&stream);
        writer.WriteRtIdRecord("", c.record);
        EXPECT_EQ(stream.GetOwnedBytes(), c.expected);

        // The row with a lone 0x84 has no record payload to read. For the others the first byte is
        // the value tag, which ReadFrom does not expect, so it is left out.
        if (c.expected.size() > 1) {
            // And the record reads back as written ("." being the default table).
            RtonStream read{Bytes(c.expected.begin() + 1, c.expected.end())};
            RtonIdRecord back;
            ASSERT_EQ(back.ReadFrom(read), RtonIdRecord::ReadResult::Ok);
            RtonIdRecord want = c.record;
            // The named form does not carry the key, so {9, 9, 9} comes back as zeros and the
            // expected copy must be changed to match.
            if (!want.objectName.empty())
                want.k1 = want.k2 = want.k3 = 0;
            EXPECT_EQ(back, want);
            EXPECT_EQ(read.GetBytesLeft(), 0u);
        }
    }
}

TEST(RtonIdRecordTest, UnknownKindAndTruncatedPayloads) {
    // Filled with recognisable values, so that a failed read which changed even one member would
    // be noticed.
    RtonIdRecord record{7, 7, 7, L"keep", L"me"};
    const RtonIdRecord before = record;

    RtonStream unknown{Bytes{0x09, 0x01, 0x02}};
    EXPECT_EQ(record.ReadFrom(unknown), RtonIdRecord::ReadResult::UnknownKind);
    // The kind byte has been consumed and the payload is left in place, unlike a truncated record,
    // which puts the position back to where it began.
    EXPECT_EQ(unknown.mPosition, 1u);
    EXPECT_EQ(record, before);

    // The cuts fall at different steps: no kind byte, one of four bytes of the last key part, one
    // letter of an announced five, and an object name whose byte length is missing.
    for (const Bytes& cut : {Bytes{}, Bytes{0x01, 0x01, 0x02, 0x03}, Bytes{0x02, 0x05, 0x05, 'a'},
                             Bytes{0x03, 0x01, 0x01, 't', 0x02}}) {
        RtonStream stream{Bytes(cut)};
        EXPECT_EQ(record.ReadFrom(stream), RtonIdRecord::ReadResult::Truncated);
        EXPECT_EQ(stream.mPosition, 0u);
        EXPECT_EQ(record, before);
    }
}

}  // namespace rton_writer_test
