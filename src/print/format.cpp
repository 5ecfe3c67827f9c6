/*
 * Turns payslip figures into printed text and typed or computed numbers into checked 16-bit whole
 * values. Money goes through the payslip amount helpers, and a text that is no money figure passes
 * through unchanged. Copy counts and twip positions are rounded with std::nearbyint and come back
 * as a PrintFailure when they are out of range.
 */
#include "print/format.h"

#include <cmath>
#include <limits>

#include "payslip/amounts.h"

namespace levyline::print {

QString FormatMoney(double value, bool withPound) {
    return withPound ? payslip::poundMoney(value) : payslip::money(value);
}

QString FormatMoney(const QString& value, bool withPound) {
    const auto figure = payslip::moneyValue(value);
    return figure ? FormatMoney(*figure, withPound) : value;
}

Result<int> copiesOf(const QString& text, const QLocale& locale) {
    const auto figure = payslip::strictNumber(text, locale);
    if (!figure) return PrintFailure::notANumber();
    const double copies = std::nearbyint(*figure);  // the default rounding: halves to even
    // The test is negated so that a NaN, for which both comparisons are false, also fails as an
    // overflow.
    if (!(copies >= std::numeric_limits<std::int16_t>::min() &&
          copies <= std::numeric_limits<std::int16_t>::max()))
        return PrintFailure::overflow();
    return static_cast<int>(copies);
}

Result<std::int16_t> position16(double twips) {
    const double whole = std::nearbyint(twips);
    if (!(whole >= std::numeric_limits<std::int16_t>::min() &&
          whole <= std::numeric_limits<std::int16_t>::max()))
        return PrintFailure::overflow();
    return static_cast<std::int16_t>(whole);
}

Result<std::int16_t> add16(std::int16_t position, int offset) {
    // The sum is taken in double, so 32000 plus an offset of 1000 gives 33000 and overflows
    // instead of wrapping in 16 bits.
    return position16(static_cast<double>(position) + offset);
}

}  // namespace levyline::print
