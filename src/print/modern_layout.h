#pragma once

#include "print/failure.h"
#include "print/page.h"
#include "print/snapshot.h"

namespace levyline::print {

// The Modern layout: one portrait page on the Modern form with the logo above its right end, the
// company name on its top line, the employee's details, the year to date, payments and deductions
// columns, the totals, the taxable and non-taxable payments and the net pay. Fails, with nothing
// left to print, on a copies text that is no whole number or a total payments text that is no
// figure (a new payslip's empty total).
Done PrintModern(PrintPage& page, const PrintSnapshot& payslip);

}  // namespace levyline::print
