// The postfix rules written after a bracket group: "t", "rU", "rD", "rN", "r", "p", "p1", "#",
// "*", "ABS" and "INT". A rule that is handed a text it cannot work with gives the text back
// unchanged; only "*" marks a failure.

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

// decimalOf(*readNumber(text)), or nullopt where readNumber finds no number.
std::optional<Decimal> decimalOfText(TextView text) {
    if (const auto plain = plainDecimal(text)) return plain;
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
    if (rule == U"*") return Rules_Exempt(value);
    if (rule == U"#") return Rules_UnNeg(value);
    if (rule == U"r") return Rules_Round(value);
    if (rule == U"p") return Rules_RoundPound(value);
    if (rule == U"p1") return Rules_RoundPoundIf(value);
    if (rule == U"rD") return RoundNumber(value, 0, 2, false);
    if (rule == U"rU") return RoundNumber(value, 0, 1, false);
    if (rule == U"rN") return RoundNumber(value, 0, 3, false);
    if (rule == U"t") return Truncate(value, U"");
    if (rule == U"ABS") return f_ABS(value);
    if (rule == U"INT") return f_INT(value);
    return Text();
}

std::optional<int> Interpreter::decimalsSetting(Setting setting) const {
    return wholeDecimals(settingValue(setting));
}

Text Interpreter::Truncate(TextView TruncateMe, TextView TruncateTo) {
    if (!contains(TruncateMe, U'.')) return Text(TruncateMe);
    const auto decimals =
        TruncateTo.empty() ? decimalsSetting(Setting::TruncateToDec) : wholeDecimals(TruncateTo);
    const auto number = readNumber(TruncateMe);
    if (!decimals || *decimals < 0 || !number) return Text(TruncateMe);

    const TextView text = trimBlanks(TruncateMe);
    if (text.find_first_of(U"Ee") != npos) {
        // A figure in exponent form is cut by its value.
        const Decimal value = decimalOf(*number);
        if (value.decimals() <= *decimals) return Text(TruncateMe);
        return numberText(roundDecimal(value, *decimals, Rounding::TowardZero));
    }
    // The cut works on the text as written: its trailing zeros count and stay. The whole part is
    // cut toward zero like the decimals, so a negative value keeps its size.
    const std::size_t point = text.find(U'.');
    const std::size_t secondPoint = text.find(U'.', point + 1);
    const TextView fraction =
        text.substr(point + 1, secondPoint == npos ? npos : secondPoint - point - 1);
    if (static_cast<std::size_t>(*decimals) >= fraction.size()) return Text(TruncateMe);
    Text whole;
    for (const char32_t c : text.substr(0, point))
        if (c >= U'0' && c <= U'9' && !(whole.empty() && c == U'0')) whole.push_back(c);
    if (whole.empty()) whole.push_back(U'0');
    const TextView kept = fraction.substr(0, static_cast<std::size_t>(*decimals));
    const bool zero = whole == U"0" && kept.find_first_not_of(U'0') == npos;
    Text out = (*number < 0 && !zero) ? U"-" : U"";
    out += whole;
    out += U'.';
    out += kept;
    return out;
}

Text Interpreter::RoundNumber(TextView value, int decimals, int mode, bool decimalsGiven) {
    if (!decimalsGiven && mode >= 1 && mode <= 3) {
        const Setting setting = mode == 1   ? Setting::RoundDecUp
                                : mode == 2 ? Setting::RoundDecDown
                                            : Setting::RoundDecNearest;
        const auto fromSetting = decimalsSetting(setting);
        if (!fromSetting) return Text(value);
        decimals = *fromSetting;
    }
    const auto number = decimalOfText(value);
    if (!number) return Text(value);
    const Decimal exact = *number;
    // Only a number with more decimals than asked for changes: 2.3400 stays as written.
    if (exact.decimals() <= decimals) return Text(value);
    const Rounding rounding = mode == 1   ? Rounding::Up
                              : mode == 2 ? Rounding::Down
                                          : Rounding::HalfEven;
    return numberText(roundDecimal(exact, decimals, rounding));
}

Text Interpreter::Rules_Round(TextView InputValue) {
    const auto number = decimalOfText(InputValue);
    if (!number) return Text(InputValue);
    const Decimal value = *number;
    if (value.decimals() == 0) return numberText(value);
    // Pennies, and one more when the third decimal is 6 or more (6, not 5): an exact half
    // penny goes down. A negative value has its size rounded the same way.
    Decimal pennies = roundDecimal(value, 2, Rounding::TowardZero);
    if (digitAt(value, 3) >= 6) {
        pennies.negative = value.negative;
        pennies = addPenny(pennies);
    }
    return numberText(pennies);
}

Text Interpreter::Rules_RoundPound(TextView InputValue) {
    const auto number = decimalOfText(InputValue);
    if (!number) return Text(InputValue);
    const Decimal value = *number;
    if (!contains(InputValue, U'.')) return moneyPicture(value);
    // Up to the next whole pound whenever any fraction remains.
    const Decimal pounds = roundDecimal(value, 0, Rounding::Up);
    if (!wholeNumber(pounds)) return Text(InputValue);
    return moneyPicture(pounds);
}

Text Interpreter::Rules_RoundPoundIf(TextView InputValue) {
    const auto number = decimalOfText(InputValue);
    if (!number) return Text(InputValue);
    if (!contains(InputValue, U'.')) return moneyPicture(*number);
    const auto p1Value = readNumber(settingValue(Setting::P1Value));
    if (!p1Value) return Text(InputValue);
    if (*p1Value < 1) return Text();
    // 1: to the nearest pound, a half to the even pound; above 1: up to the next pound.
    const Text rounded = RoundNumber(InputValue, 0, *p1Value == 1 ? 3 : 1, true);
    const auto pounds = decimalOfText(rounded);
    if (!pounds || !wholeNumber(*pounds)) return Text(InputValue);
    return moneyPicture(*pounds);
}

Text Interpreter::Rules_Exempt(TextView InputValue) {
    const auto value = leadingNumber(InputValue);
    if (!value) return Text(InputValue);
    if (*value > 0) {
        state_.ErrorFlag = false;
        return Text(InputValue);
    }
    state_.ErrorFlag = true;
    return U"N/A";
}

Text Interpreter::Rules_UnNeg(TextView InputValue) {
    const auto value = leadingNumber(InputValue);
    if (value && *value < 0) return U"0";
    return Text(InputValue);
}

Text Interpreter::f_ABS(TextView InputValue) {
    const auto value = leadingNumber(InputValue);
    if (!value) return Text(InputValue);
    return numberText(std::fabs(*value));
}

Text Interpreter::f_INT(TextView InputValue) {
    const auto value = leadingNumber(InputValue);
    if (!value) return Text(InputValue);
    return numberText(std::floor(*value));
}

double Interpreter::RoundOff(double x, std::int16_t n) {
    const double scale = std::pow(10.0, n);
    return std::floor(x * scale + 0.5) / scale;
}

}  // namespace levyline::formula
