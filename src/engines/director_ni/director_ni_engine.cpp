#include "engines/director_ni/director_ni_engine.h"

namespace levyline::engines {

std::unique_ptr<Engine> createDirectorNiEngine(std::string_view, formula::MessageSink&) { return nullptr; }
std::vector<std::string> directorNiClassNames() { return {}; }

}  // namespace levyline::engines
