#pragma once

#include <QString>
#include <QStringView>

namespace levyline::payslip {

// A period takes a narrow number form: blanks around it, an optional sign, digits and at most
// one "." (no thousands separators, no currency sign, no exponent).
bool isPlainNumber(QStringView text);

// Whether a tax code is acceptable: "BR", "NT", "D0", a K code with a number other than 0, or a
// number followed by one of the suffix letters T, V, P, L, H, J, A, Y. The number is digits only
// (no blank, sign or decimal point). Blanks around the code and letters S wherever they stand are
// ignored, and letter case does not count.
bool IsValidTaxCode(const QString& taxCode);

// Whether a period is acceptable for a pay frequency ("Weekly", "Fortnightly", "Lunar",
// "Monthly", exactly): from 1 up to 53 weekly, even up to 54 fortnightly, multiples of 4 up to
// 56 four-weekly, from 1 up to 12 monthly. Weekly and monthly periods need not be whole.
bool IsValidPeriod(const QString& period, const QString& frequency);

}  // namespace levyline::payslip
