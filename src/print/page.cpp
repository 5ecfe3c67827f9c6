#include "print/page.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace levyline::print {

namespace {

bool within16Bits(double position) {
    return position >= kLowestPosition && position <= kHighestPosition;
}

}  // namespace

QFont PageFont::font() const {
    QFont face(name);
    // Sized in twips, so that a painter drawing in twips draws it at its size in points.
    face.setPixelSize(static_cast<int>(std::lround(size * kTwipsPerPoint)));
    face.setBold(bold);
    // Widths are the face's own, the same on every printer and in every test.
    face.setHintingPreference(QFont::PreferNoHinting);
    face.setKerning(false);
    return face;
}

PagePicture PagePicture::drawing(const QString& name, QSizeF naturalSize, Drawing draw) {
    PagePicture picture;
    picture.name_ = name;
    picture.naturalSize_ = naturalSize;
    picture.draw_ = std::move(draw);
    return picture;
}

PagePicture PagePicture::image(const QString& name, const QImage& image) {
    PagePicture picture;
    picture.name_ = name;
    picture.naturalSize_ = image.size();
    picture.image_ = image;
    return picture;
}

void PagePicture::paint(QPainter& painter, const QRectF& target) const {
    if (!image_.isNull()) {
        painter.drawImage(target, image_);
        return;
    }
    if (!draw_ || naturalSize_.isEmpty()) return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / naturalSize_.width(), target.height() / naturalSize_.height());
    draw_(painter);
    painter.restore();
}

Done PrintPage::setCopies(int copies) {
    if (copies < 1) return PrintFailure::refused();
    copies_ = copies;
    return {};
}

double PrintPage::pageHeight() const {
    const QSizeF paper = paperSize();
    const double height = orientation_ == Orientation::Portrait ? paper.height() : paper.width();
    return std::round(height);
}

Done PrintPage::setCurrentX(double x) {
    if (!within16Bits(x)) return PrintFailure::overflow();
    x_ = x;
    return {};
}

Done PrintPage::setCurrentY(double y) {
    if (!within16Bits(y)) return PrintFailure::overflow();
    y_ = y;
    return {};
}

const PrintPage::Face& PrintPage::faceOf(const PageFont& font) const {
    for (const Face& face : faces_) {
        if (face.font == font) return face;
    }
    const QFont face = font.font();
    return faces_.emplace_back(Face{font, face, metricsOf(face)});
}

PrintPage::Measured PrintPage::measured(const Face& face, const QString& text) const {
    if (!text.contains(u'\t')) {
        const double width = face.metrics.horizontalAdvance(text);
        return {{{0, text}}, width};
    }
    Measured result;
    double offset = 0;
    for (const QString& part : text.split(u'\t')) {
        if (!result.pieces.empty())
            offset = (std::floor(offset / kTabStopTwips) + 1) * kTabStopTwips;
        result.pieces.push_back({offset, part});
        offset += face.metrics.horizontalAdvance(part);
    }
    result.width = offset;
    return result;
}

double PrintPage::textWidth(const QString& text) const {
    return measured(faceOf(font_), text).width;
}

double PrintPage::blankWidth() const {
    return faceOf(font_).metrics.horizontalAdvance(u' ');
}

double PrintPage::inkDepth(const Face& face, const QString& text) {
    QString letters = text;
    letters.replace(u'\t', u' ');
    return face.metrics.ascent() + face.metrics.tightBoundingRect(letters).bottom();
}

double PrintPage::lineHeight() const {
    return faceOf(font_).metrics.lineSpacing();
}

FittedText PrintPage::place(const PageFont& font, Align align, double x,
                            const QString& text) const {
    Measured measure = measured(faceOf(font), text);
    double left = x;
    if (align == Align::Right) left = x - measure.width;
    if (align == Align::Centre) left = x - measure.width / 2;
    return {text, font, left, left + measure.width, align, x, std::move(measure.pieces)};
}

FittedText PrintPage::unfitted(Align align, double x, const QString& text) const {
    return place(font_, align, x, text);
}

namespace {

// The room a text placed on x has on the side or sides it may grow to: right of x, left of it, or
// twice the nearer of the two for a centred text.
double roomBeside(Align align, double x, const Room& room) {
    if (align == Align::Left) return room.right - x;
    if (align == Align::Right) return x - room.left;
    return 2 * std::min(x - room.left, room.right - x);
}

// The sizes from `points` down: the next one to try after `points` was too big for a text
// `width` wide where `room` was to be had, judged by the width shrinking with the size, half a
// point at a time and never below the smallest size.
double nextSize(double points, double width, double room) {
    const double step = points - kShrinkStep;
    if (!(width > 0) || !(room > 0)) return std::max(kSmallestPoints, step);
    const double guess = std::floor(points * room / width / kShrinkStep) * kShrinkStep;
    return std::max(kSmallestPoints, std::min(step, guess));
}

// Where a text can be cut: after each whole character (a letter with its accents), shortest
// first, the whole text left out.
std::vector<qsizetype> cutPoints(const QString& text) {
    std::vector<qsizetype> points;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        if (at < text.size()) points.push_back(at);
    }
    return points;
}

// The text cut after `length` characters, without the blanks before the cut, and the cut mark.
QString cutAt(const QString& text, qsizetype length) {
    QString cut = text.left(length);
    while (!cut.isEmpty() && cut.back().isSpace()) cut.chop(1);
    return cut + kCutMark;
}

// Whether a placed text keeps within its room across: the side it stands on at x is kept whatever
// the room.
bool fitsAcross(Align align, const Room& room, const FittedText& at) {
    return (align == Align::Left || at.left >= room.left) &&
           (align == Align::Right || at.right <= room.right);
}

}  // namespace

FittedText PrintPage::shrunk(Align align, double x, double y, const QString& text,
                             const Room& room) const {
    const auto fitsDown = [&](const FittedText& at) {
        return at.text.isEmpty() || y + inkDepth(faceOf(at.font), at.text) <= room.bottom;
    };
    FittedText fitted = place(font_, align, x, text);
    while (!(fitsAcross(align, room, fitted) && fitsDown(fitted)) &&
           fitted.font.size > kSmallestPoints) {
        PageFont smaller = fitted.font;
        smaller.size =
            fitsAcross(align, room, fitted)
                ? std::max(kSmallestPoints, smaller.size - kShrinkStep)
                : nextSize(smaller.size, fitted.right - fitted.left, roomBeside(align, x, room));
        fitted = place(smaller, align, x, text);
    }
    // At the smallest size only the width is mended: a text that still reaches below its room is
    // printed as it is rather than lost.
    return fitted;
}

FittedText PrintPage::fit(Align align, double x, const QString& text, const Room& room) const {
    return fit(align, x, y_, text, room);
}

FittedText PrintPage::fit(Align align, double x, double y, const QString& text,
                          const Room& room) const {
    FittedText fitted = shrunk(align, x, y, text, room);
    if (fitsAcross(align, room, fitted)) return fitted;
    // A name is cut after the most whole characters whose cut, marked, fits; nothing is left of
    // one where even the mark alone is too wide. A longer cut is never narrower, so the cuts are
    // searched by halves.
    std::vector<qsizetype> lengths = cutPoints(text);
    lengths.insert(lengths.begin(), 0);
    FittedText best = place(fitted.font, align, x, QString());
    std::size_t low = 0;
    std::size_t high = lengths.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        FittedText cut = place(fitted.font, align, x, cutAt(text, lengths[middle]));
        if (fitsAcross(align, room, cut)) {
            best = std::move(cut);
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return best;
}

Result<FittedText> PrintPage::fitFigure(Align align, double x, double y, const QString& text,
                                        const Room& room, const QString& name) const {
    FittedText figure = shrunk(align, x, y, text, room);
    if (fitsAcross(align, room, figure)) return figure;
    // A figure keeps every character: it moves within its room, away from its x, as little as it
    // must, or is not printed.
    const double width = figure.right - figure.left;
    const double left = std::min(std::max(figure.left, room.left), room.right - width);
    if (!(left >= room.left && left + width <= room.right))
        return PrintFailure::tooLarge(name, text);
    figure.left = left;
    figure.right = left + width;
    return figure;
}

Done PrintPage::print(const FittedText& text) {
    LEVYLINE_PRINT_TRY(setCurrentX(text.left));
    if (!within16Bits(y_)) return PrintFailure::overflow();
    const Face& face = faceOf(text.font);
    drawText({text.text, QPointF(x_, y_), text.font, text.align, text.anchor, text.pieces,
              face.face, face.metrics.ascent()});
    x_ = 0;
    // The next line may fall beyond the page's range; only a text printed there fails.
    y_ += lineHeight();
    return {};
}

Done PrintPage::printAt(Align align, double x, const QString& text, const Room& room) {
    return print(fit(align, x, text, room));
}

Done PrintPage::printAt(Align align, double x, double y, const QString& text, const Room& room) {
    LEVYLINE_PRINT_TRY(setCurrentY(y));
    return printAt(align, x, text, room);
}

Done PrintPage::printFigureAt(Align align, double x, const QString& text, const Room& room,
                              const QString& name) {
    return printFigureAt(align, x, y_, text, room, name);
}

Done PrintPage::printFigureAt(Align align, double x, double y, const QString& text,
                              const Room& room, const QString& name) {
    LEVYLINE_PRINT_TRY(setCurrentY(y));
    const Result<FittedText> figure = fitFigure(align, x, y, text, room, name);
    if (!figure) return figure.failure();
    return print(figure.value());
}

Done PrintPage::printLine(const QString& text) {
    return print(unfitted(Align::Left, x_, text));
}

Done PrintPage::printAt(Align align, double x, const QString& text) {
    return print(unfitted(align, x, text));
}

Done PrintPage::printAt(Align align, double x, double y, const QString& text) {
    LEVYLINE_PRINT_TRY(setCurrentY(y));
    return printAt(align, x, text);
}

Done PrintPage::drawPicture(const PagePicture& picture, const QRectF& target) {
    for (double position : {target.left(), target.top(), target.right(), target.bottom()}) {
        if (!within16Bits(position)) return PrintFailure::overflow();
    }
    paintPicture(picture, target);
    return {};
}

}  // namespace levyline::print
