/*
 * Resolves textual member paths against registered classes and calls registered methods through
 * delegates. The path tests register Cell and Board in a private database, then compare the
 * address and type that ResolvePath reaches with those of a real Board. The call tests register a
 * Counter class, wrap C++ functions in delegates and run them with Invoke, checking which object
 * changes. In both fixtures SetUp registers the classes before the test body uses them.
 */
#include "ReflectionTestSupport.h"

#include "TavoAppFramework/core/Delegate.h"
#include "TavoAppFramework/reflection/types/RVectorAccessor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace member_path_test {

using namespace Reflection;
using namespace ReflectionTest;

namespace {

struct Cell {
    int32_t mValue;
    float mWeight;
};

// Has one member of each shape a path can cross: a scalar, a fixed array of objects, a vector and
// a nested array.
struct Board {
    int32_t mId;
    Cell mCells[3];
    std::vector<Cell> mExtra;
    int32_t mGrid[2][2];
};

class MemberPathTest : public LocalDatabaseTest {
protected:
    void SetUp() override
    {
        cell = builder.RegisterClass(
            "Cell",
            [](IRefManualSymbolBuilder* b, RClass* cls) {
                // The type requested with (6, 4) reports its name as "long" and the one with (8,
                // 4) as "float"; the expected names in the tests rely on this.
                b->AddField(cls, "mValue", offsetof(Cell, mValue), b->GetSimpleType(6, 4));
                b->AddField(cls, "mWeight", offsetof(Cell, mWeight), b->GetSimpleType(8, 4));
                // Neither getter nor setter is given: path resolution only has to recognise the
                // name.
                b->AddProperty(cls, "Summary", b->GetSimpleType(6, 4), nullptr, nullptr);
            },
            sizeof(Cell), 0);
        board = builder.RegisterClass(
            "Board",
            [](IRefManualSymbolBuilder* b, RClass* cls) {
                RType* cellType = b->GetNamedType("Cell");
                RType* int32 = b->GetSimpleType(6, 4);
                b->AddField(cls, "mId", offsetof(Board, mId), int32);
                b->AddField(cls, "mCells", offsetof(Board, mCells), b->GetReferenceType(2, cellType, 3));
                // The accessor lets a path index a std::vector, whose elements lie outside the
                // Board and whose length is known only from the instance.
                b->AddField(cls, "mExtra", offsetof(Board, mExtra),
                            b->GetCustomType(2, cellType, new RStdVectorAccessor<Cell>(), true));
                // Built from the inside out: first two integers, then two of those rows. One index
                // therefore leaves the type "long[2]" and two leave "long".
                b->AddField(cls, "mGrid", offsetof(Board, mGrid),
                            b->GetReferenceType(2, b->GetReferenceType(2, int32, 2), 2));
            },
            sizeof(Board), 0);
        builder.CompleteClass(board);
        // Two elements make index 1 the last valid one and index 2 the first refused one.
        value.mExtra = {{100, 1.0f}, {200, 2.0f}};
    }

    // Resolves a path from the board; reports where it ended.
    bool Resolve(std::string path, void*& address, RType*& type, std::string* restOut = nullptr)
    {
        // Every resolution starts at the fixture's board, and the type is reset so that no result
        // of an earlier call remains.
        address = &value;
        type = nullptr;
        const bool ok = board->ResolvePath(address, path, type);
        // ResolvePath shortens the local copy of the path, so this hands out whatever part it left
        // unresolved.
        if (restOut != nullptr)
            *restOut = path;
        return ok;
    }

    RClass* cell = nullptr;
    RClass* board = nullptr;
    Board value{};
};

TEST_F(MemberPathTest, PathsReachNestedMembers)
{
    struct Case {
        const char* path;
        const void* address;
        const char* typeName;
    };
    // The expected addresses are taken from the live board. The one inside mExtra holds only while
    // the vector is not resized.
    const Case cases[] = {
        {"mId", &value.mId, "long"},
        {"mCells", &value.mCells, "Cell[3]"},
        {"mCells[2]", &value.mCells[2], "Cell"},
        {"mCells[1].mWeight", &value.mCells[1].mWeight, "float"},
        {"mGrid[1][0]", &value.mGrid[1][0], "long"},
        {"mGrid[1]", &value.mGrid[1], "long[2]"},
        {"mExtra[1].mValue", &value.mExtra[1].mValue, "long"},
    };
    for (const Case& c : cases) {
        void* address = nullptr;
        RType* type = nullptr;
        EXPECT_TRUE(Resolve(c.path, address, type)) << c.path;
        // For "mCells[1].mWeight" the walk adds one Cell of 8 bytes and then 4 for mWeight, ending
        // 12 bytes past the start of mCells.
        EXPECT_EQ(address, c.address) << c.path;
        ASSERT_NE(type, nullptr) << c.path;
        EXPECT_EQ(type->GetTypeName(false), c.typeName) << c.path;
    }
}

TEST_F(MemberPathTest, MalformedOrOutOfRangePathsAreRefused)
{
    const char* refused[] = {
        "mCells[3]",    // one past the end
        "mCells[-1]",
        "mCells[1",     // no closing bracket
        "mCells[1]]",   // a stray bracket names no member
        "mId.mValue",   // a scalar has no members
        "mId[0]",
        "mExtra[2]",    // past the vector's current size
        "mGrid[0][2]",
        "[0]",
        "",
        ".mId",
    };
    for (const char* path : refused) {
        void* address = nullptr;
        RType* type = nullptr;
        // Only the result is checked, because a refused path may already have moved the address.
        EXPECT_FALSE(Resolve(path, address, type)) << path;
    }
}

TEST_F(MemberPathTest, UnknownNamesClearThePathButPropertyNamesKeepIt)
{
    void* address = nullptr;
    RType* type = nullptr;
    std::string rest;
    // The first name is unknown, so the whole rest is dropped, including the valid-looking
    // ".mValue".
    EXPECT_FALSE(Resolve("mNothing.mValue", address, type, &rest));
    EXPECT_EQ(rest, "");
    EXPECT_FALSE(Resolve("mCells[0].Summary", address, type, &rest));
    // The remaining name together with the address of the cell is what a caller needs to go on
    // with the property.
    EXPECT_EQ(rest, "Summary");
    EXPECT_EQ(address, &value.mCells[0]);   // moved as far as it got
}

TEST_F(MemberPathTest, ScalarAndUnresolvedTypesHaveNoPaths)
{
    int32_t scalar = 0;
    void* address = &scalar;
    RType* type = nullptr;
    std::string path = "[0]";
    EXPECT_FALSE(Int32()->ResolvePath(address, path, type));
    EXPECT_FALSE(PointerTo(Int32())->ResolvePath(address, path, type));
    EXPECT_FALSE(builder.GetNamedType("Unknown")->ResolvePath(address, path, type));
    // A vector type without an accessor has no means of reaching its elements, so it refuses an
    // index too.
    EXPECT_FALSE(builder.GetCustomType(RCustomType::kVector, Float(), nullptr, false)->ResolvePath(address, path, type));
    // None of the four refusals may move the address, as no step of the path was taken.
    EXPECT_EQ(address, &scalar);
}

// ---- method calls ------------------------------------------------------------

struct Counter {
    int32_t total = 0;
    void Add(int32_t amount) { total += amount; }
};

// Doubling the amount makes calls through this function distinguishable from Counter::Add: 4 adds
// 8 here and 4 there.
void AddTwice(Counter* counter, int32_t amount)
{
    counter->Add(2 * amount);
}

RArg ValueArg(int64_t value)
{
    RArg arg;
    arg.kind = RArg::kValue;
    // The cast keeps the bit pattern, so a negative value travels as its 64-bit two's complement
    // form.
    arg.payload = static_cast<uint64_t>(value);
    return arg;
}

class MethodCallTest : public LocalDatabaseTest {
protected:
    void SetUp() override
    {
        // No member callback is passed; the tests add their methods directly to the class.
        cls = builder.RegisterClass("Counter", nullptr, sizeof(Counter), 0);
        // The object type is given separately, so the parameter list names only the integer and
        // not the instance.
        onObject = builder.GetFunctionType(RFunctionType::kThisCall, cls, Void(), {Int32()});
    }
    RClass* cls = nullptr;
    RFunctionType* onObject = nullptr;
};

TEST_F(MethodCallTest, MemberFunctionsRunOnTheGivenInstance)
{
    Counter boundTo, target;
    // Bound to one counter but invoked on another, so the totals show which object the call really
    // reached.
    Tavo::Delegate1<int32_t> add(&boundTo, &Counter::Add);
    RMethod* method = builder.AddMethod(cls, "Add", &add, onObject, false);
    builder.CompleteClass(cls);
    EXPECT_NE(method->mFlags & RMethod::kObjectCallable, 0u);

    RArg result;
    // A preset kind that differs from kNoValue proves that Invoke writes the result record even
    // for a void function.
    result.kind = 99;
    EXPECT_TRUE(method->Invoke(&result, &target, {ValueArg(5)}));
    EXPECT_EQ(target.total, 5);
    EXPECT_EQ(boundTo.total, 0);
    EXPECT_EQ(result.kind, RArg::kNoValue);
    EXPECT_EQ(result.LowWord(), 0u);
    // The delegate is bound to its own object again afterwards.
    add(1);
    EXPECT_EQ(boundTo.total, 1);

    // Without an instance it stays on the object it was bound to.
    EXPECT_TRUE(method->Invoke(&result, nullptr, {ValueArg(3)}));
    // The direct call above left 1, and this one adds 3.
    EXPECT_EQ(boundTo.total, 4);
}

TEST_F(MethodCallTest, FreeFunctionsStandingForMethodsTakeTheInstanceFirst)
{
    Counter target;
    // The delegate has two parameters while the registered type lists one: Invoke supplies the
    // instance as the first, and the argument list starts at the second.
    Tavo::Delegate2<Counter*, int32_t> addTwice(&AddTwice);
    RMethod* method = builder.AddMethod(cls, "AddTwice", &addTwice, onObject, false);
    // A null result pointer is accepted when the caller has no use for the return value.
    EXPECT_TRUE(method->Invoke(nullptr, &target, {ValueArg(4)}));
    EXPECT_EQ(target.total, 8);
}

TEST_F(MethodCallTest, CallsNeedAnInvokerAndToleratePoorArgumentLists)
{
    RMethod* none = builder.AddMethod(cls, "None", nullptr, onObject, false);
    Counter target;
    // With no delegate there is nothing to run, so Invoke reports false.
    EXPECT_FALSE(none->Invoke(nullptr, &target, {ValueArg(1)}));

    // Fewer records than the delegate has parameters: the missing ones read
    // as zero instead of past the end of the list.
    Tavo::Delegate2<Counter*, int32_t> addTwice(&AddTwice);
    RMethod* method = builder.AddMethod(cls, "AddTwice", &addTwice, onObject, false);
    EXPECT_TRUE(method->Invoke(nullptr, &target, {}));
    // The instance is still passed, and the missing amount counts as 0, so 2 * 0 is added.
    EXPECT_EQ(target.total, 0);

    // A completed class lists free functions without an object type as
    // callable without an object.
    Tavo::Delegate2<Counter*, int32_t> staticAdd(&AddTwice);
    RMethod* free = builder.AddMethod(cls, "Static", &staticAdd,
                                      builder.GetFunctionType(RFunctionType::kCdecl, nullptr, Void(), {Int32(), Int32()}),
                                      false);
    builder.CompleteClass(cls);
    EXPECT_NE(free->mFlags & RMethod::kStaticCallable, 0u);
    // A method without a delegate gets neither flag, even after the class is completed.
    EXPECT_EQ(none->mFlags & (RMethod::kStaticCallable | RMethod::kObjectCallable), 0u);
    RArg self;
    // With no instance given to Invoke, the counter travels as an ordinary first argument, its
    // address stored in the payload.
    self.kind = RArg::kPointer;
    self.payload = reinterpret_cast<uintptr_t>(&target);
    EXPECT_TRUE(free->Invoke(nullptr, nullptr, {self, ValueArg(10)}));
    // The total was still 0 after the call without arguments, so 2 * 10 gives 20.
    EXPECT_EQ(target.total, 20);
}

}  // namespace

}  // namespace member_path_test
