#include "engines/director_ni/director_ni_engine.h"

#include <array>

#include "engines/ni/ni_inputs.h"
#include "formula/number.h"

namespace levyline::engines {

namespace {

using formula::Generation;

// The 87 variables, in registration order.
const std::vector<TextView> kVariables = {
    U"A_1a",
    U"A_1b",
    U"A_1c",
    U"A_1d",
    U"A_1e",
    U"annual_basis",
    U"Annual_Earnings_Threshold",
    U"Annual_Lower_Earnings_Limit",
    U"Annual_Upper_Earnings_Limit",
    U"B_1a",
    U"B_1b",
    U"B_1c",
    U"B_1d",
    U"B_1e",
    U"C_1a",
    U"C_1b",
    U"C_1c",
    U"C_1d",
    U"C_1e",
    U"cat_count",
    U"cat_index",
    U"D_1a",
    U"D_1b",
    U"D_1c",
    U"D_1d",
    U"D_1e",
    U"E_1a",
    U"E_1b",
    U"E_1c",
    U"E_1d",
    U"E_1e",
    U"Earnings_Frequency",
    U"F_1a",
    U"F_1b",
    U"F_1c",
    U"F_1d",
    U"F_1e",
    U"Frequency",
    U"G_1a",
    U"G_1b",
    U"G_1c",
    U"G_1d",
    U"G_1e",
    U"Gross_Pay_for_NI_purposes_1",
    U"Gross_Pay_for_NI_purposes_2",
    U"Gross_Pay_for_NI_purposes_3",
    U"IsTable",
    U"J_1a",
    U"J_1b",
    U"J_1c",
    U"J_1d",
    U"J_1e",
    U"L_1a",
    U"L_1b",
    U"L_1c",
    U"L_1d",
    U"L_1e",
    U"NI_Category_1",
    U"NI_Category_2",
    U"NI_Category_3",
    U"p1Value",
    U"Placebo",
    U"Result",
    U"round_dec_down",
    U"round_dec_nearest",
    U"round_dec_up",
    U"S_1a",
    U"S_1b",
    U"S_1c",
    U"S_1d",
    U"S_1e",
    U"Stage_1_result",
    U"Stage_10_result",
    U"Stage_11_result",
    U"Stage_2_result",
    U"Stage_3_result",
    U"Stage_4_result",
    U"Stage_5_result",
    U"Stage_6_result",
    U"Stage_7_result",
    U"Stage_8_result",
    U"Stage_9_result",
    U"Stage_9_Temp",
    U"truncate_to_dec",
    U"weeks_as_director",
    U"weeks_months_in_Pay_Period",
    U"weeks_months_in_tax_year",
};

// The director script, text for text; blanks are part of the texts. It holds no figure of any
// year: limits and rates come from the parameter calls.
const std::array<TextView, 35> kScript = {
    U"({Gross_Pay_for_NI_purposes_1}-{Annual_Lower_Earnings_Limit})={Stage_1_result}",
    U"(({Gross_Pay_for_NI_purposes_1}-{Annual_Lower_Earnings_Limit})-({Gross_Pay_for_NI_purposes_1}"
    U"-"
    U"{Annual_Earnings_Threshold})#)#={Stage_2_result}",
    U"(({Gross_Pay_for_NI_purposes_1}-{Annual_Earnings_Threshold})-({Gross_Pay_for_NI_purposes_1}-"
    U"({Annual_Upper_Earnings_Limit})#)#)={Stage_3_result}",
    U"({Gross_Pay_for_NI_purposes_1}-{Annual_Upper_Earnings_Limit})#={Stage_4_result}",
    U"(((({Stage_3_result}×EE_C({NI_Category_1})%)t)r)+((({Stage_4_result}×EE_D({NI_Category_1})%)"
    U"t)r))"
    U"={Stage_5_result}",
    U"(((({Stage_3_result}×ER_C({NI_Category_1})%)t)r)+((({Stage_4_result}×ER_D({NI_Category_1})%)"
    U"t)r))"
    U"={Stage_6_result}",
    U"(({Stage_2_result}×EE_B({NI_Category_1})%)t)r={Stage_7_result}",
    U"(({Stage_2_result}×ER_B({NI_Category_1})%)t)r={Stage_8_result}",
    U"(({Stage_5_result})-({Stage_7_result}))={Stage_9_result}",
    U"(({Stage_6_result})-({Stage_8_result}))={Stage_10_result}",
    U"({Stage_9_result}+{Stage_10_result})={Stage_11_result}",
    U"{Annual_Lower_Earnings_Limit}={NI_Category_1},_1a",
    U"{Stage_2_result}={NI_Category_1},_1b",
    U"{Stage_3_result}={NI_Category_1},_1c",
    U"0={NI_Category_1},_1e",
    U"{Stage_6_result}-{Stage_8_result}+{Stage_9_Temp}={Stage_10_result}",
    U"{Stage_11_result}={NI_Category_1},_1d",
    U"{Stage_9_result}={NI_Category_1},_1e",
    U"{Stage_9_result}={Stage_9_Temp}",
    U"0={Stage_9_result}",
    U"((ET({Earnings_Frequency})×{weeks_months_in_Pay_Period}/{weeks_months_in_tax_year}))rU"
    U"={Annual_Earnings_Threshold}",
    U"((LEL({Earnings_Frequency})×{weeks_months_in_Pay_Period}/{weeks_months_in_tax_year}))rU"
    U"={Annual_Lower_Earnings_Limit}",
    U"((UEL({Earnings_Frequency})×{weeks_months_in_Pay_Period}/{weeks_months_in_tax_year}))rU"
    U"={Annual_Upper_Earnings_Limit}",
    U"{cat_index}+1={cat_index}",
    U"{Gross_Pay_for_NI_purposes_1}+{Gross_Pay_for_NI_purposes_2}={Gross_Pay_for_NI_purposes_1}",
    U"{Gross_Pay_for_NI_purposes_1}+{Gross_Pay_for_NI_purposes_3}={Gross_Pay_for_NI_purposes_1}",
    U"({Gross_Pay_for_NI_purposes_1})rN={Gross_Pay_for_NI_purposes_1}",
    U"({Gross_Pay_for_NI_purposes_2})rN={Gross_Pay_for_NI_purposes_2}",
    U"({Gross_Pay_for_NI_purposes_3})rN={Gross_Pay_for_NI_purposes_3}",
    U"(({Gross_Pay_for_NI_purposes_1})rD)={Gross_Pay_for_NI_purposes_1}",
    U"(TableM({Gross_Pay_for_NI_purposes_1}, "
    U"{Annual_Lower_Earnings_Limit}))={Gross_Pay_for_NI_purposes_1}",
    U"(TableM({Gross_Pay_for_NI_purposes_1}, "
    U"{Annual_Earnings_Threshold}))={Gross_Pay_for_NI_purposes_1}",
    U"({Gross_Pay_for_NI_purposes_1})rD={Gross_Pay_for_NI_purposes_1}",
    U"(({Gross_Pay_for_NI_purposes_1})+0.5)={Gross_Pay_for_NI_purposes_1}",
    U"(({Gross_Pay_for_NI_purposes_1})+2)={Gross_Pay_for_NI_purposes_1}",
};

// The variables, the codes and the script, prepared once for the engines of a class.
const EngineSchema& schemaOf(const DirectorNiYear& year) {
    static const auto make = [](const DirectorNiYear& known) {
        return makeSchema(kVariables, niParameterCodes(), known.generation, kScript);
    };
    static const std::array<std::pair<const DirectorNiYear*, EngineSchema>, 4> schemas = {{
        {&kNIDClass2005, make(kNIDClass2005)},
        {&kNIDClass2006, make(kNIDClass2006)},
        {&kNIDClass2007, make(kNIDClass2007)},
        {&kNIDClass2008, make(kNIDClass2008)},
    }};
    for (const auto& [known, schema] : schemas)
        if (known == &year) return schema;
    static const EngineSchema other = makeSchema(kVariables, niParameterCodes());
    return other;
}

constexpr TextView kGross = U"Gross_Pay_for_NI_purposes_1";
constexpr TextView kLower = U"Annual_Lower_Earnings_Limit";
constexpr TextView kThreshold = U"Annual_Earnings_Threshold";
constexpr TextView kUpper = U"Annual_Upper_Earnings_Limit";

// The stages a later category starts from afresh. Stage_9_Temp is among them: a negative
// employee figure of an earlier category has been settled in that category's employer figure,
// and carried on it would skip the employer's contributions of every later one.
constexpr TextView kStagesOfACategory[] = {
    U"Stage_3_result", U"Stage_4_result", U"Stage_5_result",  U"Stage_6_result",  U"Stage_7_result",
    U"Stage_8_result", U"Stage_9_result", U"Stage_10_result", U"Stage_11_result", U"Stage_9_Temp",
};

}  // namespace

const DirectorNiYear kNIDClass2005{"NIDClass2005", Generation::First, false, kNiTable2005};
const DirectorNiYear kNIDClass2006{"NIDClass2006", Generation::First, false, kNiTable2006};
const DirectorNiYear kNIDClass2007{"NIDClass2007", Generation::First, false, kNiTable2007};
const DirectorNiYear kNIDClass2008{"NIDClass2008", Generation::Second, true, kNiTable2008};

DirectorNiEngine::DirectorNiEngine(const DirectorNiYear& year, formula::MessageSink& messages)
    : Engine(std::string(year.className), year.hasBoge, messages),
      year_(year),
      parameters_(year.table) {
    initialise(year.generation, &parameters_, year.table.tableMEdges, schemaOf(year));
}

TextView DirectorNiEngine::scriptFormula(int n) {
    if (n < 1 || n > static_cast<int>(kScript.size())) return {};
    return kScript[static_cast<std::size_t>(n - 1)];
}

// A director appointed during the year: the limits are the weekly ones times the weeks as
// director, the threshold that share of the annual one; each rounded up to whole pounds. The
// table method only takes the pay in whole pounds.
void DirectorNiEngine::proRataPeriod() {
    write(U"round_dec_down", U"0");
    if (is(U"IsTable", U"Y")) step(30);
    write(U"round_dec_down", U"2");
    write(U"weeks_months_in_Pay_Period", value(U"weeks_as_director"));
    write(U"weeks_months_in_tax_year", U"52");
    write(U"Earnings_Frequency", U"Y");
    step(21);
    write(U"weeks_months_in_tax_year", U"1");
    write(U"Earnings_Frequency", U"W");
    step(23);
    step(22);
}

// The whole tax year: the annual limits on the annual basis, otherwise a month's share of them
// rounded up to whole pounds. The table method takes the pay to the foot of its band: whole
// pounds above the UEL, 4-pound bands from the ET above it and from the LEL below it.
void DirectorNiEngine::wholeYearPeriod() {
    write(U"round_dec_down", U"2");
    write(U"weeks_months_in_Pay_Period", U"1");
    write(U"weeks_months_in_tax_year", U"12");
    if (is(U"annual_basis", U"Y")) write(U"weeks_months_in_tax_year", U"1");
    write(U"Earnings_Frequency", U"Y");
    step(21);
    step(23);
    step(22);
    write(U"round_dec_down", U"0");

    const bool table = is(U"IsTable", U"Y");
    if (table && compareVariables(kGross, kUpper) >= 0) step(33);
    if (compareVariables(kGross, kUpper) >= 0) return;
    if (table && compareVariables(kGross, kThreshold) >= 0) step(32);
    if (compareVariables(kGross, kThreshold) >= 0) return;
    if (table && compareVariables(kGross, kLower) >= 0) step(31);
    write(U"round_dec_down", U"2");
}

// The number of categories charged in the period: 1, 2 or 3 as the caller set it; any other
// count (the "0" of an engine whose caller never set it, a fraction, a text) charges the first
// category alone, so that Run always ends.
int DirectorNiEngine::categoryCount() const {
    if (is(U"cat_count", U"2")) return 2;
    if (is(U"cat_count", U"3")) return 3;
    return 1;
}

// A contribution or rebate (formulas 5 to 8), nil for a category without rates in the year.
void DirectorNiEngine::contributionStep(bool rates, int n) {
    if (rates) {
        step(n);
    } else {
        write(U"Stage_" + Text(1, static_cast<char32_t>(U'0' + n)) + U"_result", U"0");
    }
}

// One category's pass: columns 1c to 1e of the category's letter and the contributions, the
// rebates on the first category only.
void DirectorNiEngine::chargeCategory(int pass) {
    step(3);
    step(14);
    step(4);

    // The table method charges the middle of the 4-pound band. On a month's share of the limits
    // that is only below the UEL and off the limits; on the annual and pro-rata limits always.
    if (is(U"IsTable", U"Y")) {
        const bool monthlyShare =
            is(U"weeks_months_in_tax_year", U"12") && compareVariables(kGross, kThreshold) != 0 &&
            compareVariables(kGross, kLower) != 0 && compareVariables(kGross, kUpper) != 0 &&
            is(U"Stage_4_result", U"0");
        if (monthlyShare || is(U"weeks_months_in_tax_year", U"1")) step(35);
    }

    step(1);
    step(2);
    step(3);
    step(4);
    const bool rates = hasRates(year_.table, year_.generation, value(U"NI_Category_1"));
    contributionStep(rates, 5);
    if (pass == 1) contributionStep(rates, 7);
    step(9);
    step(18);
    contributionStep(rates, 6);
    if (pass == 1) contributionStep(rates, 8);

    // A contracted-out rebate larger than the employee's contributions: the employee pays
    // nothing and the excess comes off the employer's contributions.
    if (compare(U"Stage_9_result", U"0") < 0) {
        step(19);
        step(20);
        step(15);
        step(16);
    }
    if (compare(U"Stage_9_Temp", U"0") >= 0) step(10);
    step(11);
    step(17);
}

// The switch to the next category: its letter, its pay added to the running total, charged from
// where the earlier categories stopped.
void DirectorNiEngine::nextCategory(int pass) {
    step(24);
    const bool third = pass + 1 == 3;
    write(U"NI_Category_1", value(third ? U"NI_Category_3" : U"NI_Category_2"));

    // The earnings charged so far are where the next category starts: above the threshold only
    // where they reached it (earlier earnings below it leave the rest of the band free of
    // contributions), and above the UEL only where they passed it (earnings above the UEL that
    // an earlier category was charged on are not charged again).
    if (compareVariables(kGross, kThreshold) > 0) write(kThreshold, value(kGross));
    if (compareVariables(kGross, kUpper) > 0) write(kUpper, value(kGross));

    step(third ? 26 : 25);
    for (const TextView stage : kStagesOfACategory) write(stage, U"0");
}

// The inputs the run will use: the pay and the letter of every category charged, and the weeks
// of a pro-rata period, which lies inside one tax year.
bool DirectorNiEngine::inputsUsable(int count) const {
    constexpr std::array<std::pair<TextView, TextView>, 3> kCategories = {{
        {U"Gross_Pay_for_NI_purposes_1", U"NI_Category_1"},
        {U"Gross_Pay_for_NI_purposes_2", U"NI_Category_2"},
        {U"Gross_Pay_for_NI_purposes_3", U"NI_Category_3"},
    }};
    for (int i = 0; i < count; ++i) {
        const auto& [pay, letter] = kCategories[static_cast<std::size_t>(i)];
        if (!isPlainAmount(value(pay)) || !isCategoryText(value(letter))) return false;
    }
    if (is(U"weeks_as_director", U"0")) return true;
    const TextView weeks = value(U"weeks_as_director");
    if (!isPlainAmount(weeks)) return false;
    const double number = formula::readNumber(weeks).value_or(0);
    return number > 0 && number <= 53;
}

void DirectorNiEngine::runScript() {
    write(U"Stage_9_Temp", U"0");
    write(U"cat_index", U"1");
    write(U"round_dec_up", U"0");
    write(U"truncate_to_dec", U"3");
    write(U"round_dec_nearest", U"2");
    write(U"Placebo", U"0");

    const int count = categoryCount();
    if (!inputsUsable(count)) {
        refuse(niFigures(value(U"NI_Category_1")));
        return;
    }

    // Weeks as director "0" (or "0.0") is the whole tax year; any other text a pro-rata period.
    if (is(U"weeks_as_director", U"0")) {
        wholeYearPeriod();
    } else {
        proRataPeriod();
    }

    // Below the lower limit nothing is due and no column is filled; at it only column 1a.
    step(1);
    if (compare(U"Stage_1_result", U"0") < 0) return;
    step(12);
    step(2);
    if (is(U"Stage_2_result", U"0")) return;
    step(13);

    for (int pass = 1;; ++pass) {
        chargeCategory(pass);
        if (pass >= count) return;
        nextCategory(pass);
    }
}

namespace {

const DirectorNiYear* const kYears[] = {&kNIDClass2005, &kNIDClass2006, &kNIDClass2007,
                                        &kNIDClass2008};

}  // namespace

std::unique_ptr<Engine> createDirectorNiEngine(std::string_view className,
                                               formula::MessageSink& messages) {
    for (const DirectorNiYear* year : kYears)
        if (year->className == className)
            return std::make_unique<DirectorNiEngine>(*year, messages);
    return nullptr;
}

std::vector<std::string> directorNiClassNames() {
    std::vector<std::string> names;
    for (const DirectorNiYear* year : kYears) names.emplace_back(year->className);
    return names;
}

}  // namespace levyline::engines
