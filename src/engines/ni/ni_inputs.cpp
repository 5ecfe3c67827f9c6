#include "engines/ni/ni_inputs.h"

#include <cmath>

#include "formula/number.h"

namespace levyline::engines {

namespace {

constexpr double kLargestAmount = 1e12;

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

}  // namespace

bool isPlainAmount(formula::TextView text) {
    const formula::TextView trimmed = formula::trimBlanks(text);
    std::size_t i = 0;
    if (i < trimmed.size() && (trimmed[i] == U'+' || trimmed[i] == U'-')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < trimmed.size(); ++i) {
        if (isDigit(trimmed[i])) {
            digits = true;
        } else if (trimmed[i] == U'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    const auto value = formula::readNumber(trimmed);
    return value && std::fabs(*value) < kLargestAmount;
}

bool isCategoryText(formula::TextView text) {
    for (const char32_t c : text)
        if (c == U'(' || c == U')' || c == U'[' || c == U']' || c == U'{' || c == U'}')
            return false;
    return true;
}

bool hasRates(const NiYearTable& table, formula::Generation generation,
              formula::TextView category) {
    const formula::TextView key =
        generation == formula::Generation::First ? formula::trimBlanks(category) : category;
    return !niParameter(table, U"EE_C", key).empty();
}

bool hasResultCells(formula::TextView letter) {
    for (const formula::TextView cellLetter : kNiCellLetters)
        if (cellLetter == letter) return true;
    return false;
}

}  // namespace levyline::engines
