#include "engines/engine.h"

#include <exception>

namespace levyline::engines {

using formula::C;
using formula::fromUtf8;
using formula::toUtf8;

Engine::Engine(std::string className, bool hasBoge, formula::MessageSink& messages)
    : className_(std::move(className)), hasBoge_(hasBoge), messages_(messages) {}

EngineSchema makeSchema(const std::vector<TextView>& variables, std::vector<Text> parameterCodes) {
    return {formula::VariableStore::prepare(variables),
            formula::Interpreter::prepareParameterCodes(std::move(parameterCodes)), nullptr};
}

EngineSchema makeSchema(const std::vector<TextView>& variables, std::vector<Text> parameterCodes,
                        formula::Generation generation, std::span<const TextView> script) {
    EngineSchema schema = makeSchema(variables, std::move(parameterCodes));
    schema.script =
        std::make_shared<const formula::PreparedScript>(generation, schema.variables, script);
    return schema;
}

void Engine::initialise(formula::Generation generation, const formula::ParameterSource* parameters,
                        const formula::TableMEdges& edges, const EngineSchema& schema) {
    interpreter_ = formula::makeInterpreter(
        generation, formula::InterpreterServices{messages_, parameters, edges});
    interpreter_->registerVariables(schema.variables);
    interpreter_->setParameterCodes(schema.parameterCodes);
    script_ = schema.script;
}

namespace {

// The registered name of a property, found without regard to case.
const Text* registeredName(const formula::Interpreter& interpreter, std::string_view property) {
    const auto index = interpreter.variableStore().findWholeName(fromUtf8(property));
    return index ? &interpreter.VariableNames()[*index] : nullptr;
}

}  // namespace

bool Engine::hasProperty(std::string_view name) const {
    return registeredName(*interpreter_, name) != nullptr;
}

bool Engine::set(std::string_view property, std::string_view value) {
    const Text* name = registeredName(*interpreter_, property);
    if (!name) return false;
    interpreter_->SetValue(*name, fromUtf8(value));
    return true;
}

std::optional<std::string> Engine::get(std::string_view property) const {
    const Text* name = registeredName(*interpreter_, property);
    if (!name) return std::nullopt;
    return toUtf8(interpreter_->GetValue(*name));
}

std::vector<std::pair<std::string, std::string>> Engine::properties() const {
    std::vector<std::pair<std::string, std::string>> out;
    const auto& names = interpreter_->VariableNames();
    const auto& values = interpreter_->VariableValues();
    for (std::size_t i = 1; i < names.size(); ++i)
        out.emplace_back(toUtf8(names[i]), toUtf8(values[i]));
    return out;
}

bool Engine::setBoge(bool value) {
    if (!hasBoge_) return false;
    boge_ = value;
    return true;
}

void Engine::Run() {
    interpreter_->SetErrorFlag(false);
    expression_.clear();
    try {
        runScript();
    } catch (const std::exception&) {
        // Nothing in the script throws but the allocator; the run then ends as a failed one.
        fail();
    }
}

void Engine::step(int n) {
    if (const formula::PreparedFormula* prepared = script_ ? script_->formula(n) : nullptr) {
        interpreter_->formulaStep(*script_, *prepared, expression_);
    } else {
        interpreter_->formulaStep(Formula(n), expression_);
    }
}

std::partial_ordering Engine::compare(TextView name, TextView literal) const {
    return C(interpreter_->valueOf(name)) <=> C(literal);
}

std::partial_ordering Engine::compareVariables(TextView left, TextView right) const {
    return C(interpreter_->valueOf(left)) <=> C(interpreter_->valueOf(right));
}

void Engine::refuse(const std::vector<Text>& figures) {
    fail();
    for (const Text& figure : figures) write(figure, U"N/A");
}

void Engine::fail() {
    interpreter_->SetErrorFlag(true);
    messages_.show(formula::FormulaMessage::ArithmeticFailure);
}

}  // namespace levyline::engines
