/*
 * Records each text and picture a layout prints as a drawing, then replays them all at
 * `endDocument` through one painter scaled from twips to the device's dots. Paper size and font
 * metrics come from the device itself, so measuring and drawing agree. `endDocument` sets
 * orientation and copies and paints the drawings once per page it needs.
 */
#include "print/painter_page.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace levyline::print {

namespace {

constexpr double kMillimetresPerInch = 25.4;

}  // namespace

QSizeF PainterPage::paperSize() const {
    const QSizeF millimetres = device_.pageLayout().pageSize().size(QPageSize::Millimeter);
    // An A4 sheet, 210 by 297 millimetres, comes to about 11,906 by 16,838 twips.
    return millimetres / kMillimetresPerInch * kTwipsPerInch;
}

QFontMetricsF PainterPage::metricsOf(const QFont& face) const {
    return QFontMetricsF(face, &device_);
}

void PainterPage::drawText(const TextRun& run) {
    drawings_.push_back(
        [font = run.face, ascent = run.ascent, parts = run.pieces, at = run.topLeft](QPainter& p) {
            p.setFont(font);
            p.setPen(Qt::black);
            for (const TextPiece& piece : parts) {
                // Each piece starts at its tab offset and sits on the baseline, one ascent below
                // its line's top.
                p.drawText(QPointF(at.x() + piece.offset, at.y() + ascent), piece.text);
            }
        });
}

void PainterPage::paintPicture(const PagePicture& picture, const QRectF& target) {
    drawings_.push_back([picture, target](QPainter& p) { picture.paint(p, target); });
}

Done PainterPage::endDocument() {
    const PrintFailure unprintable{PrintFailure::Kind::Printer,
                                   QStringLiteral("The printer could not print the document.")};
    device_.setPageOrientation(orientation() == Orientation::Portrait ? QPageLayout::Portrait
                                                                      : QPageLayout::Landscape);
    auto* printer = dynamic_cast<QPrinter*>(&device_);
    // A printer that makes its own copies is told how many; a PDF file, or a printer that
    // cannot, gets one page per copy.
    const bool deviceCopies = printer && printer->outputFormat() == QPrinter::NativeFormat &&
                              printer->supportsMultipleCopies();
    if (printer) {
        printer->setCopyCount(deviceCopies ? copies() : 1);
        printer->setColorMode(QPrinter::Color);
    }
    QPainter painter;
    if (!painter.begin(&device_)) {
        drawings_.clear();
        return unprintable;
    }
    // Text is drawn without filling its background.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 600 dpi the scale is 600 / 1,440, so 1,440 twips become 600 dots.
    painter.scale(device_.logicalDpiX() / kTwipsPerInch, device_.logicalDpiY() / kTwipsPerInch);
    // Without device copies, each copy after the first gets a new page with the same drawings
    // replayed, and a failed new page ends the document unprinted.
    const int pages = deviceCopies ? 1 : copies();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device_.newPage()) {
            painter.end();
            drawings_.clear();
            return unprintable;
        }
        for (const auto& draw : drawings_) draw(painter);
    }
    // The drawings are dropped on every path, so the next document starts empty.
    drawings_.clear();
    if (!painter.end()) return unprintable;
    return {};
}

}  // namespace levyline::print
