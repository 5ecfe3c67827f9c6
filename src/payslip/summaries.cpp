#include "payslip/summaries.h"

#include <optional>

#include <QStringList>

#include "payslip/amounts.h"

namespace levyline::payslip {

namespace {

struct P11Heading {
    const char* code;
    const char* title;
};

// Column codes and titles of the P11 working sheet, in the order of the P11 values. The blank
// that ends the title of column 6 is part of it.
constexpr P11Heading kP11Headings[kP11Count] = {
    {"1a", "Earnings at the LEL (where earnings are equal to or exceed the LEL)"},
    {"1b", "Earnings above the LEL up to and including the ET"},
    {"1c", "Earnings above the ET, up to and including the UEL"},
    {"1d", "Total of Employee's and employer's contributions"},
    {"1e", "Employee's contributions due on all earnings above the ET"},
    {"1f", "Statutory Sick Pay (SSP)"},
    {"1g", "Statutory Maternity Pay (SMP)"},
    {"1h", "Statutory Paternity Pay (SPP)"},
    {"1i", "Statutory Adoption Pay (SAP)"},
    {"1j", "Student Loan Deductions (see printed payslip)"},
    {"2", "Pay in the week or month including statutory payments (SSP/SMP/SPP/SAP)"},
    {"3", "Total Pay to date"},
    {"4a", "Total 'free pay' to date"},
    {"4b", "Total 'additional pay' to date (K code Only)"},
    {"5", "Total Taxable pay to date"},
    {"6", "Total 'tax due' to date "},
    {"6a", "Tax due at end of current period (K code Only)"},
    {"6b", "Regulatory limit: 50% of column 2 entry (K code Only)"},
    {"7", "Tax deducted or refunded in the week or month"},
    {"8", "Tax not deducted owing to regulatory limit (K code Only)"},
    {"9", "Tax Credits (see printed payslip)"},
};

// The period's share of a figure kept to date: carried forward less brought forward, each read
// as the calculation reads it (an empty text is 0).
double periodShare(const ToDatePair& pair) {
    return exactDifference(keptFigure(pair[1]), keptFigure(pair[0]));
}

// A P11 value in pounds and pence, as it is copied onto the form; an empty value stays empty and
// a text that is no figure is shown as it stands.
QString p11Figure(const QString& value) {
    if (value.isEmpty()) return value;
    const std::optional<double> figure = moneyValue(value);
    return figure ? money(*figure) : value;
}

}  // namespace

QString p11Code(P11 value) {
    return QString::fromLatin1(kP11Headings[static_cast<int>(value)].code);
}

P11Lines p11Lines(const Payslip& payslip) {
    P11Lines lines;
    for (int i = 0; i < kP11Count; ++i) {
        lines[i] = P11Line{QString::fromLatin1(kP11Headings[i].code),
                           QString::fromLatin1(kP11Headings[i].title),
                           p11Figure(payslip.p11(static_cast<P11>(i)))};
    }
    return lines;
}

QString p11CopyText(const P11Lines& lines) {
    QString text;
    for (const P11Line& line : lines) {
        text += line.code + u'\t' + line.value + QLatin1String("\t\t") + line.title +
                QLatin1String("\r\n");
    }
    return text;
}

PeriodValues periodValues(const Payslip& payslip) {
    auto share = [&payslip](ToDate pair) { return money(periodShare(payslip.toDate(pair))); };
    return PeriodValues{{
        {QStringLiteral("Gross Pay"), payslip.text(Field::TotalPayments)},
        {QStringLiteral("Taxable Gross"), share(ToDate::TaxGross)},
        {QStringLiteral("Tax Paid"), share(ToDate::TaxPaid)},
        {QStringLiteral("NI'able Earnings"), share(ToDate::EarnForNI)},
        {QStringLiteral("NI Employer"), share(ToDate::NatInsER)},
        {QStringLiteral("NI Employee"), share(ToDate::NatInsEE)},
        {QStringLiteral("NI Rebate"), share(ToDate::NIRebate)},
        // The amount not collected is the current period's, not a figure to date.
        {QStringLiteral("K Not Collected"), money(keptFigure(payslip.toDate(ToDate::KNotColl)[1]))},
        {QStringLiteral("Employee Pensions"), share(ToDate::PensionEE)},
        {QStringLiteral("Employer Pensions"), money(payslip.data().Pension_ER)},
    }};
}

QString payslipSummary(const Payslip& payslip) {
    const PayslipHeader& header = payslip.data().header;
    const QStringList lines = {
        header.Display_Name,
        QString(),
        QStringLiteral("Reference No: ") + header.Ref_Number,
        QStringLiteral("NI Number: ") + header.NI_Number,
        QStringLiteral("Dept/Cost Centre: ") + header.Department,
        QStringLiteral("Pay Group: ") + header.Pay_Group,
        QString(),
        QStringLiteral("Payment Date: ") + header.Payment_Date,
        QString(),
        QStringLiteral("Tax Year: ") + payslip.text(Field::TaxYear),
        QStringLiteral("Frequency: ") + payslip.text(Field::Frequency),
        QStringLiteral("Period: ") + payslip.text(Field::Period),
        QStringLiteral("Tax Code: ") + payslip.text(Field::Code),
        QStringLiteral("NI Code: ") + payslip.text(Field::NICode),
        QStringLiteral("Method: ") + payslip.text(Field::Method),
        QString(),
        QStringLiteral("Total Payments: ") + payslip.text(Field::TotalPayments),
        QStringLiteral("Total Deductions: ") + payslip.text(Field::TotalDeductions),
        QStringLiteral("Net Pay: ") + payslip.text(Field::NetPay),
    };
    return lines.join(QStringLiteral("\r\n"));
}

void CopyPayslip(const Payslip& payslip, Clipboard& clipboard) {
    clipboard.setText(payslipSummary(payslip));
}

}  // namespace levyline::payslip
