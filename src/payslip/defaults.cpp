#include "payslip/defaults.h"

#include <QStringList>

#include "payslip/amounts.h"
#include "payslip/code_checks.h"
#include "payslip/tax_years.h"

namespace levyline::payslip {

namespace {

struct Key {
    const char16_t* name;
    const char16_t* fallback;
    // The values the key may take; empty for a free text.
    QStringList allowed;
    bool taxCode = false;
    // A count that divides a salary: working days or hours (isWorkingCount).
    bool positive = false;
};

const QStringList kBooleans = {u"True"_qs, u"False"_qs};

QStringList layoutSettings() {
    QStringList settings;
    for (const PayslipLayoutRow& row : kPayslipLayouts) settings << QString::fromUtf16(row.setting);
    return settings;
}

const Key* find(const QString& name) {
    static const Key keys[] = {
        {u"P45", u"False", kBooleans},
        {u"PayslipScreen", u"True", kBooleans},
        {u"P45Frequency", u"Weekly", frequencyTexts()},
        {u"P45TaxYear", u"08/09", taxYearTexts()},
        {u"P45TaxCode", u"543L", {}, true},
        {u"Frequency", u"Monthly", frequencyTexts()},
        {u"TaxYear", u"08/09", taxYearTexts()},
        {u"TaxCode", u"543L", {}, true},
        {u"TaxBasis", u"", {u""_qs, u"W1"_qs, u"W2"_qs, u"W4"_qs, u"M1"_qs}},
        {u"NICode", u"A ", niCodeTexts()},
        {u"NIMethod", u"Exact", {u"Exact"_qs, u"Table"_qs}},
        {u"WorkingDays", u"260", {}, false, true},
        {u"WorkingHours", u"40.00", {}, false, true},
        {u"PayGroup", u"Your Pay Group", {}},
        {u"CoName", u"Your Company Name", {}},
        {u"LogoPath", u"", {}},
        {u"Payslip", rowOf(kDefaultPayslipLayout).setting, layoutSettings()},
    };
    for (const Key& key : keys) {
        if (name == QStringView(key.name)) return &key;
    }
    return nullptr;
}

}  // namespace

QString settingDefault(const QString& key) {
    const Key* found = find(key);
    return found ? QString::fromUtf16(found->fallback) : QString();
}

QString readSetting(const Settings& settings, const QString& key) {
    const Key* found = find(key);
    if (!found) return settings.value(key, QString());
    const QString fallback = QString::fromUtf16(found->fallback);
    const QString value = settings.value(key, fallback);
    if (!found->allowed.isEmpty() && !found->allowed.contains(value)) return fallback;
    if (found->taxCode && !IsValidTaxCode(value)) return fallback;
    // Each row of a new payslip takes the count as typed, and the row panel reads it as a kept
    // amount: a text it would refuse, or a count of 0 or below, cannot share a salary out.
    if (found->positive && !isWorkingCount(value)) return fallback;
    return value;
}

bool isWorkingCount(const QString& text) {
    const CountedAmount count = countedAmount(text);
    return !count.problem && count.figure > 0;
}

PayslipLayout savedPayslipLayout(const Settings& settings) {
    const QString saved = readSetting(settings, u"Payslip"_qs);
    for (const PayslipLayoutRow& row : kPayslipLayouts) {
        if (saved == QStringView(row.setting)) return row.layout;
    }
    return kDefaultPayslipLayout;
}

}  // namespace levyline::payslip
