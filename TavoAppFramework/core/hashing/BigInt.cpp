/*
 * Implements signed big-integer arithmetic on 16-bit digits, with 32-bit intermediates holding the
 * carries. The signed operations settle the sign first and then work on bare magnitudes through
 * the private helpers. Division is binary and builds on the shifts, the magnitude comparison and
 * the magnitude subtraction; modular power in turn builds on multiplication and division. These
 * steps rely on Trim having removed high zero digits, because zero is recognised by an empty digit
 * list and magnitudes are first compared by digit count.
 */
#include "TavoAppFramework/core/hashing/BigInt.h"

#include "TavoAppFramework/core/HexFormat.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <ostream>

namespace Tavo {

BigInt::BigInt(std::int32_t value) {
    mDigits.reserve(8);
    const std::int64_t wide = value;
    // Negating in 64 bits keeps the smallest 32-bit value valid: -2147483648 becomes the magnitude
    // 0x80000000, stored as the digits 0x0000, 0x8000.
    const auto magnitude = static_cast<std::uint32_t>(wide < 0 ? -wide : wide);
    mNegative = value < 0;
    if (magnitude != 0) {
        mDigits.push_back(static_cast<std::uint16_t>(magnitude & 0xFFFF));
        if ((magnitude >> 16) != 0)
            mDigits.push_back(static_cast<std::uint16_t>(magnitude >> 16));
    }
}

BigInt::BigInt(std::string_view hexText) {
    // Shifting in four bits per character puts the last character in the
    // lowest nibble; build the digits directly in that order.
    const std::size_t nibbles = hexText.size();
    // Four characters fill one digit, rounded up: five characters need two digits, the upper one
    // holding a single nibble.
    mDigits.assign((nibbles + 3) / 4, 0);
    for (std::size_t i = 0; i < nibbles; ++i) {
        // A negative result for a character is raised to 0, so the character still takes up its
        // nibble and the others keep their weight.
        const int value = std::max(0, HexDigitValue(hexText[nibbles - 1 - i]));
        mDigits[i / 4] = static_cast<std::uint16_t>(mDigits[i / 4] | (value << (4 * (i % 4))));
    }
    Trim();
}

std::uint16_t BigInt::Digit(int index) const {
    if (index < 0 || index >= DigitCount())
        return 0;
    return mDigits[static_cast<std::size_t>(index)];
}

void BigInt::SetDigit(int index, std::uint16_t value) {
    if (index < 0)
        return;
    const auto at = static_cast<std::size_t>(index);
    if (at >= mDigits.size())
        mDigits.resize(at + 1, 0);
    mDigits[at] = value;
    // Storing 0 in the top digit shortens the value, and storing 0 past the top leaves it
    // unchanged once the added zeros are dropped.
    Trim();
}

// Restores the class invariant after digits were changed directly. Zero also loses its sign here,
// otherwise operator== would tell -0 from 0.
void BigInt::Trim() {
    while (!mDigits.empty() && mDigits.back() == 0)
        mDigits.pop_back();
    if (mDigits.empty())
        mNegative = false;
}

int BigInt::BitLength() const {
    if (mDigits.empty())
        return 0;
    // The top digit is nonzero by the invariant, so its leading zeros are the only unused bits:
    // 0x10000 has digits 0, 1 and gives 32 - 15 = 17.
    return 16 * DigitCount() - std::countl_zero(mDigits.back());
}

bool BigInt::TestBit(int bit) const {
    if (bit < 0)
        return false;
    return ((Digit(bit / 16) >> (bit % 16)) & 1) != 0;
}

void BigInt::ShiftLeft(int bits) {
    if (bits < 0) {
        // INT_MIN has no positive counterpart in int, so the largest count stands in for it.
        ShiftRight(bits == INT_MIN ? INT_MAX : -bits);
        return;
    }
    if (mDigits.empty() || bits == 0)
        return;
    const auto whole = static_cast<std::size_t>(bits / 16);
    const int rest = bits % 16;
    if (whole > 0)
        mDigits.insert(mDigits.begin(), whole, 0);
    if (rest > 0) {
        std::uint32_t carry = 0;
        // The digits below whole were just inserted as zeros and need no shifting.
        for (std::size_t i = whole; i < mDigits.size(); ++i) {
            const std::uint32_t shifted = (static_cast<std::uint32_t>(mDigits[i]) << rest) | carry;
            mDigits[i] = static_cast<std::uint16_t>(shifted & 0xFFFF);
            carry = shifted >> 16;
        }
        if (carry != 0)
            mDigits.push_back(static_cast<std::uint16_t>(carry));
    }
}

void BigInt::ShiftRight(int bits) {
    if (bits < 0) {
        ShiftLeft(bits == INT_MIN ? INT_MAX : -bits);
        return;
    }
    const auto whole = static_cast<std::size_t>(bits / 16);
    const int rest = bits % 16;
    if (whole >= mDigits.size()) {
        mDigits.clear();
        mNegative = false;
        return;
    }
    mDigits.erase(mDigits.begin(), mDigits.begin() + static_cast<std::ptrdiff_t>(whole));
    if (rest > 0) {
        for (std::size_t i = 0; i < mDigits.size(); ++i) {
            // Going upwards, digit i + 1 is still unshifted when its low bits are moved into digit
            // i. For 0x10000 shifted by 4, the pair 0x00010000 gives the low digit 0x1000 and the
            // top digit becomes 0 for Trim to remove. The sign is kept, so -5 shifted by 1 is -2,
            // not -3.
            const std::uint32_t high = i + 1 < mDigits.size() ? mDigits[i + 1] : 0;
            const std::uint32_t pair = (high << 16) | mDigits[i];
            mDigits[i] = static_cast<std::uint16_t>((pair >> rest) & 0xFFFF);
        }
    }
    Trim();
}

BigInt BigInt::ShiftedRight(int bits) const {
    BigInt copy(*this);
    copy.ShiftRight(bits);
    return copy;
}

void BigInt::OrAssign(const BigInt& other) {
    if (other.mDigits.size() > mDigits.size())
        mDigits.resize(other.mDigits.size(), 0);
    for (std::size_t i = 0; i < other.mDigits.size(); ++i)
        mDigits[i] = static_cast<std::uint16_t>(mDigits[i] | other.mDigits[i]);
    mNegative = false;
    Trim();
}

int BigInt::CompareMagnitude(const BigInt& a, const BigInt& b) {
    // Without high zero digits, the longer number is the larger one.
    if (a.mDigits.size() != b.mDigits.size())
        return a.mDigits.size() < b.mDigits.size() ? -1 : 1;
    for (std::size_t i = a.mDigits.size(); i-- > 0;) {
        if (a.mDigits[i] != b.mDigits[i])
            return a.mDigits[i] < b.mDigits[i] ? -1 : 1;
    }
    return 0;
}

BigInt BigInt::AddMagnitudes(const BigInt& a, const BigInt& b) {
    BigInt sum;
    const std::size_t count = std::max(a.mDigits.size(), b.mDigits.size());
    sum.mDigits.reserve(count + 1);
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t total = static_cast<std::uint32_t>(a.Digit(static_cast<int>(i))) +
                                    b.Digit(static_cast<int>(i)) + carry;
        sum.mDigits.push_back(static_cast<std::uint16_t>(total & 0xFFFF));
        carry = total >> 16;
    }
    // Two digits and a carry add up to at most 0x1FFFF, so a carry left over can only be 1.
    if (carry != 0)
        sum.mDigits.push_back(1);
    return sum;
}

BigInt BigInt::SubtractMagnitudes(const BigInt& a, const BigInt& b) {
    BigInt difference;
    difference.mDigits = a.mDigits;
    std::int32_t borrow = 0;
    for (std::size_t i = 0; i < difference.mDigits.size(); ++i) {
        std::int32_t value = static_cast<std::int32_t>(difference.mDigits[i]) -
                             b.Digit(static_cast<int>(i)) - borrow;
        borrow = value < 0 ? 1 : 0;
        // A negative difference borrows 0x10000 from the next digit. For 0x10000 - 1 the low digit
        // becomes 0xFFFF with a borrow, which turns the top digit into 0. With |a| >= |b| no
        // borrow remains after the last digit.
        if (value < 0)
            value += 0x10000;
        difference.mDigits[i] = static_cast<std::uint16_t>(value);
    }
    difference.Trim();
    return difference;
}

// Adding a negative number is subtracting its magnitude. Add and Subtract call each other, but
// each call strips a minus sign first, so the recursion ends once the operands have signs the
// magnitude helpers can handle.
BigInt BigInt::Add(const BigInt& a, const BigInt& b) {
    if (b.mNegative) {
        BigInt magnitude(b);
        magnitude.mNegative = false;
        return Subtract(a, magnitude);
    }
    if (a.mNegative) {
        BigInt magnitude(a);
        magnitude.mNegative = false;
        return Subtract(b, magnitude);
    }
    return AddMagnitudes(a, b);
}

BigInt BigInt::Subtract(const BigInt& a, const BigInt& b) {
    if (b.mNegative) {
        BigInt magnitude(b);
        magnitude.mNegative = false;
        return Add(a, magnitude);
    }
    // Here b is not negative, so the magnitudes add up under a minus sign: -3 - 4 is -(3 + 4).
    if (a.mNegative) {
        BigInt result = AddMagnitudes(a, b);
        result.mNegative = !result.IsZero();
        return result;
    }
    // SubtractMagnitudes needs the larger magnitude first; 3 - 5 is computed as 5 - 3 and then
    // negated.
    if (CompareMagnitude(b, a) > 0) {
        BigInt result = SubtractMagnitudes(b, a);
        result.mNegative = !result.IsZero();
        return result;
    }
    return SubtractMagnitudes(a, b);
}

BigInt BigInt::Multiply(const BigInt& a, const BigInt& b) {
    BigInt product;
    if (a.IsZero() || b.IsZero())
        return product;
    product.mDigits.assign(a.mDigits.size() + b.mDigits.size(), 0);
    for (std::size_t j = 0; j < b.mDigits.size(); ++j) {
        std::uint32_t carry = 0;
        for (std::size_t i = 0; i < a.mDigits.size(); ++i) {
            // The largest case, 0xFFFF * 0xFFFF + 0xFFFF + 0xFFFF, is exactly 0xFFFFFFFF, so the
            // cell cannot overflow 32 bits.
            const std::uint32_t cell = static_cast<std::uint32_t>(a.mDigits[i]) * b.mDigits[j] +
                                       product.mDigits[i + j] + carry;
            product.mDigits[i + j] = static_cast<std::uint16_t>(cell & 0xFFFF);
            carry = cell >> 16;
        }
        std::size_t k = j + a.mDigits.size();
        // A product has at most as many digits as both factors together, so the carry dies out
        // before k leaves the array.
        while (carry != 0) {
            const std::uint32_t cell = static_cast<std::uint32_t>(product.mDigits[k]) + carry;
            product.mDigits[k] = static_cast<std::uint16_t>(cell & 0xFFFF);
            carry = cell >> 16;
            ++k;
        }
    }
    product.Trim();
    product.mNegative = !product.IsZero() && (a.mNegative != b.mNegative);
    return product;
}

bool BigInt::DivMod(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                    BigInt& remainder) {
    if (divisor.IsZero()) {
        quotient = BigInt();
        remainder = dividend;
        return false;
    }
    // A larger divisor is settled here, which also guarantees that shift below is not negative.
    if (CompareMagnitude(divisor, dividend) > 0) {
        quotient = BigInt();
        remainder = dividend;
        return true;
    }

    // Binary long division on the magnitudes, one dividend bit at a time.
    BigInt absDivisor(divisor);
    absDivisor.mNegative = false;
    const int shift = dividend.BitLength() - divisor.BitLength();
    BigInt rem(dividend);
    rem.mNegative = false;
    // The remainder starts with the dividend's top bits, one bit shorter than the divisor, so no
    // quotient bit above shift can be set. For 100 / 7 the lengths are 7 and 3, shift is 4 and rem
    // starts at 3; the loop then sets bits 3, 2 and 1, giving 14 with remainder 2.
    rem.ShiftRight(shift + 1);
    BigInt quot;
    quot.mDigits.reserve(static_cast<std::size_t>(shift / 16 + 1));
    for (int bit = shift; bit >= 0; --bit) {
        rem.ShiftLeft(1);
        if (dividend.TestBit(bit)) {
            // A zero remainder has no digit to set the bit in.
            if (rem.mDigits.empty())
                rem.mDigits.push_back(1);
            else
                rem.mDigits[0] |= 1;
        }
        if (CompareMagnitude(rem, absDivisor) >= 0) {
            const auto at = static_cast<std::size_t>(bit / 16);
            if (at >= quot.mDigits.size())
                quot.mDigits.resize(at + 1, 0);
            quot.mDigits[at] = static_cast<std::uint16_t>(quot.mDigits[at] | (1u << (bit % 16)));
            // rem was below the divisor before doubling, so one subtraction brings it below again.
            rem = SubtractMagnitudes(rem, absDivisor);
        }
    }
    quot.Trim();
    quot.mNegative = !quot.IsZero() && (dividend.mNegative != divisor.mNegative);
    rem.mNegative = !rem.IsZero() && dividend.mNegative;
    // Results are built in locals and handed over last, since dividend and divisor are read up to
    // this point.
    quotient = std::move(quot);
    remainder = std::move(rem);
    return true;
}

bool BigInt::GreaterThan(const BigInt& a, const BigInt& b) {
    // With different signs, a is greater exactly when b is the negative one.
    if (a.mNegative != b.mNegative)
        return b.mNegative;
    const int order = CompareMagnitude(a, b);
    return a.mNegative ? order < 0 : order > 0;
}

bool BigInt::EqualDigits(const BigInt& a, const BigInt& b) {
    return a.mDigits == b.mDigits;
}

// Each round consumes the lowest exponent bit, while factor runs through the repeated squares of
// base. For 3^5 mod 7, factor goes 3, 2, 4 and the set bits 0 and 2 give 3 and then 3 * 4 mod 7 =
// 5. Since DivMod's remainder follows the dividend's sign, a negative base can give a negative
// result.
BigInt BigInt::ModPow(const BigInt& base, const BigInt& exponent, const BigInt& modulus) {
    BigInt result(1);
    // Tested before the modulus, so a zero exponent gives 1 even when the modulus is zero.
    if (exponent.mNegative || exponent.IsZero())
        return result;
    if (modulus.IsZero())
        return BigInt();
    BigInt factor(base);
    BigInt exp(exponent);
    BigInt quotient;
    while (!exp.IsZero()) {
        if (exp.TestBit(0))
            DivMod(Multiply(result, factor), modulus, quotient, result);
        exp.ShiftRight(1);
        DivMod(Multiply(factor, factor), modulus, quotient, factor);
    }
    return result;
}

// The divisor must be between 1 and 0x10000: rest then stays below 0x10000, so shifting it up
// loses no bits and each partial quotient fits a digit.
std::uint32_t BigInt::DivideMagnitudeBySmall(std::uint32_t divisor) {
    std::uint32_t rest = 0;
    for (std::size_t i = mDigits.size(); i-- > 0;) {
        const std::uint32_t current = (rest << 16) | mDigits[i];
        mDigits[i] = static_cast<std::uint16_t>(current / divisor);
        rest = current % divisor;
    }
    Trim();
    return rest;
}

std::string BigInt::ToString() const {
    if (IsZero())
        return "0";
    BigInt magnitude(*this);
    magnitude.mNegative = false;
    std::string reversed;
    // Each division by 10 yields the lowest decimal digit, so 42 is collected as "24" and turned
    // round at the end, with the sign appended last to come out first.
    while (!magnitude.IsZero()) {
        const std::uint32_t digit = magnitude.DivideMagnitudeBySmall(10);
        reversed.push_back(static_cast<char>('0' + digit));
    }
    if (mNegative)
        reversed.push_back('-');
    return {reversed.rbegin(), reversed.rend()};
}

std::ostream& operator<<(std::ostream& out, const BigInt& value) {
    return out << value.ToString();
}

}  // namespace Tavo
