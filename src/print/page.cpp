#include "print/page.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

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

std::vector<PrintPage::Piece> PrintPage::pieces(const QFont& font, const QString& text) const {
    std::vector<Piece> result;
    double offset = 0;
    const QStringList parts = text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) offset = (std::floor(offset / kTabStopTwips) + 1) * kTabStopTwips;
        result.push_back({offset, parts[i]});
        offset += measure(font, parts[i]);
    }
    return result;
}

double PrintPage::widthIn(const QFont& font, const QString& text) const {
    const std::vector<Piece> parts = pieces(font, text);
    return parts.back().offset + measure(font, parts.back().text);
}

double PrintPage::textWidth(const QString& text) const {
    return widthIn(font_.font(), text);
}

std::pair<double, double> PrintPage::extent(const QFont& font, Align align, double x,
                                            const QString& text) const {
    const double width = widthIn(font, text);
    if (align == Align::Right) return {x - width, x};
    if (align == Align::Centre) return {x - width / 2, x + width / 2};
    return {x, x + width};
}

FittedText PrintPage::fit(Align align, double x, const QString& text, const Room& room) const {
    return fit(align, x, y_, text, room);
}

FittedText PrintPage::fit(Align align, double x, double y, const QString& text,
                          const Room& room) const {
    FittedText fitted{text, font_, 0, 0, align, x};
    const auto fitsAcross = [&] {
        const auto [left, right] = extent(fitted.font.font(), align, x, fitted.text);
        fitted.left = left;
        fitted.right = right;
        // The side the text stands on at x is kept whatever the room.
        return (align == Align::Left || left >= room.left) &&
               (align == Align::Right || right <= room.right);
    };
    const auto fitsDown = [&] {
        return fitted.text.isEmpty() ||
               y + inkDepth(fitted.font.font(), fitted.text) <= room.bottom;
    };
    while (!(fitsAcross() && fitsDown()) && fitted.font.size > kSmallestPoints) {
        fitted.font.size = std::max(kSmallestPoints, fitted.font.size - kShrinkStep);
    }
    // At the smallest size only the width is mended, a whole character at a time: a text that
    // still reaches below its room is printed as it is rather than lost.
    while (!fitsAcross() && !fitted.text.isEmpty()) {
        qsizetype cut = fitted.text.size() - 1;
        if (cut > 0 && fitted.text.at(cut).isLowSurrogate()) --cut;
        fitted.text.truncate(cut);
    }
    return fitted;
}

double PrintPage::inkDepthIn(const QFontMetricsF& metrics, const QString& text) {
    QString letters = text;
    letters.replace(u'\t', u' ');
    return metrics.ascent() + metrics.tightBoundingRect(letters).bottom();
}

double PrintPage::lineHeight() const {
    return lineSpacing(font_.font());
}

FittedText PrintPage::unfitted(Align align, double x, const QString& text) const {
    const auto [left, right] = extent(font_.font(), align, x, text);
    return {text, font_, left, right, align, x};
}

Done PrintPage::print(const FittedText& text) {
    LEVYLINE_PRINT_TRY(setCurrentX(text.left));
    if (!within16Bits(y_)) return PrintFailure::overflow();
    drawText({text.text, QPointF(x_, y_), text.font, text.align, text.anchor});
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
