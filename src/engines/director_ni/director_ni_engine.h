#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engines/engine.h"
#include "engines/ni/ni_tables.h"

namespace levyline::engines {

// What tells the four director NI classes apart: the tax year's rates, limits and monthly table
// edges, the interpreter generation and whether the class has `Boge`.
struct DirectorNiYear {
    std::string_view className;
    formula::Generation generation;
    bool hasBoge;
    const NiYearTable& table;
};

extern const DirectorNiYear kNIDClass2005;
extern const DirectorNiYear kNIDClass2006;
extern const DirectorNiYear kNIDClass2007;
extern const DirectorNiYear kNIDClass2008;

// Class 1 NI of a company director over the director's earnings period: the whole tax year (its
// annual limits, or a month's share of them), or a number of weeks pro rata for a director
// appointed during the year; exact or table method; up to three NI categories charged in turn
// over the same period, through the 35 formulas of the director script.
class DirectorNiEngine final : public Engine {
  public:
    DirectorNiEngine(const DirectorNiYear& year, formula::MessageSink& messages);

    // Formula n of the director script (1 to 35), or the empty text; the same in every year.
    static TextView scriptFormula(int n);

  private:
    void runScript() override;
    TextView Formula(int n) const override { return scriptFormula(n); }
    void proRataPeriod();
    void wholeYearPeriod();
    int categoryCount() const;
    bool inputsUsable(int count) const;
    void chargeCategory(int pass);
    void nextCategory(int pass);
    void contributionStep(bool rates, int n);

    const DirectorNiYear& year_;
    NiParameters parameters_;
};

// The director NI engine of a class name ("NIDClass2005" .. "NIDClass2008"), or nullptr.
std::unique_ptr<Engine> createDirectorNiEngine(std::string_view className,
                                               formula::MessageSink& messages);
std::vector<std::string> directorNiClassNames();

}  // namespace levyline::engines
