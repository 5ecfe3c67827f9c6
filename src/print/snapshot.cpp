/*
 * Copies the payslip's data into a snapshot for the layouts, taking the cumulatives from the
 * carried-forward figures, the company name from the settings, and the copies as the dialog's
 * unread text.
 */
#include "print/snapshot.h"

#include "payslip/defaults.h"

namespace levyline::print {

PrintSnapshot printSnapshot(const payslip::Payslip& payslip, const payslip::Settings& settings,
                            const QString& copies, std::optional<Logo> logo) {
    const payslip::PayslipData& data = payslip.data();
    PrintSnapshot snapshot;
    snapshot.header = data.header;
    snapshot.fields = data.fields;
    snapshot.payments = data.payments;
    snapshot.deductions = data.deductions;
    snapshot.paymentInputs = data.paymentInputs;
    snapshot.cumulativeLabels = data.cumulativeLabels;
    snapshot.cumulatives = payslip.figuresOf(payslip::CumulativesView::CarriedForward).cumulatives;
    snapshot.toDate = data.toDate;
    snapshot.p11 = data.p11;
    snapshot.companyName = payslip::readSetting(settings, QStringLiteral("CoName"));
    snapshot.copies = copies;
    snapshot.logo = std::move(logo);
    // Kept so that the copies text is later read in the payslip's own locale.
    snapshot.locale = payslip.locale();
    return snapshot;
}

}  // namespace levyline::print
