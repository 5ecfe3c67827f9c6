/*
 * Steps through UTF-16 text one character at a time, taking two units for a high surrogate
 * followed by a low one and one unit otherwise, so that counting, cutting and cleaning all agree
 * on where a character ends.
 */
#include "payslip/characters.h"

namespace levyline::payslip {
namespace {

// Whether a character starts at `index` and takes two units.
bool isPairAt(const QString& text, qsizetype index) {
    return index + 1 < text.size() && text[index].isHighSurrogate() &&
           text[index + 1].isLowSurrogate();
}

}  // namespace

qsizetype characterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype index = 0; index < text.size(); index += isPairAt(text, index) ? 2 : 1) ++count;
    return count;
}

QString leftCharacters(const QString& text, qsizetype count) {
    qsizetype index = 0;
    for (qsizetype taken = 0; taken < count && index < text.size(); ++taken) {
        index += isPairAt(text, index) ? 2 : 1;
    }
    // For "a😀b" and a count of 2, the loop steps 1 then 2 units, so index is 3 and the pair is
    // kept whole.
    return text.left(index);
}

QString withWholeCharacters(const QString& text) {
    QString whole = text;
    for (qsizetype index = 0; index < whole.size(); ++index) {
        if (isPairAt(whole, index)) {
            ++index;
        } else if (whole[index].isSurrogate() || whole[index].unicode() >= 0xFFFE) {
            whole[index] = QChar::ReplacementCharacter;
        }
    }
    return whole;
}

}  // namespace levyline::payslip
