#pragma once

#include "payslip/services.h"
#include "print/failure.h"
#include "print/page.h"
#include "print/snapshot.h"

namespace levyline::print {

// A payslip layout: draws one payslip on the page and returns, or returns the failure that
// stopped it. It neither ends nor cancels the document.
using Layout = Done (*)(PrintPage& page, const PrintSnapshot& payslip);

// The title of a print failure's message box.
inline const QString kPrintFailureTitle = QStringLiteral("Quillon:Levyline");

// What every layout sets first: the page's orientation, the number of copies the print dialog
// holds, and the Arial font, bold, at `points`. Fails on a copies text that is no whole number
// within range.
Done startPage(PrintPage& page, Orientation orientation, const PrintSnapshot& payslip,
               double points);

// Prints the payslip in the layout and sends the page to the printer. On any failure, the
// layout's or the printer's, the document is cancelled, so nothing of it is printed, and the
// user is shown the failure's description with the critical icon under the print failure title.
// True when the page went to the printer.
bool printPayslip(PrintPage& page, Layout layout, const PrintSnapshot& payslip,
                  payslip::Messages& messages);

}  // namespace levyline::print
