/*
 * Gives GoogleTest readable forms of QString and QRect in its failure messages, and turns UTF-8
 * literals into texts.
 */
#include "support/qt_text.h"

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// A 400 by 200 rectangle at the origin prints as "400x200 at 0,0".
void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.width() << 'x' << rect.height() << " at " << rect.x() << ',' << rect.y();
}

namespace levyline {

QString qs(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace levyline
