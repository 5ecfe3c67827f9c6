#pragma once

// Payslip cases of the differential check: a whole payslip entered as a user enters it (saved
// defaults, the header, payment and deduction rows with their ticks and codes, pension schemes,
// figures brought forward), calculated, taken on to next periods, changed and calculated again,
// and now and then worked back from a net pay by Net to Gross, with the real engines.

#include <cstdint>
#include <string>
#include <vector>

#include "differential.h"

namespace levyline::differential {

// What the user does, one step at a time.
enum class PayslipStep {
    Setting,  // a saved default, read at start-up: `text` the key, `more` the value
    Start,
    Field,  // the header field `target` (a payslip::Field) typed as `text`
    LeaveCode,
    Basis,        // the basis clicked
    Director,     // the director status clicked on (N, A, P, N)
    Annual,       // the director's annual basis set to `yes`
    Method,       // the NI method clicked
    Header,       // the employee's details: `text` and `more` the surname and the reference
    Name,         // a row's name typed: grid `target`, row `row`
    Enter,        // a row's name entered (a code's title takes the code)
    Code,         // a code chosen from the row's drop-down
    Flag,         // a row's tick in `column` set to `yes`
    Amount,       // a row's amount typed
    Pensionable,  // a payment row made pensionable, or not, in its row panel
    Cumulative,   // a figure brought forward typed into cumulatives row `row`
    LeaveCumulatives,
    View,  // the cumulatives view: `yes` carried forward, else brought forward
    Calc,
    Next,
    New,         // New, answered `yes`
    NetToGross,  // net pay `text`, title `more`, `column` bits: 1 taxable, 2 NI-able,
                 // 4 pensionable, 8 tax back
};

struct PayslipAction {
    PayslipStep step = PayslipStep::Calc;
    int target = 0;
    int row = 0;
    int column = 0;
    bool yes = false;
    std::string text{};
    std::string more{};
};

struct PayslipCase {
    std::uint64_t seed = 0;
    std::vector<PayslipAction> actions;
};

PayslipCase makePayslipCase(std::uint64_t seed);
// After each Calc, Next, New and Net to Gross, and at the end: what the step answered, every
// message shown or asked since the last such point in order, every field of the payslip's model
// (grids, cumulatives, the figures to date, the P11 values, the header, the marks and the
// states of the tools) and every text of the record the payslip would be stored as.
Record runPayslipCase(const PayslipCase& payslipCase);
// The case's actions, one a line.
std::string describe(const PayslipCase& payslipCase);

}  // namespace levyline::differential
