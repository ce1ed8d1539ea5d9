/*
 * Checks RtonDocument, which converts a stream-form RTON file into an indexed form and answers
 * queries by byte position in that form. Most tests build a file byte by byte or with RtonWriter,
 * load it, find a member entry, step to its value and call typed getters with a default. The
 * conversion tests compare whole byte sequences, so a change in the size of one entry moves the
 * positions after it. Position 0 stands for "nothing found", and the cursor calls need
 * BeginReading first. The id tests also need a live table in the shared RtDb instance.
 */
#include "TavoAppFramework/reflection/rton/RtonDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/reflection/rton/RtonIdRecord.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"
#include "TavoAppFramework/reflection/runtime/RtSerialCommand.h"
#include "TavoAppFramework/reflection/runtime/RtStringTable.h"
#include "RtonBytesTestSupport.h"

namespace rton_document_test {

using namespace Tavo;
using namespace RtonBytesTest;

namespace {

// Both headers are 8 bytes long and differ only in the byte at offset 6, which is 0 for the stream
// form and 1 for the indexed form.
const Bytes kStreamHeader = Text("RTON") + Bytes{0x01, 0x00, 0x00, 0x00};
const Bytes kIndexedHeader = Text("RTON") + Bytes{0x01, 0x00, 0x01, 0x00};
const Bytes kDone = Text("DONE");

// A stream-form file whose root object holds `members`.
Bytes File(const Bytes& members) { return kStreamHeader + members + Bytes{0xFF} + kDone; }

// A file whose root holds one member "v" with the given value bytes.
Bytes FileWithValue(const Bytes& value) { return File(Bytes{0x90, 0x01, 'v'} + value); }

// Copies the converted bytes out so that a test can compare them as a whole with an expected
// sequence.
Bytes Indexed(const RtonDocument& doc) {
    const RtonStream& data = doc.GetIndexedData();
    return Bytes(data.GetData(), data.GetData() + data.GetSize());
}

// FindMember gives the position of the member's entry, and SkipValue steps over its key to the
// value. A missing key gives 0, which SkipValue passes on as 0, so the getters then return their
// defaults.
std::uint32_t ValueOf(const RtonDocument& doc, const std::string& key) {
    return doc.SkipValue(doc.FindMember(doc.GetRoot(), key));
}

// The plainest object that can be put into a table; the id tests need only its identity.
struct Thing : RtObject {};

}  // namespace

TEST(RtonDocumentLoadTest, EmptyFileGivesTheSmallestIndexedForm) {
    const Bytes file = File({});
    // 8 header bytes, the closing 0xFF and the 4 bytes of DONE make 13.
    ASSERT_EQ(file.size(), 13u);
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid()) << doc.GetError();
    EXPECT_EQ(doc.GetError(), "");
    EXPECT_EQ(doc.GetRoot(), 8u);
    EXPECT_EQ(Indexed(doc), (kIndexedHeader + Bytes{0xB8, 0xFF} + kDone));
    // 0 can serve as "no member" because the header occupies that position.
    EXPECT_EQ(doc.GetFirstMember(8), 0u);
    // The converted stream is left in read mode and at its start, ready for a reader.
    EXPECT_TRUE(doc.GetIndexedData().mReadMode);
    EXPECT_EQ(doc.GetIndexedData().mPosition, 0u);
    EXPECT_TRUE(doc.IsObject(8));
    EXPECT_FALSE(doc.IsArray(8));
    EXPECT_EQ(doc.FindMember(8, "x"), 0u);
}

TEST(RtonDocumentLoadTest, MembersGetLinksAndFixedWidthNumbers) {
    // In the stream form a key is 0x90, a length and the characters, and the 5 is a one-byte
    // varint after 0x24. Neither has a link or a fixed width yet.
    const Bytes file = File(Bytes{0x90, 0x01, 'a', 0x24, 0x05} + Bytes{0x90, 0x01, 's', 0x81, 0x02, 'h', 'i'});
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid()) << doc.GetError();
    // A key entry takes 1 type byte, 4 for the length, the characters with their terminator and 4
    // for the link: 11 bytes for "a", so its value starts at 9 + 11 = 20. The fixed-width integer
    // takes 5 bytes, which puts the next entry at 25. The link of the last member leads to the
    // closing 0xFF at 44.
    const Bytes expected = kIndexedHeader + Bytes{0xB8} +                      //
                           Bytes{0xB4} + U32(2) + Bytes{'a', 0} + U32(25) +    // 9: key "a", link to 25
                           Bytes{0x20} + U32(5) +                              // 20: int32 5
                           Bytes{0xB4} + U32(2) + Bytes{'s', 0} + U32(44) +    // 25: key "s", link to 44
                           Bytes{0xB0} + U32(3) + Bytes{'h', 'i', 0} +         // 36: "hi"
                           Bytes{0xFF} + kDone;                                // 44
    EXPECT_EQ(Indexed(doc), expected);
    EXPECT_EQ(doc.FindMember(8, "a"), 9u);
    // The value follows its key entry directly, so skipping the entry at 9 lands on 20.
    EXPECT_EQ(doc.SkipValue(9), 20u);
    EXPECT_EQ(doc.GetInt32(20, -1), 5);
    EXPECT_EQ(doc.FindMember(8, "s"), 25u);
    EXPECT_EQ(doc.SkipValue(25), 36u);
    EXPECT_STREQ(doc.GetCString(36), "hi");
}

TEST(RtonDocumentLoadTest, EachStringIsStoredOnceAndReferencedByPosition) {
    // 0x90 puts its string on a list and 0x91 refers to that list by number: "k" is 0, "o" is 1
    // and "a" is 2. The strings after 0x81 are not on the list, so "x" is spelled out twice here,
    // yet the indexed form stores it once.
    const Bytes file = File(Bytes{0x90, 0x01, 'k', 0x81, 0x01, 'x'} +          // k: "x"
                            Bytes{0x90, 0x01, 'o', 0x85} +                      // o: {
                            Bytes{0x91, 0x00, 0x21} +                           //   k: 0
                            Bytes{0x81, 0x01, 'x', 0x01} +                      //   x: true
                            Bytes{0xFF} +                                       // }
                            Bytes{0x90, 0x01, 'a', 0x86, 0xFD, 0x02} +          // a: [
                            Bytes{0x91, 0x01, 0x24, 0x07, 0xFE});               //   "o", 7 ]
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid()) << doc.GetError();
    // References hold the position of the characters, not of the entry: "k" is at 9, its
    // characters 5 bytes later at 14. An array has one slot more than it has elements; for two
    // elements at 94 and 99 the third slot holds 105, the position just after the array's closing
    // byte.
    const Bytes expected = kIndexedHeader + Bytes{0xB8} +                          // 8
                           Bytes{0xB4} + U32(2) + Bytes{'k', 0} + U32(27) +        // 9: chars at 14
                           Bytes{0xB0} + U32(2) + Bytes{'x', 0} +                  // 20: chars at 25
                           Bytes{0xB4} + U32(2) + Bytes{'o', 0} + U32(65) +        // 27: chars at 32
                           Bytes{0xB8} +                                           // 38
                           Bytes{0xB5} + U32(14) + U32(53) +                       // 39: key "k" again
                           Bytes{0x20} + U32(0) +                                  // 48
                           Bytes{0xB5} + U32(25) + U32(64) +                       // 53: key "x", first seen as a value
                           Bytes{0xBC, 0x01} +                                     // 62
                           Bytes{0xFF} +                                           // 64
                           Bytes{0xB4} + U32(2) + Bytes{'a', 0} + U32(105) +       // 65
                           Bytes{0xB9, 0xFD} + U32(2) + U32(94) + U32(99) + U32(105) +  // 76: slots at 82
                           Bytes{0xB1} + U32(32) +                                 // 94: "o"
                           Bytes{0x20} + U32(7) +                                  // 99
                           Bytes{0xFE} +                                           // 104
                           Bytes{0xFF} + kDone;                                    // 105
    EXPECT_EQ(Indexed(doc), expected);

    // The repeated key is found in both objects, the value-first string as a key.
    EXPECT_EQ(doc.FindMember(8, "k"), 9u);
    // The entry at 39 holds only a reference to the characters at 14, so the lookup has to treat
    // inline and referenced keys alike.
    EXPECT_EQ(doc.FindMember(38, "k"), 39u);
    EXPECT_EQ(doc.FindMember(38, "x"), 53u);
    EXPECT_EQ(doc.FindMember(8, "x"), 0u);   // known string, but not a member of the root
    EXPECT_EQ(doc.FindMember(8, "zz"), 0u);  // unknown string
    EXPECT_EQ(doc.FindMember(76, "k"), 0u);  // not an object
    EXPECT_TRUE(doc.GetBool(doc.SkipValue(53), false));
    EXPECT_STREQ(doc.GetCString(doc.SkipValue(9)), "x");

    // Members in file order.
    auto keys = [&](std::uint32_t object) {
        // Follows the links from entry to entry until one gives 0, and collects position and key,
        // so that both the order and the number of members are checked.
        std::vector<std::pair<std::uint32_t, std::string>> found;
        for (std::uint32_t e = doc.GetFirstMember(object); e != 0; e = doc.GetNextMember(e))
            found.emplace_back(e, doc.GetMemberKey(e));
        return found;
    };
    using Members = std::vector<std::pair<std::uint32_t, std::string>>;
    EXPECT_EQ(keys(8), (Members{{9, "k"}, {27, "o"}, {65, "a"}}));
    EXPECT_EQ(keys(38), (Members{{39, "k"}, {53, "x"}}));
    EXPECT_EQ(keys(76), Members{});  // an array has no members
    EXPECT_EQ(doc.GetMemberKey(20), "");  // a value is not a member entry

    EXPECT_TRUE(doc.IsArray(76));
    // The count comes from the array header and does not include the extra end slot.
    EXPECT_EQ(doc.GetArraySize(76), 2u);
    EXPECT_EQ(doc.GetArraySize(8), 0u);
    EXPECT_STREQ(doc.GetCString(doc.GetElement(76, 0)), "o");
    EXPECT_EQ(doc.GetInt32(doc.GetElement(76, 1), -1), 7);
    // Index 2 equals the count, so the end slot that lies there must not be taken for an element.
    EXPECT_EQ(doc.GetElement(76, 2), 0u);
    EXPECT_EQ(doc.GetElement(8, 0), 0u);
}

TEST(RtonDocumentLoadTest, WideStringsKeysIdsAndBlobs) {
    // Wide strings have a list of their own: 0x93 0x00 refers to the "é", although the narrow
    // string number 0 is "w". A wide string gives its character count and then its byte count,
    // here 1 and 2.
    const Bytes file = File(Bytes{0x90, 0x01, 'w', 0x92, 0x01, 0x02, 0xC3, 0xA9} +  // w: cached "é"
                            Bytes{0x82, 0x01, 0x01, 'K', 0x93, 0x00} +               // wide key "K": ref to "é"
                            Bytes{0x02, 0x84} +                                      // key "*": null id
                            Bytes{0x90, 0x01, 'i', 0x83, 0x03, 0x01, 0x01, '.', 0x01, 0x01, 'o'} +
                            Bytes{0x90, 0x01, 'u', 0x83, 0x07} +                     // unknown id kind
                            Bytes{0x90, 0x01, 'b', 0x87, 0x00, 0x01, 'd', 0x03, 0x01, 0x02, 0x03});
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid()) << doc.GetError();
    // Wide characters take 4 bytes each here, with a 4-byte terminator, so a single one has a byte
    // count of 8. Id payloads are copied as they are after the new type byte, except that the
    // unknown kind 0x07 turns into the null id 0xBA 0x00. The blob keeps its description as an
    // inline string, followed by a 4-byte size and the data.
    const Bytes expected = kIndexedHeader + Bytes{0xB8} +                                   // 8
                           Bytes{0xB4} + U32(2) + Bytes{'w', 0} + U32(33) +                 // 9
                           Bytes{0xB2} + U32(8) + U32(0xE9) + U32(0) +                      // 20: chars at 25
                           Bytes{0xB6} + U32(8) + U32('K') + U32(0) + U32(55) +             // 33
                           Bytes{0xB3} + U32(25) +                                          // 50
                           Bytes{0xB4} + U32(2) + Bytes{'*', 0} + U32(68) +                 // 55
                           Bytes{0xBA, 0x00} +                                              // 66
                           Bytes{0xB4} + U32(2) + Bytes{'i', 0} + U32(87) +                 // 68
                           Bytes{0xBA, 0x03, 0x01, 0x01, '.', 0x01, 0x01, 'o'} +            // 79
                           Bytes{0xB4} + U32(2) + Bytes{'u', 0} + U32(100) +                // 87
                           Bytes{0xBA, 0x00} +                                              // 98
                           Bytes{0xB4} + U32(2) + Bytes{'b', 0} + U32(126) +                // 100
                           Bytes{0xBB, 0xB0} + U32(2) + Bytes{'d', 0} + U32(3) + Bytes{1, 2, 3} +  // 111
                           Bytes{0xFF} + kDone;                                             // 126
    EXPECT_EQ(Indexed(doc), expected);

    // 33 + 9 + 8 = 50, where the 9 covers the type byte, the byte count and the link.
    EXPECT_EQ(doc.SkipValue(33), 50u);  // inline wide key: entry + 9 + byte count
    EXPECT_EQ(doc.GetWString(doc.SkipValue(33), L"?"), L"\u00E9");
    EXPECT_EQ(doc.GetWString(ValueOf(doc, "w"), L"?"), L"\u00E9");
    EXPECT_EQ(doc.GetCString(ValueOf(doc, "w")), nullptr);  // no narrow characters for wide strings
    EXPECT_EQ(doc.FindMember(8, "K"), 0u);                  // wide keys are not found by narrow name
    // The wide key can still be read as narrow text, although the lookup by narrow name above does
    // not find it.
    EXPECT_EQ(doc.GetMemberKey(33), "K");
    EXPECT_EQ(doc.GetNextMember(9), 33u);
    EXPECT_EQ(doc.GetNextMember(100), 0u);  // the last member
    // The key "w" is the first member even though its value is wide; only the kind of the key
    // matters for the entry.
    EXPECT_EQ(doc.GetFirstMember(8), 9u);
    EXPECT_EQ(doc.ValueToText(ValueOf(doc, "*"), "?"), "RTID(0)");
    EXPECT_EQ(doc.ValueToText(ValueOf(doc, "b"), "?"), "<BinaryBlob>");
}

// Sends one value of each kind through RtonWriter, RtonDocument and the getters. The numbers
// include zeros, small, negative and extreme values because RTON has several encodings for one
// integer type, and all of them have to read back the same.
TEST(RtonDocumentLoadTest, EveryWrittenFormReadsBack) {
    RtonStream stream;
    RtonWriter writer(&stream);
    writer.Reset();
    writer.WriteBool("bf", false);
    writer.WriteBool("bt", true);
    writer.WriteInt8("i8z", 0);
    writer.WriteInt8("i8", -100);
    writer.WriteUInt8("u8z", 0);
    writer.WriteUInt8("u8", 250);
    writer.WriteInt16("i16z", 0);
    writer.WriteInt16("i16", -30000);
    writer.WriteUInt16("u16z", 0);
    writer.WriteUInt16("u16", 60000);
    writer.WriteInt32("i32z", 0);
    writer.WriteInt32("i32v", 100);
    writer.WriteInt32("i32zz", -5);
    writer.WriteInt32("i32", std::numeric_limits<std::int32_t>::min());
    writer.WriteUInt32("u32z", 0);
    writer.WriteUInt32("u32v", 1000);
    writer.WriteUInt32("u32", 0xFFFFFFF0u);
    writer.WriteInt64("i64z", 0);
    // 2^40 does not fit into 32 bits, so a getter that cut the value down would give 0.
    writer.WriteInt64("i64v", 1ll << 40);
    writer.WriteInt64("i64zz", -(1ll << 40));
    writer.WriteInt64("i64", std::numeric_limits<std::int64_t>::min());
    writer.WriteUInt64("u64z", 0);
    writer.WriteUInt64("u64v", 1ull << 40);
    writer.WriteUInt64("u64", ~0ull - 1);
    writer.WriteFloat("fz", 0.0f);
    writer.WriteFloat("f", -3.25f);
    writer.WriteDouble("dz", 0.0);
    writer.WriteDouble("d", 1e100);
    writer.WriteString("s", "plain", false);
    writer.WriteString("sc", "cached", true);
    // The same text with caching on for the second time, so that the file can refer to the first
    // copy.
    writer.WriteString("sr", "cached", true);
    writer.WriteWString("w", L"\u0416\U0001F600", false);
    writer.WriteWString("wc", L"wide", true);
    writer.WriteWString("wr", L"wide", true);
    writer.WriteRtIdRecord("id", RtonIdRecord{0, 0, 0, L"obj", L"Tab"});
    writer.WriteRtId("nid", RtId());
    writer.BeginObject("o");
    // This repeats a key of the root with another value, 1 instead of 100, which shows later
    // whether a lookup stays within its object.
    writer.WriteInt32("i32v", 1);
    writer.EndObject();
    // The count given here has to match what follows: one string and one empty array. Elements are
    // written with an empty name.
    writer.BeginArray("a", 2, 0xFD);
    writer.WriteString("", "e0", false);
    writer.BeginArray("", 0, 0xFD);
    writer.EndArray();
    writer.EndArray();
    // The file has to be finished before its bytes are taken, since a file without its DONE
    // trailer does not load.
    writer.Finish();
    ASSERT_FALSE(stream.HasWriteError());

    const Bytes& file = stream.GetOwnedBytes();
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid()) << doc.GetError();
    // Fails with the key's name when a member is missing. Without that check a position of 0 would
    // only show as a default value further down.
    auto at = [&](const char* key) {
        const std::uint32_t pos = ValueOf(doc, key);
        EXPECT_NE(pos, 0u) << key;
        return pos;
    };
    // Each default below differs from the expected value, so a getter that falls back to its
    // default cannot pass unnoticed.
    EXPECT_FALSE(doc.GetBool(at("bf"), true));
    EXPECT_TRUE(doc.GetBool(at("bt"), false));
    EXPECT_EQ(doc.GetInt32(at("i8z"), 9), 0);
    EXPECT_EQ(doc.GetInt32(at("i8"), 9), -100);
    EXPECT_EQ(doc.GetInt32(at("u8z"), 9), 0);
    EXPECT_EQ(doc.GetInt32(at("u8"), 9), 250);
    EXPECT_EQ(doc.GetInt32(at("i16z"), 9), 0);
    EXPECT_EQ(doc.GetInt32(at("i16"), 9), -30000);
    EXPECT_EQ(doc.GetInt32(at("u16z"), 9), 0);
    EXPECT_EQ(doc.GetInt32(at("u16"), 9), 60000);
    EXPECT_EQ(doc.GetInt32(at("i32z"), 9), 0);
    EXPECT_EQ(doc.GetInt32(at("i32v"), 9), 100);
    EXPECT_EQ(doc.GetInt32(at("i32zz"), 9), -5);
    EXPECT_EQ(doc.GetInt32(at("i32"), 9), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(doc.GetUInt32(at("u32z"), 9), 0u);
    EXPECT_EQ(doc.GetUInt32(at("u32v"), 9), 1000u);
    EXPECT_EQ(doc.GetUInt32(at("u32"), 9), 0xFFFFFFF0u);
    EXPECT_EQ(doc.GetInt64(at("i64z"), 9), 0);
    EXPECT_EQ(doc.GetInt64(at("i64v"), 9), 1ll << 40);
    EXPECT_EQ(doc.GetInt64(at("i64zz"), 9), -(1ll << 40));
    EXPECT_EQ(doc.GetInt64(at("i64"), 9), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(doc.GetUInt64(at("u64z"), 9), 0u);
    EXPECT_EQ(doc.GetUInt64(at("u64v"), 9), 1ull << 40);
    EXPECT_EQ(doc.GetUInt64(at("u64"), 9), ~0ull - 1);
    EXPECT_EQ(doc.GetFloat(at("fz"), 9), 0.0f);
    EXPECT_EQ(doc.GetFloat(at("f"), 9), -3.25f);
    EXPECT_EQ(doc.GetDouble(at("dz"), 9), 0.0);
    EXPECT_EQ(doc.GetDouble(at("d"), 9), 1e100);
    EXPECT_STREQ(doc.GetCString(at("s")), "plain");
    EXPECT_STREQ(doc.GetCString(at("sc")), "cached");
    // This compares the pointers, not the texts: both members have to lead to the same stored
    // characters.
    EXPECT_EQ(doc.GetCString(at("sr")), doc.GetCString(at("sc")));  // one copy, two references
    EXPECT_EQ(doc.GetWString(at("w"), L""), L"\u0416\U0001F600");
    EXPECT_EQ(doc.GetWString(at("wr"), L""), L"wide");
    EXPECT_EQ(doc.ValueToText(at("id"), ""), "RTID(obj@Tab)");
    // The default is a different id, so the null id really comes from the file.
    EXPECT_TRUE(doc.GetRtId(at("nid"), RtId(5)).IsNull());
    const std::uint32_t object = at("o");
    EXPECT_TRUE(doc.IsObject(object));
    // The 1 belongs to the inner object; a lookup that strayed into the root would give 100.
    EXPECT_EQ(doc.GetInt32(doc.SkipValue(doc.FindMember(object, "i32v")), 9), 1);
    const std::uint32_t array = at("a");
    ASSERT_EQ(doc.GetArraySize(array), 2u);
    EXPECT_STREQ(doc.GetCString(doc.GetElement(array, 0)), "e0");
    EXPECT_TRUE(doc.IsArray(doc.GetElement(array, 1)));
    // An empty array is still an array with a position of its own, unlike a missing element.
    EXPECT_EQ(doc.GetArraySize(doc.GetElement(array, 1)), 0u);
}

// Feeds encodings to the loader as hand-made bytes, so the test does not depend on which form the
// writer would choose for a value.
TEST(RtonDocumentLoadTest, ReadOnlyAndUnusedFormsConvert) {
    struct Case {
        const char* what;
        Bytes value;
        std::function<void(const RtonDocument&, std::uint32_t)> check;
    };
    // A varint holds 7 bits per byte, lowest first: AC 02 is 0x2C + 2 * 128 = 300. Five bytes FF
    // FF FF FF 0F set all 32 bits, which as a signed number is -1. Zigzag alternates between the
    // signs, so 1 stands for -1 and 3 for -2.
    const Case cases[] = {
        {"star", {0x02}, [](const RtonDocument& d, std::uint32_t p) { EXPECT_STREQ(d.GetCString(p), "*"); }},
        {"int32 fixed", {0x20, 0xFE, 0xFF, 0xFF, 0xFF},
         [](const RtonDocument& d, std::uint32_t p) { EXPECT_EQ(d.GetInt32(p, 0), -2); }},
        {"int32 varint of pattern", {0x24, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
         [](const RtonDocument& d, std::uint32_t p) { EXPECT_EQ(d.GetInt32(p, 0), -1); }},
        {"int32 zigzag -1", {0x25, 0x01},
         [](const RtonDocument& d, std::uint32_t p) {
             EXPECT_EQ(d.GetInt32(p, 0), -1);
             // The 32-bit value has to be extended with its sign; filled up with zeros it would
             // read as 4294967295.
             EXPECT_EQ(d.GetInt64(p, 0), -1);
         }},
        {"int32 varint 100", {0x24, 0x64}, [](const RtonDocument& d, std::uint32_t p) { EXPECT_EQ(d.GetInt32(p, 0), 100); }},
        {"uint32 fixed", {0x26, 0x01, 0x00, 0x00, 0x80},
         [](const RtonDocument& d, std::uint32_t p) { EXPECT_EQ(d.GetUInt32(p, 0), 0x80000001u); }},
        {"uint32 varint", {0x28, 0xAC, 0x02}, [](const RtonDocument& d, std::uint32_t p) { EXPECT_EQ(d.GetUInt32(p, 0), 300u); }},
        {"int64 varint of pattern", Bytes{0x44} + Bytes(9, 0xFF) + Bytes{0x01},
         [](const RtonDocument& d, std::uint32_t p) { EXPECT_EQ(d.GetInt64(p, 0), -1); }},
        {"int64 zigzag", {0x45, 0x03}, [](const RtonDocument& d, std::uint32_t p) { EXPECT_EQ(d.GetInt64(p, 0), -2); }},
        {"uint64 varint", {0x48, 0x80, 0x01}, [](const RtonDocument& d, std::uint32_t p) { EXPECT_EQ(d.GetUInt64(p, 0), 128u); }},
        {"uint64 zero", {0x47}, [](const RtonDocument& d, std::uint32_t p) { EXPECT_EQ(d.GetUInt64(p, 9), 0u); }},
        {"float zero", {0x23}, [](const RtonDocument& d, std::uint32_t p) { EXPECT_EQ(d.GetFloat(p, 9), 0.0f); }},
        {"double zero", {0x43}, [](const RtonDocument& d, std::uint32_t p) { EXPECT_EQ(d.GetDouble(p, 9), 0.0); }},
        {"narrow string new cached entry", {0x90, 0x02, 'h', 'i'},
         [](const RtonDocument& d, std::uint32_t p) { EXPECT_STREQ(d.GetCString(p), "hi"); }},
    };
    for (const Case& c : cases) {
        const Bytes file = FileWithValue(c.value);
        RtonDocument doc(file.data(), file.size());
        ASSERT_TRUE(doc.IsValid()) << c.what << ": " << doc.GetError();
        // Adds the case name to failures raised inside the check function, which does not know
        // which case it serves.
        SCOPED_TRACE(c.what);
        c.check(doc, ValueOf(doc, "v"));
    }
}

// Reads every stored form through every kind of getter. Numbers, texts, booleans and ids convert
// to something; only the object and the array make the numeric getters fall back to their
// defaults.
TEST(RtonDocumentGetterTest, ConversionsBetweenStoredForms) {
    // The number and text defaults occur as results only in the container cases. The default for
    // bool is true, so there it is the false cases that tell a conversion from a fallback.
    constexpr bool kDefBool = true;
    constexpr std::int32_t kDefInt = 77;
    constexpr double kDefReal = 7.5;
    const std::string kDefText = "dflt";
    // One row holds the value bytes and the result expected from each getter, so a new stored form
    // needs a decision for all of them.
    struct Case {
        const char* what;
        Bytes value;
        bool asBool;
        std::int32_t asInt32;
        std::uint32_t asUInt32;
        std::int64_t asInt64;
        std::uint64_t asUInt64;
        double asDouble;
        std::string asText;
    };
    const std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
    const std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();
    // Fixed-width numbers are little-endian, so 0xFE 0xFF is -2 as int16 and 65534 as uint16. Wide
    // texts give a character count and a byte count before their UTF-8 bytes: 1 and 2 for C5 81,
    // which is U+0141.
    const Case cases[] = {
        {"int8 -2", {0x08, 0xFE}, true, -2, 0xFFFFFFFEu, -2, ~1ull, -2.0, "-2"},
        {"uint8 254", {0x0A, 0xFE}, true, 254, 254, 254, 254, 254.0, "254"},
        {"int16 -2", {0x10, 0xFE, 0xFF}, true, -2, 0xFFFFFFFEu, -2, ~1ull, -2.0, "-2"},
        {"uint16 65534", {0x12, 0xFE, 0xFF}, true, 65534, 65534, 65534, 65534, 65534.0, "65534"},
        {"uint32 2^31 prints signed", {0x26, 0x00, 0x00, 0x00, 0x80}, true, kMinInt, 0x80000000u, 0x80000000ll,
         0x80000000ull, 2147483648.0, "-2147483648"},
        {"uint64 max", Bytes{0x46} + Bytes(8, 0xFF), true, -1, 0xFFFFFFFFu, -1, ~0ull, 18446744073709551616.0, "-1"},
        {"int64 low bits", {0x40, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, true, 5, 5, 0x100000005ll,
         0x100000005ull, 4294967301.0, "4294967301"},
        {"zero", {0x21}, false, 0, 0, 0, 0, 0.0, "0"},
        {"float 1.5", {0x22, 0x00, 0x00, 0xC0, 0x3F}, true, 1, 1, 1, 1, 1.5, "1.500000"},
        {"double -2.75", {0x42, 0, 0, 0, 0, 0, 0, 0x06, 0xC0}, true, -2, 0, -2, 0, -2.75, "-2.750000"},
        {"double 1e30 saturates", {0x42, 0xEA, 0x8C, 0xA0, 0x39, 0x59, 0x3E, 0x29, 0x46}, true,
         std::numeric_limits<std::int32_t>::max(), 0xFFFFFFFFu, kMaxInt64, ~0ull, 1e30,
         "1000000000000000019884624838656.000000"},
        {"true", {0x01}, true, 1, 1, 1, 1, 1.0, "true"},
        {"false", {0x00}, false, 0, 0, 0, 0, 0.0, "false"},
        {"text 42abc", {0x81, 0x05, '4', '2', 'a', 'b', 'c'}, true, 42, 42, 42, 42, 42.0, "42abc"},
        {"empty text", {0x81, 0x00}, false, 0, 0, 0, 0, 0.0, ""},
        {"text -7.5e1x", {0x81, 0x07, '-', '7', '.', '5', 'e', '1', 'x'}, true, -7, 0xFFFFFFF9u, -7,
         static_cast<std::uint64_t>(-7ll), -75.0, "-7.5e1x"},
        {"text keeps low 32 bits", Bytes{0x81, 0x0B} + Text("99999999999"), true, 1215752191, 1215752191u,
         1215752191, 1215752191, 99999999999.0, "99999999999"},
        {"wide text 12.5", {0x82, 0x04, 0x04, '1', '2', '.', '5'}, true, 12, 12, 12, 12, 12.5, "12.5"},
        {"wide text keeps low bytes", {0x82, 0x01, 0x02, 0xC5, 0x81}, true, 0, 0, 0, 0, 0.0, "A"},
        {"null id", {0x84}, false, 0, 0, 0, 0, 0.0, "RTID(0)"},
        {"object", {0x85, 0xFF}, kDefBool, kDefInt, kDefInt, kDefInt, kDefInt, kDefReal, "<Object>"},
        {"array", {0x86, 0xFD, 0x00, 0xFE}, kDefBool, kDefInt, kDefInt, kDefInt, kDefInt, kDefReal, "<Array>"},
    };
    for (const Case& c : cases) {
        const Bytes file = FileWithValue(c.value);
        RtonDocument doc(file.data(), file.size());
        ASSERT_TRUE(doc.IsValid()) << c.what << ": " << doc.GetError();
        SCOPED_TRACE(c.what);
        const std::uint32_t pos = ValueOf(doc, "v");
        // Position 0 would make every getter return its default, and the two container cases would
        // then pass for the wrong reason.
        ASSERT_NE(pos, 0u);
        EXPECT_EQ(doc.GetBool(pos, kDefBool), c.asBool);
        // Integers keep their low 32 bits, so 0x100000005 becomes 5. Real numbers drop their
        // fraction, -2.75 giving -2, and stop at the limits of the type, so 1e30 gives the largest
        // int32.
        EXPECT_EQ(doc.GetInt32(pos, kDefInt), c.asInt32);
        // A negative integer wraps, -2 giving 0xFFFFFFFE, but a negative real number gives 0.
        EXPECT_EQ(doc.GetUInt32(pos, kDefInt), c.asUInt32);
        // Text goes through 32 bits even for this getter: 99999999999 less 23 * 2^32 leaves
        // 1215752191. A stored 64-bit integer keeps all its bits.
        EXPECT_EQ(doc.GetInt64(pos, kDefInt), c.asInt64);
        EXPECT_EQ(doc.GetUInt64(pos, kDefInt), c.asUInt64);
        // Text is read here as a real number with its exponent, so "-7.5e1x" gives -75, while the
        // integer getters stop at the point and give -7.
        EXPECT_EQ(doc.GetDouble(pos, kDefReal), c.asDouble);
        // The float result is the double result rounded to single precision, so the table needs no
        // column for it.
        EXPECT_EQ(doc.GetFloat(pos, static_cast<float>(kDefReal)), static_cast<float>(c.asDouble));
        // An unsigned 2^31 prints as -2147483648, since integers print as signed. Real numbers get
        // six decimals, wide characters keep only their low byte, so U+0141 becomes "A", and
        // containers give a placeholder instead of the default.
        EXPECT_EQ(doc.ValueToText(pos, kDefText), c.asText);
    }
}

TEST(RtonDocumentGetterTest, EdgeConversions) {
    const Bytes file = File(Bytes{0x90, 0x01, 'n', 0x42, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F} +  // NaN
                            Bytes{0x90, 0x01, 'w', 0x82, 0x03, 0x03, '0', '.', '1'} +     // wide "0.1"
                            Bytes{0x90, 0x01, 'x', 0x82, 0x01, 0x02, 0xC5, 0x81} +        // wide U+0141
                            Bytes{0x90, 0x01, 'e', 0x82, 0x00, 0x00} +                    // wide ""
                            Bytes{0x90, 0x01, 'c', 0x81, 0x02, 0xE9, 'z'});               // narrow bytes
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid()) << doc.GetError();
    const std::uint32_t nan = ValueOf(doc, "n");
    // A NaN has no integer value and gives 0, not the default 5. It still counts as true, because
    // it is not equal to zero.
    EXPECT_EQ(doc.GetInt32(nan, 5), 0);
    EXPECT_EQ(doc.GetUInt64(nan, 5), 0u);
    EXPECT_TRUE(doc.GetBool(nan, false));
    EXPECT_TRUE(std::isnan(doc.GetDouble(nan, 0)));
    // Wide text reads in single precision, even for doubles.
    EXPECT_EQ(doc.GetDouble(ValueOf(doc, "w"), 0), static_cast<double>(0.1f));
    // The wide form keeps the whole character that the narrow form would cut down to "A".
    EXPECT_EQ(doc.ValueToWText(ValueOf(doc, "x"), L""), L"\u0141");
    EXPECT_FALSE(doc.GetBool(ValueOf(doc, "e"), true));
    // An empty text is a value of its own, so the default stays unused; only a position without a
    // value, as in the last check, brings it in.
    EXPECT_EQ(doc.ValueToWText(ValueOf(doc, "e"), L"dflt"), L"");
    // Narrow to wide widens each byte.
    EXPECT_EQ(doc.ValueToWText(ValueOf(doc, "c"), L""), L"\u00E9z");
    EXPECT_EQ(doc.ValueToWText(0, L"dflt"), L"dflt");
}

TEST(RtonDocumentGetterTest, PositionZeroAndStrayPositionsGiveDefaults) {
    // The string consists of the type bytes for an object and an array in the indexed form. Once
    // converted, a position inside it looks like the start of a container.
    const Bytes file = File(Bytes{0x90, 0x01, 'k', 0x81, 0x02, 0xB8, 0xB9});
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid());
    const std::uint32_t size = doc.GetIndexedData().GetSize();
    // The positions are the "not found" value, the first one past the data, one well beyond it,
    // and the largest possible one, where adding an offset would wrap around to a small number.
    for (std::uint32_t pos : {0u, size, size + 100, 0xFFFFFFFFu}) {
        EXPECT_TRUE(doc.GetBool(pos, true));
        EXPECT_EQ(doc.GetInt32(pos, 3), 3);
        EXPECT_EQ(doc.GetUInt64(pos, 3), 3u);
        EXPECT_EQ(doc.GetFloat(pos, 3), 3.0f);
        EXPECT_EQ(doc.GetCString(pos), nullptr);
        EXPECT_EQ(doc.ValueToText(pos, "d"), "d");
        EXPECT_EQ(doc.GetRtId(pos, RtId()).GetValue(), 0u);
        EXPECT_FALSE(doc.IsObject(pos));
        EXPECT_EQ(doc.FindMember(pos, "k"), 0u);
        EXPECT_EQ(doc.SkipValue(pos), 0u);
        EXPECT_EQ(doc.GetElement(pos, 0), 0u);
    }
    // Every position of the data, including those inside strings whose bytes
    // look like container types, answers without reading outside the data.
    for (std::uint32_t pos = 0; pos < size; ++pos) {
        // The results are dropped because they depend on whatever byte a position hits; it is
        // enough that each call returns.
        doc.FindMember(pos, "k");
        doc.GetElement(pos, 0);
        doc.ValueToText(pos, "");
        doc.ValueToWText(pos, L"");
        doc.GetDouble(pos, 0);
        doc.GetRtId(pos, RtId());
    }
}

TEST(RtonDocumentLoadTest, ArraysHoldingOtherCountsThanDeclared) {
    // Declares 1 but holds 3: the extra elements are converted without slots,
    // and nothing after the array is damaged.
    const Bytes more = File(Bytes{0x90, 0x01, 'a', 0x86, 0xFD, 0x01, 0x24, 0x01, 0x24, 0x02, 0x24, 0x03, 0xFE} +
                            Bytes{0x90, 0x01, 'z', 0x24, 0x09});
    RtonDocument docMore(more.data(), more.size());
    ASSERT_TRUE(docMore.IsValid()) << docMore.GetError();
    const std::uint32_t a = ValueOf(docMore, "a");
    // The size is the declared count, not the number of elements held, so elements 2 and 3 cannot
    // be reached by index.
    EXPECT_EQ(docMore.GetArraySize(a), 1u);
    EXPECT_EQ(docMore.GetInt32(docMore.GetElement(a, 0), 0), 1);
    EXPECT_EQ(docMore.GetElement(a, 1), 0u);
    // The member after the array is found, so its link leads past the extra elements too.
    EXPECT_EQ(docMore.GetInt32(ValueOf(docMore, "z"), 0), 9);

    // Declares 3 but holds 1: the missing elements have no position.
    const Bytes fewer = File(Bytes{0x90, 0x01, 'a', 0x86, 0xFD, 0x03, 0x24, 0x01, 0xFE} +
                             Bytes{0x90, 0x01, 'z', 0x24, 0x09});
    RtonDocument docFewer(fewer.data(), fewer.size());
    ASSERT_TRUE(docFewer.IsValid()) << docFewer.GetError();
    const std::uint32_t b = ValueOf(docFewer, "a");
    // The size is again the declared 3, so a caller that loops up to it has to expect positions of
    // 0.
    EXPECT_EQ(docFewer.GetArraySize(b), 3u);
    EXPECT_EQ(docFewer.GetInt32(docFewer.GetElement(b, 0), 0), 1);
    EXPECT_EQ(docFewer.GetElement(b, 1), 0u);
    EXPECT_EQ(docFewer.GetElement(b, 2), 0u);
    EXPECT_EQ(docFewer.GetInt32(ValueOf(docFewer, "z"), 0), 9);
}

TEST(RtonDocumentLoadTest, UnknownValueTypesAreSkipped) {
    // "a" has an unknown value type (0x0C): it produces nothing and the next
    // member is still read.
    const Bytes file = File(Bytes{0x90, 0x01, 'a', 0x0C} + Bytes{0x90, 0x01, 'b', 0x24, 0x04});
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid()) << doc.GetError();
    EXPECT_EQ(doc.GetInt32(ValueOf(doc, "b"), 0), 4);
    // There is no value behind "a" to convert, so the getter returns the default 7.
    EXPECT_EQ(doc.GetInt32(ValueOf(doc, "a"), 7), 7);
}

TEST(RtonDocumentLoadTest, BadInputsAreRejectedWithAMessage) {
    // Together with the root this opens kMaxNesting + 1 objects and closes just as many, so the
    // depth is the only thing wrong with the file. The reference 0x91 0x00 reuses the key "a" at
    // each level.
    std::vector<std::uint8_t> deep = kStreamHeader + Bytes{0x90, 0x01, 'a', 0x85};
    for (std::uint32_t i = 0; i < RtonDocument::kMaxNesting - 1; ++i)
        deep = deep + Bytes{0x91, 0x00, 0x85};
    deep = deep + Bytes(RtonDocument::kMaxNesting + 1, 0xFF) + kDone;

    // Only a part of the message is compared, so its wording can change as long as it still names
    // the cause.
    struct Case {
        const char* what;
        Bytes file;
        const char* messagePart;
    };
    // In the case of the nested arrays 14 bytes follow the outer count of 10 and 11 bytes follow
    // the inner count of 8, so either count alone could be met. The inner one is refused because
    // the outer array has already claimed part of the data. Reference numbers start at 0, so with
    // only "a" on the list, 1 is one too far. The varint for 32 bits fails with its sixth byte.
    const Case cases[] = {
        {"empty", {}, "no data"},
        {"short header", Text("RTON") + Bytes{0x01}, "too short"},
        {"wrong magic", Text("RTOX") + Bytes{0x01, 0, 0, 0, 0xFF} + kDone, "magic"},
        {"wrong version", Text("RTON") + Bytes{0x02, 0, 0, 0, 0xFF} + kDone, "version 2"},
        {"indexed-form header", kIndexedHeader + Bytes{0xFF} + kDone, "offset 6"},
        {"no DONE", kStreamHeader + Bytes{0xFF}, "DONE"},
        {"wrong trailer", kStreamHeader + Bytes{0xFF} + Text("DONX"), "DONE"},
        {"root never closed", kStreamHeader + Bytes{0x90, 0x01, 'a', 0x21}, "ends inside an object"},
        {"key without value", kStreamHeader + Bytes{0x90, 0x01, 'a'}, "ends inside an object"},
        {"truncated fixed int", kStreamHeader + Bytes{0x90, 0x01, 'a', 0x20, 0x01}, "malformed value"},
        {"truncated varint", kStreamHeader + Bytes{0x90, 0x01, 'a', 0x24, 0x80}, "malformed value"},
        {"overlong varint", File(Bytes{0x90, 0x01, 'a', 0x28, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), "malformed value"},
        {"string longer than data", File(Bytes{0x90, 0x01, 'a', 0x81, 0x7F, 'x'}), "malformed value"},
        {"key longer than data", kStreamHeader + Bytes{0x90, 0x20, 'a'}, "malformed value"},
        {"wide count beyond bytes", File(Bytes{0x90, 0x01, 'a', 0x82, 0x05, 0x01, 'x'}), "malformed value"},
        {"narrow back-reference past list", File(Bytes{0x91, 0x00, 0x21}), "back-reference 0"},
        {"narrow back-reference one too far", File(Bytes{0x90, 0x01, 'a', 0x91, 0x01}), "back-reference 1"},
        {"wide back-reference past list", File(Bytes{0x90, 0x01, 'a', 0x93, 0x00}), "wide string back-reference"},
        {"key of a number type", File(Bytes{0x21, 0x21}), "not a string"},
        {"key that ends an array", File(Bytes{0xFE}), "not a string"},
        {"array count beyond data", File(Bytes{0x90, 0x01, 'a', 0x86, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0xFE}),
         "declares 4294967295"},
        {"nested arrays promising too much",
         File(Bytes{0x90, 0x01, 'a', 0x86, 0xFD, 0x0A} + Bytes{0x86, 0xFD, 0x08} + Bytes(4, 0x21) + Bytes{0xFE, 0xFE}),
         "declares 8"},
        {"array never closed", kStreamHeader + Bytes{0x90, 0x01, 'a', 0x86, 0xFD, 0x00}, "ends inside an array"},
        {"id payload cut short", File(Bytes{0x90, 0x01, 'a', 0x83, 0x02, 0x09, 0x09, 'T'}), "malformed value"},
        {"blob data beyond data", File(Bytes{0x90, 0x01, 'a', 0x87, 0x00, 0x00, 0x40, 0x01}), "malformed value"},
        {"nesting too deep", deep, "nested deeper"},
    };
    for (const Case& c : cases) {
        // The empty case passes an explicit null pointer, as data() of an empty vector may or may
        // not be null.
        RtonDocument doc(c.file.empty() ? nullptr : c.file.data(), c.file.size());
        EXPECT_FALSE(doc.IsValid()) << c.what;
        // A rejected file leaves nothing half converted behind: there is no root and no data, and
        // reading cannot begin.
        EXPECT_EQ(doc.GetRoot(), 0u) << c.what;
        EXPECT_NE(doc.GetError().find(c.messagePart), std::string::npos) << c.what << ": " << doc.GetError();
        EXPECT_EQ(doc.GetIndexedData().GetSize(), 0u) << c.what;
        EXPECT_FALSE(doc.BeginReading()) << c.what;
        // 8 is the root's position in a document that did load, so this shows that the lookup
        // checks the state and not only the position.
        EXPECT_EQ(doc.FindMember(8, "a"), 0u) << c.what;
        EXPECT_FALSE(doc.IsObject(8)) << c.what;
    }
}

TEST(RtonDocumentLoadTest, NestingUpToTheLimitLoads) {
    // One object here, kMaxNesting - 2 from the loop and the root make exactly kMaxNesting levels,
    // one fewer than in the rejected file.
    Bytes file = kStreamHeader + Bytes{0x90, 0x01, 'a', 0x85};
    for (std::uint32_t i = 0; i < RtonDocument::kMaxNesting - 2; ++i)
        file = file + Bytes{0x91, 0x00, 0x85};
    // The innermost object holds the number 0x2A, which is 42. The closing bytes cover every
    // level, including the root.
    file = file + Bytes{0x91, 0x00, 0x24, 0x2A} + Bytes(RtonDocument::kMaxNesting, 0xFF) + kDone;
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid()) << doc.GetError();
    ASSERT_TRUE(doc.BeginReading());
    // The root is already open, so kMaxNesting - 1 steps lead to the innermost object. The asserts
    // stop at the first level that fails and report its number.
    for (std::uint32_t i = 0; i < RtonDocument::kMaxNesting - 1; ++i)
        ASSERT_TRUE(doc.EnterObject("a")) << i;
    EXPECT_EQ(doc.GetInt32(doc.LocateValue("a"), 0), 42);
}

TEST(RtonDocumentLoadTest, LoadReplacesTheDocument) {
    const Bytes first = File(Bytes{0x90, 0x01, 'a', 0x24, 0x01});
    const Bytes second = File(Bytes{0x90, 0x01, 'b', 0x24, 0x02});
    RtonDocument doc(first.data(), first.size());
    ASSERT_TRUE(doc.IsValid());
    ASSERT_TRUE(doc.Load(second.data(), second.size()));
    // The lookup by name has to forget the first file as well; a leftover entry for "a" would
    // point into bytes that now mean something else.
    EXPECT_EQ(doc.FindMember(8, "a"), 0u);
    EXPECT_EQ(doc.GetInt32(ValueOf(doc, "b"), 0), 2);
    // Five bytes are fewer than a header. The failed load also discards the document that was
    // there, so the former content does not stay readable.
    EXPECT_FALSE(doc.Load(first.data(), 5));
    EXPECT_FALSE(doc.IsValid());
    EXPECT_EQ(doc.FindMember(8, "b"), 0u);
}

TEST(RtonDocumentCursorTest, WalksObjectsAndArrays) {
    // The key "n" appears in the root with 1 and in an array element with 20, and the element
    // "list" holds a number, an object and an array. This lets the test see which container the
    // cursor is in.
    RtonStream stream;
    RtonWriter writer(&stream);
    writer.Reset();
    writer.WriteInt32("n", 1);
    writer.BeginObject("obj");
    writer.WriteString("name", "inner", true);
    writer.EndObject();
    // The declared 3 covers the direct elements only; what lies inside the object and the inner
    // array counts for those.
    writer.BeginArray("list", 3, 0xFD);
    writer.WriteInt32("", 10);
    writer.BeginObject("");
    writer.WriteInt32("n", 20);
    writer.EndObject();
    writer.BeginArray("", 1, 0xFD);
    writer.WriteInt32("", 30);
    writer.EndArray();
    writer.EndArray();
    writer.Finish();
    const Bytes& file = stream.GetOwnedBytes();
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid()) << doc.GetError();

    EXPECT_EQ(doc.LocateValue("n"), 0u);  // nothing open yet
    // Opens the root by putting a first cursor on the stack; Enter calls add one and Leave takes
    // one away.
    ASSERT_TRUE(doc.BeginReading());
    ASSERT_EQ(doc.GetCursors().size(), 1u);
    EXPECT_EQ(doc.GetCursors().back().container, 8u);
    // -1 marks a cursor on an object, whose members are found by name. A cursor on an array counts
    // up from 0 instead.
    EXPECT_EQ(doc.GetCursors().back().nextIndex, -1);
    EXPECT_EQ(doc.GetInt32(doc.LocateValue("n"), 0), 1);
    // A missing name leaves the cursor usable, as the following steps show.
    EXPECT_EQ(doc.LocateValue("missing"), 0u);

    std::uint32_t count = 99;
    // The failed call sets count from 99 to 0 and opens nothing, so the next call still searches
    // the root.
    EXPECT_FALSE(doc.EnterArray("obj", count));  // an object, not an array
    EXPECT_EQ(count, 0u);
    ASSERT_TRUE(doc.EnterObject("obj"));
    EXPECT_EQ(doc.ValueToText(doc.LocateValue("name"), ""), "inner");
    // Without this step the search for "list" would take place inside "obj".
    doc.Leave();

    ASSERT_TRUE(doc.EnterArray("list", count));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(doc.GetCursors().back().nextIndex, 0);
    // In an array each call takes the next element and moves the index on, so asking twice gives
    // two different elements.
    EXPECT_EQ(doc.GetInt32(doc.LocateValue(""), 0), 10);
    ASSERT_TRUE(doc.EnterObject(""));  // element 1, and the index moves on
    EXPECT_EQ(doc.GetInt32(doc.LocateValue("n"), 0), 20);
    // Back in the array, the index already stands at 2, so the next call gets the inner array.
    doc.Leave();
    std::uint32_t innerCount = 0;
    ASSERT_TRUE(doc.EnterArray("", innerCount));
    EXPECT_EQ(innerCount, 1u);
    EXPECT_EQ(doc.GetInt32(doc.LocateValue(""), 0), 30);
    EXPECT_EQ(doc.LocateValue(""), 0u);  // past the end
    doc.Leave();
    // All three elements have been taken, so there is nothing left to enter and no cursor is
    // added.
    EXPECT_FALSE(doc.EnterObject(""));  // past the end of "list"
    // The two calls close "list" and then the root, which leaves the stack empty.
    doc.Leave();
    doc.Leave();
    EXPECT_TRUE(doc.GetCursors().empty());
    doc.Leave();  // harmless when empty
}

TEST(RtSerialCommandTest, GetterWritesUnderTheKeyAndSetterReadsTheMember) {
    // A property command pair as serialisation drives it: the getter writes
    // the value under the command's key, the setter reads the member named
    // by the command from the reader's current container.
    auto getter = [](RtSerialCommand& command) {
        // An assertion that fails in a lambda ends only the lambda, so the test would go on and
        // fail again at the final comparison.
        ASSERT_EQ(command.mMode, RtSerialCommand::kGet);
        command.mWriter->WriteString(command.mKey, "curve text", false);
    };
    std::string received;
    auto setter = [&](RtSerialCommand& command) {
        ASSERT_EQ(command.mMode, RtSerialCommand::kSet);
        received = command.mReader->ValueToText(command.mReader->LocateValue(command.mMemberName), "");
    };

    RtonStream stream;
    RtonWriter writer(&stream);
    writer.Reset();
    // Writing needs no reader, so that pointer is null. The last two arguments are the member name
    // and the key; the getter uses only the key.
    RtSerialCommand get(RtSerialCommand::kGet, nullptr, &writer, "", "Data");
    getter(get);
    writer.Finish();

    const Bytes& file = stream.GetOwnedBytes();
    RtonDocument doc(file.data(), file.size());
    // The setter looks up its value through the cursor, so the root has to be open before it runs.
    ASSERT_TRUE(doc.BeginReading());
    RtonStream scratch;
    RtonWriter scratchWriter(&scratch);
    // The member name matches the key the getter wrote under, while the key is a different one.
    // The text can arrive only if the setter goes by the member name.
    RtSerialCommand set(RtSerialCommand::kSet, &doc, &scratchWriter, "Data", "*");
    EXPECT_EQ(set.mReader, &doc);
    EXPECT_EQ(set.mWriter, &scratchWriter);
    EXPECT_EQ(set.mKey, "*");
    setter(set);
    EXPECT_EQ(received, "curve text");
}

// Puts one live object with a known key into a table before each test, so that an id written by
// hand as bytes can be compared with the id the table gave out.
class RtonDocumentIdTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kTableIndex = 0x124;

    void SetUp() override {
        RtDbTableDesc desc;
        // The name is given without a prefix, but ids refer to the table as "$Tx", and the
        // payloads below have to use that form.
        desc.mName = RtPooledString(L"Tx");
        table = RtDb::GetInstance().GetOrCreateTable(kTableIndex, &desc);
        ASSERT_NE(table, nullptr);
        // The fixed key makes the id predictable. Its text form is 2.129.04030201: the second
        // field first, then 0x81 as the decimal 129, then the last field in hex.
        const RtObjectKey key{0x81, 2, 0x04030201};
        live = table->AddObject(new Thing, RtOwnership::Owned, false, &key);
        ASSERT_FALSE(live.IsNull());
    }
    // RtDb is one shared instance, so a table left behind would still be there when the next test
    // asks for the same index.
    void TearDown() override { RtDb::GetInstance().DestroyTable(kTableIndex); }

    RtDbTable* table = nullptr;
    RtId live;
};

TEST_F(RtonDocumentIdTest, PayloadKindsResolve) {
    // The same key as in SetUp, as payload bytes: 0x81 0x01 is the varint 1 + 128 = 129, 0x02 is
    // 2, and the last four bytes are 0x04030201 in little-endian order.
    const Bytes key = Bytes{0x81, 0x01, 0x02, 0x01, 0x02, 0x03, 0x04};
    const Bytes zeroKey = Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The byte after 0x83 gives the kind of payload: 0 is null, 1 a key alone, 2 a table name with
    // a key, and 3 a table name with an object name. Names carry their character count and byte
    // count in front. 9 is no known kind.
    const Bytes file = File(Bytes{0x90, 0x01, 'k', 0x83, 0x02, 0x03, 0x03, '$', 'T', 'x'} + key +
                            Bytes{0x90, 0x01, 'z', 0x83, 0x02, 0x03, 0x03, '$', 'T', 'x'} + zeroKey +
                            Bytes{0x90, 0x01, 'u', 0x83, 0x02, 0x06, 0x06} + Text("$Nope1") + key +
                            Bytes{0x90, 0x01, 'd', 0x83, 0x01} + key +
                            Bytes{0x90, 0x01, 'n', 0x83, 0x03, 0x01, 0x01, 'T', 0x01, 0x01, 'o'} +
                            Bytes{0x90, 0x01, '.', 0x83, 0x03, 0x01, 0x01, '.', 0x01, 0x01, 'o'} +
                            Bytes{0x90, 0x01, '0', 0x83, 0x00} +
                            Bytes{0x90, 0x01, '?', 0x83, 0x09});
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid()) << doc.GetError();
    // An id that is neither null nor the live one. It separates an id that was read and came out
    // as null from a getter that returned its default.
    const RtId sentinel = RtId::FromSlot(1, 1, 1);
    EXPECT_EQ(doc.GetRtId(ValueOf(doc, "k"), sentinel), live);
    // The table exists but the key is all zero, which gives a null id even so.
    EXPECT_TRUE(doc.GetRtId(ValueOf(doc, "z"), sentinel).IsNull());
    EXPECT_TRUE(doc.GetRtId(ValueOf(doc, "u"), sentinel).IsNull());
    EXPECT_TRUE(doc.GetRtId(ValueOf(doc, "d"), sentinel).IsNull());  // the default table never exists
    const RtId named = doc.GetRtId(ValueOf(doc, "n"), sentinel);
    // A payload with names gives the same id as building one from those names, so both ways lead
    // to one value.
    EXPECT_EQ(named, RtId::FromNames(L"o", L"T"));
    // A table name of "." gives a null id, although an object name follows.
    EXPECT_TRUE(doc.GetRtId(ValueOf(doc, "."), sentinel).IsNull());
    EXPECT_TRUE(doc.GetRtId(ValueOf(doc, "0"), sentinel).IsNull());
    EXPECT_TRUE(doc.GetRtId(ValueOf(doc, "?"), sentinel).IsNull());  // copied as a null id

    // The id as number and text.
    EXPECT_EQ(doc.GetUInt64(ValueOf(doc, "k"), 0), live.GetValue());
    EXPECT_TRUE(doc.GetBool(ValueOf(doc, "k"), false));
    EXPECT_EQ(doc.ValueToText(ValueOf(doc, "n"), ""), "RTID(o@T)");
    EXPECT_EQ(doc.ValueToText(ValueOf(doc, "k"), ""), "RTID(2.129.04030201@$Tx)");

    // Asking about a table no one uses leaves the string pool as it was.
    EXPECT_EQ(RtStringTable::GetInstance().Find(L"$Nope1"), 0);
}

TEST_F(RtonDocumentIdTest, IdsFromNumbersAndTexts) {
    const std::string keyText = live.ToString();
    // The text is written into the file below, so its form is checked first; a change there would
    // otherwise look like a failure in reading.
    ASSERT_EQ(keyText, "RTID(2.129.04030201@$Tx)");
    RtonStream stream;
    RtonWriter writer(&stream);
    writer.Reset();
    // The same id goes in as an id, as its 64-bit value and as text, and all three have to lead
    // back to the live object.
    writer.WriteRtId("live", live);
    writer.WriteUInt64("raw", live.GetValue());
    writer.WriteString("text", keyText, false);
    writer.WriteWString("wtext", L"RTID(o@T)", false);
    writer.WriteString("bad", "RTID(", false);
    writer.WriteInt32("int", 5);
    writer.WriteBool("bool", true);
    writer.BeginObject("obj");
    writer.EndObject();
    writer.Finish();
    const Bytes& file = stream.GetOwnedBytes();
    RtonDocument doc(file.data(), file.size());
    ASSERT_TRUE(doc.IsValid()) << doc.GetError();

    const RtId sentinel = RtId::FromSlot(1, 1, 1);
    EXPECT_EQ(doc.GetRtId(ValueOf(doc, "live"), sentinel), live);
    EXPECT_EQ(doc.GetRtId(ValueOf(doc, "raw"), sentinel), live);
    EXPECT_EQ(doc.GetRtId(ValueOf(doc, "text"), sentinel), live);
    EXPECT_EQ(doc.GetRtId(ValueOf(doc, "wtext"), sentinel), RtId::FromNames(L"o", L"T"));
    // A text that is no complete id gives the null id, not the default, because text counts as a
    // form that can be converted.
    EXPECT_TRUE(doc.GetRtId(ValueOf(doc, "bad"), sentinel).IsNull());
    // 5 is a number and therefore accepted as a possible id, but it belongs to no live object and
    // gives null.
    EXPECT_TRUE(doc.GetRtId(ValueOf(doc, "int"), sentinel).IsNull());
    EXPECT_TRUE(doc.GetRtId(ValueOf(doc, "bool"), sentinel).IsNull());
    // An object is the one form here that cannot become an id, so this is the only case that
    // returns the default.
    EXPECT_EQ(doc.GetRtId(ValueOf(doc, "obj"), sentinel), sentinel);

    // Once the object is gone its id no longer reads back.
    ASSERT_TRUE(table->ReleaseObject(live));
    // The document has not changed since the earlier check. The id is looked up in the table on
    // each read, so the answer follows the state of the table, and this check has to come last.
    EXPECT_TRUE(doc.GetRtId(ValueOf(doc, "live"), sentinel).IsNull());
}

}  // namespace rton_document_test
