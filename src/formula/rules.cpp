// The postfix rules written after a bracket group, named in kPostfixRules. A rule that is handed
// a text it cannot work with gives the text back unchanged; only "*" marks a failure.

#include <array>
#include <cmath>

#include "formula/interpreter.h"

namespace levyline::formula {

namespace {

// The most decimals a setting may ask for; a figure of 15 significant digits never has more.
constexpr int kDecimalsLimit = 30;

// A whole number of decimals read from a text, or nullopt.
std::optional<int> wholeDecimals(TextView text) {
    const auto value = readNumber(text);
    if (!value) return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (std::fabs(rounded) > kDecimalsLimit) return std::nullopt;
    return static_cast<int>(rounded);
}

// decimalOf(*readNumber(text)), or nullopt where readNumber finds no number. A plain figure of
// up to 19 significant digits, such as the tax 399999999999.9999 cut to four decimals, is read
// as written: at 15 digits it would round up to the next pound.
std::optional<Decimal> decimalOfText(TextView text) {
    if (const auto plain = plainDecimal(text, 19)) return plain;
    const auto number = readNumber(text);
    if (!number) return std::nullopt;
    return decimalOf(*number);
}

// Adds one penny to the size of a value that has at most two decimals.
Decimal addPenny(Decimal value) {
    while (value.exponent > -2) {
        value.mantissa *= 10;
        --value.exponent;
    }
    value.mantissa += 1;
    return roundDecimal(value, 2, Rounding::TowardZero);  // normalises
}

}  // namespace

Text Interpreter::Strip_Rools(TextView text) {
    Text scratch;
    return Text(stripRules(text, scratch));
}

Text Interpreter::ApplyRules(TextView value, TextView rule) {
    Text out;
    applyRules(value, rule, out);
    return out;
}

// Each rule writes its result into `out`, which must not be the text the rule reads.
void Interpreter::applyRules(TextView value, TextView rule, Text& out) {
    switch (ruleKind(rule)) {
        case RuleKind::Exempt:
            return Rules_Exempt(value, out);
        case RuleKind::UnNeg:
            return Rules_UnNeg(value, out);
        case RuleKind::Round:
            return Rules_Round(value, out);
        case RuleKind::RoundPound:
            return Rules_RoundPound(value, out);
        case RuleKind::RoundPoundIf:
            return Rules_RoundPoundIf(value, out);
        case RuleKind::RoundDown:
            return RoundNumber(value, 0, 2, false, out);
        case RuleKind::RoundUp:
            return RoundNumber(value, 0, 1, false, out);
        case RuleKind::RoundNearest:
            return RoundNumber(value, 0, 3, false, out);
        case RuleKind::Truncate:
            return truncate(value, U"", out);
        case RuleKind::Abs:
            return f_ABS(value, out);
        case RuleKind::Int:
            return f_INT(value, out);
        case RuleKind::None:
            break;
    }
    out.clear();
}

std::optional<int> Interpreter::decimalsSetting(Setting setting) const {
    return wholeDecimals(settingValue(setting));
}

Text Interpreter::Truncate(TextView TruncateMe, TextView TruncateTo) {
    Text out;
    truncate(TruncateMe, TruncateTo, out);
    return out;
}

void Interpreter::truncate(TextView TruncateMe, TextView TruncateTo, Text& out) {
    if (!contains(TruncateMe, U'.')) {
        copyText(out, TruncateMe);
        return;
    }
    const auto decimals =
        TruncateTo.empty() ? decimalsSetting(Setting::TruncateToDec) : wholeDecimals(TruncateTo);
    const auto number = readNumber(TruncateMe);
    if (!decimals || *decimals < 0 || !number) {
        copyText(out, TruncateMe);
        return;
    }

    const TextView text = trimBlanks(TruncateMe);
    if (text.find_first_of(U"Ee") != npos) {
        // A figure in exponent form is cut by its value.
        const Decimal value = decimalOf(*number);
        if (value.decimals() <= *decimals) {
            copyText(out, TruncateMe);
            return;
        }
        return writeNumberText(roundDecimal(value, *decimals, Rounding::TowardZero), out);
    }
    // The cut works on the text as written: its trailing zeros count and stay. The whole part is
    // cut toward zero like the decimals, so a negative value keeps its size.
    const std::size_t point = text.find(U'.');
    const std::size_t secondPoint = text.find(U'.', point + 1);
    const TextView fraction =
        text.substr(point + 1, secondPoint == npos ? npos : secondPoint - point - 1);
    if (static_cast<std::size_t>(*decimals) >= fraction.size()) {
        copyText(out, TruncateMe);
        return;
    }
    // The whole part's digits without leading zeros ("0" for none), then the sign before them.
    out.clear();
    for (const char32_t c : text.substr(0, point))
        if (c >= U'0' && c <= U'9' && !(out.empty() && c == U'0')) out.push_back(c);
    if (out.empty()) out.push_back(U'0');
    const TextView kept = fraction.substr(0, static_cast<std::size_t>(*decimals));
    const bool zero = out == U"0" && kept.find_first_not_of(U'0') == npos;
    if (*number < 0 && !zero) out.insert(out.begin(), U'-');
    out += U'.';
    out += kept;
}

void Interpreter::RoundNumber(TextView value, int decimals, int mode, bool decimalsGiven,
                              Text& out) {
    if (!decimalsGiven && mode >= 1 && mode <= 3) {
        const Setting setting = mode == 1   ? Setting::RoundDecUp
                                : mode == 2 ? Setting::RoundDecDown
                                            : Setting::RoundDecNearest;
        const auto fromSetting = decimalsSetting(setting);
        if (!fromSetting) {
            copyText(out, value);
            return;
        }
        decimals = *fromSetting;
    }
    const auto number = decimalOfText(value);
    if (!number) {
        copyText(out, value);
        return;
    }
    const Decimal exact = *number;
    // Only a number with more decimals than asked for changes: 2.3400 stays as written.
    if (exact.decimals() <= decimals) {
        copyText(out, value);
        return;
    }
    const Rounding rounding = mode == 1   ? Rounding::Up
                              : mode == 2 ? Rounding::Down
                                          : Rounding::HalfEven;
    writeNumberText(roundDecimal(exact, decimals, rounding), out);
}

void Interpreter::Rules_Round(TextView InputValue, Text& out) {
    const auto number = decimalOfText(InputValue);
    if (!number) {
        copyText(out, InputValue);
        return;
    }
    const Decimal value = *number;
    if (value.decimals() == 0) return writeNumberText(value, out);
    // Pennies, and one more when the third decimal is 6 or more (6, not 5): an exact half
    // penny goes down. A negative value has its size rounded the same way.
    Decimal pennies = roundDecimal(value, 2, Rounding::TowardZero);
    if (digitAt(value, 3) >= 6) {
        pennies.negative = value.negative;
        pennies = addPenny(pennies);
    }
    writeNumberText(pennies, out);
}

void Interpreter::Rules_RoundPound(TextView InputValue, Text& out) {
    const auto number = decimalOfText(InputValue);
    if (!number) {
        copyText(out, InputValue);
        return;
    }
    const Decimal value = *number;
    if (!contains(InputValue, U'.')) return writeMoneyPicture(value, out);
    // Up to the next whole pound whenever any fraction remains.
    const Decimal pounds = roundDecimal(value, 0, Rounding::Up);
    if (!wholeNumber(pounds)) {
        copyText(out, InputValue);
        return;
    }
    writeMoneyPicture(pounds, out);
}

void Interpreter::Rules_RoundPoundIf(TextView InputValue, Text& out) {
    const auto number = decimalOfText(InputValue);
    if (!number) {
        copyText(out, InputValue);
        return;
    }
    if (!contains(InputValue, U'.')) return writeMoneyPicture(*number, out);
    const auto p1Value = readNumber(settingValue(Setting::P1Value));
    if (!p1Value) {
        copyText(out, InputValue);
        return;
    }
    if (*p1Value < 1) {
        out.clear();
        return;
    }
    // 1: to the nearest pound, a half to the even pound; above 1: up to the next pound.
    RoundNumber(InputValue, 0, *p1Value == 1 ? 3 : 1, true, work_.rounded);
    const auto pounds = decimalOfText(work_.rounded);
    if (!pounds || !wholeNumber(*pounds)) {
        copyText(out, InputValue);
        return;
    }
    writeMoneyPicture(*pounds, out);
}

void Interpreter::Rules_Exempt(TextView InputValue, Text& out) {
    const auto value = leadingNumber(InputValue);
    if (!value) {
        copyText(out, InputValue);
        return;
    }
    if (*value > 0) {
        state_.ErrorFlag = false;
        copyText(out, InputValue);
        return;
    }
    state_.ErrorFlag = true;
    copyText(out, U"N/A");
}

void Interpreter::Rules_UnNeg(TextView InputValue, Text& out) {
    const auto value = leadingNumber(InputValue);
    if (value && *value < 0) {
        out.assign(1, U'0');
        return;
    }
    copyText(out, InputValue);
}

void Interpreter::f_ABS(TextView InputValue, Text& out) {
    const auto value = leadingNumber(InputValue);
    if (!value) {
        copyText(out, InputValue);
        return;
    }
    writeNumberText(decimalOf(std::fabs(*value)), out);
}

void Interpreter::f_INT(TextView InputValue, Text& out) {
    const auto value = leadingNumber(InputValue);
    if (!value) {
        copyText(out, InputValue);
        return;
    }
    writeNumberText(decimalOf(std::floor(*value)), out);
}

double Interpreter::RoundOff(double x, std::int16_t n) {
    const double scale = std::pow(10.0, n);
    return std::floor(x * scale + 0.5) / scale;
}

}  // namespace levyline::formula
