#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formula/interpreter.h"

namespace levyline::formula::testing {

inline constexpr Generation kBothGenerations[] = {Generation::First, Generation::Second};

inline std::string generationName(Generation generation) {
    return generation == Generation::First ? "first generation" : "second generation";
}

// A parameter table keyed by code and argument, both compared exactly.
class TableParameters final : public ParameterSource {
  public:
    Text GetParameter(TextView code, TextView argument) const override {
        ++calls;
        const auto found = values.find({Text(code), Text(argument)});
        return found == values.end() ? Text() : found->second;
    }
    std::map<std::pair<Text, Text>, Text> values;
    mutable int calls = 0;
};

// The draws of the tests that make their cases at random: the same cases on every run.
class Picker {
  public:
    explicit Picker(unsigned seed) : seed_(seed) {}
    // A draw below `count`.
    std::size_t operator()(std::size_t count) {
        seed_ = seed_ * 1103515245u + 12345u;
        return (seed_ >> 8) % count;
    }
    // `count` digits, drawn one by one.
    Text digits(std::size_t count) {
        Text out;
        for (std::size_t i = 0; i < count; ++i) out.push_back(U'0' + (*this)(10));
        return out;
    }

  private:
    unsigned seed_;
};

// An interpreter of one generation with a recording message sink and a parameter table.
struct Harness {
    explicit Harness(Generation generation, TableMEdges edges = kTableMEdgesNone)
        : interpreter(
              makeInterpreter(generation, InterpreterServices{messages, &parameters, edges})) {
        interpreter->ClearVariables();
    }

    // Registers each name (in order) with its value.
    Harness& with(std::initializer_list<std::pair<const char32_t*, const char32_t*>> variables) {
        for (const auto& [name, value] : variables) interpreter->AddVariable(name);
        for (const auto& [name, value] : variables) interpreter->SetValue(name, value);
        return *this;
    }
    Harness& codes(std::vector<Text> parameterCodes) {
        parameterCodes.insert(parameterCodes.begin(), Text());
        interpreter->setParameterCodes(std::move(parameterCodes));
        return *this;
    }
    // One formula step with a fresh expression variable, as an engine's Run does it.
    void step(TextView formula) {
        Text expression;
        interpreter->formulaStep(formula, expression);
    }
    Text value(TextView name) const { return interpreter->GetValue(name); }
    std::size_t messageCount(FormulaMessage kind) const {
        std::size_t count = 0;
        for (const auto message : messages.messages) count += message == kind ? 1 : 0;
        return count;
    }

    RecordingMessageSink messages;
    TableParameters parameters;
    std::unique_ptr<Interpreter> interpreter;
};

inline std::string show(TextView text) {
    return toUtf8(text);
}

}  // namespace levyline::formula::testing

namespace levyline::formula {
// Readable texts in test failure messages.
inline void PrintTo(const Text& text, std::ostream* out) {
    *out << '"' << toUtf8(text) << '"';
}
}  // namespace levyline::formula
