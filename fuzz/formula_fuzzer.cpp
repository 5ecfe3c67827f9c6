// Runs arbitrary formula texts and variable values through both interpreter generations, and
// checks that the formula prepared for its names steps as its text does.
// Input: the first line is the formula text; every further line is NAME=VALUE (registered in
// order, so names may repeat, be empty or hold blanks and braces).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "formula/interpreter.h"

namespace {

using namespace levyline::formula;

// Answers parameter calls with a figure that depends on the argument, and nothing for some.
class FuzzParameters final : public ParameterSource {
  public:
    Text GetParameter(TextView code, TextView argument) const override {
        if (argument.empty() || code == U"UEL") return Text();
        return numberText(static_cast<double>(argument.size() * 97 + code.size()) / 7.0);
    }
};

// The names registered after the input's own, and the parameter codes (element 0 empty).
constexpr TextView kSettingNames[] = {U"truncate_to_dec", U"round_dec_up", U"round_dec_down",
                                      U"p1Value",         U"RefYear",      U"tax_code_numeric",
                                      U"tax_code_letter", U"result"};
std::vector<Text> parameterCodes() {
    return {U"", U"LEL", U"ET", U"UEL", U"EE_A", U"K1_0809", U"SK1_0809", U"C1_0809"};
}

void runOnce(Generation generation, TextView formula,
             const std::vector<std::pair<Text, Text>>& variables) {
    NullMessageSink messages;
    FuzzParameters parameters;
    const auto interpreter =
        makeInterpreter(generation, InterpreterServices{messages, &parameters, kTableMEdges2008});
    interpreter->ClearVariables();
    for (const auto& [name, value] : variables) interpreter->AddVariable(name);
    for (const TextView name : kSettingNames) interpreter->AddVariable(name);
    interpreter->setParameterCodes(parameterCodes());
    for (const auto& [name, value] : variables) interpreter->SetValue(name, value);

    Text expression;
    interpreter->formulaStep(formula, expression);
    interpreter->formulaStep(formula, expression);  // the second step sees the first one's state
    (void)interpreter->ApplySubstitutions(formula);
    for (const auto& [name, value] : variables) {
        (void)C(value);
        for (const TextView rule :
             {U"t", U"rU", U"rD", U"rN", U"r", U"p", U"p1", U"#", U"*", U"ABS", U"INT"})
            (void)interpreter->ApplyRules(value, rule);
    }
}

// The formula prepared for the same names and codes, stepped beside its text by an interpreter
// of its own: every expression, value, message and the error flag must agree.
void runPreparedBesideText(Generation generation, TextView formula,
                           const std::vector<std::pair<Text, Text>>& variables) {
    std::vector<TextView> names;
    for (const auto& [name, value] : variables) names.push_back(name);
    names.insert(names.end(), std::begin(kSettingNames), std::end(kSettingNames));
    const auto registered = VariableStore::prepare(names);
    const auto codes = Interpreter::prepareParameterCodes(parameterCodes());
    const TextView formulas[] = {formula};
    const PreparedScript script(generation, registered, formulas, codes);

    FuzzParameters parameters;
    RecordingMessageSink textMessages;
    RecordingMessageSink preparedMessages;
    const auto text = makeInterpreter(
        generation, InterpreterServices{textMessages, &parameters, kTableMEdges2008, registered});
    const auto prepared = makeInterpreter(
        generation,
        InterpreterServices{preparedMessages, &parameters, kTableMEdges2008, registered});
    for (const auto& interpreter : {text.get(), prepared.get()}) {
        interpreter->setParameterCodes(codes);
        for (const auto& [name, value] : variables) interpreter->SetValue(name, value);
    }
    Text textExpression;
    Text preparedExpression;
    for (int step = 0; step < 2; ++step) {
        text->formulaStep(formula, textExpression);
        prepared->formulaStep(script, *script.formula(1), preparedExpression);
        if (textExpression != preparedExpression ||
            text->VariableValues() != prepared->VariableValues() ||
            textMessages.messages != preparedMessages.messages ||
            text->ErrorFlag() != prepared->ErrorFlag())
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const Text input = fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::size_t lineEnd = input.find(U'\n');
    const Text formula = input.substr(0, lineEnd);
    std::vector<std::pair<Text, Text>> variables;
    for (std::size_t start = lineEnd; start != npos && start < input.size();) {
        const std::size_t end = input.find(U'\n', start + 1);
        const TextView line =
            TextView(input).substr(start + 1, end == npos ? npos : end - start - 1);
        const std::size_t equals = line.find(U'=');
        if (equals != npos) variables.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        start = end;
    }
    runOnce(Generation::First, formula, variables);
    runOnce(Generation::Second, formula, variables);
    runPreparedBesideText(Generation::First, formula, variables);
    runPreparedBesideText(Generation::Second, formula, variables);
    return 0;
}
