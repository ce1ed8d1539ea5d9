// Names of reflection types. Where something cannot be named the text holds a
// "FIXME_" placeholder instead.

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/reflection/types/RCustomType.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"
#include "TavoAppFramework/reflection/types/RNamedType.h"
#include "TavoAppFramework/reflection/types/RReferenceType.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"

namespace Reflection {

namespace {

// Builds C++-like names by recursion: a wrapping type asks its inner type for a name, passing
// withConst on, and adds its own decoration. Missing inner types and unknown codes become
// placeholder text, so a name always comes back. The names are for display and do not identify a
// type: a one-byte signed integer and a kChar are both "char".
std::string IntegerName(uint32_t size)
{
    switch (size) {
    case 1:
        return "char";
    case 2:
        return "short";
    case 4:
        return "long";
    case 8:
        return "__int64";
    default:
        return Tavo::FormatString("FIXME_UNKINT%d", static_cast<int>(size));
    }
}

std::string CallKindName(uint32_t callKind)
{
    switch (callKind) {
    case RFunctionType::kThisCall:
        return "thiscall";
    case RFunctionType::kCdecl:
        return "cdecl";
    case RFunctionType::kStdCall:
        return "stdcall";
    case RFunctionType::kFastCall:
        return "fastcall";
    case RFunctionType::kSysCall:
        return "syscall";
    case RFunctionType::kDelegate:
        return "delegate";
    default:
        return "FIXME_FUNCTYPE_UNKCALLTYPE";
    }
}

std::string NameOr(const RType* type, bool withConst, const char* placeholder)
{
    return type != nullptr ? type->GetTypeName(withConst) : std::string(placeholder);
}

}  // namespace

std::string RSimpleType::GetTypeName(bool withConst) const
{
    std::string name = (withConst && IsConst()) ? "const " : "";
    switch (mCode) {
    case kVarArgs:
        return name + "...";
    case kVoid:
        return name + "void";
    case kBool:
        return name + "bool";
    case kChar:
        return name + "char";
    case kWChar:
        return name + "wchar_t";
    case kSignedInt:
        return name + IntegerName(mSize);
    // The sign comes from the code and the width from mSize, so an unsigned integer of 8 bytes is
    // "unsigned __int64".
    case kUnsignedInt:
        return name + "unsigned " + IntegerName(mSize);
    case kFloat:
        if (mSize == 4)
            return name + "float";
        if (mSize == 8)
            return name + "double";
        return name + Tavo::FormatString("FIXME_UNKFLT%d", static_cast<int>(mSize));
    case kHResult:
        return name + "HRESULT";
    default:
        // The size, not the code: that is what tells unknown scalars apart.
        return name + Tavo::FormatString("FIXME_UNK%d", static_cast<int>(mSize));
    }
}

std::string RReferenceType::GetTypeName(bool withConst) const
{
    // The inner name comes first, so nesting reads from the inside out. An array of 2 arrays of 3
    // floats is "float[3][2]", the reverse of the order in a C declaration.
    std::string name = NameOr(mInner, withConst, "FIXME_REFTYPE_NULLINNERTYPE");
    if (withConst && IsConst())
        name += " const ";
    switch (mRefKind) {
    case kRef:
        return name + "&";
    case kPointer:
        return name + "*";
    case kArray:
        name += "[";
        // A count of 0 prints as "[]".
        if (mCount != 0)
            name += Tavo::FormatString("%u", mCount);
        return name + "]";
    default:
        return name + "FIXME_UNKREF";
    }
}

std::string RFunctionType::GetTypeName(bool withConst) const
{
    std::string name;
    // The adjustment is printed whenever it is non-zero, even if withConst is false or there is no
    // this type.
    if (mThisAdjustment != 0)
        name += Tavo::FormatString("thisadj(%d) ", mThisAdjustment);
    if (withConst && IsConst())
        name += "const ";
    // A this type selects the method form. A thiscall method of Foo that returns void and takes a
    // 4-byte signed integer and a float reads "method<Foo, void, thiscall>(long, float)"; a cdecl
    // function without arguments reads "function<void, cdecl>()".
    if (mThisType != nullptr)
        name += "method<" + mThisType->GetTypeName(withConst) + ", ";
    else
        name += "function<";
    name += NameOr(mReturnType, withConst, "FIXME_FUNCTYPE_NULLRETTYPE");
    name += ", " + CallKindName(mCallKind) + ">(";
    for (std::size_t i = 0; i < mArgTypes.size(); ++i) {
        if (i != 0)
            name += ", ";
        name += NameOr(mArgTypes[i], withConst, "FIXME_FUNCTYPE_NULLARGTYPE");
    }
    return name + ")";
}

std::string RCustomType::GetTypeName(bool withConst) const
{
    std::string name = (withConst && IsConst()) ? "const " : "";
    switch (mCustomKind) {
    case kString:
        return name + "std::string";
    case kWString:
        return name + "std::wstring";
    case kVector:
        return name + "std::vector<" + NameOr(mInner, withConst, "FIXME_CUSTOMTYPE_STDVECTOR_NULLINNERTYPE") + ">";
    case kWeakPtr:
        // A weak pointer without an inner type is named as the bare id it holds, while a strong
        // one falls back to RtObject as its inner name.
        return mInner != nullptr ? name + "RtWeakPtr<" + mInner->GetTypeName(withConst) + ">" : name + "RtId";
    case kStrongPtr:
        return name + "RtStrongPtr<" + NameOr(mInner, withConst, "RtObject") + ">";
    default:
        return name + "FIXME_UNKCUSTOM";
    }
}

std::string RNamedType::GetTypeName(bool withConst) const
{
    std::string name = (withConst && IsConst()) ? "const " : "";
    // An empty name gets a placeholder, so enclosing names still show that something stood here.
    return name + (mName.empty() ? std::string("FIXME_NAMEDTYPE_NONAME") : mName);
}

}  // namespace Reflection
