// The drawing function of each printed layout, one `case` a layout of `kPayslipLayouts`.

#include "print/layouts.h"

#include "print/classic_layout.h"
#include "print/modern_layout.h"
#include "print/standard_layout.h"

namespace levyline::print {

Layout layoutOf(payslip::PayslipLayout layout) {
    switch (layout) {
        case payslip::PayslipLayout::Modern:
            return PrintModern;
        case payslip::PayslipLayout::Classic:
            return PrintClassic;
        case payslip::PayslipLayout::Standard:
            break;
    }
    return PrintStandard;
}

}  // namespace levyline::print
