/*
 * Tests the formula number layer: four-decimal fixed-point operands, doubles rounded to 15
 * significant digits, number and money texts, reading numbers from text, and UTF-8 round trips.
 * Several tests check a fast path against a slower reference: the same text with "E0" appended,
 * plainDecimal against decimalOf(readNumber), decimalOf against std::to_chars, and moneyPicture
 * against a string-built longhand. Random inputs come from generators with fixed seeds, so every
 * run checks the same cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/formula_fixture.h"

namespace levyline::formula {
namespace {

// Returns the text of the parsed value, or nullopt when parsing fails, so one EXPECT_EQ compares
// both the text and the failure.
std::optional<Text> operand(TextView text) {
    const auto value = Fixed::fromOperandText(text);
    if (!value) return std::nullopt;
    return value->text();
}

TEST(FixedPoint, OperandTextsAreRoundedToTenThousandthsWithHalvesToEven) {
    struct Case {
        const char32_t* text;
        std::optional<Text> expected;
    } cases[] = {
        {U"5.", U"5"},
        {U".5", U"0.5"},
        {U"007", U"7"},
        {U"0.123456", U"0.1235"},
        {U"0.00005", U"0"},  // a half ten-thousandth goes to the even neighbour
        {U"0.00015", U"0.0002"},
        {U"0.00025", U"0.0002"},
        {U"0.000251", U"0.0003"},
        {U"-0.00005", U"0"},  // never "-0"
        {U"1E-05", U"0"},
        {U"1.5E+02", U"150"},
        {U"922337203685477.5807", U"922337203685477.5807"},
        {U"-922337203685477.5808", U"-922337203685477.5808"},
        {U"922337203685477.5808", std::nullopt},
        {U"1.5E+15", std::nullopt},
        {U"1.2.3", std::nullopt},
        {U".", std::nullopt},
        {U"", std::nullopt},
        {U"1,000", std::nullopt},
        {U"12abc", std::nullopt},
    };
    for (const auto& row : cases) {
        // The trace puts the failing row's text into the failure message, converted to UTF-8.
        SCOPED_TRACE(toUtf8(row.text));
        EXPECT_EQ(operand(row.text), row.expected);
    }
}

TEST(FixedPoint, EveryValueReadsBackFromItsText) {
    // The evaluator keeps the value of a result it wrote and does not read its text again, so
    // the text of every value, the ends of the range included, must read back as that value.
    std::vector<std::int64_t> raws = {
        0,         1,          -1,        9999,      10000,         -10000,
        123456789, -123456789, INT64_MAX, INT64_MIN, INT64_MAX - 1, INT64_MIN + 1};
    std::uint64_t state = 88;
    for (int i = 0; i < 5000; ++i) {
        // A 64-bit linear congruential step with fixed constants, so the same 5000 values are
        // produced on every run.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The value is cast to signed before the shift, so the shift keeps its sign. A shift of 0
        // to 59 bits spreads the values from full 64-bit size down to single digits.
        raws.push_back(static_cast<std::int64_t>(state) >> (state % 60));
    }
    for (const std::int64_t raw : raws) {
        SCOPED_TRACE(raw);
        const Fixed value = Fixed::fromRaw(raw);
        const auto back = Fixed::fromOperandText(value.text());
        // ASSERT stops the test here because the next line dereferences back.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->raw(), raw);
    }
}

TEST(FixedPoint, ArithmeticIsExactAndFailsOutsideTheRange) {
    const auto fixed = [](const char32_t* text) { return *Fixed::fromOperandText(text); };
    EXPECT_EQ(add(fixed(U"0.1"), fixed(U"0.2"))->text(), U"0.3");
    EXPECT_EQ(subtract(fixed(U"1"), fixed(U"1.5"))->text(), U"-0.5");
    EXPECT_EQ(multiply(fixed(U"2.50"), fixed(U"4"))->text(), U"10");
    // 1.2345 × 1.2345 is 1.52399025, which rounds to 1.5240; the trailing zero is dropped in the
    // text.
    EXPECT_EQ(multiply(fixed(U"1.2345"), fixed(U"1.2345"))->text(), U"1.524");  // 1.52399025
    EXPECT_EQ(multiply(fixed(U"0.0001"), fixed(U"0.5"))->text(), U"0");  // an exact half, to even
    EXPECT_EQ(multiply(fixed(U"0.0003"), fixed(U"0.5"))->text(), U"0.0002");
    // The sum is 1E15, past the largest value of about 9.22E14.
    EXPECT_FALSE(add(fixed(U"100000000000000"), fixed(U"900000000000000")));
    EXPECT_FALSE(multiply(fixed(U"100000000"), fixed(U"100000000")));
    // The result, -922337203685478, lies below the smallest value, -922337203685477.5808.
    EXPECT_FALSE(subtract(fixed(U"-922337203685477"), fixed(U"1")));
}

// Plain form is kept down to 0.0001 and up to 15 whole digits. 999999999999999.9 rounds at 15
// digits to 1000000000000000, which has 16 digits, so it is written in exponent form.
TEST(NumberText, FifteenSignificantDigitsAndTheExponentForm) {
    struct Case {
        double value;
        const char32_t* expected;
    } cases[] = {
        {10.0 / 4, U"2.5"},
        {10.0 / 3, U"3.33333333333333"},
        {2.0 / 3, U"0.666666666666667"},
        {1000.0 / 7, U"142.857142857143"},
        {1046, U"1046"},
        {104.6, U"104.6"},
        {0.5, U"0.5"},
        {0.0001, U"0.0001"},
        {0.00001, U"1E-05"},
        {-2.5e-7, U"-2.5E-07"},
        {1.5e15, U"1.5E+15"},
        {999999999999999.9, U"1E+15"},  // rounded to 15 digits first
        {123456789012345.0, U"123456789012345"},
        {0.0, U"0"},
        {-0.0, U"0"},
        {-12.5, U"-12.5"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(numberText(row.value), row.expected);
    }
}

// Values are shown with two decimals and comma groups of three, and a zero whole part is left
// empty, so 0.5 shows as ".50".
TEST(NumberText, MoneyPictureGroupsThousandsAndLeavesNothingBeforeThePointForZero) {
    struct Case {
        double value;
        const char32_t* expected;
    } cases[] = {
        {670, U"670.00"}, {34800, U"34,800.00"}, {1115, U"1,115.00"},
        {0, U".00"},      {-12, U"-12.00"},      {1234567890123, U"1,234,567,890,123.00"},
        {0.5, U".50"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(moneyPicture(decimalOf(row.value)), row.expected);
    }
}

// Reading stops at the first character that cannot continue a number, and gives 0 when nothing
// reads. "D" acts as an exponent mark ("1D2" is 100), a trailing "E" with no digits is ignored,
// and an overflowing exponent gives nullopt.
TEST(NumberReading, LeadingNumberReadsAsFarAsANumberGoes) {
    struct Case {
        const char32_t* text;
        std::optional<double> expected;
    } cases[] = {
        {U"1,234", 1},  {U"12abc", 12},   {U"", 0},     {U"N/A", 0},
        {U"abc", 0},    {U" -3", -3},     {U".5", 0.5}, {U"1IN", 1},
        {U"43ABS", 43}, {U"1 2\t3", 123},  // blanks, tabs and line ends are passed over anywhere
        {U"1D2", 100},  {U"2E", 2},       {U"-", 0},    {U"1E400", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(toUtf8(row.text));
        EXPECT_EQ(leadingNumber(row.text), row.expected);
    }
}

TEST(NumberReading, PlainDecimalsReadAsTheTextWithAnExponentOfZeroReads) {
    // Plain decimals are read directly, any text with an exponent the long way; "E0" changes no
    // value, so each reading of a text must give what the same text with "E0" after it gives.
    // Digits around 2^53 and past 18 significant digits, four and more decimals, leading zeros,
    // signs, thousands separators and blanks.
    testing::Picker pick(5);
    const Text edges[] = {U"9007199254740991",   U"9007199254740992",    U"9007199254740993",
                          U"999999999999999999", U"1000000000000000000", U"0000000000000000000001"};
    for (int round = 0; round < 20000; ++round) {
        // Now and then an edge text near 2^53 or the 18-digit boundary is used in place of random
        // digits.
        Text whole = pick(8) == 0 ? edges[pick(std::size(edges))] : pick.digits(pick(23));
        if (pick(4) == 0) whole.insert(0, pick(3) + 1, U'0');
        Text fraction = pick.digits(pick(8) == 0 ? pick(26) : pick(7));
        Text number = whole;
        if (pick(3) != 0) number += U"." + fraction;
        // An empty whole part with no fraction, or a lone point, becomes "0", so every case is a
        // well-formed number.
        if (number.empty() || number == U".") number = U"0";
        const Text sign = pick(3) == 0 ? U"-" : (pick(5) == 0 ? U"+" : U"");
        const Text blanks(pick(3), kBlank);
        SCOPED_TRACE(testing::show(sign + number));

        // The operand is built without a leading plus sign; the other readers below get the sign
        // as written.
        const Text operand = sign == U"+" ? number : sign + number;
        // Both texts must agree on whether they read at all, not only on the value.
        EXPECT_EQ(Fixed::fromOperandText(operand).has_value(),
                  Fixed::fromOperandText(operand + U"E0").has_value());
        if (const auto value = Fixed::fromOperandText(operand)) {
            EXPECT_EQ(value->raw(), Fixed::fromOperandText(operand + U"E0")->raw());
        }

        Text separated = sign + number;
        // The comma goes three digits before the end of the whole part, after any sign.
        if (whole.size() > 3 && pick(2) == 0)
            separated.insert(sign.size() + whole.size() - 3, 1, U',');
        EXPECT_EQ(readNumber(blanks + separated + blanks),
                  readNumber(blanks + separated + U"E0" + blanks));

        Text spread = sign + number;
        // The blank and tab go after the first character, never before it, which checks that
        // leadingNumber passes over them inside a number.
        if (spread.size() > 2 && pick(2) == 0) spread.insert(1 + pick(spread.size() - 1), U" \t");
        EXPECT_EQ(leadingNumber(blanks + spread), leadingNumber(blanks + spread + U"E0"));
        // A trailing "x9" checks that reading stops at the same place with and without the "E0".
        EXPECT_EQ(leadingNumber(spread + U"x9"), leadingNumber(spread + U"E0x9"));
    }
}

TEST(NumberReading, PlainDecimalsGiveTheDecimalThatTheirDoubleGives) {
    // plainDecimal reads a decimal straight from its text where decimalOf(readNumber(text))
    // would give it back: every text it answers must give that, across 15 significant digits,
    // twenty decimals, leading and trailing zeros, signs, separators and blanks.
    testing::Picker pick(17);
    int answered = 0;
    for (int round = 0; round < 50000; ++round) {
        Text text = Text(pick(2), kBlank) + (pick(3) == 0 ? U"-" : U"");
        Text whole = pick.digits(pick(17));
        if (whole.size() > 3 && pick(4) == 0) whole.insert(whole.size() - 3, 1, U',');
        text += whole;
        if (pick(3) != 0) text += U"." + pick.digits(pick(8) == 0 ? pick(24) : pick(9));
        text += Text(pick(2), kBlank);
        SCOPED_TRACE(testing::show(text));
        const auto plain = plainDecimal(text);
        const auto number = readNumber(text);
        // Texts that plainDecimal declines are skipped. The count checked at the end makes sure
        // that enough texts were answered for the test to mean something.
        if (!plain) continue;
        ++answered;
        // ASSERT because the next line dereferences number.
        ASSERT_TRUE(number.has_value());
        const Decimal expected = decimalOf(*number);
        EXPECT_EQ(plain->negative, expected.negative);
        EXPECT_EQ(plain->mantissa, expected.mantissa);
        EXPECT_EQ(plain->exponent, expected.exponent);
    }
    EXPECT_GT(answered, 10000);
}

// A double at 15 significant digits through the standard conversion, as decimalOf first read it.
Decimal decimalThroughText(double value) {
    // 40 bytes hold a sign, 15 digits, the point, "e", an exponent sign and up to three exponent
    // digits.
    char buffer[40];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(end.ptr - buffer));
    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    // Every digit except the point goes into the mantissa, which reaches at most 15 digits and
    // fits in 64 bits.
    for (; text[i] != 'e'; ++i)
        if (text[i] != '.') d.mantissa = d.mantissa * 10 + static_cast<unsigned>(text[i] - '0');
    int exponent = 0;
    // std::from_chars does not accept a leading '+', so it is skipped.
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+'), text.data() + text.size(),
                    exponent);
    // The mantissa carries 14 digits after the point: for "6.66666666666667e-01", the mantissa
    // 666666666666667 gets exponent -1 - 14 = -15.
    d.exponent = exponent - 14;
    // Trailing zeros are stripped to give the canonical form: "2.50000000000000e+00" becomes
    // mantissa 25 with exponent -1.
    while (d.mantissa != 0 && d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        ++d.exponent;
    }
    return d;
}

TEST(NumberText, DoublesAreRoundedToFifteenDigitsAsTheStandardConversionRoundsThem) {
    // Quotients and percentages of every size, the ends of the range worked out directly, and
    // exact halves at the fifteenth digit, which go to the even digit.
    std::vector<double> values = {1e-5,
                                  1e15,
                                  0.1,
                                  1.0 / 3,
                                  2.0 / 3,
                                  90.0 / 52,
                                  105.0 / 52,
                                  100000000000000.5,
                                  100000000000001.5,
                                  10000000000000.25,
                                  99999999999999.95,
                                  999999999999999.5,
                                  0.00001234567890123455,
                                  123456789012345.6,
                                  9.999999999999999e14};
    std::uint64_t state = 5;
    for (int i = 0; i < 100000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits divided by 2^53 give a uniform fraction in [0, 1).
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        // The fraction is scaled by 10^-7 up to 10^16, because state % 24 - 7 runs from -7 to 16.
        values.push_back(unit * std::pow(10.0, static_cast<int>(state % 24) - 7));
        // The top 24 bits divided by 1 to 65536 give quotients of all sizes.
        values.push_back(static_cast<double>(state >> 40) /
                         static_cast<double>((state & 0xFFFF) + 1));
    }
    for (const double value : values) {
        // Each value is checked with both signs, so the negative flag is tested too.
        for (const double signed_value : {value, -value}) {
            SCOPED_TRACE(signed_value);
            const Decimal expected = decimalThroughText(signed_value);
            const Decimal got = decimalOf(signed_value);
            ASSERT_EQ(got.negative, expected.negative);
            ASSERT_EQ(got.mantissa, expected.mantissa);
            ASSERT_EQ(got.exponent, expected.exponent);
        }
    }
}

// Each case as texts: a + b and a − b, read by plainDecimal, written by numberText.
TEST(DecimalArithmetic, SumsAreExactToFifteenDigitsWithoutABinaryRemainder) {
    // In the rounding rows the sum needs 16 digits: 99999999999999.8 + 0.05 is 99999999999999.85,
    // whose half goes to the even 8, while with .9 it carries up to 100000000000000.
    const struct {
        const char32_t* a;
        const char32_t* b;
        const char32_t* sum;
        const char32_t* difference;
    } cases[] = {
        {U"950.26", U"-1000.27", U"-50.01", U"1950.53"},
        {U"-50.01", U"50.01", U"0", U"-100.02"},
        {U"0.1", U"0.2", U"0.3", U"-0.1"},
        {U"-999999999999.99", U"1000000000309.19", U"309.2", U"-2000000000309.18"},
        {U"999999999999.99", U"0.01", U"1000000000000", U"999999999999.98"},
        {U"9999999999999.99", U"0.01", U"10000000000000", U"9999999999999.98"},
        // Past 15 significant digits the sum is rounded, halves to the even digit.
        {U"99999999999999.8", U"0.05", U"99999999999999.8", U"99999999999999.8"},
        {U"99999999999999.9", U"0.05", U"100000000000000", U"99999999999999.8"},
        {U"99999999999999.7", U"0.05", U"99999999999999.8", U"99999999999999.6"},
        {U"100000000000000", U"0.3", U"100000000000000", U"99999999999999.7"},
        {U"1E+20", U"0.0001", U"1E+20", U"1E+20"},
        {U"0", U"-12.5", U"-12.5", U"12.5"},
    };
    // The lambda uses plainDecimal when it answers and otherwise goes through the double, as with
    // "1E+20".
    auto read = [](const char32_t* text) {
        const auto value = plainDecimal(text);
        return value ? *value : decimalOf(*readNumber(text));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::show(Text(c.a) + U" and " + c.b));
        EXPECT_EQ(numberText(read(c.a) + read(c.b)), c.sum);
        EXPECT_EQ(numberText(read(c.a) - read(c.b)), c.difference);
        // Adding in the other order must give the same text.
        EXPECT_EQ(numberText(read(c.b) + read(c.a)), c.sum);
    }
}

TEST(DecimalArithmetic, TheDoubleOfADecimalIsTheDoubleItsTextReads) {
    for (const char32_t* text : {U"0", U"0.01", U"-0.3", U"2359.77", U"999999999999.99",
                                 U"-9999999999999.99", U"309.199951171875", U"1E-05", U"1.5E+15",
                                 U"1E+300", U"4.9E-324", U"0.000000000000000000000001"}) {
        SCOPED_TRACE(testing::show(text));
        const double read = *readNumber(text);
        // For each of these texts, the 15-digit decimal of the double it reads must convert back
        // to that exact double.
        EXPECT_EQ(doubleOf(decimalOf(read)), read);
        if (const auto plain = plainDecimal(text)) {
            EXPECT_EQ(doubleOf(*plain), read);
        }
    }
}

// The money picture as it was first written, through strings.
std::string moneyPictureLonghand(const Decimal& value) {
    // Pence are rounded half away from zero, unlike the halves-to-even rounding used elsewhere.
    const Decimal pence = roundDecimal(value, 2, Rounding::HalfAwayFromZero);
    std::string digits = std::to_string(pence.mantissa);
    // The appended zeros turn the mantissa into a count of pence: mantissa 348 with exponent 2
    // becomes "3480000".
    if (pence.mantissa != 0) digits.append(static_cast<std::size_t>(pence.exponent + 2), '0');
    // The digits are padded to at least three, so the last two are always the pence: 50 pence
    // becomes "050", whose whole part "0" is then stripped to "", giving ".50".
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - 2);
    // When every digit is '0', find_first_not_of returns npos and the min with size erases the
    // whole string.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes before each digit, except the first, that has a multiple of three digits
        // left, including itself.
        if (i != 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    // A value that rounds to zero pence is written without a minus sign.
    const bool negative = pence.negative && pence.mantissa != 0;
    return (negative ? "-" : "") + grouped + "." + digits.substr(digits.size() - 2);
}

TEST(NumberText, MoneyPictureOfEverySizeAsTheLonghandWritesIt) {
    std::uint64_t state = 3;
    for (int round = 0; round < 20000; ++round) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        Decimal value;
        value.negative = (state >> 63) != 0;
        // The mantissa stays below 2^(state % 50) and the exponent runs from -18 to 11, which
        // covers both tiny and very large amounts.
        value.mantissa = (state >> 8) % (std::uint64_t{1} << (state % 50));
        value.exponent = static_cast<int>((state >> 40) % 30) - 18;
        SCOPED_TRACE(std::to_string(value.mantissa) + "E" + std::to_string(value.exponent));
        EXPECT_EQ(toUtf8(moneyPicture(value)), moneyPictureLonghand(value));
    }
}

TEST(Text, Utf8RoundTripsEveryByte) {
    // The string mixes valid multi-byte characters with the invalid bytes \xff\xfe and a cut-off
    // sequence at the end, and each byte must come back unchanged.
    const std::string mixed = "({a}×2)=£ \xff\xfe ok \xe2\x82";
    const Text text = fromUtf8(mixed);
    // The first six code points include "×" as a single character.
    EXPECT_EQ(text.substr(0, 6), U"({a}×2");
    EXPECT_EQ(toUtf8(text), mixed);
}

}  // namespace
}  // namespace levyline::formula
