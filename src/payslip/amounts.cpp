#include "payslip/amounts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "payslip/formula_text.h"

namespace levyline::payslip {

namespace {

// "#,###,##0.00": the figure rounded to pence, halves away from zero, thousands grouped.
// moneyPicture writes ".00" for nothing before the point, where the payslip writes "0.00"; the
// sign (which moneyPicture leaves off a figure that rounds to nothing) stands before the pound
// sign. The picture is all ASCII, so it is copied unit for unit.
QString groupedPence(double value, bool pound) {
    const formula::Text picture = formula::moneyPicture(penceHalfAway(value));
    formula::TextView digits = picture;
    const bool negative = digits.starts_with(U'-');
    if (negative) digits.remove_prefix(1);
    const bool zeroFirst = digits.starts_with(U'.');
    QString text((negative ? 1 : 0) + (pound ? 1 : 0) + (zeroFirst ? 1 : 0) +
                     static_cast<qsizetype>(digits.size()),
                 Qt::Uninitialized);
    QChar* out = text.data();
    if (negative) *out++ = u'-';
    if (pound) *out++ = u'£';
    if (zeroFirst) *out++ = u'0';
    for (const char32_t c : digits) *out++ = QChar(static_cast<char16_t>(c));
    return text;
}

// A payslip holds figures to the penny in 15 significant digits: below ten million million
// pounds. A larger figure is no amount: summed, it could pass the range of a double and be lost.
constexpr double kAmountLimit = 1e13;

std::optional<double> withinAmounts(std::optional<double> value) {
    if (value && !(std::abs(*value) < kAmountLimit)) return std::nullopt;
    return value;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Where a money text's number begins: after the blanks before it (up to `start`), an optional
// sign and one optional "£" straight after the sign. `sign` and `pound` are where those stand, -1
// for none. The head is all this rule reads: the number after it is read by each reading's own
// rule, which takes blanks and a sign there too ("£ 5", "£-5").
struct MoneyHead {
    qsizetype start = 0;
    qsizetype sign = -1;
    qsizetype pound = -1;
    qsizetype number = 0;
};

MoneyHead moneyHead(QStringView text) {
    const char16_t* const begin = text.utf16();
    const char16_t* const end = begin + text.size();
    const char16_t* at = begin;
    while (at != end && *at == u' ') ++at;
    MoneyHead head;
    head.start = at - begin;
    if (at != end && (*at == u'-' || *at == u'+')) head.sign = at++ - begin;
    if (at != end && *at == u'£') head.pound = at++ - begin;
    head.number = at - begin;
    return head;
}

// The thousands grouping of a number's whole part, told its digits and separators in turn: a
// separator stands after the first one to three digits and before each further run of exactly
// three ("1,234,567"; never "1,2,3", "1,,000", ",123" or "12,").
class WholePartGrouping {
  public:
    void digit() { ++run_; }
    // Whether a separator may stand here.
    bool separator() {
        if (run_ < 1 || run_ > 3 || (grouped_ && run_ != 3)) return false;
        grouped_ = true;
        run_ = 0;
        return true;
    }
    // Whether the whole part may end here.
    bool complete() const { return !grouped_ || run_ == 3; }

  private:
    int run_ = 0;  // digits since the start or the last separator
    bool grouped_ = false;
};

// Whether each thousands separator `group` of a number stands where one belongs: in its whole
// part, grouping it as WholePartGrouping does ("1,234,567.50"; never "1,2,3", "12," or "1.234,50"
// where "," groups). Before the digits only blanks, a sign and a pound sign are passed over: where
// those may stand is the head's rule.
bool plainGrouping(QStringView text, QChar group) {
    qsizetype i = 0;
    while (i < text.size() && text[i] != group &&
           (text[i].isSpace() || text[i] == u'+' || text[i] == u'-' || text[i] == u'£'))
        ++i;
    WholePartGrouping grouping;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            grouping.digit();
        } else if (text[i] != group) {
            break;
        } else if (!grouping.separator()) {
            return false;
        }
    }
    return grouping.complete() && std::find(text.begin() + i, text.end(), group) == text.end();
}

// The number text being written on this thread, its storage kept from one figure to the next.
formula::Text& scratchText() {
    thread_local formula::Text text;
    return text;
}

// The operand text of an amount being kept, its storage kept from one amount to the next.
formula::Text& operandText() {
    thread_local formula::Text text;
    return text;
}

// A character of an amount's number written into its operand text: a plus sign before the digits
// says nothing there, and is left out.
void putOperand(formula::Text& out, char32_t c) {
    if (c != U'+' || !out.empty()) out.push_back(c);
}

// The number of a money text that moneyValue reads, as an operand text ("-1234.5e3"): the pound
// sign, the thousands commas and the blanks left out.
void writeMoneyOperand(QStringView text, formula::Text& out) {
    out.clear();
    for (const QChar c : text) {
        if (c != u'£' && c != u',' && c != u' ') putOperand(out, c.unicode());
    }
}

// The symbols a locale writes its numbers with, asked of the locale once for each locale in turn
// on this thread: amounts are read on every cell edit, mostly in one locale.
struct NumberSymbols {
    QLocale locale;
    QString point;
    QString group;
    QString minus;
    QString plus;
    QString exponent;
    QString zero;
};
const NumberSymbols& numberSymbols(const QLocale& locale) {
    thread_local std::optional<NumberSymbols> symbols;
    if (!symbols || symbols->locale != locale) {
        symbols = NumberSymbols{locale,
                                locale.decimalPoint(),
                                locale.groupSeparator(),
                                locale.negativeSign(),
                                locale.positiveSign(),
                                locale.exponential(),
                                locale.zeroDigit()};
    }
    return *symbols;
}

// The number of a text that the locale reads as an amount (see strictNumber), as an operand text:
// the locale's digits, decimal point, signs and exponent written as those, its group separators,
// the pound sign and blanks left out. False for a text holding anything else.
bool writeLocaleOperand(QStringView text, const NumberSymbols& symbols, formula::Text& out) {
    const QString& zero = symbols.zero;
    out.clear();
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text[at];
        // The length of a symbol written here; 0 where it is not.
        auto symbol = [&](const QString& written,
                          Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) -> qsizetype {
            if (written.isEmpty()) return 0;
            if (written.size() == 1)
                return c == written[0] || (sensitivity == Qt::CaseInsensitive &&
                                           c.toCaseFolded() == written[0].toCaseFolded());
            return text.mid(at).startsWith(written, sensitivity) ? written.size() : 0;
        };
        qsizetype length = 1;
        if (isDigit(c)) {
            out.push_back(c.unicode());
        } else if (zero.size() == 1 && c >= zero[0] && c.unicode() - zero[0].unicode() < 10) {
            out.push_back(U'0' + static_cast<char32_t>(c.unicode() - zero[0].unicode()));
        } else if ((length = symbol(symbols.point)) != 0) {
            out.push_back(U'.');
        } else if ((length = symbol(symbols.group)) != 0 || c == u'£' || c == u' ') {
            // Left out.
        } else if ((length = symbol(symbols.minus)) != 0 || c == u'-') {
            out.push_back(U'-');
        } else if ((length = symbol(symbols.plus)) != 0 || c == u'+') {
            putOperand(out, U'+');
        } else if ((length = symbol(symbols.exponent, Qt::CaseInsensitive)) != 0 || c == u'e' ||
                   c == u'E') {
            out.push_back(U'e');
        } else {
            return false;
        }
        at += std::max<qsizetype>(length, 1);
    }
    return true;
}

// An amount's figure as it is kept, from the digits of its operand text: to the penny, a half
// penny away from zero, as the decimal text. A text that is no operand text gives the figure read
// from it so rounded.
QString keptPence(formula::TextView operand, double figure) {
    const auto pence = formula::roundedOperand(operand, 2, formula::Rounding::HalfAwayFromZero);
    return decimalText(pence ? *pence : penceHalfAway(figure));
}

// The figure of a money text as it is mostly written: blanks, an optional sign, an optional pound
// sign, digits whose whole part is either ungrouped or grouped in threes after its first one to
// three, an optional point and decimals, blanks; at most 18 digits making a whole number below
// 2^53, with at most 22 decimals. One pass gives what the general reading gives for such a text:
// the digits as a whole number over an exact power of ten, which a double divides correctly
// rounded. nullopt for any other text, which the general reading reads.
std::optional<double> plainMoneyValue(const QString& text) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char16_t* const begin = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = begin + text.size();
    const MoneyHead head = moneyHead(QStringView(begin, end));
    const char16_t* at = begin + head.number;
    std::uint64_t value = 0;
    int digits = 0;
    WholePartGrouping grouping;
    for (; at != end; ++at) {
        if (isDigit(*at)) {
            value = value * 10 + (*at - u'0');
            ++digits;
            grouping.digit();
        } else if (*at != u',' || !grouping.separator()) {
            break;
        }
    }
    if (!grouping.complete()) return std::nullopt;
    int decimals = 0;
    if (at != end && *at == u'.') {
        for (++at; at != end && isDigit(*at); ++at) {
            value = value * 10 + (*at - u'0');
            ++digits;
            ++decimals;
        }
    }
    while (at != end && *at == u' ') ++at;
    if (at != end || digits == 0 || digits > 18 || decimals > 22 ||
        value >= (std::uint64_t{1} << 53))
        return std::nullopt;
    const double magnitude = static_cast<double>(value) / kPowersOfTen[decimals];
    if (magnitude == 0) return 0.0;
    return head.sign >= 0 && begin[head.sign] == u'-' ? -magnitude : magnitude;
}

// The number of a money text: the text without its pound sign and its thousands separators,
// where it holds them as a money text does (see moneyValue); nullopt for a text laid out
// otherwise.
std::optional<std::u32string> numberOfMoneyText(const QString& text) {
    const MoneyHead head = moneyHead(text);
    if (text.indexOf(u'£', head.number) >= 0 || !plainGrouping(text, u',')) return std::nullopt;
    QString plain = text;
    if (head.pound >= 0) plain.remove(head.pound, 1);
    plain.remove(u',');
    return plain.toStdU32String();
}

// The figure of a money text at any size: its number read as a plain number; nullopt for a text
// laid out otherwise or that is no number.
std::optional<double> anyMoneyValue(const QString& text) {
    if (const auto figure = plainMoneyValue(text)) return figure;
    const auto number = numberOfMoneyText(text);
    if (!number) return std::nullopt;
    return formula::readNumber(*number);
}

}  // namespace

double leadingNumber(const QString& text) {
    return formula::leadingNumber(FormulaTextView(text).view()).value_or(0.0);
}

namespace {

// strictNumber's reading without the limit of the amounts: any figure a double holds.
std::optional<double> localeNumber(const QString& text, const QLocale& locale) {
    // Blanks may stand around the amount; a tab or a line end there makes it no amount, as in
    // the payslip's own reading, although the locale's reading would pass over it.
    const MoneyHead head = moneyHead(text);
    qsizetype end = text.size();
    while (end > head.start && text[end - 1] == u' ') --end;
    if (end == head.start || text[head.start].isSpace() || text[end - 1].isSpace())
        return std::nullopt;
    const QStringView number = QStringView(text).mid(head.number, end - head.number);
    if (number.isEmpty()) return std::nullopt;
    // The locale's reading lets a group separator stand between any two digits; an amount
    // groups its thousands as the payslip's own reading does.
    const QString& group = numberSymbols(locale).group;
    if (group.size() == 1 && !plainGrouping(number, group[0])) return std::nullopt;
    // The sign stays; the pound sign and the blanks go. A text of the number alone is read as
    // it is, without a copy.
    QString signedNumber = text;
    if (head.start != 0 || head.pound >= 0 || end != text.size()) {
        signedNumber = number.toString();
        if (head.sign >= 0) signedNumber.prepend(text[head.sign]);
    }
    bool ok = false;
    const double value = locale.toDouble(signedNumber, &ok);
    if (!ok) return std::nullopt;
    return value;
}

// The operand text of what the locale read as `figure` (see writeLocaleOperand), in
// operandText(); empty where the text's digits do not read as that same figure.
formula::TextView localeOperand(const QString& text, const QLocale& locale, double figure) {
    formula::Text& operand = operandText();
    if (!writeLocaleOperand(text, numberSymbols(locale), operand) ||
        formula::readNumber(operand) != figure)
        operand.clear();
    return operand;
}

// The decimal of a figure as typed, which the locale reads as `value`: its own digits where they
// are at most 19 significant ones without an exponent ("3.3333" is exactly 3.3333), else the
// value at 15 significant digits.
formula::Decimal typedDecimal(const QString& text, const QLocale& locale, double value) {
    return formula::plainDecimal(localeOperand(text, locale, value), 19)
        .value_or(formula::decimalOf(value));
}

}  // namespace

std::optional<double> strictNumber(const QString& text, const QLocale& locale) {
    return withinAmounts(localeNumber(text, locale));
}

int wholeNumber(const QString& text, const QLocale& locale) {
    const double value = strictNumber(text, locale).value_or(leadingNumber(text));
    const double rounded = std::nearbyint(value);  // the default rounding: halves to even
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(rounded);
}

void writeNumberText(double value, formula::Text& out) {
    formula::writeNumberText(formula::decimalOf(value), out);
}

QString decimalText(double value) {
    formula::Text& text = scratchText();
    writeNumberText(value, text);
    return payslipText(text);
}

QString decimalText(const formula::Decimal& value) {
    formula::Text& text = scratchText();
    formula::writeNumberText(value, text);
    return payslipText(text);
}

QString enteredAmount(const QString& typed, const QLocale& locale) {
    const auto figure = strictNumber(typed, locale);
    if (!figure) return recalledAmount(typed);
    return keptPence(localeOperand(typed, locale, *figure), *figure);
}

QString recalledAmount(const QString& stored) {
    const auto figure = moneyValue(stored);
    if (!figure) return stored;
    formula::Text& operand = operandText();
    writeMoneyOperand(stored, operand);
    return keptPence(operand, *figure);
}

formula::Decimal penceHalfAway(double value) {
    return formula::roundDecimal(formula::decimalOf(value), 2, formula::Rounding::HalfAwayFromZero);
}

formula::Decimal penceTowardZero(double value) {
    return formula::roundDecimal(formula::decimalOf(value), 2, formula::Rounding::TowardZero);
}

QString money(double value) {
    return groupedPence(value, false);
}

QString poundMoney(double value) {
    return groupedPence(value, true);
}

std::optional<double> moneyValue(const QString& text) {
    return withinAmounts(anyMoneyValue(text));
}

std::optional<double> keptMoneyValue(const QString& text) {
    const CountedAmount amount = countedAmount(text);
    if (amount.problem) return std::nullopt;
    return amount.figure;
}

double keptFigure(const QString& text) {
    return countedAmount(text).figure;
}

CountedAmount countedAmount(const QString& text) {
    if (text.isEmpty()) return {};
    if (const auto figure = anyMoneyValue(text)) {
        if (withinAmounts(figure)) return {*figure, std::nullopt};
        return {0, AmountProblem::TooLarge};
    }
    if (text.trimmed().isEmpty()) return {};
    // A money text whose number begins past the range of a double is too large whatever
    // follows it.
    if (const auto number = numberOfMoneyText(text); number && !formula::leadingNumber(*number))
        return {0, AmountProblem::TooLarge};
    return {0, AmountProblem::NotANumber};
}

std::optional<AmountProblem> amountProblem(const QString& text) {
    return countedAmount(text).problem;
}

QString amountProblemTip(AmountProblem problem) {
    switch (problem) {
        case AmountProblem::TooLarge:
            return QStringLiteral(
                "Too large: an amount must be less than £10,000,000,000,000.00. Correct it or "
                "clear it to calculate.");
        case AmountProblem::NotANumber:
            break;
    }
    return QStringLiteral(
        "Not an amount: type figures only, such as 1,234.50. Correct it or clear it to "
        "calculate.");
}

SchemeFigureRead schemeFigure(const QString& text, const QLocale& locale) {
    // Most figures are a few whole digits, which read alike in every locale.
    if (!text.isEmpty() && text.size() <= 12 && std::all_of(text.begin(), text.end(), isDigit)) {
        std::uint64_t whole = 0;
        for (const QChar digit : text) whole = whole * 10 + (digit.unicode() - u'0');
        return {formula::Decimal{false, whole, 0}, std::nullopt};
    }
    QString figure = text.trimmed();
    if (figure.isEmpty()) return {};
    if (figure.endsWith(u'%')) {
        figure.chop(1);
        figure = figure.trimmed();
    }
    if (const auto number = localeNumber(figure, locale)) {
        // "nan" and "inf" are words, not figures.
        if (!std::isfinite(*number)) return {{}, AmountProblem::NotANumber};
        if (!withinWorkingLimit(*number)) return {{}, AmountProblem::TooLarge};
        return {typedDecimal(figure, locale, *number), std::nullopt};
    }
    // A number past the range of a double is too large whatever follows it.
    if (!formula::leadingNumber(FormulaTextView(figure).view()))
        return {{}, AmountProblem::TooLarge};
    return {{}, AmountProblem::NotANumber};
}

std::optional<double> engineNumber(const QString& text) {
    return formula::readNumber(FormulaTextView(text).view());
}

std::optional<double> engineNumber(formula::TextView text) {
    return formula::readNumber(text);
}

QString decimalDifference(const formula::Decimal& a, double b) {
    return decimalText(a - formula::decimalOf(b));
}

double exactDifference(const formula::Decimal& a, double b) {
    return formula::doubleOf(a - formula::decimalOf(b));
}

std::optional<formula::Fixed> fixedOf(double value) {
    return formula::Fixed::fromOperandText(formula::numberText(value));
}

}  // namespace levyline::payslip
