#pragma once

#include "print/failure.h"
#include "print/page.h"
#include "print/snapshot.h"

namespace levyline::print {

// The Standard layout: one portrait page with the Standard form standing 1000 twips above the
// page's foot, its header boxes, band and columns filled with the payslip's header, codes,
// payments with their hours and rates, deductions and figures to date, the totals, the net pay
// twice, the company name in the title strip and the logo above the form's right end. Fails, with
// nothing drawn, on a copies text that is no whole number or a page so tall that the form's
// positions pass the 16-bit range; and, naming every one of them and the layouts that hold them,
// on figures too wide for the form's boxes.
Done PrintStandard(PrintPage& page, const PrintSnapshot& payslip);

}  // namespace levyline::print
