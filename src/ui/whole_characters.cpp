#include "ui/whole_characters.h"

#include <algorithm>

#include <QApplication>
#include <QLineEdit>

#include "payslip/characters.h"

namespace levyline::ui {

using payslip::characterCount;
using payslip::leftCharacters;

WholeCharacters::WholeCharacters(int limit, OnCut onCut, QObject* parent)
    : QValidator(parent), limit_(limit), onCut_(onCut) {}

QValidator::State WholeCharacters::validate(QString& text, int& position) const {
    // Made whole, a text keeps its length in units, so the cursor stays where it was.
    text = payslip::withWholeCharacters(text);
    if (limit_ < 0) return Acceptable;
    const qsizetype excess = characterCount(text) - limit_;
    if (excess <= 0) return Acceptable;
    // What goes past the limit is the end of what was just put in, which ends at the cursor;
    // a text set as a whole ends there too.
    const QString before = text.left(position);
    const qsizetype beforeCount = characterCount(before);
    const qsizetype cut = std::min(excess, beforeCount);
    const QString kept = leftCharacters(before, beforeCount - cut);
    QString after = text.mid(position);
    if (excess > cut) after = leftCharacters(after, characterCount(after) - (excess - cut));
    text = kept + after;
    position = static_cast<int>(kept.size());
    if (onCut_ == OnCut::Beep) QApplication::beep();
    return Acceptable;
}

void keepWholeCharacters(QLineEdit* box, int limit, WholeCharacters::OnCut onCut) {
    box->setValidator(new WholeCharacters(limit, onCut, box));
}

}  // namespace levyline::ui
