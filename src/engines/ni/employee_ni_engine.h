#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engines/engine.h"
#include "engines/ni/ni_tables.h"

namespace levyline::engines {

// What tells the four employee NI classes apart: the tax year's rates and limits (which also give
// the two monthly table bases of the script), the interpreter generation and whether the class
// has `Boge`.
struct EmployeeNiYear {
    std::string_view className;
    formula::Generation generation;
    bool hasBoge;
    const NiYearTable& table;
};

extern const EmployeeNiYear kNIClass2005;
extern const EmployeeNiYear kNIClass2006;
extern const EmployeeNiYear kNIClass2007;
extern const EmployeeNiYear kNIClass2008;

// Class 1 NI of one employee for one pay period: the earnings in the LEL, ET and UEL bands (P11
// columns 1a to 1c), the employee's and employer's contributions with the contracted-out rebates
// (1d, 1e, Stage_7_result, Stage_8_result, Stage_10_result), on the exact percentage method or
// the table method, through the 29 formulas of the NI script.
class EmployeeNiEngine final : public Engine {
  public:
    EmployeeNiEngine(const EmployeeNiYear& year, formula::MessageSink& messages);

    // Formula n of the year's script (1 to 29), or the empty text.
    static TextView scriptFormula(const EmployeeNiYear& year, int n);

  private:
    void runScript() override;
    TextView Formula(int n) const override { return scriptFormula(year_, n); }
    void monthlyTableBand();

    const EmployeeNiYear& year_;
    NiParameters parameters_;
};

// The employee NI engine of a class name ("NIClass2005" .. "NIClass2008"), or nullptr.
std::unique_ptr<Engine> createEmployeeNiEngine(std::string_view className,
                                               formula::MessageSink& messages);
std::vector<std::string> employeeNiClassNames();

}  // namespace levyline::engines
