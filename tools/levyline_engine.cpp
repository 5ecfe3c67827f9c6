// levyline-engine: creates an engine by its class name, sets its properties, runs it and prints
// every variable as NAME=VALUE in registration order, then each message raised as
// "message: TEXT".
//
//   levyline-engine TaxClass2008 tax_code=543L Frequency=M payslip_date=06/05/2008
//   pay_for_period=2000 levyline-engine TaxClass2007 Boge=True ...

#include <iostream>
#include <string>
#include <string_view>

#include "engines/engine.h"

namespace {

int usage(std::string_view problem) {
    std::cerr << "levyline-engine: " << problem << "\n"
              << "usage: levyline-engine CLASS [Boge=True] NAME=VALUE...\n"
              << "classes:";
    for (const auto& name : levyline::engines::engineClassNames()) std::cerr << " " << name;
    std::cerr << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("no engine class given");
    levyline::formula::RecordingMessageSink messages;
    const auto engine = levyline::engines::createEngine(argv[1], messages);
    if (!engine) return usage("unknown engine class " + std::string(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto equals = argument.find('=');
        if (equals == std::string_view::npos)
            return usage("expected NAME=VALUE, got " + std::string(argument));
        const std::string_view name = argument.substr(0, equals);
        const std::string_view value = argument.substr(equals + 1);
        if (name == "Boge") {
            if (!engine->setBoge(value == "True" || value == "true" || value == "1"))
                return usage(std::string(argv[1]) + " has no Boge");
        } else if (!engine->set(name, value)) {
            return usage(std::string(argv[1]) + " has no property " + std::string(name));
        }
    }
    engine->Run();
    for (const auto& [name, value] : engine->properties())
        std::cout << name << "=" << value << "\n";
    for (const auto message : messages.messages)
        std::cout << "message: " << levyline::formula::messageText(message) << "\n";
    return 0;
}
