/*
 * Converts texts between the payslip's UTF-16 QStrings and the formula's UTF-32 texts. A text that
 * fits one unit per character is copied unit by unit, and any other text goes through Qt's
 * conversion. FormulaTextView keeps a short text in its own array so that no copy is made on the
 * heap.
 */
#include "payslip/formula_text.h"

#include <algorithm>

namespace levyline::payslip {

namespace {

constexpr char32_t kFirstSurrogate = 0xD800;

bool withoutSurrogates(QStringView text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

}  // namespace

bool isAscii(formula::TextView text) {
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

// With no surrogate, each UTF-16 unit is one code point, so widening each unit gives what
// toStdU32String gives; "£5" becomes U+00A3, U+0035.
formula::Text formulaText(QStringView text) {
    if (!withoutSurrogates(text)) return text.toString().toStdU32String();
    formula::Text out(static_cast<std::size_t>(text.size()), U'\0');
    std::transform(text.begin(), text.end(), out.begin(),
                   [](QChar c) { return static_cast<char32_t>(c.unicode()); });
    return out;
}

bool crossesUnchanged(formula::TextView text) {
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < kFirstSurrogate; });
}

// Every character below 0xD800 fits one UTF-16 unit unchanged, so each is narrowed; any other
// text, and the empty one, is left to fromUcs4.
QString payslipText(formula::TextView text) {
    if (text.empty() || !crossesUnchanged(text))
        return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), out.data(),
                   [](char32_t c) { return QChar(static_cast<char16_t>(c)); });
    return out;
}

FormulaTextView::FormulaTextView(QStringView text) {
    const auto size = static_cast<std::size_t>(text.size());
    // A text of at most 48 units without surrogates is widened into buffer_, and view_ points into
    // this object, which is why copying is deleted; any other text is kept in long_.
    if (size <= kShort && withoutSurrogates(text)) {
        std::transform(text.begin(), text.end(), buffer_.begin(),
                       [](QChar c) { return static_cast<char32_t>(c.unicode()); });
        view_ = formula::TextView(buffer_.data(), size);
    } else {
        long_ = formulaText(text);
        view_ = long_;
    }
}

}  // namespace levyline::payslip
