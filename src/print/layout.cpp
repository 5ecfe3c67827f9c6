#include "print/layout.h"

#include <algorithm>

#include "print/format.h"

namespace levyline::print {

Result<int> copiesToPrint(const PrintSnapshot& payslip) {
    const Result<int> copies = copiesOf(payslip.copies, payslip.locale);
    if (copies && copies.value() < 1) return PrintFailure::refused();
    return copies;
}

Done startPage(PrintPage& page, Orientation orientation, const PrintSnapshot& payslip,
               double points) {
    page.setOrientation(orientation);
    const Result<int> copies = copiesToPrint(payslip);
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

Done printLines(PrintPage& page, Align align, double x, const std::vector<QString>& lines,
                const Room& room) {
    for (const QString& line : lines) LEVYLINE_PRINT_TRY(page.printAt(align, x, line, room));
    return {};
}

std::vector<Room> namesRooms(const PrintPage& page, const Room& column, std::size_t lines,
                             std::initializer_list<FigureColumn> figures) {
    // A line beyond the page's range still has its room: it fails when it is printed.
    double y = page.currentY();
    std::vector<Room> rooms;
    for (std::size_t line = 0; line < lines; ++line) {
        Room room = column;
        for (const FigureColumn& figure : figures) {
            if (line >= figure.entries.size() || figure.entries[line].isEmpty()) continue;
            const FittedText fitted =
                page.fit(Align::Right, figure.x, y, figure.entries[line], figure.room);
            room.right = std::min(room.right, fitted.left - kClearance);
        }
        rooms.push_back(room);
        y += page.lineHeight();
    }
    return rooms;
}

Done printFigures(PrintPage& page, const FigureColumn& figures) {
    return printLines(page, Align::Right, figures.x, figures.entries, figures.room);
}

Done printNames(PrintPage& page, double x, const std::vector<QString>& names, const Room& column,
                std::initializer_list<FigureColumn> figures) {
    const std::vector<Room> rooms = namesRooms(page, column, names.size(), figures);
    for (std::size_t line = 0; line < names.size(); ++line)
        LEVYLINE_PRINT_TRY(page.printAt(Align::Left, x, names[line], rooms[line]));
    return {};
}

Done printCaptioned(PrintPage& page, double captionX, double figureX, double y,
                    const QString& caption, const QString& figure, const Room& box) {
    LEVYLINE_PRINT_TRY(page.setCurrentY(y));
    const FittedText fitted = page.fit(Align::Right, figureX, figure, box);
    Room captionRoom = box;
    if (!figure.isEmpty()) captionRoom.right = fitted.left - kClearance;
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, captionX, y, caption, captionRoom));
    LEVYLINE_PRINT_TRY(page.setCurrentY(y));
    return page.print(fitted);
}

Done printEndingAt(PrintPage& page, double x, const QString& text, const Room& room) {
    const QString bare = text.trimmed();
    const FittedText fitted = page.fit(Align::Right, x, bare, room);
    FittedText printed = fitted;
    printed.align = Align::Left;
    printed.anchor = fitted.left;
    printed.text = fitted.text.size() == bare.size()
                       ? text
                       : text.left(text.indexOf(bare) + fitted.text.size());
    return page.print(printed);
}

Done printDocument(PrintPage& page, Layout layout, const PrintSnapshot& payslip) {
    Done printed = layout(page, payslip);
    if (printed) printed = page.endDocument();
    if (!printed) page.cancelDocument();
    return printed;
}

void showPrintFailure(payslip::Messages& messages, const QString& description) {
    messages.show(description, payslip::MessageIcon::Critical, kPrintFailureTitle);
}

bool printPayslip(PrintPage& page, Layout layout, const PrintSnapshot& payslip,
                  payslip::Messages& messages) {
    const Done printed = printDocument(page, layout, payslip);
    if (!printed) showPrintFailure(messages, printed.failure().description);
    return printed.ok();
}

}  // namespace levyline::print
