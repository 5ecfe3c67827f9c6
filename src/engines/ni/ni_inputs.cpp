/*
 * Gate checks the NI engines run before any input reaches a formula: amount and category validity,
 * whether the year has rates for a category, and which figures a run reports.
 */
#include "engines/ni/ni_inputs.h"

#include <cmath>

#include "formula/number.h"

namespace levyline::engines {

namespace {

constexpr double kLargestAmount = 1e12;

}  // namespace

bool isPlainAmount(formula::TextView text) {
    if (!formula::isPlainDecimal(text)) return false;
    const auto value = formula::readNumber(text);
    // A failed read (empty optional) is refused too; the bound is strict, so exactly 1e12 fails.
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
    // Only the first generation trims, so in the second generation " A" finds no EE_C rate.
    const formula::TextView key =
        generation == formula::Generation::First ? formula::trimBlanks(category) : category;
    return !niParameter(table, U"EE_C", key).empty();
}

bool hasResultCells(formula::TextView letter) {
    for (const formula::TextView cellLetter : kNiCellLetters)
        if (cellLetter == letter) return true;
    return false;
}

std::vector<formula::Text> niFigures(formula::TextView letter) {
    std::vector<formula::Text> figures;
    // All eleven stages are always listed; the five cells are added only for an exact cell letter.
    for (int stage = 1; stage <= 11; ++stage)
        figures.push_back(U"Stage_" + formula::wholeNumberText(stage) + U"_result");
    if (hasResultCells(letter))
        for (const formula::TextView column : {U"_1a", U"_1b", U"_1c", U"_1d", U"_1e"})
            figures.push_back(formula::Text(letter) + formula::Text(column));
    return figures;
}

}  // namespace levyline::engines
