#pragma once

// The formula interpreter. Its reference is the text path: a step reads the formula's text as it
// stands (RequestHolder, RequestValues, SolveFormula), and whatever it works out that way is
// right by definition. The short cuts below must give exactly what the text path gives, and each
// has tests that hold it to that:
// - a prepared script finds each formula's target, references and call words once per engine
//   class (PreparedScript.EachStepDoesWhatTheStepOfItsTextDoes, and the formula fuzzer, which
//   steps every formula both ways);
// - the references of a text are replaced in one pass where the values allow it, instead of one
//   variable after another (Substitution.ReferencesGiveWhatTheLongWayGives);
// - the evaluator reads a short number as it meets it and keeps the fixed-point value of what it
//   pushes, instead of reading texts again
//   (EvaluateExpression.EveryNumberIsTakenAtTheValueItsTextReadsAs);
// - the 2008-09 reduction walks the text once for all its passes, after a ")" with no "(" before
//   it too, and works a group out again only where its pass finds other than the pass before
//   found (Faults.ReducingATextOfManyGroupsTookTimeGrowingWithTheSquareOfItsLength,
//   Reduction.BothGenerationsAgreeOnTheScripts);
// - Strip_Rools passes over the removals whose first character a group does not hold
//   (StripRools.RandomTextsLoseWhatTheRemovalsOneAfterTheOtherTakeAway);
// - a rule name is looked up in tables made from kPostfixRules at compile time
//   (the CheckForRules and ApplyRules tests);
// - the variable store finds names through hash maps
//   (VariableStore.LookupMatchesTheLiteralSearchOverGeneratedNameLists).
// Over whole engines and payslips, the differential check (tests/data/differential_golden.txt)
// holds every figure to what it was. A new short cut comes with such a test, or not at all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "formula/calendar.h"
#include "formula/interpreter_storage.h"
#include "formula/messages.h"
#include "formula/number.h"
#include "formula/postfix_rules.h"
#include "formula/text.h"
#include "formula/variable_store.h"

namespace levyline::formula {

// What an engine's parameter table answers to a parameter call: the value of `code` for the
// argument (a date, a category letter or a frequency letter), or the empty text.
class ParameterSource {
  public:
    virtual ~ParameterSource() = default;
    virtual Text GetParameter(TextView code, TextView argument) const = 0;
    // GetParameter written into `out`, reusing its storage.
    virtual void writeParameter(TextView code, TextView argument, Text& out) const {
        out = GetParameter(code, argument);
    }
};

// What the owning engine gives its interpreter.
struct InterpreterServices {
    MessageSink& messages;
    const ParameterSource* parameters = nullptr;  // none: every parameter call answers ""
    TableMEdges tableMEdges{};
    // Names registered from the start, as registerVariables registers them; none: no names.
    std::shared_ptr<const VariableStore::Names> variables = nullptr;
};

class PreparedScript;
struct PreparedFormula;

// The formula interpreter that every engine owns. One formula step turns a formula text such as
// "({tax_code_numeric} / 500)INT = {tax_code_integer}" into a value stored in its target:
// `RequestHolder` finds the target, `RequestValues` substitutes values and calls, and
// `SolveFormula` reduces the bracket groups innermost first, each strictly from left to right,
// applies the postfix rules and stores the result.
//
// Both generations share this core; the points where they differ are the virtual hooks below.
class Interpreter {
  public:
    virtual ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    Generation generation() const { return generation_; }

    // --- The variable store ---------------------------------------------------------------
    void ClearVariables() { store_.clear(); }
    void AddVariable(TextView name) { store_.add(name); }
    // The value of a registered variable, or the empty text for any other name.
    Text GetValue(TextView name) const;
    // The same without a copy: the empty text for a name that is not registered.
    TextView valueOf(TextView name) const;
    // Stores the text as given; false (and nothing stored) for a name that is not registered.
    bool SetValue(TextView name, TextView value);
    const std::vector<Text>& VariableNames() const { return store_.names(); }
    const VariableStore& variableStore() const { return store_; }
    VariableStore& variableStore() { return store_; }
    const std::vector<Text>& VariableValues() const { return store_.values(); }
    // Every registered entry's name, wherever it occurs in its exact case, is replaced by the
    // entry's value until it no longer occurs. Nothing in the engines calls it.
    Text ApplySubstitutions(TextView text) const;

    // Registers prepared names in one go (an engine class's names, shared by its engines).
    void registerVariables(std::shared_ptr<const VariableStore::Names> names) {
        store_.adopt(std::move(names));
    }

    static std::shared_ptr<const ParameterCodeList> prepareParameterCodes(std::vector<Text> codes);
    void setParameterCodes(std::vector<Text> codes) {
        setParameterCodes(prepareParameterCodes(std::move(codes)));
    }
    void setParameterCodes(std::shared_ptr<const ParameterCodeList> codes) {
        parameterCodes_ = std::move(codes);
    }
    const std::vector<Text>& ParameterCodes() const { return parameterCodes_->codes; }
    const ParameterCodeList& parameterCodeList() const { return *parameterCodes_; }

    // --- One formula step -----------------------------------------------------------------
    // RequestHolder, RequestValues and SolveFormula, in this order; `expression` is the one
    // expression variable that the engine's Run keeps for all of its steps.
    void formulaStep(TextView formula, Text& expression);
    // The same step of a formula of a script prepared for this interpreter's class; a script
    // prepared for other names or another generation is read as text.
    void formulaStep(const PreparedScript& script, const PreparedFormula& formula,
                     Text& expression);
    Text RequestHolder(TextView formula, Text& expression);
    Text RequestValues(TextView expression);
    void SolveFormula(TextView expression, TextView holder);
    Text Calculate(TextView expression);
    bool CheckBrackets(TextView text);
    virtual Text DecompialFormula(Text& formula) = 0;

    // --- The evaluator ----------------------------------------------------------------------
    Text EvaluateExpression(TextView expression);
    void DoSum();
    void ResetAll();
    void Reset();
    const EvaluatorState& state() const {
        writeOperandTexts();
        return state_;
    }
    bool ErrorFlag() const { return state_.ErrorFlag; }
    void SetErrorFlag(bool set) { state_.ErrorFlag = set; }

    // --- Postfix rules ----------------------------------------------------------------------
    // Whether the text names a rule exactly; the rules are those of kPostfixRules.
    static bool CheckForRules(TextView text) { return ruleKind(text) != RuleKind::None; }
    static Text Strip_Rools(TextView text);
    Text ApplyRules(TextView value, TextView rule);
    Text Truncate(TextView TruncateMe, TextView TruncateTo);  // "t"
    // x rounded to n decimals, a half toward plus infinity. Every engine offers it to its callers;
    // the rules above round decimal texts and do not call it.
    static double RoundOff(double x, std::int16_t n);

    // --- Built-in functions -----------------------------------------------------------------
    double TableMonthly(double Value, double Bace) const;
    Text SplitCode(TextView code, int kind);
    // Tax month and tax week of a date; nullopt when the tax year's start forms no date.
    std::optional<std::int32_t> MTaxPeriod(Date dInputdate, TextView FirstTaxMonth = {},
                                           TextView FirstTaxDay = {}) const;
    std::optional<std::int32_t> WTaxPeriod(Date dInputdate, TextView FirstTaxMonth = {},
                                           TextView FirstTaxDay = {}) const;
    static Text DateDif(Date Date1, Date date2);

  protected:
    Interpreter(Generation generation, InterpreterServices services);

    // --- Where the generations differ -------------------------------------------------------
    // Turns the holder text (composed parts already joined) into the name SolveFormula stores to.
    // `out` must not be the holder text.
    virtual void holderName(TextView holderText, Text& out) const = 0;
    // Replaces the variable references; false when the text outgrew kWorkingTextLimit.
    virtual bool substituteVariables(Text& text) = 0;
    // The same for a prepared formula's expression, written into `text`.
    virtual bool substituteVariables(const PreparedFormula& formula, Text& text) = 0;
    // Finds the references of a formula's expression as the one pass of the substitution meets
    // them (see PreparedFormula), or clears `onePass`.
    virtual void prepareReferences(PreparedFormula& formula) const = 0;
    virtual void substituteParameterCalls(Text& text, Text& lastReplacement) = 0;
    // The words of a prepared formula's own text that may call a parameter, found where they are
    // the words of every substituted text of it but the values' own (see PreparedFormula); a
    // generation that reads codes otherwise than as whole words finds none.
    virtual void prepareCallWords(PreparedFormula& /*formula*/,
                                  const ParameterCodeList& /*codes*/) const {}
    // The words whose calls a step of a prepared formula replaces, in order, where they are known
    // without reading its substituted text (see PreparedFormula); false where they are not. The
    // tax year, where the formula's text takes it, is written into the workspace first.
    virtual bool preparedCallWords(const PreparedFormula& /*formula*/, TextView& /*words*/,
                                   std::span<const std::size_t>& /*wordEnds*/) {
        return false;
    }
    // RefYear without its "/", as a step puts it in for "XXXX", written into the workspace.
    const Text& writeTaxYear();
    // Replaces the call of each word, in order, that the text has with a ")" after it: `words`
    // holds them one after the other, each ending where `wordEnds` says.
    void replaceParameterCalls(Text& text, TextView words, std::span<const std::size_t> wordEnds,
                               Text& lastReplacement);
    // A value that refers to itself ("{pay}" holding "1{pay}") would make every round of the
    // substitution double the text; past this length the step fails instead. A tax year that
    // would add more than this to a text fails the step too.
    static constexpr std::size_t kWorkingTextLimit = 1 << 14;
    // Whether "MTaxPeriod" and "WTaxPeriod" take the tax year's start month and day after a ",".
    virtual bool taxPeriodTakesStart() const = 0;
    virtual std::optional<Date> taxYearStartOf(Date date, TextView firstTaxMonth,
                                               TextView firstTaxDay) const = 0;

    // --- Shared by both generations ---------------------------------------------------------
    VariableStore& store() { return store_; }
    const VariableStore& store() const { return store_; }
    // The parameter table's answer, or the empty text when the engine has no table, written
    // into `out`.
    void parameterValue(TextView code, TextView argument, Text& out) const;
    // The first call `name(argument)` in the text: the name directly followed by "(", and the
    // argument up to the next ")". nullopt when there is none with a ")" after it: such text
    // stays as it is. The answer is where the argument starts and ends in the text.
    static std::optional<std::pair<std::size_t, std::size_t>> findCall(TextView text,
                                                                       TextView name);
    // Replaces every occurrence of the call that findCall found (`call`) by the replacement, which
    // must not be a view into the text.
    void replaceCall(Text& text, TextView name, std::pair<std::size_t, std::size_t> call,
                     TextView replacement);
    // A call or step that cannot be worked out: the failure state and its message.
    void failStep();
    // How many times failStep has run.
    std::size_t failedSteps() const { return failedSteps_; }
    // Calculate, written into `out`.
    void calculate(TextView expression, Text& out);
    // CheckBrackets of the text with `around` more pairs of brackets around it.
    bool checkBracketCounts(TextView text, std::size_t around);
    // Reduces a checked expression into `out`; gives "N/A" when ErrorFlag is set.
    virtual void reduce(TextView expression, Text& out) = 0;
    // EvaluateExpression without the copy: the view lasts until the evaluator's next step.
    TextView evaluate(TextView expression);
    // What a bracket group holds: the first characters of the texts Strip_Rools removes, as
    // flags, and whether it holds an operator.
    struct GroupSurvey {
        unsigned held = 0;
        bool hasOperator = false;
    };
    static GroupSurvey surveyGroup(TextView text);
    // The survey of the text from `end` back to the last "(" before it (its position in `open`),
    // or of all the text before `end` where there is no "(" (`open` npos).
    static GroupSurvey surveyGroupBefore(TextView text, std::size_t end, std::size_t& open);
    // Strip_Rools: the text itself where nothing is removed, else `scratch` with the removals.
    // `scratch` may hold the text itself.
    static TextView stripRules(TextView text, Text& scratch) {
        return stripRules(text, surveyGroup(text).held, scratch);
    }
    static TextView stripRules(TextView text, unsigned held, Text& scratch);
    // ApplyRules written into `out`, which must not be the text it reads.
    void applyRules(TextView value, TextView rule, Text& out);
    virtual void clearBracketLists() {}
    // The texts a step works in.
    Workspace& work() { return work_; }
    // The brackets of each kind that the latest check counted.
    std::int32_t bracketCount() const { return state_.BracketCount; }
    // What a reduction pass reads of the evaluator besides its text: a pass that leaves the text
    // as it was and these as it found them is done again by every pass after it.
    struct EvaluatorInputs {
        Text lastResult;
        char32_t lastOperator = 0;
        std::optional<std::int64_t> lastLeft, lastRight, percentBase;
        bool operator==(const EvaluatorInputs&) const = default;
    };
    EvaluatorInputs evaluatorInputs() const;

  private:
    friend class PreparedScript;
    void writeOperandTexts() const;
    // The state; the texts of the latest arithmetic step's operands are written when it is read.
    mutable EvaluatorState state_;
    // The latest arithmetic step's operands and the percentage base as values: the texts
    // LastLeft, LastRight and PercentBase are theirs, written only when the state is read.
    std::optional<Fixed> lastLeft_;
    std::optional<Fixed> lastRight_;
    std::optional<Fixed> percentBase_;
    mutable bool operandTextsStale_ = false;
    std::size_t failedSteps_ = 0;
    Workspace work_;
    // The variables that the interpreter itself reads or writes by name.
    enum class Setting {
        TruncateToDec,
        RoundDecUp,
        RoundDecDown,
        RoundDecNearest,
        P1Value,
        RefYear,
        TaxCodeNumeric,
        TaxCodeLetter,
    };
    static constexpr std::size_t kSettings = 8;
    // The entry of a setting as VariableStore::find finds it, 0 for none; found again only after
    // the registered names change.
    std::size_t settingEntry(Setting setting) const;
    TextView settingValue(Setting setting) const {
        const std::size_t entry = settingEntry(setting);
        return entry == 0 ? TextView() : TextView(store_.values()[entry]);
    }
    // SetValue of the setting's name.
    void setSetting(Setting setting, TextView value) {
        if (const std::size_t entry = settingEntry(setting)) store_.setValue(entry, value);
    }
    mutable std::array<std::size_t, kSettings> settingEntries_{};
    mutable std::uint64_t settingsVersion_ = ~std::uint64_t{0};
    // RequestValues after the variables: the tax year, the parameter and the built-in calls;
    // false where the tax year would make the text too long (putInTaxYear).
    bool substituteCalls(Text& text);
    // The same for a prepared formula's substituted expression, from the words found beforehand
    // where they are the text's.
    bool substituteCalls(const PreparedScript& script, const PreparedFormula& formula, Text& text);
    // Every "XXXX" replaced by the tax year; false (the text left as it was) where that would
    // add more than kWorkingTextLimit characters.
    static bool putInTaxYear(Text& text, TextView taxYear);
    void substituteBuiltins(Text& text, Text& lastReplacement);
    std::optional<Text> builtinValue(TextView name, TextView argument, const Text& lastReplacement);
    // The rules written into `out`, which must not be the text they read.
    void truncate(TextView TruncateMe, TextView TruncateTo, Text& out);
    void RoundNumber(TextView value, int decimals, int mode, bool decimalsGiven, Text& out);
    void Rules_Round(TextView InputValue, Text& out);
    void Rules_RoundPound(TextView InputValue, Text& out);
    void Rules_RoundPoundIf(TextView InputValue, Text& out);
    void Rules_Exempt(TextView InputValue, Text& out);
    void Rules_UnNeg(TextView InputValue, Text& out);
    // Out of line: inlined into the rule dispatch, this rare rule makes every rule dearer.
    [[gnu::noinline]] void f_ABS(TextView InputValue, Text& out);
    void f_INT(TextView InputValue, Text& out);
    std::optional<int> decimalsSetting(Setting setting) const;

    Generation generation_;
    MessageSink& messages_;
    const ParameterSource* parameters_;
    TableMEdges tableMEdges_;
    VariableStore store_;
    std::shared_ptr<const ParameterCodeList> parameterCodes_ = noParameterCodes();
    // The list without codes that every interpreter starts with.
    static const std::shared_ptr<const ParameterCodeList>& noParameterCodes();
};

// The interpreter of the 2005-06 to 2007-08 engines.
class FirstGenerationInterpreter final : public Interpreter {
  public:
    explicit FirstGenerationInterpreter(InterpreterServices services);

    // Reduces one bracket group: the innermost group that the first closing bracket closes.
    Text DecompialFormula(Text& formula) override;
    // Looks for a reserved character in a parameter name: its position, with `message` set, or
    // 0 with `message` left as it was.
    static std::int32_t Valadate_Parameter_Name(TextView name, Text& message);

  private:
    void holderName(TextView holderText, Text& out) const override;
    bool substituteVariables(Text& text) override;
    bool substituteVariables(const PreparedFormula& formula, Text& text) override;
    void prepareReferences(PreparedFormula& formula) const override;
    // Every stored value with blanks around it trimmed.
    void trimValues();
    // The references of a text replaced variable by variable, in registration order; the text is
    // read again after each replacement where `readAgain` is set or a value brings in a brace.
    bool replaceOneByOne(Text& text, bool readAgain);
    void substituteParameterCalls(Text& text, Text& lastReplacement) override;
    bool taxPeriodTakesStart() const override { return false; }
    std::optional<Date> taxYearStartOf(Date date, TextView, TextView) const override;
    void reduce(TextView expression, Text& out) override;
    void clearBracketLists() override;
    // DecompialFormula without the copy it answers.
    void reduceGroup(Text& text);
    // Every reference replaced in one pass; false (and the text untouched) when a value holds a
    // brace and the variables must be taken one after the other.
    bool replaceAllReferences(Text& text) const;

    // The opening brackets met by one reduction call.
    std::vector<std::int32_t> OpenPositions;
};

// The interpreter of the 2008-09 engines.
class SecondGenerationInterpreter final : public Interpreter {
  public:
    explicit SecondGenerationInterpreter(InterpreterServices services);

    // Reduces every bracket group, innermost first, one group per pass.
    Text DecompialFormula(Text& formula) override;

  private:
    void holderName(TextView holderText, Text& out) const override;
    bool substituteVariables(Text& text) override;
    bool substituteVariables(const PreparedFormula& formula, Text& text) override;
    void prepareReferences(PreparedFormula& formula) const override;
    // The substitution in one pass; false (and the text untouched) where only the rounds give
    // the right text.
    bool substituteInOnePass(Text& text) const;
    void substituteParameterCalls(Text& text, Text& lastReplacement) override;
    void prepareCallWords(PreparedFormula& formula, const ParameterCodeList& codes) const override;
    bool preparedCallWords(const PreparedFormula& formula, TextView& words,
                           std::span<const std::size_t>& wordEnds) override;
    bool taxPeriodTakesStart() const override { return true; }
    std::optional<Date> taxYearStartOf(Date date, TextView firstTaxMonth,
                                       TextView firstTaxDay) const override;
    void reduce(TextView expression, Text& out) override;
    // DecompialFormula without the copy it answers.
    void reduceGroups(Text& text);
    // The same once the text is in brackets and without blanks: one pass for each "(", the
    // reduced text written into `out`, which must not hold the text.
    void reduceGroups(TextView text, std::size_t passes, Text& out);
    // The passes from `pass` on, each from the text as it stands, for a text in which a ")" has
    // no "(" before it or none is left.
    void reduceRemainingGroups(Text& text, std::size_t pass, std::size_t passes);
    // A pass done again `times` times after it was done once and failed `failures` times.
    void repeatPass(std::size_t failures, std::size_t times);
    // The value of a group of a pass with the rule it takes, `after` being the text after its
    // ")"; a view into the group, the workspace or the evaluator's state.
    TextView groupValue(TextView group, GroupSurvey survey, TextView after);
};

std::unique_ptr<Interpreter> makeInterpreter(Generation generation, InterpreterServices services);

// A formula of an engine's script read once for the variables of its engine class: where its
// expression ends, the variable its result goes to, and the references of the expression as the
// one pass of the substitution meets them, each with the variable it names. A step of the
// prepared formula does what a step of its text does; only the searches are done beforehand.
struct PreparedFormula {
    // One reference and the text before it (from the end of the reference before).
    struct Reference {
        std::size_t literalStart = 0;
        std::size_t literalLength = 0;
        std::size_t variable = npos;  // npos: no registered variable, the empty value
        // The text after the reference starts with a word that the value's last word runs into
        // (second generation's call words only).
        bool joinsNext = false;
    };

    // A piece of a composed target: the piece as written, or the value of the variable that a
    // braced piece names.
    struct HolderPiece {
        Text text;
        bool braced = false;
        std::size_t variable = npos;  // npos: no registered variable, the empty value
    };

    Text text;
    // False where a step must read the text as it stands: no "=" (the step shows its message
    // and keeps the expression of the step before).
    bool prepared = false;
    std::size_t expressionLength = 0;  // the text before the first "="
    bool solves = false;               // false for the target "error": nothing is worked out
    std::size_t target = npos;         // npos: the result is stored nowhere
    // A composed target ("{NI_Category},_1a") is named at each step from its first two pieces,
    // before the values are put in; `solves` and `target` do not apply to it.
    bool composed = false;
    HolderPiece holderPieces[2];
    bool hasBrace = false;  // whether the expression holds a "{" at all
    // Whether the expression's braces allow the substitution in one pass (second generation:
    // every "{" closed before the next; first generation: no "{" left open before another).
    bool onePass = false;
    std::vector<Reference> references;
    std::size_t tailStart = 0;  // the text after the last reference, up to the "="
    // The second generation's parameter calls, for a script prepared with the class's codes: the
    // words of the expression's own text that name a code, or hold an "XXXX" for the tax year, in
    // order, one after the other in `callWords`, each ending where `callWordEnds` says. Known only
    // where every reference follows a word end (or starts the text), is followed by a word end, the
    // end of the text or a word that can name no code (`joinsNext`), and touches no other: a
    // substituted text then has these words, the values' own and those the joined words make.
    bool callWordsKnown = false;
    bool callWordsTakeTaxYear = false;  // some word holds "XXXX"
    Text callWords;
    std::vector<std::size_t> callWordEnds;

    TextView expression() const { return TextView(text).substr(0, expressionLength); }
    TextView literal(const Reference& reference) const {
        return TextView(text).substr(reference.literalStart, reference.literalLength);
    }
    TextView tail() const { return TextView(text).substr(tailStart, expressionLength - tailStart); }
};

// The formulas of an engine class's script, numbered from 1, prepared for one generation and the
// class's registered names.
class PreparedScript {
  public:
    // With the class's parameter codes, the words that may call them are found too.
    PreparedScript(Generation generation, std::shared_ptr<const VariableStore::Names> names,
                   std::span<const TextView> formulas,
                   std::shared_ptr<const ParameterCodeList> codes = nullptr);

    // Formula n, or nullptr outside the script.
    const PreparedFormula* formula(int n) const {
        if (n < 1 || static_cast<std::size_t>(n) > formulas_.size()) return nullptr;
        return &formulas_[static_cast<std::size_t>(n) - 1];
    }
    // Whether the interpreter reads formulas as this script was prepared for.
    bool fits(const Interpreter& interpreter) const {
        return interpreter.generation() == generation_ &&
               &interpreter.variableStore().registeredNames() == names_.get();
    }
    // Whether the interpreter's parameter codes are those the call words were found for.
    bool codesFit(const Interpreter& interpreter) const {
        return codes_ != nullptr && &interpreter.parameterCodeList() == codes_.get();
    }

  private:
    Generation generation_;
    std::shared_ptr<const VariableStore::Names> names_;
    std::shared_ptr<const ParameterCodeList> codes_;
    std::vector<PreparedFormula> formulas_;
};

}  // namespace levyline::formula
