#include "payslip/tax_years.h"

namespace levyline::payslip {

namespace {

struct TaxYear {
    const char16_t* text;
    const char* engineYear;
    const char16_t* standardCode;
};

constexpr TaxYear kTaxYears[] = {
    {u"08/09", "2008", u"543L"},
    {u"07/08", "2007", u"522L"},
    {u"06/07", "2006", u"503L"},
    {u"05/06", "2005", u"489L"},
};

const TaxYear* find(const QString& text) {
    for (const TaxYear& year : kTaxYears) {
        if (text == QStringView(year.text)) return &year;
    }
    return nullptr;
}

}  // namespace

const QStringList& taxYearTexts() {
    static const QStringList list = [] {
        QStringList texts;
        for (const TaxYear& year : kTaxYears) texts << QString::fromUtf16(year.text);
        return texts;
    }();
    return list;
}

QString standardTaxCode(const QString& taxYear) {
    const TaxYear* year = find(taxYear);
    return year ? QString::fromUtf16(year->standardCode) : QString();
}

std::optional<std::string> engineYear(const QString& taxYear) {
    const TaxYear* year = find(taxYear);
    if (!year) return std::nullopt;
    return std::string(year->engineYear);
}

const QStringList& frequencyTexts() {
    static const QStringList list = {u"Weekly"_qs, u"Fortnightly"_qs, u"Lunar"_qs, u"Monthly"_qs};
    return list;
}

const QStringList& niCodeTexts() {
    static const QStringList list = {u"A "_qs, u"B "_qs, u"C "_qs, u"D "_qs, u"E "_qs, u"F "_qs,
                                     u"G "_qs, u"S "_qs, u"J "_qs, u"L "_qs, u"X "_qs};
    return list;
}

}  // namespace levyline::payslip
