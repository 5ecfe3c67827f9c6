#pragma once

#include "formula/text.h"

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

// Whether the text is exactly one of the letters with P11 result cells (A .. S, without X).
bool hasResultCells(formula::TextView letter);

}  // namespace levyline::engines
