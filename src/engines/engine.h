#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formula/interpreter.h"

namespace levyline::engines {

using formula::Text;
using formula::TextView;

// What every engine of a class registers: its variables in order and its parameter codes, and
// its script read for those variables, prepared once and shared by the class's engines.
struct EngineSchema {
    std::shared_ptr<const formula::VariableStore::Names> variables;
    std::shared_ptr<const formula::ParameterCodeList> parameterCodes;
    std::shared_ptr<const formula::PreparedScript> script;  // none: every step reads its text
};
EngineSchema makeSchema(const std::vector<TextView>& variables, std::vector<Text> parameterCodes);
// The same with the class's script, formula n at n - 1, for an interpreter of `generation`.
EngineSchema makeSchema(const std::vector<TextView>& variables, std::vector<Text> parameterCodes,
                        formula::Generation generation, std::span<const TextView> script);

// A calculation engine: a variable store reached by member name, a numbered formula script and
// `Run`. The payslip calculation creates one engine of each family for every calculation, writes
// its inputs by property name, calls Run once, reads the results by name and drops it.
class Engine {
  public:
    virtual ~Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const std::string& className() const { return className_; }

    // Properties by name, without regard to letter case ("Frequency" is the variable
    // "frequency"). Values are texts, stored exactly as they arrive. A name that is not a
    // property of the class is refused: set answers false, get nullopt.
    bool hasProperty(std::string_view name) const;
    bool set(std::string_view property, std::string_view value);
    std::optional<std::string> get(std::string_view property) const;
    // The same without UTF-8 in between. A text is stored as given: the same as set with its
    // UTF-8 for every text of Unicode characters (no code in U+D800..U+DFFF or past U+10FFFF).
    bool set(std::string_view property, TextView value);
    // UTF-16 (a QString's characters): the same as set with QString::toStdString() of it, a
    // surrogate without its partner stored as "?" as that conversion writes it.
    bool set(std::string_view property, std::u16string_view value);
    // The value as stored: fromUtf8 of get's text for every value of Unicode characters, which
    // is every value that is all ASCII.
    std::optional<Text> getText(std::string_view property) const;
    // Every property with its value, in registration order.
    std::vector<std::pair<std::string, std::string>> properties() const;

    // Parameters taken as at the first day of the tax year; only some classes have it.
    bool hasBoge() const { return hasBoge_; }
    bool Boge() const { return boge_; }
    // False (and nothing changed) on a class without Boge.
    bool setBoge(bool value);

    // Evaluates the engine's script over its variables. Failures take the interpreter's path:
    // a message and "N/A" in the failing step's target and every later one.
    void Run();

    // The engine's interpreter: its public operations are members of every engine class.
    formula::Interpreter& interpreter() { return *interpreter_; }
    const formula::Interpreter& interpreter() const { return *interpreter_; }

  protected:
    Engine(std::string className, bool hasBoge, formula::MessageSink& messages);

    // Creates the interpreter, registers the variables in order and fills the parameter codes
    // (element 0 empty). Called once from the derived class's constructor.
    void initialise(formula::Generation generation, const formula::ParameterSource* parameters,
                    const formula::TableMEdges& edges, const EngineSchema& schema);

    virtual void runScript() = 0;
    // The text of formula n of the script, or the empty text outside it.
    virtual TextView Formula(int n) const = 0;

    // --- What Run is made of ------------------------------------------------------------------
    // One formula step of formula n.
    void step(int n);
    // The value as stored, until the next store to the variable.
    TextView value(TextView name) const { return interpreter_->valueOf(name); }
    void write(TextView name, TextView text) { interpreter_->SetValue(name, text); }
    // A test of Run: the variable's value against a literal, both through C.
    std::partial_ordering compare(TextView name, TextView literal) const;
    // The same against another variable's value.
    std::partial_ordering compareVariables(TextView left, TextView right) const;
    bool is(TextView name, TextView literal) const { return compare(name, literal) == 0; }
    // Marks the whole Run as failed, as a failed arithmetic step does.
    void fail();
    // Inputs the run cannot use: it fails with one message and every figure it would have given
    // reads "N/A".
    void refuse(const std::vector<Text>& figures);

  private:
    std::string className_;
    bool hasBoge_;
    bool boge_ = false;
    formula::MessageSink& messages_;
    std::unique_ptr<formula::Interpreter> interpreter_;
    std::shared_ptr<const formula::PreparedScript> script_;
    Text expression_;  // Run's one expression variable
};

// The engine of a class by its name ("TaxClass2008", ...), or nullptr for an unknown name.
std::unique_ptr<Engine> createEngine(std::string_view className, formula::MessageSink& messages);
// Every class name createEngine knows.
std::vector<std::string> engineClassNames();

}  // namespace levyline::engines
