#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engines/engine.h"

namespace levyline::engines {

// The employee NI engine of a class name ("NIClass2005" .. "NIClass2008"), or nullptr.
std::unique_ptr<Engine> createEmployeeNiEngine(std::string_view className, formula::MessageSink& messages);
std::vector<std::string> employeeNiClassNames();

}  // namespace levyline::engines
