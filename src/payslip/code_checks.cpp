#include "payslip/code_checks.h"

#include <cmath>

#include "formula/number.h"
#include "payslip/formula_text.h"

namespace levyline::payslip {

namespace {

double leadingNumberOf(const QString& text) {
    return formula::leadingNumber(FormulaTextView(text).view()).value_or(0.0);
}

// The number of a tax code: one or more of the digits 0 to 9 and nothing else. A blank, a sign
// or a decimal point would have the code worked as some other code.
bool isCodeNumber(QStringView text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

bool isPlainNumber(QStringView text) {
    return formula::isPlainDecimal(FormulaTextView(text).view());
}

bool IsValidTaxCode(const QString& taxCode) {
    // The code is worked trimmed, so blanks around it do no harm.
    QString code = taxCode.trimmed();
    code.remove(QChar(u'S'), Qt::CaseInsensitive);
    const QString upper = code.toUpper();
    if (code.isEmpty() || upper == u"K0") return false;
    const QChar first = upper.front();
    if (first == u'K') {
        // A K code adds its amount to the pay; a K code of no amount is no code at all.
        const QString amount = code.mid(1);
        return isCodeNumber(amount) && leadingNumberOf(amount) != 0;
    }
    if (first == u'D') return QStringView(code).mid(1) == u"0";
    if (first == u'B') return upper == u"BR";
    if (first == u'N') return upper == u"NT";
    static const QString kSuffixes = QStringLiteral("TVPLHJAY");
    return kSuffixes.contains(upper.back()) && isCodeNumber(QStringView(code).chopped(1));
}

bool IsValidPeriod(const QString& period, const QString& frequency) {
    if (!isPlainNumber(period)) return false;
    const double v = leadingNumberOf(period);
    auto whole = [](double quotient) { return quotient == std::floor(quotient); };
    // Tax weeks and months are counted from 1: a weekly or monthly period may be a fraction,
    // but not one below the first period.
    if (frequency == u"Weekly") return v >= 1 && v <= 53;
    if (frequency == u"Fortnightly") return v > 0 && v <= 55 && whole(v / 2);
    if (frequency == u"Lunar") return v > 0 && v <= 57 && whole(v / 4);
    if (frequency == u"Monthly") return v >= 1 && v <= 12;
    return false;
}

}  // namespace levyline::payslip
