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

// The room inside a box of the form between the inner edges of its rules at these x, down to the
// inner edge of the rule at `bottom`, all on the form.
Room formRoom(double left, double right, double bottom) {
    return {kFormX + left + kClearance, kFormX + right - kClearance, kFormY + bottom};
}
// The address box's cells, left and right of its grey panel's rule.
const Room kAddressLeft = formRoom(87, 7081.5, 1980);
const Room kAddressRight = formRoom(7096.5, 10560, 1980);
// The reference strip's cells.
const Room kReferenceLeft = formRoom(1841, 7082.5, 4436);
const Room kReferenceRight = formRoom(7097.5, 10528, 4436);
// The three columns: year to date, payments down to the payments summary box, deductions down to
// their total box.
const Room kYearToDateColumn = formRoom(16, 3493.5, 10230);
const Room kPaymentsColumn = formRoom(3508.5, 7082.5, 8817);
const Room kDeductionsColumn = formRoom(7097.5, 10528, 9663);
// Inside the heavy outlines of the payments summary, the two total boxes and the net pay box.
const Room kPaymentsSummary = formRoom(3538, 7050, 9565);
const Room kPaymentsTotal = formRoom(3539, 7053, 10215);
const Room kDeductionsTotal = formRoom(7127, 10506, 10215);
const Room kNetPayBox = formRoom(7131, 10503, 10911);
// The company name stands left of "PRIVATE AND CONFIDENTIAL", which starts at this x of the
// form, above the address box.
constexpr double kConfidentialX = 7445;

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

// A line of the year to date column; a figure to date is named as one ("Tax Paid to date").
struct YearToDateLine {
    QString label;
    QString value;
    bool toDate = false;
};

std::vector<YearToDateLine> yearToDate(const PrintSnapshot& payslip) {
    const auto figure = [&](int row) { return payslip.cumulatives[static_cast<std::size_t>(row)]; };
    return {
        {QStringLiteral("Taxable Pay"), figure(payslip::kTaxGrossRow), true},
        {QStringLiteral("Pension Contribution"), figure(payslip::kPensionEERow), true},
        {QStringLiteral("Tax Paid"), figure(payslip::kTaxPaidRow), true},
        {QStringLiteral("NI Employee"), figure(payslip::kNatInsEERow), true},
        {QStringLiteral("NI Cont Out"), QString()},
        {QStringLiteral("NI Company"), figure(payslip::kNatInsERRow), true},
        {QStringLiteral("Frequency"), payslip.text(Field::Frequency)},
        {QStringLiteral("Tax Period No."), payslip.text(Field::Period)},
        {QStringLiteral("Tax Code"), payslip.text(Field::Code)},
        {QStringLiteral("Tax Basis"), payslip.text(Field::Basis)},
        {QStringLiteral("NI Number"), payslip.header.NI_Number},
        {QStringLiteral("NI Code"), payslip.text(Field::NICode)},
        {QStringLiteral("NI able Earnings"), figure(payslip::kEarnForNIRow), true},
        {QStringLiteral("COE"), QString()},
        {QStringLiteral("K Code Not Coll."), figure(payslip::kKNotCollRow), true},
    };
}

Done printHeader(PrintPage& page, const PrintSnapshot& payslip) {
    const payslip::PayslipHeader& header = payslip.header;
    // The reference and the name share the strip's left cell: the reference in its right half at
    // most, the name up to the reference.
    constexpr double kReferenceX = 7705;
    constexpr double kStripNameX = 2575;
    LEVYLINE_PRINT_TRY(page.setCurrentY(6230));
    const Room referenceRoom{(kStripNameX + kReferenceX) / 2, kReferenceLeft.right,
                             kReferenceLeft.bottom};
    const FittedText reference =
        page.fit(Align::Right, kReferenceX, header.Ref_Number, referenceRoom);
    const Room nameRoom = reference.text.isEmpty()
                              ? kReferenceLeft
                              : upTo(kReferenceLeft, reference.left, page.blankWidth());
    LEVYLINE_PRINT_TRY(page.print(reference));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, kStripNameX, 6230, header.Display_Name, nameRoom));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 1015, 2465, header.Display_Name, kAddressLeft));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 7840, 6230,
                                    QStringLiteral("Payment Date \t") + header.Payment_Date,
                                    kReferenceRight));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 7930, 2465, header.Pay_Group, kAddressRight));
    // The department on the pay group's next line.
    return page.printAt(Align::Left, 7930, header.Department, kAddressRight);
}

Done printColumns(PrintPage& page, const PrintSnapshot& payslip) {
    const GridLines grid = gridLines(payslip);
    std::vector<QString> labels;
    std::vector<QString> values;
    std::vector<QString> valueNames;
    for (const YearToDateLine& line : yearToDate(payslip)) {
        labels.push_back(line.label);
        values.push_back(FormatMoney(line.value, false));
        valueNames.push_back(line.toDate ? line.label + QStringLiteral(" to date") : line.label);
    }
    // Each column of names and the figures beside it, every entry on its own line from the
    // columns' top, an empty one too, so that a grid row stands on the same line in both.
    const struct {
        double x;
        const std::vector<QString>& names;
        FigureColumn figures;
    } columns[] = {{4285,
                    grid.paymentNames,
                    {7720, grid.paymentAmounts, grid.paymentFigureNames, kPaymentsColumn}},
                   {7870,
                    grid.deductionNames,
                    {11170, grid.deductionAmounts, grid.deductionFigureNames, kDeductionsColumn}},
                   {820, labels, {4120, values, valueNames, kYearToDateColumn}}};
    for (const auto& column : columns) {
        LEVYLINE_PRINT_TRY(page.setCurrentY(kColumnsTop));
        LEVYLINE_PRINT_TRY(printNamesAndFigures(page, column.x, column.names, column.figures.room,
                                                {column.figures}));
    }
    return {};
}

Done printTotals(PrintPage& page, const PrintSnapshot& payslip) {
    LEVYLINE_PRINT_TRY(printCaptioned(page, 7870, 11170, 11870, QStringLiteral("Total Deductions"),
                                      payslip.text(Field::TotalDeductions), kDeductionsTotal));
    LEVYLINE_PRINT_TRY(printCaptioned(page, 4285, 7720, 11870, QStringLiteral("Total Payments"),
                                      payslip.text(Field::TotalPayments), kPaymentsTotal));
    page.setFontSize(10);
    LEVYLINE_PRINT_TRY(printCaptioned(page, 7870, 11170, 12600, QStringLiteral("Net Pay"),
                                      payslip.text(Field::NetPay).trimmed(), kNetPayBox));
    page.setFontSize(9);
    // A payslip without total payments (a new one) is not printed.
    if (!payslip::moneyValue(payslip.text(Field::TotalPayments))) return PrintFailure::notANumber();
    LEVYLINE_PRINT_TRY(printCaptioned(
        page, 4285, 7720, kFormY + 8880, QStringLiteral("Non Taxable Payments"),
        FormatMoney(paymentsTotal(payslip, Payments::PaidNotTaxable), true), kPaymentsSummary));
    return printCaptioned(page, 4285, 7720, kFormY + 9330, QStringLiteral("Taxable Pay"),
                          FormatMoney(paymentsTotal(payslip, Payments::Taxable), true),
                          kPaymentsSummary);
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
    return page.printAt(
        Align::Left, kFormX + 100, kFormY - 100, payslip.companyName,
        upTo(formRoom(0, kConfidentialX, 250), kFormX + kConfidentialX, page.blankWidth()));
}

}  // namespace levyline::print
