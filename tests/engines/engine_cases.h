#pragma once

// Engine cases of the differential check: one engine of any class, its properties set to texts
// such as the payslip sends and many it never sends, Run, sometimes changed and Run again.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "differential.h"

namespace levyline::differential {

using Settings = std::vector<std::pair<std::string, std::string>>;

struct EngineCase {
    std::uint64_t seed = 0;
    std::string className;
    std::optional<bool> boge;  // setBoge, when the case calls it
    Settings settings;         // set in this order before the first Run
    Settings secondRun;        // set after the first Run, then Run again; empty: one Run only
};

// Every engine class the cases are made for, in the order a seed picks them.
const std::vector<std::string>& engineCaseClasses();

EngineCase makeEngineCase(std::uint64_t seed);
// Every property with its value after each Run, the sets the engine refused, the error flag and
// every message raised, in order.
Record runEngineCase(const EngineCase& engineCase);
// The case as lines to read, the first Run also as a levyline-engine command.
std::string describe(const EngineCase& engineCase);

// --- Texts the payslip cases take too ----------------------------------------------------------

// A tax code of any form: suffix letters, K codes, BR, D0, D1, NT, 0T, with and without a basis
// marker, in lower case, with blanks, malformed. `wellFormed` keeps to codes a payslip accepts.
std::string taxCodeText(Random& random, bool wellFormed = false);
// An amount: pounds from nothing to seven figures with or without pence, odd decimals,
// negative, and with `malformed` texts that are no plain amount ("1,000", "", "abc", "1e5",
// long digit strings). `longDigits` is the most digits a long string has.
std::string amountText(Random& random, bool malformed = true, int longDigits = 60);
// Whole pounds from `low` to `high`, two times in three with pence.
std::string poundsAndPence(Random& random, int low, int high);
// A day of the tax year that starts on 6 April of `firstYear`, "dd/mm/yyyy".
std::string dateInTaxYear(Random& random, int firstYear);
// A date "dd/mm/yyyy" `offset` days after 6 April of `firstYear`.
std::string dateAfterYearStart(int firstYear, int offset);

}  // namespace levyline::differential
