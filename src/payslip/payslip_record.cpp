#include "payslip/payslip_record.h"

#include <algorithm>
#include <iterator>

#include "payslip/amounts.h"
#include "payslip/characters.h"
#include "payslip/tax_years.h"

namespace levyline::payslip {

namespace {

// Every column of the payslip table, in the order written: `PayslipColumn` indexes it and the
// store binds and reads the fields by it. The tables a file holds are declared by the store's
// schema, each version in its own words; a column added here needs a new version of the tables.
struct ColumnDefinition {
    PayslipColumn column;
    const char16_t* name;
    FieldForm form;
};
using C = PayslipColumn;
constexpr ColumnDefinition kPayslipColumns[] = {
    {C::Payslip_Number, u"Payslip_Number", FieldForm::Integer},
    {C::Display_Name, u"Display_Name", FieldForm::Text},
    {C::Title, u"Title", FieldForm::Text},
    {C::Initials, u"Initials", FieldForm::Text},
    {C::Surname, u"Surname", FieldForm::Text},
    {C::Ref_Number, u"Ref_Number", FieldForm::Text},
    {C::NI_Number, u"NI_Number", FieldForm::Text},
    {C::Department, u"Department", FieldForm::Text},
    {C::Payment_Date, u"Payment_Date", FieldForm::Text},
    {C::Calc_Date, u"Calc_Date", FieldForm::Text},
    {C::payslip_date, u"payslip_date", FieldForm::Text},
    {C::Pay_Group, u"Pay_Group", FieldForm::Text},
    {C::Frequency, u"Frequency", FieldForm::Text},
    {C::Tax_Year, u"Tax_Year", FieldForm::Text},
    {C::Period, u"Period", FieldForm::Text},
    {C::Code, u"Code", FieldForm::Text},
    {C::Basis, u"Basis", FieldForm::Text},
    {C::NI_Code, u"NI_Code", FieldForm::Text},
    {C::Dir, u"Dir", FieldForm::Text},
    {C::Display_Methord, u"Display_Methord", FieldForm::Text},
    {C::PAYE_Tax, u"PAYE_Tax", FieldForm::Text},
    {C::National_Ins, u"National_Ins", FieldForm::Text},
    {C::NI_Rebate_EE, u"NI_Rebate_EE", FieldForm::Double},
    {C::Gross_Pay, u"Gross_Pay", FieldForm::AsHeld},
    {C::aGrossPay, u"aGrossPay", FieldForm::Text},
    {C::Tax_Gross, u"Tax_Gross", FieldForm::AsHeld},
    {C::Tax_Payed, u"Tax_Payed", FieldForm::AsHeld},
    {C::Earn_For_NI, u"Earn_For_NI", FieldForm::AsHeld},
    {C::Nat_Ins_ER, u"Nat_Ins_ER", FieldForm::AsHeld},
    {C::Nat_Ins_EE, u"Nat_Ins_EE", FieldForm::AsHeld},
    {C::Earn_NI_Co, u"Earn_NI_Co", FieldForm::AsHeld},
    {C::EE_NI_Co, u"EE_NI_Co", FieldForm::AsHeld},
    {C::NI_Rebate, u"NI_Rebate", FieldForm::Double},
    {C::K_Not_Coll, u"K_Not_Coll", FieldForm::AsHeld},
    {C::Pension_EE, u"Pension_EE", FieldForm::AsHeld},
    {C::Pension_ER, u"Pension_ER", FieldForm::Double},
    {C::aTaxGross, u"aTaxGross", FieldForm::Text},
    {C::aTaxPaid, u"aTaxPaid", FieldForm::Text},
    {C::aEarnForNI, u"aEarnForNI", FieldForm::Text},
    {C::aNatInsER, u"aNatInsER", FieldForm::Text},
    {C::aNatInsEE, u"aNatInsEE", FieldForm::Text},
    {C::aEarnNICo, u"aEarnNICo", FieldForm::Text},
    {C::aEENICo, u"aEENICo", FieldForm::Text},
    {C::aNIRebate, u"aNIRebate", FieldForm::Text},
    {C::aNI_Rebate_EE, u"aNI_Rebate_EE", FieldForm::Text},
    {C::aKNotColl, u"aKNotColl", FieldForm::Text},
    {C::aEEPention, u"aEEPention", FieldForm::Text},
    {p11Column(P11::P111a), u"P111a", FieldForm::Text},
    {p11Column(P11::P111b), u"P111b", FieldForm::Text},
    {p11Column(P11::P111c), u"P111c", FieldForm::Text},
    {p11Column(P11::P111d), u"P111d", FieldForm::Text},
    {p11Column(P11::P111e), u"P111e", FieldForm::Text},
    {p11Column(P11::P111f), u"P111f", FieldForm::Text},
    {p11Column(P11::P111g), u"P111g", FieldForm::Text},
    {p11Column(P11::P111h), u"P111h", FieldForm::Text},
    {p11Column(P11::P111i), u"P111i", FieldForm::Text},
    {p11Column(P11::P111j), u"P111j", FieldForm::Text},
    {p11Column(P11::P112), u"P112", FieldForm::Text},
    {p11Column(P11::P113), u"P113", FieldForm::Text},
    {p11Column(P11::P114a), u"P114a", FieldForm::Text},
    {p11Column(P11::P114b), u"P114b", FieldForm::Text},
    {p11Column(P11::P115), u"P115", FieldForm::Text},
    {p11Column(P11::P116), u"P116", FieldForm::Text},
    {p11Column(P11::P116a), u"P116a", FieldForm::Text},
    {p11Column(P11::P116b), u"P116b", FieldForm::Text},
    {p11Column(P11::P117), u"P117", FieldForm::Text},
    {p11Column(P11::P118), u"P118", FieldForm::Text},
    {p11Column(P11::P119), u"P119", FieldForm::Text},
};
constexpr bool indexedByColumn() {
    for (std::size_t index = 0; index < std::size(kPayslipColumns); ++index) {
        if (static_cast<std::size_t>(kPayslipColumns[index].column) != index) return false;
    }
    return true;
}
static_assert(std::size(kPayslipColumns) == kPayslipColumnCount && indexedByColumn(),
              "one row per column, in the order of PayslipColumn");

// The to-date pairs with the columns of their two figures, in the pairs' order.
struct PairColumns {
    PayslipColumn carriedForward;
    PayslipColumn broughtForward;
};
constexpr PairColumns kPairColumns[kToDateCount] = {
    {PayslipColumn::Gross_Pay, PayslipColumn::aGrossPay},
    {PayslipColumn::Tax_Gross, PayslipColumn::aTaxGross},
    {PayslipColumn::Tax_Payed, PayslipColumn::aTaxPaid},
    {PayslipColumn::Earn_For_NI, PayslipColumn::aEarnForNI},
    {PayslipColumn::Nat_Ins_ER, PayslipColumn::aNatInsER},
    {PayslipColumn::Nat_Ins_EE, PayslipColumn::aNatInsEE},
    {PayslipColumn::Earn_NI_Co, PayslipColumn::aEarnNICo},
    {PayslipColumn::EE_NI_Co, PayslipColumn::aEENICo},
    {PayslipColumn::NI_Rebate, PayslipColumn::aNIRebate},
    {PayslipColumn::NI_Rebate_EE, PayslipColumn::aNI_Rebate_EE},
    {PayslipColumn::K_Not_Coll, PayslipColumn::aKNotColl},
    {PayslipColumn::Pension_EE, PayslipColumn::aEEPention},
};

}  // namespace

QString columnName(PayslipColumn column) {
    return QString::fromUtf16(kPayslipColumns[static_cast<int>(column)].name);
}

FieldForm columnForm(PayslipColumn column) {
    return kPayslipColumns[static_cast<int>(column)].form;
}

bool holdsFigure(PayslipColumn column) {
    const FieldForm form = columnForm(column);
    return form == FieldForm::Double || form == FieldForm::AsHeld;
}

PayslipColumn carriedForwardColumn(ToDate pair) {
    return kPairColumns[static_cast<int>(pair)].carriedForward;
}

PayslipColumn broughtForwardColumn(ToDate pair) {
    return kPairColumns[static_cast<int>(pair)].broughtForward;
}

QString toDateName(ToDate pair) {
    return columnName(carriedForwardColumn(pair));
}

QString toDateBroughtForwardName(ToDate pair) {
    return columnName(broughtForwardColumn(pair));
}

QString p11Name(P11 value) {
    return columnName(p11Column(value));
}

QString flagText(bool set) {
    return set ? QStringLiteral("Y") : QStringLiteral("N");
}

RowKind PaymentLine::kind() const {
    if (!WagesValue.isEmpty()) return RowKind::Salary;
    if (!Hours_Units.isEmpty()) return RowKind::HoursAndRates;
    return RowKind::Plain;
}

PayslipHeader PayslipRecord::header() const {
    const PayslipRecord& r = *this;
    return PayslipHeader{r[PayslipColumn::Display_Name], r[PayslipColumn::Title],
                         r[PayslipColumn::Initials],     r[PayslipColumn::Surname],
                         r[PayslipColumn::Ref_Number],   r[PayslipColumn::NI_Number],
                         r[PayslipColumn::Department],   r[PayslipColumn::Payment_Date],
                         r[PayslipColumn::Pay_Group]};
}

namespace {

void takeHeader(PayslipRecord& record, const PayslipHeader& header, StoreKind kind) {
    record[PayslipColumn::Display_Name] =
        header.Title + u' ' + header.Initials + u' ' + header.Surname;
    record[PayslipColumn::Title] =
        kind == StoreKind::Store ? leftCharacters(header.Title, 10).trimmed() : header.Title;
    record[PayslipColumn::Initials] = header.Initials;
    record[PayslipColumn::Surname] = header.Surname;
    record[PayslipColumn::Ref_Number] = header.Ref_Number;
    record[PayslipColumn::NI_Number] = header.NI_Number;
    record[PayslipColumn::Department] = header.Department;
    record[PayslipColumn::Payment_Date] = header.Payment_Date;
    record[PayslipColumn::Pay_Group] = header.Pay_Group;
}

void takeInputs(PayslipRecord& record, const Payslip& payslip) {
    record[PayslipColumn::Calc_Date] = payslip.data().Calc_Date;
    record[PayslipColumn::payslip_date] = payslip.text(Field::PayslipDate);
    record[PayslipColumn::Frequency] = payslip.text(Field::Frequency);
    record[PayslipColumn::Tax_Year] = payslip.text(Field::TaxYear);
    record[PayslipColumn::Period] = payslip.text(Field::Period);
    record[PayslipColumn::Code] = payslip.text(Field::Code);
    record[PayslipColumn::Basis] = payslip.text(Field::Basis);
    record[PayslipColumn::NI_Code] = payslip.text(Field::NICode).trimmed();
    record[PayslipColumn::Dir] = payslip.text(Field::Dir);
    record[PayslipColumn::Display_Methord] = payslip.text(Field::Method);
    record[PayslipColumn::PAYE_Tax] = payslip.text(Field::PayeTax);
    record[PayslipColumn::National_Ins] = payslip.text(Field::EmployeeNI);
}

// The cumulatives and the two rebates as the carried-forward view shows them. From Next until
// the next Calc that view is not offered, but a stored payslip still keeps the figures carried
// forward, never those brought forward in their place.
void takeCarriedForward(PayslipRecord& record, const Payslip& payslip) {
    const PayslipData& data = payslip.data();
    const CumulativesFigures shown =
        data.cumulativesView == CumulativesView::CarriedForward
            ? CumulativesFigures{data.cumulatives, data.NI_Rebate, data.NI_Rebate_EE}
            : payslip.figuresOf(CumulativesView::CarriedForward);
    for (const KeptRow& kept : kKeptRows) record[kept.column] = shown.cumulatives[kept.row];
    record[PayslipColumn::NI_Rebate] = decimalText(shown.NI_Rebate);
    record[PayslipColumn::NI_Rebate_EE] = decimalText(shown.NI_Rebate_EE);
    record[PayslipColumn::Pension_ER] = decimalText(data.Pension_ER);
    for (int pair = 0; pair < kToDateCount; ++pair) {
        record[kPairColumns[pair].broughtForward] = data.toDate[pair][0];
    }
    for (int value = 0; value < kP11Count; ++value) {
        record[p11Column(static_cast<P11>(value))] = data.p11[value];
    }
}

// The amount goes where the row's kind says: a salary row's into `WagesValue` (a store takes a
// salary of nothing as a typed amount), any other row's into `Value`.
void placeAmount(PaymentLine& line, const QString& amount, RowKind kind, StoreKind store) {
    const bool salary =
        kind == RowKind::Salary && (store == StoreKind::Update || leadingNumber(amount) != 0);
    (salary ? line.WagesValue : line.Value) = amount;
}

void takeLines(PayslipRecord& record, const Payslip& payslip, StoreKind kind) {
    const PayslipData& data = payslip.data();
    for (int r = 0; r < kPaymentRows; ++r) {
        const GridRow& row = data.payments[r];
        if (row.amount.isEmpty()) continue;
        const PaymentInputs& inputs = data.paymentInputs[r];
        PaymentLine line;
        line.Payment_Name = row.name.isEmpty() ? QStringLiteral("Basic Pay") : row.name;
        placeAmount(line, row.amount, inputs.kind, kind);
        line.Salary = inputs.salary;
        line.days = inputs.days;
        line.HOURS = inputs.hours;
        line.Working_Days = inputs.workingDays;
        line.Working_Hours = inputs.workingHours;
        line.Hours_Units = inputs.hoursUnits;
        line.Rate = inputs.rate;
        line.Multiplier = inputs.multiplier;
        line.NIable = flagText(row.flag2);
        line.Taxable = flagText(row.flag1);
        line.Penable = inputs.penable;
        record.payments.push_back(line);
    }
    for (int r = 0; r < kDeductionRows; ++r) {
        const GridRow& row = data.deductions[r];
        if (row.amount.isEmpty()) continue;
        const DeductionInputs& inputs = data.deductionInputs[r];
        record.deductions.push_back(DeductionLine{row.name, row.amount, flagText(row.flag1),
                                                  flagText(row.flag2), inputs.penable,
                                                  inputs.pens});
    }
}

}  // namespace

PayslipRecord snapshot(const Payslip& payslip, StoreKind kind) {
    PayslipRecord record;
    takeHeader(record, payslip.data().header, kind);
    takeInputs(record, payslip);
    takeCarriedForward(record, payslip);
    takeLines(record, payslip, kind);
    return record;
}

// A stored payslip back on screen: the other direction of `snapshot`.
//
// The inputs are set in this order because each runs its change handling as a user's change
// would: the frequency rewrites the basis, the tax year the tax code, and each clears the
// results. So the stored code follows the tax year and the stored basis the frequency, and the
// rows, results and figures are written only after the last input, where no handling clears them.
void Payslip::recall(const PayslipRecord& record) {
    Reset(ResetKind::NewPayslip);
    // The stored figures brought forward are the payslip's own, not figures typed by hand.
    data_.CumulativesEdited = false;
    data_.CurrentPayslipID = record.Payslip_ID;
    data_.CurrentPayslipNumber = record[C::Payslip_Number];
    data_.PayslipCalculated = true;

    data_.header = record.header();
    data_.Calc_Date = record[C::Calc_Date];
    setText(Field::Frequency, record[C::Frequency]);
    setText(Field::Period, record[C::Period]);
    // Only the periods that show the pay date take the stored payslip date as their pay date.
    if (periodTakesPayDate(frequency(), leadingNumber(text(Field::Period)))) {
        const QDate date = calendar_.dateOf(record[C::payslip_date]);
        setText(Field::PayDate,
                date.isValid() ? calendar_.dateText(date) : record[C::payslip_date]);
    }
    setText(Field::PayslipDate, record[C::payslip_date]);
    setText(Field::TaxYear, record[C::Tax_Year]);
    setText(Field::Code, record[C::Code]);
    setText(Field::Basis, record[C::Basis]);
    setText(Field::NICode, record[C::NI_Code] + u' ');
    setField(Field::Dir, record[C::Dir], false);
    setField(Field::Method, record[C::Display_Methord], false);
    setField(Field::PayeTax, record[C::PAYE_Tax], false);
    setField(Field::EmployeeNI, record[C::National_Ins], false);

    // Every figure to date is read as a typed amount is: to the penny, or kept as it stands, to be
    // marked where the grid shows it and told where it does not. The rebates carried forward are
    // the figures of their pairs, read with them when the view is shown.
    for (const KeptRow& kept : kKeptRows)
        data_.cumulatives[kept.row] = recalledAmount(record[kept.column]);
    data_.Pension_ER = keptFigure(record[C::Pension_ER]);
    for (int pair = 0; pair < kToDateCount; ++pair) {
        const auto toDate = static_cast<ToDate>(pair);
        data_.toDate[pair] = {recalledAmount(record[broughtForwardColumn(toDate)]),
                              recalledAmount(record[carriedForwardColumn(toDate)])};
    }
    // A K-code figure brought forward as nothing is 0.
    QString& kNotCollected = data_.toDate[static_cast<int>(ToDate::KNotColl)][0];
    if (kNotCollected.isEmpty()) kNotCollected = u"0"_qs;
    data_.figuresToDateCounted = everyFigureToDateCounted();
    for (int value = 0; value < kP11Count; ++value) {
        data_.p11[value] = record[p11Column(static_cast<P11>(value))];
    }

    // Lines beyond the grid's rows have no row to go to.
    const std::size_t payments = std::min<std::size_t>(record.payments.size(), kPaymentRows);
    for (std::size_t r = 0; r < payments; ++r) {
        const PaymentLine& line = record.payments[r];
        GridRow& row = data_.payments[r];
        PaymentInputs& inputs = data_.paymentInputs[r];
        row.name = line.Payment_Name;
        inputs.salary = line.Salary;
        inputs.days = line.days;
        inputs.hours = line.HOURS;
        inputs.workingDays = line.Working_Days;
        inputs.workingHours = line.Working_Hours;
        inputs.wagesValue = line.WagesValue;
        inputs.hoursUnits = line.Hours_Units;
        inputs.rate = line.Rate;
        inputs.multiplier = line.Multiplier;
        inputs.kind = line.kind();
        // The amount is kept to the penny as a typed one is, and the row panel's value with it.
        row.amount = recalledAmount(line.amount());
        if (inputs.kind == RowKind::HoursAndRates) inputs.value = row.amount;
        if (inputs.kind == RowKind::Salary) inputs.wagesValue = row.amount;
        row.flag1 = isYes(line.Taxable);
        row.flag2 = isYes(line.NIable);
        inputs.penable = line.Penable;
    }
    const std::size_t deductions = std::min<std::size_t>(record.deductions.size(), kDeductionRows);
    for (std::size_t r = 0; r < deductions; ++r) {
        const DeductionLine& line = record.deductions[r];
        data_.deductions[r] = GridRow{line.Deduction_Name, isYes(line.Taxable), isYes(line.NIable),
                                      recalledAmount(line.Value)};
        data_.deductionInputs[r] = DeductionInputs{line.Penable, line.Pens};
    }
    tell(&PayslipObserver::gridChanged, Grid::Deductions);
    tell(&PayslipObserver::gridChanged, Grid::Payments);
    // The figures it carried forward are shown before the amounts are checked: the check brings
    // forward the record's figures brought forward, not those of the grid. A figure brought
    // forward that cannot be counted keeps Calc off in either view; the figures brought forward
    // are shown then, that one marked as the same text typed there is, to be corrected.
    showCarriedForward();
    if (std::any_of(std::begin(kTypedOverPairs), std::end(kTypedOverPairs),
                    [this](ShownPair shown) { return amountProblem(toDate(shown.pair)[0]); }))
        selectCumulativesView(CumulativesView::BroughtForward);
    UpdateTotalPayments();
    UpdateTotalDeductions();

    data_.payslipTabCaption = tabCaptionOf(record[C::Display_Name], record[C::Payslip_Number]);
    // Net pay is not kept: it is what the recalled rows add up to.
    setText(Field::NetPay,
            poundMoney(exactDifference(moneyValue(text(Field::TotalPayments)).value_or(0),
                                       moneyValue(text(Field::TotalDeductions)).value_or(0))));
    data_.PayslipCalculated = true;
    offerActions();
    controlsChanged();
    if (const std::optional<QString> problem = storedHeaderProblem()) {
        services_.messages.show(u"The payslip cannot be calculated: "_qs + *problem,
                                MessageIcon::Exclamation);
    }
    // Figures the user cannot put right: told once, the payslip kept as it was recalled.
    if (const std::optional<QStringList> figures = figuresBeyondCorrection()) {
        services_.messages.show(u"The payslip cannot be calculated, taken on or stored: its "_qs +
                                    figures->join(u", its "_qs) + u'.',
                                MessageIcon::Exclamation);
    }
}

}  // namespace levyline::payslip
