#pragma once

#include <optional>
#include <string>

#include <QString>
#include <QStringList>

namespace levyline::payslip {

// The tax years the program calculates, newest first as the lists offer them ("08/09" ...
// "05/06").
const QStringList& taxYearTexts();
// The standard tax code of a tax year, put into the tax code when the year is chosen ("543L" for
// "08/09"); empty for any other text.
QString standardTaxCode(const QString& taxYear);
// The year in the names of the tax year's engine classes ("2008" for "08/09": TaxClass2008).
std::optional<std::string> engineYear(const QString& taxYear);

// The pay frequencies ("Weekly", "Fortnightly", "Lunar" = four-weekly, "Monthly") and the NI
// category letters each followed by a blank, in the order the lists offer them.
const QStringList& frequencyTexts();
const QStringList& niCodeTexts();

}  // namespace levyline::payslip
