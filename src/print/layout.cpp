#include "print/layout.h"

namespace levyline::print {

bool printPayslip(PrintPage& page, Layout layout, const PrintSnapshot& payslip,
                  payslip::Messages& messages) {
    Done printed = layout(page, payslip);
    if (printed) printed = page.endDocument();
    if (printed) return true;
    page.cancelDocument();
    messages.show(printed.failure().description, payslip::MessageIcon::Critical,
                  kPrintFailureTitle);
    return false;
}

}  // namespace levyline::print
