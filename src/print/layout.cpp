/*
 * Holds the steps the payslip layouts share: setting up the page, building the grid columns'
 * lines, and printing names beside right-aligned figures. Figure columns are fitted with
 * PrintPage::fitFigure before anything is printed, and WideFigures gathers every figure too wide
 * to print so that one failure names them all. Only when all the figures fit are the names
 * printed, in rooms cut short of the figures, and then the figures, from a saved top line.
 */
#include "print/layout.h"

#include <algorithm>

#include "print/format.h"

namespace levyline::print {

Result<int> copiesToPrint(const PrintSnapshot& payslip) {
    const Result<int> copies = copiesOf(payslip.copies, payslip.locale);
    // Only a successful count is checked: "0" or "0.4", which rounds to 0, is refused, while "1.5"
    // rounds to 2 and passes. A parse or range failure passes through unchanged.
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

namespace {

// A row's name as a figure's name, or its place in its grid when it has none.
QString rowName(const QString& name, const QString& grid, std::size_t row) {
    // A name of blanks only counts as none, so "  " in row index 2 gives "Payment row 3".
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
    return QStringLiteral("%1 row %2").arg(grid).arg(row + 1);
}

}  // namespace

GridLines gridLines(const PrintSnapshot& payslip) {
    GridLines grid;
    for (std::size_t row = 0; row < payslip.payments.size(); ++row) {
        const payslip::GridRow& payment = payslip.payments[row];
        // The printed name stays as typed; only the figure's name is trimmed.
        grid.paymentNames.push_back(payment.name);
        grid.paymentAmounts.push_back(FormatMoney(payment.amount, false));
        grid.paymentFigureNames.push_back(rowName(payment.name, QStringLiteral("Payment"), row));
    }
    // Each payment's hours and rate are named after it.
    static_assert(payslip::kRowInputs <= payslip::kPaymentRows);
    for (std::size_t row = 0; row < payslip.paymentInputs.size(); ++row) {
        const payslip::PaymentInputs& inputs = payslip.paymentInputs[row];
        grid.hours.push_back(inputs.hoursUnits);
        grid.rates.push_back(inputs.rate);
        // Indexing by row takes the payment row with the same number, so there must be no more
        // input rows than payment rows; the static_assert ties this to the two constants.
        const QString& name = grid.paymentFigureNames[row];
        grid.hourNames.push_back(name + QStringLiteral(" hours"));
        grid.rateNames.push_back(name + QStringLiteral(" rate"));
    }
    for (const QString& fixed : kFixedDeductionNames) {
        grid.deductionNames.push_back(fixed.trimmed());
        grid.deductionFigureNames.push_back(fixed.trimmed());
    }
    // These are assigned before the grid rows append theirs, so the two amounts take the first
    // lines, beside the fixed names pushed above.
    grid.deductionAmounts = {FormatMoney(payslip.text(payslip::Field::PayeTax), false),
                             FormatMoney(payslip.text(payslip::Field::EmployeeNI), false)};
    for (std::size_t row = 0; row < payslip.deductions.size(); ++row) {
        const payslip::GridRow& deduction = payslip.deductions[row];
        grid.deductionNames.push_back(deduction.name);
        grid.deductionAmounts.push_back(FormatMoney(deduction.amount, false));
        grid.deductionFigureNames.push_back(
            rowName(deduction.name, QStringLiteral("Deduction"), row));
    }
    return grid;
}

QString toDateName(const PrintSnapshot& payslip, int row) {
    const auto at = static_cast<std::size_t>(row);
    // Row must index cumulativeLabels, because operator[] does no bounds check.
    const QString label = payslip.cumulativeLabels[at].trimmed();
    if (label.isEmpty()) return QStringLiteral("Cumulative row %1").arg(row + 1);
    return label + QStringLiteral(" to date");
}

Done printLines(PrintPage& page, Align align, double x, const std::vector<QString>& lines,
                const Room& room) {
    for (const QString& line : lines) LEVYLINE_PRINT_TRY(page.printAt(align, x, line, room));
    return {};
}

Done WideFigures::keep(const Done& step) {
    if (step.ok()) return {};
    // Any failure other than too large is handed back so that the layout stops. A too-large one is
    // absorbed once its figures are recorded.
    if (step.failure().kind != PrintFailure::Kind::TooLarge) return step;
    for (const PrintFailure::Figure& figure : step.failure().figures) {
        // A figure that is already kept is not added again, so a figure reported by two steps is
        // named once.
        if (std::find(figures_.begin(), figures_.end(), figure) == figures_.end())
            figures_.push_back(figure);
    }
    return {};
}

Done WideFigures::result(const QString& advice) const {
    if (figures_.empty()) return {};
    return PrintFailure::tooLarge(figures_, advice);
}

Result<FittedColumn> fitFigures(const PrintPage& page, const FigureColumn& figures) {
    FittedColumn fitted;
    WideFigures wide;
    // Each line's y is its own and advances even when the figure fails, so the figures after it
    // are fitted on their own lines.
    double y = page.currentY();
    for (std::size_t line = 0; line < figures.entries.size(); ++line) {
        // Entries beyond the names are fitted with an empty name.
        const Result<FittedText> figure =
            page.fitFigure(Align::Right, figures.x, y, figures.entries[line], figures.room,
                           line < figures.names.size() ? figures.names[line] : QString());
        // A figure that fails is left out, but the whole column then fails below, so a column that
        // is returned holds every entry, with line n at index n.
        if (figure) fitted.push_back(figure.value());
        LEVYLINE_PRINT_TRY(wide.keep(outcome(figure)));
        y += page.lineHeight();
    }
    if (!wide.empty()) return wide.result().failure();
    return fitted;
}

std::vector<Room> namesRooms(const PrintPage& page, const Room& column, std::size_t lines,
                             const std::vector<FittedColumn>& figures) {
    const double blank = page.blankWidth();
    std::vector<Room> rooms(lines, column);
    for (const FittedColumn& figure : figures) {
        for (std::size_t line = 0; line < lines && line < figure.size(); ++line) {
            const FittedText& fitted = figure[line];
            // Each line's room ends a blank before the leftmost figure fitted on it. With a column
            // right of 5000, a figure starting at 4800 and a blank of 50, the name ends at 4750.
            // An empty figure leaves the room as it is.
            if (fitted.text.isEmpty()) continue;
            rooms[line].right = std::min(rooms[line].right, fitted.left - blank);
        }
    }
    return rooms;
}

namespace {

// The fitted texts of a column, each on its line from the page's current line.
Done printFitted(PrintPage& page, const FittedColumn& column) {
    for (const FittedText& text : column) LEVYLINE_PRINT_TRY(page.print(text));
    return {};
}

}  // namespace

Done printNamesAndFigures(PrintPage& page, double x, const std::vector<QString>& names,
                          const Room& column, std::initializer_list<FigureColumn> figures) {
    // The first line is kept because printing the names moves the current line down; each figure
    // column is printed from it again.
    const double top = page.currentY();
    std::vector<FittedColumn> fitted;
    fitted.reserve(figures.size());
    WideFigures wide;
    // Every column is fitted before anything is printed, so a too-wide figure in any column fails
    // the call with nothing of these columns on the page.
    for (const FigureColumn& figure : figures) {
        const Result<FittedColumn> lines = fitFigures(page, figure);
        if (lines) fitted.push_back(lines.value());
        LEVYLINE_PRINT_TRY(wide.keep(outcome(lines)));
    }
    LEVYLINE_PRINT_TRY(wide.result());
    const std::vector<Room> rooms = namesRooms(page, column, names.size(), fitted);
    for (std::size_t line = 0; line < names.size(); ++line)
        LEVYLINE_PRINT_TRY(page.printAt(Align::Left, x, names[line], rooms[line]));
    for (const FittedColumn& figure : fitted) {
        LEVYLINE_PRINT_TRY(page.setCurrentY(top));
        LEVYLINE_PRINT_TRY(printFitted(page, figure));
    }
    return {};
}

Done printFigures(PrintPage& page, const FigureColumn& figures) {
    const Result<FittedColumn> fitted = fitFigures(page, figures);
    if (!fitted) return fitted.failure();
    return printFitted(page, fitted.value());
}

Done printCaptioned(PrintPage& page, double captionX, double figureX, double y,
                    const QString& caption, const QString& figure, const Room& box) {
    LEVYLINE_PRINT_TRY(page.setCurrentY(y));
    const Result<FittedText> fitted =
        page.fitFigure(Align::Right, figureX, y, figure, box, caption);
    if (!fitted) return fitted.failure();
    // An empty figure takes no room, so the caption gets the whole box.
    const Room captionRoom =
        figure.isEmpty() ? box : upTo(box, fitted.value().left, page.blankWidth());
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, captionX, y, caption, captionRoom));
    // Printing the caption may have moved the current line, so it is set back to y before the
    // figure is printed.
    LEVYLINE_PRINT_TRY(page.setCurrentY(y));
    return page.print(fitted.value());
}

Done printEndingAt(PrintPage& page, double x, const QString& text, const Room& room,
                   const std::optional<QString>& figureName) {
    // The text "  Ref 9  " is fitted by its bare "Ref 9" to end at x. Printed from the bare text's
    // left, its leading blanks push it right and its trailing blanks run past x. Cut to "Ref", it
    // prints "  Ref".
    const QString bare = text.trimmed();
    FittedText fitted;
    if (figureName) {
        const Result<FittedText> figure =
            page.fitFigure(Align::Right, x, page.currentY(), bare, room, *figureName);
        if (!figure) return figure.failure();
        fitted = figure.value();
    } else {
        fitted = page.fit(Align::Right, x, bare, room);
    }
    // Printed from where the bare text starts with the blanks around it as they stand, up to the
    // cut of a cut one.
    const QString printed =
        fitted.text == bare ? text : text.left(text.indexOf(bare)) + fitted.text;
    // When nothing is added around the fitted text, the fitted one is printed as it stands, only
    // re-anchored at its own left edge. Otherwise the text with its blanks is placed anew in the
    // same font.
    if (printed == fitted.text) {
        fitted.align = Align::Left;
        fitted.anchor = fitted.left;
        return page.print(fitted);
    }
    return page.print(page.place(fitted.font, Align::Left, fitted.left, printed));
}

Done printDocument(PrintPage& page, Layout layout, const PrintSnapshot& payslip) {
    Done printed = layout(page, payslip);
    // A layout failure skips endDocument, and an endDocument failure also leads to the cancel
    // below.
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
