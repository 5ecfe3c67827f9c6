#include "print/layout.h"

#include "print/format.h"

namespace levyline::print {

Done startPage(PrintPage& page, Orientation orientation, const PrintSnapshot& payslip,
               double points) {
    page.setOrientation(orientation);
    const Result<int> copies = copiesOf(payslip.copies, payslip.locale);
    if (!copies) return copies.failure();
    LEVYLINE_PRINT_TRY(page.setCopies(copies.value()));
    page.setFontName(QStringLiteral("Arial"));
    page.setFontSize(points);
    page.setBold(true);
    return {};
}

GridLines gridLines(const PrintSnapshot& payslip) {
    GridLines grid;
    for (const payslip::GridRow& payment : payslip.payments) {
        grid.paymentNames.push_back(payment.name);
        grid.paymentAmounts.push_back(FormatMoney(payment.amount, false));
    }
    for (const payslip::PaymentInputs& inputs : payslip.paymentInputs) {
        grid.hours.push_back(inputs.hoursUnits);
        grid.rates.push_back(inputs.rate);
    }
    grid.deductionNames = {kFixedDeductionNames[0].trimmed(), kFixedDeductionNames[1].trimmed()};
    grid.deductionAmounts = {FormatMoney(payslip.text(payslip::Field::PayeTax), false),
                             FormatMoney(payslip.text(payslip::Field::EmployeeNI), false)};
    for (const payslip::GridRow& deduction : payslip.deductions) {
        grid.deductionNames.push_back(deduction.name);
        grid.deductionAmounts.push_back(FormatMoney(deduction.amount, false));
    }
    return grid;
}

Done printLines(PrintPage& page, Align align, double x, const std::vector<QString>& lines) {
    for (const QString& line : lines) LEVYLINE_PRINT_TRY(page.printAt(align, x, line));
    return {};
}

bool printPayslip(PrintPage& page, Layout layout, const PrintSnapshot& payslip,
                  payslip::Messages& messages) {
    Done printed = layout(page, payslip);
    if (printed) printed = page.endDocument();
    if (printed) return true;
    page.cancelDocument();
    messages.show(printed.failure().description, payslip::MessageIcon::Critical,
                  kPrintFailureTitle);
    return false;
}

}  // namespace levyline::print
