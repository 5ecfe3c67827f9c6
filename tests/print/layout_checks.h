#pragma once

// How the layouts' tests check what a layout drew: each text where the form has room for it, in
// its font and alignment, and the form's columns one line of their font apart.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "print_fixture.h"

namespace levyline::print {

// The printed width of a text in the font, as a layout measures it.
inline double widthOf(const PageFont& font, const QString& text) {
    RecordingPage page;
    page.setFontName(font.name);
    page.setFontSize(font.size);
    page.setBold(font.bold);
    return page.textWidth(text);
}

// The height of one printed line of the font.
inline double lineOf(const PageFont& font) {
    RecordingPage page;
    page.setFontName(font.name);
    page.setFontSize(font.size);
    page.setBold(font.bold);
    return page.lineHeight();
}

// The entries of the column printed in the font and aligned on x, in their order.
inline std::vector<PrintedText> column(const RecordingPage& page, const PageFont& font, double x) {
    std::vector<PrintedText> entries;
    for (const PrintedText& text : page.texts()) {
        if (text.font == font && text.anchor == x) entries.push_back(text);
    }
    return entries;
}

// A printed text as the layout must place it: the text, the x it is aligned on, y, font and
// alignment.
struct Placed {
    QString text;
    double anchor;
    double y;
    PageFont font;
    Align align;
};

// The text printed is the one wanted, aligned on its x, at its y below `top` (the page's top, or
// the form's where the wanted y is measured from there), in its font and alignment.
inline void expectPlaced(const PrintedText& printed, const Placed& wanted, double top = 0) {
    EXPECT_EQ(printed.text, wanted.text);
    EXPECT_DOUBLE_EQ(printed.anchor, wanted.anchor) << wanted.text.toStdString();
    EXPECT_NEAR(printed.y, top + wanted.y, 1e-9) << wanted.text.toStdString();
    EXPECT_EQ(printed.font, wanted.font) << wanted.text.toStdString();
    EXPECT_EQ(printed.align, wanted.align) << wanted.text.toStdString();
}

// The texts printed one after the other, as many as wanted, each placed as wanted.
inline void expectPlaced(std::span<const PrintedText> printed, std::span<const Placed> wanted) {
    for (std::size_t i = 0; i < wanted.size(); ++i) expectPlaced(printed[i], wanted[i]);
}

// A column of the form: the x its entries are aligned on and how, its first and last entries and
// how many it has.
struct FormColumn {
    double anchor;
    Align align;
    QString first;
    QString last;
    std::size_t lines;
};

// Each column holds its number of entries in the font, the first at `top` and each next one line
// of the font lower, and its first and last entries are placed as wanted.
inline void expectColumns(const RecordingPage& page, const PageFont& font, double top,
                          std::span<const FormColumn> columns) {
    const double line = lineOf(font);
    for (const FormColumn& wanted : columns) {
        SCOPED_TRACE(wanted.anchor);
        const std::vector<PrintedText> entries = column(page, font, wanted.anchor);
        ASSERT_EQ(entries.size(), wanted.lines);
        expectPlaced(entries.front(), {wanted.first, wanted.anchor, top, font, wanted.align});
        expectPlaced(entries.back(),
                     {wanted.last, wanted.anchor,
                      top + static_cast<double>(wanted.lines - 1) * line, font, wanted.align});
    }
}

// A line of a column: the column's x, the line counted from 0, and the text it must hold.
struct ColumnLine {
    double anchor;
    std::size_t line;
    const char* text;
};

// Each line of the columns in the font holds its text, one line of the font apart from `top`.
inline void expectColumnLines(const RecordingPage& page, const PageFont& font, double top,
                              const std::vector<ColumnLine>& lines) {
    const double line = lineOf(font);
    for (const ColumnLine& wanted : lines) {
        SCOPED_TRACE(wanted.text);
        const std::vector<PrintedText> entries = column(page, font, wanted.anchor);
        ASSERT_LT(wanted.line, entries.size());
        EXPECT_EQ(entries[wanted.line].text, qs(wanted.text));
        EXPECT_NEAR(entries[wanted.line].y, top + static_cast<double>(wanted.line) * line, 1e-9);
    }
}

// The header shows the same whatever the payslip.
struct SameHeader {};

// A payslip entered one way, what the layout's header must show of it (the layout's own
// `Header`), and lines of its columns.
template <typename Header>
struct LayoutCase {
    const char* name;
    std::function<void(payslip::PayslipHarness&)> enter;
    Header inHeader;
    std::vector<ColumnLine> lines;
};

// Enters the case on a new payslip of month 1 for kHeader's employee, calculates it and prints it
// in the layout on the page.
template <typename Header>
void printCase(const LayoutCase<Header>& row, Layout layout, PrintSnapshot& printed,
               RecordingPage& page) {
    payslip::PayslipHarness fresh;
    startMonthOne(fresh.payslip);
    row.enter(fresh);
    ASSERT_TRUE(calculates(fresh));
    printed = snapshotOf(fresh);
    ASSERT_TRUE(layout(page, printed));
}

}  // namespace levyline::print
