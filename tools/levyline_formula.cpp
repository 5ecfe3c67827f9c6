// levyline-formula: evaluates one formula text over NAME=VALUE variables and prints the target as
// NAME=VALUE, then each message raised as "message: TEXT", in order.
//
//   levyline-formula [--gen 1|2] [--tablem 2007|2008] NAME=VALUE... 'FORMULA'
//   levyline-formula --gen 2 a=5 b=3 '({a}-{b})×2 = {c}'      prints c=4

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "formula/interpreter.h"

namespace {

using namespace levyline::formula;

// Writes the problem and the usage line to standard error and returns 2, which main passes
// straight back as its exit status.
int usage(std::string_view problem) {
    std::cerr
        << "levyline-formula: " << problem << "\n"
        << "usage: levyline-formula [--gen 1|2] [--tablem 2007|2008] NAME=VALUE... 'FORMULA'\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Without options the second generation runs with no table M edges.
    Generation generation = Generation::Second;
    TableMEdges edges = kTableMEdgesNone;
    std::vector<std::pair<Text, Text>> variables;
    std::string formula;
    bool haveFormula = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Each option takes the next argument as its value; a missing value or one outside the
        // listed choices stops the run through usage.
        if (argument == "--gen" || argument == "--tablem") {
            if (i + 1 == argc) return usage("missing value after " + std::string(argument));
            const std::string_view value = argv[++i];
            if (argument == "--gen" && (value == "1" || value == "2")) {
                generation = value == "1" ? Generation::First : Generation::Second;
            } else if (argument == "--tablem" && (value == "2007" || value == "2008")) {
                edges = value == "2007" ? kTableMEdges2007 : kTableMEdges2008;
            } else {
                return usage("unknown value " + std::string(value) + " for " +
                             std::string(argument));
            }
        } else if (const auto equals = argument.find('=');
                   equals != std::string_view::npos && !haveFormula && i + 1 < argc) {
            // Reached only when the argument has '=', no formula has been seen and another
            // argument follows, so a last argument such as 'x=1' is still read as the formula, and
            // an '=' argument after the formula is rejected as a second formula.
            variables.emplace_back(fromUtf8(argument.substr(0, equals)),
                                   fromUtf8(argument.substr(equals + 1)));
        } else if (!haveFormula) {
            formula = argument;
            haveFormula = true;
        } else {
            return usage("more than one formula given");
        }
    }
    if (!haveFormula) return usage("no formula given");

    // Messages are kept so they can be printed after the target line.
    RecordingMessageSink messages;
    const auto interpreter =
        makeInterpreter(generation, InterpreterServices{messages, nullptr, edges});
    // Only names are added here; values are set once the target name is known and registered.
    interpreter->ClearVariables();
    for (const auto& [name, value] : variables) interpreter->AddVariable(name);

    // The target is registered too: the name the holder text spells, found as the 2008-09
    // interpreter finds it (a composed holder takes the value of its braced part).
    const Text formulaText = fromUtf8(formula);
    NullMessageSink silent;
    // The probe only finds the target name, and its silent sink keeps its messages out of the
    // output.
    SecondGenerationInterpreter probe(InterpreterServices{silent});
    for (const auto& [name, value] : variables) probe.AddVariable(name);
    for (const auto& [name, value] : variables) probe.SetValue(name, value);
    Text scratch;
    const Text target(trimBlanks(probe.RequestHolder(formulaText, scratch)));
    // An empty or "error" holder is never registered, and names match without case, so 'C' is not
    // added beside a given 'c'.
    bool known = target.empty() || target == U"error";
    for (const auto& [name, value] : variables) known = known || equalsNoCase(name, target);
    if (!known) interpreter->AddVariable(target);
    for (const auto& [name, value] : variables) interpreter->SetValue(name, value);

    Text expression;
    // The flag is cleared before the single formula step runs.
    interpreter->SetErrorFlag(false);
    interpreter->formulaStep(formulaText, expression);

    // The target line is printed even when the target is empty, followed by every recorded message
    // in order.
    std::cout << toUtf8(target) << "=" << toUtf8(interpreter->GetValue(target)) << "\n";
    for (const FormulaMessage message : messages.messages)
        std::cout << "message: " << messageText(message) << "\n";
    return 0;
}
