#pragma once

#include <cmath>
#include <optional>

#include <QLocale>
#include <QString>

#include "formula/number.h"

namespace levyline::payslip {

// The conversions between the payslip's texts and its figures. Each rule lives here once.

// The number at the start of a text: blanks, tabs and line ends are skipped wherever they
// stand, then a sign, digits, one "." and an exponent (E or D: "2d2" is 200) are read as far as
// they go, whatever the locale; a text with nothing readable gives 0 ("12.5 " gives 12.5,
// "1,234.00" gives 1, "" gives 0).
double leadingNumber(const QString& text);

// A money text as the user may type it in the locale's number format: blanks around it (a tab or
// a line end makes it none, as in moneyValue), an optional sign, an optional "£", digits with the
// locale's thousands separators (grouping three digits each, as in moneyValue) and one decimal
// separator, an optional exponent. What follows the "£" is read as the locale reads a number, so
// it may hold blanks and a sign of its own when none stood before the "£" ("£ 5" is 5, "£-5" is
// -5; "-£-5" is none). nullopt for anything else, the empty text included, and for a
// figure of ten million million pounds or more, which no payslip holds to the penny.
std::optional<double> strictNumber(const QString& text, const QLocale& locale);
inline bool isNumeric(const QString& text, const QLocale& locale) {
    return strictNumber(text, locale).has_value();
}

// A text's number (strict, else leading) rounded to the nearest whole number, a half to the even
// neighbour (0.5 gives 0, 2.5 gives 2); 0 outside the 32-bit range.
int wholeNumber(const QString& text, const QLocale& locale);

// An amount as the user types it, in the locale's number format (or as a money text, as
// moneyValue reads it), kept as the decimal text of its figure taken to the penny, a half penny
// away from zero as the money pictures round ("1,234.5" typed in the United Kingdom, "1.234,5" in
// Germany: "1234.5"; "2359.765": "2359.77"), so that what a cell shows is what is worked and
// stored. The digits typed are rounded, however many there are and wherever an exponent puts the
// point ("1.0049999999999999": "1"), never the double they read as. A text that is no amount is
// kept as typed (and counts as nothing).
QString enteredAmount(const QString& typed, const QLocale& locale);
// An amount as a stored payslip holds it (read as moneyValue reads it, whatever the locale), kept
// to the penny by the rule of enteredAmount, so that a recalled amount is worked as it is shown
// ("2359.765": "2359.77"). A text that is no amount, or none at all, is kept as it stands (and is
// marked as the same text typed would be).
QString recalledAmount(const QString& stored);

// The shortest text of at most 15 significant digits, "." as the point, no separators
// (1234.5, -0.3, 0). Figures written into payslip texts and handed to engines take this form.
QString decimalText(double value);
QString decimalText(const formula::Decimal& value);
// The same as the engines' text (formula::numberText), written into `out`, whose storage is
// reused.
void writeNumberText(double value, formula::Text& out);

// The double reduced to 15 significant digits, then rounded to pence with halves away from zero,
// as the money pictures and the "Fixed" format round.
formula::Decimal penceHalfAway(double value);

// The double reduced to 15 significant digits, then cut to whole pence toward zero (38.955 gives
// 38.95, -38.955 gives -38.95): a limit of pence that may never be exceeded.
formula::Decimal penceTowardZero(double value);

// Money pictures, thousands always grouped with "," and "." as the point, rounded to pence with
// halves away from zero: "#,###,##0.00" (1,234.50; 0.00; -20.00) and, with the pound sign,
// "£#,###,##0.00" (£1,234.50; -£20.00).
QString money(double value);
QString poundMoney(double value);

// The one reading of a money text, whatever the locale: of the texts the payslip writes itself
// (a money text "£1,200.00" or "-£20.00", an amount as kept "1234.5" or "1E-05", a figure the
// row panel worked out "2,000.00") and of an amount kept as typed. Blanks around it, an optional
// sign, one optional "£" straight after it, and a plain number whose whole part may group its
// thousands with "," ("1,234,567.50"; never "1,2,3", "1,,000", "12," or "1.234,50"). The number
// after the "£" is read as a plain number, which may begin with blanks and a sign of its own
// ("£ 5" is 5, "£-5" is -5). nullopt for
// any other text and for no amount (ten million million pounds or more). What a grid shows, what
// its check passes and what the calculation works are all this reading.
std::optional<double> moneyValue(const QString& text);

// moneyValue of a kept figure, where an empty figure (or one of blanks alone) reads 0.
std::optional<double> keptMoneyValue(const QString& text);
// The figure a kept amount counts as: keptMoneyValue, and 0 for a text that is no amount (which
// the checks keep from any calculation).
double keptFigure(const QString& text);
// A kept figure as a decimal, as the figures kept are summed: keptFigure at 15 significant digits.
inline formula::Decimal keptDecimal(const QString& text) {
    return formula::decimalOf(keptFigure(text));
}

// The tax and NI tables work any figure under one million million pounds to the penny and give
// no figure from it on: what a payslip's payments, deductions and figures brought forward come
// to is kept under it, so every tax, NI and total worked from them is a figure it can show.
inline constexpr double kWorkingLimit = 1e12;
// Whether a figure stays under the working limit, whatever its sign.
inline bool withinWorkingLimit(double figure) {
    return std::abs(figure) < kWorkingLimit;
}
inline bool withinWorkingLimit(const formula::Decimal& figure) {
    return withinWorkingLimit(formula::doubleOf(figure));
}

// Why an amount or figure kept in a grid cannot be counted.
enum class AmountProblem {
    NotANumber,  // letters, a second point, a misplaced sign: "12abc", "0x10", "1,2OO"
    TooLarge,    // ten million million pounds or more, which no payslip holds to the penny
};
// What keeps a kept amount from counting: nothing for a figure moneyValue reads, and nothing for
// an empty cell or one of blanks alone, which holds no amount.
std::optional<AmountProblem> amountProblem(const QString& text);
// A kept amount as the checks and the calculation count it, read once: its figure (0 for an empty
// cell or one of blanks alone), or why it cannot be counted.
struct CountedAmount {
    double figure = 0;
    std::optional<AmountProblem> problem;
};
CountedAmount countedAmount(const QString& text);
// The cell's tip that says why it is marked.
QString amountProblemTip(AmountProblem problem);

// A figure of a pension scheme (the employee's, the employer's or the disregard) as the code
// dialog keeps it, typed as the user types an amount (strictNumber), with blanks or a "%" after
// it ("5", "5 ", "2.5%", "£100"), read once: its decimal as typed ("3.3333" exactly), 0 for an
// empty figure or one of blanks alone. A text that is no such figure is NotANumber ("abc", "5,5",
// "5 per cent", "nan"), one at or past the working limit TooLarge ("1e13", "1e400"): neither is
// taken as any figure.
struct SchemeFigureRead {
    formula::Decimal figure;
    std::optional<AmountProblem> problem;
};
SchemeFigureRead schemeFigure(const QString& text, const QLocale& locale);

// A figure that an engine gave, read whatever the locale: "." as the point, an optional exponent
// ("123.45", "-5", "1E-05"); nullopt for anything else, such as "N/A". The second form reads the
// engine's text as the engine keeps it.
std::optional<double> engineNumber(const QString& text);
std::optional<double> engineNumber(formula::TextView text);

// a − b worked in decimal on their 15-digit decimal forms (formula::Decimal's difference), as
// decimal text and as the double of that decimal.
QString decimalDifference(const formula::Decimal& a, double b);
double exactDifference(const formula::Decimal& a, double b);
inline double exactDifference(double a, double b) {
    return exactDifference(formula::decimalOf(a), b);
}

// Four-decimal fixed point for sums that must be exact; nullopt beyond its range.
std::optional<formula::Fixed> fixedOf(double value);

}  // namespace levyline::payslip
