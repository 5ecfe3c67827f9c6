#pragma once

#include <optional>

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStyledItemDelegate>

class QResizeEvent;

namespace levyline::ui {

// A worked figure stands in a box of the width the window gives it, which a fixed-size window
// leaves no room to widen. A figure too wide for its box is drawn in a font just small enough to
// show it whole, down to three tenths of the box's own size, rather than cut at its left; one too
// wide even then is not shown at all, or, where the box keeps a least readable size, is cut short
// at its right with "…" and shown whole in its tip. Every box of a worked figure is fitted by this
// one rule.

// The font, from `font` at its own size down to three tenths of it and never below
// `leastPointSize` points, in which `figure` takes no more than `room` pixels: the largest that
// does; nullopt when not even the smallest does.
std::optional<QFont> fontToFit(const QFont& font, const QString& figure, int room,
                               double leastPointSize = 0);

// A box of a worked figure, of a fixed width (`width` pixels until it is given another), in its
// parent's font or smaller.
class FigureBox final : public QLineEdit {
  public:
    FigureBox(int width, QWidget* parent);
    void showFigure(const QString& figure);

  private:
    int room() const;
};

// A label of a worked figure, as wide as its layout makes it, never widened by its figure: the
// figure is fitted again whenever the label's width changes. Its font at full size is its
// parent's, at `pointSize` points when one is given.
//
// A label given a least readable size is never drawn smaller: it asks for the room that the
// widest figure it is meant for (`widest`) takes at that size, and a figure too wide even so is
// cut short with "…" and shown whole at the head of the label's tip.
class FigureLabel final : public QLabel {
  public:
    explicit FigureLabel(QWidget* parent, std::optional<double> pointSize = std::nullopt);
    FigureLabel(QWidget* parent, double leastPointSize, const QString& widest);
    // The figure, and the label's tip.
    void showFigure(const QString& figure, const QString& tip = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QFont fullFont() const;
    QFont leastFont() const;
    int inset() const;
    QSize hintFor(const QFont& font) const;
    void fit();
    QString figure_;
    QString tip_;
    std::optional<double> pointSize_;
    std::optional<double> leastPointSize_;
    QString widest_;
};

// The cells of a grid's column of figures: a figure too wide for its cell is drawn in a font just
// small enough to show it whole, rather than cut short with "…" (which the view still does to one
// too wide even in the smallest font).
class FigureDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace levyline::ui
