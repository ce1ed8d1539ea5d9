// Reading and writing values of reflection types as RTON. One operation
// serves both directions; the context's reading flag chooses.

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/reflection/rton/RtonDocument.h"
#include "TavoAppFramework/reflection/rton/RtonSmallValues.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/runtime/RtStrongPtr.h"
#include "TavoAppFramework/reflection/types/MemberValue.h"
#include "TavoAppFramework/reflection/types/RCustomType.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"
#include "TavoAppFramework/reflection/types/RNamedType.h"
#include "TavoAppFramework/reflection/types/RReferenceType.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"
#include "TavoAppFramework/reflection/types/RVectorAccessor.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace Reflection {

namespace {

// Moves values between memory and RTON, with the type deciding how the bytes at the given address
// are treated. Each operation asks CanRead or CanWrite for the direction and then uses the
// context's reader or writer. Arrays and vectors open an array under the member name, sync their
// elements through the inner type with empty names, and close it again. Class and enum references
// pass the call on to their resolved type. A false result means that the type, value or context
// did not allow the operation; containers do not pass on the results of their elements.
bool CanRead(const Tavo::RtonSyncContext* context)
{
    return context != nullptr && context->mReading && context->mReader != nullptr;
}

// Excludes CanRead, since the two need opposite values of mReading. Both are false for a null
// context or when the needed reader or writer is missing.
bool CanWrite(const Tavo::RtonSyncContext* context)
{
    return context != nullptr && !context->mReading && context->mWriter != nullptr;
}

bool IsCharType(const RType* type, uint32_t code)
{
    // The kind is tested before the cast, as mCode exists in simple types only.
    return type != nullptr && type->GetKind() == RType::kSimple && static_cast<const RSimpleType*>(type)->mCode == code;
}

// Returns true in every case, since a value that has no RTON form is written as a placeholder
// text. ReadSimple refuses those same types, so such a member can be written but not read back.
bool WriteSimple(const RSimpleType& type, const void* instance, Tavo::RtonWriter& writer, const std::string& name)
{
    switch (type.mCode) {
    case RSimpleType::kVarArgs:
        writer.WriteCString(name, "...", false);
        return true;
    case RSimpleType::kVoid:
        writer.WriteCString(name, "void", false);
        return true;
    case RSimpleType::kBool:
        // Any non-zero byte is true; only the two bool tags may reach the file.
        writer.WriteBool(name, LoadMemberValue<uint8_t>(instance) != 0);
        return true;
    case RSimpleType::kChar:
        // The character is sign-extended before it is written: the byte 0xFF goes out as
        // 4294967295. ReadSimple keeps the low byte, which gives 0xFF again.
        writer.WriteUInt32(name, static_cast<uint32_t>(static_cast<int32_t>(LoadMemberValue<signed char>(instance))));
        return true;
    case RSimpleType::kWChar:
    case RSimpleType::kHResult:
        // Both codes take four bytes from the value, whatever mSize says, and ReadSimple stores
        // four bytes in the same way.
        writer.WriteUInt32(name, LoadMemberValue<uint32_t>(instance));
        return true;
    case RSimpleType::kSignedInt:
        switch (type.mSize) {
        case 1:
            WriteRtonInt8(writer, name, LoadMemberValue<int8_t>(instance));
            return true;
        case 2:
            WriteRtonInt16(writer, name, LoadMemberValue<int16_t>(instance));
            return true;
        case 4:
            writer.WriteInt32(name, LoadMemberValue<int32_t>(instance));
            return true;
        case 8:
            writer.WriteInt64(name, LoadMemberValue<int64_t>(instance));
            return true;
        default:
            // The placeholder carries the size, so a 3-byte integer leaves "?STC_SInt3?" in the
            // output.
            writer.WriteString(name, Tavo::FormatString("?STC_SInt%d?", static_cast<int>(type.mSize)), false);
            return true;
        }
    case RSimpleType::kUnsignedInt:
        switch (type.mSize) {
        case 1:
            WriteRtonUInt8(writer, name, LoadMemberValue<uint8_t>(instance));
            return true;
        case 2:
            WriteRtonUInt16(writer, name, LoadMemberValue<uint16_t>(instance));
            return true;
        case 4:
            writer.WriteUInt32(name, LoadMemberValue<uint32_t>(instance));
            return true;
        case 8:
            writer.WriteUInt64(name, LoadMemberValue<uint64_t>(instance));
            return true;
        default:
            writer.WriteString(name, Tavo::FormatString("?STC_UInt%d?", static_cast<int>(type.mSize)), false);
            return true;
        }
    case RSimpleType::kFloat:
        if (type.mSize == 8)
            WriteRtonDouble(writer, name, LoadMemberValue<double>(instance));
        else if (type.mSize == 4)
            WriteRtonFloat(writer, name, LoadMemberValue<float>(instance));
        else
            writer.WriteString(name, Tavo::FormatString("?STC_Float%d?", static_cast<int>(type.mSize)), false);
        return true;
    default:
        writer.WriteString(name, "?STC_Unknown?", false);
        return true;
    }
}

bool ReadSimple(const RSimpleType& type, void* instance, Tavo::RtonDocument& reader, const std::string& name)
{
    // Refuse what cannot be stored before touching the cursor.
    switch (type.mCode) {
    case RSimpleType::kBool:
    case RSimpleType::kChar:
    case RSimpleType::kWChar:
    case RSimpleType::kHResult:
        break;
    case RSimpleType::kSignedInt:
    case RSimpleType::kUnsignedInt:
        // The store below treats every size other than 1, 2 and 8 as 4 bytes. Without this test a
        // 3-byte value would have a fourth byte written behind it.
        if (type.mSize != 1 && type.mSize != 2 && type.mSize != 4 && type.mSize != 8)
            return false;
        break;
    case RSimpleType::kFloat:
        // Likewise, the store below takes any size but 8 for a 4-byte float.
        if (type.mSize != 4 && type.mSize != 8)
            return false;
        break;
    default:
        return false;
    }

    const uint32_t pos = reader.LocateValue(name);   // 0 when absent: reads as zero
    switch (type.mCode) {
    case RSimpleType::kBool:
        // Stores exactly 1 or 0, so a byte such as 2 that was written as true comes back as 1.
        StoreMemberValue<uint8_t>(instance, reader.GetBool(pos, false) ? 1 : 0);
        return true;
    case RSimpleType::kChar:
        StoreMemberValue<uint8_t>(instance, static_cast<uint8_t>(reader.GetUInt32(pos, 0)));
        return true;
    case RSimpleType::kWChar:
    case RSimpleType::kHResult:
        StoreMemberValue<uint32_t>(instance, reader.GetUInt32(pos, 0));
        return true;
    case RSimpleType::kSignedInt:
        if (type.mSize == 8) {
            StoreMemberValue<int64_t>(instance, reader.GetInt64(pos, 0));
        } else {
            // The smaller sizes share one 32-bit read and are then cut down without a range check:
            // 200 read into a signed byte becomes -56.
            const int32_t value = reader.GetInt32(pos, 0);
            if (type.mSize == 1)
                StoreMemberValue<int8_t>(instance, static_cast<int8_t>(value));
            else if (type.mSize == 2)
                StoreMemberValue<int16_t>(instance, static_cast<int16_t>(value));
            else
                StoreMemberValue<int32_t>(instance, value);
        }
        return true;
    case RSimpleType::kUnsignedInt:
        if (type.mSize == 8) {
            StoreMemberValue<uint64_t>(instance, reader.GetUInt64(pos, 0));
        } else {
            // Cut down in the same way: 300 read into an unsigned byte becomes 44, which is 300 -
            // 256.
            const uint32_t value = reader.GetUInt32(pos, 0);
            if (type.mSize == 1)
                StoreMemberValue<uint8_t>(instance, static_cast<uint8_t>(value));
            else if (type.mSize == 2)
                StoreMemberValue<uint16_t>(instance, static_cast<uint16_t>(value));
            else
                StoreMemberValue<uint32_t>(instance, value);
        }
        return true;
    case RSimpleType::kFloat:
        if (type.mSize == 8)
            StoreMemberValue<double>(instance, reader.GetDouble(pos, 0.0));
        else
            StoreMemberValue<float>(instance, reader.GetFloat(pos, 0.0f));
        return true;
    default:
        return false;
    }
}

}  // namespace

bool RSimpleType::InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const
{
    if (CanRead(context))
        return ReadSimple(*this, instance, *context->mReader, memberName);
    if (CanWrite(context))
        return WriteSimple(*this, instance, *context->mWriter, memberName);
    // Reached when the context is null or lacks the reader or writer its direction needs.
    return false;
}

bool RReferenceType::InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context,
                                      const std::string& memberName) const
{
    if (CanWrite(context)) {
        Tavo::RtonWriter& writer = *context->mWriter;
        // An array value is its own storage, while a pointer or reference value holds the address
        // of what is to be written.
        const void* target = mRefKind == kArray ? instance : LoadMemberValue<const void*>(instance);
        // A null pointer writes nothing at all, not even the name.
        if (target == nullptr)
            return false;
        // A fixed character array need not be terminated: never read past it.
        const std::size_t limit = mRefKind == kArray ? mCount : static_cast<std::size_t>(-1);
        // Character types are tested before the general array case, so a character array becomes
        // one text and not a list of numbers. This is also the one form in which the target of a
        // pointer or reference is written.
        if (IsCharType(mInner, RSimpleType::kWChar)) {
            const auto* text = static_cast<const wchar_t*>(target);
            std::size_t length = 0;
            while (length < limit && text[length] != L'\0')
                ++length;
            writer.WriteWString(memberName, std::wstring(text, length), false);
            return true;
        }
        if (IsCharType(mInner, RSimpleType::kChar)) {
            const auto* text = static_cast<const char*>(target);
            writer.WriteString(memberName, std::string(text, strnlen(text, limit)), false);
            return true;
        }
        if (mRefKind != kArray || mInner == nullptr)
            return false;
        // The count is declared before the elements, and the loop makes one call for each of them.
        writer.BeginArray(memberName, mCount, 0xFD);
        auto* element = static_cast<unsigned char*>(instance);
        // Elements are mInner->mSize bytes apart, so that size must be the real stride: three
        // 8-byte elements are taken at offsets 0, 8 and 16.
        for (uint32_t i = 0; i < mCount; ++i, element += mInner->mSize)
            mInner->InstanceRtonSync(element, context, std::string());
        writer.EndArray();
        return true;
    }

    // Reading fills storage that already exists. Behind a pointer or reference the room is
    // unknown, so both are refused, even for the texts that can be written.
    if (!CanRead(context) || mRefKind != kArray || mInner == nullptr)
        return false;
    Tavo::RtonDocument& reader = *context->mReader;
    if (IsCharType(mInner, RSimpleType::kWChar)) {
        const std::wstring text = reader.ValueToWText(reader.LocateValue(memberName), std::wstring());
        auto* out = static_cast<wchar_t*>(instance);
        // Runs over the whole array and not just over the text, so a shorter text also clears the
        // characters left from the old value.
        for (uint32_t i = 0; i < mCount; ++i)
            out[i] = i < text.size() ? text[i] : L'\0';
        return true;
    }
    if (IsCharType(mInner, RSimpleType::kChar)) {
        const std::string text = reader.ValueToText(reader.LocateValue(memberName), std::string());
        auto* out = static_cast<char*>(instance);
        // "hi" read into 4 characters gives 'h', 'i' and two NULs. "abcdef" is cut to "abcd" with
        // no terminator, which is why writing and printing such an array are bounded by its count.
        for (uint32_t i = 0; i < mCount; ++i)
            out[i] = i < text.size() ? text[i] : '\0';
        return true;
    }
    uint32_t stored = 0;
    if (!reader.EnterArray(memberName, stored))
        return true;   // not an array: nothing read
    // The smaller count wins. Five stored elements fill an array of 3 and the rest are skipped;
    // two stored elements leave the third with its old value.
    const uint32_t count = stored < mCount ? stored : mCount;
    auto* element = static_cast<unsigned char*>(instance);
    for (uint32_t i = 0; i < count; ++i, element += mInner->mSize)
        mInner->InstanceRtonSync(element, context, std::string());
    // Matches the successful EnterArray above. Without it, the members that follow would be looked
    // up inside this array.
    reader.Leave();
    return true;
}

bool RFunctionType::InstanceRtonSync(void*, Tavo::RtonSyncContext* context, const std::string& memberName) const
{
    if (!CanWrite(context))
        return false;
    // A function type has no value to store, so a fixed text takes its place and reading is
    // refused.
    context->mWriter->WriteString(memberName, "???RType::InstanceRtonSync???", false);
    return true;
}

bool RCustomType::InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const
{
    // Once the check below has passed, a false `reading` means that writing is possible, so the
    // cases need just this one flag.
    const bool reading = CanRead(context);
    if (!reading && !CanWrite(context))
        return false;
    switch (mCustomKind) {
    case kString: {
        // The address must hold a constructed string, because the assignment below works on the
        // existing object.
        auto& value = *static_cast<std::string*>(instance);
        if (reading)
            value = context->mReader->ValueToText(context->mReader->LocateValue(memberName), std::string());
        else
            context->mWriter->WriteString(memberName, value, false);
        return true;
    }
    case kWString: {
        auto& value = *static_cast<std::wstring*>(instance);
        if (reading)
            value = context->mReader->ValueToWText(context->mReader->LocateValue(memberName), std::wstring());
        else
            context->mWriter->WriteWString(memberName, value, false);
        return true;
    }
    case kVector: {
        // The accessor finds the elements and the inner type syncs them, so neither can be
        // missing.
        if (mAccessor == nullptr || mInner == nullptr)
            return false;
        if (!reading) {
            const int32_t count = mAccessor->Count(instance);
            const uint32_t written = count > 0 ? static_cast<uint32_t>(count) : 0u;
            context->mWriter->BeginArray(memberName, written, 0xFD);
            for (uint32_t i = 0; i < written; ++i) {
                if (void* element = mAccessor->Element(instance, static_cast<int32_t>(i)))
                    mInner->InstanceRtonSync(element, context, std::string());
                else
                    context->mWriter->WriteUInt32(std::string(), 0);  // keep the declared count
            }
            context->mWriter->EndArray();
            return true;
        }
        // If the count is still 0 after the call, the vector is emptied. A fixed array differs
        // here: it keeps its old elements when no array is found.
        uint32_t stored = 0;
        const bool entered = context->mReader->EnterArray(memberName, stored);
        // The stored count is bounded by the document, which holds every element.
        const int32_t count = stored > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(stored);
        // Resizing comes before any element address is taken, because growing a vector may move
        // its elements. Elements already present are kept and then read over, not reset first.
        mAccessor->Resize(instance, count);
        for (int32_t i = 0; i < count; ++i) {
            if (void* element = mAccessor->Element(instance, i))
                mInner->InstanceRtonSync(element, context, std::string());
        }
        // Leave may only follow an EnterArray that succeeded; otherwise the reader would step out
        // of the enclosing level.
        if (entered)
            context->mReader->Leave();
        return true;
    }
    case kWeakPtr: {
        auto& id = *static_cast<Tavo::RtId*>(instance);
        // A default-made id is the fallback when the document gives none, so the old id is not
        // kept.
        if (reading)
            id.Assign(context->mReader->GetRtId(context->mReader->LocateValue(memberName), Tavo::RtId()));
        else
            context->mWriter->WriteRtId(memberName, id);
        return true;
    }
    case kStrongPtr: {
        auto& pointer = *static_cast<Tavo::RtStrongPtr*>(instance);
        if (reading) {
            // Through the pointer's own assignment, so that the reference it
            // holds moves to the new object instead of being lost.
            pointer = Tavo::RtStrongPtr(
                context->mReader->GetRtId(context->mReader->LocateValue(memberName), Tavo::RtId()), true);
        } else {
            // Just the id is written, not the object, in the same way as for a weak pointer. The
            // inner type is not consulted in either direction, so nothing here checks that the
            // object is of the declared type.
            context->mWriter->WriteRtId(memberName, pointer.GetId());
        }
        return true;
    }
    default:
        return false;
    }
}

bool RNamedType::InstanceRtonSync(void*, Tavo::RtonSyncContext* context, const std::string& memberName) const
{
    if (!CanWrite(context))
        return false;
    context->mWriter->WriteString(memberName, "(" + mName + ")", true);
    return true;
}

bool RClassRef::InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const
{
    // The target works on the same address and member name, so the reference leaves no trace of
    // its own in the data. Without a target the result is false and nothing is read or written.
    RType* target = GetResolvedType();
    return target != nullptr && target->InstanceRtonSync(instance, context, memberName);
}

bool REnumRef::InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const
{
    // Resolved on each call, so the enumeration has been offered to the completion builder before
    // its value is synced.
    RType* target = GetResolvedType();
    return target != nullptr && target->InstanceRtonSync(instance, context, memberName);
}

}  // namespace Reflection
