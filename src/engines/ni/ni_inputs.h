#pragma once

#include <vector>
#include "engines/ni/ni_tables.h"

#include "formula/text.h"
#include "formula/variable_store.h"

namespace levyline::engines {

// What the NI engines accept from their caller before they let a figure into the formulas. The
// payslip calculation sends plain decimal texts and a category letter; anything else would be
// read by the formula language in ways that give plausible-looking but wrong figures ("1e3" is
// not a thousand there) or garble a formula, so a Run refuses it up front.

// A plain decimal amount: blanks around it allowed, an optional sign, digits with at most one
// "." (at least one digit), and a size below a million million pounds, so that every product
// with a rate stays inside the four-decimal arithmetic.
bool isPlainAmount(formula::TextView text);

// A category text that can stand inside a rate call and a cell name: no bracket or brace of the
// formula language in it. A text without rows or cells (X before 2008-09, a lower-case letter)
// is acceptable: its rates are empty and its cells do not exist.
bool isCategoryText(formula::TextView text);

// Whether the year's table holds rates for the category as the rate calls will key them: the
// first generation of the interpreter takes every value without the blanks around it. Without
// rates the contributions are nil; the formulas are not asked, since a percentage of an empty
// rate takes the operands of an earlier step in the second generation.
bool hasRates(const NiYearTable& table, formula::Generation generation, formula::TextView category);

// Whether the text is exactly one of the letters with P11 result cells (A .. S, without X).
bool hasResultCells(formula::TextView letter);

// The figures an NI run gives for a category letter: the stages and the letter's result cells.
std::vector<formula::Text> niFigures(formula::TextView letter);

}  // namespace levyline::engines
