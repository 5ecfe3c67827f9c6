#pragma once

#include "print/failure.h"
#include "print/page.h"
#include "print/snapshot.h"

namespace levyline::print {

// The Classic layout: one landscape page on the boxed Classic form, its lower right corner
// painted white, with every caption and figure printed as text: the header with the figures to
// date, the employer's NI and the P11 earnings, the payments with their hours and rates, the
// deductions, the totals, the net pay and the employee's address window. Fails, with nothing left
// to print, on a copies text that is no whole number or a page so tall that a position passes
// the 16-bit range.
Done PrintClassic(PrintPage& page, const PrintSnapshot& payslip);

}  // namespace levyline::print
