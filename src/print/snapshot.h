#pragma once

#include <array>
#include <optional>

#include <QLocale>
#include <QString>

#include "payslip/payslip.h"
#include "print/logo.h"

namespace levyline::print {

// The captions of the two fixed deduction lines, each with its leading blank.
inline const std::array<QString, 2> kFixedDeductionNames = {QStringLiteral(" PAYE Tax"),
                                                            QStringLiteral(" National Ins.")};

// Everything a layout prints, taken from the payslip on screen and the print dialog when Print is
// pressed: the layouts read this and nothing else. The to-date figures are those carried forward
// whichever view the cumulatives grid shows, so a payslip printed while the brought-forward
// figures are on screen still shows its own figures to date.
struct PrintSnapshot {
    payslip::PayslipHeader header;
    // The payslip's texts by field: the period, codes, frequency, PAYE tax and employee NI of the
    // period, and the totals and net pay as the window shows them ("£1,200.00").
    std::array<QString, payslip::kFieldCount> fields;
    std::array<payslip::GridRow, payslip::kPaymentRows> payments;
    std::array<payslip::GridRow, payslip::kDeductionRows> deductions;
    // The payment rows' hours or units, rates and the rest of the row panel's inputs.
    std::array<payslip::PaymentInputs, payslip::kRowInputs> paymentInputs;
    std::array<QString, payslip::kCumulativeRows> cumulativeLabels;
    // The cumulatives grid's figures as the carried-forward view shows them.
    std::array<QString, payslip::kCumulativeRows> cumulatives;
    std::array<payslip::ToDatePair, payslip::kToDateCount> toDate;
    std::array<QString, payslip::kP11Count> p11;
    // The setting "CoName".
    QString companyName;
    // The copies as the print dialog's box holds them, not yet read as a number.
    QString copies = QStringLiteral("1");
    std::optional<Logo> logo;
    // The payslip's locale, in which the copies are read.
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedKingdom);

    const QString& text(payslip::Field field) const {
        return fields[static_cast<std::size_t>(field)];
    }
    const payslip::ToDatePair& toDateOf(payslip::ToDate pair) const {
        return toDate[static_cast<std::size_t>(pair)];
    }
    const QString& p11Of(payslip::P11 value) const { return p11[static_cast<std::size_t>(value)]; }
};

// The payslip on screen as the layouts print it, with the company name from the settings, the
// copies text and the logo (nothing for none) of the print dialog.
PrintSnapshot printSnapshot(const payslip::Payslip& payslip, const payslip::Settings& settings,
                            const QString& copies, std::optional<Logo> logo);

}  // namespace levyline::print
