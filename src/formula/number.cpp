#include "formula/number.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace levyline::formula {

namespace {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UWide;

constexpr int kMaxPow10 = 38;

constexpr auto kPowersOfTen = [] {
    std::array<UWide, kMaxPow10 + 1> powers{};
    UWide p = 1;
    for (auto& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// 10^n for n from 0 to 38.
UWide pow10(int n) {
    return kPowersOfTen[static_cast<std::size_t>(n)];
}

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Rounds a non-negative magnitude of `digits` (most significant first) that carries `dropped`
// more digits after its last one: the caller gives the first dropped digit and whether any later
// dropped digit is non-zero.
bool roundsAway(Rounding mode, bool negative, int firstDropped, bool restNonZero,
                bool lastKeptOdd) {
    const bool anyDropped = firstDropped != 0 || restNonZero;
    switch (mode) {
        case Rounding::Up:
            return !negative && anyDropped;
        case Rounding::Down:
            return negative && anyDropped;
        case Rounding::TowardZero:
            return false;
        case Rounding::HalfAwayFromZero:
            return firstDropped >= 5;
        case Rounding::HalfEven:
            return firstDropped > 5 || (firstDropped == 5 && (restNonZero || lastKeptOdd));
    }
    return false;
}

Decimal normalized(Decimal d) {
    if (d.mantissa == 0) return Decimal{};
    while (d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        ++d.exponent;
    }
    return d;
}

// A number as readNumber reads it without an exponent: blanks, a sign, whole digits with
// thousands commas between digits, then a point and its decimals, then blanks. Each digit goes to
// `digit(c, afterPoint)`. `end` is where the reading stopped: the text's end when nothing else
// follows.
struct ScannedNumber {
    bool negative = false;
    bool anyDigit = false;
    std::size_t end = 0;
};
template <typename Digit>
ScannedNumber scanNumber(TextView text, Digit digit) {
    ScannedNumber scanned;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == kBlank) ++i;
    if (i < n && (text[i] == U'+' || text[i] == U'-')) {
        scanned.negative = text[i] == U'-';
        ++i;
    }
    while (i < n) {
        if (isDigit(text[i])) {
            digit(text[i], false);
            scanned.anyDigit = true;
            ++i;
        } else if (text[i] == U',' && i > 0 && isDigit(text[i - 1]) && i + 1 < n &&
                   isDigit(text[i + 1]) && scanned.anyDigit) {
            ++i;
        } else {
            break;
        }
    }
    if (i < n && text[i] == U'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            digit(text[i], true);
            scanned.anyDigit = true;
            ++i;
        }
    }
    while (i < n && text[i] == kBlank) ++i;
    scanned.end = i;
    return scanned;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fixed point

namespace {

// An operand text's number times 10^places rounded to a whole number by `mode`, worked on its
// decimal digits however many there are: its sign and size. nullopt for a text that is no operand
// text and for a size of more than 20 digits.
struct ScaledOperand {
    bool negative = false;
    UWide magnitude = 0;
};
std::optional<ScaledOperand> scaledOperand(TextView text, int places, Rounding mode) {
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == U'-';
    if (negative) ++i;
    // The significant digits (leading zeros dropped) are read where they stand in the text, the
    // point passed over. While there are at most 18, `run.digits` is their whole number.
    const std::size_t digitsFrom = i;
    const bool startsRun = i < text.size() && isDigitOrPoint(text[i]);
    const DigitRun run = startsRun ? scanDigitRun(text, i) : DigitRun{.end = i};
    if (run.points > 1) return std::nullopt;
    i = run.end;
    const long length = run.significant;
    const int fractionDigits = run.decimals;
    const bool anyDigit = run.anyDigit;
    if (i == text.size() && anyDigit && length <= 18 && fractionDigits <= places) {
        // Most operands are plain decimals of no more decimals than are kept and at most 18
        // digits: those are their digits times a power of ten.
        const int shift = places - fractionDigits;
        if (length == 0) return ScaledOperand{negative, 0};
        if (length + shift > 20) return std::nullopt;
        return ScaledOperand{negative, UWide(run.digits) * pow10(shift)};
    }
    const std::size_t digitsTo = i;
    if (!anyDigit) return std::nullopt;
    long exponent = 0;
    if (i < text.size()) {
        if (text[i] != U'E' && text[i] != U'e') return std::nullopt;
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == U'+' || text[i] == U'-')) {
            exponentNegative = text[i] == U'-';
            ++i;
        }
        if (i == text.size()) return std::nullopt;
        for (; i < text.size(); ++i) {
            if (!isDigit(text[i])) return std::nullopt;
            exponent = std::min(exponent * 10 + static_cast<long>(text[i] - U'0'), 100000L);
        }
        if (exponentNegative) exponent = -exponent;
    }
    if (length == 0) return ScaledOperand{negative, 0};

    // magnitude = digits × 10^shift
    const long shift = exponent - fractionDigits + places;
    // Calls `each(k, digit)` for the significant digits in order, k counting from 0.
    auto forEachDigit = [&](auto each) {
        long k = 0;
        for (std::size_t at = digitsFrom; at < digitsTo; ++at) {
            const char32_t c = text[at];
            if (c == U'.' || (k == 0 && c == U'0')) continue;
            if (!each(k++, static_cast<unsigned>(c - U'0'))) return;
        }
    };
    UWide magnitude = 0;
    if (shift >= 0) {
        if (length + shift > 20) return std::nullopt;
        forEachDigit([&](long, unsigned digit) {
            magnitude = magnitude * 10 + digit;
            return true;
        });
        magnitude *= pow10(static_cast<int>(shift));
    } else {
        const long kept = length + shift;  // digits before the rounding position
        if (kept > 20) return std::nullopt;
        int firstDropped = 0;
        bool restNonZero = kept < 0;  // every digit lies beyond the first dropped place
        forEachDigit([&](long k, unsigned digit) {
            if (k < kept) {
                magnitude = magnitude * 10 + digit;
            } else if (k == kept) {
                firstDropped = static_cast<int>(digit);
            } else {
                restNonZero = restNonZero || digit != 0;
            }
            return !restNonZero || k < kept;
        });
        if (roundsAway(mode, negative, firstDropped, restNonZero, magnitude % 2 == 1)) ++magnitude;
    }
    return ScaledOperand{negative, magnitude};
}

}  // namespace

std::optional<Fixed> Fixed::fromOperandText(TextView text) {
    const auto scaled = scaledOperand(text, 4, Rounding::HalfEven);
    if (!scaled) return std::nullopt;
    const UWide limit = scaled->negative ? UWide(1) << 63 : (UWide(1) << 63) - 1;
    if (scaled->magnitude > limit) return std::nullopt;
    const auto magnitude = static_cast<Wide>(scaled->magnitude);
    return Fixed(static_cast<std::int64_t>(scaled->negative ? -magnitude : magnitude));
}

std::optional<Decimal> roundedOperand(TextView text, int places, Rounding mode) {
    const auto scaled = scaledOperand(text, places, mode);
    if (!scaled || scaled->magnitude > std::numeric_limits<std::uint64_t>::max())
        return std::nullopt;
    return normalized(
        Decimal{scaled->negative, static_cast<std::uint64_t>(scaled->magnitude), -places});
}

Text Fixed::text() const {
    Text out;
    writeText(out);
    return out;
}

void Fixed::writeText(Text& out) const {
    const bool negative = raw_ < 0;
    // The size of any 64-bit value, the smallest included, fits in 64 unsigned bits.
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(raw_)
                                             : static_cast<std::uint64_t>(raw_);
    std::uint64_t whole = magnitude / kScale;
    auto fraction = static_cast<unsigned>(magnitude % kScale);
    // Written backwards into a buffer: decimals without trailing zeros, the point, the whole part.
    char32_t buffer[32];
    char32_t* end = buffer + 32;
    char32_t* at = end;
    if (fraction != 0) {
        int places = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (; places > 0; --places, fraction /= 10) *--at = U'0' + fraction % 10;
        *--at = U'.';
    }
    // The whole part two digits at a time.
    while (whole >= 100) {
        const auto pair = static_cast<char32_t>(whole % 100);
        whole /= 100;
        *--at = U'0' + pair % 10;
        *--at = U'0' + pair / 10;
    }
    *--at = U'0' + static_cast<char32_t>(whole % 10);
    if (whole >= 10) *--at = U'0' + static_cast<char32_t>(whole / 10);
    if (negative) *--at = U'-';
    copyText(out, TextView(at, static_cast<std::size_t>(end - at)));
}

std::optional<Fixed> add(Fixed a, Fixed b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a.raw_, b.raw_, &sum)) return std::nullopt;
    return Fixed(sum);
}

std::optional<Fixed> subtract(Fixed a, Fixed b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a.raw_, b.raw_, &difference)) return std::nullopt;
    return Fixed(difference);
}

std::optional<Fixed> multiply(Fixed a, Fixed b) {
    const Wide product = static_cast<Wide>(a.raw_) * static_cast<Wide>(b.raw_);
    const bool negative = product < 0;
    const UWide magnitude = negative ? UWide(-product) : UWide(product);
    UWide quotient = magnitude / Fixed::kScale;
    const UWide remainder = magnitude % Fixed::kScale;
    const UWide half = Fixed::kScale / 2;
    if (remainder > half || (remainder == half && quotient % 2 == 1)) ++quotient;
    const UWide limit = negative ? UWide(1) << 63 : (UWide(1) << 63) - 1;
    if (quotient > limit) return std::nullopt;
    return Fixed(static_cast<std::int64_t>(negative ? -static_cast<Wide>(quotient)
                                                    : static_cast<Wide>(quotient)));
}

// ---------------------------------------------------------------------------------------------
// Decimal

namespace {

// The size of a double from 10^-5 to 10^15 rounded to 15 significant digits, its exact binary
// value rounded half to even as the standard conversion rounds it, worked out in 128-bit whole
// numbers; nullopt outside that range.
std::optional<Decimal> fifteenDigits(double magnitude) {
    static constexpr double kTens[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,
                                       1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};
    if (!(magnitude >= kTens[0] && magnitude < 1e15)) return std::nullopt;
    // magnitude = whole / 2^shift exactly, `whole` a 53-bit whole number.
    int binaryExponent = 0;
    const double fraction = std::frexp(magnitude, &binaryExponent);
    const auto whole = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - binaryExponent;  // 3 to 69 in this range
    // The power of ten of the first digit, estimated from the table and then made exact: the
    // digits of magnitude × 10^(14 - power) before the point must number 15.
    int power = -5;
    while (power < 14 && magnitude >= kTens[power + 6]) ++power;
    const UWide mask = (UWide(1) << shift) - 1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int scale = 14 - power;
        if (scale < 0 || scale > 19) return std::nullopt;
        const UWide product = UWide(whole) * pow10(scale);
        UWide digits = product >> shift;
        if (digits >= pow10(15)) {
            ++power;
            continue;
        }
        if (digits < pow10(14)) {
            --power;
            continue;
        }
        const UWide rest = product & mask;
        const UWide half = UWide(1) << (shift - 1);
        if (rest > half || (rest == half && digits % 2 == 1)) ++digits;
        int exponent = -scale;
        if (digits == pow10(15)) {
            digits = pow10(14);
            ++exponent;
        }
        return normalized(Decimal{false, static_cast<std::uint64_t>(digits), exponent});
    }
    return std::nullopt;
}

}  // namespace

Decimal decimalOf(double value) {
    if (value == 0 || !std::isfinite(value)) return Decimal{};
    // Most figures have few decimals: a value that a decimal of at most six decimals rounds to is
    // that decimal at 15 significant digits too, since 15-digit decimals lie more than four
    // units in the last place apart.
    const double magnitude = std::fabs(value);
    double scale = 1;
    for (int places = 0; places <= 6 && magnitude * scale < 1e15; ++places, scale *= 10) {
        const double scaled = std::nearbyint(magnitude * scale);
        if (scaled / scale == magnitude)
            return normalized(Decimal{value < 0, static_cast<std::uint64_t>(scaled), -places});
    }
    if (auto rounded = fifteenDigits(magnitude)) {
        rounded->negative = value < 0;
        return *rounded;
    }
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (text[i] != '.') d.mantissa = d.mantissa * 10 + static_cast<unsigned>(text[i] - '0');
    int exponent = 0;
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+'), text.data() + text.size(),
                    exponent);
    d.exponent = exponent - 14;
    return normalized(d);
}

double doubleOf(const Decimal& value) {
    if (value.mantissa == 0) return 0.0;
    double magnitude = 0;
    if (value.mantissa < (std::uint64_t{1} << 53) && value.exponent >= -22 &&
        value.exponent <= 22) {
        // Both the mantissa and the power of ten are doubles exactly, and one division or
        // multiplication of two doubles is rounded correctly.
        static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const auto mantissa = static_cast<double>(value.mantissa);
        magnitude = value.exponent < 0 ? mantissa / kTens[-value.exponent]
                                       : mantissa * kTens[value.exponent];
    } else {
        const std::string text =
            std::to_string(value.mantissa) + 'e' + std::to_string(value.exponent);
        std::from_chars(text.data(), text.data() + text.size(), magnitude);
    }
    return value.negative ? -magnitude : magnitude;
}

namespace {

// How many digits a magnitude has (1 for 0).
int digitCount(UWide magnitude) {
    int count = 1;
    while (count <= kMaxPow10 && magnitude >= pow10(count)) ++count;
    return count;
}

Decimal exactSum(const Decimal& a, const Decimal& b, int exponent);

// ± magnitude × 10^exponent rounded to 15 significant digits, halves to the even digit.
Decimal fifteenDigitsOf(bool negative, UWide magnitude, int exponent) {
    if (magnitude < pow10(15)) {
        return normalized(Decimal{negative, static_cast<std::uint64_t>(magnitude), exponent});
    }
    const int drop = digitCount(magnitude) - 15;
    if (drop > 0) {
        const UWide unit = pow10(drop - 1);
        UWide kept = magnitude / (unit * 10);
        const UWide below = magnitude % (unit * 10);
        if (roundsAway(Rounding::HalfEven, negative, static_cast<int>(below / unit),
                       below % unit != 0, kept % 2 == 1))
            ++kept;
        magnitude = kept;
        exponent += drop;
    }
    return normalized(Decimal{negative, static_cast<std::uint64_t>(magnitude), exponent});
}

// a plus b taken with the sign `bNegative`: a + b, or a − b when that is the opposite of b's sign,
// worked without a negated copy of b.
[[gnu::always_inline]] inline Decimal sumOf(const Decimal& a, const Decimal& b, bool bNegative) {
    // A sum that begins at nothing is the other figure, when that is written as short as it goes.
    if (a.mantissa == 0 && b.mantissa % 10 != 0 && b.mantissa < pow10(15))
        return Decimal{bNegative, b.mantissa, b.exponent};
    if (b.mantissa == 0 && a.mantissa % 10 != 0 && a.mantissa < pow10(15)) return a;
    const int exponent = std::min(a.exponent, b.exponent);
    // Most sums are of figures of 15 digits or fewer that are no more than 18 places apart: both
    // on the smaller power of ten stay under 10^18, and their sum is worked in 64 bits.
    static constexpr auto kTens = [] {
        std::array<std::uint64_t, 19> powers{};
        std::uint64_t power = 1;
        for (auto& each : powers) {
            each = power;
            power *= 10;
        }
        return powers;
    }();
    const int shiftA = a.exponent - exponent;
    const int shiftB = b.exponent - exponent;
    if (shiftA <= 18 && shiftB <= 18 && a.mantissa < kTens[static_cast<std::size_t>(18 - shiftA)] &&
        b.mantissa < kTens[static_cast<std::size_t>(18 - shiftB)]) {
        const auto left =
            static_cast<std::int64_t>(a.mantissa * kTens[static_cast<std::size_t>(shiftA)]);
        const auto right =
            static_cast<std::int64_t>(b.mantissa * kTens[static_cast<std::size_t>(shiftB)]);
        const std::int64_t sum = (a.negative ? -left : left) + (bNegative ? -right : right);
        const auto size = static_cast<std::uint64_t>(sum < 0 ? -sum : sum);
        if (size < kTens[15]) return normalized(Decimal{sum < 0, size, exponent});
        return fifteenDigitsOf(sum < 0, size, exponent);
    }
    return exactSum(a, Decimal{bNegative, b.mantissa, b.exponent}, exponent);
}

// Any sum, worked in 128 bits.
Decimal exactSum(const Decimal& a, const Decimal& b, int exponent) {
    // Both on the smaller power of ten, each under 10^37 so that their sum fits.
    auto scaled = [exponent](const Decimal& d) -> std::optional<Wide> {
        const int shift = d.exponent - exponent;
        if (shift > kMaxPow10 || digitCount(d.mantissa) + shift > kMaxPow10 - 1)
            return std::nullopt;
        const auto magnitude = static_cast<Wide>(UWide(d.mantissa) * pow10(shift));
        return d.negative ? -magnitude : magnitude;
    };
    const auto left = scaled(a);
    const auto right = scaled(b);
    // Sizes that far apart leave the smaller below the larger's fifteenth digit.
    if (!left || !right) return decimalOf(doubleOf(a) + doubleOf(b));
    const Wide sum = *left + *right;
    return fifteenDigitsOf(sum < 0, static_cast<UWide>(sum < 0 ? -sum : sum), exponent);
}

}  // namespace

Decimal operator+(const Decimal& a, const Decimal& b) {
    return sumOf(a, b, b.negative);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return sumOf(a, b, !b.negative);
}

Decimal roundDecimal(const Decimal& value, int places, Rounding mode) {
    if (value.exponent >= -places) return normalized(value);
    const int drop = -places - value.exponent;
    UWide kept = 0;
    int firstDropped = 0;
    bool restNonZero = false;
    if (drop > kMaxPow10) {
        restNonZero = value.mantissa != 0;
    } else {
        const UWide unit = pow10(drop - 1);
        kept = UWide(value.mantissa) / (unit * 10);
        const UWide below = UWide(value.mantissa) % (unit * 10);
        firstDropped = static_cast<int>(below / unit);
        restNonZero = below % unit != 0;
    }
    if (roundsAway(mode, value.negative, firstDropped, restNonZero, kept % 2 == 1)) ++kept;
    Decimal out{value.negative, static_cast<std::uint64_t>(kept), -places};
    return normalized(out);
}

namespace {

// The decimals a quotient or percentage of 10^8 or more keeps.
constexpr int kKeptDecimals = 7;

// Whether a figure worked in double precision is written as it is: below 10^8 or from 10^12 on.
bool keptAsWorked(double approximate) {
    const double size = std::fabs(approximate);
    return !(size >= 1e8 && size < 1e12);
}

// A figure worked in double precision alone, with no exact figure to work beside it: at 15
// significant digits; nullopt beyond the double range.
std::optional<Decimal> approximateFigure(double approximate) {
    if (!std::isfinite(approximate)) return std::nullopt;
    return decimalOf(approximate);
}

// `approximate` at 15 significant digits or, from 10^8 up to 10^12, numerator / denominator ×
// 10^exponent worked exactly to kKeptDecimals decimals, a half to the even neighbour; nullopt for
// an approximate figure beyond the double range. A denominator of nothing gives no exact figure:
// the approximate one is taken.
std::optional<Decimal> engineFigure(double approximate, Wide numerator, Wide denominator,
                                    int exponent) {
    if (denominator == 0 || keptAsWorked(approximate)) return approximateFigure(approximate);
    const bool negative = (numerator < 0) != (denominator < 0);
    UWide top = numerator < 0 ? UWide(-numerator) : UWide(numerator);
    UWide bottom = denominator < 0 ? UWide(-denominator) : UWide(denominator);
    const int shift = exponent + kKeptDecimals;
    UWide& scaled = shift >= 0 ? top : bottom;
    const int power = shift >= 0 ? shift : -shift;
    if (power > kMaxPow10 || scaled > ~UWide(0) / pow10(power))
        return approximateFigure(approximate);
    scaled *= pow10(power);
    UWide quotient = top / bottom;
    const UWide remainder = top % bottom;
    if (remainder > bottom - remainder || (remainder == bottom - remainder && quotient % 2 == 1))
        ++quotient;
    if (quotient > std::numeric_limits<std::uint64_t>::max()) return approximateFigure(approximate);
    return normalized(Decimal{negative, static_cast<std::uint64_t>(quotient), -kKeptDecimals});
}

}  // namespace

Decimal quotientOf(const Decimal& a, const Decimal& b) {
    auto signedMantissa = [](const Decimal& d) {
        return d.negative ? -static_cast<Wide>(d.mantissa) : static_cast<Wide>(d.mantissa);
    };
    return engineFigure(doubleOf(a) / doubleOf(b), signedMantissa(a), signedMantissa(b),
                        a.exponent - b.exponent)
        .value_or(Decimal{});
}

std::optional<Decimal> quotientOf(Fixed a, Fixed b) {
    const double approximate = a.toDouble() / b.toDouble();
    if (keptAsWorked(approximate)) return decimalOf(approximate);
    return engineFigure(approximate, a.raw(), b.raw(), 0);
}

std::optional<Decimal> percentageOf(Fixed a, Fixed b) {
    const double approximate = b.toDouble() * (a.toDouble() / 100);
    if (keptAsWorked(approximate) && std::isfinite(approximate)) return decimalOf(approximate);
    // Ten-thousandths times ten-thousandths, over 100: units of 10^-10.
    return engineFigure(approximate, Wide(a.raw()) * Wide(b.raw()), 1, -10);
}

std::optional<Decimal> pocketPercentage(Fixed a, Fixed b, bool less) {
    const double base = a.toDouble();
    const double approximate =
        less ? base - (base / 100) * b.toDouble() : base + (base / 100) * b.toDouble();
    const Wide share = Wide(a.raw()) * Wide(b.raw());
    Wide exact = 0;
    if (__builtin_mul_overflow(Wide(a.raw()), Wide(1000000), &exact) ||
        (less ? __builtin_sub_overflow(exact, share, &exact)
              : __builtin_add_overflow(exact, share, &exact)))
        return approximateFigure(approximate);
    return engineFigure(approximate, exact, 1, -10);
}

int digitAt(const Decimal& value, int place) {
    // digit of mantissa × 10^exponent at 10^-place
    const int position = -place - value.exponent;  // index counted from the last mantissa digit
    if (position < 0 || position > 19) return 0;
    return static_cast<int>((UWide(value.mantissa) / pow10(position)) % 10);
}

std::optional<std::int64_t> wholeNumber(const Decimal& value) {
    if (value.exponent < 0) return std::nullopt;
    if (value.exponent > 19)
        return value.mantissa == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    const UWide magnitude = UWide(value.mantissa) * pow10(value.exponent);
    if (magnitude > static_cast<UWide>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    const auto whole = static_cast<std::int64_t>(magnitude);
    return value.negative ? -whole : whole;
}

// ---------------------------------------------------------------------------------------------
// Texts

void writeNumberText(const Decimal& value, Text& out) {
    if (value.mantissa == 0) {
        out.assign(1, U'0');
        return;
    }
    char digitsBuffer[24];
    const auto written =
        std::to_chars(digitsBuffer, digitsBuffer + sizeof digitsBuffer, value.mantissa);
    const std::string_view digits(digitsBuffer,
                                  static_cast<std::size_t>(written.ptr - digitsBuffer));
    const int count = static_cast<int>(digits.size());
    const int leading = count - 1 + value.exponent;  // power of ten of the first digit
    // At most a sign, 20 digits, 14 zeros or "0." and three zeros, a point and an exponent.
    char32_t buffer[64];
    char32_t* at = buffer;
    auto put = [&at](std::string_view ascii) {
        for (const char c : ascii) *at++ = static_cast<char32_t>(c);
    };
    auto zeros = [&at](int count) {
        for (int i = 0; i < count; ++i) *at++ = U'0';
    };
    if (value.negative) *at++ = U'-';
    if (leading >= 15 || leading < -4) {
        *at++ = static_cast<char32_t>(digits[0]);
        if (count > 1) {
            *at++ = U'.';
            put(digits.substr(1));
        }
        put(leading < 0 ? "E-" : "E+");
        const int power = leading < 0 ? -leading : leading;
        if (power < 10) *at++ = U'0';
        char powerDigits[8];
        const auto end = std::to_chars(powerDigits, powerDigits + sizeof powerDigits, power);
        put(std::string_view(powerDigits, static_cast<std::size_t>(end.ptr - powerDigits)));
    } else if (value.exponent >= 0) {
        put(digits);
        zeros(value.exponent);
    } else if (leading >= 0) {
        put(digits.substr(0, static_cast<std::size_t>(leading + 1)));
        *at++ = U'.';
        put(digits.substr(static_cast<std::size_t>(leading + 1)));
    } else {
        put("0.");
        zeros(-leading - 1);
        put(digits);
    }
    copyText(out, TextView(buffer, static_cast<std::size_t>(at - buffer)));
}

Text numberText(const Decimal& value) {
    Text out;
    writeNumberText(value, out);
    return out;
}

Text numberText(double value) {
    return numberText(decimalOf(value));
}

std::optional<Decimal> plainDecimal(TextView text, int digits) {
    // readNumber's reading of a number without an exponent, keeping the digits. A decimal of at
    // most 15 significant digits is what the double nearest to it gives at 15 significant digits
    // (doubles are closer together than 15-digit decimals), so decimalOf gives it back as written.
    std::uint64_t mantissa = 0;
    int significant = 0;  // digits from the first that is not 0, zeros after it included
    int decimals = 0;
    const ScannedNumber scanned = scanNumber(text, [&](char32_t c, bool afterPoint) {
        if (significant != 0 || c != U'0') ++significant;
        if (significant <= digits) mantissa = mantissa * 10 + (c - U'0');
        if (afterPoint) ++decimals;
    });
    if (!scanned.anyDigit || scanned.end != text.size() || significant > digits || decimals > 20)
        return std::nullopt;
    if (mantissa == 0) return Decimal{};
    return normalized(Decimal{scanned.negative, mantissa, -decimals});
}

Text wholeNumberText(std::int64_t value) {
    return fromAscii(std::to_string(value));
}

Text moneyPicture(const Decimal& value) {
    Text out;
    writeMoneyPicture(value, out);
    return out;
}

void writeMoneyPicture(const Decimal& value, Text& out) {
    const Decimal pence = roundDecimal(value, 2, Rounding::HalfAwayFromZero);
    // The digits of the size in pence: the mantissa, the zeros of its exponent, and at least three
    // digits in all; the last two are the pence.
    char mantissa[24];
    const auto written = std::to_chars(mantissa, mantissa + sizeof mantissa, pence.mantissa);
    const auto length = static_cast<std::size_t>(written.ptr - mantissa);
    const std::size_t zeros =
        pence.mantissa != 0 ? static_cast<std::size_t>(pence.exponent + 2) : 0;
    const std::size_t count = std::max<std::size_t>(length + zeros, 3);
    const std::size_t padding = count - length - zeros;
    auto digit = [&](std::size_t i) -> char32_t {
        if (i < padding || i >= padding + length) return U'0';
        return static_cast<char32_t>(mantissa[i - padding]);
    };
    // The pounds without leading zeros, in groups of three.
    std::size_t first = 0;
    while (first < count - 2 && digit(first) == U'0') ++first;
    out.clear();
    out.reserve(count + count / 3 + 2);
    if (pence.negative && pence.mantissa != 0) out.push_back(U'-');
    for (std::size_t i = first; i < count - 2; ++i) {
        if (i != first && (count - 2 - i) % 3 == 0) out.push_back(U',');
        out.push_back(digit(i));
    }
    out.push_back(U'.');
    out.push_back(digit(count - 2));
    out.push_back(digit(count - 1));
}

// ---------------------------------------------------------------------------------------------
// Readers

namespace {

std::optional<double> convert(const std::string& cleaned, bool negativeExponent) {
    double result = 0;
    const auto [ptr, ec] = std::from_chars(cleaned.data(), cleaned.data() + cleaned.size(), result);
    if (ec == std::errc::result_out_of_range) {
        if (negativeExponent) return 0.0;
        return std::nullopt;
    }
    if (ec != std::errc{} || ptr != cleaned.data() + cleaned.size() || !std::isfinite(result))
        return std::nullopt;
    return result == 0 ? 0.0 : result;
}

// The reading of any numeric text, through the standard conversion.
std::optional<double> readNumberThroughConversion(TextView text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == kBlank) ++i;
    std::string cleaned;
    if (i < n && (text[i] == U'+' || text[i] == U'-')) {
        if (text[i] == U'-') cleaned += '-';
        ++i;
    }
    bool anyDigit = false;
    while (i < n) {
        if (isDigit(text[i])) {
            cleaned += static_cast<char>(text[i]);
            anyDigit = true;
            ++i;
        } else if (text[i] == U',' && i > 0 && isDigit(text[i - 1]) && i + 1 < n &&
                   isDigit(text[i + 1]) && anyDigit) {
            ++i;
        } else {
            break;
        }
    }
    if (i < n && text[i] == U'.') {
        cleaned += '.';
        ++i;
        while (i < n && isDigit(text[i])) {
            cleaned += static_cast<char>(text[i]);
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit) return std::nullopt;
    bool negativeExponent = false;
    if (i < n && (text[i] == U'E' || text[i] == U'e')) {
        cleaned += 'e';
        ++i;
        if (i < n && (text[i] == U'+' || text[i] == U'-')) {
            negativeExponent = text[i] == U'-';
            if (negativeExponent) cleaned += '-';
            ++i;
        }
        if (i == n || !isDigit(text[i])) return std::nullopt;
        while (i < n && isDigit(text[i])) cleaned += static_cast<char>(text[i++]);
    }
    while (i < n && text[i] == kBlank) ++i;
    if (i != n) return std::nullopt;
    return convert(cleaned, negativeExponent);
}

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits read into a whole number while it stays below 2^53, where every whole number is a
// double; `exact` turns false past that.
struct Mantissa {
    std::uint64_t value = 0;
    int decimals = 0;
    bool exact = true;

    void add(char32_t digit, bool afterPoint) {
        constexpr std::uint64_t kLimit = std::uint64_t{1} << 53;
        value = value * 10 + (digit - U'0');
        exact = exact && value < kLimit;
        if (afterPoint) ++decimals;
    }
    bool fits() const { return exact && decimals <= 22; }
    // The decimal value × 10^-decimals as the nearest double. Both operands are exact doubles and
    // the quotient of two doubles is rounded correctly, so this is the double that reading the
    // decimal text gives.
    double toDouble(bool negative) const {
        const double magnitude = static_cast<double>(value) / kExactPowersOfTen[decimals];
        if (magnitude == 0) return 0.0;
        return negative ? -magnitude : magnitude;
    }
};

// The leading number of any text, through the standard conversion.
std::optional<double> leadingNumberThroughConversion(TextView text) {
    std::string compact;
    for (const char32_t c : text) {
        if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r') continue;
        compact.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    std::size_t i = 0;
    const std::size_t n = compact.size();
    std::string cleaned;
    if (i < n && (compact[i] == '+' || compact[i] == '-')) {
        if (compact[i] == '-') cleaned += '-';
        ++i;
    }
    bool anyDigit = false;
    while (i < n && std::isdigit(static_cast<unsigned char>(compact[i]))) {
        cleaned += compact[i++];
        anyDigit = true;
    }
    if (i < n && compact[i] == '.') {
        cleaned += '.';
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(compact[i]))) {
            cleaned += compact[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0.0;
    bool negativeExponent = false;
    if (i < n &&
        (compact[i] == 'E' || compact[i] == 'e' || compact[i] == 'D' || compact[i] == 'd')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (compact[j] == '+' || compact[j] == '-')) expNegative = compact[j++] == '-';
        if (j < n && std::isdigit(static_cast<unsigned char>(compact[j]))) {
            cleaned += expNegative ? "e-" : "e";
            negativeExponent = expNegative;
            while (j < n && std::isdigit(static_cast<unsigned char>(compact[j])))
                cleaned += compact[j++];
        }
    }
    if (cleaned == "-" || cleaned == "." || cleaned == "-.") return 0.0;
    return convert(cleaned, negativeExponent);
}

}  // namespace

std::optional<double> readNumber(TextView text) {
    // A number without an exponent whose digits make a whole number below 2^53 is worked out
    // directly; any other text takes the reading through the standard conversion.
    Mantissa mantissa;
    const ScannedNumber scanned =
        scanNumber(text, [&](char32_t c, bool afterPoint) { mantissa.add(c, afterPoint); });
    if (!scanned.anyDigit) return std::nullopt;
    if (scanned.end == text.size() && mantissa.fits()) return mantissa.toDouble(scanned.negative);
    return readNumberThroughConversion(text);
}

bool isPlainDecimal(TextView text) {
    const TextView trimmed = trimBlanks(text);
    std::size_t i = 0;
    if (i < trimmed.size() && (trimmed[i] == U'+' || trimmed[i] == U'-')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < trimmed.size(); ++i) {
        if (isDigit(trimmed[i])) {
            digits = true;
        } else if (trimmed[i] == U'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

std::optional<double> leadingNumber(TextView text) {
    // Blanks, tabs and line ends are passed over anywhere. A number without an exponent whose
    // digits make a whole number below 2^53 is worked out directly; any other text takes the
    // reading through the standard conversion.
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto next = [&]() -> char32_t {
        while (i < n &&
               (text[i] == U' ' || text[i] == U'\t' || text[i] == U'\n' || text[i] == U'\r'))
            ++i;
        return i < n ? text[i] : 0;
    };
    bool negative = false;
    if (next() == U'+' || next() == U'-') {
        negative = text[i] == U'-';
        ++i;
    }
    Mantissa mantissa;
    bool anyDigit = false;
    for (char32_t c = next(); isDigit(c); c = next()) {
        mantissa.add(c, false);
        anyDigit = true;
        ++i;
    }
    if (next() == U'.') {
        ++i;
        for (char32_t c = next(); isDigit(c); c = next()) {
            mantissa.add(c, true);
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit) return 0.0;
    const char32_t after = next();
    const bool exponent = after == U'E' || after == U'e' || after == U'D' || after == U'd';
    if (!exponent && mantissa.fits()) return mantissa.toDouble(negative);
    return leadingNumberThroughConversion(text);
}

std::partial_ordering operator<=>(const CValue& a, const CValue& b) {
    if (a.isNumber() && b.isNumber()) return a.number() <=> b.number();
    if (a.isNumber()) return std::partial_ordering::less;
    if (b.isNumber()) return std::partial_ordering::greater;
    return a.text().compare(b.text()) <=> 0;
}

std::partial_ordering compareC(TextView a, TextView b) {
    const auto x = readNumber(a);
    const auto y = readNumber(b);
    if (x && y) return *x <=> *y;
    if (x) return std::partial_ordering::less;
    if (y) return std::partial_ordering::greater;
    return a.compare(b) <=> 0;
}

CValue C(TextView text) {
    if (const auto number = readNumber(text)) return CValue(*number);
    return CValue(Text(text));
}

}  // namespace levyline::formula
