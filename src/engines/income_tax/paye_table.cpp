// The PAYE figures: band widths and limits, the tax on whole bands, the rates, the base number of
// the BR and D codes and the overriding limit, each from 6 April and from 18 May of its tax year
// (18 June in 2002-03), the 2008-09 band limits again from 7 September 2008. A tax year's first
// step holds the previous year's figures: new figures take effect from 18 May.

#include "engines/income_tax/paye_table.h"

#include <array>

namespace levyline::engines {

namespace {

using formula::Date;
using formula::Text;
using formula::TextView;
using namespace std::chrono;

struct Suffix {
    TextView text;
    std::array<Date, 3> steps;  // the third only where a row has a third value
};

constexpr Date kNoDate{};

const std::array<Suffix, 8> kSuffixes = {{
    {U"0001", {2000y / April / 6, 2000y / May / 18, kNoDate}},
    {U"0102", {2001y / April / 6, 2001y / May / 18, kNoDate}},
    {U"0203", {2002y / April / 6, 2002y / June / 18, kNoDate}},
    {U"0405", {2004y / April / 6, 2004y / May / 18, kNoDate}},
    {U"0506", {2005y / April / 6, 2005y / May / 18, kNoDate}},
    {U"0607", {2006y / April / 6, 2006y / May / 18, kNoDate}},
    {U"0708", {2007y / April / 6, 2007y / May / 18, kNoDate}},
    {U"0809", {2008y / April / 6, 2008y / May / 18, 2008y / September / 7}},
}};

// Values of the band codes by suffix, step 1 / step 2 / step 3, exactly as stored (trailing zeros
// are part of the text).
struct BandValues {
    TextView suffix;
    std::array<TextView, 3> B1, B2, C1, C2, K1, K2;
};

const std::array<BandValues, 8> kBands = {{
    {U"0001",
     {U"1500", U"1500"},
     {U"26500", U"26880"},
     {U"1500", U"1520"},
     {U"28000", U"28400"},
     {U"150", U"152"},
     {U"5980", U"6065.6"}},
    {U"0102",
     {U"1520", U"1880"},
     {U"26880", U"27520"},
     {U"1520", U"1880"},
     {U"28400", U"29400"},
     {U"152", U"188"},
     {U"6065.6", U"6242.4"}},
    {U"0203",
     {U"1880", U"1920"},
     {U"27520", U"27980"},
     {U"1880", U"1920"},
     {U"29400", U"29900"},
     {U"188", U"192"},
     {U"6242.4", U"6347.6"}},
    {U"0405",
     {U"1920", U"2020"},
     {U"28540", U"29380"},
     {U"1920", U"2020"},
     {U"30500", U"31400"},
     {U"192", U"202"},
     {U"6474.8", U"6665.6"}},
    {U"0506",
     {U"2020", U"2090"},
     {U"29380", U"30310"},
     {U"2020", U"2090"},
     {U"31400", U"32400"},
     {U"202", U"209"},
     {U"6665.60", U"6877.20"}},
    {U"0607",
     {U"2090", U"2150"},
     {U"30310", U"31150"},
     {U"2090", U"2150"},
     {U"32400", U"33300"},
     {U"209", U"215"},
     {U"6877.20", U"7068"}},
    {U"0708",
     {U"2150", U"2230"},
     {U"31150", U"32370"},
     {U"2150", U"2230"},
     {U"33300", U"34600"},
     {U"215", U"223"},
     {U"7068", U"7344.40"}},
    {U"0809",
     {U"0", U"0"},
     {U"34600", U"36000", U"34800"},
     {U"0", U"0"},
     {U"34600", U"36000", U"34800"},
     {U"0", U"0"},
     {U"6920", U"7200", U"6960"}},
}};

// The rate codes, the same at both steps of a suffix.
struct RateValues {
    TextView R1, R2, R3, G, M;
};
const RateValues kRatesTo2007{U"10", U"22", U"40", U"2", U"50"};
const RateValues kRates2008{U"0", U"20", U"40", U"2", U"50"};

// The order of the codes within each block of the table.
const std::array<TextView, 18> kBaseOrder = {U"B1",  U"B2",  U"C1",  U"C2",  U"K1", U"K2",
                                             U"R1",  U"R2",  U"R3",  U"G",   U"M",  U"SK1",
                                             U"SK2", U"SR1", U"SR2", U"SR3", U"G1", U"M1"};
const std::array<TextView, 18> kOrder0506 = {U"B1",  U"B2",  U"K1",  U"K2",  U"R1", U"R2",
                                             U"R3",  U"G",   U"M",   U"C1",  U"C2", U"SK1",
                                             U"SK2", U"SR1", U"SR2", U"SR3", U"G1", U"M1"};
const std::array<TextView, 18> kOrder0607 = {U"B1", U"B2",  U"C1",  U"C2",  U"K1", U"SK2",
                                             U"R1", U"R2",  U"R3",  U"G",   U"M",  U"SK1",
                                             U"K2", U"SR1", U"SR2", U"SR3", U"G1", U"M1"};

std::array<TextView, 3> valuesOf(TextView base, std::size_t suffixIndex) {
    const BandValues& band = kBands[suffixIndex];
    const RateValues& rates = suffixIndex == 7 ? kRates2008 : kRatesTo2007;
    if (base == U"B1") return band.B1;
    if (base == U"B2") return band.B2;
    if (base == U"C1") return band.C1;
    if (base == U"C2") return band.C2;
    if (base == U"K1") return band.K1;
    if (base == U"K2") return band.K2;
    if (base == U"R1") return {rates.R1, rates.R1};
    if (base == U"R2") return {rates.R2, rates.R2};
    if (base == U"R3") return {rates.R3, rates.R3};
    if (base == U"G") return {rates.G, rates.G};
    if (base == U"M") return {rates.M, rates.M};
    return {U"0", U"0"};  // SK1, SK2, SR1, SR2, SR3, G1, M1
}

PayeRow rowOf(TextView base, std::size_t suffixIndex) {
    const Suffix& suffix = kSuffixes[suffixIndex];
    PayeRow row{Text(base) + U"_" + Text(suffix.text), {}};
    const auto values = valuesOf(base, suffixIndex);
    for (std::size_t step = 0; step < values.size() && !values[step].empty(); ++step)
        row.steps.push_back({suffix.steps[step], values[step]});
    return row;
}

std::vector<PayeRow> buildTable() {
    std::vector<PayeRow> rows;
    for (const TextView base : kBaseOrder)
        for (std::size_t suffix = 0; suffix < 4; ++suffix) rows.push_back(rowOf(base, suffix));
    for (const TextView base : kOrder0506) rows.push_back(rowOf(base, 4));
    for (const TextView base : kOrder0607) rows.push_back(rowOf(base, 5));
    for (const TextView base : kOrder0607) rows.push_back(rowOf(base, 6));
    for (const TextView base : kBaseOrder) rows.push_back(rowOf(base, 7));
    return rows;
}

}  // namespace

const std::vector<PayeRow>& payeTable() {
    static const std::vector<PayeRow> table = buildTable();
    return table;
}

TextView payeValue(TextView code, Date date, std::size_t rows) {
    static const auto index = [] {
        formula::ExactMap<std::size_t> byCode;
        const auto& table = payeTable();
        for (std::size_t i = 0; i < table.size(); ++i) byCode.emplace(table[i].code, i);
        return byCode;
    }();
    const auto found = index.find(code);
    if (found == index.end() || found->second >= rows) return {};
    TextView answer;
    for (const PayeStep& step : payeTable()[found->second].steps)
        if (sys_days{step.from} <= sys_days{date}) answer = step.value;
    return answer;
}

}  // namespace levyline::engines
