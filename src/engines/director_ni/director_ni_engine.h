#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engines/engine.h"

namespace levyline::engines {

// The director NI engine of a class name ("NIDClass2005" .. "NIDClass2008"), or nullptr.
std::unique_ptr<Engine> createDirectorNiEngine(std::string_view className, formula::MessageSink& messages);
std::vector<std::string> directorNiClassNames();

}  // namespace levyline::engines
