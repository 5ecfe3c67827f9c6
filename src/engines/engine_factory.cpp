#include "engines/engine.h"
#include "engines/income_tax/income_tax_engine.h"

namespace levyline::engines {

namespace {

const IncomeTaxYear* const kIncomeTaxYears[] = {&kTaxClass2005, &kTaxClass2006, &kTaxClass2007,
                                                &kTaxClass2008};

}  // namespace

std::unique_ptr<Engine> createEngine(std::string_view className, formula::MessageSink& messages) {
    for (const IncomeTaxYear* year : kIncomeTaxYears)
        if (year->className == className) return std::make_unique<IncomeTaxEngine>(*year, messages);
    return nullptr;
}

std::vector<std::string> engineClassNames() {
    std::vector<std::string> names;
    for (const IncomeTaxYear* year : kIncomeTaxYears) names.emplace_back(year->className);
    return names;
}

}  // namespace levyline::engines
