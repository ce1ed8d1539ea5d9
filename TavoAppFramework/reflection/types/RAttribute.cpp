/*
 * Stores an attribute value as a kind plus either a 64-bit scalar or one of two strings, and turns
 * it back into text. Each From function sets the kind and the one storage member that ToString
 * reads for it, so the two sides must change together.
 */
#include "TavoAppFramework/reflection/types/RAttribute.h"

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"

#include <cstring>

namespace Reflection {

namespace {

// T may be at most 8 bytes. Starting from zero gives the bytes a float does not cover a fixed
// value, so equal bit patterns always give equal scalars.
template <class T>
uint64_t BitsOf(T value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

// Takes the first bytes of the scalar, which mirrors how BitsOf stored them.
template <class T>
T ValueOf(uint64_t bits)
{
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

RAttributeValue RAttributeValue::FromBool(bool value)
{
    RAttributeValue v;
    v.mKind = kBool;
    v.mScalar = value ? 1u : 0u;
    return v;
}

RAttributeValue RAttributeValue::FromInt32(int32_t value)
{
    RAttributeValue v;
    v.mKind = kInt32;
    // Going through uint32_t avoids sign extension: -1 is stored as 0x00000000FFFFFFFF, with the
    // upper half clear.
    v.mScalar = static_cast<uint32_t>(value);
    return v;
}

RAttributeValue RAttributeValue::FromInt64(int64_t value)
{
    RAttributeValue v;
    v.mKind = kInt64;
    v.mScalar = static_cast<uint64_t>(value);
    return v;
}

RAttributeValue RAttributeValue::FromFloat(float value)
{
    RAttributeValue v;
    v.mKind = kFloat;
    v.mScalar = BitsOf(value);
    return v;
}

RAttributeValue RAttributeValue::FromDouble(double value)
{
    RAttributeValue v;
    v.mKind = kDouble;
    v.mScalar = BitsOf(value);
    return v;
}

RAttributeValue RAttributeValue::FromString(const std::string& value)
{
    RAttributeValue v;
    v.mKind = kString;
    v.mString = value;
    return v;
}

RAttributeValue RAttributeValue::FromWString(const std::wstring& value)
{
    RAttributeValue v;
    v.mKind = kWString;
    v.mWString = value;
    return v;
}

RAttributeValue RAttributeValue::FromRtId(const Tavo::RtId& value)
{
    RAttributeValue v;
    v.mKind = kRtId;
    v.mScalar = value.GetValue();
    return v;
}

std::string RAttributeValue::ToString() const
{
    switch (mKind) {
    case kBool:
        // Only the low 32 bits decide, so a scalar with bits set solely in the upper half reads as
        // false.
        return static_cast<uint32_t>(mScalar) != 0 ? "true" : "false";
    case kInt32:
    case kInt32B:
        // Undoes the widening of FromInt32: 0xFFFFFFFF becomes -1 again.
        return Tavo::FormatString("%d", static_cast<int32_t>(static_cast<uint32_t>(mScalar)));
    case kFloat:
        // The mask keeps the low half, where a float's bits lie on a little-endian machine.
        return Tavo::FormatString("%f", static_cast<double>(ValueOf<float>(mScalar & 0xFFFFFFFFu)));
    case kInt64:
    case kInt64B:
        return Tavo::FormatString("%lld", static_cast<long long>(mScalar));
    case kDouble:
        return Tavo::FormatString("%f", ValueOf<double>(mScalar));
    case kString:
        return mString;
    case kWString:
        return Tavo::WideToNarrowStringChecked(mWString);
    case kRtId:
        return Tavo::RtId(mScalar).ToString();
    default:
        return std::string();
    }
}

}  // namespace Reflection
