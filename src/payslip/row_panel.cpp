#include "payslip/row_panel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "payslip/amounts.h"

namespace levyline::payslip {

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kMagenta{255, 0, 255};

// The value labels show money ("2,000.00"); the payslip keeps a row's amount and values as plain
// decimals ("2000") whatever the locale, as it keeps a typed amount, so that a store keeps them
// as numbers. A label that shows no figure is kept as it stands.
QString keptValue(const QString& shown) {
    const std::optional<double> figure = moneyValue(shown);
    return figure ? decimalText(*figure) : shown;
}

QString shownValue(const QString& kept) {
    const std::optional<double> figure = moneyValue(kept);
    return figure ? money(*figure) : kept;
}

}  // namespace

MarkerColours markerColours(RowKind kind) {
    switch (kind) {
        case RowKind::HoursAndRates:
            return {kBlue, kWhite};
        case RowKind::Salary:
            return {kMagenta, kWhite};
        case RowKind::Plain:
            break;
    }
    return {kWhite, kBlack};
}

RowPanel::RowPanel(Payslip& payslip) : payslip_(payslip) {
    texts_[static_cast<int>(Text::Multiplier)] = QStringLiteral("1");
}

MarkerColours RowPanel::markerColours(int row) const {
    if (row < 0 || row >= kPaymentRows) return payslip::markerColours(RowKind::Plain);
    return payslip::markerColours(payslip_.data().paymentInputs[row].kind);
}

// A field is kept as typed and read again whenever its row is opened, so it is read as a kept
// amount is, whatever the locale.
CountedAmount RowPanel::figure(Text field) const {
    return countedAmount(text(field));
}

// A value label is checked as the grids check the amount OK writes from it: an empty label writes
// no amount, unless a value past what a double holds emptied it.
std::optional<AmountProblem> RowPanel::problem(Text field) const {
    if (field != Text::Value && field != Text::SalaryValue) return figure(field).problem;
    if (text(field).isEmpty()) {
        if (overflowed(field)) return AmountProblem::TooLarge;
        return std::nullopt;
    }
    return countedAmount(keptValue(text(field))).problem;
}

bool RowPanel::canCommit() const {
    static constexpr Text kHoursRatesFields[] = {Text::Rate, Text::HoursUnits, Text::Multiplier,
                                                 Text::Value};
    static constexpr Text kSalaryFields[] = {Text::Salary,       Text::Days,
                                             Text::Hours,        Text::WorkingDays,
                                             Text::WorkingHours, Text::SalaryValue};
    const auto marked = [this](Text field) { return problem(field).has_value(); };
    if (tab_ == Tab::HoursRates)
        return std::none_of(std::begin(kHoursRatesFields), std::end(kHoursRatesFields), marked);
    return std::none_of(std::begin(kSalaryFields), std::end(kSalaryFields), marked);
}

void RowPanel::notify() {
    if (observer_) observer_->changed();
}

// --- The fields and their rules ------------------------------------------------------------------

// Writing a field runs its rule only when its text really changes, whether the user typed it or
// opening a row loaded it: that decides what the value labels show after an opening.
void RowPanel::setText(Text field, const QString& text) {
    if (field == Text::Value || field == Text::SalaryValue) overflowed(field) = false;
    QString& current = texts_[static_cast<int>(field)];
    if (current == text) return;
    current = text;
    changed(field);
}

void RowPanel::changed(Text field) {
    switch (field) {
        case Text::Rate:
        case Text::HoursUnits:
        case Text::Multiplier:
            workOutHoursRates();
            break;
        // Days and hours exclude each other: typing one empties the other.
        case Text::Days:
            if (text(Text::Days).isEmpty()) return;
            setText(Text::Hours, QString());
            workOutSalary(Text::Days, Text::WorkingDays);
            break;
        case Text::Hours:
            if (text(Text::Hours).isEmpty()) return;
            setText(Text::Days, QString());
            workOutSalary(Text::Hours, Text::WorkingHours);
            break;
        case Text::Salary:
        case Text::WorkingDays:
        case Text::WorkingHours:
            workOutSalaryByShownBasis();
            break;
        case Text::Value:
        case Text::SalaryValue:
            break;
    }
}

// Each field counts as the grids count a kept amount ("1,250.00" is 1250, an empty field
// nothing). A field that reading refuses is marked and leaves no value to be written.
void RowPanel::workOutHoursRates() {
    const CountedAmount rate = figure(Text::Rate);
    const CountedAmount hours = figure(Text::HoursUnits);
    const CountedAmount multiplier = figure(Text::Multiplier);
    if (rate.problem || hours.problem || multiplier.problem) {
        setText(Text::Value, QString());
        return;
    }
    showValue(Text::Value, rate.figure * hours.figure * multiplier.figure);
}

// No working days or hours leave the label as it was, as a failed division does.
void RowPanel::workOutSalary(Text count, Text divisor) {
    const CountedAmount salary = figure(Text::Salary);
    const CountedAmount counted = figure(count);
    const CountedAmount by = figure(divisor);
    if (salary.problem || counted.problem || by.problem) {
        setText(Text::SalaryValue, QString());
        return;
    }
    if (by.figure == 0) return;
    showValue(Text::SalaryValue, salary.figure * counted.figure / by.figure);
}

// The value as money, however large; a value past what a double holds shows nothing, and is
// marked too large all the same.
void RowPanel::showValue(Text label, double value) {
    const bool held = std::isfinite(value);
    setText(label, held ? money(value) : QString());
    overflowed(label) = !held;
}

// By days when days are given, otherwise by hours (0.00 when neither is).
void RowPanel::workOutSalaryByShownBasis() {
    if (!text(Text::Days).isEmpty()) {
        workOutSalary(Text::Days, Text::WorkingDays);
    } else {
        workOutSalary(Text::Hours, Text::WorkingHours);
    }
}

// --- Handlers -----------------------------------------------------------------------------------

void RowPanel::open(int row) {
    if (row < 0 || row >= kPaymentRows) return;
    row_ = row;
    open_ = true;
    const PaymentInputs inputs = payslip_.data().paymentInputs[row];
    // In this order, each load running its field's rule: the value labels are loaded after the
    // fields that work them out, so they show the stored values.
    setText(Text::Rate, inputs.rate);
    setText(Text::HoursUnits, inputs.hoursUnits);
    setText(Text::Value, shownValue(inputs.value));
    setText(Text::Multiplier, inputs.multiplier);
    setText(Text::Hours, inputs.hours);
    setText(Text::Salary, inputs.salary);
    setText(Text::Days, inputs.days);
    setText(Text::WorkingDays, inputs.workingDays);
    setText(Text::WorkingHours, inputs.workingHours);
    setText(Text::SalaryValue, shownValue(inputs.wagesValue));
    tab_ = inputs.kind == RowKind::Salary ? Tab::Salary : Tab::HoursRates;
    notify();
}

void RowPanel::selectTab(Tab tab) {
    if (tab_ == tab) return;
    tab_ = tab;
    notify();
}

void RowPanel::edit(Text field, const QString& text) {
    if (field == Text::Value || field == Text::SalaryValue) return;
    const QString before = this->text(field);
    setText(field, text);
    if (before != text) notify();
}

void RowPanel::ok() {
    if (!canCommit()) return;
    if (row_ >= 0) {
        PaymentInputs inputs = payslip_.data().paymentInputs[row_];
        QString amount;
        // The value of the other tab is emptied: a stored row takes its amount from the value
        // it holds, so an older value from the other tab would be stored in place of the amount
        // the row shows.
        if (tab_ == Tab::HoursRates) {
            amount = keptValue(text(Text::Value));
            inputs.rate = text(Text::Rate);
            inputs.hoursUnits = text(Text::HoursUnits);
            inputs.value = amount;
            inputs.multiplier = text(Text::Multiplier);
            inputs.wagesValue.clear();
            inputs.kind = RowKind::HoursAndRates;
        } else {
            amount = keptValue(text(Text::SalaryValue));
            inputs.hours = text(Text::Hours);
            inputs.salary = text(Text::Salary);
            inputs.days = text(Text::Days);
            inputs.workingDays = text(Text::WorkingDays);
            inputs.workingHours = text(Text::WorkingHours);
            inputs.wagesValue = amount;
            inputs.value.clear();
            inputs.kind = RowKind::Salary;
        }
        commitRow(inputs, amount);
    }
    afterCommit();
}

void RowPanel::resetRow() {
    if (row_ >= 0) {
        PaymentInputs inputs = payslip_.data().paymentInputs[row_];
        inputs.makePlain();
        commitRow(inputs, QString());
    }
    afterCommit();
}

void RowPanel::cancel() {
    open_ = false;
    notify();
}

void RowPanel::payslipCleared() {
    setText(Text::Value, QString());
    notify();
}

// The inputs go in before the amount, so that whoever repaints on the grid's change already sees
// the row's new kind.
void RowPanel::commitRow(const PaymentInputs& inputs, const QString& amount) {
    payslip_.setPaymentInputs(row_, inputs);
    payslip_.setRowAmount(row_, amount);
}

// The amount is the payslip's input: the total follows, the results no longer belong to the
// inputs, and the header's state is worked out again.
void RowPanel::afterCommit() {
    open_ = false;
    payslip_.UpdateTotalPayments();
    payslip_.Reset(ResetKind::ReloadBroughtForward);
    payslip_.ValidatePayslipInput();
    notify();
}

}  // namespace levyline::payslip
