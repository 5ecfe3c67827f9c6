#pragma once

#include <cstdint>

#include <QLocale>
#include <QString>

#include "print/failure.h"

namespace levyline::print {

// A figure as the payslips print it: "#,###,##0.00", or "£#,###,##0.00" with the pound sign,
// rounded to pence with halves away from zero (2.345 prints 2.35, -2.345 prints -2.35), a
// negative amount with its minus sign first ("-£20.00"). A text is printed by its figure when it
// is one (a money text the payslip wrote, "£1,200.00", "1234.5", a period "12"); any other text
// comes back as it stands, so an empty text prints nothing and "543L" prints "543L".
QString FormatMoney(double value, bool withPound);
QString FormatMoney(const QString& value, bool withPound);

// The number of copies typed or chosen in the print dialog, in the locale's number format,
// rounded to a whole number with halves to the even neighbour: a text that is no number fails
// (type mismatch), one beyond the 16-bit range overflows.
Result<int> copiesOf(const QString& text, const QLocale& locale);

// Page positions held as 16-bit whole numbers of twips: a position rounded to the whole twip
// with halves to the even neighbour, and the sum of a position and an offset; either overflows
// beyond the 16-bit range.
Result<std::int16_t> position16(double twips);
Result<std::int16_t> add16(std::int16_t position, int offset);

}  // namespace levyline::print
