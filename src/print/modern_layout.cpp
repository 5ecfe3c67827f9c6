#include "print/modern_layout.h"

#include <optional>

#include "payslip/amounts.h"
#include "print/format.h"
#include "print/layout.h"
#include "print/stationery.h"

namespace levyline::print {

namespace {

using payslip::Field;

// The page position of the form's top-left corner; the company name and the payments summary
// stand relative to it.
constexpr double kFormX = 700;
constexpr double kFormY = 2000;
// Every column's first line.
constexpr double kColumnsTop = 8240;

// The sum of the amounts of the payments marked taxable (non-payable ones included), or of those
// paid and not marked taxable (a non-payable payment is left out of the pay, as in the total
// payments). An amount that is no figure counts as nothing, as it does in the total payments.
enum class Payments { Taxable, PaidNotTaxable };
double paymentsTotal(const PrintSnapshot& payslip, Payments which) {
    double sum = 0;
    for (const payslip::GridRow& payment : payslip.payments) {
        if (payment.amount.isEmpty()) continue;
        const bool counts = which == Payments::Taxable
                                ? payment.flag1
                                : !payment.flag1 && !payment.name.startsWith(u'*');
        if (!counts) continue;
        if (const auto amount = payslip::moneyValue(payment.amount)) sum = *amount + sum;
    }
    return sum;
}

// One column: every entry on its own line from the columns' top, an empty one too, so that a
// grid row stands on the same line in its name and its amount column.
Done printColumn(PrintPage& page, Align align, double x, const std::vector<QString>& entries) {
    LEVYLINE_PRINT_TRY(page.setCurrentY(kColumnsTop));
    return printLines(page, align, x, entries);
}

struct YearToDateLine {
    QString label;
    QString value;
};

std::vector<YearToDateLine> yearToDate(const PrintSnapshot& payslip) {
    const auto figure = [&](int row) { return payslip.cumulatives[static_cast<std::size_t>(row)]; };
    return {
        {QStringLiteral("Taxable Pay"), figure(payslip::kTaxGrossRow)},
        {QStringLiteral("Pension Contribution"), figure(payslip::kPensionEERow)},
        {QStringLiteral("Tax Paid"), figure(payslip::kTaxPaidRow)},
        {QStringLiteral("NI Employee"), figure(payslip::kNatInsEERow)},
        {QStringLiteral("NI Cont Out"), QString()},
        {QStringLiteral("NI Company"), figure(payslip::kNatInsERRow)},
        {QStringLiteral("Frequency"), payslip.text(Field::Frequency)},
        {QStringLiteral("Tax Period No."), payslip.text(Field::Period)},
        {QStringLiteral("Tax Code"), payslip.text(Field::Code)},
        {QStringLiteral("Tax Basis"), payslip.text(Field::Basis)},
        {QStringLiteral("NI Number"), payslip.header.NI_Number},
        {QStringLiteral("NI Code"), payslip.text(Field::NICode)},
        {QStringLiteral("NI able Earnings"), figure(payslip::kEarnForNIRow)},
        {QStringLiteral("COE"), QString()},
        {QStringLiteral("K Code Not Coll."), figure(payslip::kKNotCollRow)},
    };
}

Done printHeader(PrintPage& page, const PrintSnapshot& payslip) {
    const payslip::PayslipHeader& header = payslip.header;
    LEVYLINE_PRINT_TRY(page.printAt(Align::Right, 7705, 6230, header.Ref_Number));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 2575, 6230, header.Display_Name));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 1015, 2465, header.Display_Name));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 7840, 6230,
                                    QStringLiteral("Payment Date \t") + header.Payment_Date));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 7930, 2465, header.Pay_Group));
    // The department on the pay group's next line.
    return page.printAt(Align::Left, 7930, header.Department);
}

Done printColumns(PrintPage& page, const PrintSnapshot& payslip) {
    const GridLines grid = gridLines(payslip);
    std::vector<QString> labels;
    std::vector<QString> values;
    for (const YearToDateLine& line : yearToDate(payslip)) {
        labels.push_back(line.label);
        values.push_back(FormatMoney(line.value, false));
    }
    LEVYLINE_PRINT_TRY(printColumn(page, Align::Left, 4285, grid.paymentNames));
    LEVYLINE_PRINT_TRY(printColumn(page, Align::Right, 7720, grid.paymentAmounts));
    LEVYLINE_PRINT_TRY(printColumn(page, Align::Left, 7870, grid.deductionNames));
    LEVYLINE_PRINT_TRY(printColumn(page, Align::Right, 11170, grid.deductionAmounts));
    LEVYLINE_PRINT_TRY(printColumn(page, Align::Left, 820, labels));
    return printColumn(page, Align::Right, 4120, values);
}

Done printTotals(PrintPage& page, const PrintSnapshot& payslip) {
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 7870, 11870, QStringLiteral("Total Deductions")));
    LEVYLINE_PRINT_TRY(
        page.printAt(Align::Right, 11170, 11870, payslip.text(Field::TotalDeductions)));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 4285, 11870, QStringLiteral("Total Payments")));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Right, 7720, 11870, payslip.text(Field::TotalPayments)));
    page.setFontSize(10);
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 7870, 12600, QStringLiteral("Net Pay")));
    LEVYLINE_PRINT_TRY(
        page.printAt(Align::Right, 11170, 12600, payslip.text(Field::NetPay).trimmed()));
    page.setFontSize(9);
    // A payslip without total payments (a new one) is not printed.
    if (!payslip::moneyValue(payslip.text(Field::TotalPayments))) return PrintFailure::notANumber();
    LEVYLINE_PRINT_TRY(
        page.printAt(Align::Left, 4285, kFormY + 8880, QStringLiteral("Non Taxable Payments")));
    LEVYLINE_PRINT_TRY(
        page.printAt(Align::Right, 7720, kFormY + 8880,
                     FormatMoney(paymentsTotal(payslip, Payments::PaidNotTaxable), true)));
    LEVYLINE_PRINT_TRY(
        page.printAt(Align::Left, 4285, kFormY + 9330, QStringLiteral("Taxable Pay")));
    return page.printAt(Align::Right, 7720, kFormY + 9330,
                        FormatMoney(paymentsTotal(payslip, Payments::Taxable), true));
}

}  // namespace

Done PrintModern(PrintPage& page, const PrintSnapshot& payslip) {
    LEVYLINE_PRINT_TRY(startPage(page, Orientation::Portrait, payslip, 9));

    const QSizeF form = kModernStationerySize;
    if (payslip.logo) {
        // Above the form, its right edge on the form's right edge.
        const QSizeF logo = payslip.logo->printedSize;
        LEVYLINE_PRINT_TRY(page.drawPicture(
            PagePicture::image(QStringLiteral("Logo"), payslip.logo->picture),
            QRectF(QPointF(kFormX + form.width() - logo.width(), kFormY - logo.height()), logo)));
    }
    LEVYLINE_PRINT_TRY(page.drawPicture(modernStationery(), QRectF(QPointF(kFormX, kFormY), form)));

    LEVYLINE_PRINT_TRY(printHeader(page, payslip));
    page.setBold(false);
    page.setFontSize(8);
    LEVYLINE_PRINT_TRY(printColumns(page, payslip));
    page.setFontSize(9);
    page.setBold(true);
    LEVYLINE_PRINT_TRY(printTotals(page, payslip));

    page.setFontSize(12);
    page.setBold(true);
    return page.printAt(Align::Left, kFormX + 100, kFormY - 100, payslip.companyName);
}

}  // namespace levyline::print
