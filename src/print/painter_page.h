#pragma once

#include <functional>
#include <vector>

#include "print/page.h"

class QPagedPaintDevice;
class QPainter;

namespace levyline::print {

// The page of a real document: a printer (QPrinter) or a PDF file (QPdfWriter). What the layout
// draws is kept until `endDocument`, which sets the device up, paints it all in twips whatever
// the device's resolution and ends the document; `cancelDocument` drops it, so a layout that
// fails half way leaves the device untouched.
class PainterPage final : public PrintPage {
  public:
    explicit PainterPage(QPagedPaintDevice& device) : device_(device) {}

    Done endDocument() override;
    void cancelDocument() override { drawings_.clear(); }

  protected:
    QSizeF paperSize() const override;
    QFontMetricsF metricsOf(const QFont& face) const override;
    void drawText(const TextRun& run) override;
    void paintPicture(const PagePicture& picture, const QRectF& target) override;

  private:
    QPagedPaintDevice& device_;
    std::vector<std::function<void(QPainter&)>> drawings_;
};

}  // namespace levyline::print
