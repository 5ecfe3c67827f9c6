#include "ui/fitted_figure.h"

#include <algorithm>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace levyline::ui {

std::optional<QFont> fontToFit(const QFont& font, const QString& figure, int room,
                               double leastPointSize) {
    QFont fitted = font;
    const double size = font.pointSizeF();
    // Twentieths of the full size, from the whole of it down to six of them; a step below the
    // least size is taken at the least size, and is the last.
    for (int twentieths = 20; twentieths >= 6; --twentieths) {
        const double scale = twentieths / 20.0;
        bool last = false;
        if (size > 0) {
            const double least = std::min(leastPointSize, size);
            last = size * scale <= least;
            fitted.setPointSizeF(std::max(size * scale, least));
        } else {
            fitted.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * scale)));
            if (leastPointSize > 0 && QFontInfo(fitted).pointSizeF() < leastPointSize) break;
        }
        if (QFontMetrics(fitted).horizontalAdvance(figure) <= room) return fitted;
        if (last) break;
    }
    return std::nullopt;
}

FigureBox::FigureBox(int width, QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight);
    setFixedWidth(width);
}

void FigureBox::showFigure(const QString& figure) {
    const std::optional<QFont> fitted = fontToFit(parentWidget()->font(), figure, room());
    setFont(fitted.value_or(parentWidget()->font()));
    setText(fitted ? figure : QString());
}

// The width the box lays its text out in: inside the style's frame and the text margins, less
// the line edit's own two pixels each side, a pixel for the cursor and a little for the overhang
// of the first and last characters.
int FigureBox::room() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1 - 2;
}

FigureLabel::FigureLabel(QWidget* parent, std::optional<double> pointSize)
    : QLabel(parent), pointSize_(pointSize) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFont(fullFont());
}

FigureLabel::FigureLabel(QWidget* parent, double leastPointSize, const QString& widest)
    : FigureLabel(parent) {
    leastPointSize_ = leastPointSize;
    widest_ = widest;
}

QFont FigureLabel::fullFont() const {
    QFont font = parentWidget()->font();
    if (pointSize_) font.setPointSizeF(*pointSize_);
    return font;
}

// The full font at the least size, where that is smaller.
QFont FigureLabel::leastFont() const {
    QFont font = fullFont();
    if (leastPointSize_ && font.pointSizeF() > *leastPointSize_)
        font.setPointSizeF(*leastPointSize_);
    return font;
}

void FigureLabel::showFigure(const QString& figure, const QString& tip) {
    figure_ = figure;
    tip_ = tip;
    fit();
}

// The text is drawn inside the frame and the margin, and a framed label sets it in by half an
// "x" more (less the margin); a pixel more is kept for the overhang of the last character.
int FigureLabel::inset() const {
    int inset = indent();
    if (inset < 0)
        inset = frameWidth() > 0 ? QFontMetrics(fullFont()).horizontalAdvance(u'x') / 2 : 0;
    return 2 * margin() + inset + 1;
}

void FigureLabel::fit() {
    const int room = contentsRect().width() - inset();
    const std::optional<QFont> fitted =
        fontToFit(fullFont(), figure_, room, leastPointSize_.value_or(0));
    if (fitted) {
        setFont(*fitted);
        setText(figure_);
        setToolTip(tip_);
    } else if (leastPointSize_) {
        const QFont least = leastFont();
        setFont(least);
        setText(QFontMetrics(least).elidedText(figure_, Qt::ElideRight, room));
        setToolTip(tip_.isEmpty() ? figure_ : figure_ + u'\n' + tip_);
    } else {
        setFont(fullFont());
        setText(QString());
        setToolTip(tip_);
    }
}

void FigureLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) fit();
}

// As tall as a line of the full font, and as wide as a few figures at full size, or as the widest
// figure the label is meant for: the layout gives the label its width, and neither the figure nor
// the font it is fitted in changes what the label asks for. At the least, it asks for that width
// at the least size.
QSize FigureLabel::sizeHint() const {
    return hintFor(fullFont());
}

QSize FigureLabel::minimumSizeHint() const {
    return hintFor(leastFont());
}

QSize FigureLabel::hintFor(const QFont& font) const {
    const QFontMetrics metrics(font);
    const QMargins margins = contentsMargins();
    const int text = widest_.isEmpty()
                         ? metrics.horizontalAdvance(QStringLiteral("0,000.00")) + 2 * margin()
                         : metrics.horizontalAdvance(widest_) + inset();
    return {text + margins.left() + margins.right(),
            QFontMetrics(fullFont()).height() + 2 * margin() + margins.top() + margins.bottom()};
}

// The view lays the text out inside the cell less the style's text margin on each side, as the
// style's own item views do; a pixel more is kept for the overhang of the last character.
void FigureDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.isEmpty()) return;
    const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
    const int margin =
        style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
    const int room = option->rect.width() - 2 * margin - 1;
    if (const std::optional<QFont> fitted = fontToFit(option->font, option->text, room))
        option->font = *fitted;
}

}  // namespace levyline::ui
