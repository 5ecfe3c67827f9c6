#pragma once

#include <memory>
#include <string_view>

#include "engines/engine.h"

namespace levyline::engines {

// What tells the four income tax classes apart: their tax year, how many rows of the PAYE table
// they hold, the interpreter generation and the first day of the year as `Boge` gives it.
struct IncomeTaxYear {
    std::string_view className;
    int firstCalendarYear;  // 2008 for 2008-09
    formula::Generation generation;
    std::size_t tableRows;
    TextView yearStartText;
};

extern const IncomeTaxYear kTaxClass2005;
extern const IncomeTaxYear kTaxClass2006;
extern const IncomeTaxYear kTaxClass2007;
extern const IncomeTaxYear kTaxClass2008;

// PAYE income tax for one pay period: the tax code split, free pay by the 500 rule, K codes and
// the overriding limit, the bands, the BR and D codes, on the cumulative or the week 1/month 1
// basis, all through the 44 formulas of the tax script.
class IncomeTaxEngine final : public Engine {
  public:
    IncomeTaxEngine(const IncomeTaxYear& year, formula::MessageSink& messages);

    // Formula n of the tax script (1 to 44), or the empty text.
    static TextView scriptFormula(int n);

  private:
    class Parameters final : public formula::ParameterSource {
      public:
        Parameters(const IncomeTaxEngine& engine, const IncomeTaxYear& year)
            : engine_(engine), year_(year) {}
        Text GetParameter(TextView code, TextView date) const override;
        void writeParameter(TextView code, TextView date, Text& out) const override;

      private:
        const IncomeTaxEngine& engine_;
        const IncomeTaxYear& year_;
    };

    void runScript() override;
    TextView Formula(int n) const override { return scriptFormula(n); }
    void rateByG();
    bool payslipDateInTaxYear() const;

    const IncomeTaxYear& year_;
    Parameters parameters_;
};

}  // namespace levyline::engines
