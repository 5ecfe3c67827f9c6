// One payslip's income tax as the payslip calculation does it: create the engine of the tax
// year, write the inputs by property name, Run, read the tax due. The engine is created afresh
// for every calculation, so creation is part of the figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engines/engine.h"

namespace {

using levyline::engines::createEngine;

struct Year {
    const char* className;
    const char* refYear;
    const char* payslipDate;  // a month into the year, after the 18 May figures apply
};

const Year kYears[] = {
    {"TaxClass2005", "05/06", "30/06/2005"},
    {"TaxClass2006", "06/07", "30/06/2006"},
    {"TaxClass2007", "07/08", "30/06/2007"},
    {"TaxClass2008", "08/09", "30/06/2008"},
};

void runPayslip(benchmark::State& state, const Year& year, const char* taxCode) {
    levyline::formula::NullMessageSink messages;
    const std::vector<std::pair<const char*, const char*>> inputs = {
        {"RefYear", year.refYear},
        {"payslip_date", year.payslipDate},
        {"tax_code", taxCode},
        {"Frequency", "M"},
        {"cumulative", "Y"},
        {"period_number", "0"},
        {"pay_for_period", "2000"},
        {"pay_to_date", "4000"},
        {"tax_liability_year_to_date", "700"},
    };
    for (auto _ : state) {
        auto engine = createEngine(year.className, messages);
        for (const auto& [name, value] : inputs) engine->set(name, value);
        engine->Run();
        auto taxDue = engine->get("tax_due");
        benchmark::DoNotOptimize(taxDue);
    }
}

// Creation alone, to tell its share from that of Run.
void createOnly(benchmark::State& state, const Year& year) {
    levyline::formula::NullMessageSink messages;
    for (auto _ : state) {
        auto engine = createEngine(year.className, messages);
        benchmark::DoNotOptimize(engine.get());
    }
}

// A tax year of junk that holds "XXXX" itself, as no caller should send: each "XXXX" of a text
// takes the whole of it, and a value that holds it would take it again in the next formula,
// where the step fails instead. The counter gives the longest value the run leaves.
void runWithJunkTaxYear(benchmark::State& state) {
    levyline::formula::NullMessageSink messages;
    std::string refYear;
    for (std::int64_t i = 0; i < state.range(0); ++i) refYear += "XXXX(1+";
    std::size_t longest = 0;
    for (auto _ : state) {
        auto engine = createEngine("TaxClass2008", messages);
        engine->set("RefYear", refYear);
        engine->set("payslip_date", "30/06/2008");
        engine->set("tax_code", "543L");
        engine->set("Frequency", "M");
        engine->set("cumulative", "Y");
        engine->set("pay_for_period", "2000");
        engine->set("pay_to_date", "4000");
        engine->Run();
        longest = 0;
        for (const auto& [name, value] : engine->properties())
            longest = std::max(longest, value.size());
    }
    state.counters["characters"] = static_cast<double>(refYear.size());
    state.counters["longest value"] = static_cast<double>(longest);
    state.SetComplexityN(state.range(0));
}

void registerAll() {
    benchmark::RegisterBenchmark("IncomeTaxRun/TaxClass2008/JunkTaxYear", runWithJunkTaxYear)
        ->RangeMultiplier(2)
        ->Range(256, 2048)
        ->Arg(2286)  // 16,002 characters
        ->Unit(benchmark::kMillisecond)
        ->Complexity();
    for (const auto& year : kYears) {
        for (const char* code : {"543L", "K453"}) {
            benchmark::RegisterBenchmark(
                (std::string("IncomeTaxRun/") + year.className + "/" + code).c_str(),
                [&year, code](benchmark::State& state) { runPayslip(state, year, code); })
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark((std::string("IncomeTaxCreate/") + year.className).c_str(),
                                     [&year](benchmark::State& state) { createOnly(state, year); })
            ->Unit(benchmark::kMicrosecond);
    }
}

const bool registered = (registerAll(), true);

}  // namespace
