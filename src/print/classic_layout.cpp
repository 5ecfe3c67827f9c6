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

// The room inside a cell of the form between its edges at these x, down to its edge at `bottom`
// (below the form's top).
Room cell(double left, double right, double bottom) {
    return {left + kClearance, right - kClearance, bottom};
}
// Outside the boxes: only the box to the right bounds a text.
Room leftOf(double boxLeft) {
    return {kLowestPosition, boxLeft - kClearance};
}

// The header box's cells: its top row, its left cell, its grey band and its grid of four columns,
// with the lower edges of the grid's rows.
constexpr double kTopRowLeft = 955, kTopRowSplit = 4742, kTopRowRight = 8542;
constexpr int kTopRowFoot = 362;
const Room kLeftCell = cell(955, 2944, 1306);
constexpr double kGridColumns[][2] = {{2958, 4268}, {4282, 5637}, {5650, 7013}, {7022, 8542}};
constexpr int kGridRowFeet[] = {765, 921, 1081, 1306};
Room gridCell(std::size_t column, std::size_t row) {
    return cell(kGridColumns[column][0], kGridColumns[column][1], kGridRowFeet[row]);
}
// The right box: two cells side by side on each row to 1423, whole width below.
Room rightBoxCell(bool right, int foot) {
    return right ? cell(10133, 11448, foot) : cell(8708, 10120, foot);
}
Room rightBoxRow(bool right, int foot) {
    return right ? cell(9869, 11448, foot) : cell(8708, 9856, foot);
}
const Room kRightBoxWhole = cell(8708, 11448, 0);
// The address window.
const Room kAddressWindow = cell(11958, 15427, 3861);
// The bodies and heading bands of the payments and deductions boxes, and the total cells.
const Room kPaymentsHeading = cell(955, 5421, 1906);
const Room kPaymentsBody = cell(955, 5421, 4470);
const Room kDeductionsHeading = cell(5752, 8534, 1920);
const Room kDeductionsBody = cell(5752, 8534, 4474);
const Room kPaymentsTotal = cell(4000, 5421, 4733);
const Room kDeductionsTotal = cell(7112, 8534, 4733);
const Room kNetPayTotal = cell(10026, 11448, 4742);
// The x the hours and the rates of the payments end at.
constexpr double kHoursX = 3107;
constexpr double kRatesX = 4052;
constexpr double kPaymentAmountsX = 5380;
constexpr double kDeductionAmountsX = 8485;
constexpr double kNetPayX = 11387;
// Lower than any line of the page.
constexpr int kNoFoot = 32767;

Room withFoot(Room room, int foot) {
    room.bottom = foot;
    return room;
}

// The reference in the address window takes its right half at most.
Room addressReferenceRoom() {
    Room room = kAddressWindow;
    room.left = (12000 + 15355) / 2.0;
    return room;
}

// One text of the header: captions regular, values bold; y below the form's top, or none for
// the line after the item printed before it; the room of its cell, its lower edge below the
// form's top.
struct HeaderItem {
    QString text;
    Weight weight;
    Align align;
    double x;
    std::optional<int> y;
    Room room;
    // A figure's name: a figure is printed whole or not at all.
    std::optional<QString> figure = std::nullopt;
};
constexpr std::optional<int> kNextLine = std::nullopt;

// Where the texts that share a cell with another end: the pay group left of the company name,
// the employee's name in the address window left of the reference.
struct SharedCells {
    double companyNameLeft;
    double addressReferenceLeft;
};

// The employer's NI of this payslip: the figure to date carried forward less the one brought
// forward, each read as the calculation reads it (nothing before a calculation).
QString employerNI(const PrintSnapshot& payslip) {
    const payslip::ToDatePair& toDate = payslip.toDateOf(payslip::ToDate::NatInsER);
    return payslip::money(payslip::keptFigure(toDate[1]) - payslip::keptFigure(toDate[0]));
}

// The header's items in their printing order. Two of them stand by the printed width of another
// text in the header's bold face: the employee's name just after the "EMPLOYEE" caption, and the
// P11 earnings left of the x 13670 by the width of the tax period.
std::vector<HeaderItem> headerItems(const PrintSnapshot& payslip, double employeeWidth,
                                    double periodWidth, double blank, const SharedCells& shared) {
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
    const Room earnings{kLowestPosition, earningsX - blank, 2277 - 13};
    const Room p11{earningsX, kHighestPosition, 2277 - 13};
    const Room addressReference = addressReferenceRoom();
    return {
        // The header box's top row.
        {header.Pay_Group, Bold, Centre, 2065, 112,
         upTo(cell(kTopRowLeft, kTopRowSplit, kTopRowFoot), shared.companyNameLeft, blank)},
        {payslip.companyName, Bold, Centre, 3790, 112,
         cell(kTopRowLeft, kTopRowSplit, kTopRowFoot)},
        {QStringLiteral("EMPLOYEE"), Regular, Left, 4825, 116,
         cell(kTopRowSplit, kTopRowRight, kTopRowFoot)},
        {u' ' + header.Display_Name, Bold, Left, 4825 + employeeWidth, 112,
         cell(kTopRowSplit, kTopRowRight, kTopRowFoot)},
        {QStringLiteral("ANALYSIS CODE"), Regular, Centre, 9395, 60, rightBoxCell(false, 250)},
        {QStringLiteral("EMPLOYEE NO."), Regular, Centre, 10790, 60, rightBoxCell(true, 250)},
        {QStringLiteral("DATE"), Regular, Left, 985, 444, upTo(kLeftCell, 1950, blank)},
        {header.Payment_Date, Bold, Left, 1950, 440, kLeftCell},
        {QStringLiteral("CUMULATIVE TO DATE"), Regular, Centre, 4740, 414, cell(2958, 7013, 604)},
        {QStringLiteral("PRV.EMPLOYMENT"), Regular, Centre, 7780, 414, cell(7022, 8542, 604)},
        {header.Department, Bold, Centre, 9410, 270, rightBoxCell(false, 443)},
        {header.Ref_Number, Bold, Centre, 10810, 270, rightBoxCell(true, 443)},
        {QStringLiteral("TAX CODE"), Regular, Left, 985, 624, upTo(kLeftCell, 1950, blank)},
        {code, Bold, Left, 1950, 620, kLeftCell},
        {QStringLiteral("GROSS"), Regular, Centre, 3605, 604, gridCell(0, 0)},
        {QStringLiteral("GROSS TAXABLE"), Regular, Centre, 4955, 604, gridCell(1, 0)},
        {QStringLiteral("TAX"), Regular, Centre, 6350, 604, gridCell(2, 0)},
        {QStringLiteral("GROSS TAXABLE"), Regular, Centre, 7765, 604, gridCell(3, 0)},
        {QStringLiteral("HOURS"), Regular, Centre, 9290, 449, rightBoxRow(false, 608)},
        {QStringLiteral("OVERTIME"), Regular, Centre, 10695, 449, rightBoxRow(true, 608)},
        {QStringLiteral("NI NUMBER"), Regular, Left, 985, 794, upTo(kLeftCell, 1950, blank)},
        {header.NI_Number, Bold, Left, 1950, 790, kLeftCell},
        {toDate(payslip::kGrossPayRow), Bold, Centre, 3590, 755, gridCell(0, 1),
         toDateName(payslip, payslip::kGrossPayRow)},
        {toDate(payslip::kTaxGrossRow), Bold, Centre, 4965, 755, gridCell(1, 1),
         toDateName(payslip, payslip::kTaxGrossRow)},
        {toDate(payslip::kTaxPaidRow), Bold, Centre, 6390, 755, gridCell(2, 1),
         toDateName(payslip, payslip::kTaxPaidRow)},
        {QStringLiteral("RATE"), Regular, Centre, 9275, 769, rightBoxRow(false, 921)},
        {QStringLiteral("ADDITIONAL"), Regular, Centre, 10655, 769, rightBoxRow(true, 921)},
        {QStringLiteral("NI CODE"), Regular, Left, 985, 954, upTo(kLeftCell, 1950, blank)},
        {payslip.text(Field::NICode), Bold, Left, 1950, 950, kLeftCell},
        {QStringLiteral("NI CONTRIBUTION"), Regular, Centre, 3625, 929, gridCell(0, 2)},
        {QStringLiteral("TAX PERIOD"), Regular, Centre, 6375, 929, gridCell(2, 2)},
        {QStringLiteral("TAX"), Regular, Centre, 7785, 929, gridCell(3, 2)},
        {QStringLiteral("STATUS"), Regular, Left, 985, 1109, upTo(kLeftCell, 1950, blank)},
        {toDate(payslip::kNatInsEERow), Bold, Centre, 3620, 1105, gridCell(0, 3),
         toDateName(payslip, payslip::kNatInsEERow)},
        {payslip.text(Field::Period), Bold, Centre, 6375, 1105, gridCell(2, 3),
         QStringLiteral("Tax period")},
        {QStringLiteral("HOL. CREDITS"), Regular, Centre, 9290, 1109, rightBoxRow(false, 1270)},
        {QStringLiteral("EMPLOYERS NI"), Regular, Centre, 10660, 1109, rightBoxRow(true, 1270)},
        {employerNI(payslip), Bold, Centre, 10665, 1275, rightBoxRow(true, 1423),
         QStringLiteral("Employers NI")},
        {QStringLiteral("BALANCES"), Regular, Centre, 10135, 1454, withFoot(kRightBoxWhole, 1610)},
        // The headings of the payments and deductions boxes.
        {QStringLiteral("PAYMENTS"), Regular, Centre, 3185, 1554, kPaymentsHeading},
        {QStringLiteral("DEDUCTIONS"), Regular, Centre, 7195, 1554, kDeductionsHeading},
        {QStringLiteral("DESCRIPTION"), Regular, Left, 985, 1739, kPaymentsHeading},
        {QStringLiteral("HOURS"), Regular, Right, 3107, 1739, kPaymentsHeading},
        {QStringLiteral("RATE"), Regular, Right, 4052, 1739, kPaymentsHeading},
        {QStringLiteral("AMOUNT"), Regular, Right, 5380, 1739, kPaymentsHeading},
        {QStringLiteral("DESCRIPTION"), Regular, Left, 5785, 1739, kDeductionsHeading},
        {QStringLiteral("AMOUNT"), Regular, Right, 8485, 1739, kDeductionsHeading},
        // Left of the total cells.
        {QStringLiteral("TOTAL PAYMENTS"), Regular, Right, 3885, 4594, leftOf(4000 - 13)},
        {QStringLiteral("TOTAL DEDUCTIONS"), Regular, Right, 6995, 4594, leftOf(7112 - 13)},
        {QStringLiteral("NET PAY"), Regular, Right, 9910, 4594, leftOf(10026 - 13)},
        {QStringLiteral("PAYMENT METHOD"), Regular, Left, 11805, 4594, Room{}},
        {QStringLiteral("EMPLOYERS CONTRIBUTIONS"), Regular, Centre, 10155, 3319,
         withFoot(kRightBoxWhole, 3454)},
        // The P11 earnings above the address window.
        {QStringLiteral("EARNINGS UP TO LEL"), Regular, Left, 11905, 574, earnings},
        {QStringLiteral("EARNINGS LEL TO ET"), Regular, Left, 11905, kNextLine, earnings},
        {QStringLiteral("EARNINGS ABOVE ET"), Regular, Left, 11905, kNextLine, earnings},
        {payslip.p11Of(payslip::P11::P111a), Bold, Left, earningsX, 570, p11,
         QStringLiteral("Earnings up to LEL")},
        {payslip.p11Of(payslip::P11::P111b), Bold, Left, earningsX, kNextLine, p11,
         QStringLiteral("Earnings LEL to ET")},
        {payslip.p11Of(payslip::P11::P111c), Bold, Left, earningsX, kNextLine, p11,
         QStringLiteral("Earnings above ET")},
        // The address window.
        {header.Display_Name, Bold, Left, 12000, 2340,
         upTo(kAddressWindow, shared.addressReferenceLeft, blank)},
        {header.Ref_Number, Bold, Right, 15355, 2340, addressReference},
        {header.Pay_Group, Bold, Left, 12000, 3670, kAddressWindow},
    };
}

// A y below the form's top as a page position.
Done moveTo(PrintPage& page, std::int16_t formTop, int y) {
    const Result<std::int16_t> position = add16(formTop, y);
    if (!position) return position.failure();
    return page.setCurrentY(position.value());
}

// A room of the form as a room of the page.
Room onPage(Room room, std::int16_t formTop) {
    if (room.bottom < kNoFoot) room.bottom += formTop;
    return room;
}

Done printHeader(PrintPage& page, const PrintSnapshot& payslip, std::int16_t formTop) {
    // Both widths in the header's bold face, which the set-up left in force.
    const double employeeWidth = page.textWidth(QStringLiteral("EMPLOYEE"));
    const double periodWidth = page.textWidth(payslip.text(Field::Period));
    // The company name and the reference in the address window come first in their cells.
    SharedCells shared{kHighestPosition, kHighestPosition};
    LEVYLINE_PRINT_TRY(moveTo(page, formTop, 112));
    const FittedText company =
        page.fit(Align::Centre, 3790, payslip.companyName,
                 onPage(cell(kTopRowLeft, kTopRowSplit, kTopRowFoot), formTop));
    if (!company.text.isEmpty()) shared.companyNameLeft = company.left;
    LEVYLINE_PRINT_TRY(moveTo(page, formTop, 2340));
    const FittedText reference = page.fit(Align::Right, 15355, payslip.header.Ref_Number,
                                          onPage(addressReferenceRoom(), formTop));
    if (!reference.text.isEmpty()) shared.addressReferenceLeft = reference.left;

    const double blank = page.blankWidth();
    for (const HeaderItem& item : headerItems(payslip, employeeWidth, periodWidth, blank, shared)) {
        page.setBold(item.weight == Weight::Bold);
        if (item.y) LEVYLINE_PRINT_TRY(moveTo(page, formTop, *item.y));
        const Room room = onPage(item.room, formTop);
        if (item.figure) {
            LEVYLINE_PRINT_TRY(
                page.printFigureAt(item.align, item.x, item.text, room, *item.figure));
        } else {
            LEVYLINE_PRINT_TRY(page.printAt(item.align, item.x, item.text, room));
        }
    }
    return {};
}

// The payments with their hours and rates, and the deductions after PAYE tax and NI, from the
// rows' line, each column in turn; each name up to the figures on its line.
Done printRows(PrintPage& page, const PrintSnapshot& payslip, std::int16_t formTop) {
    const GridLines grid = gridLines(payslip);
    const Room payments = onPage(kPaymentsBody, formTop);
    const Room deductions = onPage(kDeductionsBody, formTop);
    // Each figure keeps a blank from the one before it on its line.
    const double blank = page.blankWidth();
    const FigureColumn hours{kHoursX,
                             grid.hours,
                             grid.hourNames,
                             {kHoursX - (kRatesX - kHoursX - blank), kHoursX, payments.bottom}};
    const FigureColumn rates{
        kRatesX, grid.rates, grid.rateNames, {kHoursX + blank, kRatesX, payments.bottom}};
    const FigureColumn paymentAmounts{kPaymentAmountsX,
                                      grid.paymentAmounts,
                                      grid.paymentFigureNames,
                                      {kRatesX + blank, payments.right, payments.bottom}};
    const FigureColumn deductionAmounts{kDeductionAmountsX, grid.deductionAmounts,
                                        grid.deductionFigureNames, deductions};

    LEVYLINE_PRINT_TRY(moveTo(page, formTop, kRowsTop));
    LEVYLINE_PRINT_TRY(printNamesAndFigures(page, 985, grid.paymentNames, payments,
                                            {paymentAmounts, hours, rates}));
    LEVYLINE_PRINT_TRY(moveTo(page, formTop, kRowsTop));
    return printNamesAndFigures(page, 5785, grid.deductionNames, deductions, {deductionAmounts});
}

Done printTotals(PrintPage& page, const PrintSnapshot& payslip, std::int16_t formTop) {
    LEVYLINE_PRINT_TRY(moveTo(page, formTop, kTotalsY));
    LEVYLINE_PRINT_TRY(
        page.printFigureAt(Align::Right, kPaymentAmountsX, payslip.text(Field::TotalPayments),
                           onPage(kPaymentsTotal, formTop), QStringLiteral("Total Payments")));
    // The total deductions end at their x by their width without blanks around them.
    LEVYLINE_PRINT_TRY(moveTo(page, formTop, kTotalsY));
    LEVYLINE_PRINT_TRY(printEndingAt(page, kDeductionAmountsX, payslip.text(Field::TotalDeductions),
                                     onPage(kDeductionsTotal, formTop),
                                     QStringLiteral("Total Deductions")));
    LEVYLINE_PRINT_TRY(moveTo(page, formTop, kTotalsY));
    return page.printFigureAt(Align::Right, kNetPayX, payslip.text(Field::NetPay).trimmed(),
                              onPage(kNetPayTotal, formTop), QStringLiteral("Net Pay"));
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
