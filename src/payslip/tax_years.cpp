/*
 * Keeps the tax years and the pay frequencies as constant tables and answers every lookup from
 * them, by list text or by enum value. Lookups by text walk a table in order and give an empty or
 * absent result for text matching no row. The lists offered to the user are built once from the
 * tables, keeping the tables' order. The frequency table must match kPayFrequencies row for row,
 * which a compile-time check enforces.
 */
#include "payslip/tax_years.h"

#include <algorithm>
#include <ranges>

namespace levyline::payslip {

namespace {

// The lists' texts are held with their lengths (QStringView), so that comparing a text with them
// counts no characters.
struct TaxYear {
    QStringView text;
    const char* engineYear;
    const char16_t* standardCode;
};

// Newest first, the order taxYearTexts hands to the lists.
constexpr TaxYear kTaxYears[] = {
    {u"08/09", "2008", u"543L"},
    {u"07/08", "2007", u"522L"},
    {u"06/07", "2006", u"503L"},
    {u"05/06", "2005", u"489L"},
};

// Exact, case-sensitive match; null for any text without a row, such as "09/10" or "8/09".
const TaxYear* find(const QString& text) {
    for (const TaxYear& year : kTaxYears) {
        if (text == year.text) return &year;
    }
    return nullptr;
}

struct Frequency {
    PayFrequency frequency;
    QStringView text;
    const char16_t* weekOneBasis;
    int length;  // tax weeks, or for monthly pay tax months, in one pay period
};

// Rows must follow the order of kPayFrequencies; the static_assert below fails the build
// otherwise.
constexpr Frequency kFrequencies[] = {
    {PayFrequency::Weekly, u"Weekly", u"W1", 1},
    {PayFrequency::Fortnightly, u"Fortnightly", u"W2", 2},
    {PayFrequency::Lunar, u"Lunar", u"W4", 4},
    {PayFrequency::Monthly, u"Monthly", u"M1", 1},
};
// Written without views: clang 14, which builds the fuzzers, cannot compile them over
// libstdc++ 12.
constexpr bool inListOrder() {
    if (std::size(kFrequencies) != std::size(kPayFrequencies)) return false;
    for (std::size_t i = 0; i < std::size(kFrequencies); ++i) {
        if (kFrequencies[i].frequency != kPayFrequencies[i]) return false;
    }
    return true;
}
static_assert(inListOrder(), "one row a frequency, in the lists' order");

const Frequency& find(PayFrequency frequency) {
    // The match is dereferenced without an end check; the static_assert proves every enumerator
    // has a row.
    return *std::ranges::find(kFrequencies, frequency, &Frequency::frequency);
}

}  // namespace

const QStringList& taxYearTexts() {
    // Built on the first call and kept, so every later call returns the same list.
    static const QStringList list = [] {
        QStringList texts;
        for (const TaxYear& year : kTaxYears) texts << year.text.toString();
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
    static const QStringList list = [] {
        QStringList texts;
        for (const Frequency& frequency : kFrequencies) texts << frequency.text.toString();
        return texts;
    }();
    return list;
}

QString frequencyText(PayFrequency frequency) {
    return find(frequency).text.toString();
}

std::optional<PayFrequency> frequencyOf(const QString& text) {
    for (const Frequency& frequency : kFrequencies) {
        if (text == frequency.text) return frequency.frequency;
    }
    return std::nullopt;
}

bool periodTakesPayDate(std::optional<PayFrequency> frequency, double period) {
    // Exact comparison on the double: 8.0 matches but 8.5 does not, and an empty frequency gives
    // false.
    return (frequency == PayFrequency::Lunar && period == 8) ||
           (frequency == PayFrequency::Monthly && (period == 2 || period == 6));
}

bool periodRunsIntoNextYear(double period) {
    return period == 53 || period == 54 || period == 56;
}

QString weekOneBasis(PayFrequency frequency) {
    return QString::fromUtf16(find(frequency).weekOneBasis);
}

int periodLength(PayFrequency frequency) {
    return find(frequency).length;
}

const QStringList& niCodeTexts() {
    // Each letter carries the trailing blank that the header's list texts use.
    static const QStringList list = {u"A "_qs, u"B "_qs, u"C "_qs, u"D "_qs, u"E "_qs, u"F "_qs,
                                     u"G "_qs, u"S "_qs, u"J "_qs, u"L "_qs, u"X "_qs};
    return list;
}

}  // namespace levyline::payslip
