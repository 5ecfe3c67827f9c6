#include "print/layout.h"

#include "print/format.h"

namespace levyline::print {

Done startPage(PrintPage& page, Orientation orientation, const PrintSnapshot& payslip,
               double points) {
    page.setOrientation(orientation);
    const Result<int> copies = copiesOf(payslip.copies, payslip.locale);
    if (!copies) return copies.failure();
    LEVYLINE_PRINT_TRY(page.setCopies(copies.value()));
    page.setFontName(QStringLiteral("Arial"));
    page.setFontSize(points);
    page.setBold(true);
    return {};
}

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
