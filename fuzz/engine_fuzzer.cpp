// Creates any engine class by name, sets arbitrary property texts and runs it.
// Input: the first line is a class name ("TaxClass2008"); any other first line picks the class
// by its first byte. Every further line is NAME=VALUE: "Boge=True" sets the Boge flag, "#N=VALUE"
// sets the class's property number N (in registration order, counted round), and any other
// name sets the property of that name when the class has one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engines/engine.h"
#include "formula/messages.h"

namespace {

using namespace levyline;

// Each run stays well under a second: engines evaluate a few dozen formulas, but over long
// digit strings every step costs more.
constexpr std::size_t kMaxInput = 4096;
constexpr std::size_t kMaxProperties = 64;
constexpr std::size_t kMaxValue = 256;

// Reads each message text, as the program's message boxes do.
class TextSink final : public formula::MessageSink {
  public:
    void show(formula::FormulaMessage message) override {
        characters += formula::messageText(message).size();
    }
    std::size_t characters = 0;
};

struct EngineClass {
    std::string name;
    std::vector<std::string> properties;  // in registration order
};

const std::vector<EngineClass>& engineClasses() {
    static const std::vector<EngineClass> classes = [] {
        std::vector<EngineClass> all;
        formula::NullMessageSink messages;
        for (const std::string& name : engines::engineClassNames()) {
            EngineClass engineClass{name, {}};
            const auto engine = engines::createEngine(name, messages);
            for (const auto& [property, value] : engine->properties())
                engineClass.properties.push_back(property);
            all.push_back(std::move(engineClass));
        }
        return all;
    }();
    return classes;
}

// "#12" as a property number; anything else is no number.
bool propertyNumber(std::string_view name, std::size_t& number) {
    if (name.size() < 2 || name.size() > 6 || name.front() != '#') return false;
    number = 0;
    for (const char c : name.substr(1)) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

bool isTrue(std::string_view value) {
    return value == "True" || value == "true" || value == "1" || value == "Y";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto& classes = engineClasses();

    std::size_t lineEnd = input.find('\n');
    const std::string_view first = input.substr(0, lineEnd);
    const EngineClass* chosen =
        &classes[static_cast<unsigned char>(first.front()) % classes.size()];
    for (const EngineClass& engineClass : classes)
        if (first == engineClass.name) chosen = &engineClass;

    TextSink messages;
    const auto engine = engines::createEngine(chosen->name, messages);
    if (!engine) __builtin_trap();  // every listed class must be creatable by its name

    std::size_t count = 0;
    while (lineEnd != std::string_view::npos && count < kMaxProperties) {
        const std::size_t start = lineEnd + 1;
        lineEnd = input.find('\n', start);
        const std::string_view line = input.substr(
            start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        ++count;
        const std::string_view name = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1).substr(0, kMaxValue);
        std::size_t number = 0;
        if (name == "Boge") {
            engine->setBoge(isTrue(value));
        } else if (propertyNumber(name, number) && !chosen->properties.empty()) {
            engine->set(chosen->properties[number % chosen->properties.size()], value);
        } else {
            engine->set(name, value);
        }
    }

    engine->Run();
    std::size_t characters = 0;
    for (const auto& [name, value] : engine->properties()) characters += value.size();
    (void)engine->interpreter().ErrorFlag();
    (void)characters;
    return 0;
}
