#include "ReflectionTestSupport.h"

#include "TavoAppFramework/core/curves/CurvedVal.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/runtime/ResourceInfoClass.h"
#include "TavoAppFramework/reflection/runtime/RtSerialCommand.h"
#include "TavoAppFramework/reflection/types/CurvedValReflection.h"
#include "TavoAppFramework/reflection/types/FrameworkTypes.h"
#include "TavoAppFramework/reflection/types/PropertyReaders.h"
#include "TavoAppFramework/reflection/types/RAttribute.h"
#include "TavoAppFramework/reflection/types/RVectorAccessor.h"
#include "TavoAppFramework/reflection/types/TypeNameHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace symbol_builder_test {

using namespace Reflection;
using namespace ReflectionTest;

namespace {

class SymbolBuilderTest : public LocalDatabaseTest {};

TEST_F(SymbolBuilderTest, CachesShareEqualTypes)
{
    EXPECT_EQ(builder.GetSimpleType(6, 4), builder.GetSimpleType(6, 4));
    EXPECT_NE(builder.GetSimpleType(6, 4), builder.GetSimpleType(6, 8));
    EXPECT_EQ(PointerTo(Float()), PointerTo(Float()));
    EXPECT_NE(builder.GetReferenceType(RReferenceType::kRef, Float(), 0),
              builder.GetReferenceType(RReferenceType::kRef, Float(), 0));
    EXPECT_NE(ArrayOf(Float(), 2), ArrayOf(Float(), 2));
    EXPECT_EQ(PointerTo(Float())->mSize, sizeof(void*));
    EXPECT_EQ(PointerTo(Float())->mCount, 1u);

    // Up to two arguments a signature is shared, whatever its call kind.
    RFunctionType* cdecl = builder.GetFunctionType(RFunctionType::kCdecl, nullptr, Void(), {Int32()});
    RFunctionType* delegate = builder.GetFunctionType(RFunctionType::kDelegate, nullptr, Void(), {Int32()});
    EXPECT_EQ(cdecl, delegate);
    EXPECT_EQ(delegate->mCallKind, static_cast<uint32_t>(RFunctionType::kCdecl));
    EXPECT_NE(builder.GetFunctionType(2, nullptr, Void(), {Int32(), Int32(), Int32()}),
              builder.GetFunctionType(2, nullptr, Void(), {Int32(), Int32(), Int32()}));
    EXPECT_NE(builder.GetFunctionType(2, nullptr, Void(), {Int32(), Float()}),
              builder.GetFunctionType(2, nullptr, Void(), {Float(), Int32()}));
}

TEST_F(SymbolBuilderTest, CustomTypesKeepTheAccessorTheyWereMadeWith)
{
    auto* first = new RStdVectorAccessor<int32_t>();
    RCustomType* type = builder.GetCustomType(RCustomType::kVector, Int32(), first, true);
    // A second owned accessor for the same type is not needed; it is freed.
    RCustomType* again = builder.GetCustomType(RCustomType::kVector, Int32(), new RStdVectorAccessor<int32_t>(), true);
    EXPECT_EQ(type, again);
    EXPECT_EQ(again->mAccessor, first);
    EXPECT_EQ(type->mSize, sizeof(std::vector<int32_t>));
    EXPECT_EQ(builder.GetCustomType(RCustomType::kString, Char(), nullptr, false)->mSize, sizeof(std::string));
    EXPECT_EQ(builder.GetCustomType(RCustomType::kWeakPtr, nullptr, nullptr, false)->mSize, sizeof(Tavo::RtId));
    EXPECT_EQ(builder.GetCustomType(12, nullptr, nullptr, false)->mSize, 0u);
}

TEST_F(SymbolBuilderTest, NamedTypesReferToWhatIsRegistered)
{
    RNamedType* unknown1 = builder.GetNamedType("Later");
    RNamedType* unknown2 = builder.GetNamedType("Later");
    EXPECT_NE(unknown1, unknown2);
    EXPECT_EQ(unknown1->GetKind(), RType::kUnknownNamed);
    EXPECT_EQ(unknown1->mSize, 0u);
    EXPECT_EQ(unknown1->GetResolvedType(), unknown1);

    RClass* later = builder.RegisterClass("Later", nullptr, 24, 0);
    RNamedType* ref = builder.GetNamedType("Later");
    EXPECT_EQ(ref->GetKind(), RType::kClassRef);
    EXPECT_EQ(ref, builder.GetNamedType("Later"));
    EXPECT_EQ(ref->mSize, 24u);
    EXPECT_FALSE(later->IsCompleted());
    EXPECT_EQ(ref->GetResolvedType(), later);
    EXPECT_TRUE(later->IsCompleted());   // resolving completes the target
}

TEST_F(SymbolBuilderTest, ADuplicateClassNameIsNotEnteredAgain)
{
    RClass* first = builder.RegisterClass("Twice", nullptr, 4, 0);
    RClass* second = builder.RegisterClass("Twice", nullptr, 8, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(database.FindClass("Twice"), first);
    EXPECT_EQ(database.GetTypes().Find("Twice"), first);
    EXPECT_EQ(database.GetClasses().Size(), 1u);
    EXPECT_EQ(second->mClassIndex, first->mClassIndex);
    EXPECT_EQ(database.GetTypes().At(static_cast<std::size_t>(second->mTypeIndex)), second);   // still kept
}

TEST_F(SymbolBuilderTest, AttributesAreAttachedOncePerName)
{
    RClass* cls = builder.RegisterClass("Attributed", nullptr, 4, 0);
    RAttribute* attribute = builder.AddAttribute("Note", RAttributeValue::FromInt32(1));
    EXPECT_TRUE(attribute->GetAttributes().Empty());
    EXPECT_TRUE(cls->AttachAttribute(attribute));
    EXPECT_FALSE(cls->AttachAttribute(builder.AddAttribute("Note", RAttributeValue::FromInt32(2))));
    EXPECT_FALSE(cls->AttachAttribute(nullptr));
    EXPECT_EQ(cls->FindAttribute("Note"), attribute);
    EXPECT_EQ(cls->GetAttributes().Size(), 1u);
}

TEST_F(SymbolBuilderTest, EventsAndAncestorsRecordWhatTheyWereGiven)
{
    RClass* base = builder.RegisterClass("EventBase", nullptr, 4, 0);
    RClass* cls = builder.RegisterClass("EventOwner", nullptr, 16, 0);
    REvent* event = builder.AddEvent(cls, "Changed", 8, Int32(), true);
    RAncestor* ancestor = builder.AddAncestor(cls, base, 4);
    EXPECT_EQ(event->mFlags, 2u);
    EXPECT_EQ(event->mOffset, 8);
    EXPECT_EQ(builder.AddEvent(cls, "Other", 0, Int32(), false)->mFlags, 0u);
    EXPECT_EQ(ancestor->mName, "EventBase");
    EXPECT_EQ(ancestor->mOffset, 4);
    EXPECT_EQ(cls->mEvents.Size(), 2u);
}

// ---- framework value types -------------------------------------------------

std::string AttributeOf(const RSymbol* symbol, const char* name)
{
    const RAttribute* attribute = symbol->FindAttribute(name);
    return attribute != nullptr ? attribute->mValue.ToString() : "<none>";
}

TEST(FrameworkTypesTest, ValueTypesCarryTheirFieldsAndGridHints)
{
    RSymbolDatabase* database = RSymbolDatabase::GetInstance();
    IRefSymbolBuilder* builder = database->GetCompletionBuilder();

    RClass* rect = database->FindClass("Rect");
    builder->CompleteClass(rect);
    EXPECT_EQ(AttributeOf(rect, "PropGrid.PodType"), "true");
    struct Case {
        const char* field;
        int32_t offset;
        const char* display;
        const char* linkName;
        const char* linkValue;
    };
    const Case rectCases[] = {{"mX", 0, "X", "PropGrid.LinkedAxisY", "mY"},
                              {"mY", 4, "Y", "PropGrid.LinkedAxisX", "mX"},
                              {"mWidth", 8, "W", "PropGrid.LinkedAxisY", "mHeight"},
                              {"mHeight", 12, "H", "PropGrid.LinkedAxisX", "mWidth"}};
    ASSERT_EQ(rect->mAllFields.Size(), 4u);
    for (const Case& c : rectCases) {
        RField* field = rect->mAllFields.Find(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(field->mOffset, c.offset) << c.field;
        EXPECT_EQ(field->mType->GetTypeName(false), "long") << c.field;
        EXPECT_EQ(AttributeOf(field, "DisplayName"), c.display) << c.field;
        EXPECT_EQ(AttributeOf(field, c.linkName), c.linkValue) << c.field;
    }

    RClass* color = database->FindClass("Color");
    builder->CompleteClass(color);
    for (RField* field : color->mAllFields) {
        EXPECT_EQ(AttributeOf(field, "PropGrid.MaxVal"), "255") << field->mName;
        EXPECT_EQ(AttributeOf(field, "PropGrid.MinVal"), "0") << field->mName;
    }
    EXPECT_EQ(AttributeOf(color->mAllFields.At(3), "DisplayName"), "A");

    RClass* drect = database->FindClass("DRect");
    builder->CompleteClass(drect);
    EXPECT_EQ(drect->mAllFields.Find("mHeight")->mOffset, 24);
    EXPECT_EQ(drect->mAllFields.Find("mHeight")->mType->GetTypeName(false), "double");
    EXPECT_EQ(AttributeOf(drect->mAllFields.Find("mX"), "PropGrid.LinkedAxisY"), "<none>");

    RClass* vector3 = database->FindClass("TavoVector3");
    builder->CompleteClass(vector3);
    ASSERT_EQ(vector3->mAllFields.Size(), 3u);
    EXPECT_EQ(vector3->mAllFields.Find("z")->mOffset, 8);
    EXPECT_TRUE(vector3->GetAttributes().Empty());
    EXPECT_TRUE(vector3->mAllFields.Find("x")->GetAttributes().Empty());

    // A second registration run adds nothing.
    const std::size_t classes = database->GetClasses().Size();
    RegisterFrameworkTypes();
    EXPECT_EQ(database->GetClasses().Size(), classes);
}

TEST(FrameworkTypesTest, CurvedValuesServeTheirTextAsTheDataProperty)
{
    RSymbolDatabase* database = RSymbolDatabase::GetInstance();
    RClass* curve = database->FindClass("CurvedVal");
    database->GetCompletionBuilder()->CompleteClass(curve);
    RProperty* data = curve->mAllProperties.Find("Data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mType->GetTypeName(false), "std::string");
    ASSERT_NE(data->mGetter, nullptr);
    ASSERT_NE(data->mSetter, nullptr);
    EXPECT_EQ(data->mGetter->mName, "Data_CmdPropertyGet");
    EXPECT_EQ(data->mSetter->mName, "Data_CmdPropertySet");
    EXPECT_EQ(data->mGetter->mFunctionType->GetTypeName(false),
              "method<CurvedVal, void, delegate>(RtSerialCommand*)");
    EXPECT_NE(data->mSetter->mFlags & RMethod::kCommand, 0u);
    EXPECT_NE(data->mSetter->mFlags & RMethod::kObjectCallable, 0u);
}

TEST(FrameworkTypesTest, CurveCommandsReadTheNextElementInsideArrays)
{
    const char* texts[] = {"b+0,1,0.01,1,####     #~###     #####", "b+5,10,0.02,2,####     #~###     #####"};
    RtonOut out;
    out.writer.BeginArray("curves", 2, 0xFD);
    for (const char* text : texts) {
        Tavo::CurvedVal curve;
        curve.SetCurve(text);
        Tavo::RtSerialCommand get(Tavo::RtSerialCommand::kGet, nullptr, &out.writer, "", "");
        CurvedValDataGet(&curve, &get);
    }
    out.writer.EndArray();
    RtonIn in(out.Finish());
    uint32_t count = 0;
    ASSERT_TRUE(in.doc.EnterArray("curves", count));
    for (const char* text : texts) {
        Tavo::CurvedVal curve;
        Tavo::RtonStream scratchStream;
        Tavo::RtonWriter scratch(&scratchStream);
        Tavo::RtSerialCommand set(Tavo::RtSerialCommand::kSet, &in.doc, &scratch, "Data", "*");
        CurvedValDataSet(&curve, &set);
        EXPECT_EQ(curve.GetCurveText(), text);
    }
    // Past the last element nothing changes.
    Tavo::CurvedVal untouched;
    untouched.SetCurve(texts[0]);
    Tavo::RtSerialCommand set(Tavo::RtSerialCommand::kSet, &in.doc, nullptr, "Data", "*");
    CurvedValDataSet(&untouched, &set);
    EXPECT_EQ(untouched.GetCurveText(), texts[0]);
}

// ---- property readers ------------------------------------------------------

bool Parse(std::string json, Tavo::StructuredData& data)
{
    Tavo::JsonReader reader;
    return reader.Parse(json.data(), json.data() + json.size(), data, nullptr);
}

TEST(PropertyReadersTest, RecordsTakeTheIntegersPresentOverTheDefault)
{
    Tavo::StructuredData data;
    ASSERT_TRUE(Parse(R"({"BOUNDS": {"x": 1, "w": 2.5, "h": "7"}, "TINT": {"r": 10, "a": 4294967296}})", data));
    const Tavo::StructuredData::Node* root = data.Find("$");
    ASSERT_NE(root, nullptr);

    const RectRecord nines{9, 9, 9, 9};
    RectRecord rect;
    Tavo::ReadRectProperty(root, rect, ".BOUNDS", nines);
    EXPECT_EQ(rect.mX, 1);
    EXPECT_EQ(rect.mY, 9);
    EXPECT_EQ(rect.mWidth, 9);    // a double is not an integer
    EXPECT_EQ(rect.mHeight, 9);   // nor is a string

    Tavo::ReadRectProperty(root, rect, ".MISSING", nines);
    EXPECT_EQ(rect.mX, 9);
    Tavo::ReadRectProperty(nullptr, rect, ".BOUNDS", nines);
    EXPECT_EQ(rect.mX, 9);

    ColorRecord color;
    Tavo::ReadColorProperty(root, color, ".TINT", ColorRecord{1, 2, 3, 255});
    EXPECT_EQ(color.mRed, 10);
    EXPECT_EQ(color.mGreen, 2);
    EXPECT_EQ(color.mAlpha, 0);   // truncated to 32 bits
}

// ---- manifest entry class objects ------------------------------------------

TEST(ResourceInfoClassTest, EntryTypeClassObjectsHangUnderTheClassClass)
{
    Tavo::RtClass* entryClass = Tavo::ResourceInfoClass::StaticRtClass();
    EXPECT_STREQ(entryClass->GetName(), "ResourceInfoClass");
    EXPECT_EQ(entryClass->GetSuperClass(), Tavo::RtClass::StaticRtClass());
    EXPECT_EQ(entryClass, Tavo::ResourceInfoClass::StaticRtClass());
    Tavo::RtObject* made = entryClass->CreateInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsA(Tavo::ResourceInfoClass::StaticRtClass()));
    Tavo::RtObject::Destroy(made);

    Tavo::RtClass* info = Tavo::ResourceInfo::StaticRtClass();
    EXPECT_STREQ(info->GetName(), "ResourceInfo");
    EXPECT_TRUE(info->IsA(Tavo::ResourceInfoClass::StaticRtClass()));
    EXPECT_EQ(info->GetSuperClass(), Tavo::RtObject::StaticRtClass());
    EXPECT_EQ(info->CreateInstance(), nullptr);
}

}  // namespace

}  // namespace symbol_builder_test
