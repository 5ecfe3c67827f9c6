#include "engines/engine.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace levyline::engines {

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
    schema.script = std::make_shared<const formula::PreparedScript>(generation, schema.variables,
                                                                    script, schema.parameterCodes);
    return schema;
}

void Engine::initialise(formula::Generation generation, const formula::ParameterSource* parameters,
                        const formula::TableMEdges& edges, const EngineSchema& schema) {
    interpreter_ = formula::makeInterpreter(
        generation, formula::InterpreterServices{messages_, parameters, edges, schema.variables});
    interpreter_->setParameterCodes(schema.parameterCodes);
    script_ = schema.script;
}

namespace {

// The entry of a property, found without regard to case; 0 for none. A name of a few ASCII
// characters, as property names are, is widened on the stack rather than into a text of its own.
std::size_t propertyEntry(const formula::Interpreter& interpreter, std::string_view property) {
    const formula::VariableStore& store = interpreter.variableStore();
    char32_t widened[64];
    if (property.size() <= std::size(widened) &&
        std::all_of(property.begin(), property.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::copy(property.begin(), property.end(), widened);
        return store.findWholeName(TextView(widened, property.size())).value_or(0);
    }
    return store.findWholeName(fromUtf8(property)).value_or(0);
}

}  // namespace

bool Engine::hasProperty(std::string_view name) const {
    return propertyEntry(*interpreter_, name) != 0;
}

namespace {

// The value of a property in each of set's encodings, stored into its entry of a clean store, or
// as the text that SetValue takes.
void storeInto(formula::VariableStore& store, std::size_t entry, std::string_view value) {
    store.setValueFromUtf8(entry, value);
}
void storeInto(formula::VariableStore& store, std::size_t entry, TextView value) {
    store.setValue(entry, value);
}
void storeInto(formula::VariableStore& store, std::size_t entry, std::u16string_view value) {
    store.setValueFromUtf16(entry, value);
}
Text textOf(std::string_view value) {
    return fromUtf8(value);
}
TextView textOf(TextView value) {
    return value;
}
Text textOf(std::u16string_view value) {
    Text text;
    formula::assignFromUtf16(text, value);
    return text;
}

// A clean store holds each name once, without blanks: the entry found for a property is the one
// that SetValue and GetValue find for its registered name, and is used as it is. Any other store
// goes by the registered name, as SetValue and GetValue do.
template <typename Value>
bool setProperty(formula::Interpreter& interpreter, std::string_view property, Value value) {
    const std::size_t entry = propertyEntry(interpreter, property);
    if (entry == 0) return false;
    formula::VariableStore& store = interpreter.variableStore();
    if (store.clean()) {
        storeInto(store, entry, value);
    } else {
        interpreter.SetValue(store.names()[entry], textOf(value));
    }
    return true;
}

}  // namespace

bool Engine::set(std::string_view property, std::string_view value) {
    return setProperty(*interpreter_, property, value);
}

bool Engine::set(std::string_view property, TextView value) {
    return setProperty(*interpreter_, property, value);
}

bool Engine::set(std::string_view property, std::u16string_view value) {
    return setProperty(*interpreter_, property, value);
}

std::optional<std::string> Engine::get(std::string_view property) const {
    const std::size_t entry = propertyEntry(*interpreter_, property);
    if (entry == 0) return std::nullopt;
    const formula::VariableStore& store = interpreter_->variableStore();
    if (store.clean()) return toUtf8(store.values()[entry]);
    return toUtf8(interpreter_->GetValue(store.names()[entry]));
}

std::optional<Text> Engine::getText(std::string_view property) const {
    const std::size_t entry = propertyEntry(*interpreter_, property);
    if (entry == 0) return std::nullopt;
    const formula::VariableStore& store = interpreter_->variableStore();
    if (store.clean()) return store.values()[entry];
    return interpreter_->GetValue(store.names()[entry]);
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
    return formula::compareC(interpreter_->valueOf(name), literal);
}

std::partial_ordering Engine::compareVariables(TextView left, TextView right) const {
    return formula::compareC(interpreter_->valueOf(left), interpreter_->valueOf(right));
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
