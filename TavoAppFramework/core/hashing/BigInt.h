#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace Tavo {

// Arbitrary-precision signed integer: a sign and a magnitude of 16-bit digits,
// least significant first, with no high zero digits. Used to check data-file
// signatures (modular exponentiation) and to turn digests into numbers.
class BigInt {
public:
    BigInt() = default;
    BigInt(std::int32_t value);  // NOLINT: implicit on purpose, like the built-in ints
    // Hexadecimal digits, most significant first. Each character shifts the
    // value left by 4 bits; characters that are not hex digits contribute 0.
    // No sign, prefix or space handling.
    explicit BigInt(std::string_view hexText);
    virtual ~BigInt() = default;

    BigInt(const BigInt&) = default;
    BigInt& operator=(const BigInt&) = default;
    BigInt(BigInt&&) noexcept = default;
    BigInt& operator=(BigInt&&) noexcept = default;

    bool IsNegative() const { return mNegative; }
    bool IsZero() const { return mDigits.empty(); }
    int DigitCount() const { return static_cast<int>(mDigits.size()); }
    // Digit at the index, 0 past the top.
    std::uint16_t Digit(int index) const;
    // Stores a digit, growing the value with zero digits when the index is past
    // the top. A negative index is ignored.
    void SetDigit(int index, std::uint16_t value);

    int BitLength() const;
    bool TestBit(int bit) const;

    // In-place shifts of the magnitude. A negative count shifts the other way.
    void ShiftLeft(int bits);
    void ShiftRight(int bits);
    BigInt ShiftedRight(int bits) const;

    // Digit-wise OR of the magnitudes; the result is not negative.
    void OrAssign(const BigInt& other);

    static BigInt Add(const BigInt& a, const BigInt& b);
    void AddAssign(const BigInt& b) { *this = Add(*this, b); }
    static BigInt Subtract(const BigInt& a, const BigInt& b);
    static BigInt Multiply(const BigInt& a, const BigInt& b);
    // Truncating division: the quotient is negative when exactly one operand
    // is, the remainder takes the dividend's sign (as the built-in / and % do).
    // Division by zero gives quotient 0 and remainder = dividend, and returns
    // false; every other division returns true.
    static bool DivMod(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                       BigInt& remainder);
    static bool GreaterThan(const BigInt& a, const BigInt& b);
    // Same digits, signs ignored.
    static bool EqualDigits(const BigInt& a, const BigInt& b);
    // (base ^ exponent) mod modulus by right-to-left binary exponentiation.
    // An exponent of zero or below gives 1 (the loop never runs). A zero
    // modulus has no modular meaning and gives 0 instead of growing without
    // bound.
    static BigInt ModPow(const BigInt& base, const BigInt& exponent, const BigInt& modulus);

    // Decimal text: "-" for a negative value, then the digits; zero is "0".
    std::string ToString() const;

    friend bool operator==(const BigInt& a, const BigInt& b) {
        return a.mNegative == b.mNegative && a.mDigits == b.mDigits;
    }

private:
    void Trim();
    static int CompareMagnitude(const BigInt& a, const BigInt& b);
    static BigInt AddMagnitudes(const BigInt& a, const BigInt& b);
    // |a| - |b|, requires |a| >= |b|; result not negative.
    static BigInt SubtractMagnitudes(const BigInt& a, const BigInt& b);
    // Divides the magnitude in place by a small divisor, returns the remainder.
    std::uint32_t DivideMagnitudeBySmall(std::uint32_t divisor);

    bool mNegative = false;
    std::vector<std::uint16_t> mDigits;
};

std::ostream& operator<<(std::ostream& out, const BigInt& value);

}  // namespace Tavo
