#include "TavoAppFramework/core/hashing/BigInt.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using Tavo::BigInt;

namespace {

std::vector<std::uint16_t> Digits(const BigInt& value) {
    std::vector<std::uint16_t> digits;
    for (int i = 0; i < value.DigitCount(); ++i)
        digits.push_back(value.Digit(i));
    return digits;
}

BigInt Hex(const char* text) {
    return BigInt(std::string_view(text));
}

}  // namespace

TEST(BigIntTest, ConstructionFromIntAndHexText) {
    const BigInt negative(-70000);
    EXPECT_TRUE(negative.IsNegative());
    EXPECT_EQ(Digits(negative), (std::vector<std::uint16_t>{4464, 1}));
    EXPECT_EQ(BigInt(0).DigitCount(), 0);
    EXPECT_FALSE(BigInt(0).IsNegative());
    EXPECT_EQ(Digits(BigInt(0x10000)), (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(BigInt(INT32_MIN).ToString(), "-2147483648");

    struct Case {
        const char* hex;
        const char* decimal;
    };
    const Case cases[] = {
        {"1F", "31"},     {"1f", "31"}, {"1G", "16"},  // G counts as 0
        {"", "0"},        {"0000", "0"}, {"-5", "5"},  // no sign handling
        {"FFFFFFFFFFFFFFFFFFFFFFFF", "79228162514264337593543950335"},
    };
    for (const Case& c : cases) {
        const BigInt value = Hex(c.hex);
        EXPECT_EQ(value.ToString(), c.decimal) << c.hex;
        EXPECT_FALSE(value.IsNegative()) << c.hex;
    }
    EXPECT_EQ(Hex("0001").DigitCount(), 1);  // no high zero digits
}

TEST(BigIntTest, ShiftsMoveWholeDigitsAndBits) {
    BigInt one(1);
    one.ShiftLeft(16);
    EXPECT_EQ(Digits(one), (std::vector<std::uint16_t>{0, 1}));
    one.ShiftRight(16);
    EXPECT_EQ(Digits(one), (std::vector<std::uint16_t>{1}));

    BigInt five(5);
    five.ShiftRight(40);
    EXPECT_TRUE(five.IsZero());

    BigInt minus(-5);
    minus.ShiftRight(3);
    EXPECT_TRUE(minus.IsZero());
    EXPECT_FALSE(minus.IsNegative());  // a shift past every digit gives zero

    BigInt carry(0xC000);
    carry.ShiftLeft(3);
    EXPECT_EQ(carry.ToString(), std::to_string(0xC000 * 8));

    BigInt big = Hex("123456789ABCDEF");
    big.ShiftLeft(37);
    big.ShiftRight(37);
    EXPECT_TRUE(BigInt::EqualDigits(big, Hex("123456789ABCDEF")));

    const BigInt source(1000);
    const BigInt shifted = source.ShiftedRight(3);
    EXPECT_EQ(shifted.ToString(), "125");
    EXPECT_EQ(source.ToString(), "1000");

    BigInt negativeCount(8);
    negativeCount.ShiftLeft(-2);  // the other way
    EXPECT_EQ(negativeCount.ToString(), "2");
}

TEST(BigIntTest, BitLengthSetDigitAndOr) {
    EXPECT_EQ(BigInt(0).BitLength(), 0);
    EXPECT_EQ(BigInt(1).BitLength(), 1);
    EXPECT_EQ(BigInt(0x10000).BitLength(), 17);
    EXPECT_EQ(Hex("FFFFFFFFFFFFFFFFFFFFFFFF").BitLength(), 96);

    BigInt value;
    value.SetDigit(2, 7);
    EXPECT_EQ(Digits(value), (std::vector<std::uint16_t>{0, 0, 7}));
    value.SetDigit(2, 0);
    EXPECT_TRUE(value.IsZero());

    BigInt a(-0x0F0F);
    a.OrAssign(BigInt(0x30000));
    EXPECT_FALSE(a.IsNegative());
    EXPECT_EQ(Digits(a), (std::vector<std::uint16_t>{0x0F0F, 3}));
}

TEST(BigIntTest, AdditionAndSubtractionFollowTheSigns) {
    struct Case {
        int a, b;
    };
    const Case cases[] = {{0xFFFF, 1}, {5, 7},     {7, 7},       {-5, 7},    {5, -7},
                          {-5, -7},    {-7, -5},   {0, -3},      {123456789, -987654321},
                          {70000, 70000}, {-70000, 70000}};
    for (const Case c : cases) {
        const long long a = c.a, b = c.b;
        EXPECT_EQ(BigInt::Add(c.a, c.b).ToString(), std::to_string(a + b)) << a << " + " << b;
        EXPECT_EQ(BigInt::Subtract(c.a, c.b).ToString(), std::to_string(a - b)) << a << " - " << b;
    }
    EXPECT_EQ(Digits(BigInt::Add(0xFFFF, 1)), (std::vector<std::uint16_t>{0, 1}));
    const BigInt zero = BigInt::Subtract(7, 7);
    EXPECT_TRUE(zero.IsZero());
    EXPECT_FALSE(zero.IsNegative());

    BigInt sum(40);
    sum.AddAssign(2);
    EXPECT_EQ(sum.ToString(), "42");
}

TEST(BigIntTest, MultiplicationAndDivisionOfLargeValues) {
    const BigInt a = Hex("1f3a9b7c5d2e8f4061728394a5b6c7d8e9f0");
    const BigInt b = Hex("fedcba9876543211");
    const BigInt product = BigInt::Multiply(a, b);
    EXPECT_EQ(product, Hex("1f17136631883cb200c1d8c195debc8eafb5d25789ad05d868f0"));
    EXPECT_EQ(product.ToString(), "49959928378778275720024167378129316045004559102245893117077744");

    BigInt quotient, remainder;
    EXPECT_TRUE(BigInt::DivMod(a, b, quotient, remainder));
    EXPECT_EQ(quotient, Hex("1f5e4c2e0fe2322d1b8f"));
    EXPECT_EQ(remainder, Hex("da5fe57bae8c2771"));

    EXPECT_TRUE(BigInt::DivMod(product, b, quotient, remainder));
    EXPECT_EQ(quotient, a);
    EXPECT_TRUE(remainder.IsZero());

    EXPECT_EQ(BigInt::Multiply(-3, 4).ToString(), "-12");
    EXPECT_EQ(BigInt::Multiply(-3, -4).ToString(), "12");
    EXPECT_FALSE(BigInt::Multiply(-3, 0).IsNegative());
}

TEST(BigIntTest, DivModSmallCasesSignsAndZeroDivisor) {
    struct Case {
        int dividend, divisor;
    };
    // Truncating division, as the built-in operators do.
    const Case cases[] = {{17, 5}, {3, 5}, {0, 5}, {-17, 5}, {17, -5}, {-17, -5}, {10, 10}, {65536, 3}};
    for (const Case c : cases) {
        BigInt q, r;
        EXPECT_TRUE(BigInt::DivMod(c.dividend, c.divisor, q, r));
        EXPECT_EQ(q.ToString(), std::to_string(c.dividend / c.divisor)) << c.dividend << "/" << c.divisor;
        EXPECT_EQ(r.ToString(), std::to_string(c.dividend % c.divisor)) << c.dividend << "%" << c.divisor;
    }

    BigInt q(99), r(99);
    EXPECT_FALSE(BigInt::DivMod(42, 0, q, r));
    EXPECT_TRUE(q.IsZero());
    EXPECT_EQ(r.ToString(), "42");
}

TEST(BigIntTest, Comparison) {
    EXPECT_TRUE(BigInt::GreaterThan(5, -5));
    EXPECT_FALSE(BigInt::GreaterThan(-5, 5));
    EXPECT_FALSE(BigInt::GreaterThan(5, 5));
    EXPECT_TRUE(BigInt::GreaterThan(-5, -7));
    EXPECT_FALSE(BigInt::GreaterThan(-7, -5));
    EXPECT_TRUE(BigInt::GreaterThan(0x10000, 0xFFFF));
    EXPECT_TRUE(BigInt::GreaterThan(0, -1));
    EXPECT_TRUE(BigInt::EqualDigits(5, -5));
    EXPECT_FALSE(BigInt::EqualDigits(5, 0x50000));
}

TEST(BigIntTest, ModularExponentiation) {
    EXPECT_EQ(BigInt::ModPow(4, 13, 497).ToString(), "445");
    EXPECT_EQ(BigInt::ModPow(123456, 0, 7).ToString(), "1");
    EXPECT_EQ(BigInt::ModPow(123456, -3, 7).ToString(), "1");
    EXPECT_TRUE(BigInt::ModPow(3, 5, 0).IsZero());  // no modulus, no runaway growth

    const BigInt modulus = Hex("C5A9E3B1D7F20413ABCD1235");
    EXPECT_EQ(BigInt::ModPow(Hex("1234567890ABCDEF"), Hex("10001"), modulus).ToString(),
              "30304784537563775406975347437");
    EXPECT_EQ(BigInt::ModPow(Hex("10001"), 3, modulus), Hex("1000300030001"));
}

TEST(BigIntTest, DecimalOutput) {
    std::ostringstream out;
    out << BigInt(-70000) << ' ' << BigInt(0) << ' ' << BigInt(9);
    EXPECT_EQ(out.str(), "-70000 0 9");

    BigInt power(1);
    power.ShiftLeft(100);
    EXPECT_EQ(power.ToString(), "1267650600228229401496703205376");
}
