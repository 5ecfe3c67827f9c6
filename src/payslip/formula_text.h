#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include <QString>
#include <QStringView>

#include "formula/text.h"

namespace levyline::payslip {

// The payslip keeps its texts in UTF-16 (QString); the number rules and the engines read UTF-32
// (formula::Text) and the engines take their inputs in UTF-8. A text without surrogates is the
// same code unit for code unit in UTF-16 and UTF-32, and an ASCII text the same byte for byte in
// all three, so such texts cross by a plain copy; any other text takes Qt's own conversion, as
// every text did before. Each function gives exactly what the Qt conversion named beside it
// gives.

// The formula text of a payslip text: QString::toStdU32String.
formula::Text formulaText(QStringView text);

// The payslip text of a formula text: QString::fromStdU32String.
QString payslipText(formula::TextView text);

// Whether every character of the formula text is below the first surrogate, so that
// formulaText(payslipText(text)) is the text itself.
bool crossesUnchanged(formula::TextView text);

// Whether the formula text is all ASCII, and so the same in UTF-8, UTF-16 and UTF-32.
bool isAscii(formula::TextView text);

// A short payslip text read as a formula text without a copy on the heap: the view lasts as long
// as the object.
class FormulaTextView {
  public:
    explicit FormulaTextView(QStringView text);
    FormulaTextView(const FormulaTextView&) = delete;
    FormulaTextView& operator=(const FormulaTextView&) = delete;

    formula::TextView view() const { return view_; }

  private:
    static constexpr std::size_t kShort = 48;
    std::array<char32_t, kShort> buffer_;
    formula::Text long_;
    formula::TextView view_;
};

}  // namespace levyline::payslip
