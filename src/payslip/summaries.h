#pragma once

#include <array>

#include <QString>

#include "payslip/payslip.h"
#include "payslip/services.h"

namespace levyline::payslip {

// What the P11 values window, the payslip values window and the payslip summary show: read-only
// views of the payslip on screen, worked out afresh at every opening and copy.

// One line of the P11 working sheet: its column code, its title and the value the calculation
// wrote, in pounds and pence ("1,234.50", "0.00") when it is a figure.
struct P11Line {
    QString code;
    QString title;
    QString value;
};
using P11Lines = std::array<P11Line, kP11Count>;

// The 21 lines, column 1a first.
P11Lines p11Lines(const Payslip& payslip);

// The P11 lines as the clipboard takes them: for each, code, tab, value, two tabs, title and a
// carriage return with line feed, the last line's included.
QString p11CopyText(const P11Lines& lines);

// The ten figures of the payslip values window, in their order.
enum class PeriodFigure {
    GrossPay,
    TaxableGross,
    TaxPaid,
    NIableEarnings,
    NIEmployer,
    NIEmployee,
    NIRebate,
    KNotCollected,
    EmployeePensions,
    EmployerPensions,
};
inline constexpr int kPeriodFigureCount = 10;

struct PeriodValue {
    QString label;
    QString figure;
};
using PeriodValues = std::array<PeriodValue, kPeriodFigureCount>;

// This period's figures: gross pay as the total-payments box shows it; the figures kept to date
// as carried forward less brought forward, except K not collected, which is the carried-forward
// figure alone; the employer's pension contribution. All but gross pay as "###,###,##0.00".
PeriodValues periodValues(const Payslip& payslip);

// The payslip summary: the header, the period's inputs and the three totals as the screen shows
// them, 19 lines joined by carriage return and line feed, no line end after the last.
QString payslipSummary(const Payslip& payslip);

// Puts the payslip summary on the clipboard.
void CopyPayslip(const Payslip& payslip, Clipboard& clipboard);

}  // namespace levyline::payslip
