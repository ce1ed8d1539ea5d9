/*
 * Checks how reflection types are compared, listed, completed and exposed as run-time objects. The
 * fixture-based tests register types through `builder` and look them up in `database`; a class's
 * build callback runs at completion, not at registration. Completing a class also completes its
 * base and then fills the flattened member lists that the tests inspect. The callbacks share
 * file-level counters and the `gBase` pointer, so CompletionTest sets these up again before each
 * test. The SymbolObjectTest group uses no fixture and works on the process-wide symbol table and
 * database.
 */
#include "ReflectionTestSupport.h"

#include "TavoAppFramework/core/Delegate.h"
#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtProtocol.h"
#include "TavoAppFramework/reflection/types/RAttribute.h"

#include <gtest/gtest.h>

#include <string>

namespace reflection_type_test {

using namespace Reflection;
using namespace ReflectionTest;

namespace {

class TypeIdentityTest : public LocalDatabaseTest {};

TEST_F(TypeIdentityTest, SharedTypesAreOneObjectAndUnsharedOnesStillCompareEqual)
{
    // Comparing the pointers themselves proves that one object is shared, which is stronger than
    // two types merely being equal.
    EXPECT_EQ(Int32(), Int32());
    EXPECT_EQ(PointerTo(Int32()), PointerTo(Int32()));
    EXPECT_EQ(builder.GetCustomType(RCustomType::kString, Char(), nullptr, false),
              builder.GetCustomType(RCustomType::kString, Char(), nullptr, false));

    // References and arrays are built anew on each request, so code must compare them with
    // IsSameType and not by address.
    RReferenceType* ref1 = builder.GetReferenceType(RReferenceType::kRef, Int32(), 0);
    RReferenceType* ref2 = builder.GetReferenceType(RReferenceType::kRef, Int32(), 0);
    EXPECT_NE(ref1, ref2);
    EXPECT_TRUE(ref1->IsSameType(ref2, true, true));

    RReferenceType* array1 = ArrayOf(Int32(), 3);
    RReferenceType* array2 = ArrayOf(Int32(), 3);
    EXPECT_NE(array1, array2);
    EXPECT_TRUE(array1->IsSameType(array2, true, true));
    // Three elements of four bytes give 12; the array type works out its size from its element
    // type and count.
    EXPECT_EQ(array1->mSize, 12u);
}

TEST_F(TypeIdentityTest, StructuralDifferencesBreakIdentity)
{
    // Same code but 2 bytes against 4, so size is part of a simple type's identity.
    EXPECT_FALSE(Int32()->IsSameType(builder.GetSimpleType(RSimpleType::kSignedInt, 2), true, false));
    EXPECT_FALSE(ArrayOf(Int32(), 3)->IsSameType(ArrayOf(Int32(), 4), true, false));
    // The target is the same on both sides; only pointer against reference tells them apart.
    EXPECT_FALSE(PointerTo(Int32())->IsSameType(builder.GetReferenceType(RReferenceType::kRef, Int32(), 0), true, false));
    // A null argument is allowed and simply does not match.
    EXPECT_FALSE(Int32()->IsSameType(nullptr, true, false));
    EXPECT_FALSE(Int32()->IsSameType(PointerTo(Int32()), true, false));

    // Const counts only when asked for.
    auto* constInt = static_cast<RSimpleType*>(RSimpleType::Create());
    // Built by hand because Int32() hands out a shared object, and setting the const flag there
    // would change it for every other user. Code and size match Int32(), so the flag is the only
    // difference.
    constInt->mCode = RSimpleType::kSignedInt;
    constInt->mSize = 4;
    constInt->mFlags = RType::kConstFlag;
    // The second argument decides whether const counts: true makes the flag break the match, false
    // ignores it.
    EXPECT_FALSE(constInt->IsSameType(Int32(), true, false));
    EXPECT_TRUE(constInt->IsSameType(Int32(), false, false));
    // This type was made with Create and not through the builder, so the test deletes it itself.
    delete constInt;

    // Custom types: with and without an inner type never match.
    RCustomType* idPlain = builder.GetCustomType(RCustomType::kWeakPtr, nullptr, nullptr, false);
    RCustomType* idOfInt = builder.GetCustomType(RCustomType::kWeakPtr, Int32(), nullptr, false);
    // Checked in both directions, since a comparison that looked only at its own inner type would
    // pass one of them and fail the other.
    EXPECT_FALSE(idPlain->IsSameType(idOfInt, true, false));
    EXPECT_FALSE(idOfInt->IsSameType(idPlain, true, false));
}

TEST_F(TypeIdentityTest, NamedTypesCompareByNameAndSizeOnly)
{
    RClass* widget = builder.RegisterClass("Widget", nullptr, 16, 0);
    REnum* widgetEnum = builder.RegisterEnum("Widget", {{"A", 1}}, false);
    // Registering an enumeration gives it 4 bytes, so the size is raised to the class's 16 to keep
    // size from deciding the comparison below.
    widgetEnum->mSize = 16;
    RNamedType* ref = builder.GetNamedType("Widget");
    // A class and an enumeration now share the name, and the reference comes out as a class
    // reference.
    ASSERT_EQ(ref->GetKind(), RType::kClassRef);
    EXPECT_TRUE(widget->IsSameType(ref, true, true));
    EXPECT_TRUE(ref->IsSameType(widget, true, true));
    EXPECT_TRUE(widget->IsSameType(widgetEnum, true, true));   // name comparison only
    EXPECT_FALSE(widget->IsSameType(Int32(), true, true));
}

TEST_F(TypeIdentityTest, FunctionTypesCompareSignaturesAndStrictlyTheirObjectType)
{
    RClass* a = builder.RegisterClass("A", nullptr, 4, 0);
    RClass* b = builder.RegisterClass("B", nullptr, 4, 0);
    // Three arguments: never shared.
    RFunctionType* f1 = builder.GetFunctionType(RFunctionType::kCdecl, a, Void(), {Int32(), Int32(), Int32()});
    RFunctionType* f2 = builder.GetFunctionType(RFunctionType::kCdecl, b, Void(), {Int32(), Int32(), Int32()});
    EXPECT_NE(f1, f2);
    // The third argument decides whether the object type counts. f1 and f2 differ only in
    // belonging to A or B, so they match when it is false and differ when it is true.
    EXPECT_TRUE(f1->IsSameType(f2, true, false));
    EXPECT_FALSE(f1->IsSameType(f2, true, true));
    RFunctionType* f3 = builder.GetFunctionType(RFunctionType::kCdecl, a, Void(), {Int32(), Int32(), Float()});
    // Only the last parameter differs here, Float instead of Int32, and the object type is A for
    // both.
    EXPECT_FALSE(f1->IsSameType(f3, true, false));
    // Only the calling convention differs from f1, and that alone breaks the match.
    RFunctionType* f4 = builder.GetFunctionType(RFunctionType::kStdCall, a, Void(), {Int32(), Int32(), Int32()});
    EXPECT_FALSE(f1->IsSameType(f4, true, false));
}

TEST_F(TypeIdentityTest, TypesAreListedInCreationOrderWithTheirIndex)
{
    // The count taken first keeps the test independent of how many types are already listed. A new
    // type gets the old count as its index: with 5 types listed, the integer gets 5 and the class
    // 6. This needs both types to be new to the database.
    const std::size_t before = database.GetTypes().Size();
    RSimpleType* type = builder.GetSimpleType(RSimpleType::kUnsignedInt, 2);
    RClass* cls = builder.RegisterClass("Listed", nullptr, 8, 0);
    EXPECT_EQ(type->mTypeIndex, static_cast<int32_t>(before));
    EXPECT_EQ(cls->mTypeIndex, static_cast<int32_t>(before + 1));
    EXPECT_EQ(database.GetTypes().At(before), type);
    EXPECT_EQ(database.GetTypes().Find("Listed"), cls);     // classes are listed by name
    EXPECT_EQ(database.FindClass("Listed"), cls);
    EXPECT_EQ(database.FindClass("listed"), nullptr);        // case-sensitive
    EXPECT_EQ(database.FindClass(""), nullptr);
    EXPECT_EQ(database.FindEnum(""), nullptr);
}

// ---- completion ------------------------------------------------------------

int gBaseCallbacks = 0;
// Each counter is raised by its class's build callback, so a test can tell how many times
// completion ran it.
int gDerivedCallbacks = 0;

void DummyHandler(void*, int32_t) {}
// AddMethod takes the address of this delegate, so it lives at namespace scope and outlasts the
// single tests. Its handler does nothing because the tests look only at the flags that having an
// invoker brings.
Tavo::Delegate2<void*, int32_t> gHandler(&DummyHandler);

// A build callback receives just the builder and its own class, so BuildDerived finds its ancestor
// through this pointer. It must be set before Derived is completed.
RClass* gBase = nullptr;

// Describes Base when it is completed. The names mShared, Run, Label and Category come back in
// BuildDerived to test clashes; mBaseOnly and BaseNote do not, to test plain inheritance.
void BuildBase(IRefManualSymbolBuilder* builder, RClass* cls)
{
    ++gBaseCallbacks;
    RType* int32 = builder->GetSimpleType(RSimpleType::kSignedInt, 4);
    RType* text = builder->GetCustomType(RCustomType::kString, builder->GetSimpleType(RSimpleType::kChar, 1),
                                         nullptr, false);
    builder->AddField(cls, "mShared", 0, int32);
    builder->AddField(cls, "mBaseOnly", 4, int32);
    RFunctionType* type = builder->GetFunctionType(RFunctionType::kThisCall, cls, builder->GetSimpleType(2, 0), {int32});
    RMethod* run = builder->AddMethod(cls, "Run", &gHandler, type, false);
    run->mFlags |= RMethod::kVirtual;
    // The slot is given outright here and left unset in BuildDerived, so a 7 on the derived method
    // can only have come from this one.
    run->mSlotIndex = 7;
    builder->AddProperty(cls, "Label", text, nullptr, nullptr);
    cls->AttachAttribute(builder->AddAttribute("Category", RAttributeValue::FromString("base")));
    cls->AttachAttribute(builder->AddAttribute("BaseNote", RAttributeValue::FromInt32(5)));
}

// Describes Derived and links it to Base, which is how completing Derived reaches Base as well.
void BuildDerived(IRefManualSymbolBuilder* builder, RClass* cls)
{
    ++gDerivedCallbacks;
    RType* int32 = builder->GetSimpleType(RSimpleType::kSignedInt, 4);
    builder->AddAncestor(cls, gBase, 0);
    builder->AddField(cls, "mShared", 8, int32);      // the base's field of this name wins
    builder->AddField(cls, "mOwn", 12, int32);
    RFunctionType* type = builder->GetFunctionType(RFunctionType::kThisCall, cls, builder->GetSimpleType(2, 0), {int32});
    RMethod* run = builder->AddMethod(cls, "Run", &gHandler, type, false);
    run->mFlags |= RMethod::kVirtual;
    // Label is a string in Base and an integer here; the derived property hides the other by name
    // even though the types differ.
    builder->AddProperty(cls, "Label", int32, nullptr, nullptr);
    cls->AttachAttribute(builder->AddAttribute("Category", RAttributeValue::FromString("derived")));
}

// Registers a base and a derived class but completes neither, so each test chooses when completion
// happens.
class CompletionTest : public LocalDatabaseTest {
protected:
    void SetUp() override
    {
        // The counters are globals that outlive a test, so without this reset the counts of one
        // test would carry over into the next.
        gBaseCallbacks = gDerivedCallbacks = 0;
        // The last argument is the slot count. Base has 3 and Derived only 1, so a derived count
        // of 3 after completion shows that it was raised.
        gBase = builder.RegisterClass("Base", &BuildBase, 8, 3);
        derived = builder.RegisterClass("Derived", &BuildDerived, 16, 1);
    }
    RClass* derived = nullptr;
};

TEST_F(CompletionTest, RegisteredClassesAreEmptyUntilCompletedAndCompleteOnce)
{
    EXPECT_FALSE(derived->IsCompleted());
    EXPECT_TRUE(derived->mAllFields.Empty());
    EXPECT_EQ(derived->mClassFlags, 0u);

    // The second call must do nothing; if it ran the callback again, the counter would read 2 and
    // the members would be added twice.
    builder.CompleteClass(derived);
    builder.CompleteClass(derived);
    EXPECT_TRUE(derived->IsCompleted());
    EXPECT_EQ(gDerivedCallbacks, 1);
    EXPECT_EQ(gBaseCallbacks, 1);   // the base was completed on the way
    EXPECT_TRUE(gBase->IsCompleted());
    // Comparing the whole value also proves that no other class flag was set along the way.
    EXPECT_EQ(derived->mClassFlags, RClass::kCompleted | RClass::kAncestorsLinked);
}

TEST_F(CompletionTest, FlattenedListsFollowTheBaseChain)
{
    Completed(derived);

    // Fields: base first; the base's "mShared" wins over the derived one.
    std::vector<std::string> fields;
    for (RField* field : derived->mAllFields)
        fields.push_back(field->mName);
    // Base supplies mShared and mBaseOnly, the derived mShared is dropped as a repeat, and mOwn is
    // appended.
    EXPECT_EQ(fields, (std::vector<std::string>{"mShared", "mBaseOnly", "mOwn"}));
    // The offset tells which field won: 0 is the one from Base, while Derived placed its own at 8.
    EXPECT_EQ(derived->mAllFields.Find("mShared")->mOffset, 0);

    // Methods and properties: both listed, the base's hidden and unmapped.
    ASSERT_EQ(derived->mAllMethods.Size(), 2u);
    // Methods are listed the other way round from fields, with the derived one first. Both entries
    // stay, but a lookup by name reaches only the derived one.
    RMethod* derivedRun = derived->mAllMethods.At(0);
    RMethod* baseRun = derived->mAllMethods.At(1);
    EXPECT_EQ(derivedRun->mOwner, derived);
    EXPECT_EQ(derived->mAllMethods.Find("Run"), derivedRun);
    EXPECT_NE(baseRun->mFlags & RMethod::kHidden, 0u);
    EXPECT_EQ(derivedRun->mFlags & RMethod::kHidden, 0u);

    ASSERT_EQ(derived->mAllProperties.Size(), 2u);
    EXPECT_EQ(derived->mAllProperties.Find("Label")->mOwner, derived);
    EXPECT_NE(derived->mAllProperties.At(1)->mFlags & RProperty::kHidden, 0u);

    // Attributes: the most derived of a name wins; others are inherited.
    EXPECT_EQ(derived->mAllAttributes.Find("Category")->mValue.ToString(), "derived");
    EXPECT_EQ(derived->mAllAttributes.Find("BaseNote")->mValue.ToString(), "5");
}

TEST_F(CompletionTest, VirtualMethodsLinkToWhatTheyOverride)
{
    Completed(derived);
    // mMethods holds just what a class declares itself, unlike mAllMethods, so each lookup yields
    // that class's own Run.
    RMethod* derivedRun = derived->mMethods.Find("Run");
    RMethod* baseRun = gBase->mMethods.Find("Run");
    EXPECT_EQ(derivedRun->mOverridden, baseRun);
    EXPECT_EQ(derivedRun->mSlotIndex, 7);   // taken over from the base
    EXPECT_EQ(derived->mSlotCount, 3);      // raised to the base's
    // Methods with an invoker on an object become callable on one.
    EXPECT_NE(derivedRun->mFlags & RMethod::kObjectCallable, 0u);
    EXPECT_EQ(derivedRun->mFlags & RMethod::kStaticCallable, 0u);
}

TEST_F(CompletionTest, DuplicateMemberNamesKeepTheFirst)
{
    // With a null build callback the test can add the members itself before completion.
    RClass* cls = builder.RegisterClass("Dup", nullptr, 8, 0);
    RField* first = builder.AddField(cls, "mValue", 0, Int32());
    // The caller gets a usable field back, but the class does not list it, so lookups by name keep
    // finding the field at offset 0.
    RField* second = builder.AddField(cls, "mValue", 4, Int32());
    EXPECT_NE(second, nullptr);   // still handed back
    EXPECT_EQ(cls->mFields.Size(), 1u);
    EXPECT_EQ(cls->mFields.Find("mValue"), first);
}

TEST_F(CompletionTest, AClassThatIsItsOwnBaseStillCompletes)
{
    RClass* loop = builder.RegisterClass("Loop", nullptr, 4, 0);
    // The cycle must not send completion round for ever, and mValue must be listed once even
    // though the class is reached again as its own ancestor.
    builder.AddAncestor(loop, loop, 0);
    builder.AddField(loop, "mValue", 0, Int32());
    Completed(loop);
    EXPECT_EQ(loop->mAllFields.Size(), 1u);
}

// ---- enumerations ----------------------------------------------------------

TEST_F(TypeIdentityTest, EnumerationsKeepTheFirstMemberOfANameAndOfAValue)
{
    // Four pairs go in and three stay. The second Red repeats a name and is dropped along with its
    // 5. Crimson repeats only a value and is kept, but a lookup of 1 returns Red because it came
    // first.
    REnum* e = builder.RegisterEnum("Colour", {{"Red", 1}, {"Crimson", 1}, {"Red", 5}, {"Blue", 2}}, false);
    EXPECT_EQ(e->mMembers.Size(), 3u);
    EXPECT_EQ(e->mMembers.Find("Red")->mValue, 1);
    EXPECT_EQ(e->FindByValue(1)->mName, "Red");
    EXPECT_EQ(e->mSize, 4u);
    EXPECT_NE(e->mEnumFlags & REnum::kRegistered, 0u);
    EXPECT_FALSE(e->IsFlags());
    EXPECT_EQ(database.FindEnum("Colour"), e);

    // References are shared per target and report the target's size.
    RNamedType* ref = builder.GetNamedType("Colour");
    // Equal pointers show that asking twice for the same name gives one shared reference object.
    EXPECT_EQ(ref, builder.GetNamedType("Colour"));
    EXPECT_EQ(ref->GetKind(), RType::kEnumRef);
    EXPECT_EQ(ref->GetResolvedType(), e);
}

// ---- symbols as run-time objects -------------------------------------------

TEST(SymbolObjectTest, SymbolsLiveInTheSymbolTableWithTheirOwnIds)
{
    // A symbol created directly, without a builder or database, still gets an id in the symbol
    // table.
    auto* field = static_cast<RField*>(RField::Create());
    const Tavo::RtId id = field->GetSymbolId();
    ASSERT_FALSE(id.IsNull());
    EXPECT_EQ(id.GetTableIndex(), RSymbol::kSymbolTableIndex);
    EXPECT_EQ(Tavo::RtDb::GetInstance().GetObject(id), field);
    EXPECT_TRUE(field->IsA(RClassMember::StaticRtClass()));
    EXPECT_TRUE(field->IsA(RSymbol::StaticRtClass()));
    EXPECT_FALSE(field->IsA(RType::StaticRtClass()));
    // The id was copied into a local beforehand, since the field can no longer be asked for it
    // after this call.
    Tavo::RtObject::Destroy(field);
    // Destroying the symbol released its slot.
    EXPECT_EQ(Tavo::RtDb::GetInstance().GetObject(id), nullptr);
}

TEST(SymbolObjectTest, ClassObjectsCarryTheirNamesAndFactories)
{
    EXPECT_STREQ(RSymbol::StaticRtClass()->GetName(), "Reflection::RSymbol");
    EXPECT_EQ(RSymbol::StaticRtClass()->GetSuperClass(), Tavo::RtObject::StaticRtClass());
    EXPECT_STREQ(RClassRef::StaticRtClass()->GetName(), "Reflection::RClassRef");
    EXPECT_EQ(RClassRef::StaticRtClass()->GetSuperClass(), RNamedType::StaticRtClass());
    EXPECT_EQ(Tavo::RtClass::FindClass("Reflection::RAttribute"), RAttribute::StaticRtClass());

    // Abstract bases make nothing; the others make default objects.
    EXPECT_EQ(RType::StaticRtClass()->CreateInstance(), nullptr);
    EXPECT_EQ(RNamedType::StaticRtClass()->CreateInstance(), nullptr);
    Tavo::RtObject* attribute = RAttribute::StaticRtClass()->CreateInstance();
    ASSERT_NE(attribute, nullptr);
    // A default attribute holds the 32-bit integer zero and not an empty value, so its text is
    // "0".
    EXPECT_EQ(static_cast<RAttribute*>(attribute)->mValue.mKind, RAttributeValue::kInt32);
    EXPECT_EQ(static_cast<RAttribute*>(attribute)->mValue.ToString(), "0");
    Tavo::RtObject::Destroy(attribute);
}

TEST(SymbolObjectTest, TheSymbolClassAnswersSymbolIdsThroughItsProtocol)
{
    auto* protocol = static_cast<Tavo::RtIdProtocol*>(
        RSymbol::StaticRtClass()->FindProtocol(Tavo::RtIdProtocol::StaticRtClass()));
    ASSERT_NE(protocol, nullptr);
    RSymbol* symbol = static_cast<RSymbol*>(REnumMember::Create());
    EXPECT_EQ(protocol->GetRtId(symbol), symbol->GetSymbolId());
    EXPECT_TRUE(protocol->GetRtId(nullptr).IsNull());
    // A run-time class is an object without being a symbol, so the protocol has to check what it
    // is given and answer with a null id.
    EXPECT_TRUE(protocol->GetRtId(Tavo::RtClass::StaticRtClass()).IsNull());   // not a symbol
    delete symbol;
}

TEST(SymbolObjectTest, TheProcessWideDatabaseHoldsTheFrameworkTypes)
{
    RSymbolDatabase* database = RSymbolDatabase::GetInstance();
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database, RSymbolDatabase::GetInstance());
    const char* names[] = {"Point", "FPoint", "DPoint", "Rect", "FRect", "DRect", "Color", "TavoVector2",
                           "TavoVector3", "CurvedVal"};
    // Starting at -1 lets the first class have index 0. The check asks only for rising indices, so
    // other classes may be registered in between.
    int32_t previous = -1;
    for (const char* name : names) {
        RClass* cls = database->FindClass(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_GT(cls->mClassIndex, previous) << name;   // registered in this order
        previous = cls->mClassIndex;
        EXPECT_EQ(cls->mSlotCount, 0);
    }
    // Sizes are pinned as plain byte counts, so a change in the layout of these records shows up
    // here.
    EXPECT_EQ(database->FindClass("Rect")->mSize, 16u);
    EXPECT_EQ(database->FindClass("DRect")->mSize, 32u);
    EXPECT_EQ(database->FindClass("TavoVector3")->mSize, 12u);
}

}  // namespace

}  // namespace reflection_type_test
