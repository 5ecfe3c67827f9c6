#pragma once

// The payslip's rows netted by their flags: the one reading of the period's payments and
// deductions, pension contributions included, that the check before Calc, the calculation and the
// running totals all work on.

#include <array>
#include <optional>

#include <QLocale>
#include <QString>
#include <QStringView>

#include "formula/number.h"
#include "payslip/amounts.h"
#include "payslip/codes.h"
#include "payslip/payslip.h"

namespace levyline::payslip {

// The statutory payments: the name a payment row pays one under, and the P11 value it is added
// into.
struct StatutoryPayment {
    QStringView name;
    P11 value;
};
inline constexpr StatutoryPayment kStatutoryPayments[] = {
    {u"SSP", P11::P111f},
    {u"SMP", P11::P111g},
    {u"SPP", P11::P111h},
    {u"SAP", P11::P111i},
};

// A pension row's contributions as Calc takes them, each in whole pence.
struct Contribution {
    formula::Decimal employee;
    formula::Decimal employer;
};

// Why the pension contributions could not be worked out: the schemes could not be read (the
// reason in `failure`), or a scheme's figure is no figure or too large (`figure` names it, with
// its scheme, and `problem` says which).
struct PensionFailure {
    QString failure;
    QString figure;
    std::optional<AmountProblem> problem;
};

// The grids' rows netted, each row's amount read once (as it counts: 0 for an empty row or one
// that cannot be counted), summed in decimal in the rows' order.
struct RowsNetted {
    bool countable = true;  // every amount can be counted
    // The payments paid (a name beginning with "*" is not), the taxable and the NI-able ones, and
    // the pensionable pay: the pensionable payments less the deductions that reduce it (as typed).
    formula::Decimal payments;
    formula::Decimal taxable;
    formula::Decimal niable;
    formula::Decimal pensionable;
    // Each statutory payment of kStatutoryPayments, when a row pays it.
    std::array<std::optional<formula::Decimal>, std::size(kStatutoryPayments)> statutory;
    // Each deduction's figure (a pension row's contribution where its scheme was worked out), and
    // every deduction, those taken before tax, before NI and those of pension schemes.
    std::array<formula::Decimal, kDeductionRows> deductionFigures;
    formula::Decimal deductions;
    formula::Decimal beforeTax;
    formula::Decimal beforeNI;
    formula::Decimal pension;
    // The contributions of each pension row, once its scheme has been worked out (0 and 0 for a
    // row whose scheme no code bears); none while the schemes are not given or cannot be worked.
    std::array<std::optional<Contribution>, kDeductionRows> contributions;
    std::optional<PensionFailure> pensionFailure;
};

// The rows of `data` netted. Given the code lists, a pension row counts as the contribution its
// scheme makes of the pensionable pay (the lists are read only when a row is a pension row);
// without them, or where the schemes cannot be worked (`pensionFailure`), it counts as typed.
RowsNetted netRows(const PayslipData& data, const CodeLists* schemes, const QLocale& locale);

// What the check of the amounts counts: the rows netted and the figures the calculation would
// bring forward (of kTypedOverPairs, in their order), and whether every one can be counted.
struct AmountsFound {
    bool countable = true;
    RowsNetted rows;
    std::array<CountedAmount, std::size(kTypedOverPairs)> broughtForward{};
};
AmountsFound countAmounts(const PayslipData& data, const CodeLists* schemes, const QLocale& locale);

// The first figure a calculation could not work, named as the user is told it: the payments or
// the deductions together, a pension contribution, a figure brought forward, a figure to date or
// the period's part of it; nullopt when every one stays under kWorkingLimit.
std::optional<QString> figureTooLargeToWork(const PayslipData& data, const AmountsFound& found);

}  // namespace levyline::payslip
