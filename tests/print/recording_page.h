#pragma once

// A page that keeps everything a layout draws, for the layouts' tests: each text with where it
// starts, its font and how it was aligned, each picture with its rectangle, in drawing order.

#include <optional>
#include <variant>
#include <vector>

#include "print/page.h"

namespace levyline::print {

struct PrintedText {
    QString text;
    double x = 0;  // where the text starts
    double y = 0;  // the top of its line
    PageFont font;
    Align align = Align::Left;
    double anchor = 0;  // the x it was aligned on: its start, its end or its centre
};

struct DrawnPicture {
    QString name;
    QRectF rect;
};

class RecordingPage final : public PrintPage {
  public:
    // A4 paper unless told otherwise.
    explicit RecordingPage(QSizeF paper = QSizeF(11906, 16838)) : paper_(paper) {}

    Done endDocument() override;
    void cancelDocument() override;

    // Everything drawn, in order; emptied by a cancel.
    std::vector<std::variant<PrintedText, DrawnPicture>> items;
    bool ended = false;
    bool cancelled = false;
    // Fails the end of the document with this, as a printer might.
    std::optional<PrintFailure> failAtEnd;

    std::vector<PrintedText> texts() const;
    std::vector<DrawnPicture> pictures() const;
    // The texts printed with this text, in order.
    std::vector<PrintedText> textsOf(const QString& text) const;

  protected:
    QSizeF paperSize() const override { return paper_; }
    QFontMetricsF metricsOf(const QFont& face) const override;
    void drawText(const TextRun& run) override;
    void paintPicture(const PagePicture& picture, const QRectF& target) override;

  private:
    QSizeF paper_;
};

}  // namespace levyline::print
