/*
 * Tests RtClass and the objects built on it: lookup by name, the super chain, creation through
 * factories, protocols and RTON output. Class objects live in a registry and a database table
 * shared by the whole process, and the test classes join them when their StaticRtClass is first
 * called. Tests therefore compare with counts taken at their start, and remove or reset what they
 * add where a later test could notice. The serialization tests also share one global call record
 * and one installed reflection function.
 */
#include "TavoAppFramework/reflection/runtime/RtClass.h"

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtProtocol.h"
#include "TavoAppFramework/reflection/runtime/RtSerializeContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace rt_class_test {

using namespace Tavo;

// A running total over all tests that is not reset, so a test takes its value beforehand and
// compares the difference.
int gDestroyedAnimals = 0;

// A small hierarchy: Animal (abstract) <- Dog, and a Rock that is no animal.
class Animal : public RtObject {
public:
    // Virtual and run for a Dog as well, so deleting one through an RtObject pointer is counted
    // too.
    ~Animal() override { ++gDestroyedAnimals; }
    static RtClass* StaticRtClass()
    {
        // GetOrCreate fills this static on the first call and later calls return the same class
        // object, so pointer comparison is enough to tell classes apart. The super class is given
        // as a function, which lets it be registered on the way.
        static RtClass* cls = nullptr;
        return RtClass::GetOrCreate(cls, "TestAnimal", &RtObject::StaticRtClass, nullptr);
    }
    // Each class has to override this. Without it an object would answer with its base's class,
    // and IsA and the check on created objects would go wrong.
    RtClass* GetRtClass() const override { return StaticRtClass(); }
    bool IsAbstract() const override { return true; }
};

class Dog : public Animal {
public:
    // Returns the base pointer because factories share one signature. The caller owns the object
    // and gives it back through RtObject::Destroy.
    static RtObject* Create() { return new Dog(); }
    static RtClass* StaticRtClass()
    {
        static RtClass* cls = nullptr;
        return RtClass::GetOrCreate(cls, "TestDog", &Animal::StaticRtClass, &Dog::Create);
    }
    RtClass* GetRtClass() const override { return StaticRtClass(); }
    // Has to be overridden again, since Animal answers true for everything derived from it.
    bool IsAbstract() const override { return false; }
};

class Rock : public RtObject {
public:
    static RtClass* StaticRtClass()
    {
        static RtClass* cls = nullptr;
        // No factory, so the class can be looked up and used as a required base but not created by
        // name.
        return RtClass::GetOrCreate(cls, "TestRock", &RtObject::StaticRtClass, nullptr);
    }
    RtClass* GetRtClass() const override { return StaticRtClass(); }
};

// Factory of a class that hands out an object of another class.
RtObject* MakeImpostor()
{
    // Used as the factory of a class other than Dog, to give CreateObject an object it must
    // refuse.
    return new Dog();
}

RtClass* ClassNamed(const char* name)
{
    RtClass* cls = RtClass::FindClass(name);
    // A failed EXPECT does not stop the caller, so the result can still be null after the failure
    // is recorded.
    EXPECT_NE(cls, nullptr) << name;
    return cls;
}

// ---- the core class objects ----

TEST(RtClassCore, CoreClassObjectsExistFromStartUpWithTheirSupersAndTypes)
{
    // The typeClass column is the class of the class object itself, not its super: RtProtocol
    // derives from RtObject, yet its class object is an RtProtocolClass.
    const struct {
        const char* name;
        const char* super;
        RtClass* typeClass;
        bool hasFactory;
    } cases[] = {
        {"RtObject", nullptr, RtClass::StaticRtClass(), false},
        {"RtClass", "RtObject", RtClass::StaticRtClass(), true},
        {"RtProtocolClass", "RtClass", RtClass::StaticRtClass(), true},
        {"RtProtocol", "RtObject", RtProtocolClass::StaticRtClass(), true},
        {"RtIdProtocol", "RtProtocol", RtProtocolClass::StaticRtClass(), true},
    };
    for (const auto& c : cases) {
        RtClass* cls = ClassNamed(c.name);
        ASSERT_NE(cls, nullptr);
        EXPECT_STREQ(cls->GetName(), c.name);
        // Only the root has no super. It is handled apart because the other rows look their super
        // up by name and compare the pointers.
        if (c.super == nullptr)
            EXPECT_EQ(cls->GetSuperClass(), nullptr);
        else
            EXPECT_EQ(cls->GetSuperClass(), RtClass::FindClass(c.super)) << c.name;
        EXPECT_EQ(cls->GetRtClass(), c.typeClass) << c.name;
        EXPECT_FALSE(cls->IsAbstract());
        // Says only that a factory is set. The one of RtProtocol is set and still yields null.
        EXPECT_EQ(cls->GetFactory() != nullptr, c.hasFactory) << c.name;
        EXPECT_EQ(cls->mReflectionType, nullptr);
    }
    // The static accessor and the lookup by name must lead to one and the same object, not to two
    // that are alike.
    EXPECT_EQ(RtObject::StaticRtClass(), RtClass::FindClass("RtObject"));
    EXPECT_EQ(RtIdProtocol::StaticRtClass(), RtClass::FindClass("RtIdProtocol"));
}

TEST(RtClassCore, ClassObjectsAreEnteredInTheClassTable)
{
    RtDbTable* table = RtDb::GetInstance().GetTable(RtDb::kClassTableIndex);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->GetName().GetText(), L"$System.RtClasses");
    EXPECT_EQ(table->GetDisplayName(), "System.RtClasses");
    EXPECT_EQ(table->GetFlags(), 1);
    for (const char* name : {"RtObject", "RtClass", "RtIdProtocol"}) {
        RtClass* cls = ClassNamed(name);
        const RtId& id = cls->GetRtId();
        EXPECT_TRUE(table->IsValid(id)) << name;
        EXPECT_EQ(RtDb::GetInstance().GetObject(id), cls);
        // External means that the table refers to the class object but does not delete it.
        EXPECT_EQ(table->GetOwnership(id), RtOwnership::External);
        EXPECT_TRUE(table->HasInitialReference(id));
        // All ones in the last key part is what tables of the system range give by default, in
        // place of a creation stamp.
        EXPECT_EQ(table->GetObjectKey(id).k3, 0xFFFFFFFFu);
    }
}

// ---- class tests ----

TEST(RtClassTests, DerivationFollowsTheSuperChain)
{
    RtClass* object = RtObject::StaticRtClass();
    RtClass* klass = RtClass::StaticRtClass();
    RtClass* protocol = RtProtocol::StaticRtClass();
    RtClass* idProtocol = RtIdProtocol::StaticRtClass();
    RtClass* dog = Dog::StaticRtClass();
    RtClass* animal = Animal::StaticRtClass();

    // Null counts as no class at all, not as a root above RtObject.
    EXPECT_FALSE(object->IsDerivedFrom(nullptr));
    EXPECT_TRUE(dog->IsDerivedFrom(dog));
    EXPECT_TRUE(dog->IsDerivedFrom(animal));
    EXPECT_TRUE(dog->IsDerivedFrom(object));
    EXPECT_FALSE(animal->IsDerivedFrom(dog));
    EXPECT_TRUE(idProtocol->IsDerivedFrom(protocol));
    // RtProtocol's class object is an RtProtocolClass, but the class itself is no RtClass.
    EXPECT_TRUE(protocol->IsDerivedFrom(object));
    EXPECT_FALSE(protocol->IsDerivedFrom(klass));
    // IsDerivedFrom follows the supers of the class that is described, while IsA asks about the
    // class object as an object. Its own class is RtProtocolClass, which derives from RtClass,
    // hence true here and false one line above.
    EXPECT_TRUE(protocol->IsA(klass));

    Dog rex;
    Rock stone;
    EXPECT_TRUE(rex.IsA(animal));
    EXPECT_TRUE(rex.IsA(object));
    EXPECT_FALSE(rex.IsA(nullptr));
    EXPECT_FALSE(stone.IsA(animal));
    // A Dog is an ordinary object; only class objects are instances of RtClass.
    EXPECT_FALSE(rex.IsA(klass));
}

// ---- creation by name ----

TEST(RtClassCreation, ObjectsAreCreatedByNameThroughTheirFactory)
{
    // Called for the registration alone. Otherwise the lookups by name below would depend on which
    // tests ran before.
    Dog::StaticRtClass();
    Rock::StaticRtClass();
    // The second argument is the base the caller requires, so a Dog may be asked for as an Animal.
    RtObject* made = RtClass::CreateObject("TestDog", Animal::StaticRtClass());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRtClass(), Dog::StaticRtClass());
    EXPECT_FALSE(made->IsAbstract());
    RtObject::Destroy(made);
    RtObject::Destroy(nullptr);  // harmless

    // Each failed step gives nothing.
    EXPECT_EQ(RtClass::CreateObject("NoSuchClass", RtObject::StaticRtClass()), nullptr);
    EXPECT_EQ(RtClass::CreateObject(nullptr, RtObject::StaticRtClass()), nullptr);
    // The class exists and has a factory, but Rock is not on its super chain.
    EXPECT_EQ(RtClass::CreateObject("TestDog", Rock::StaticRtClass()), nullptr);   // not derived
    EXPECT_EQ(RtClass::CreateObject("TestDog", nullptr), nullptr);
    EXPECT_EQ(RtClass::CreateObject("TestAnimal", RtObject::StaticRtClass()), nullptr);  // no factory
    EXPECT_EQ(RtClass::CreateObject("RtProtocol", RtObject::StaticRtClass()), nullptr);  // factory gives null
}

TEST(RtClassCreation, ObjectOfTheWrongClassFromAFactoryIsDestroyedNotReturned)
{
    // Registered as an animal, but its factory makes a Dog whose class is not this one.
    static RtClass* liar = nullptr;
    RtClass::GetOrCreate(liar, "TestLiar", &RtObject::StaticRtClass, &MakeImpostor);
    const int before = gDestroyedAnimals;
    // The class passes the base check, since it is its own required base. The refusal comes from
    // the second check, on the made object: its class is Dog, whose chain is Dog, Animal,
    // RtObject.
    EXPECT_EQ(RtClass::CreateObject("TestLiar", liar), nullptr);
    // Exactly one more: the refused Dog was freed, since the caller gets no pointer to free it
    // with.
    EXPECT_EQ(gDestroyedAnimals, before + 1);
}

TEST(RtClassCreation, CoreFactoriesMakeFreshObjects)
{
    RtObject* cls = RtClass::CreateObject("RtClass", RtClass::StaticRtClass());
    ASSERT_NE(cls, nullptr);
    RtClass* made = static_cast<RtClass*>(cls);
    // The constructor enters the object in the class table; the name comes only with Init, which
    // no one has called.
    EXPECT_EQ(made->GetName(), nullptr);  // registered in the table, not initialised
    EXPECT_TRUE(RtDb::GetInstance().GetTable(RtDb::kClassTableIndex)->IsValid(made->GetRtId()));
    // Copied before Destroy, because the id has to be tested after the object that held it is
    // gone.
    const RtId id = made->GetRtId();
    RtObject::Destroy(made);
    EXPECT_FALSE(RtDb::GetInstance().GetTable(RtDb::kClassTableIndex)->IsValid(id));

    RtObject* protocolClass = RtClass::CreateObject("RtProtocolClass", RtClass::StaticRtClass());
    ASSERT_NE(protocolClass, nullptr);
    // The factory of a derived class object has to yield an object that reports the derived class.
    EXPECT_EQ(protocolClass->GetRtClass(), RtProtocolClass::StaticRtClass());
    RtObject::Destroy(protocolClass);

    RtObject* protocol = RtClass::CreateObject("RtIdProtocol", RtProtocol::StaticRtClass());
    ASSERT_NE(protocol, nullptr);
    EXPECT_TRUE(static_cast<RtIdProtocol*>(protocol)->GetRtId(RtObject::StaticRtClass()).IsNull());  // empty delegate
    RtObject::Destroy(protocol);
}

// ---- registry ----

TEST(RtClassRegistry, SecondInitUnderANameWinsAndBothAreListedUntilDestroyed)
{
    // Classes registered by earlier tests are counted as well, so positions in the list are taken
    // relative to this number.
    const uint32_t countBefore = RtClass::GetClassCount();
    RtClass* first = new RtClass();
    RtClass* second = new RtClass();
    first->Init("TestTwice", RtObject::StaticRtClass(), nullptr);
    second->Init("TestTwice", RtObject::StaticRtClass(), nullptr);

    EXPECT_EQ(RtClass::FindClass("TestTwice"), second);
    // ASSERT, because the positions checked next make sense only if exactly two entries were added
    // at the end.
    ASSERT_EQ(RtClass::GetClassCount(), countBefore + 2);
    EXPECT_EQ(RtClass::GetClassAt(countBefore), first);
    EXPECT_EQ(RtClass::GetClassAt(countBefore + 1), second);
    // One past the last entry gives null instead of reading beyond the list.
    EXPECT_EQ(RtClass::GetClassAt(countBefore + 2), nullptr);

    // Every listed class object of a kind is found by walking the list.
    std::vector<RtClass*> protocols;
    for (uint32_t i = 0; i < RtClass::GetClassCount(); ++i) {
        RtClass* cls = RtClass::GetClassAt(i);
        // IsA looks at the class of the class object, so this picks the ones that are
        // RtProtocolClass objects. The expected order is that of registration, with the base class
        // first.
        if (cls->IsA(RtProtocolClass::StaticRtClass()))
            protocols.push_back(cls);
    }
    EXPECT_EQ(protocols, (std::vector<RtClass*>{RtProtocol::StaticRtClass(), RtIdProtocol::StaticRtClass()}));

    // A destroyed class object is no longer found or listed.
    delete second;
    // The name does not fall back to the first holder: the second registration replaced it, and
    // deleting the second leaves the name without a class although the first is still listed.
    EXPECT_EQ(RtClass::FindClass("TestTwice"), nullptr);
    EXPECT_EQ(RtClass::GetClassCount(), countBefore + 1);
    delete first;
    EXPECT_EQ(RtClass::GetClassCount(), countBefore);
}

// ---- RtId protocol ----

TEST(RtClassIdProtocol, ClassObjectsAnswerTheirIdOthersTheNullId)
{
    RtClass* dogClass = Dog::StaticRtClass();
    EXPECT_EQ(RtClass::GetRtIdOf(dogClass), dogClass->GetRtId());
    EXPECT_TRUE(RtClass::GetRtIdOf(nullptr).IsNull());
    Dog rex;
    // An object that is not a class object has no id to give, and that is answered with a null id
    // rather than an error.
    EXPECT_TRUE(RtClass::GetRtIdOf(&rex).IsNull());

    RtClass* klass = RtClass::StaticRtClass();
    ASSERT_EQ(klass->GetProtocols().size(), 1u);
    // The lookup takes the class of the wanted protocol and returns the base type. The downcast is
    // valid because a hit is an object of that class.
    auto* protocol = static_cast<RtIdProtocol*>(klass->FindProtocol(RtIdProtocol::StaticRtClass()));
    ASSERT_NE(protocol, nullptr);
    EXPECT_EQ(protocol->GetRtClass(), RtIdProtocol::StaticRtClass());
    EXPECT_EQ(protocol->GetRtId(dogClass), dogClass->GetRtId());
    EXPECT_TRUE(protocol->GetRtId(&rex).IsNull());
    EXPECT_EQ(klass->FindProtocol(Dog::StaticRtClass()), nullptr);
    EXPECT_TRUE(RtObject::StaticRtClass()->GetProtocols().empty());

    // Through the generic call, a found id reports 1 and a null id 0.
    Reflection::RArg result;
    // The cast fixes the argument type as RtObject*, the same type the direct GetRtId calls above
    // pass.
    const auto args = MakeArgList(static_cast<RtObject*>(dogClass));
    protocol->mGetRtId.InvokeWithStatus(&result, args.data());
    EXPECT_EQ(result.payload, 1u);
    const auto none = MakeArgList(static_cast<RtObject*>(&rex));
    // The same result is reused, so it holds 1 before this call; the 0 below shows that it was
    // written anew.
    protocol->mGetRtId.InvokeWithStatus(&result, none.data());
    EXPECT_EQ(result.payload, 0u);
}

TEST(RtClassIdProtocol, ProtocolsAreOwnedByTheirClassObject)
{
    RtClass* cls = new RtClass();
    cls->Init("TestWithProtocols", RtObject::StaticRtClass(), nullptr);
    // Ownership of the new protocol passes to the class object, so nothing here keeps a pointer to
    // delete.
    cls->AddProtocol(new RtIdProtocol(RtIdProtocol::GetRtIdDelegate(&RtClass::GetRtIdOf)));
    cls->AddProtocol(nullptr);  // ignored
    EXPECT_EQ(cls->GetProtocols().size(), 1u);
    delete cls;  // frees the protocol (the leak checker would say otherwise)
}

// ---- serialization ----

std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

void Append(std::vector<uint8_t>& bytes, const char* text)
{
    // Appends the letters without the closing zero, because the format gives the length ahead of
    // the text.
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

class RtClassSerializeTest : public ::testing::Test {
protected:
    RtonStream stream;
    RtonWriter writer{&stream};
    RtonSerializer serializer;
    RtSerializeContext context;

    void SetUp() override
    {
        // The writer is used without Reset. The stream therefore holds no header and the depth
        // starts at 0, which lets the tests compare the entire output.
        serializer.mWriter = &writer;
        context.mSerializer = &serializer;
    }
};

TEST_F(RtClassSerializeTest, RootClassWritesOnlyItsName)
{
    ASSERT_TRUE(RtObject::StaticRtClass()->SerializeRton(context));
    // An object tag, then the key "name" defined with 0x90 and its length 4. The class name
    // follows as a plain string (0x81, length 8), so it takes no index, and 0xFF ends the object.
    // There is no "super" member, as the root has none.
    std::vector<uint8_t> expected = Bytes({0x85, 0x90, 4});
    Append(expected, "name");
    expected.push_back(0x81);
    expected.push_back(8);
    Append(expected, "RtObject");
    expected.push_back(0xFF);
    EXPECT_EQ(stream.GetOwnedBytes(), expected);
    // Back at the starting depth: the object that was opened has also been closed.
    EXPECT_EQ(writer.GetDepth(), 0u);
}

TEST_F(RtClassSerializeTest, DerivedClassWritesItsSuperUnderTheMemberName)
{
    // A member name in the context is written as the key in front of the object: 0x90, 3, "cls".
    context.mMemberName = "cls";
    ASSERT_TRUE(RtClass::StaticRtClass()->SerializeRton(context));
    std::vector<uint8_t> expected = Bytes({0x90, 3});
    Append(expected, "cls");
    expected.insert(expected.end(), {0x85, 0x90, 4});
    Append(expected, "name");
    expected.insert(expected.end(), {0x81, 7});
    Append(expected, "RtClass");
    // Only the name of the super is written, again as a plain string; the super class object
    // itself is not nested.
    expected.insert(expected.end(), {0x90, 5});
    Append(expected, "super");
    expected.insert(expected.end(), {0x81, 8});
    Append(expected, "RtObject");
    expected.push_back(0xFF);
    EXPECT_EQ(stream.GetOwnedBytes(), expected);
}

TEST_F(RtClassSerializeTest, ClassObjectsAreNeverReadBack)
{
    // Set on the serializer, not on the context: the same call that writes in the other tests must
    // now refuse and leave the stream empty.
    serializer.mReading = true;
    EXPECT_FALSE(RtClass::StaticRtClass()->SerializeRton(context));
    RtSerializeContext noSerializer;
    EXPECT_FALSE(RtClass::StaticRtClass()->SerializeRton(noSerializer));
    EXPECT_TRUE(stream.GetOwnedBytes().empty());
}

// The reflection layer's entry point, as a test double that records its call.
struct ReflectionCall {
    Reflection::RClass* type = nullptr;
    RtObject* object = nullptr;
    RtonSerializer* serializer = nullptr;
    // A copy, since the caller's string need not live longer than the call.
    std::string memberName;
    const void* passThrough = nullptr;
    int calls = 0;
};
// Global because RecordingReflection is a free function and has no object of its own to record
// into.
ReflectionCall gCall;

bool RecordingReflection(Reflection::RClass* type, RtObject* object, RtonSerializer& serializer,
                         const std::string& memberName, const void* passThrough)
{
    gCall.type = type;
    gCall.object = object;
    gCall.serializer = &serializer;
    gCall.memberName = memberName;
    gCall.passThrough = passThrough;
    ++gCall.calls;
    return true;
}

TEST_F(RtClassSerializeTest, DefaultSerializationNeedsAReflectionTypeOnTheClassChain)
{
    // Clears what an earlier run may have recorded, so the call count starts at 0.
    gCall = ReflectionCall();
    Dog rex;
    EXPECT_FALSE(rex.SerializeRton(context));  // no reflection type anywhere
    EXPECT_TRUE(stream.GetOwnedBytes().empty());

    RtObject::SetReflectionSerializer(&RecordingReflection);
    // Both halves are needed: the function is installed now, but no class from Dog up to RtObject
    // has a reflection type.
    EXPECT_FALSE(rex.SerializeRton(context));  // still none linked
    EXPECT_EQ(gCall.calls, 0);

    // A type on the super class serves the derived class.
    auto* fakeType = reinterpret_cast<Reflection::RClass*>(&gCall);  // only its address is handed on
    // Set on Animal only; Dog's own stays null, so the search must climb one step to find it.
    Animal::StaticRtClass()->mReflectionType = fakeType;
    int token = 0;
    context.mMemberName = "pet";
    // Any address will do; the test checks that the same pointer arrives unchanged.
    context.mPassThrough = &token;
    EXPECT_TRUE(rex.SerializeRton(context));
    EXPECT_EQ(gCall.calls, 1);
    EXPECT_EQ(gCall.type, fakeType);
    EXPECT_EQ(gCall.object, &rex);
    EXPECT_EQ(gCall.serializer, &serializer);
    EXPECT_EQ(gCall.memberName, "pet");
    EXPECT_EQ(gCall.passThrough, &token);

    // Without a reflection layer installed nothing can be done.
    RtObject::SetReflectionSerializer(nullptr);
    EXPECT_FALSE(rex.SerializeRton(context));
    EXPECT_EQ(gCall.calls, 1);
    // The class object outlives this test, so the fake type must be taken off before anything
    // treats it as a real one.
    Animal::StaticRtClass()->mReflectionType = nullptr;
}

}  // namespace rt_class_test
