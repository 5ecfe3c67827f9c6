#include "print/stationery.h"

#include <algorithm>
#include <vector>

#include <QFontMetricsF>
#include <QPainter>

namespace levyline::print {

namespace {

const QColor kModernGrey(229, 229, 229);
const QColor kStandardGrey(229, 229, 229);
const QColor kClassicGrey(240, 240, 241);
const QColor kShadow(24, 24, 24);

// A rectangle from its edges, in the forms' own twips.
QRectF box(double left, double right, double top, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void fill(QPainter& p, const QRectF& area, const QColor& colour) {
    p.fillRect(area, colour);
}

// An outline of this thickness drawn inside the rectangle.
void outline(QPainter& p, const QRectF& area, double thickness) {
    p.save();
    p.setPen(QPen(Qt::black, thickness, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    const double half = thickness / 2;
    p.drawRect(area.adjusted(half, half, -half, -half));
    p.restore();
}

void rule(QPainter& p, QPointF from, QPointF to, double thickness) {
    p.save();
    p.setPen(QPen(Qt::black, thickness, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, to);
    p.restore();
}

QFont captionFont(double points, bool bold, bool letterSpaced) {
    PageFont face;
    face.size = points;
    face.bold = bold;
    QFont font = face.font();
    if (letterSpaced) font.setLetterSpacing(QFont::PercentageSpacing, 108);
    return font;
}

// A caption on its baseline from x; made smaller where it would otherwise reach `before`, the x
// of the next rule or caption.
void caption(QPainter& p, const QString& text, double x, double baseline, double points,
             bool bold = false, bool letterSpaced = false, double before = 0) {
    constexpr double kClearance = 40;
    QFont font = captionFont(points, bold, letterSpaced);
    const double room = before - kClearance - x;
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    if (before > 0 && width > room) font = captionFont(points * room / width, bold, letterSpaced);
    p.save();
    p.setPen(Qt::black);
    p.setFont(font);
    p.drawText(QPointF(x, baseline), text);
    p.restore();
}

// A bold heading on the foot of its region, its capitals four fifths of the region's height (so
// that nothing drawn above the region touches them), from the region's left edge or ending at its
// right edge, made smaller if it would run past the region.
void heading(QPainter& p, const QString& text, const QRectF& region, Align align = Align::Left) {
    constexpr double kCapitalsShare = 0.8;
    QFont font = captionFont(1, true, false);
    font.setPixelSize(100);
    const QFontMetricsF hundred(font);
    const double scale = std::min(kCapitalsShare * region.height() / hundred.capHeight(),
                                  region.width() / hundred.horizontalAdvance(text));
    font.setPixelSize(std::max(1, static_cast<int>(100 * scale)));
    const QFontMetricsF metrics(font);
    const double x =
        align == Align::Right ? region.right() - metrics.horizontalAdvance(text) : region.left();
    p.save();
    p.setPen(Qt::black);
    p.setFont(font);
    p.drawText(QPointF(x, region.bottom()), text);
    p.restore();
}

// --- Modern ---------------------------------------------------------------------------------

constexpr double kModernOutline = 15;
constexpr double kModernHeavy = 29;

void drawModern(QPainter& p) {
    heading(p, QStringLiteral("PRIVATE AND CONFIDENTIAL"), box(7445, 10571, 0, 165), Align::Right);

    // The address box, its right part a grey panel with a rule at its left.
    fill(p, box(7089, 10563, 250, 1995), kModernGrey);
    outline(p, box(72, 10575, 250, 1995), kModernOutline);
    rule(p, {7089, 250}, {7089, 1995}, kModernOutline);

    // The reference strip and the details box, each divided at x 7090.
    outline(p, box(1826, 10543, 4097, 4451), kModernOutline);
    rule(p, {7090, 4097}, {7090, 4451}, kModernOutline);
    outline(p, box(10, 10549, 4558, 5784), kModernOutline);
    rule(p, {7090, 4558}, {7090, 5784}, kModernOutline);

    // The three columns under their heading row.
    outline(p, box(1, 10543, 5850, 10245), kModernOutline);
    rule(p, {1, 6213}, {10543, 6213}, kModernOutline);
    rule(p, {3501, 5850}, {3501, 10245}, kModernOutline);
    rule(p, {7090, 5850}, {7090, 10245}, kModernOutline);
    const struct {
        const char* text;
        double x;
    } columnHeadings[] = {{"Year to Date", 32}, {"£.pp", 2599},       {"Payments", 3561},
                          {"£.pp", 6182},       {"Deductions", 7153}, {"£.pp", 9634}};
    for (const auto& column : columnHeadings) {
        caption(p, QString::fromUtf8(column.text), column.x, 6100, 10, true);
    }

    // The payments summary box and the two total boxes.
    outline(p, box(3509, 7079, 8817, 9594), kModernHeavy);
    outline(p, box(3510, 7082, 9663, 10244), kModernHeavy);
    outline(p, box(7098, 10535, 9663, 10244), kModernHeavy);

    // The overtime box, with its headings only.
    outline(p, box(6, 6990, 10359, 12475), kModernOutline);
    heading(p, QStringLiteral("DATE"), box(167, 1400, 10408, 10555));
    heading(p, QStringLiteral("OVERTIME"), box(3281, 5200, 10408, 10555));
    heading(p, QStringLiteral("VALUE"), box(6108, 6950, 10408, 10555));

    // The right lower box with the net pay box at its top, and the bottom box.
    outline(p, box(7092, 10539, 10359, 12478), kModernOutline);
    outline(p, box(7102, 10532, 10360, 10940), kModernHeavy);
    outline(p, box(1, 10542, 12579, 13995), kModernOutline);
}

// --- Standard -------------------------------------------------------------------------------

// The Standard form's x are page x; the form stands at page x 1000.
constexpr double kStandardLeft = 1000;
constexpr double kStandardRule = 24;

QRectF standardBox(double left, double right, double top, double bottom) {
    return box(left - kStandardLeft, right - kStandardLeft, top, bottom);
}

QPointF standardPoint(double x, double y) {
    return {x - kStandardLeft, y};
}

void drawStandard(QPainter& p) {
    caption(p, QStringLiteral("Pay Statement"), 1023 - kStandardLeft, 226, 15.4);

    // Grey and white fills first, the rules over them.
    fill(p, standardBox(1000, 10738, 357, 861), Qt::white);
    fill(p, standardBox(1000, 10738, 861, 1374), kStandardGrey);
    const struct {
        double left;
        double right;
        bool grey;
    } columns[] = {{1000, 4139, true},  {4139, 5169, false}, {5169, 6920, true},
                   {6920, 7951, false}, {7951, 9706, true},  {9706, 10738, false}};
    for (const auto& column : columns) {
        fill(p, standardBox(column.left, column.right, 1374, 5288),
             column.grey ? kStandardGrey : QColor(Qt::white));
    }

    outline(p, standardBox(1000, 10738, 357, 5288), kStandardRule);
    for (double x : {2142, 5325, 6565, 9939}) {
        rule(p, standardPoint(x, 357), standardPoint(x, 861), kStandardRule);
    }
    rule(p, standardPoint(1000, 861), standardPoint(10738, 861), kStandardRule);
    rule(p, standardPoint(1000, 1374), standardPoint(10738, 1374), kStandardRule);
    for (double x : {4139, 5169, 6920, 7951, 9706}) {
        rule(p, standardPoint(x, 1374), standardPoint(x, 5288), kStandardRule);
    }
    rule(p, standardPoint(5169, 4370), standardPoint(7951, 4370), kStandardRule);
    rule(p, standardPoint(1000, 4828), standardPoint(10738, 4828), kStandardRule);

    const struct {
        const char* text;
        double x;
        double baseline;
        double points;
        double before;  // the rule or caption to its right
    } captions[] = {
        {"PAYMENTS", 1255, 1575, 9.2, 2595},
        {"HOURS", 2595, 1575, 9.2, 3565},
        {"RATE", 3565, 1575, 9.2, 4139},
        {"DEDUCTIONS", 5418, 1548, 9.2, 6920},
        {"CUMULATIVE TOTS.", 7959, 1545, 9.2, 9706},
        {"TOTAL DEDUCTIONS", 5188, 4689, 8.6, 6920},
        {"TOTAL PAY", 2881, 5135, 9.1, 4139},
        {"NET PAY", 5745, 5135, 9.1, 6920},
        {"PAY RECEIVABLE", 8092, 5135, 9.1, 9706},
    };
    for (const auto& text : captions) {
        caption(p, QString::fromUtf8(text.text), text.x - kStandardLeft, text.baseline, text.points,
                false, true, text.before - kStandardLeft);
    }
}

// --- Classic --------------------------------------------------------------------------------

// The Classic form's x are page x; the form stands at page x 100.
constexpr double kClassicLeft = 100;
constexpr double kClassicLine = 13;
constexpr double kClassicShadow = 100;

struct Cell {
    QRectF area;  // page x, y below the form's top
    bool grey = false;
};

Cell cell(double left, double right, double top, double bottom, bool grey = false) {
    return {box(left, right, top, bottom), grey};
}

// A box of cells: thin black lines between and around its cells, a near-black shadow along its
// right and lower edge.
void shadowedBox(QPainter& p, const std::vector<Cell>& cells) {
    QRectF around;
    for (const Cell& inside : cells) around = around.united(inside.area);
    around.adjust(-kClassicLine, -kClassicLine, kClassicLine, kClassicLine);
    around.translate(-kClassicLeft, 0);
    fill(p, around.translated(kClassicShadow, kClassicShadow), kShadow);
    fill(p, around, Qt::black);
    for (const Cell& inside : cells) {
        fill(p, inside.area.translated(-kClassicLeft, 0),
             inside.grey ? kClassicGrey : QColor(Qt::white));
    }
}

void drawClassic(QPainter& p) {
    // The header box: the top row, the left cell, the grey band and a grid of four by four.
    const double columns[][2] = {{2958, 4268}, {4282, 5637}, {5650, 7013}, {7022, 8542}};
    const double rows[][2] = {{608, 765}, {769, 921}, {927, 1081}, {1087, 1306}};
    std::vector<Cell> header = {cell(955, 4742, 14, 362), cell(4755, 8542, 14, 362),
                                cell(955, 2944, 376, 1306), cell(2958, 7013, 376, 604, true),
                                cell(7022, 8542, 376, 604, true)};
    for (const auto& row : rows) {
        for (const auto& column : columns)
            header.push_back(cell(column[0], column[1], row[0], row[1]));
    }
    shadowedBox(p, header);

    // The payments and deductions boxes, each with its total cell below its body.
    shadowedBox(p, {cell(955, 5421, 1530, 1906, true), cell(955, 5421, 1920, 4470)});
    shadowedBox(p, {cell(4000, 5421, 4491, 4733)});
    shadowedBox(p, {cell(5752, 8534, 1534, 1920, true), cell(5752, 8534, 1933, 4474)});
    shadowedBox(p, {cell(7112, 8534, 4497, 4733)});

    // The right box: a row of two grey and two white cells, six rows split at x 9856, the grey
    // bands and the white panels, and its total cell.
    shadowedBox(p, {cell(8708, 10120, 14, 250, true),    cell(10133, 11448, 14, 250, true),
                    cell(8708, 10120, 264, 443),         cell(10133, 11448, 264, 443),
                    cell(8708, 9856, 447, 608, true),    cell(9869, 11448, 447, 608, true),
                    cell(8708, 9856, 612, 765),          cell(9869, 11448, 612, 765),
                    cell(8708, 9856, 769, 921, true),    cell(9869, 11448, 769, 921, true),
                    cell(8708, 9856, 927, 1105),         cell(9869, 11448, 927, 1105),
                    cell(8708, 9856, 1109, 1270, true),  cell(9869, 11448, 1109, 1270, true),
                    cell(8708, 9856, 1275, 1423),        cell(9869, 11448, 1275, 1423),
                    cell(8708, 11448, 1427, 1610, true), cell(8708, 11448, 1615, 3306),
                    cell(8708, 11448, 3310, 3454, true), cell(8708, 11448, 3458, 4484)});
    shadowedBox(p, {cell(10026, 11448, 4505, 4742)});

    // The address window.
    shadowedBox(p, {cell(11958, 15427, 2295, 3861)});
}

}  // namespace

PagePicture modernStationery() {
    return PagePicture::drawing(QStringLiteral("Modern"), kModernStationerySize, drawModern);
}

PagePicture standardStationery() {
    return PagePicture::drawing(QStringLiteral("Standard"), kStandardStationerySize, drawStandard);
}

PagePicture classicStationery() {
    return PagePicture::drawing(QStringLiteral("ClassicPage"), kClassicStationerySize, drawClassic);
}

PagePicture classicCornerPatch() {
    return PagePicture::drawing(QStringLiteral("CornerPatch"), kCornerPatchSize, [](QPainter& p) {
        p.fillRect(QRectF(QPointF(0, 0), kCornerPatchSize), Qt::white);
    });
}

}  // namespace levyline::print
