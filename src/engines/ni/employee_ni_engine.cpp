#include "engines/ni/employee_ni_engine.h"

namespace levyline::engines {

std::unique_ptr<Engine> createEmployeeNiEngine(std::string_view, formula::MessageSink&) { return nullptr; }
std::vector<std::string> employeeNiClassNames() { return {}; }

}  // namespace levyline::engines
