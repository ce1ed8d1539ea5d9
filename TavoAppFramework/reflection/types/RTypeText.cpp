// Display texts of values, by type. Nothing here fails: what cannot be shown
// comes out as a placeholder between question marks.

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/types/MemberValue.h"
#include "TavoAppFramework/reflection/types/RAttribute.h"
#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/RCustomType.h"
#include "TavoAppFramework/reflection/types/REnum.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"
#include "TavoAppFramework/reflection/types/RReferenceType.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"
#include "TavoAppFramework/reflection/types/RVectorAccessor.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace Reflection {

namespace {

// Set while the elements of an outermost array are printed: pointers inside
// arrays print "(&)" instead of their address.
bool gInsideArray = false;

// A C string that starts at `text`, read no further than `limit` characters
// when a limit is known (elements of a fixed array need not be terminated).
std::string BoundedNarrow(const char* text, std::size_t limit)
{
    // Stops at the first NUL or at the limit, whichever comes first. Four characters "abcd"
    // without a terminator and a limit of 4 give "abcd"; a limit of 0 gives an empty text.
    return std::string(text, strnlen(text, limit));
}

std::wstring BoundedWide(const wchar_t* text, std::size_t limit)
{
    std::size_t length = 0;
    // The limit is tested before the character is read; the other order would read one character
    // past a full array.
    while (length < limit && text[length] != L'\0')
        ++length;
    return std::wstring(text, length);
}

// The largest size_t stands for "no limit known". ElementsToString also compares against it, so
// that it does not subtract from it.
constexpr std::size_t kUnbounded = static_cast<std::size_t>(-1);

}  // namespace

std::string RSimpleType::InstanceToString(const void* instance) const
{
    switch (mCode) {
    case kVarArgs:
        return "...";
    case kVoid:
        return "void";
    case kBool:
        return LoadMemberValue<uint8_t>(instance) != 0 ? "true" : "false";
    case kChar:
        return std::string(1, LoadMemberValue<char>(instance));
    case kWChar:
        // Four bytes are read here whatever mSize says, so the value must be at least that wide.
        return Tavo::WideToNarrowStringChecked(std::wstring(1, static_cast<wchar_t>(LoadMemberValue<uint32_t>(instance))));
    case kSignedInt:
        switch (mSize) {
        case 1:
            return Tavo::FormatString("%d", static_cast<int>(LoadMemberValue<int8_t>(instance)));
        case 2:
            return Tavo::FormatString("%d", static_cast<int>(LoadMemberValue<int16_t>(instance)));
        case 4:
            return Tavo::FormatString("%d", LoadMemberValue<int32_t>(instance));
        case 8:
            return Tavo::FormatString("%lld", static_cast<long long>(LoadMemberValue<int64_t>(instance)));
        default:
            return Tavo::FormatString("?STC_SInt%d?", static_cast<int>(mSize));
        }
    case kUnsignedInt:
        // Printed with a signed conversion: 4-byte values of 2^31 and more
        // come out negative, as every text consumer of these values expects.
        switch (mSize) {
        // One- and two-byte values widen to int first and stay positive: 255 prints as "255". A
        // 4-byte 4294967295 prints as "-1".
        case 1:
            return Tavo::FormatString("%d", static_cast<int>(LoadMemberValue<uint8_t>(instance)));
        case 2:
            return Tavo::FormatString("%d", static_cast<int>(LoadMemberValue<uint16_t>(instance)));
        case 4:
            return Tavo::FormatString("%d", static_cast<int32_t>(LoadMemberValue<uint32_t>(instance)));
        case 8:
            return Tavo::FormatString("%lld", static_cast<long long>(LoadMemberValue<uint64_t>(instance)));
        default:
            return Tavo::FormatString("?STC_UInt%d?", static_cast<int>(mSize));
        }
    case kFloat:
        if (mSize == 8)
            return Tavo::FormatString("%f", LoadMemberValue<double>(instance));
        if (mSize == 4)
            return Tavo::FormatString("%f", static_cast<double>(LoadMemberValue<float>(instance)));
        return Tavo::FormatString("?STC_Float%d?", static_cast<int>(mSize));
    case kHResult:
        return Tavo::FormatString("0x%08x", LoadMemberValue<uint32_t>(instance));
    default:
        return "?STC_Unknown?";
    }
}

std::string RReferenceType::InstanceToString(const void* instance) const
{
    // A value shows at most its first four elements.
    return ElementsToString(instance, 0, 4);
}

// Pointers and references are handled as a run of one element at their target, and arrays as a run
// that starts at `start`, so one loop prints them all. For an array of 10 with start 0 and maximum
// 4, four elements are printed, followed by ", ...".
std::string RReferenceType::ElementsToString(const void* instance, uint32_t start, uint32_t maximum) const
{
    std::string text;
    const unsigned char* first = nullptr;
    int64_t toPrint = 0;
    std::size_t charLimit = kUnbounded;   // characters readable from the first element on
    bool setFlag = false;

    if (mRefKind == kArray) {
        text = "[";
        // Just the outermost array sets the flag, and setFlag remembers that it must clear it. A
        // nested array that cleared it would make later pointers of the outer one print their
        // addresses. No path for arrays returns before the reset at the end, and a new early
        // return would have to reset the flag too.
        if (!gInsideArray) {
            gInsideArray = true;
            setFlag = true;
        }
        // Signed 64-bit arithmetic keeps a start beyond the end harmless: a count of 2 and a start
        // of 5 leave -3, the loop does not run and the text is "[]".
        const int64_t remaining = int64_t{mCount} - int64_t{start};
        toPrint = remaining < int64_t{maximum} ? remaining : int64_t{maximum};
        const uint32_t elementSize = mInner != nullptr ? mInner->mSize : 0;
        first = static_cast<const unsigned char*>(instance) + std::size_t{start} * elementSize;
        // Character elements are read as strings, which may run on to the end of the array but not
        // beyond it.
        charLimit = remaining > 0 ? static_cast<std::size_t>(remaining) : 0;
    } else if (mRefKind == kRef || mRefKind == kPointer) {
        // The value holds the address of its target, for references as well as pointers.
        const void* target = LoadMemberValue<const void*>(instance);
        if (target == nullptr)
            return "NULL";
        // A reference prints its target alone. The address is left to pointers, and only outside
        // arrays.
        if (mRefKind == kPointer) {
            if (gInsideArray)
                text += "(&)";
            else
                text += Tavo::FormatString("0x%llx -> ", static_cast<unsigned long long>(
                                                            reinterpret_cast<uintptr_t>(target)));
        }
        first = static_cast<const unsigned char*>(target);
        toPrint = 1;
    } else {
        return "?";
    }

    const uint32_t elementSize = mInner != nullptr ? mInner->mSize : 0;
    for (int64_t i = 0; i < toPrint; ++i) {
        if (i != 0)
            text += ", ";
        const unsigned char* element = first + static_cast<std::size_t>(i) * elementSize;
        // The room left shrinks with each step: in an array of 8 characters the third element may
        // read at most 6.
        const std::size_t limit = charLimit == kUnbounded ? kUnbounded : charLimit - static_cast<std::size_t>(i);
        if (mInner == nullptr) {
            text += "?";
        } else if (mInner->GetKind() == kSimple && static_cast<const RSimpleType*>(mInner)->mCode == RSimpleType::kChar) {
            // Behind a pointer or reference no limit is known, so the characters there must end in
            // a NUL.
            text += "\"" + BoundedNarrow(reinterpret_cast<const char*>(element), limit) + "\"";
        } else if (mInner->GetKind() == kSimple &&
                   static_cast<const RSimpleType*>(mInner)->mCode == RSimpleType::kWChar) {
            text += "\"" +
                    Tavo::WideToNarrowStringChecked(BoundedWide(reinterpret_cast<const wchar_t*>(element), limit)) +
                    "\"";
        } else if (mInner->GetKind() == kReference &&
                   static_cast<const RReferenceType*>(mInner)->mRefKind == kArray) {
            // A nested array shows one element at most, which keeps the text short: a row holding
            // 1, 2, 3 prints as "[1, ...]".
            text += static_cast<const RReferenceType*>(mInner)->ElementsToString(element, 0, 1);
        } else {
            // Pointer chains are followed through this call. For a pointer to void the inner type
            // prints "void" without reading the target.
            text += mInner->InstanceToString(element);
        }
    }

    if (mRefKind == kArray) {
        // Marks elements left out after the printed ones; those before `start` are not mentioned.
        if (int64_t{maximum} < int64_t{mCount} - int64_t{start})
            text += ", ...";
        text += "]";
        if (setFlag)
            gInsideArray = false;
    }
    return text;
}

std::string RFunctionType::InstanceToString(const void*) const
{
    return "?";
}

std::string RCustomType::InstanceToString(const void* instance) const
{
    switch (mCustomKind) {
    case kString:
        // The address must be that of a constructed std::string. Quotes inside the text are not
        // escaped.
        return "\"" + *static_cast<const std::string*>(instance) + "\"";
    case kWString:
        return "\"" + Tavo::WideToNarrowStringChecked(*static_cast<const std::wstring*>(instance)) + "\"";
    case kVector: {
        std::string text = "(std::vector<";
        text += mInner != nullptr ? mInner->GetTypeName(false) : std::string("FIXME_CUSTOMTYPE_STDVECTOR_NULLINNERTYPE");
        text += ">)";
        // The elements themselves are not printed. Three longs give "(std::vector<long>)(count =
        // 3)", and without an accessor the count is dropped.
        if (mAccessor != nullptr)
            text += Tavo::FormatString("(count = %d)", mAccessor->Count(instance));
        return text;
    }
    case kWeakPtr:
    case kStrongPtr:
        // Both hold the id at the start of the value.
        return static_cast<const Tavo::RtId*>(instance)->ToString();
    default:
        return "FIXME_UNKCUSTOM";
    }
}

std::string RNamedType::InstanceToString(const void*) const
{
    return "(" + mName + ")";
}

std::string RClassRef::InstanceToString(const void* instance) const
{
    // Resolving first gives the completion builder its turn before the target prints the value.
    RType* target = GetResolvedType();
    return target != nullptr ? target->InstanceToString(instance) : "?";
}

std::string REnumRef::InstanceToString(const void* instance) const
{
    RType* target = GetResolvedType();
    return target != nullptr ? target->InstanceToString(instance) : "?";
}

std::string RClass::InstanceToString(const void* instance) const
{
    // A class chooses its own text through this attribute, whose value is the name of a method to
    // call. Without the attribute, or if the method is not found, the text is empty.
    const RAttribute* attribute = mAllAttributes.Find("ToStringMethod");
    if (attribute == nullptr)
        return std::string();
    const std::string methodName = attribute->mValue.ToString();
    const RMethod* method = mAllMethods.Find(methodName);
    if (methodName.empty() || method == nullptr)
        return std::string();

    // The method writes a NUL-terminated text of at most 255 characters.
    char buffer[256] = {};
    const auto pointerArg = [](const void* address) {
        RArg arg;
        arg.kind = RArg::kPointer;
        arg.payload = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
        return arg;
    };
    // The last argument tells the method how much room the buffer has, so it must change together
    // with the size of the buffer.
    RArg closing;
    closing.kind = RArg::kValue;
    closing.SetLowWord(256);

    std::vector<RArg> arguments;
    void* callInstance = const_cast<void*>(instance);
    // The number of declared arguments picks the call form. With three, the value is passed as the
    // first argument and there is no call instance; with two, the method runs on the value itself.
    // Other counts go to Invoke with an empty argument list.
    const std::size_t argumentTypes = method->mFunctionType != nullptr ? method->mFunctionType->mArgTypes.size() : 0;
    if (argumentTypes == 3) {
        arguments = {pointerArg(instance), pointerArg(buffer), closing};
        callInstance = nullptr;
    } else if (argumentTypes == 2) {
        arguments = {pointerArg(buffer), closing};
    }

    RArg result;
    // A failed call shows the class name in parentheses, which sets it apart from the empty text
    // of a class without a method.
    if (!method->Invoke(&result, callInstance, arguments))
        return "(" + mName + ")";
    // Ends the text even if the method filled all 256 bytes. The buffer starts zeroed, so a method
    // that writes nothing gives an empty text.
    buffer[sizeof buffer - 1] = '\0';
    return std::string(buffer);
}

}  // namespace Reflection
