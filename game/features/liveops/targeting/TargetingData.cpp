/*
 * Compares and combines typed values through the IDataType interface. Each operation here first
 * casts the other operand to its own type: on a mismatch a comparison gives false, while Add and
 * Assign leave the value as it was. Nothing is converted, so the number 1 does not equal the text
 * "1".
 */
#include "game/features/liveops/targeting/TargetingData.h"

#include <cmath>
#include <cstdint>

namespace Tavo {

namespace {
// The pointer form of dynamic_cast gives null on a mismatch instead of throwing; callers test for
// it before reading mValue.
template <typename T>
const T* SameType(const IDataType& other)
{
    return dynamic_cast<const T*>(&other);
}

// Toward zero, clamped to the 32-bit range (a float past it has no whole-number reading).
int32_t TruncatedWhole(float value)
{
    if (std::isnan(value))
        return 0;
    // 2147483647 has no exact float and rounds up to 2147483648, so >= catches the first value
    // that would overflow the cast below, which is undefined out of range.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
}  // namespace

bool NumberDataType::Equals(const IDataType& other) const
{
    const auto* number = SameType<NumberDataType>(other);
    // 12.9 equals 12 here and -0.5 equals 0. NaN counts as 0, and two values past the same end of
    // the range are equal.
    return number != nullptr && TruncatedWhole(mValue) == TruncatedWhole(number->mValue);
}

bool NumberDataType::GreaterThan(const IDataType& other) const
{
    const auto* number = SameType<NumberDataType>(other);
    // No truncation here, so 12.9 is greater than 12 although Equals holds for the same pair.
    return number != nullptr && mValue > number->mValue;
}

bool NumberDataType::LessThan(const IDataType& other) const
{
    const auto* number = SameType<NumberDataType>(other);
    return number != nullptr && mValue < number->mValue;
}

void NumberDataType::Add(const IDataType& other)
{
    if (const auto* number = SameType<NumberDataType>(other))
        mValue += number->mValue;
}

void NumberDataType::Assign(const IDataType& other)
{
    if (const auto* number = SameType<NumberDataType>(other))
        mValue = number->mValue;
}

bool StringDataType::Equals(const IDataType& other) const
{
    const auto* text = SameType<StringDataType>(other);
    return text != nullptr && mValue == text->mValue;
}

bool StringDataType::GreaterThan(const IDataType& other) const
{
    const auto* text = SameType<StringDataType>(other);
    return text != nullptr && mValue > text->mValue;
}

bool StringDataType::LessThan(const IDataType& other) const
{
    const auto* text = SameType<StringDataType>(other);
    return text != nullptr && mValue < text->mValue;
}

void StringDataType::Add(const IDataType& other)
{
    if (const auto* text = SameType<StringDataType>(other))
        mValue += text->mValue;
}

bool BooleanDataType::Equals(const IDataType& other) const
{
    const auto* flag = SameType<BooleanDataType>(other);
    return flag != nullptr && mValue == flag->mValue;
}

void BooleanDataType::Assign(const IDataType& other)
{
    if (const auto* flag = SameType<BooleanDataType>(other))
        mValue = flag->mValue;
}

}  // namespace Tavo
