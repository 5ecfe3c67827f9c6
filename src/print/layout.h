#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "payslip/services.h"
#include "print/failure.h"
#include "print/page.h"
#include "print/snapshot.h"

namespace levyline::print {

// A payslip layout: draws one payslip on the page and returns, or returns the failure that
// stopped it. It neither ends nor cancels the document.
using Layout = Done (*)(PrintPage& page, const PrintSnapshot& payslip);

// The title of a print failure's message box.
inline const QString kPrintFailureTitle = QStringLiteral("Quillon:Levyline");

// The number of copies the print dialog holds, as every layout reads it. Fails on a text that is
// no whole number within range, and on fewer than one copy, which the printer refuses.
Result<int> copiesToPrint(const PrintSnapshot& payslip);

// What every layout sets first: the page's orientation, the number of copies the print dialog
// holds, and the Arial font, bold, at `points`. Fails as `copiesToPrint` does.
Done startPage(PrintPage& page, Orientation orientation, const PrintSnapshot& payslip,
               double points);

// The entries of the grid columns, one grid row to a line, an empty row too, so that line n of
// every column stands level: the payments with their hours and rates, and the deductions after
// PAYE tax and NI. Amounts as FormatMoney writes them without the pound sign. Each figure has its
// name, the one a message gives it when it cannot be printed: its row's name ("Overtime",
// "Overtime hours", "Overtime rate"), or its row's place when the row has no name.
struct GridLines {
    std::vector<QString> paymentNames;
    std::vector<QString> paymentAmounts;
    std::vector<QString> hours;
    std::vector<QString> rates;
    std::vector<QString> deductionNames;
    std::vector<QString> deductionAmounts;
    std::vector<QString> paymentFigureNames;
    std::vector<QString> hourNames;
    std::vector<QString> rateNames;
    std::vector<QString> deductionFigureNames;
};
GridLines gridLines(const PrintSnapshot& payslip);

// The name of a figure to date of the cumulatives grid ("Gross Pay to date").
QString toDateName(const PrintSnapshot& payslip, int row);

// Each line at x, one below the other from the page's current line, each kept in the room.
Done printLines(PrintPage& page, Align align, double x, const std::vector<QString>& lines,
                const Room& room);

// Texts keep this far from the rules of their box. From the text beside them they keep at least
// a blank's width of their font (PrintPage::blankWidth), so that two texts never read as one.
inline constexpr double kClearance = 15;
// The room up to a blank before the text beside it on the right, which starts at `next`.
inline Room upTo(Room room, double next, double blank) {
    room.right = next - blank;
    return room;
}

// The figures a layout cannot print whole, gathered while it goes on with the rest of the
// payslip, so that its one failure names every one of them.
class WideFigures {
  public:
    // A step's failure when it is not a figure too wide; the figures of one that is are kept
    // and the layout goes on.
    Done keep(const Done& step);
    bool empty() const { return figures_.empty(); }
    const std::vector<PrintFailure::Figure>& figures() const { return figures_; }
    // Done when every figure was printed whole, else the failure naming them all, with `advice`
    // after them.
    Done result(const QString& advice = {}) const;

  private:
    std::vector<PrintFailure::Figure> figures_;
};

// A column of figures printed right-aligned at x, each line in the room, and the name of each.
struct FigureColumn {
    double x;
    const std::vector<QString>& entries;
    const std::vector<QString>& names;
    Room room;
};

// A column's figures fitted each on its line, line by line down from the page's current line.
using FittedColumn = std::vector<FittedText>;
// Fails, naming every one of them, when figures cannot be printed whole in their room.
Result<FittedColumn> fitFigures(const PrintPage& page, const FigureColumn& figures);

// The room of each line of a column of names, line by line down from the page's current line: up
// to a blank before the nearest of the figures fitted on that line to its right, or to the
// column's right where the line has none; one room a line, beyond the page's range too.
std::vector<Room> namesRooms(const PrintPage& page, const Room& column, std::size_t lines,
                             const std::vector<FittedColumn>& figures);

// A column of names starting at x and the columns of figures beside it, all from the page's
// current line: each name in the column's room up to the figures printed on its line to its
// right, each figure whole in its own room. Fails, printing nothing of them and naming every
// figure of the columns that cannot be printed whole, when there is one.
Done printNamesAndFigures(PrintPage& page, double x, const std::vector<QString>& names,
                          const Room& column, std::initializer_list<FigureColumn> figures);

// The figures of a column alone, right-aligned at their x from the page's current line.
Done printFigures(PrintPage& page, const FigureColumn& figures);

// A caption and its figure on one line of a box: the caption from `captionX` up to a blank
// before the figure, which ends at `figureX`; both in the box's room. The figure is printed
// whole, or fails named by its caption.
Done printCaptioned(PrintPage& page, double captionX, double figureX, double y,
                    const QString& caption, const QString& figure, const Room& box);

// The text printed on the current line to end at x by its width without the blanks around it,
// kept in the room (the bare text fits it): blanks after it run on past x, blanks before it move
// it right. A name is cut to fit; a figure, given its name, is printed whole or fails.
Done printEndingAt(PrintPage& page, double x, const QString& text, const Room& room,
                   const std::optional<QString>& figureName = std::nullopt);

// Prints the payslip in the layout and sends the page to the printer. On any failure, the
// layout's or the printer's, the document is cancelled, so nothing of it is printed, and the
// failure is returned.
Done printDocument(PrintPage& page, Layout layout, const PrintSnapshot& payslip);

// Shows a print failure: the critical icon under the print failure title.
void showPrintFailure(payslip::Messages& messages, const QString& description);

// `printDocument`, and on a failure the user is shown its description. True when the page went
// to the printer.
bool printPayslip(PrintPage& page, Layout layout, const PrintSnapshot& payslip,
                  payslip::Messages& messages);

}  // namespace levyline::print
