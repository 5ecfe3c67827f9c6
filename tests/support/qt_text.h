#pragma once

// What every test of the Qt layers shares: texts written as UTF-8 literals, and failure messages
// that show Qt's texts and rectangles as themselves rather than as bytes.

#include <ostream>

#include <QRect>
#include <QString>

// Found by GoogleTest beside the types they print.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QRect& rect, std::ostream* out);

namespace levyline {

// A UTF-8 literal as a text: qs("£1,000.00").
QString qs(const char* text);

}  // namespace levyline
