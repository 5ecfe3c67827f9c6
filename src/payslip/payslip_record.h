#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "payslip/payslip.h"

namespace levyline::payslip {

// The fields of a stored payslip, in the order they are written. Money and figures are the
// payslip's own texts ("1250.5", "3,708.50", "N/A") as it holds them; the three doubles
// (`NI_Rebate_EE`, `NI_Rebate`, `Pension_ER`) are their decimal texts. `kPayslipColumns` in
// payslip_record.cpp gives each its name and form.
enum class PayslipColumn {
    Payslip_Number,
    Display_Name,
    Title,
    Initials,
    Surname,
    Ref_Number,
    NI_Number,
    Department,
    Payment_Date,
    Calc_Date,
    payslip_date,
    Pay_Group,
    Frequency,
    Tax_Year,
    Period,
    Code,
    Basis,
    NI_Code,
    Dir,
    Display_Methord,
    PAYE_Tax,
    National_Ins,
    NI_Rebate_EE,
    Gross_Pay,
    aGrossPay,
    Tax_Gross,
    Tax_Payed,
    Earn_For_NI,
    Nat_Ins_ER,
    Nat_Ins_EE,
    Earn_NI_Co,
    EE_NI_Co,
    NI_Rebate,
    K_Not_Coll,
    Pension_EE,
    Pension_ER,
    aTaxGross,
    aTaxPaid,
    aEarnForNI,
    aNatInsER,
    aNatInsEE,
    aEarnNICo,
    aEENICo,
    aNIRebate,
    aNI_Rebate_EE,
    aKNotColl,
    aEEPention,
    // The first of the 21 P11 values, which follow in the order of P11: p11Column gives each
    // one's column.
    P111a,
};
inline constexpr int kPayslipColumnCount = static_cast<int>(PayslipColumn::P111a) + kP11Count;

// How a stored field holds its value: a text written unchanged, a floating-point number, a whole
// number, or a figure kept as the grid holds it (a number, or a text such as "N/A").
enum class FieldForm { Text, Double, Integer, AsHeld };

// The field's name as the payslip table spells it, and the form it is kept in.
QString columnName(PayslipColumn column);
FieldForm columnForm(PayslipColumn column);
// A field that holds a figure (a double, or a money cell of the cumulatives grid) is bound as a
// number when its text is a plain decimal; every other field is a text written unchanged.
bool holdsFigure(PayslipColumn column);

// The column that keeps a to-date pair's figure carried forward ("Gross_Pay") and brought
// forward ("aGrossPay"), and a P11 value.
PayslipColumn carriedForwardColumn(ToDate pair);
PayslipColumn broughtForwardColumn(ToDate pair);
constexpr PayslipColumn p11Column(P11 value) {
    return static_cast<PayslipColumn>(static_cast<int>(PayslipColumn::P111a) +
                                      static_cast<int>(value));
}

// The cumulatives rows kept with a payslip, each under the column of its carried-forward figure;
// a recall writes them back to the same rows.
struct KeptRow {
    int row;
    PayslipColumn column;
};
inline constexpr KeptRow kKeptRows[] = {
    {kGrossPayRow, PayslipColumn::Gross_Pay},
    {kTaxGrossRow, PayslipColumn::Tax_Gross},
    {kTaxPaidRow, PayslipColumn::Tax_Payed},
    {kEarnForNIRow, PayslipColumn::Earn_For_NI},
    {kNatInsERRow, PayslipColumn::Nat_Ins_ER},
    {kNatInsEERow, PayslipColumn::Nat_Ins_EE},
    {6, PayslipColumn::Earn_NI_Co},
    {7, PayslipColumn::EE_NI_Co},
    {kKNotCollRow, PayslipColumn::K_Not_Coll},
    {kPensionEERow, PayslipColumn::Pension_EE},
};

// "Y" for a set flag, "N" otherwise; a stored flag is set only when it is exactly "Y" (isYes).
QString flagText(bool set);

// One stored payment line. Exactly one of `Value` and `WagesValue` holds the amount: `WagesValue`
// for an amount worked out from a salary, `Value` for any other. The rest are the row panel's
// inputs of the row; `Taxable` and `NIable` are "Y" or "N".
struct PaymentLine {
    QString Payment_Name;
    QString Value;
    QString WagesValue;
    QString Salary;
    QString days;
    QString HOURS;
    QString Working_Days;
    QString Working_Hours;
    QString Hours_Units;
    QString Rate;
    QString Multiplier;
    QString NIable;
    QString Taxable;
    QString Penable;

    // How the amount was made, as the line keeps it: from a salary when `WagesValue` holds
    // anything, from hours and rates when `Hours_Units` does, else typed.
    RowKind kind() const;
    // The amount the grid shows for the line.
    const QString& amount() const { return kind() == RowKind::Salary ? WagesValue : Value; }
    bool operator==(const PaymentLine&) const = default;
};

struct DeductionLine {
    QString Deduction_Name;
    QString Value;
    QString Taxable;
    QString NIable;
    QString Penable;
    QString Pens;
    bool operator==(const DeductionLine&) const = default;
};

// A new payslip is written with its title cut to 10 characters and trimmed, and a salary amount
// of nothing (0.00) as a typed amount; a rewrite keeps the title as it is and the salary amount
// as a salary amount.
enum class StoreKind { Store, Update };

// A payslip as it is kept: its number and fields, its payment and deduction lines in grid order.
// The screen's state (the view of the cumulatives, marks, the Net to Gross settings, the weeks
// paid in advance and the director's weeks and basis) is not part of it.
struct PayslipRecord {
    std::int32_t Payslip_ID = 0;  // 0 until the payslip is stored
    std::array<QString, kPayslipColumnCount> fields;
    std::vector<PaymentLine> payments;
    std::vector<DeductionLine> deductions;

    const QString& operator[](PayslipColumn column) const {
        return fields[static_cast<std::size_t>(column)];
    }
    QString& operator[](PayslipColumn column) { return fields[static_cast<std::size_t>(column)]; }
    // The employee's details as the record keeps them.
    PayslipHeader header() const;
    bool operator==(const PayslipRecord&) const = default;
};

// The payslip on screen as it is stored: the figures carried forward (whichever view the
// cumulatives grid shows, and even while the carried-forward view is not offered), every payment
// and deduction row that has an amount, a nameless payment as "Basic Pay". `Payslip_Number` and
// `Payslip_ID` are left for the store to give.
PayslipRecord snapshot(const Payslip& payslip, StoreKind kind);

}  // namespace levyline::payslip
