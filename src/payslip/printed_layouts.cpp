/*
 * Keeps the default printed payslip layout in the setting "Payslip", stored as the value text of
 * its `kPayslipLayouts` row and read back by matching that text.
 */
#include "payslip/printed_layouts.h"

#include "payslip/defaults.h"

namespace levyline::payslip {

namespace {

const QString kSetting = QStringLiteral("Payslip");

}  // namespace

PayslipLayout savedPayslipLayout(const Settings& settings) {
    const QString saved = readSetting(settings, kSetting);
    for (const PayslipLayoutRow& row : kPayslipLayouts) {
        if (saved == QStringView(row.setting)) return row.layout;
    }
    // Saved text that matches no row's value, such as "7", gives the Standard layout.
    return kDefaultPayslipLayout;
}

void savePayslipLayout(Settings& settings, PayslipLayout layout) {
    settings.setValue(kSetting, QString::fromUtf16(rowOf(layout).setting));
}

}  // namespace levyline::payslip
