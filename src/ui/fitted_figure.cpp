#include "ui/fitted_figure.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace levyline::ui {

std::optional<QFont> fontToFit(const QFont& font, const QString& figure, int room) {
    QFont fitted = font;
    const double size = font.pointSizeF();
    // Twentieths of the full size, from the whole of it down to six of them.
    for (int twentieths = 20; twentieths >= 6; --twentieths) {
        const double scale = twentieths / 20.0;
        if (size > 0) {
            fitted.setPointSizeF(size * scale);
        } else {
            fitted.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * scale)));
        }
        if (QFontMetrics(fitted).horizontalAdvance(figure) <= room) return fitted;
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

QFont FigureLabel::fullFont() const {
    QFont font = parentWidget()->font();
    if (pointSize_) font.setPointSizeF(*pointSize_);
    return font;
}

void FigureLabel::showFigure(const QString& figure) {
    figure_ = figure;
    fit();
}

// The text is drawn inside the frame and the margin, and a framed label sets it in by half an
// "x" more (less the margin); a pixel more is kept for the overhang of the last character.
void FigureLabel::fit() {
    const QFont full = fullFont();
    int inset = indent();
    if (inset < 0) inset = frameWidth() > 0 ? QFontMetrics(full).horizontalAdvance(u'x') / 2 : 0;
    const int room = contentsRect().width() - 2 * margin() - inset - 1;
    const std::optional<QFont> fitted = fontToFit(full, figure_, room);
    setFont(fitted.value_or(full));
    setText(fitted ? figure_ : QString());
}

void FigureLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) fit();
}

// As tall as a line of the full font, and as wide as a few figures: the layout gives the label its
// width, and neither the figure nor the font it is fitted in changes what the label asks for.
QSize FigureLabel::sizeHint() const {
    const QFontMetrics metrics(fullFont());
    const QMargins margins = contentsMargins();
    return {metrics.horizontalAdvance(QStringLiteral("0,000.00")) + 2 * margin() + margins.left() +
                margins.right(),
            metrics.height() + 2 * margin() + margins.top() + margins.bottom()};
}

QSize FigureLabel::minimumSizeHint() const {
    return sizeHint();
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
