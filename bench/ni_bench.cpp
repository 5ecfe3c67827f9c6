// One NI calculation as the payslip calculation makes it: a new engine of the year's class, its
// inputs written by name, Run once and the results read back. Employee NI on weekly pay between
// the ET and the UEL under the table method (the longest path: banding, both passes and the
// midpoint), and director NI on a month's share of the limits under the table method.

#include <benchmark/benchmark.h>

#include <string>

#include "engines/director_ni/director_ni_engine.h"
#include "engines/ni/employee_ni_engine.h"

namespace {

using namespace levyline::engines;

const char* const kEmployeeClasses[] = {"NIClass2005", "NIClass2006", "NIClass2007", "NIClass2008"};
const char* const kDirectorClasses[] = {"NIDClass2005", "NIDClass2006", "NIDClass2007",
                                        "NIDClass2008"};

void EmployeeNiRun(benchmark::State& state) {
    const char* className = kEmployeeClasses[state.range(0)];
    levyline::formula::NullMessageSink messages;
    for (auto _ : state) {
        auto engine = createEmployeeNiEngine(className, messages);
        engine->set("IsTable", "Y");
        engine->set("NI_Category", "D");
        engine->set("Frequency", "W");
        engine->set("Gross_Pay_for_NI_purposes", "432.75");
        engine->Run();
        benchmark::DoNotOptimize(engine->get("D_1d"));
        benchmark::DoNotOptimize(engine->get("Stage_10_result"));
    }
    state.SetLabel(className);
}
BENCHMARK(EmployeeNiRun)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void DirectorNiRun(benchmark::State& state) {
    const char* className = kDirectorClasses[state.range(0)];
    levyline::formula::NullMessageSink messages;
    for (auto _ : state) {
        auto engine = createDirectorNiEngine(className, messages);
        engine->set("IsTable", "Y");
        engine->set("NI_Category_1", "D");
        engine->set("Frequency", "M");
        engine->set("Gross_Pay_for_NI_purposes_1", "1234.56");
        engine->set("cat_count", "1");
        engine->set("weeks_as_director", "0");
        engine->Run();
        benchmark::DoNotOptimize(engine->get("D_1d"));
        benchmark::DoNotOptimize(engine->get("Stage_10_result"));
    }
    state.SetLabel(className);
}
BENCHMARK(DirectorNiRun)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Two categories in one period: the longest director path.
void DirectorNiTwoCategories(benchmark::State& state) {
    const char* className = kDirectorClasses[state.range(0)];
    levyline::formula::NullMessageSink messages;
    for (auto _ : state) {
        auto engine = createDirectorNiEngine(className, messages);
        engine->set("IsTable", "N");
        engine->set("NI_Category_1", "A");
        engine->set("Gross_Pay_for_NI_purposes_1", "30000");
        engine->set("NI_Category_2", "D");
        engine->set("Gross_Pay_for_NI_purposes_2", "15000");
        engine->set("annual_basis", "Y");
        engine->set("cat_count", "2");
        engine->set("weeks_as_director", "0");
        engine->Run();
        benchmark::DoNotOptimize(engine->get("D_1d"));
    }
    state.SetLabel(className);
}
BENCHMARK(DirectorNiTwoCategories)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
