#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "formula/calendar.h"
#include "formula/interpreter.h"
#include "formula/text.h"

namespace levyline::engines {

// The rates of one parameter code (EE_A .. ER_D), in percent, one text per category letter in
// the order of the table's letters.
struct NiRateRow {
    formula::TextView code;
    std::array<formula::TextView, 11> byLetter;
};

// A limit (LEL, ET, UEL) in whole pounds for a week, a month and a year.
struct NiLimitRow {
    formula::TextView code;
    formula::TextView week;   // key "W"
    formula::TextView month;  // key "M"
    formula::TextView year;   // key "Y"
};

// The NI rates and limits of one tax year, as the employee and the director engines of that year
// hold them, and the monthly table's band edges of that year.
struct NiYearTable {
    std::string_view taxYear;                    // "05/06" .. "08/09"
    int firstCalendarYear;                       // 2008 for 2008-09
    std::span<const formula::TextView> letters;  // the rate keys: A .. S, and X from 2008-09
    std::span<const NiRateRow> rates;
    std::span<const NiLimitRow> limits;
    const formula::TableMEdges& tableMEdges;
};

extern const NiYearTable kNiTable2005;
extern const NiYearTable kNiTable2006;
extern const NiYearTable kNiTable2007;
extern const NiYearTable kNiTable2008;

// The four years, earliest first.
const std::array<const NiYearTable*, 4>& niTables();

// The value text of `code` for `key` ("EE_C" and "A", "LEL" and "M"), compared exactly, case
// and blanks included; the empty text when the code or the key is not in the year's table.
formula::TextView niParameter(const NiYearTable& table, formula::TextView code,
                              formula::TextView key);

// The parameter table of an NI engine, employee or director: every call answers niParameter of
// the year's table. Boge would take the parameters as at the first day of the tax year, but NI
// rates and limits are keyed by letter and frequency and are the same all year: the caller's key
// is the one that counts, Boge or not.
class NiParameters final : public formula::ParameterSource {
  public:
    explicit NiParameters(const NiYearTable& table) : table_(table) {}
    formula::Text GetParameter(formula::TextView code, formula::TextView key) const override;
    void writeParameter(formula::TextView code, formula::TextView key,
                        formula::Text& out) const override;

  private:
    const NiYearTable& table_;
};

// The codes a formula may call, element 0 empty: "", "EE_D", "EE_C", "EE_B", "EE_A", "ER_D",
// "ER_C", "ER_B", "ER_A", "LEL", "ET", "UEL". One list for every NI engine of every year.
const std::vector<formula::Text>& niParameterCodes();

// The category letters that have P11 result cells (A_1a .. S_1e); X has none in any year.
inline constexpr std::array<formula::TextView, 10> kNiCellLetters = {U"A", U"B", U"C", U"D", U"E",
                                                                     U"F", U"G", U"J", U"L", U"S"};

}  // namespace levyline::engines
