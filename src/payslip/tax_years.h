#pragma once

#include <array>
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

// The pay frequencies, in the order the frequency lists and the P45 calculator's buttons offer
// them. Lunar is four-weekly.
enum class PayFrequency { Weekly, Fortnightly, Lunar, Monthly };
inline constexpr std::array<PayFrequency, 4> kPayFrequencies = {
    PayFrequency::Weekly, PayFrequency::Fortnightly, PayFrequency::Lunar, PayFrequency::Monthly};

// The pay frequencies as the lists offer them ("Weekly", "Fortnightly", "Lunar", "Monthly") and
// the NI category letters each followed by a blank, in the order the lists offer them.
const QStringList& frequencyTexts();
const QStringList& niCodeTexts();
// A frequency's text in the lists ("Weekly" ... "Monthly").
QString frequencyText(PayFrequency frequency);
// The frequency a list's text names; none for any other text.
std::optional<PayFrequency> frequencyOf(const QString& text);
// The week 1/month 1 basis of a frequency: "W1", "W2", "W4", "M1".
QString weekOneBasis(PayFrequency frequency);
// The tax weeks of one pay period (1, 2, 4), or for monthly pay its tax months (1).
int periodLength(PayFrequency frequency);
// Monthly periods 2 and 6 and four-weekly period 8 are the ones in which the tax tables can
// change (18 May, 7 September): they need the day the employee was paid.
bool periodTakesPayDate(std::optional<PayFrequency> frequency, double period);
// Tax week 53 and weeks 54 and 56, the last fortnightly and four-weekly periods: the periods that
// run on into the next tax year, worked as at the first day of week 53 whatever the payslip date.
bool periodRunsIntoNextYear(double period);

}  // namespace levyline::payslip
