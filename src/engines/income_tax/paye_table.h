#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "formula/calendar.h"
#include "formula/text.h"

namespace levyline::engines {

// One value of a PAYE parameter and the day from which it applies.
struct PayeStep {
    formula::Date from;
    formula::TextView value;
};

// A parameter code (base code and tax-year suffix, "C2_0809") with its values by effective date.
struct PayeRow {
    formula::Text code;
    std::vector<PayeStep> steps;  // earliest first
};

// Every row of every tax year from 2000-01 to 2008-09, in table order. The engine of a tax year
// holds the first rows of it, up to its own year's.
const std::vector<PayeRow>& payeTable();

// The value of `code` in force on `date` among the first `rows` rows of the table: the value of
// the latest step that has begun. Empty for a code that is not there (case counts) or a date
// before the code's first step. The text lasts as long as the program.
formula::TextView payeValue(formula::TextView code, formula::Date date, std::size_t rows);

}  // namespace levyline::engines
