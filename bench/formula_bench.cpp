// One formula step of a typical script formula in each generation: two variables, a parameter
// call, two bracket groups and a rule, over a store and code list of an engine's size.

#include <benchmark/benchmark.h>

#include <string>

#include "formula/interpreter.h"

namespace {

using namespace levyline::formula;

class Rates final : public ParameterSource {
  public:
    Text GetParameter(TextView code, TextView argument) const override {
        if (code == U"EE_B" && argument == U"A") return U"11";
        if (code.starts_with(U"C1_")) return U"34800";
        return Text();
    }
};

struct Engine {
    NullMessageSink messages;
    Rates rates;
    std::unique_ptr<Interpreter> interpreter;

    Engine(Generation generation, std::size_t variableCount, std::vector<Text> codes) {
        interpreter =
            makeInterpreter(generation, InterpreterServices{messages, &rates, kTableMEdges2008});
        interpreter->ClearVariables();
        for (std::size_t i = 0; i < variableCount; ++i)
            interpreter->AddVariable(fromAscii("Variable_" + std::to_string(i)));
        for (const auto* name :
             {U"Stage_2_result", U"NI_Category", U"Stage_7_result", U"truncate_to_dec",
              U"payslip_date", U"period_number", U"frequency_factor", U"threshold_1", U"RefYear"})
            interpreter->AddVariable(name);
        interpreter->setParameterCodes(std::move(codes));
        interpreter->SetValue(U"Stage_2_result", U"1234.56");
        interpreter->SetValue(U"NI_Category", U"A");
        interpreter->SetValue(U"truncate_to_dec", U"3");
        interpreter->SetValue(U"payslip_date", U"20/05/2008");
        interpreter->SetValue(U"period_number", U"2");
        interpreter->SetValue(U"frequency_factor", U"12");
        interpreter->SetValue(U"RefYear", U"08/09");
    }
};

std::vector<Text> niCodes() {
    return {U"",     U"EE_D", U"EE_C", U"EE_B", U"EE_A", U"ER_D",
            U"ER_C", U"ER_B", U"ER_A", U"LEL",  U"ET",   U"UEL"};
}

std::vector<Text> taxCodes() {
    std::vector<Text> codes{U""};
    for (const auto* stem : {U"B1", U"B2", U"C1", U"C2", U"K1", U"K2", U"R1", U"R2", U"R3", U"G",
                             U"M", U"SK1", U"SK2", U"SR1", U"SR2", U"SR3", U"G1", U"M1"})
        for (const auto* year :
             {U"_0001", U"_0102", U"_0203", U"_0405", U"_0506", U"_0607", U"_0708", U"_0809"})
            codes.push_back(Text(stem) + year);
    return codes;
}

void runStep(benchmark::State& state, Generation generation, std::size_t variables,
             std::vector<Text> codes, const char32_t* formula) {
    Engine engine(generation, variables, std::move(codes));
    Text expression;
    for (auto _ : state) {
        engine.interpreter->SetErrorFlag(false);
        engine.interpreter->formulaStep(formula, expression);
        benchmark::DoNotOptimize(expression);
    }
}

constexpr const char32_t* kNiFormula =
    U"(({Stage_2_result}×EE_B({NI_Category})%)t)r={Stage_7_result}";
constexpr const char32_t* kTaxFormula =
    U"(C1_XXXX({payslip_date})×{period_number}/{frequency_factor})t={threshold_1}";

void BM_NiFormulaFirstGeneration(benchmark::State& state) {
    runStep(state, Generation::First, 72, niCodes(), kNiFormula);
}
void BM_NiFormulaSecondGeneration(benchmark::State& state) {
    runStep(state, Generation::Second, 72, niCodes(), kNiFormula);
}
void BM_TaxFormulaFirstGeneration(benchmark::State& state) {
    runStep(state, Generation::First, 53, taxCodes(), kTaxFormula);
}
void BM_TaxFormulaSecondGeneration(benchmark::State& state) {
    runStep(state, Generation::Second, 53, taxCodes(), kTaxFormula);
}

// The reduction of a long text of many groups, such as a tax year of junk put in for every
// "XXXX" makes: the time should grow with the length of the text, not its square.
void BM_ReductionOfManyGroupsSecondGeneration(benchmark::State& state) {
    NullMessageSink messages;
    SecondGenerationInterpreter interpreter(InterpreterServices{messages});
    Text text = U"(";
    for (std::int64_t group = 0; group < state.range(0); ++group) text += U"(1)+(2×3)t+";
    text += U"1)";
    Text out;
    for (auto _ : state) {
        out = interpreter.Calculate(text);
        benchmark::DoNotOptimize(out);
    }
    state.SetComplexityN(state.range(0));
}

// A ")" with no "(" before it, followed by groups that each hold the text before it: every pass
// replaces one of them, and should not read the whole text again to find it.
void BM_ReductionOfGroupsLikeTheTextBeforeAnUnopenedBracketSecondGeneration(
    benchmark::State& state) {
    NullMessageSink messages;
    SecondGenerationInterpreter interpreter(InterpreterServices{messages});
    // The "[" makes the bracket counts agree without opening a group.
    Text text = U"1)[";
    for (std::int64_t group = 0; group < state.range(0); ++group) text += U"(1)";
    Text out;
    for (auto _ : state) {
        out = interpreter.Calculate(text);
        benchmark::DoNotOptimize(out);
    }
    state.counters["characters"] = static_cast<double>(text.size());
    state.SetComplexityN(state.range(0));
}

// The same with the groups inside one another, the text before the ")" long and a rule after
// each ")": every pass puts in the group's value, and what stands around it makes the group once
// more for the next pass.
void BM_ReductionOfNestedGroupsLikeTheTextBeforeAnUnopenedBracketSecondGeneration(
    benchmark::State& state) {
    NullMessageSink messages;
    SecondGenerationInterpreter interpreter(InterpreterServices{messages});
    const auto count = static_cast<std::size_t>(state.range(0));
    const Text group = Text(count, U'1') + U"t";  // worth the digits alone
    Text text = group + U")[" + Text(count, U'(') + group + U")";
    for (std::size_t i = 1; i < count; ++i) text += U"t)";
    Text out;
    for (auto _ : state) {
        out = interpreter.Calculate(text);
        benchmark::DoNotOptimize(out);
    }
    state.counters["characters"] = static_cast<double>(text.size());
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_NiFormulaFirstGeneration);
BENCHMARK(BM_NiFormulaSecondGeneration);
BENCHMARK(BM_TaxFormulaFirstGeneration);
BENCHMARK(BM_TaxFormulaSecondGeneration);
BENCHMARK(BM_ReductionOfManyGroupsSecondGeneration)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Complexity();
BENCHMARK(BM_ReductionOfGroupsLikeTheTextBeforeAnUnopenedBracketSecondGeneration)
    ->RangeMultiplier(4)
    ->Range(1024, 131072)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ReductionOfNestedGroupsLikeTheTextBeforeAnUnopenedBracketSecondGeneration)
    ->RangeMultiplier(4)
    ->Range(1024, 65536)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
