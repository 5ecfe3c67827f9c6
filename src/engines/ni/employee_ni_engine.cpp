#include "engines/ni/employee_ni_engine.h"

#include "engines/ni/ni_inputs.h"

namespace levyline::engines {

namespace {

using formula::Generation;

// The 81 variables, in registration order.
const std::vector<TextView> kVariables = {
    U"A_1a",
    U"A_1b",
    U"A_1c",
    U"A_1d",
    U"A_1e",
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
    U"Gross_Pay_for_NI_purposes",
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
    U"NI_Category",
    U"p1Value",
    U"Placebo",
    U"Result",
    U"round_dec_down",
    U"round_dec_nearest",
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
    U"Value_1a",
    U"Value_1b",
    U"Value_1c",
    U"weeks_months_in_Pay_Period",
    U"weeks_months_in_tax_year",
};

// The NI script, text for text; blanks are part of the texts. Formulas 22 and 23 take the
// year's monthly LEL and ET as the base of the monthly table and are made from the year's table.
constexpr TextView kGross22Head = U"(TableM({Gross_Pay_for_NI_purposes}, ";
constexpr TextView kGross22Tail = U"))={Gross_Pay_for_NI_purposes}";

const std::array<TextView, 29> kScriptTemplate = {
    U"({Gross_Pay_for_NI_purposes}-(LEL({Earnings_Frequency})×({weeks_months_in_Pay_Period})/"
    U"{weeks_months_in_tax_year}))={Stage_1_result}",
    U"(({Gross_Pay_for_NI_purposes}-(LEL({Earnings_Frequency})×({weeks_months_in_Pay_Period})/"
    U"{weeks_months_in_tax_year}))-({Gross_Pay_for_NI_purposes}-(((ET({Earnings_Frequency})×"
    U"{weeks_months_in_Pay_Period})/{weeks_months_in_tax_year})p1)#))={Stage_2_result}",
    U"(({Gross_Pay_for_NI_purposes}-(ET({Earnings_Frequency})×({weeks_months_in_Pay_Period})/"
    U"{weeks_months_in_tax_year}p1))-({Gross_Pay_for_NI_purposes}-((UEL({Earnings_Frequency})×"
    U"{weeks_months_in_Pay_Period})/{weeks_months_in_tax_year}))#)={Stage_3_result}",
    U"({Gross_Pay_for_NI_purposes}-(UEL({Earnings_Frequency})×({weeks_months_in_Pay_Period})/"
    U"{weeks_months_in_tax_year}))#={Stage_4_result}",
    U"(((({Stage_3_result}×EE_C({NI_Category})%)t)r)+((({Stage_4_result}×EE_D({NI_Category})%)t)r))"
    U"={Stage_5_result}",
    U"(((({Stage_3_result}×ER_C({NI_Category})%)t)r)+((({Stage_4_result}×ER_D({NI_Category})%)t)r))"
    U"={Stage_6_result}",
    U"(({Stage_2_result}×EE_B({NI_Category})%)t)r={Stage_7_result}",
    U"(({Stage_2_result}×ER_B({NI_Category})%)t)r={Stage_8_result}",
    U"(({Stage_5_result})-({Stage_7_result}))={Stage_9_result}",
    U"(({Stage_6_result})-({Stage_8_result}))={Stage_10_result}",
    U"({Stage_9_result}+{Stage_10_result})={Stage_11_result}",
    U"({Gross_Pay_for_NI_purposes}-{Stage_1_result})={NI_Category},_1a",
    U"{Stage_2_result}={NI_Category},_1b",
    U"{Stage_3_result}={NI_Category},_1c",
    U"0={NI_Category},_1e",
    U"{Stage_6_result}-{Stage_8_result}+{Stage_9_Temp}={Stage_10_result}",
    U"{Stage_11_result}={NI_Category},_1d",
    U"{Stage_9_result}={NI_Category},_1e",
    U"{Stage_9_result}={Stage_9_Temp}",
    U"0={Stage_9_result}",
    U"(({Gross_Pay_for_NI_purposes})rD)={Gross_Pay_for_NI_purposes}",
    U"",  // 22: the monthly table from the monthly LEL
    U"",  // 23: the monthly table from the monthly ET
    U"({Gross_Pay_for_NI_purposes})rD={Gross_Pay_for_NI_purposes}",
    U"(({Gross_Pay_for_NI_purposes})+0.5)={Gross_Pay_for_NI_purposes}",
    U"(({Gross_Pay_for_NI_purposes})+2)={Gross_Pay_for_NI_purposes}",
    U"({Gross_Pay_for_NI_purposes}-{Stage_1_result})={Value_1a}",
    U"{Stage_2_result}={Value_1b}",
    U"{Stage_3_result}={Value_1c}",
};

using Script = std::array<Text, 29>;

Script makeScript(const NiYearTable& table) {
    Script script;
    for (std::size_t i = 0; i < script.size(); ++i) script[i] = Text(kScriptTemplate[i]);
    script[21] = Text(kGross22Head) + Text(niParameter(table, U"LEL", U"M")) + Text(kGross22Tail);
    script[22] = Text(kGross22Head) + Text(niParameter(table, U"ET", U"M")) + Text(kGross22Tail);
    return script;
}

// Each year's script, made once. Every class's table is one of the four years' tables.
const Script& scriptOf(const NiYearTable& table) {
    static const std::array<Script, 4> known = {makeScript(kNiTable2005), makeScript(kNiTable2006),
                                                makeScript(kNiTable2007), makeScript(kNiTable2008)};
    const auto& tables = niTables();
    for (std::size_t i = 0; i + 1 < tables.size(); ++i)
        if (tables[i] == &table) return known[i];
    return known.back();
}

// The variables, the codes and the year's script, prepared once for the engines of a class.
const EngineSchema& schemaOf(const EmployeeNiYear& year) {
    static const auto make = [](const EmployeeNiYear& known) {
        const Script& script = scriptOf(known.table);
        const std::vector<TextView> formulas(script.begin(), script.end());
        return makeSchema(kVariables, niParameterCodes(), known.generation, formulas);
    };
    static const std::array<std::pair<const EmployeeNiYear*, EngineSchema>, 4> schemas = {{
        {&kNIClass2005, make(kNIClass2005)},
        {&kNIClass2006, make(kNIClass2006)},
        {&kNIClass2007, make(kNIClass2007)},
        {&kNIClass2008, make(kNIClass2008)},
    }};
    for (const auto& [known, schema] : schemas)
        if (known == &year) return schema;
    static const EngineSchema other = makeSchema(kVariables, niParameterCodes());
    return other;
}

// Where the table method charges a gross pay inside its band: the middle of a 1-pound band on
// weekly-based pay, of a 4-pound band on monthly pay; quarterly pay has no printed table.
enum class TableMidpoint { None, WeeklyBand, MonthlyBand };

// The period settings by pay frequency. Limits are twice the weekly figures for a fortnight, a
// share of the annual figures for a week, four weeks or a quarter, or the monthly figures as they
// stand.
struct FrequencyRow {
    TextView frequency;
    TextView periodsInPayPeriod;  // weeks_months_in_Pay_Period
    TextView p1Value;             // how the pro-rata ET is made whole pounds: nearest, else up
    TextView periodsInYear;       // weeks_months_in_tax_year
    TextView limitKey;            // Earnings_Frequency
    TableMidpoint midpoint;
};
constexpr FrequencyRow kWeekly{U"W", U"1", U"1", U"52", U"Y", TableMidpoint::WeeklyBand};
// The fortnightly limits are twice the weekly ones (an ET of 200 in 2007-08), never the annual ET
// over 26 rounded up, which can come to a pound more. Four weeks take the annual figures × 4 / 52
// with the ET rounded up to the pound (377, 388, 402 and 419), as the four-weekly tables have it.
constexpr FrequencyRow kOtherFrequencies[] = {
    {U"F", U"2", U"2", U"1", U"W", TableMidpoint::WeeklyBand},
    {U"Q", U"3", U"3", U"12", U"Y", TableMidpoint::None},
    {U"L", U"4", U"4", U"52", U"Y", TableMidpoint::WeeklyBand},
    {U"M", U"1", U"1", U"1", U"M", TableMidpoint::MonthlyBand},
};

}  // namespace

const EmployeeNiYear kNIClass2005{"NIClass2005", Generation::First, false, kNiTable2005};
const EmployeeNiYear kNIClass2006{"NIClass2006", Generation::First, false, kNiTable2006};
const EmployeeNiYear kNIClass2007{"NIClass2007", Generation::First, false, kNiTable2007};
const EmployeeNiYear kNIClass2008{"NIClass2008", Generation::Second, true, kNiTable2008};

EmployeeNiEngine::EmployeeNiEngine(const EmployeeNiYear& year, formula::MessageSink& messages)
    : Engine(std::string(year.className), year.hasBoge, messages),
      year_(year),
      parameters_(year.table) {
    initialise(year.generation, &parameters_, year.table.tableMEdges, schemaOf(year));
}

TextView EmployeeNiEngine::scriptFormula(const EmployeeNiYear& year, int n) {
    if (n < 1 || n > 29) return {};
    return scriptOf(year.table)[static_cast<std::size_t>(n - 1)];
}

// The table method on monthly pay: the gross becomes the foot of its band of the monthly table,
// whole pounds above the UEL, 4-pound bands counted from the ET above it, and from the LEL
// between the two. Below the LEL it stays as it is.
void EmployeeNiEngine::monthlyTableBand() {
    const TextView uel = niParameter(year_.table, U"UEL", U"M");
    const TextView et = niParameter(year_.table, U"ET", U"M");
    const TextView lel = niParameter(year_.table, U"LEL", U"M");
    const bool table = is(U"IsTable", U"Y");
    const TextView gross = U"Gross_Pay_for_NI_purposes";
    if (table && compare(gross, uel) >= 0) step(24);
    if (compare(gross, uel) >= 0) return;
    if (table && compare(gross, et) >= 0) step(23);
    if (compare(gross, et) >= 0) return;
    if (table && compare(gross, lel) >= 0) step(22);
}

void EmployeeNiEngine::runScript() {
    const NiYearTable& table = year_.table;
    const TextView gross = U"Gross_Pay_for_NI_purposes";

    // A negative employee figure carried into the employer's belongs to one calculation only;
    // left over from an earlier Run it would drop the employer's contributions of this one.
    write(U"Stage_9_Temp", U"0");

    write(U"truncate_to_dec", U"3");
    write(U"round_dec_nearest", U"2");
    write(U"round_dec_down", U"0");
    write(U"Placebo", U"0");

    // The frequency letter is taken exactly as written; anything unknown counts as weekly.
    const FrequencyRow* row = &kWeekly;
    for (const FrequencyRow& other : kOtherFrequencies)
        if (is(U"Frequency", other.frequency)) {
            row = &other;
            break;
        }
    write(U"weeks_months_in_Pay_Period", row->periodsInPayPeriod);
    write(U"p1Value", row->p1Value);
    write(U"weeks_months_in_tax_year", row->periodsInYear);
    write(U"Earnings_Frequency", row->limitKey);

    if (!isPlainAmount(value(gross)) || !isCategoryText(value(U"NI_Category"))) {
        refuse(niFigures(value(U"NI_Category")));
        return;
    }

    // The table method: whole pounds on weekly-based pay, the monthly table's bands on monthly.
    if (row->limitKey == U"M") {
        monthlyTableBand();
    } else if (is(U"IsTable", U"Y")) {
        step(21);
    }
    write(U"Placebo", U"0");

    // Below the LEL nothing is due and no column is filled; at the LEL only column 1a.
    step(1);
    if (compare(U"Stage_1_result", U"0") < 0) return;
    step(12);
    step(2);
    if (is(U"Stage_2_result", U"0")) return;
    step(13);
    step(3);
    step(14);
    step(4);

    // The table method charges the middle of the band (a 1-pound band weekly, 4 pounds monthly)
    // below the UEL, except for a gross that sits exactly on a limit. Columns 1a to 1c above stay
    // those of the band's foot.
    if (is(U"IsTable", U"Y") && is(U"Stage_4_result", U"0") &&
        row->midpoint != TableMidpoint::None) {
        const bool weekly = row->midpoint == TableMidpoint::WeeklyBand;
        const TextView key = weekly ? U"W" : U"M";
        const bool onLimit = compare(gross, niParameter(table, U"LEL", key)) == 0 ||
                             compare(gross, niParameter(table, U"ET", key)) == 0 ||
                             compare(gross, niParameter(table, U"UEL", key)) == 0;
        if (!onLimit) step(weekly ? 25 : 26);
    }

    step(1);
    step(2);
    step(3);
    step(4);
    if (hasRates(year_.table, year_.generation, value(U"NI_Category"))) {
        step(5);
        step(6);
        step(7);
        step(8);
    } else {
        for (const TextView stage :
             {U"Stage_5_result", U"Stage_6_result", U"Stage_7_result", U"Stage_8_result"})
            write(stage, U"0");
    }
    step(9);
    step(18);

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

namespace {

const EmployeeNiYear* const kYears[] = {&kNIClass2005, &kNIClass2006, &kNIClass2007, &kNIClass2008};

}  // namespace

std::unique_ptr<Engine> createEmployeeNiEngine(std::string_view className,
                                               formula::MessageSink& messages) {
    for (const EmployeeNiYear* year : kYears)
        if (year->className == className)
            return std::make_unique<EmployeeNiEngine>(*year, messages);
    return nullptr;
}

std::vector<std::string> employeeNiClassNames() {
    std::vector<std::string> names;
    for (const EmployeeNiYear* year : kYears) names.emplace_back(year->className);
    return names;
}

}  // namespace levyline::engines
