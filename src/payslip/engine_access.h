#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <QString>

#include "formula/text.h"
#include "payslip/formula_text.h"
#include "payslip/services.h"

namespace levyline::payslip {

// One calculation engine as the payslip reaches it: by member name only. Values cross as texts;
// a member never set reads "0", an unknown member the empty text.
class CalcEngine {
  public:
    virtual ~CalcEngine() = default;
    virtual void set(std::string_view member, const QString& value) = 0;
    virtual QString get(std::string_view member) const = 0;
    // The same in the engines' own texts, with no payslip text made between: setText(member, t)
    // is set(member, payslipText(t)) and getText(member) is formulaText(get(member)).
    virtual void setText(std::string_view member, formula::TextView value) {
        set(member, payslipText(value));
    }
    virtual formula::Text getText(std::string_view member) const {
        return formulaText(get(member));
    }
    // Parameters as at the first day of the tax year (only some classes take it).
    virtual void setBoge(bool value) = 0;
    virtual void Run() = 0;
    // Whether the last Run failed in one of its formula steps.
    virtual bool failed() const = 0;
};

// Creates the engine of a class ("TaxClass2008", "NIClass2008", "NIDClass2008", ...); nullptr
// for a class it does not know.
class EngineFactory {
  public:
    virtual ~EngineFactory() = default;
    virtual std::unique_ptr<CalcEngine> create(const std::string& className) = 0;
};

// The program's engines. Their formula messages go to `messages` with their own texts.
class StandardEngineFactory final : public EngineFactory {
  public:
    explicit StandardEngineFactory(Messages& messages);
    ~StandardEngineFactory() override;
    std::unique_ptr<CalcEngine> create(const std::string& className) override;

  private:
    class Sink;
    std::unique_ptr<Sink> sink_;
};

}  // namespace levyline::payslip
