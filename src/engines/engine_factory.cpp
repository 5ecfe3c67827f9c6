/*
 * Finds the engine of a class name by trying the four income tax years first, then the employee NI
 * factory, then the director NI factory; engineClassNames lists the names in that same order.
 */
#include "engines/director_ni/director_ni_engine.h"
#include "engines/engine.h"
#include "engines/income_tax/income_tax_engine.h"
#include "engines/ni/employee_ni_engine.h"

namespace levyline::engines {

namespace {

const IncomeTaxYear* const kIncomeTaxYears[] = {&kTaxClass2005, &kTaxClass2006, &kTaxClass2007,
                                                &kTaxClass2008};

}  // namespace

std::unique_ptr<Engine> createEngine(std::string_view className, formula::MessageSink& messages) {
    // Class names match exactly, letter case included, unlike property names.
    for (const IncomeTaxYear* year : kIncomeTaxYears)
        if (year->className == className) return std::make_unique<IncomeTaxEngine>(*year, messages);
    // A null answer falls through, so a name none of the three factories knows gives nullptr.
    if (auto engine = createEmployeeNiEngine(className, messages)) return engine;
    return createDirectorNiEngine(className, messages);
}

std::vector<std::string> engineClassNames() {
    std::vector<std::string> names;
    for (const IncomeTaxYear* year : kIncomeTaxYears) names.emplace_back(year->className);
    for (auto& name : employeeNiClassNames()) names.push_back(std::move(name));
    for (auto& name : directorNiClassNames()) names.push_back(std::move(name));
    return names;
}

}  // namespace levyline::engines
