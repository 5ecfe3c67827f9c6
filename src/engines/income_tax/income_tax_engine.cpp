#include "engines/income_tax/income_tax_engine.h"

#include <array>

#include "engines/income_tax/paye_table.h"

namespace levyline::engines {

namespace {

using formula::Generation;

// The 62 variables, in registration order.
const std::vector<TextView> kVariables = {
    U"additional_pay_for_period",
    U"annual_bandwidth_1st_taxrate",
    U"annual_bandwidth_2nd_taxrate",
    U"annual_bandwidth_3rd_taxrate",
    U"cumulative",
    U"cumulative_annual_tax_1",
    U"cumulative_annual_tax_2",
    U"cumulative_annual_tax_3",
    U"cumulative_bandwidth_1",
    U"cumulative_bandwidth_2",
    U"cumulative_bandwidth_3",
    U"Cvalue1",
    U"Cvalue2",
    U"Cvalue3",
    U"free_pay",
    U"free_pay_for_period",
    U"free_pay_part_1",
    U"free_pay_part_2",
    U"frequency",
    U"frequency_factor",
    U"frequency_factor_freepay",
    U"G_Value",
    U"go_to",
    U"initialise",
    U"k_code_maxrate",
    U"max_tax_deductible",
    U"p1Value",
    U"pay_for_period",
    U"pay_to_date",
    U"payslip_date",
    U"period_number",
    U"placebo",
    U"pointer_to_basic_rate",
    U"Rate_by_G",
    U"rate_of_tax_1",
    U"rate_of_tax_2",
    U"rate_of_tax_3",
    U"RefYear",
    U"result",
    U"round_dec_down",
    U"round_dec_nearest",
    U"round_dec_up",
    U"suffix_prefix_code",
    U"tax_code",
    U"tax_code_integer",
    U"tax_code_letter",
    U"tax_code_numeric",
    U"tax_code_remainder",
    U"tax_due",
    U"tax_in_period",
    U"tax_liability",
    U"tax_liability_year_to_date",
    U"taxable_pay_post_rounding",
    U"taxable_pay_pre_rounding",
    U"threshold_1",
    U"threshold_2",
    U"threshold_3",
    U"threshold_tax_1",
    U"threshold_tax_2",
    U"threshold_tax_3",
    U"truncate_to_dec",
    U"w1m1",
};

// The tax script, text for text; blanks are part of the texts.
const std::array<TextView, 44> kScript = {
    U"MTaxPeriod({payslip_date}) = {period_number}",
    U"WTaxPeriod({payslip_date}) = {period_number}",
    U"((({tax_code_numeric} × 10) + 9 / {frequency_factor})t)rU = {free_pay_for_period}",
    U"({tax_code_numeric} / 500)INT = {tax_code_integer}",
    U"(({tax_code_numeric} / 500)INT × 500 - {tax_code_numeric})ABS = {tax_code_remainder}",
    U"{tax_code_integer}-1 = {tax_code_integer}",
    U"500 = {tax_code_remainder}",
    U"((({tax_code_remainder} × 10) + 9 / {frequency_factor})t)rU = {free_pay_part_2}",
    U"{tax_code_integer} × {frequency_factor_freepay} = {free_pay_part_1}",
    U"{free_pay_part_1}+ {free_pay_part_2}= {free_pay}",
    U"{free_pay} × {period_number} = {free_pay_for_period}",
    U"{free_pay_for_period}={additional_pay_for_period}",
    U"0={free_pay_for_period}",
    U"{pay_for_period}+{pay_to_date} + {additional_pay_for_period}= {taxable_pay_pre_rounding}",
    U"({pay_for_period}+{pay_to_date}) - {free_pay_for_period}={taxable_pay_pre_rounding}",
    U"(C1_XXXX({payslip_date})×{period_number}/{frequency_factor})t={threshold_1}",
    U"(C2_XXXX({payslip_date})×{period_number}/{frequency_factor})t={threshold_2}",
    U"R1_XXXX({Payslip_Date})×({taxable_pay_pre_rounding})rD={tax_liability}",
    U"SplitCode({tax_code},l)={placebo}",
    U"SplitCode({tax_code},n)={placebo}",
    U"R2_XXXX({Payslip_Date})×({taxable_pay_pre_rounding})rD={tax_liability}",
    U"(C1_XXXX({payslip_date})×{period_number}/{frequency_factor})t={threshold_1}",
    U"(C2_XXXX({payslip_date})×{period_number}/{frequency_factor})t={threshold_2}",
    U"({cumulative_annual_tax_1}×{period_number}/{frequency_factor})t={threshold_tax_1}",
    U"({cumulative_annual_tax_2}×{period_number}/{frequency_factor})t={threshold_tax_2}",
    U"0+(((({taxable_pay_pre_rounding})INT-0)×R1_XXXX({Payslip_Date})t/100)t)rD={tax_liability}",
    U"K1_XXXX({payslip_date})={cumulative_annual_tax_1}",
    U"K2_XXXX({payslip_date})={cumulative_annual_tax_2}",
    U"({threshold_tax_1}+((({taxable_pay_pre_rounding})INT-{threshold_1})×R2_XXXX({Payslip_Date})/"
    U"100)t)rD={tax_liability}",
    U"({threshold_1})p={Cvalue1}",
    U"({threshold_2})p={Cvalue2}",
    U"({threshold_tax_2}+((({taxable_pay_pre_rounding})INT-{threshold_2})×R3_XXXX({Payslip_Date})/"
    U"100)t)rD={tax_liability}",
    U"((({tax_liability})t)rD)={tax_liability}",
    U"({tax_liability}-{tax_liability_year_to_date})={tax_due}",
    U"{pay_for_period}×M_XXXX({payslip_date})/100={max_tax_deductible}",
    U"{tax_liability}-{max_tax_deductible}={tax_due}",
    U"({tax_code_numeric}+1)={Rate_by_G}",
    U"G_XXXX({payslip_date})={G_Value}",
    U"({Rate_by_G}+{G_Value})={G_Value}",
    U"(({pay_for_period})rD×R1_XXXX({payslip_date})%)={tax_liability}",
    U"(({pay_for_period})rD×R2_XXXX({payslip_date})%)={tax_liability}",
    U"(({pay_for_period})rD×R3_XXXX({payslip_date})%)={tax_liability}",
    U"{pay_for_period}+{pay_to_date} = {pay_for_period}",
    U"({tax_liability})={tax_due}",
};

// The variables, the codes of a class's table and the script, prepared once for all the
// engines of a class.
EngineSchema makeSchemaOf(const IncomeTaxYear& year) {
    std::vector<Text> codes{Text()};
    const auto& table = payeTable();
    for (std::size_t i = 0; i < year.tableRows && i < table.size(); ++i)
        codes.push_back(table[i].code);
    return makeSchema(kVariables, std::move(codes), year.generation, kScript);
}

}  // namespace

const IncomeTaxYear kTaxClass2005{"TaxClass2005", 2005, Generation::First, 90, U"06/04/2005"};
const IncomeTaxYear kTaxClass2006{"TaxClass2006", 2006, Generation::First, 108, U"06 April 2006"};
const IncomeTaxYear kTaxClass2007{"TaxClass2007", 2007, Generation::First, 126, U"06 April 2007"};
const IncomeTaxYear kTaxClass2008{"TaxClass2008", 2008, Generation::Second, 144, U"06 April 2008"};

namespace {

const EngineSchema& schemaOf(const IncomeTaxYear& year) {
    static const std::array<std::pair<const IncomeTaxYear*, EngineSchema>, 4> schemas = {{
        {&kTaxClass2005, makeSchemaOf(kTaxClass2005)},
        {&kTaxClass2006, makeSchemaOf(kTaxClass2006)},
        {&kTaxClass2007, makeSchemaOf(kTaxClass2007)},
        {&kTaxClass2008, makeSchemaOf(kTaxClass2008)},
    }};
    for (const auto& [known, schema] : schemas)
        if (known == &year) return schema;
    static const EngineSchema other = makeSchemaOf(year);
    return other;
}

}  // namespace

IncomeTaxEngine::IncomeTaxEngine(const IncomeTaxYear& year, formula::MessageSink& messages)
    : Engine(std::string(year.className), true, messages), year_(year), parameters_(*this, year) {
    initialise(year.generation, &parameters_, formula::kTableMEdgesNone, schemaOf(year));
}

TextView IncomeTaxEngine::scriptFormula(int n) {
    if (n < 1 || n > static_cast<int>(kScript.size())) return {};
    return kScript[static_cast<std::size_t>(n - 1)];
}

Text IncomeTaxEngine::Parameters::GetParameter(TextView code, TextView date) const {
    Text out;
    writeParameter(code, date, out);
    return out;
}

void IncomeTaxEngine::Parameters::writeParameter(TextView code, TextView date, Text& out) const {
    // While Boge is set every parameter is taken as at the first day of the tax year.
    const auto day = formula::readDate(engine_.Boge() ? year_.yearStartText : date);
    out.assign(day ? payeValue(code, *day, year_.tableRows) : TextView());
}

bool IncomeTaxEngine::payslipDateInTaxYear() const {
    using namespace std::chrono;
    const auto date = formula::readDate(value(U"payslip_date"));
    if (!date) return false;
    const year first{year_.firstCalendarYear};
    const sys_days start{first / April / 6};
    const sys_days end{(first + years{1}) / April / 5};
    return sys_days{*date} >= start && sys_days{*date} <= end;
}

// The rate of a BR or D code by G_Value: 1, 2 or 3 picks the rate of that band; any other value
// picks none.
void IncomeTaxEngine::rateByG() {
    if (is(U"G_Value", U"1")) step(40);
    if (is(U"G_Value", U"2")) step(41);
    if (is(U"G_Value", U"3")) step(42);
}

void IncomeTaxEngine::runScript() {
    // A pay date that is no date, or that lies outside the engine's tax year, would give the
    // period of another year or no parameters at all: the run fails with one message, the code
    // is still split, and every figure it would have given reads "N/A".
    if (!payslipDateInTaxYear()) {
        refuse({U"period_number", U"free_pay_for_period", U"additional_pay_for_period",
                U"taxable_pay_pre_rounding", U"max_tax_deductible", U"tax_liability", U"tax_due"});
        step(19);
        step(20);
        return;
    }

    write(U"round_dec_up", U"2");
    write(U"round_dec_down", U"2");
    write(U"truncate_to_dec", U"4");
    write(U"round_dec_nearest", U"0");
    write(U"go_to", U"1");
    step(19);
    step(20);

    write(U"frequency_factor", U"12");
    write(U"frequency_factor_freepay", U"416.67");
    step(1);
    if (!is(U"frequency", U"M")) {
        write(U"frequency_factor", U"52");
        write(U"frequency_factor_freepay", U"96.16");
        if (!is(U"period_number", U"0")) step(2);
    }

    if (is(U"tax_code_letter", U"D")) {
        // D codes: the period's pay alone, in whole pounds, at the rate the code's number picks.
        write(U"round_dec_down", U"0");
        step(37);
        step(38);
        step(39);
        rateByG();
        step(44);
        return;
    }
    if (is(U"tax_code_letter", U"BR")) {
        // BR: all the pay to date, in whole pounds, at the basic rate, less the tax paid.
        write(U"round_dec_down", U"0");
        step(43);
        step(38);
        rateByG();
        step(34);
        return;
    }

    // Week 1/month 1: the periods the payment covers stand in for the period to date.
    if (is(U"cumulative", U"N")) write(U"period_number", value(U"w1m1"));

    // Free pay by the 500 rule; a K code turns it into additional pay.
    if (!(compare(U"tax_code_numeric", U"1") < 0)) {
        if (!(compare(U"tax_code_numeric", U"500") > 0)) step(3);
        step(4);
        step(5);
        if (is(U"tax_code_remainder", U"0")) {
            step(6);
            step(7);
        }
        step(8);
        step(9);
        step(10);
        step(11);
        if (is(U"tax_code_letter", U"K")) {
            step(12);
            step(13);
            step(14);
        }
    }
    if (is(U"additional_pay_for_period", U"0") && !is(U"tax_code_letter", U"K")) step(15);

    // The overriding limit: always for a K code, otherwise only where there is taxable pay.
    if (is(U"tax_code_letter", U"K") ||
        compareVariables(U"free_pay_for_period", U"taxable_pay_pre_rounding") < 0)
        step(35);

    // The bands: the taxable pay is tested against the limits to date rounded up to the pound.
    step(16);
    step(22);
    step(30);
    if (compareVariables(U"taxable_pay_pre_rounding", U"Cvalue1") <= 0) {
        step(27);
        step(22);
        step(24);
        step(26);
    } else {
        step(17);
        step(23);
        step(31);
        if (compareVariables(U"taxable_pay_pre_rounding", U"Cvalue2") <= 0) {
            step(27);
            step(22);
            step(24);
            step(29);
        } else {
            step(28);
            step(23);
            step(25);
            step(32);
        }
    }

    write(U"round_dec_down", U"2");
    write(U"truncate_to_dec", U"4");
    step(33);
    if (compareVariables(U"tax_liability", U"max_tax_deductible") <= 0) step(34);
    if (compareVariables(U"tax_liability", U"max_tax_deductible") > 0) step(36);
}

}  // namespace levyline::engines
