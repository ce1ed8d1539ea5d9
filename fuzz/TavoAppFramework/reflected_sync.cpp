// fuzz-deps: tavo_reflection
// Arbitrary bytes read as an RTON file into a reflected object (scalars,
// text, fixed arrays, enumerations, a vector, nested objects and a curve
// property), and the first line of the input walked as a member path. Nothing
// may read or write outside the object, hang, or allocate beyond what the
// input justifies.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/core/curves/CurvedVal.h"
#include "TavoAppFramework/reflection/rton/RtonDocument.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/types/CurvedValReflection.h"
#include "TavoAppFramework/reflection/types/FrameworkTypes.h"
#include "TavoAppFramework/reflection/types/MemberOffset.h"
#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/RCustomType.h"
#include "TavoAppFramework/reflection/types/RReferenceType.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"
#include "TavoAppFramework/reflection/types/RSymbolDatabase.h"
#include "TavoAppFramework/reflection/types/RVectorAccessor.h"
#include "TavoAppFramework/reflection/types/SymbolBuilder.h"

namespace {

// Reads the input as an RTON file into one object through reflection data registered by hand,
// writes the object back out, then resolves the input's first line as a member path on it.
// TargetClass describes Target by offset, type and element count, so the two must change together.
// The class description is built once and shared by all runs, while the object is new in each.
// Writing and path resolution also run when reading does not start, and then see the default
// values. The one explicit trap is for a path that ends outside the object.
struct Target {
    int8_t mTiny = 0;
    uint16_t mShort = 0;
    int32_t mInt = 0;
    uint64_t mLong = 0;
    double mReal = 0;
    bool mFlag = false;
    std::string mText;
    std::wstring mWide;
    char mCode[6] = {};
    wchar_t mWideCode[3] = {};
    int32_t mGrid[2][3] = {};
    int32_t mMode = 0;
    int32_t mBits = 0;
    std::vector<int32_t> mList;
    Reflection::PointRecord mPoints[2];
    Tavo::CurvedVal mCurve;
};

Reflection::RClass* TargetClass()
{
    // The static initialiser registers the names once per process, on the first input; later
    // inputs reuse the same class.
    static Reflection::RClass* cls = [] {
        using namespace Reflection;
        CRefManualSymbolBuilder* b = RSymbolDatabase::GetInstance()->GetManualBuilder();
        b->RegisterEnum("FuzzMode", {{"A", 0}, {"B", 1}}, false);
        // Both enumerations are registered before the class, because its callback fetches them by
        // name. The largest value here, 0x40000000, is bit 30 and still fits the int32_t field.
        b->RegisterEnum("FuzzBits", {{"X", 1}, {"Y", 2}, {"Z", 0x40000000}}, true);
        RClass* target = b->RegisterClass(
            "FuzzTarget",
            [](IRefManualSymbolBuilder* b, RClass* cls) {
                RType* int32 = b->GetSimpleType(6, 4);
                RType* chr = b->GetSimpleType(4, 1);
                // The second argument of GetSimpleType matches the field's width in bytes, here 1
                // for int8_t.
                b->AddField(cls, "mTiny", TAVO_MEMBER_OFFSET(Target, mTiny), b->GetSimpleType(6, 1));
                b->AddField(cls, "mShort", TAVO_MEMBER_OFFSET(Target, mShort), b->GetSimpleType(7, 2));
                b->AddField(cls, "mInt", TAVO_MEMBER_OFFSET(Target, mInt), int32);
                b->AddField(cls, "mLong", TAVO_MEMBER_OFFSET(Target, mLong), b->GetSimpleType(7, 8));
                b->AddField(cls, "mReal", TAVO_MEMBER_OFFSET(Target, mReal), b->GetSimpleType(8, 8));
                b->AddField(cls, "mFlag", TAVO_MEMBER_OFFSET(Target, mFlag), b->GetSimpleType(3, 1));
                b->AddField(cls, "mText", TAVO_MEMBER_OFFSET(Target, mText), b->GetCustomType(0, chr, nullptr, false));
                b->AddField(cls, "mWide", TAVO_MEMBER_OFFSET(Target, mWide), b->GetCustomType(1, nullptr, nullptr, false));
                b->AddField(cls, "mCode", TAVO_MEMBER_OFFSET(Target, mCode), b->GetReferenceType(2, chr, 6));
                // The element is described as 4 bytes wide, which holds where wchar_t has 4 bytes,
                // as on Linux.
                b->AddField(cls, "mWideCode", TAVO_MEMBER_OFFSET(Target, mWideCode),
                            b->GetReferenceType(2, b->GetSimpleType(5, 4), 3));
                // Array types nest from the inside out: three int32 make a row, and two rows make
                // mGrid[2][3].
                b->AddField(cls, "mGrid", TAVO_MEMBER_OFFSET(Target, mGrid),
                            b->GetReferenceType(2, b->GetReferenceType(2, int32, 3), 2));
                b->AddField(cls, "mMode", TAVO_MEMBER_OFFSET(Target, mMode), b->GetNamedType("FuzzMode"));
                b->AddField(cls, "mBits", TAVO_MEMBER_OFFSET(Target, mBits), b->GetNamedType("FuzzBits"));
                // The accessor's element type must be that of mList, as it works on the real
                // std::vector.
                b->AddField(cls, "mList", TAVO_MEMBER_OFFSET(Target, mList),
                            b->GetCustomType(2, int32, new RStdVectorAccessor<int32_t>(), true));
                b->AddField(cls, "mPoints", TAVO_MEMBER_OFFSET(Target, mPoints), b->GetReferenceType(2, b->GetNamedType("Point"), 2));
                b->AddField(cls, "mCurve", TAVO_MEMBER_OFFSET(Target, mCurve), b->GetNamedType("CurvedVal"));
            },
            sizeof(Target), 0);
        b->CompleteClass(target);
        return target;
    }();
    return cls;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reflection::RClass* cls = TargetClass();

    // The whole input as a file: read the root object's "t" member, then
    // the root itself, into a target; write the result back out.
    Tavo::RtonDocument doc(data, size);
    Target target;
    if (doc.BeginReading()) {
        Tavo::RtonSyncContext reading;
        reading.mReader = &doc;
        reading.mReading = true;
        // The same object is filled twice, first from "t" and then from the root, so the second
        // pass also meets strings and a list that may already hold data.
        cls->SyncMembers(&target, &reading, "t", {});
        for (Reflection::RField* field : cls->mAllFields)
            field->mType->InstanceRtonSync(reinterpret_cast<unsigned char*>(&target) + field->mOffset, &reading,
                                           field->mName);
        // The text is thrown away; the conversion only has to cope with whatever values the input
        // left in the fields.
        for (Reflection::RField* field : cls->mAllFields)
            (void)field->mType->InstanceToString(reinterpret_cast<unsigned char*>(&target) + field->mOffset);
    }
    Tavo::RtonStream stream;
    Tavo::RtonWriter writer(&stream);
    writer.Reset();
    Tavo::RtonSyncContext writing;
    writing.mWriter = &writer;
    cls->SyncMembers(&target, &writing, "t", {});
    writer.Finish();

    // The first line as a member path.
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Without a newline find gives npos, and the whole input becomes the path; "mInt\nabc" gives
    // "mInt".
    std::string path = text.substr(0, text.find('\n'));
    // ResolvePath starts from this address and moves it to the member it finds.
    void* address = &target;
    Reflection::RType* type = nullptr;
    if (cls->ResolvePath(address, path, type) && type != nullptr) {
        const auto* begin = reinterpret_cast<unsigned char*>(&target);
        const auto* at = static_cast<unsigned char*>(address);
        // The whole value must fit, not just its start: a 4-byte member may end exactly at the
        // object's end, but one starting 2 bytes before it traps. An address in the list's heap
        // storage would trap too.
        if (at < begin || at + type->mSize > begin + sizeof(Target))
            __builtin_trap();   // a path must stay inside the object
    }
    return 0;
}
