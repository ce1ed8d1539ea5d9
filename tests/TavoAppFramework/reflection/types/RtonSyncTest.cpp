/*
 * Checks that values described by reflection types can be written as RTON and read back.
 * InstanceRtonSync serves both directions: the same call writes when given the context of an
 * RtonOut and reads when given that of an RtonIn. A typical test writes values under keys, calls
 * Finish to get the bytes, opens them in an RtonIn and syncs into fresh variables. The reader
 * keeps a stack of cursors, and a count of one afterwards shows that every container entered was
 * left again. The object tests go further and serialise a whole Gadget through its run-time class.
 */
#include "ReflectionTestSupport.h"

#include "TavoAppFramework/core/curves/CurvedVal.h"
#include "TavoAppFramework/reflection/rton/RtonSmallValues.h"
#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"
#include "TavoAppFramework/reflection/runtime/RtSerializeContext.h"
#include "TavoAppFramework/reflection/types/CurvedValReflection.h"
#include "TavoAppFramework/reflection/types/FrameworkTypes.h"
#include "TavoAppFramework/reflection/types/MemberOffset.h"
#include "TavoAppFramework/reflection/types/RVectorAccessor.h"
#include "TavoAppFramework/reflection/types/TypeNameHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace rton_sync_test {

using namespace Reflection;
using namespace ReflectionTest;

namespace {

class RtonSyncTest : public LocalDatabaseTest {};

// ---- byte forms ------------------------------------------------------------

TEST_F(RtonSyncTest, SmallValuesTakeTheirShortestTaggedForm)
{
    // One row of the table: a type given by code and size, its raw bytes in memory, and the bytes
    // expected after the key. `what` only labels failures.
    struct Case {
        const char* what;
        uint32_t code;
        uint32_t size;
        std::vector<uint8_t> value;   // the value in memory
        Bytes written;                // after the key
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint8_t nanBytes[4];
    // The NaN's bytes are copied out so that the expected output matches whatever bit pattern this
    // platform uses.
    std::memcpy(nanBytes, &nan, 4);
    // Negative zero compares equal to zero, so it takes the one-byte zero form and its sign is not
    // stored. A NaN compares equal to nothing and is written in full.
    const float negativeZero = -0.0f;
    std::vector<uint8_t> negativeZeroBytes(4);
    std::memcpy(negativeZeroBytes.data(), &negativeZero, 4);
    // A non-zero number is a tag followed by its bytes, low byte first: 0x1234 becomes 10 34 12.
    // Zero is a tag alone, one higher than the value tag in the rows that show both, such as 0x11
    // against 0x10.
    const Case cases[] = {
        {"int16 zero", 6, 2, {0, 0}, {0x11}},
        {"int16", 6, 2, {0x34, 0x12}, {0x10, 0x34, 0x12}},
        {"uint16", 7, 2, {0xFF, 0xFF}, {0x12, 0xFF, 0xFF}},
        {"uint16 zero", 7, 2, {0, 0}, {0x13}},
        {"int8", 6, 1, {0x80}, {0x08, 0x80}},
        {"int8 zero", 6, 1, {0}, {0x09}},
        {"uint8", 7, 1, {0x7F}, {0x0A, 0x7F}},
        {"uint8 zero", 7, 1, {0}, {0x0B}},
        {"float -0.0", 8, 4, negativeZeroBytes, {0x23}},
        {"float NaN", 8, 4, {nanBytes[0], nanBytes[1], nanBytes[2], nanBytes[3]},
         {0x22, nanBytes[0], nanBytes[1], nanBytes[2], nanBytes[3]}},
        {"double zero", 8, 8, std::vector<uint8_t>(8, 0), {0x43}},
        {"bool true", 3, 1, {1}, {0x01}},
        {"bool false", 3, 1, {0}, {0x00}},
        // A bool byte other than 0 or 1 is still written as one of the two
        // tags, never as a tag of its own.
        {"bool stray byte", 3, 1, {0x85}, {0x01}},
    };
    for (const Case& c : cases) {
        // Each case gets its own output, so the body holds exactly one key and one value.
        RtonOut out;
        // The sync call takes a writable pointer because it can also read, so the const row is
        // copied first.
        std::vector<uint8_t> value = c.value;
        EXPECT_TRUE(builder.GetSimpleType(c.code, c.size)->InstanceRtonSync(value.data(), &out.context, "v"))
            << c.what;
        EXPECT_EQ(out.Body(), FreshKey("v") + c.written) << c.what;
    }
}

TEST_F(RtonSyncTest, UnsupportedSizesWriteAPlaceholderAndCannotBeRead)
{
    RtonOut out;
    uint8_t raw[16] = {};
    // Code 6 is supported at other sizes but not at 3, and code 77 is not known at all. Both calls
    // still return true, and a marker text is stored in place of the value.
    EXPECT_TRUE(builder.GetSimpleType(6, 3)->InstanceRtonSync(raw, &out.context, "a"));
    EXPECT_TRUE(builder.GetSimpleType(77, 4)->InstanceRtonSync(raw, &out.context, "b"));
    RtonIn in(out.Finish());
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("a"), ""), "?STC_SInt3?");
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("b"), ""), "?STC_Unknown?");

    // A recognisable byte goes in first, so the last check can show that a refused read wrote
    // nothing.
    raw[0] = 0x55;
    // Key "a" does exist in the document, so the refusal comes from the type and not from a
    // missing value.
    EXPECT_FALSE(builder.GetSimpleType(6, 3)->InstanceRtonSync(raw, &in.context, "a"));
    EXPECT_FALSE(Void()->InstanceRtonSync(raw, &in.context, "a"));
    EXPECT_EQ(raw[0], 0x55);   // untouched
}

TEST_F(RtonSyncTest, ScalarsReadBackAndAbsentOnesReadAsZero)
{
    int16_t s16 = -300;
    // All eight bytes differ and the top bit is set, so a lost half, swapped bytes or a signed
    // conversion would show.
    uint64_t u64 = 0xFEDCBA9876543210ull;
    double d = 3.25;
    char c = 'x';
    uint32_t hr = 0x80004005u;
    RtonOut out;
    builder.GetSimpleType(6, 2)->InstanceRtonSync(&s16, &out.context, "s16");
    builder.GetSimpleType(7, 8)->InstanceRtonSync(&u64, &out.context, "u64");
    builder.GetSimpleType(8, 8)->InstanceRtonSync(&d, &out.context, "d");
    Char()->InstanceRtonSync(&c, &out.context, "c");
    builder.GetSimpleType(9, 4)->InstanceRtonSync(&hr, &out.context, "hr");

    RtonIn in(out.Finish());
    int16_t s16In = 0;
    uint64_t u64In = 0;
    double dIn = 0;
    char cIn = 0;
    uint32_t hrIn = 0;
    // Starts at 99 because an absent scalar is not skipped: the read returns true and stores zero.
    // SyncMembers behaves differently and leaves absent members alone.
    int32_t missing = 99;
    EXPECT_TRUE(builder.GetSimpleType(6, 2)->InstanceRtonSync(&s16In, &in.context, "s16"));
    EXPECT_TRUE(builder.GetSimpleType(7, 8)->InstanceRtonSync(&u64In, &in.context, "u64"));
    EXPECT_TRUE(builder.GetSimpleType(8, 8)->InstanceRtonSync(&dIn, &in.context, "d"));
    EXPECT_TRUE(Char()->InstanceRtonSync(&cIn, &in.context, "c"));
    EXPECT_TRUE(builder.GetSimpleType(9, 4)->InstanceRtonSync(&hrIn, &in.context, "hr"));
    EXPECT_TRUE(Int32()->InstanceRtonSync(&missing, &in.context, "nothing"));
    EXPECT_EQ(s16In, s16);
    EXPECT_EQ(u64In, u64);
    EXPECT_EQ(dIn, d);
    EXPECT_EQ(cIn, c);
    EXPECT_EQ(hrIn, hr);
    EXPECT_EQ(missing, 0);
}

// ---- arrays and text -------------------------------------------------------

TEST_F(RtonSyncTest, CharacterArraysReadTextIntoTheirFixedSpace)
{
    RtonOut out;
    // The text is written straight through the writer, so the test covers only the reading side of
    // the array types.
    out.writer.WriteString("long", "abcdef", false);
    out.writer.WriteString("short", "ab", false);
    out.writer.WriteWString("wide", L"xyz", false);
    RtonIn in(out.Finish());

    char four[4];
    // Filling with '#' makes bytes that the read failed to write stand out.
    std::memset(four, '#', sizeof four);
    EXPECT_TRUE(ArrayOf(Char(), 4)->InstanceRtonSync(four, &in.context, "long"));
    // Six characters meet four places: the first four are kept and no room is set aside for a
    // terminator. Code using such an array must not assume that one is there.
    EXPECT_EQ(std::string(four, 4), "abcd");   // filled, no terminator
    EXPECT_TRUE(ArrayOf(Char(), 4)->InstanceRtonSync(four, &in.context, "short"));
    // The buffer still held "abcd", so this also proves that the places after a shorter text are
    // cleared. The explicit length keeps the zero bytes in the comparison.
    EXPECT_EQ(std::string(four, 4), std::string("ab\0\0", 4));

    wchar_t wide[5];
    // The element size is given as 4, so the test relies on a platform where wchar_t is four bytes
    // wide.
    EXPECT_TRUE(ArrayOf(builder.GetSimpleType(5, 4), 5)->InstanceRtonSync(wide, &in.context, "wide"));
    EXPECT_EQ(std::wstring(wide, 5), std::wstring(L"xyz\0\0", 5));
}

TEST_F(RtonSyncTest, CharacterArraysAndPointersWriteTheirText)
{
    const char full[4] = {'a', 'b', 'c', 'd'};   // no terminator: stops at the end
    const char* pointer = "pointed";
    RtonOut out;
    EXPECT_TRUE(ArrayOf(Char(), 4)->InstanceRtonSync(const_cast<char*>(full), &out.context, "full"));
    // The value being synced is the pointer itself, so its address is passed and the type follows
    // it to the text.
    EXPECT_TRUE(PointerTo(Char())->InstanceRtonSync(&pointer, &out.context, "ptr"));
    RtonIn in(out.Finish());
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("full"), ""), "abcd");
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("ptr"), ""), "pointed");
}

TEST_F(RtonSyncTest, NumberArraysReadAsManyElementsAsBothSidesHave)
{
    int32_t five[5] = {1, 2, 3, 4, 5};
    int32_t two[2] = {7, 8};
    RtonOut out;
    EXPECT_TRUE(ArrayOf(Int32(), 5)->InstanceRtonSync(five, &out.context, "five"));
    EXPECT_TRUE(ArrayOf(Int32(), 2)->InstanceRtonSync(two, &out.context, "two"));
    out.writer.WriteInt32("scalar", 4);
    RtonIn in(out.Finish());

    int32_t three[3] = {0, 0, 0};
    // Five elements are stored and three fit, so the first three are read and the rest ignored.
    EXPECT_TRUE(ArrayOf(Int32(), 3)->InstanceRtonSync(three, &in.context, "five"));
    EXPECT_EQ(std::vector<int32_t>(three, three + 3), (std::vector<int32_t>{1, 2, 3}));
    int32_t partial[3] = {0, 0, 9};
    // Two elements are stored for three places, so the third keeps its 9 and is not cleared,
    // unlike the tail of a character array.
    EXPECT_TRUE(ArrayOf(Int32(), 3)->InstanceRtonSync(partial, &in.context, "two"));
    EXPECT_EQ(std::vector<int32_t>(partial, partial + 3), (std::vector<int32_t>{7, 8, 9}));

    // Not an array: nothing read, still true, cursor where it was.
    EXPECT_TRUE(ArrayOf(Int32(), 3)->InstanceRtonSync(partial, &in.context, "scalar"));
    EXPECT_EQ(partial[0], 7);
    // One cursor means that only the root is left, so the failed attempt to enter an array left
    // nothing behind.
    EXPECT_EQ(in.doc.GetCursors().size(), 1u);
}

TEST_F(RtonSyncTest, PointersToNonCharactersAreNotWritten)
{
    int32_t seven = 7;
    int32_t* pointer = &seven;
    int32_t* nothing = nullptr;
    RtonOut out;
    // Comparing the body before and after shows that a refused write does not even leave its key,
    // which would otherwise stand without a value.
    const Bytes before = out.Body();
    EXPECT_FALSE(PointerTo(Int32())->InstanceRtonSync(&pointer, &out.context, "p"));
    // A character pointer can normally be written, but a null one has no text and is refused in
    // the same way.
    EXPECT_FALSE(PointerTo(Char())->InstanceRtonSync(&nothing, &out.context, "p"));
    EXPECT_EQ(out.Body(), before);
    RtonIn in(out.Finish());
    EXPECT_FALSE(PointerTo(Int32())->InstanceRtonSync(&pointer, &in.context, "p"));
}

// ---- custom types ----------------------------------------------------------

TEST_F(RtonSyncTest, StringsVectorsAndIdsRoundTrip)
{
    RCustomType* text = builder.GetCustomType(RCustomType::kString, Char(), nullptr, false);
    RCustomType* wide = builder.GetCustomType(RCustomType::kWString, nullptr, nullptr, false);
    // The accessor is what lets the type reach the elements of a std::vector and resize it. The
    // `bare` type below has none, so its write is refused.
    RCustomType* vector = builder.GetCustomType(RCustomType::kVector, Int32(), new RStdVectorAccessor<int32_t>(), true);
    RCustomType* bare = builder.GetCustomType(RCustomType::kVector, Float(), nullptr, false);
    RCustomType* id = builder.GetCustomType(RCustomType::kWeakPtr, nullptr, nullptr, false);

    std::string s = "name";
    std::wstring w = L"wide";
    std::vector<int32_t> values = {5, -6, 7};
    std::vector<float> floats = {1.0f};
    Tavo::RtId none;
    RtonOut out;
    EXPECT_TRUE(text->InstanceRtonSync(&s, &out.context, "s"));
    EXPECT_TRUE(wide->InstanceRtonSync(&w, &out.context, "w"));
    EXPECT_TRUE(vector->InstanceRtonSync(&values, &out.context, "v"));
    EXPECT_FALSE(bare->InstanceRtonSync(&floats, &out.context, "f"));   // no accessor
    EXPECT_TRUE(id->InstanceRtonSync(&none, &out.context, "id"));
    // Stored as a number on purpose: reading it into a string gives its text, "12".
    out.writer.WriteInt32("number", 12);

    RtonIn in(out.Finish());
    std::string sIn, fromNumber;
    std::wstring wIn;
    // Longer than the three stored elements, so the read has to shrink the vector as well as fill
    // it.
    std::vector<int32_t> valuesIn = {1, 1, 1, 1, 1};
    // Starts as a non-null id, so a null result proves that the stored null was really read.
    Tavo::RtId idIn(Tavo::RtId::FromSlot(3, 1, 5));
    EXPECT_TRUE(text->InstanceRtonSync(&sIn, &in.context, "s"));
    EXPECT_TRUE(text->InstanceRtonSync(&fromNumber, &in.context, "number"));
    EXPECT_TRUE(wide->InstanceRtonSync(&wIn, &in.context, "w"));
    EXPECT_TRUE(vector->InstanceRtonSync(&valuesIn, &in.context, "v"));
    EXPECT_TRUE(id->InstanceRtonSync(&idIn, &in.context, "id"));
    EXPECT_EQ(sIn, "name");
    EXPECT_EQ(fromNumber, "12");
    EXPECT_EQ(wIn, L"wide");
    EXPECT_EQ(valuesIn, values);   // resized to the stored count
    EXPECT_TRUE(idIn.IsNull());
    EXPECT_EQ(in.doc.GetCursors().size(), 1u);

    // Reading text into a vector returns true and empties the vector, whereas a fixed array in the
    // same position keeps its contents.
    std::vector<int32_t> notArray = {4, 4};
    EXPECT_TRUE(vector->InstanceRtonSync(&notArray, &in.context, "s"));
    EXPECT_TRUE(notArray.empty());
}

// ---- enumerations ----------------------------------------------------------

TEST_F(RtonSyncTest, EnumerationsTravelAsMemberNames)
{
    // The last argument marks Access as a set of flags, so its values can combine. Mode holds one
    // member at a time.
    REnum* flags = builder.RegisterEnum("Access", {{"A", 1}, {"B", 2}, {"C", 4}}, true);
    REnum* plain = builder.RegisterEnum("Mode", {{"Off", 0}, {"On", 1}}, false);
    // 3 is A and B together and is stored as "A|B". 7 matches no member of Mode, yet it still has
    // to come back as 7.
    int32_t both = 3, none = 0, on = 1, seven = 7;
    RtonOut out;
    flags->InstanceRtonSync(&both, &out.context, "both");
    flags->InstanceRtonSync(&none, &out.context, "none");
    plain->InstanceRtonSync(&on, &out.context, "on");
    plain->InstanceRtonSync(&seven, &out.context, "seven");
    // Neither order nor spaces around the names matter: B, C and A give 2 + 4 + 1 = 7.
    out.writer.WriteString("spaced", " B | C |A", false);
    out.writer.WriteString("numeric", "5", false);
    // Text that names no member and is no number reads as 0, without an error.
    out.writer.WriteString("junk", "x|?", false);

    RtonIn in(out.Finish());
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("both"), ""), "A|B");
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("on"), ""), "On");
    struct Case {
        REnum* type;
        const char* name;
        int32_t expected;
    };
    const Case cases[] = {{flags, "both", 3},   {flags, "none", 0},    {plain, "on", 1},   {plain, "seven", 7},
                          {flags, "spaced", 7}, {flags, "numeric", 5}, {flags, "junk", 0}, {plain, "absent", 0}};
    for (const Case& c : cases) {
        // Starting at -1 shows that the rows expecting 0 had a zero written, including the one for
        // the absent key.
        int32_t value = -1;
        EXPECT_TRUE(c.type->InstanceRtonSync(&value, &in.context, c.name)) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

// ---- objects ---------------------------------------------------------------

// A run-time object class described by a reflection class.
struct Gadget : Tavo::RtObject {
    // The run-time class is called TestGadget while the reflection class is registered as Gadget.
    // The names play no part in joining them; only mReflectionType does, and ObjectSyncTest sets
    // that.
    static Tavo::RtClass* StaticRtClass()
    {
        static Tavo::RtClass* cls = nullptr;
        return Tavo::RtClass::GetOrCreate(cls, "TestGadget", &Tavo::RtObject::StaticRtClass, &Create);
    }
    // Lets code that holds only a base RtObject find this class, and through it the reflection
    // class that describes the members.
    Tavo::RtClass* GetRtClass() const override { return StaticRtClass(); }
    static Tavo::RtObject* Create() { return new Gadget(); }

    int32_t mCount = 0;
    float mRatio = 0;
    bool mEnabled = false;
    int16_t mSmall = 0;
    uint64_t mBig = 0;
    std::string mName;
    std::wstring mTitle;
    char mCode[8] = {};
    int32_t mScores[3] = {};
    // This and mAccess are plain integers in memory, but BuildGadget describes them with
    // enumeration types, so they are stored as member names. Both sides are four bytes wide.
    int32_t mMode = 0;
    int32_t mAccess = 0;
    PointRecord mOrigin;
    Tavo::CurvedVal mCurve;
    std::vector<int32_t> mHistory;
};

#define GADGET_OFFSET(member) TAVO_MEMBER_OFFSET(Gadget, member)

// Describes the members of Gadget in declaration order, which is also the order they are written
// in. Sync works on raw memory at these offsets, so each type and size must match the C++ member
// exactly; change both together.
void BuildGadget(IRefManualSymbolBuilder* b, RClass* cls)
{
    RType* int32 = b->GetSimpleType(6, 4);
    b->AddField(cls, "mCount", GADGET_OFFSET(mCount), int32);
    b->AddField(cls, "mRatio", GADGET_OFFSET(mRatio), b->GetSimpleType(8, 4));
    b->AddField(cls, "mEnabled", GADGET_OFFSET(mEnabled), b->GetSimpleType(3, 1));
    b->AddField(cls, "mSmall", GADGET_OFFSET(mSmall), b->GetSimpleType(6, 2));
    b->AddField(cls, "mBig", GADGET_OFFSET(mBig), b->GetSimpleType(7, 8));
    b->AddField(cls, "mName", GADGET_OFFSET(mName), b->GetCustomType(0, b->GetSimpleType(4, 1), nullptr, false));
    b->AddField(cls, "mTitle", GADGET_OFFSET(mTitle), b->GetCustomType(1, nullptr, nullptr, false));
    // For arrays the last argument is the element count, 8 characters here and 3 integers on the
    // next line, and must agree with the struct.
    b->AddField(cls, "mCode", GADGET_OFFSET(mCode), b->GetReferenceType(2, b->GetSimpleType(4, 1), 8));
    b->AddField(cls, "mScores", GADGET_OFFSET(mScores), b->GetReferenceType(2, int32, 3));
    // Named types are found by name, so Mode, Access, Point and CurvedVal must be registered under
    // just these names. An unregistered name still gives a type, but one that writes only a
    // marker.
    b->AddField(cls, "mMode", GADGET_OFFSET(mMode), b->GetNamedType("Mode"));
    b->AddField(cls, "mAccess", GADGET_OFFSET(mAccess), b->GetNamedType("Access"));
    b->AddField(cls, "mOrigin", GADGET_OFFSET(mOrigin), b->GetNamedType("Point"));
    b->AddField(cls, "mCurve", GADGET_OFFSET(mCurve), b->GetNamedType("CurvedVal"));
    b->AddField(cls, "mHistory", GADGET_OFFSET(mHistory),
                b->GetCustomType(2, int32, new RStdVectorAccessor<int32_t>(), true));
}

#undef GADGET_OFFSET

// Gives each test a registered but not yet completed Gadget class, linked to its run-time class.
class ObjectSyncTest : public LocalDatabaseTest {
protected:
    void SetUp() override
    {
        // These four types are the ones BuildGadget refers to by name, so they have to be
        // registered before Gadget is completed.
        builder.RegisterEnum("Mode", {{"Off", 0}, {"On", 1}, {"Auto", 2}}, false);
        builder.RegisterEnum("Access", {{"Read", 1}, {"Write", 2}, {"Run", 4}}, true);
        builder.RegisterClass("Point", &BuildPointMembers, sizeof(PointRecord), 0);
        builder.RegisterClass("CurvedVal", &BuildCurvedValMembers, sizeof(Tavo::CurvedVal), 0);
        gadget = builder.RegisterClass("Gadget", &BuildGadget, sizeof(Gadget), 0);
        // Reached through the class object only: serialisation completes it.
        Gadget::StaticRtClass()->mReflectionType = gadget;
    }
    // The run-time class outlives the test but the reflection class comes from the fixture's
    // builder, so the link is cleared to keep a later test from following an old pointer.
    void TearDown() override { Gadget::StaticRtClass()->mReflectionType = nullptr; }

    // Writes the object under "gadget" through its run-time class.
    Bytes Write(Gadget& object, const std::vector<std::string>* filter = nullptr)
    {
        return SerializeThrough(object, "gadget", filter);
    }

    // Gives every member a value unlike that of a fresh Gadget, apart from one score left at zero,
    // so a member lost on the way shows up in the comparison.
    static Gadget Sample()
    {
        Gadget g;
        g.mCount = -41;
        g.mRatio = 0.75f;
        g.mEnabled = true;
        g.mSmall = 0x1234;
        g.mBig = 0x0123456789ABCDEFull;
        g.mName = "widget";
        g.mTitle = L"title";
        // Six bytes are five characters and the terminator; the last two places keep the zeros
        // from the member's initialiser.
        std::memcpy(g.mCode, "XY-12", 6);
        g.mScores[0] = 10;
        g.mScores[1] = 0;
        g.mScores[2] = -30;
        // 2 is Auto. The access value below, 5, is Read (1) plus Run (4), which skips Write and so
        // checks that a gap in the flags survives.
        g.mMode = 2;
        g.mAccess = 5;
        g.mOrigin.mX = 3;
        g.mOrigin.mY = -4;
        g.mCurve.SetCurve("b+0,1,0.01,1,####     #~###     #####");
        g.mHistory = {9, 8, 7, 6};
        return g;
    }

    RClass* gadget = nullptr;
};

TEST_F(ObjectSyncTest, AnObjectWrittenReadsBackIntoAFreshOne)
{
    Gadget original = Sample();
    // If setting the curve had left its text empty, the later comparison would only match two
    // empty strings, so that is ruled out first.
    ASSERT_FALSE(original.mCurve.GetCurveText().empty());
    const Bytes file = Write(original);
    // The test never completed the class itself; writing the object did so on the way.
    EXPECT_TRUE(gadget->IsCompleted());

    RtonIn in(file);
    Gadget copy;
    Tavo::RtSerializeContext context;
    context.mSerializer = &in.context;
    // Must be the same key that Write used, since this is how the object is found in the document.
    context.mMemberName = "gadget";
    EXPECT_TRUE(copy.SerializeRton(context));
    EXPECT_EQ(in.doc.GetCursors().size(), 1u);   // every enter was matched by a leave

    EXPECT_EQ(copy.mCount, original.mCount);
    EXPECT_EQ(copy.mRatio, original.mRatio);
    EXPECT_EQ(copy.mEnabled, original.mEnabled);
    EXPECT_EQ(copy.mSmall, original.mSmall);
    EXPECT_EQ(copy.mBig, original.mBig);
    EXPECT_EQ(copy.mName, original.mName);
    EXPECT_EQ(copy.mTitle, original.mTitle);
    // All eight bytes are compared, so the zeros after the terminator count too.
    EXPECT_EQ(std::string(copy.mCode, 8), std::string(original.mCode, 8));
    EXPECT_EQ(std::vector<int32_t>(copy.mScores, copy.mScores + 3), (std::vector<int32_t>{10, 0, -30}));
    EXPECT_EQ(copy.mMode, 2);
    EXPECT_EQ(copy.mAccess, 5);
    EXPECT_EQ(copy.mOrigin.mX, 3);
    EXPECT_EQ(copy.mOrigin.mY, -4);
    EXPECT_EQ(copy.mCurve.GetCurveText(), original.mCurve.GetCurveText());
    EXPECT_EQ(copy.mHistory, original.mHistory);

    // The stored forms are the readable ones.
    ASSERT_TRUE(in.doc.EnterObject("gadget"));
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("mMode"), ""), "Auto");
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("mAccess"), ""), "Read|Run");
    // The nested curve is an object of its own, entered from inside the gadget, and keeps its text
    // under "Data".
    ASSERT_TRUE(in.doc.EnterObject("mCurve"));
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("Data"), ""), original.mCurve.GetCurveText());
}

TEST_F(ObjectSyncTest, ReadingTakesOnlyTheMembersPresent)
{
    RtonOut out;
    // Built by hand so that it holds one member the class knows and one it does not; the unknown
    // one must be passed over without failing the read.
    out.writer.BeginObject("gadget");
    out.writer.WriteInt32("mCount", 5);
    out.writer.WriteString("mUnknown", "ignored", false);
    out.writer.EndObject();
    out.writer.WriteInt32("notAnObject", 1);
    RtonIn in(out.Finish());

    // Starts from the sample and not from a default object, so members that were left alone can be
    // told from members that were reset.
    Gadget target = Sample();
    // SyncMembers is called directly here, without the SerializeRton path that completes the class
    // by itself, so the member lists have to be filled first.
    builder.CompleteClass(gadget);
    EXPECT_TRUE(gadget->SyncMembers(&target, &in.context, "gadget", {}));
    EXPECT_EQ(target.mCount, 5);
    EXPECT_EQ(target.mName, "widget");   // absent: untouched
    EXPECT_EQ(target.mCurve.GetCurveText(), Sample().mCurve.GetCurveText());

    // Absent or not an object: refused, cursor unchanged.
    EXPECT_FALSE(gadget->SyncMembers(&target, &in.context, "missing", {}));
    EXPECT_FALSE(gadget->SyncMembers(&target, &in.context, "notAnObject", {}));
    EXPECT_EQ(in.doc.GetCursors().size(), 1u);
}

TEST_F(ObjectSyncTest, AFilterLimitsWhatIsWritten)
{
    Gadget original = Sample();
    // "mS*" picks mSmall and mScores by prefix and "mCurve" matches exactly. The keys come out in
    // the order of the class's fields, whatever the order in the filter.
    const std::vector<std::string> filter = {"mS*", "mCurve"};
    RtonIn in(Write(original, &filter));
    ASSERT_TRUE(in.doc.EnterObject("gadget"));
    std::vector<std::string> keys;
    // After EnterObject the innermost cursor is the gadget, so the walk covers its direct members;
    // an element number of 0 ends the list.
    for (uint32_t e = in.doc.GetFirstMember(in.doc.GetCursors().back().container); e != 0; e = in.doc.GetNextMember(e))
        keys.push_back(in.doc.GetMemberKey(e));
    EXPECT_EQ(keys, (std::vector<std::string>{"mSmall", "mScores", "mCurve"}));
}

TEST_F(ObjectSyncTest, ObjectsInArraysTakeTheNextElement)
{
    RClass* point = database.FindClass("Point");
    // No Gadget is completed in this test, so Point is completed here to have its members ready
    // before the array is synced.
    builder.CompleteClass(point);
    PointRecord points[2] = {{1, 2}, {3, 4}};
    RtonOut out;
    EXPECT_TRUE(ArrayOf(builder.GetNamedType("Point"), 2)->InstanceRtonSync(points, &out.context, "pts"));
    RtonIn in(out.Finish());
    PointRecord back[2];
    EXPECT_TRUE(ArrayOf(builder.GetNamedType("Point"), 2)->InstanceRtonSync(back, &in.context, "pts"));
    // The second element differs from the first, so these values prove that reading moves on and
    // does not fill both places from the same element.
    EXPECT_EQ(back[1].mX, 3);
    EXPECT_EQ(back[1].mY, 4);
    EXPECT_EQ(back[0].mY, 2);
}

TEST_F(ObjectSyncTest, ObjectsWithoutAReflectionClassAreNotSerialised)
{
    // Undoes the link made in SetUp. Without it nothing describes the members, so serialising
    // returns false and leaves the output as it was.
    Gadget::StaticRtClass()->mReflectionType = nullptr;
    Gadget original = Sample();
    RtonOut out;
    Tavo::RtSerializeContext context;
    context.mSerializer = &out.context;
    const Bytes before = out.Body();
    EXPECT_FALSE(original.SerializeRton(context));
    EXPECT_EQ(out.Body(), before);
}

TEST_F(RtonSyncTest, FunctionAndUnknownTypesWriteMarkers)
{
    RtonOut out;
    int32_t value = 0;
    EXPECT_TRUE(MakeFunctionType(&builder, 2, nullptr, Void(), {})->InstanceRtonSync(&value, &out.context, "f"));
    // Asking for an unregistered name still returns a usable type. When written, it leaves its
    // name in brackets as a marker and returns true.
    EXPECT_TRUE(builder.GetNamedType("Mystery")->InstanceRtonSync(&value, &out.context, "u"));
    RtonIn in(out.Finish());
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("f"), ""), "???RType::InstanceRtonSync???");
    EXPECT_EQ(in.doc.ValueToText(in.doc.LocateValue("u"), ""), "(Mystery)");
    // Both keys exist, but a marker carries no value to restore, so reading is refused where
    // writing had succeeded.
    EXPECT_FALSE(MakeFunctionType(&builder, 2, nullptr, Void(), {})->InstanceRtonSync(&value, &in.context, "f"));
    EXPECT_FALSE(builder.GetNamedType("Mystery")->InstanceRtonSync(&value, &in.context, "u"));
}

TEST(RtonSmallValuesTest, MemberReadsFallBackToTheirDefaults)
{
    RtonOut out;
    // Below the 32-bit minimum of -2147483648, so it comes back intact only if all 64 bits are
    // stored and read.
    out.writer.WriteInt64("big", -5000000000ll);
    out.writer.WriteUInt32("count", 7);
    RtonIn in(out.Finish());
    // For keys that exist, the default of 0 differs from the stored value, so a fallback could not
    // pass as a successful read.
    EXPECT_EQ(ReadRtonInt64Member(in.doc, "big", 0), -5000000000ll);
    EXPECT_EQ(ReadRtonUInt32Member(in.doc, "count", 0), 7u);
    // The absent keys use non-zero defaults, which tells a returned default apart from a missing
    // value read as zero.
    EXPECT_EQ(ReadRtonInt32Member(in.doc, "absent", -3), -3);
    EXPECT_EQ(ReadRtonUInt64Member(in.doc, "absent", 11), 11u);
}

}  // namespace

}  // namespace rton_sync_test
