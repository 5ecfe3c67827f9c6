#pragma once

// A payslip printed to a PDF file as Print does it where there is no printer, and the page read
// back with `pdftotext -bbox` (poppler-utils): its size and every word's box, in twips.

#include <algorithm>
#include <vector>

#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "print/layout.h"
#include "print/painter_page.h"
#include "print_fixture.h"

namespace levyline::print {

struct PdfWord {
    QString text;
    QRectF twips;
};

struct PdfPage {
    QSizeF size;
    std::vector<PdfWord> words;

    // The boxes of every word that reads `text`, in the order the page holds them.
    std::vector<QRectF> find(const QString& text) const {
        std::vector<QRectF> boxes;
        for (const PdfWord& word : words) {
            if (word.text == text) boxes.push_back(word.twips);
        }
        return boxes;
    }
    // The same, from left to right.
    std::vector<QRectF> findLeftToRight(const QString& text) const {
        std::vector<QRectF> boxes = find(text);
        std::sort(boxes.begin(), boxes.end(),
                  [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
        return boxes;
    }
};

// Prints the payslip in the layout on an A4 page without margins into the file `path`.
inline bool printToPdf(const QString& path, Layout layout, const PrintSnapshot& payslip) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF());
    PainterPage page(pdf);
    TitledMessages messages;
    return printPayslip(page, layout, payslip, messages);
}

// The first page of a PDF file; no words when it cannot be read.
inline PdfPage readPdf(const QString& path) {
    PdfPage page;
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000)) return page;
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The file gives points: twenty twips each.
    const QRegularExpression pageSize(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    const auto size = pageSize.match(html);
    if (size.hasMatch())
        page.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble()) * 20;
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        const QPointF topLeft(found.captured(1).toDouble(), found.captured(2).toDouble());
        const QPointF bottomRight(found.captured(3).toDouble(), found.captured(4).toDouble());
        QString text = found.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        page.words.push_back({text, QRectF(topLeft * 20, bottomRight * 20)});
    }
    return page;
}

// Prints the payslip in the layout into a PDF file of a folder of its own and reads the page back
// into `pdf`; fails when the file is not written or its words cannot be read.
inline void printOnPdf(Layout layout, const PrintSnapshot& payslip, PdfPage& pdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("payslip.pdf"));
    ASSERT_TRUE(printToPdf(path, layout, payslip));
    pdf = readPdf(path);
    ASSERT_FALSE(pdf.words.empty()) << "pdftotext (poppler-utils) is needed to read the PDF";
}

}  // namespace levyline::print
