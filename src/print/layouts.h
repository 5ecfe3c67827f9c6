#pragma once

#include "payslip/printed_layouts.h"
#include "print/layout.h"

namespace levyline::print {

// The function that draws a payslip in the layout.
Layout layoutOf(payslip::PayslipLayout layout);

}  // namespace levyline::print
