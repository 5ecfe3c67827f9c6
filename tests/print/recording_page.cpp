/*
 * Keeps what the layout under test draws in `items` without drawing anything: each text run
 * becomes a PrintedText and each picture a DrawnPicture. The accessors filter that list by kind or
 * by text. A cancel empties the list, so a failed print leaves nothing behind. The end of a
 * document succeeds unless `failAtEnd` holds a failure.
 */
#include "recording_page.h"

#include <QFontMetricsF>

namespace levyline::print {

Done RecordingPage::endDocument() {
    // A set failure is returned before `ended` is set, so a refused end leaves `ended` false.
    if (failAtEnd) return *failAtEnd;
    ended = true;
    return {};
}

void RecordingPage::cancelDocument() {
    items.clear();
    cancelled = true;
}

std::vector<PrintedText> RecordingPage::texts() const {
    std::vector<PrintedText> found;
    for (const auto& item : items) {
        if (const auto* text = std::get_if<PrintedText>(&item)) found.push_back(*text);
    }
    return found;
}

std::vector<DrawnPicture> RecordingPage::pictures() const {
    std::vector<DrawnPicture> found;
    for (const auto& item : items) {
        if (const auto* picture = std::get_if<DrawnPicture>(&item)) found.push_back(*picture);
    }
    return found;
}

std::vector<PrintedText> RecordingPage::textsOf(const QString& text) const {
    std::vector<PrintedText> found;
    for (const PrintedText& printed : texts()) {
        if (printed.text == text) found.push_back(printed);
    }
    return found;
}

// Measures with the real font, which needs the QGuiApplication the test main creates.
QFontMetricsF RecordingPage::metricsOf(const QFont& face) const {
    return QFontMetricsF(face);
}

void RecordingPage::drawText(const TextRun& run) {
    // Only the run's top-left is kept as x and y; `anchor` keeps the x the alignment was taken
    // from.
    items.emplace_back(
        PrintedText{run.text, run.topLeft.x(), run.topLeft.y(), run.font, run.align, run.anchor});
}

void RecordingPage::paintPicture(const PagePicture& picture, const QRectF& target) {
    items.emplace_back(DrawnPicture{picture.name(), target});
}

}  // namespace levyline::print
