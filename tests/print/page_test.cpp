/*
 * Checks the PrintPage drawing primitives on RecordingPage, which records texts and pictures
 * instead of printing them. The tests cover font resolution, line advance, alignment on an x, tab
 * stops, shrinking or cutting a text to its room, the 16-bit position range, copies and page
 * height. They then check printPayslip, which ends the document when a layout succeeds and cancels
 * it with one critical message when the layout or printer fails. Positions are in twips, so a line
 * of Arial 9 is near 207 and A4 portrait is 11906 by 16838.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "layout_checks.h"
#include "print/painter_page.h"
#include "print/stationery.h"
#include "print_fixture.h"

namespace levyline::print {
namespace {

// The default PageFont asks for Arial at 9 points, and the test requires Qt to resolve it to
// Liberation Sans.
TEST(PageFont, ArialIsPrintedInAFaceOfItsMetrics) {
    const QFontInfo resolved(PageFont{}.font());
    EXPECT_EQ(resolved.family(), u"Liberation Sans"_qs);
    // 9 points are 180 twips.
    EXPECT_EQ(resolved.pixelSize(), 180);
}

TEST(PrintPage, APrintedLineMovesThePositionToTheStartOfTheNextLine) {
    RecordingPage page;
    ASSERT_TRUE(page.setCurrentX(500));
    ASSERT_TRUE(page.setCurrentY(1000));
    // printLine writes at the current position, then moves x back to 0 and y down one line of the
    // current font.
    ASSERT_TRUE(page.printLine(u"Gross Pay"_qs));
    EXPECT_EQ(page.currentX(), 0);
    EXPECT_DOUBLE_EQ(page.currentY(), 1000 + page.lineHeight());
    // A line of Arial 9 takes about 1.15 of its size.
    EXPECT_NEAR(page.lineHeight(), 207, 3);
    // Changing the size changes the line height at once: 8 points are 160 twips, and 160 times
    // about 1.15 is 184.
    page.setFontSize(8);
    EXPECT_NEAR(page.lineHeight(), 184, 3);

    const PrintedText printed = page.texts().at(0);
    EXPECT_EQ(printed.x, 500);
    EXPECT_EQ(printed.y, 1000);
    EXPECT_EQ(printed.font, (PageFont{u"Arial"_qs, 9, false}));
}

// An aligned text keeps its anchor x and records where it starts. Right-aligned at 5000 it starts
// at 5000 minus its width; centred, it starts at 5000 minus half of it.
TEST(PrintPage, AlignedTextsStartEndOrCentreOnTheirX) {
    RecordingPage page;
    page.setBold(true);
    const QString text = u"£1,234.50"_qs;
    const double width = page.textWidth(text);
    ASSERT_GT(width, 0);
    struct Case {
        const char* name;
        Align align;
        double start;
    } cases[] = {{"left", Align::Left, 5000},
                 {"right", Align::Right, 5000 - width},
                 {"centre", Align::Centre, 5000 - width / 2}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(page.printAt(row.align, 5000, 2000, text));
        const PrintedText printed = page.texts().back();
        EXPECT_DOUBLE_EQ(printed.x, row.start);
        EXPECT_EQ(printed.y, 2000);
        EXPECT_EQ(printed.align, row.align);
        EXPECT_EQ(printed.anchor, 5000);
        EXPECT_TRUE(printed.font.bold);
    }
}

// Tab stops come every 720 twips from where the text starts. "Payment Date " is between 720 and
// 1440 wide, so the tab moves on to 1440, and a leading tab goes to 720.
TEST(PrintPage, ATabMovesOnToTheNextHalfInchFromTheTextsStart) {
    RecordingPage page;
    const double label = page.textWidth(u"Payment Date "_qs);
    ASSERT_LT(label, 1440);
    ASSERT_GT(label, 720);
    EXPECT_DOUBLE_EQ(page.textWidth(u"Payment Date \t30/04/2008"_qs),
                     1440 + page.textWidth(u"30/04/2008"_qs));
    EXPECT_DOUBLE_EQ(page.textWidth(u"\tA"_qs), 720 + page.textWidth(u"A"_qs));
}

// Room is given as left, right and a foot below the line. A text that passes its room is printed
// smaller, down to 6 points, and past that it is cut with an ellipsis. A room a tenth too narrow
// leaves 8 points, and half the width is too narrow even at 6. A left-aligned text ignores the
// room's left edge. A foot 140 below the line leaves 6.5 points, while a foot on the line cannot
// be met and the whole text prints at 6.
TEST(PrintPage, ATextTooBigForItsRoomIsPrintedSmallerThenCut) {
    // Arial 9 at 1000: the room's right edge, and the line's foot, decide the size; the text
    // keeps its side at x and the line below stays one line of Arial 9 lower.
    const QString figure = u"1,234,567.89"_qs;
    RecordingPage measure;
    const double full = measure.textWidth(figure);
    struct Case {
        const char* name;
        Align align;
        double x;
        Room room;
        double points;
        const char* printed;
    } cases[] = {
        {"fits", Align::Left, 1000, {0, 1000 + full, 10000}, 9, "1,234,567.89"},
        {"a little too wide", Align::Left, 1000, {0, 1000 + full * 0.9, 10000}, 8, "1,234,567.89"},
        {"right-aligned", Align::Right, 5000, {5000 - full * 0.9, 5000, 10000}, 8, "1,234,567.89"},
        {"centred",
         Align::Centre,
         3000,
         {3000 - full * 0.45, 3000 + full, 10000},
         8,
         "1,234,567.89"},
        {"its own side is kept", Align::Left, 1000, {2000, 1000 + full, 10000}, 9, "1,234,567.89"},
        {"cut at 6 points", Align::Left, 1000, {0, 1000 + full * 0.5, 10000}, 6, "1,234,5…"},
        {"no room at all", Align::Left, 1000, {0, 1000, 10000}, 6, ""},
        {"a rule just below the line",
         Align::Left,
         1000,
         {0, 10000, 1000 + 140},
         6.5,
         "1,234,567.89"},
        {"a rule on the line is not met by cutting",
         Align::Left,
         1000,
         {0, 10000, 1000},
         6,
         "1,234,567.89"},
    };
    // Whatever size is printed, y moves on by one line of Arial 9. The expected start is worked
    // out again from the printed font's width and the alignment.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingPage page;
        ASSERT_TRUE(page.printAt(row.align, row.x, 1000, figure, row.room));
        EXPECT_DOUBLE_EQ(page.currentY(), 1000 + page.lineHeight());
        const PrintedText printed = page.texts().at(0);
        EXPECT_EQ(printed.text, qs(row.printed));
        EXPECT_EQ(printed.font, (PageFont{u"Arial"_qs, row.points, false}));
        EXPECT_EQ(printed.anchor, row.x);
        const double width = widthOf(printed.font, printed.text);
        const double start = row.align == Align::Left    ? row.x
                             : row.align == Align::Right ? row.x - width
                                                         : row.x - width / 2;
        EXPECT_NEAR(printed.x, start, 1e-6);
    }
}

// At the smallest size, a right-aligned figure that overflows its room's left edge is moved right
// to start at that edge, if the room's right edge allows. Otherwise it is refused with TooLarge,
// naming the row and the figure, and nothing is printed. Here the figure needs 100 more than the
// room gives left of 5000, so it must reach 5100. Right edges of 5200 and 5100 both put its start
// at 5100 minus its width; 5050 refuses it.
TEST(PrintPage, AFigureTooWideAtTheSmallestSizeWasCutInPlaceOfMovedWithinItsRoomOrRefused) {
    // Right-aligned at 5000: at 6 points the figure is wider than the room left of 5000.
    const QString figure = u"9,999,999,999,999.99"_qs;
    const double smallest = widthOf(PageFont{u"Arial"_qs, kSmallestPoints, false}, figure);
    struct Case {
        const char* name;
        Room room;
        std::optional<double> left;  // where the whole figure starts, or none when refused
    } cases[] = {
        {"moved right, as little as it must",
         {5000 - smallest + 100, 5200, 10000},
         5000 - smallest + 100},
        {"moved right up to the room's end", {5000 - smallest + 100, 5100, 10000}, 5100 - smallest},
        {"refused when the whole room is too narrow",
         {5000 - smallest + 100, 5050, 10000},
         std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingPage page;
        const Done printed =
            page.printFigureAt(Align::Right, 5000, 1000, figure, row.room, u"Basic Pay"_qs);
        if (!row.left) {
            ASSERT_FALSE(printed);
            EXPECT_EQ(printed.failure().kind, PrintFailure::Kind::TooLarge);
            EXPECT_TRUE(
                printed.failure().description.contains(u"Basic Pay (9,999,999,999,999.99)"_qs));
            EXPECT_TRUE(page.texts().empty());
            continue;
        }
        ASSERT_TRUE(printed);
        const PrintedText text = page.texts().at(0);
        EXPECT_EQ(text.text, figure);
        EXPECT_EQ(text.font.size, kSmallestPoints);
        EXPECT_NEAR(text.x, *row.left, 1e-6);
    }
}

// Positions are 16-bit: 32767 can be set, but 32768 and -32769 overflow. Printing at 32767
// succeeds and leaves y past the range, so the next line fails. Only the one text is recorded and
// no picture, so failed calls leave nothing behind.
TEST(PrintPage, PositionsPastTheSixteenBitRangeOverflow) {
    RecordingPage page;
    EXPECT_EQ(page.setCurrentY(32768).failure().kind, PrintFailure::Kind::Overflow);
    EXPECT_EQ(page.setCurrentX(-32769).failure().kind, PrintFailure::Kind::Overflow);
    EXPECT_TRUE(page.setCurrentY(32767));
    // Printing at the last position moves on past it; the next line cannot be printed.
    EXPECT_TRUE(page.printLine(u"last"_qs));
    EXPECT_EQ(page.printLine(u"beyond"_qs).failure().description, u"Overflow"_qs);
    EXPECT_FALSE(page.printAt(Align::Right, 40000, 100, u"x"_qs));
    // The form's rect starts in range at y 30000 but reaches 30000 + 13995 = 43995.
    EXPECT_FALSE(page.drawPicture(modernStationery(), QRectF(700, 30000, 10575, 13995)));
    EXPECT_EQ(page.texts().size(), 1u);
    EXPECT_TRUE(page.pictures().empty());
}

// Name rooms are worked out from the fitted figures even for lines beyond 32767, without moving y;
// only printing those lines overflows.
TEST(NamesColumn, LinesRunningPastTheSixteenBitRangeStillHaveARoomEachAndOverflowWhenPrinted) {
    RecordingPage page;
    const std::vector<QString> names{u"Salary"_qs, u"Bonus"_qs, u"Overtime"_qs};
    const std::vector<QString> amounts{u"1.00"_qs, u"22.00"_qs, u"333.00"_qs};
    // Nothing below the lines to shrink the figures.
    const FigureColumn figures{5000, amounts, names,
                               Room{kLowestPosition, kHighestPosition, 40000}};
    const Room column{1000, 6000, kHighestPosition};
    // The first line at the last position: the two after it lie beyond the range.
    ASSERT_TRUE(page.setCurrentY(kHighestPosition));

    const Result<FittedColumn> fitted = fitFigures(page, figures);
    ASSERT_TRUE(fitted);
    const std::vector<Room> rooms = namesRooms(page, column, names.size(), {fitted.value()});
    ASSERT_EQ(rooms.size(), names.size());
    for (std::size_t line = 0; line < names.size(); ++line) {
        SCOPED_TRACE(line);
        // Each name room ends at 5000 minus that line's figure width and one blank, as the figures
        // are right-aligned at 5000.
        EXPECT_DOUBLE_EQ(rooms[line].right,
                         5000 - page.textWidth(amounts[line]) - page.blankWidth());
    }
    EXPECT_EQ(page.currentY(), kHighestPosition);

    // The first name is printed; the next one fails, never read past the rooms.
    EXPECT_EQ(printNamesAndFigures(page, 1000, names, column, {figures}).failure().kind,
              PrintFailure::Kind::Overflow);
    EXPECT_EQ(page.texts().size(), 1u);
}

// Zero copies are refused. The page height follows the orientation: A4's 16838 twips upright and
// 11906 on its side.
TEST(PrintPage, CopiesAndThePageHeightOfEachOrientation) {
    RecordingPage page;
    EXPECT_EQ(page.setCopies(0).failure().kind, PrintFailure::Kind::Refused);
    EXPECT_TRUE(page.setCopies(3));
    EXPECT_EQ(page.copies(), 3);
    EXPECT_EQ(page.pageHeight(), 16838);
    page.setOrientation(Orientation::Landscape);
    EXPECT_EQ(page.pageHeight(), 11906);
}

// A layout that prints one line, or fails after it.
Done oneLine(PrintPage& page, const PrintSnapshot&) {
    return page.printAt(Align::Left, 100, 100, u"printed"_qs);
}
// The line prints, so LEVYLINE_PRINT_TRY goes on, and the layout then fails with notANumber, whose
// description the next test expects to be "Type mismatch".
Done failsHalfWay(PrintPage& page, const PrintSnapshot&) {
    LEVYLINE_PRINT_TRY(page.printAt(Align::Left, 100, 100, u"printed"_qs));
    return PrintFailure::notANumber();
}

// On success printPayslip ends the document rather than cancelling it, and shows no message.
TEST(PrintPayslip, APrintedPageEndsTheDocumentAndTellsNothing) {
    RecordingPage page;
    TitledMessages messages;
    EXPECT_TRUE(printPayslip(page, oneLine, PrintSnapshot{}, messages));
    EXPECT_TRUE(page.ended);
    EXPECT_FALSE(page.cancelled);
    EXPECT_TRUE(messages.shown.empty());
}

// Whether the layout fails part-way or the page's end fails through failAtEnd, the document is
// cancelled and the failure's description is shown. The printer's own text, "Out of paper", is
// passed through unchanged.
TEST(PrintPayslip, AFailureCancelsTheWholeDocumentAndIsShownAsCritical) {
    struct Case {
        const char* name;
        Layout layout;
        std::optional<PrintFailure> atEnd;
        const char* description;
    } cases[] = {
        {"the layout fails", failsHalfWay, std::nullopt, "Type mismatch"},
        {"the printer fails at the end", oneLine,
         PrintFailure{PrintFailure::Kind::Printer, u"Out of paper"_qs}, "Out of paper"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingPage page;
        page.failAtEnd = row.atEnd;
        expectNothingPrintedAndShown(page, row.layout, PrintSnapshot{}, qs(row.description));
    }
}

// The inner block destroys the page and the writer before the file is checked. A cancelled
// document leaves a zero-size file even though a text was printed on it.
TEST(PainterPage, ACancelledDocumentLeavesThePdfUnwritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"cancelled.pdf"_qs);
    {
        QPdfWriter pdf(path);
        PainterPage page(pdf);
        ASSERT_TRUE(page.printAt(Align::Left, 1000, 1000, u"never printed"_qs));
        page.cancelDocument();
    }
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

}  // namespace
}  // namespace levyline::print
