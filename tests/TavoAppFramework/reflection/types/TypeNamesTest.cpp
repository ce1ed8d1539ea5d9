#include "ReflectionTestSupport.h"

#include "TavoAppFramework/core/Delegate.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/types/RAttribute.h"
#include "TavoAppFramework/reflection/types/RVectorAccessor.h"
#include "TavoAppFramework/reflection/types/TypeNameHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace type_names_test {

using namespace Reflection;
using namespace ReflectionTest;

namespace {

class TypeNameTest : public LocalDatabaseTest {};

TEST_F(TypeNameTest, SimpleTypesAreNamedByCodeAndSize)
{
    struct Case {
        uint32_t code;
        uint32_t size;
        const char* name;
    };
    const Case cases[] = {
        {1, 0, "..."},       {2, 0, "void"},          {3, 1, "bool"},           {4, 1, "char"},
        {5, 4, "wchar_t"},   {6, 1, "char"},          {6, 2, "short"},          {6, 4, "long"},
        {6, 8, "__int64"},   {6, 3, "FIXME_UNKINT3"}, {7, 4, "unsigned long"},  {7, 8, "unsigned __int64"},
        {8, 4, "float"},     {8, 8, "double"},        {8, 2, "FIXME_UNKFLT2"},  {9, 4, "HRESULT"},
        {42, 6, "FIXME_UNK6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(builder.GetSimpleType(c.code, c.size)->GetTypeName(true), c.name) << c.code << "/" << c.size;
}

TEST_F(TypeNameTest, CompositeTypesNameTheirParts)
{
    EXPECT_EQ(PointerTo(Int32())->GetTypeName(true), "long*");
    EXPECT_EQ(builder.GetReferenceType(RReferenceType::kRef, Float(), 0)->GetTypeName(true), "float&");
    EXPECT_EQ(ArrayOf(Char(), 32)->GetTypeName(true), "char[32]");
    EXPECT_EQ(ArrayOf(Char(), 0)->GetTypeName(true), "char[]");
    EXPECT_EQ(builder.GetReferenceType(RReferenceType::kArray, nullptr, 2)->GetTypeName(true),
              "FIXME_REFTYPE_NULLINNERTYPE[2]");
    EXPECT_EQ(builder.GetReferenceType(9, Int32(), 0)->GetTypeName(true), "longFIXME_UNKREF");

    EXPECT_EQ(builder.GetCustomType(RCustomType::kString, Char(), nullptr, false)->GetTypeName(true), "std::string");
    EXPECT_EQ(builder.GetCustomType(RCustomType::kWString, nullptr, nullptr, false)->GetTypeName(true), "std::wstring");
    EXPECT_EQ(builder.GetCustomType(RCustomType::kVector, Int32(), nullptr, false)->GetTypeName(true),
              "std::vector<long>");
    EXPECT_EQ(builder.GetCustomType(RCustomType::kVector, nullptr, nullptr, false)->GetTypeName(true),
              "std::vector<FIXME_CUSTOMTYPE_STDVECTOR_NULLINNERTYPE>");
    EXPECT_EQ(builder.GetCustomType(RCustomType::kWeakPtr, nullptr, nullptr, false)->GetTypeName(true), "RtId");
    RClass* image = builder.RegisterClass("Image", nullptr, 120, 0);
    RNamedType* imageRef = builder.GetNamedType("Image");
    EXPECT_EQ(builder.GetCustomType(RCustomType::kWeakPtr, imageRef, nullptr, false)->GetTypeName(true),
              "RtWeakPtr<Image>");
    EXPECT_EQ(builder.GetCustomType(RCustomType::kStrongPtr, nullptr, nullptr, false)->GetTypeName(true),
              "RtStrongPtr<RtObject>");
    EXPECT_EQ(builder.GetCustomType(17, nullptr, nullptr, false)->GetTypeName(true), "FIXME_UNKCUSTOM");

    // A command method of "Image" taking a pointer to an unregistered name.
    RType* command = PointerTo(builder.GetNamedType("RtSerialCommand"));
    RFunctionType* getter = MakeFunctionType(&builder, RFunctionType::kDelegate, image, Void(), {command});
    EXPECT_EQ(getter->GetTypeName(true), "method<Image, void, delegate>(RtSerialCommand*)");
    RFunctionType* free = MakeFunctionType(&builder, 99, nullptr, nullptr, {Int32(), nullptr, Char()});
    EXPECT_EQ(free->GetTypeName(true),
              "function<FIXME_FUNCTYPE_NULLRETTYPE, FIXME_FUNCTYPE_UNKCALLTYPE>(long, FIXME_FUNCTYPE_NULLARGTYPE, char)");
}

TEST_F(TypeNameTest, ConstMarkersAppearOnlyWhenAsked)
{
    auto* constInt = static_cast<RSimpleType*>(RSimpleType::Create());
    constInt->mCode = RSimpleType::kSignedInt;
    constInt->mSize = 4;
    constInt->mFlags = RType::kConstFlag;
    EXPECT_EQ(constInt->GetTypeName(true), "const long");
    EXPECT_EQ(constInt->GetTypeName(false), "long");
    auto* constPointer = static_cast<RReferenceType*>(RReferenceType::Create());
    constPointer->mRefKind = RReferenceType::kPointer;
    constPointer->mInner = constInt;
    constPointer->mFlags = RType::kConstFlag;
    EXPECT_EQ(constPointer->GetTypeName(true), "const long const *");
    delete constPointer;
    delete constInt;

    auto* unnamed = static_cast<RUnknownNamedType*>(RUnknownNamedType::Create());
    EXPECT_EQ(unnamed->GetTypeName(true), "FIXME_NAMEDTYPE_NONAME");
    delete unnamed;
}

TEST(TypeNameHelpersTest, TemplateAndPointerNamesAreTrimmedToWhatTheBuilderNeeds)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case inner[] = {{"RtWeakPtr<Image>", "Image"}, {"std::vector< Foo >", "Foo"}, {"Image", "Image"},
                          {"Broken>", "Broken>"},        {"", ""},                     {"A<B<C>>", "B<C>"}};
    for (const Case& c : inner)
        EXPECT_EQ(CRefManualTypeBuilder::GetInnerTemplateTypeName(c.in), c.out) << c.in;
    const Case strip[] = {{"RtSerialCommand*", "RtSerialCommand"}, {"int&", "int"}, {"Foo**", "Foo*"},
                          {"*", ""},                               {"Plain", "Plain"}, {"", ""}};
    for (const Case& c : strip)
        EXPECT_EQ(CRefManualTypeBuilder::StripPointerFromTypeName(c.in), c.out) << c.in;
}

// ---- value texts -----------------------------------------------------------

class ValueTextTest : public LocalDatabaseTest {};

TEST_F(ValueTextTest, ScalarsPrintByCodeAndSize)
{
    const uint32_t all = 0xFFFFFFFFu;
    const uint16_t u16 = 65535;
    const int8_t s8 = -5;
    const int64_t s64 = -1234567890123ll;
    const uint8_t yes = 2;
    const double half = 0.5;
    const float quarter = 0.25f;
    const uint32_t status = 0x8000FFFFu;
    const char letter = 'Q';
    const uint32_t wide = L'W';
    const unsigned char raw[8] = {};

    EXPECT_EQ(UInt32()->InstanceToString(&all), "-1");
    EXPECT_EQ(builder.GetSimpleType(7, 2)->InstanceToString(&u16), "65535");
    EXPECT_EQ(builder.GetSimpleType(6, 1)->InstanceToString(&s8), "-5");
    EXPECT_EQ(builder.GetSimpleType(6, 8)->InstanceToString(&s64), "-1234567890123");
    EXPECT_EQ(builder.GetSimpleType(3, 1)->InstanceToString(&yes), "true");
    EXPECT_EQ(builder.GetSimpleType(8, 8)->InstanceToString(&half), "0.500000");
    EXPECT_EQ(Float()->InstanceToString(&quarter), "0.250000");
    EXPECT_EQ(builder.GetSimpleType(9, 4)->InstanceToString(&status), "0x8000ffff");
    EXPECT_EQ(Char()->InstanceToString(&letter), "Q");
    EXPECT_EQ(builder.GetSimpleType(5, 4)->InstanceToString(&wide), "W");
    EXPECT_EQ(builder.GetSimpleType(6, 3)->InstanceToString(raw), "?STC_SInt3?");
    EXPECT_EQ(builder.GetSimpleType(7, 16)->InstanceToString(raw), "?STC_UInt16?");
    EXPECT_EQ(builder.GetSimpleType(8, 2)->InstanceToString(raw), "?STC_Float2?");
    EXPECT_EQ(builder.GetSimpleType(77, 4)->InstanceToString(raw), "?STC_Unknown?");
    EXPECT_EQ(Void()->InstanceToString(raw), "void");
}

TEST_F(ValueTextTest, ArraysPrintAtMostFourElements)
{
    const int32_t six[6] = {1, 2, 3, 4, 5, 6};
    const int32_t four[4] = {1, 2, 3, 4};
    EXPECT_EQ(ArrayOf(Int32(), 6)->InstanceToString(six), "[1, 2, 3, 4, ...]");
    EXPECT_EQ(ArrayOf(Int32(), 4)->InstanceToString(four), "[1, 2, 3, 4]");
    EXPECT_EQ(ArrayOf(Int32(), 0)->InstanceToString(six), "[]");

    const int32_t grid[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    EXPECT_EQ(ArrayOf(ArrayOf(Int32(), 3), 3)->InstanceToString(grid), "[[1, ...], [4, ...], [7, ...]]");

    char text[32] = "123";
    EXPECT_EQ(ArrayOf(Char(), 32)->InstanceToString(text), "[\"123\", \"23\", \"3\", \"\", ...]");
    // Elements of a full character array are never read past its end.
    const char full[3] = {'a', 'b', 'c'};
    EXPECT_EQ(ArrayOf(Char(), 3)->InstanceToString(full), "[\"abc\", \"bc\", \"c\"]");
}

TEST_F(ValueTextTest, PointersPrintTheirAddressOrAMarkerInsideArrays)
{
    int32_t seven = 7;
    const int32_t* pointer = &seven;
    char expected[64];
    std::snprintf(expected, sizeof expected, "0x%llx -> 7",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&seven)));
    EXPECT_EQ(PointerTo(Int32())->InstanceToString(&pointer), expected);

    const int32_t* nothing = nullptr;
    EXPECT_EQ(PointerTo(Int32())->InstanceToString(&nothing), "NULL");
    EXPECT_EQ(builder.GetReferenceType(RReferenceType::kRef, Int32(), 0)->InstanceToString(&pointer), "7");

    int32_t eight = 8;
    const int32_t* pointers[2] = {&seven, &eight};
    EXPECT_EQ(ArrayOf(PointerTo(Int32()), 2)->InstanceToString(pointers), "[(&)7, (&)8]");
    // The marker is only used while an array is printed.
    EXPECT_EQ(PointerTo(Int32())->InstanceToString(&pointer), expected);
}

TEST_F(ValueTextTest, CustomValuesPrintTheirContents)
{
    const std::string text = "hello";
    const std::wstring wide = L"w\u00e9";
    EXPECT_EQ(builder.GetCustomType(RCustomType::kString, Char(), nullptr, false)->InstanceToString(&text),
              "\"hello\"");
    EXPECT_EQ(builder.GetCustomType(RCustomType::kWString, nullptr, nullptr, false)->InstanceToString(&wide),
              "\"w\xe9\"");

    const std::vector<int32_t> values = {1, 2, 3};
    EXPECT_EQ(builder.GetCustomType(RCustomType::kVector, Int32(), nullptr, false)->InstanceToString(&values),
              "(std::vector<long>)");
    const std::vector<float> floats = {1.0f, 2.0f};
    RCustomType* withAccessor =
        builder.GetCustomType(RCustomType::kVector, Float(), new RStdVectorAccessor<float>(), true);
    EXPECT_EQ(withAccessor->InstanceToString(&floats), "(std::vector<float>)(count = 2)");

    const Tavo::RtId none;
    EXPECT_EQ(builder.GetCustomType(RCustomType::kWeakPtr, nullptr, nullptr, false)->InstanceToString(&none),
              "RTID(0)");
    EXPECT_EQ(MakeFunctionType(&builder, 2, nullptr, Void(), {})->InstanceToString(&none), "?");
    EXPECT_EQ(builder.GetNamedType("Nowhere")->InstanceToString(&none), "(Nowhere)");
}

TEST_F(ValueTextTest, EnumerationsPrintMemberNames)
{
    REnum* flags = builder.RegisterEnum("Access", {{"A", 1}, {"B", 2}, {"AB", 3}, {"None", 0}, {"D", 8}}, true);
    struct Case {
        int32_t value;
        const char* text;
    };
    const Case flagCases[] = {{3, "A|B"}, {4, "0"}, {0, "0"}, {11, "A|B|D"}, {8, "D"}};
    for (const Case& c : flagCases)
        EXPECT_EQ(flags->InstanceToString(&c.value), c.text) << c.value;

    REnum* plain = builder.RegisterEnum("Mode", {{"Off", 0}, {"On", 1}, {"Enabled", 1}}, false);
    const Case plainCases[] = {{1, "On"}, {0, "Off"}, {7, "7"}, {-2, "-2"}};
    for (const Case& c : plainCases)
        EXPECT_EQ(plain->InstanceToString(&c.value), c.text) << c.value;

    // Through a reference the enumeration prints the same.
    EXPECT_EQ(builder.GetNamedType("Mode")->InstanceToString(&plainCases[0].value), "On");
}

// A class prints through the method its "ToStringMethod" attribute names.
struct Gauge {
    int32_t level;
    void Describe(char* buffer) const { std::snprintf(buffer, 256, "level %d", level); }
};

void DescribeGauge(Gauge* gauge, char* buffer)
{
    gauge->Describe(buffer);
}

TEST_F(ValueTextTest, ClassesPrintThroughTheirToStringMethod)
{
    RClass* gauge = builder.RegisterClass("Gauge", nullptr, sizeof(Gauge), 0);
    const Gauge value{42};
    // No attribute: empty text.
    EXPECT_EQ(Completed(gauge)->InstanceToString(&value), "");

    RClass* described = builder.RegisterClass(
        "DescribedGauge",
        [](IRefManualSymbolBuilder* b, RClass* cls) {
            static Tavo::Delegate2<Gauge*, char*> describe(&DescribeGauge);
            RType* charPointer = b->GetReferenceType(1, b->GetSimpleType(4, 1), 0);
            RType* closing = b->GetSimpleType(6, 4);
            RFunctionType* type = b->GetFunctionType(6, cls, b->GetSimpleType(2, 0), {charPointer, closing});
            b->AddMethod(cls, "Describe", &describe, type, false);
            cls->AttachAttribute(b->AddAttribute("ToStringMethod", RAttributeValue::FromString("Describe")));
        },
        sizeof(Gauge), 0);
    EXPECT_EQ(Completed(described)->InstanceToString(&value), "level 42");

    // A method without an invoker cannot be called: the class name shows.
    RClass* image = builder.RegisterClass(
        "Image",
        [](IRefManualSymbolBuilder* b, RClass* cls) {
            RFunctionType* type = b->GetFunctionType(6, cls, b->GetSimpleType(2, 0), {});
            b->AddMethod(cls, "Summary", nullptr, type, false);
            cls->AttachAttribute(b->AddAttribute("ToStringMethod", RAttributeValue::FromString("Summary")));
        },
        8, 0);
    EXPECT_EQ(Completed(image)->InstanceToString(&value), "(Image)");

    // The attribute naming a missing method gives an empty text.
    RClass* broken = builder.RegisterClass(
        "Broken",
        [](IRefManualSymbolBuilder* b, RClass* cls) {
            cls->AttachAttribute(b->AddAttribute("ToStringMethod", RAttributeValue::FromString("Missing")));
        },
        8, 0);
    EXPECT_EQ(Completed(broken)->InstanceToString(&value), "");
}

TEST(AttributeValueTest, ValuesPrintByKind)
{
    EXPECT_EQ(RAttributeValue().ToString(), "0");
    EXPECT_EQ(RAttributeValue::FromBool(true).ToString(), "true");
    EXPECT_EQ(RAttributeValue::FromBool(false).ToString(), "false");
    EXPECT_EQ(RAttributeValue::FromInt32(-12).ToString(), "-12");
    EXPECT_EQ(RAttributeValue::FromInt64(int64_t{1} << 40).ToString(), "1099511627776");
    EXPECT_EQ(RAttributeValue::FromFloat(1.5f).ToString(), "1.500000");
    EXPECT_EQ(RAttributeValue::FromDouble(-2.25).ToString(), "-2.250000");
    EXPECT_EQ(RAttributeValue::FromString("text").ToString(), "text");
    EXPECT_EQ(RAttributeValue::FromWString(L"wide").ToString(), "wide");
    EXPECT_EQ(RAttributeValue::FromRtId(Tavo::RtId()).ToString(), "RTID(0)");
    RAttributeValue unknown;
    unknown.mKind = 99;
    EXPECT_EQ(unknown.ToString(), "");
}

}  // namespace

}  // namespace type_names_test
