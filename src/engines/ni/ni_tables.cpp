#include "engines/ni/ni_tables.h"

namespace levyline::engines {

namespace {

using formula::Text;
using formula::TextView;

// The rate keys. Category X (no NI due) only came into the tables in 2008-09.
constexpr TextView kLettersWithoutX[] = {U"A", U"B", U"C", U"D", U"E",
                                         U"F", U"G", U"J", U"L", U"S"};
constexpr TextView kLettersWithX[] = {U"A", U"B", U"C", U"D", U"E", U"F",
                                      U"G", U"J", U"L", U"S", U"X"};

// Rates in percent. The B rates are the contracted-out rebates on the earnings from the LEL to
// the ET, the C rates apply from the ET to the UEL and the D rates above the UEL; no formula
// reads the A rates.
//                          A        B         C        D        E         F        G         J L S
constexpr NiRateRow kRates2005[] = {
    {U"EE_A", {U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0"}},
    {U"EE_B", {U"0", U"0", U"0", U"1.6", U"0", U"1.6", U"0", U"0", U"1.6", U"1.6"}},
    {U"EE_C", {U"11", U"4.85", U"0", U"9.4", U"4.85", U"9.4", U"4.85", U"1", U"1", U"1"}},
    {U"EE_D", {U"1", U"1", U"0", U"1", U"1", U"1", U"1", U"1", U"1", U"1"}},
    {U"ER_A", {U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0"}},
    {U"ER_B", {U"0", U"0", U"0", U"3.5", U"3.5", U"1", U"1", U"0", U"3.5", U"1"}},
    {U"ER_C",
     {U"12.8", U"12.8", U"12.8", U"9.3", U"9.3", U"11.8", U"11.8", U"12.8", U"9.3", U"11.8"}},
    {U"ER_D",
     {U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8"}},
};

// From 2007-08 the employer's contracted-out rebates went up and the C rates down with them.
constexpr NiRateRow kRates2007[] = {
    {U"EE_A", {U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0"}},
    {U"EE_B", {U"0", U"0", U"0", U"1.6", U"0", U"1.6", U"0", U"0", U"1.6", U"1.6"}},
    {U"EE_C", {U"11", U"4.85", U"0", U"9.4", U"4.85", U"9.4", U"4.85", U"1", U"1", U"1"}},
    {U"EE_D", {U"1", U"1", U"0", U"1", U"1", U"1", U"1", U"1", U"1", U"1"}},
    {U"ER_A", {U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0"}},
    {U"ER_B", {U"0", U"0", U"0", U"3.7", U"3.7", U"1.4", U"1.4", U"0", U"3.7", U"1.4"}},
    {U"ER_C",
     {U"12.8", U"12.8", U"12.8", U"9.1", U"9.1", U"11.4", U"11.4", U"12.8", U"9.1", U"11.4"}},
    {U"ER_D",
     {U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8"}},
};

// 2008-09: the 2007-08 rates and the letter X, every rate of it 0.
//                          A        B         C        D        E         F        G         J L S
//                          X
constexpr NiRateRow kRates2008[] = {
    {U"EE_A", {U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0"}},
    {U"EE_B", {U"0", U"0", U"0", U"1.6", U"0", U"1.6", U"0", U"0", U"1.6", U"1.6", U"0"}},
    {U"EE_C", {U"11", U"4.85", U"0", U"9.4", U"4.85", U"9.4", U"4.85", U"1", U"1", U"1", U"0"}},
    {U"EE_D", {U"1", U"1", U"0", U"1", U"1", U"1", U"1", U"1", U"1", U"1", U"0"}},
    {U"ER_A", {U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0", U"0"}},
    {U"ER_B", {U"0", U"0", U"0", U"3.7", U"3.7", U"1.4", U"1.4", U"0", U"3.7", U"1.4", U"0"}},
    {U"ER_C",
     {U"12.8", U"12.8", U"12.8", U"9.1", U"9.1", U"11.4", U"11.4", U"12.8", U"9.1", U"11.4", U"0"}},
    {U"ER_D",
     {U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8", U"12.8",
      U"0"}},
};

// Limits in whole pounds:        week     month     year
constexpr NiLimitRow kLimits2005[] = {
    {U"LEL", U"82", U"356", U"4264"},
    {U"ET", U"94", U"408", U"4895"},
    {U"UEL", U"630", U"2730", U"32760"},
};
constexpr NiLimitRow kLimits2006[] = {
    {U"LEL", U"84", U"364", U"4368"},
    {U"ET", U"97", U"420", U"5035"},
    {U"UEL", U"645", U"2795", U"33540"},
};
constexpr NiLimitRow kLimits2007[] = {
    {U"LEL", U"87", U"377", U"4524"},
    {U"ET", U"100", U"435", U"5225"},
    {U"UEL", U"670", U"2904", U"34840"},
};
constexpr NiLimitRow kLimits2008[] = {
    {U"LEL", U"90", U"390", U"4680"},
    {U"ET", U"105", U"453", U"5435"},
    {U"UEL", U"770", U"3337", U"40040"},
};

}  // namespace

// The monthly ET of 2007-08 and 2008-09 is off the 4-pound grid counted from the monthly LEL,
// so the printed monthly tables of those years have extra band starts around it.
const NiYearTable kNiTable2005{"05/06",    2005,        kLettersWithoutX,
                               kRates2005, kLimits2005, formula::kTableMEdgesNone};
const NiYearTable kNiTable2006{"06/07",    2006,        kLettersWithoutX,
                               kRates2005, kLimits2006, formula::kTableMEdgesNone};
const NiYearTable kNiTable2007{"07/08",    2007,        kLettersWithoutX,
                               kRates2007, kLimits2007, formula::kTableMEdges2007};
const NiYearTable kNiTable2008{"08/09",    2008,        kLettersWithX,
                               kRates2008, kLimits2008, formula::kTableMEdges2008};

const std::array<const NiYearTable*, 4>& niTables() {
    static const std::array<const NiYearTable*, 4> tables = {&kNiTable2005, &kNiTable2006,
                                                             &kNiTable2007, &kNiTable2008};
    return tables;
}

formula::TextView niParameter(const NiYearTable& table, formula::TextView code,
                              formula::TextView key) {
    for (const NiRateRow& row : table.rates) {
        if (row.code != code) continue;
        for (std::size_t i = 0; i < table.letters.size(); ++i)
            if (table.letters[i] == key) return row.byLetter[i];
        return {};
    }
    for (const NiLimitRow& row : table.limits) {
        if (row.code != code) continue;
        if (key == U"W") return row.week;
        if (key == U"M") return row.month;
        if (key == U"Y") return row.year;
        return {};
    }
    return {};
}

const std::vector<formula::Text>& niParameterCodes() {
    static const std::vector<Text> codes = {U"",     U"EE_D", U"EE_C", U"EE_B", U"EE_A", U"ER_D",
                                            U"ER_C", U"ER_B", U"ER_A", U"LEL",  U"ET",   U"UEL"};
    return codes;
}

formula::Text NiParameters::GetParameter(formula::TextView code, formula::TextView key) const {
    formula::Text out;
    writeParameter(code, key, out);
    return out;
}

void NiParameters::writeParameter(formula::TextView code, formula::TextView key,
                                  formula::Text& out) const {
    out.assign(niParameter(table_, code, key));
}

}  // namespace levyline::engines
