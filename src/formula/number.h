#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "formula/text.h"

namespace levyline::formula {

// Four-decimal fixed point: a signed 64-bit count of ten-thousandths. Addition, subtraction and
// multiplication of the formula language work in it; a result outside the range is a failure,
// never a wrapped value.
class Fixed {
  public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Fixed() = default;
    static constexpr Fixed fromRaw(std::int64_t tenThousandths) { return Fixed(tenThousandths); }

    // An operand text of the evaluator: an optional "-", digits with at most one ".", at least
    // one digit, an optional exponent (results of "/" and "%" such as 1E-05). The value is
    // rounded to the nearest ten-thousandth, an exact half to the even neighbour. Anything else,
    // or a value outside the range, is no number.
    static std::optional<Fixed> fromOperandText(TextView text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / static_cast<double>(kScale); }
    // The whole part, then "." and the decimals without trailing zeros when there are any.
    Text text() const;
    // The same text written into `out`, reusing its storage.
    void writeText(Text& out) const;

    friend std::optional<Fixed> add(Fixed a, Fixed b);
    friend std::optional<Fixed> subtract(Fixed a, Fixed b);
    // The exact product rounded to the nearest ten-thousandth, halves to the even neighbour.
    friend std::optional<Fixed> multiply(Fixed a, Fixed b);

  private:
    constexpr explicit Fixed(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

// A run of digits and points, as the evaluator reads a number and Fixed::fromOperandText an
// operand: where it ends, and its digits read as one whole number with the points passed over
// (exact while there are at most 19 significant digits).
struct DigitRun {
    std::size_t end = 0;
    std::uint64_t digits = 0;
    int significant = 0;  // digits after the leading zeros
    int decimals = 0;     // digits after the first point
    int points = 0;
    bool anyDigit = false;
};

// Whether a character belongs to a run of digits and points.
constexpr bool isDigitOrPoint(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'.';
}

// The run that starts at `from`, which must be a digit or a point, and goes on while the
// characters are digits or points.
inline DigitRun scanDigitRun(TextView text, std::size_t from) {
    std::uint64_t digits = 0;
    int significant = 0;
    int decimals = 0;
    int points = 0;
    std::size_t i = from;
    do {
        const char32_t c = text[i];
        if (c == U'.') {
            ++points;
        } else {
            if (significant != 0 || c != U'0') ++significant;
            digits = digits * 10 + (c - U'0');
            if (points != 0) ++decimals;
        }
        ++i;
    } while (i < text.size() && isDigitOrPoint(text[i]));
    return {i, digits, significant, decimals, points, i - from > static_cast<std::size_t>(points)};
}

// A decimal number: sign, mantissa and a power of ten. Rounding rules work on it so that a
// figure is rounded as written, never through a binary fraction.
struct Decimal {
    bool negative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;  // value = mantissa × 10^exponent

    // Digits after the point (0 for a whole number).
    int decimals() const { return exponent < 0 ? -exponent : 0; }
};

enum class Rounding { Up, Down, TowardZero, HalfEven, HalfAwayFromZero };

// The double rounded to 15 significant digits, as the engines write every double.
Decimal decimalOf(double value);
// The double nearest to a decimal: what reading its number text gives. A decimal of at most 15
// significant digits comes back from decimalOf as it was.
double doubleOf(const Decimal& value);
// Sums and differences worked exactly on the decimals, then rounded to 15 significant digits
// with halves to the even digit, as decimalOf rounds a double: two amounts in pence under ten
// million million pounds add exactly (1,000.27 − 1,000.27 is 0, never a binary remainder).
Decimal operator+(const Decimal& a, const Decimal& b);
Decimal operator-(const Decimal& a, const Decimal& b);
inline Decimal operator-(Decimal value) {
    if (value.mantissa != 0) value.negative = !value.negative;
    return value;
}
inline Decimal& operator+=(Decimal& a, const Decimal& b) {
    return a = a + b;
}
inline Decimal& operator-=(Decimal& a, const Decimal& b) {
    return a = a - b;
}
Decimal roundDecimal(const Decimal& value, int places, Rounding mode);
// An operand text (as Fixed::fromOperandText reads it, an exponent shifting its digits) rounded
// to `places` decimals by `mode`, worked on its decimal digits however many there are:
// "1.0049999999999999" is 1.00 to the penny, halves away from zero, never the 1.01 of its 15
// significant digits. nullopt for any other text, and for a figure whose digits once rounded pass
// the 64-bit range.
std::optional<Decimal> roundedOperand(TextView text, int places, Rounding mode);

// The quotients and percentages of the formula language, worked in double precision and written
// at 15 significant digits as the engines write every double. A result from 10^8 up to 10^12,
// whose 15 digits would keep fewer than seven decimals, is worked exactly instead and keeps
// seven, a half to the even neighbour: the cut to three or four decimals and the rounding to
// pence that follow are then those of the exact figure for every figure under the working limit
// of a million million pounds. nullopt for a result beyond the double range.
// a / b; b is not 0.
Decimal quotientOf(const Decimal& a, const Decimal& b);
std::optional<Decimal> quotientOf(Fixed a, Fixed b);
// a × b / 100, worked as b × (a / 100).
std::optional<Decimal> percentageOf(Fixed a, Fixed b);
// The pocket calculator's a + a × b % (or a − a × b % when `less`), worked as a ± (a / 100) × b.
std::optional<Decimal> pocketPercentage(Fixed a, Fixed b, bool less);
// The decimal digit at 10^-place of the magnitude (place 3 is the third decimal).
int digitAt(const Decimal& value, int place);
// Whole numbers only; nullopt beyond the 64-bit range.
std::optional<std::int64_t> wholeNumber(const Decimal& value);

// Number texts: "." as the decimal point, no thousands separator, no trailing zeros, "-" before a
// negative value, zero as 0; a size of 10^15 or more or below 0.0001 in the form 1.5E+15.
Text numberText(double value);
Text numberText(const Decimal& value);
// The same written into `out`, reusing its storage.
void writeNumberText(const Decimal& value, Text& out);
Text wholeNumberText(std::int64_t value);

// The money picture "###,###,###.00": thousands separated by ",", two decimals, nothing before the
// point for 0 (".00"), "-" before a negative value. The value is rounded to pence first, halves
// away from zero.
Text moneyPicture(const Decimal& value);
void writeMoneyPicture(const Decimal& value, Text& out);

// A numeric text: blanks, an optional sign, digits in which a "," may stand between two digits of
// the whole part, an optional "." and decimals, at least one digit, an optional exponent, blanks.
// Anything else (and a value beyond the double range) is not a number.
std::optional<double> readNumber(TextView text);

// decimalOf(*readNumber(text)) read straight from the text, for a number without an exponent of
// at most 15 significant digits and 20 decimals; nullopt for any other text (read it the long way).
// With `digits` up to 19, a number of that many significant digits is read as written.
std::optional<Decimal> plainDecimal(TextView text, int digits = 15);

// A plain decimal: blanks around it, an optional sign, digits with at most one "." and at least
// one digit; no thousands separator, currency sign or exponent. What callers hand to the engines
// as an amount, and the form of a tax code's number and of a period.
bool isPlainDecimal(TextView text);

// The leading number of a text: blanks, tabs and line ends are passed over anywhere, then an
// optional sign, digits, "." and digits and an exponent (E or D) are read as far as they go; a
// text that does not begin with a number reads as 0. nullopt only for a value beyond the double
// range.
std::optional<double> leadingNumber(TextView text);

// What the engines compare: a numeric text as its double, any other text as itself. Numbers
// compare by value, texts character by character, and every number is less than every text.
class CValue {
  public:
    explicit CValue(double number) : value_(number) {}
    explicit CValue(Text text) : value_(std::move(text)) {}

    bool isNumber() const { return std::holds_alternative<double>(value_); }
    double number() const { return std::get<double>(value_); }
    const Text& text() const { return std::get<Text>(value_); }

    friend std::partial_ordering operator<=>(const CValue& a, const CValue& b);
    friend bool operator==(const CValue& a, const CValue& b) { return (a <=> b) == 0; }

  private:
    std::variant<double, Text> value_;
};

CValue C(TextView text);
// C(a) <=> C(b) without making the values.
std::partial_ordering compareC(TextView a, TextView b);

}  // namespace levyline::formula
