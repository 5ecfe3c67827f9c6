#include "print/classic_layout.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "payslip/amounts.h"
#include "print/format.h"
#include "print/layout.h"
#include "print/stationery.h"

namespace levyline::print {

namespace {

using payslip::Field;

// The form's left edge on the page; every x below is a page x.
constexpr double kFormX = 100;
// The form's lower edge stands this far above the foot of the landscape page.
constexpr int kFormFootMargin = 1000;
// The white patch covers the form's lower right corner, below the address window's right end,
// at half its own size.
constexpr double kPatchX = 14585;
constexpr int kPatchY = 4195;

constexpr double kHeaderPoints = 7;
constexpr double kRowPoints = 8;
// Every column's first line, and the totals' line, below the form's top.
constexpr int kRowsTop = 1942;
constexpr int kTotalsY = 4515;

enum class Weight { Regular, Bold };

// One text of the header: captions regular, values bold; y below the form's top, or none for
// the line after the item printed before it.
struct HeaderItem {
    QString text;
    Weight weight;
    Align align;
    double x;
    std::optional<int> y;
};
constexpr std::optional<int> kNextLine = std::nullopt;

// The employer's NI of this payslip: the figure to date carried forward less the one brought
// forward, each the number its text starts with (nothing before a calculation).
QString employerNI(const PrintSnapshot& payslip) {
    const payslip::ToDatePair& toDate = payslip.toDateOf(payslip::ToDate::NatInsER);
    return payslip::money(payslip::leadingNumber(toDate[1]) - payslip::leadingNumber(toDate[0]));
}

// The header's items in their printing order. Two of them stand by the printed width of another
// text in the header's bold face: the employee's name just after the "EMPLOYEE" caption, and the
// P11 earnings left of the x 13670 by the width of the tax period.
std::vector<HeaderItem> headerItems(const PrintSnapshot& payslip, double employeeWidth,
                                    double periodWidth) {
    const payslip::PayslipHeader& header = payslip.header;
    const auto toDate = [&](int row) {
        // A cell that holds no figure (an empty one before any calculation) prints as it stands.
        return FormatMoney(payslip.cumulatives[static_cast<std::size_t>(row)], false);
    };
    QString code = payslip.text(Field::Code);
    if (!payslip.text(Field::Basis).isEmpty()) code += u' ' + payslip.text(Field::Basis);
    const double earningsX = 13670 - periodWidth;
    using enum Weight;
    using enum Align;
    return {
        // The header box's top row.
        {header.Pay_Group, Bold, Centre, 2065, 112},
        {payslip.companyName, Bold, Centre, 3790, 112},
        {QStringLiteral("EMPLOYEE"), Regular, Left, 4825, 116},
        {u' ' + header.Display_Name, Bold, Left, 4825 + employeeWidth, 112},
        {QStringLiteral("ANALYSIS CODE"), Regular, Centre, 9395, 60},
        {QStringLiteral("EMPLOYEE NO."), Regular, Centre, 10790, 60},
        {QStringLiteral("DATE"), Regular, Left, 985, 444},
        {header.Payment_Date, Bold, Left, 1950, 440},
        {QStringLiteral("CUMULATIVE TO DATE"), Regular, Centre, 4740, 414},
        {QStringLiteral("PRV.EMPLOYMENT"), Regular, Centre, 7780, 414},
        {header.Department, Bold, Centre, 9410, 270},
        {header.Ref_Number, Bold, Centre, 10810, 270},
        {QStringLiteral("TAX CODE"), Regular, Left, 985, 624},
        {code, Bold, Left, 1950, 620},
        {QStringLiteral("GROSS"), Regular, Centre, 3605, 604},
        {QStringLiteral("GROSS TAXABLE"), Regular, Centre, 4955, 604},
        {QStringLiteral("TAX"), Regular, Centre, 6350, 604},
        {QStringLiteral("GROSS TAXABLE"), Regular, Centre, 7765, 604},
        {QStringLiteral("HOURS"), Regular, Centre, 9290, 449},
        {QStringLiteral("OVERTIME"), Regular, Centre, 10695, 449},
        {QStringLiteral("NI NUMBER"), Regular, Left, 985, 794},
        {header.NI_Number, Bold, Left, 1950, 790},
        {toDate(payslip::kGrossPayRow), Bold, Centre, 3590, 755},
        {toDate(payslip::kTaxGrossRow), Bold, Centre, 4965, 755},
        {toDate(payslip::kTaxPaidRow), Bold, Centre, 6390, 755},
        {QStringLiteral("RATE"), Regular, Centre, 9275, 769},
        {QStringLiteral("ADDITIONAL"), Regular, Centre, 10655, 769},
        {QStringLiteral("NI CODE"), Regular, Left, 985, 954},
        {payslip.text(Field::NICode), Bold, Left, 1950, 950},
        {QStringLiteral("NI CONTRIBUTION"), Regular, Centre, 3625, 929},
        {QStringLiteral("TAX PERIOD"), Regular, Centre, 6375, 929},
        {QStringLiteral("TAX"), Regular, Centre, 7785, 929},
        {QStringLiteral("STATUS"), Regular, Left, 985, 1109},
        {toDate(payslip::kNatInsEERow), Bold, Centre, 3620, 1105},
        {payslip.text(Field::Period), Bold, Centre, 6375, 1105},
        {QStringLiteral("HOL. CREDITS"), Regular, Centre, 9290, 1109},
        {QStringLiteral("EMPLOYERS NI"), Regular, Centre, 10660, 1109},
        {employerNI(payslip), Bold, Centre, 10665, 1275},
        {QStringLiteral("BALANCES"), Regular, Centre, 10135, 1454},
        // The headings of the payments and deductions boxes.
        {QStringLiteral("PAYMENTS"), Regular, Centre, 3185, 1554},
        {QStringLiteral("DEDUCTIONS"), Regular, Centre, 7195, 1554},
        {QStringLiteral("DESCRIPTION"), Regular, Left, 985, 1739},
        {QStringLiteral("HOURS"), Regular, Right, 3107, 1739},
        {QStringLiteral("RATE"), Regular, Right, 4052, 1739},
        {QStringLiteral("AMOUNT"), Regular, Right, 5380, 1739},
        {QStringLiteral("DESCRIPTION"), Regular, Left, 5785, 1739},
        {QStringLiteral("AMOUNT"), Regular, Right, 8485, 1739},
        // Left of the total cells.
        {QStringLiteral("TOTAL PAYMENTS"), Regular, Right, 3885, 4594},
        {QStringLiteral("TOTAL DEDUCTIONS"), Regular, Right, 6995, 4594},
        {QStringLiteral("NET PAY"), Regular, Right, 9910, 4594},
        {QStringLiteral("PAYMENT METHOD"), Regular, Left, 11805, 4594},
        {QStringLiteral("EMPLOYERS CONTRIBUTIONS"), Regular, Centre, 10155, 3319},
        // The P11 earnings above the address window.
        {QStringLiteral("EARNINGS UP TO LEL"), Regular, Left, 11905, 574},
        {QStringLiteral("EARNINGS LEL TO ET"), Regular, Left, 11905, kNextLine},
        {QStringLiteral("EARNINGS ABOVE ET"), Regular, Left, 11905, kNextLine},
        {payslip.p11Of(payslip::P11::P111a), Bold, Left, earningsX, 570},
        {payslip.p11Of(payslip::P11::P111b), Bold, Left, earningsX, kNextLine},
        {payslip.p11Of(payslip::P11::P111c), Bold, Left, earningsX, kNextLine},
        // The address window.
        {header.Display_Name, Bold, Left, 12000, 2340},
        {header.Ref_Number, Bold, Right, 15355, 2340},
        {header.Pay_Group, Bold, Left, 12000, 3670},
    };
}

// A y below the form's top as a page position.
Done moveTo(PrintPage& page, std::int16_t formTop, int y) {
    const Result<std::int16_t> position = add16(formTop, y);
    if (!position) return position.failure();
    return page.setCurrentY(position.value());
}

Done printHeader(PrintPage& page, const PrintSnapshot& payslip, std::int16_t formTop) {
    // Both widths in the header's bold face, which the set-up left in force.
    const double employeeWidth = page.textWidth(QStringLiteral("EMPLOYEE"));
    const double periodWidth = page.textWidth(payslip.text(Field::Period));
    for (const HeaderItem& item : headerItems(payslip, employeeWidth, periodWidth)) {
        page.setBold(item.weight == Weight::Bold);
        if (item.y) LEVYLINE_PRINT_TRY(moveTo(page, formTop, *item.y));
        LEVYLINE_PRINT_TRY(page.printAt(item.align, item.x, item.text));
    }
    return {};
}

// The payments with their hours and rates, and the deductions after PAYE tax and NI, from the
// rows' line, each column in turn.
Done printRows(PrintPage& page, const PrintSnapshot& payslip, std::int16_t formTop) {
    const GridLines grid = gridLines(payslip);
    const struct {
        Align align;
        double x;
        const std::vector<QString>& lines;
    } columns[] = {
        {Align::Left, 985, grid.paymentNames},    {Align::Right, 5380, grid.paymentAmounts},
        {Align::Right, 3107, grid.hours},         {Align::Right, 4052, grid.rates},
        {Align::Left, 5785, grid.deductionNames}, {Align::Right, 8485, grid.deductionAmounts},
    };
    for (const auto& column : columns) {
        LEVYLINE_PRINT_TRY(moveTo(page, formTop, kRowsTop));
        LEVYLINE_PRINT_TRY(printLines(page, column.align, column.x, column.lines));
    }
    return {};
}

Done printTotals(PrintPage& page, const PrintSnapshot& payslip, std::int16_t formTop) {
    LEVYLINE_PRINT_TRY(moveTo(page, formTop, kTotalsY));
    LEVYLINE_PRINT_TRY(page.printAt(Align::Right, 5380, payslip.text(Field::TotalPayments)));
    // The total deductions end at their x by their width without blanks around them.
    const QString deductions = payslip.text(Field::TotalDeductions);
    LEVYLINE_PRINT_TRY(moveTo(page, formTop, kTotalsY));
    LEVYLINE_PRINT_TRY(
        page.printAt(Align::Left, 8485 - page.textWidth(deductions.trimmed()), deductions));
    LEVYLINE_PRINT_TRY(moveTo(page, formTop, kTotalsY));
    return page.printAt(Align::Right, 11387, payslip.text(Field::NetPay).trimmed());
}

}  // namespace

Done PrintClassic(PrintPage& page, const PrintSnapshot& payslip) {
    LEVYLINE_PRINT_TRY(startPage(page, Orientation::Landscape, payslip, kHeaderPoints));

    // The form's top, worked out once on the landscape page; every y stands below it.
    const Result<std::int16_t> formTop =
        position16(page.pageHeight() - kFormFootMargin - kClassicStationerySize.height());
    if (!formTop) return formTop.failure();
    const std::int16_t top = formTop.value();
    LEVYLINE_PRINT_TRY(page.drawPicture(classicStationery(),
                                        QRectF(QPointF(kFormX, top), kClassicStationerySize)));
    const Result<std::int16_t> patchTop = add16(top, kPatchY);
    if (!patchTop) return patchTop.failure();
    LEVYLINE_PRINT_TRY(page.drawPicture(
        classicCornerPatch(), QRectF(QPointF(kPatchX, patchTop.value()), kCornerPatchSize / 2)));

    LEVYLINE_PRINT_TRY(printHeader(page, payslip, top));
    page.setBold(false);
    page.setFontSize(kRowPoints);
    LEVYLINE_PRINT_TRY(printRows(page, payslip, top));
    return printTotals(page, payslip, top);
}

}  // namespace levyline::print
