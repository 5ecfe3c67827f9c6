#include "formula/interpreter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "formula/spare_storage.h"

namespace levyline::formula {

namespace {

bool isOperatorCharacter(char32_t c) {
    return c == U'+' || c == U'-' || c == U'/' || c == kTimes || c == U'%';
}

// The first three pieces of a text split at a separator, and how many pieces there are.
struct Pieces {
    std::array<TextView, 3> first;
    std::size_t count = 0;
    std::size_t size() const { return count; }
    TextView operator[](std::size_t i) const { return first[i]; }
};

Pieces splitAt(TextView text, char32_t separator) {
    Pieces pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (pieces.count < pieces.first.size())
            pieces.first[pieces.count] = text.substr(start, end == npos ? npos : end - start);
        ++pieces.count;
        if (end == npos) return pieces;
        start = end + 1;
    }
}

// The name a braced piece of a composed target ("{ NI_Category }") stands for, before its blanks
// are trimmed: the piece without its "{", trimmed, without its "}".
Text braceFreeName(TextView piece) {
    const Text withoutOpen = removeAll(piece, U'{');
    return removeAll(trimBlanks(withoutOpen), U'}');
}

}  // namespace

Interpreter::Interpreter(Generation generation, InterpreterServices services)
    : generation_(generation),
      messages_(services.messages),
      parameters_(services.parameters),
      tableMEdges_(services.tableMEdges),
      store_(generation, std::move(services.variables)) {
    // The workspace an interpreter gone on this thread gave back, where there is one.
    SpareStorage<Workspace>::takeInto(work_);
    // The operand stack of the workspace is the state's, empty.
    std::swap(state_.OperandStack, work_.operands);
    state_.OperandStack.clear();
}

Interpreter::~Interpreter() {
    if (!SpareStorage<Workspace>::hasRoom()) return;
    std::swap(state_.OperandStack, work_.operands);
    SpareStorage<Workspace>::giveBack(std::move(work_));
}

// ---------------------------------------------------------------------------------------------
// The variable store

std::size_t Interpreter::settingEntry(Setting setting) const {
    if (settingsVersion_ != store_.namesVersion()) {
        static constexpr std::array<TextView, kSettings> kNames = {
            U"truncate_to_dec", U"round_dec_up", U"round_dec_down",   U"round_dec_nearest",
            U"p1Value",         U"RefYear",      U"tax_code_numeric", U"tax_code_letter"};
        for (std::size_t i = 0; i < kSettings; ++i)
            settingEntries_[i] = store_.find(kNames[i]).value_or(0);
        settingsVersion_ = store_.namesVersion();
    }
    return settingEntries_[static_cast<std::size_t>(setting)];
}

Text Interpreter::GetValue(TextView name) const {
    return Text(valueOf(name));
}

TextView Interpreter::valueOf(TextView name) const {
    const auto index = store_.find(name);
    return index ? TextView(store_.values()[*index]) : TextView();
}

bool Interpreter::SetValue(TextView name, TextView value) {
    const auto index = store_.find(name);
    if (!index) return false;
    store_.setValue(*index, value);
    return true;
}

Text Interpreter::ApplySubstitutions(TextView text) const {
    // Each name is replaced until it no longer occurs. An empty name occurs everywhere and a value
    // that holds its own name brings it back at once, so those are replaced in one pass; the
    // step bound stops any other replacement that would feed itself. No replacement is made once
    // the text has reached the size bound, in either way: values that hold their own names would
    // otherwise multiply the text by each such name.
    constexpr std::size_t kStepLimit = 1 << 12;
    constexpr std::size_t kSizeLimit = kWorkingTextLimit;
    Text out(text);
    const auto& names = store_.names();
    const auto& values = store_.values();
    for (std::size_t i = 1; i < names.size(); ++i) {
        const TextView name = names[i];
        const TextView value = values[i];
        if (name.empty()) continue;
        if (contains(value, name)) {
            std::size_t at = out.find(name);
            if (at == npos || out.size() >= kSizeLimit) continue;
            // The text as it would stand after each replacement is what was put together so far
            // and what is still to be read. The pieces are inserted at the end rather than
            // appended: an append made here was compiled out of line, and every formula step of
            // this file then called it.
            Text replaced;
            replaced.reserve(std::min(out.size() + value.size(), kSizeLimit + value.size()));
            std::size_t done = 0;
            for (; at != npos && replaced.size() + out.size() - done < kSizeLimit;
                 at = out.find(name, done)) {
                const TextView before = TextView(out).substr(done, at - done);
                replaced.insert(replaced.end(), before.begin(), before.end());
                replaced.insert(replaced.end(), value.begin(), value.end());
                done = at + name.size();
            }
            const TextView rest = TextView(out).substr(done);
            replaced.insert(replaced.end(), rest.begin(), rest.end());
            out = std::move(replaced);
            continue;
        }
        // The first occurrence after a replacement starts no earlier than the name's length less
        // one before it: what lies before that is as it was, and held none.
        std::size_t steps = 0;
        for (std::size_t at = out.find(name);
             at != npos && steps < kStepLimit && out.size() < kSizeLimit; ++steps) {
            out.replace(at, name.size(), value);
            at = out.find(name, at < name.size() ? 0 : at - name.size() + 1);
        }
    }
    return out;
}

const std::shared_ptr<const ParameterCodeList>& Interpreter::noParameterCodes() {
    static const std::shared_ptr<const ParameterCodeList> none = prepareParameterCodes({});
    return none;
}

std::shared_ptr<const ParameterCodeList> Interpreter::prepareParameterCodes(
    std::vector<Text> codes) {
    auto list = std::make_shared<ParameterCodeList>();
    if (codes.empty()) codes.emplace_back();
    list->codes = std::move(codes);
    for (std::size_t i = 1; i < list->codes.size(); ++i) {
        const Text& code = list->codes[i];
        if (code.empty()) continue;
        list->byCode.emplace(code, i);
        list->byExactCode.emplace(code, i);
        if (std::find(list->codeLengths.begin(), list->codeLengths.end(), code.size()) ==
            list->codeLengths.end())
            list->codeLengths.push_back(code.size());
        if (code.size() < 64) {
            list->lengths |= std::uint64_t{1} << code.size();
        } else {
            list->longCodes = true;
        }
        list->firstLetters.add(upperCase(code.front()));
        list->numbersMayBeCodes = list->numbersMayBeCodes ||
                                  (code.front() >= U'0' && code.front() <= U'9') ||
                                  code.front() == U'.';
        list->lastCharacters.add(code.back());
    }
    return list;
}

// ---------------------------------------------------------------------------------------------
// The formula step

void Interpreter::formulaStep(TextView formula, Text& expression) {
    const Text holder = RequestHolder(formula, expression);
    expression = RequestValues(expression);
    SolveFormula(expression, holder);
}

void Interpreter::formulaStep(const PreparedScript& script, const PreparedFormula& formula,
                              Text& expression) {
    if (!formula.prepared || !script.fits(*this)) return formulaStep(formula.text, expression);
    // RequestHolder: the expression and a plain target were found when the script was prepared;
    // a composed target is named from the values as they are before the values are put in.
    if (formula.composed) {
        work_.result.assign(1, U'{');
        for (const auto& piece : formula.holderPieces) {
            if (!piece.braced) {
                work_.result += piece.text;
            } else if (piece.variable != npos) {
                work_.result += store_.values()[piece.variable];
            }
        }
        work_.result += U'}';
        holderName(work_.result, work_.holder);
    }
    // RequestValues, written into the expression variable as it goes.
    if (!substituteVariables(formula, expression) ||
        !substituteCalls(script, formula, expression)) {
        failStep();
        expression = U"0";
    }
    // SolveFormula
    if (formula.composed) {
        if (work_.holder == U"error") return;
        calculate(expression, work_.result);
        SetValue(work_.holder, work_.result);
        return;
    }
    if (!formula.solves) return;
    calculate(expression, work_.result);
    if (formula.target != npos) store_.setValue(formula.target, work_.result);
}

Text Interpreter::RequestHolder(TextView formula, Text& expression) {
    const std::size_t equals = formula.find(U'=');
    if (equals == npos) {
        messages_.show(FormulaMessage::MissingEquals);
        return U"error";
    }
    const std::size_t second = formula.find(U'=', equals + 1);
    copyText(expression, formula.substr(0, equals));
    Text holderText(formula.substr(equals + 1, second == npos ? npos : second - equals - 1));
    if (contains(holderText, U',')) {
        // A composed holder: its first two pieces joined, a braced piece standing for the value
        // of the variable it names ("{NI_Category},_1a" names A_1a).
        const auto pieces = splitAt(holderText, U',');
        auto resolve = [this](TextView piece) {
            if (!contains(piece, U'{')) return Text(piece);
            return GetValue(trimBlanks(braceFreeName(piece)));
        };
        holderText = U"{" + resolve(pieces[0]) + resolve(pieces[1]) + U"}";
    }
    Text name;
    holderName(holderText, name);
    return name;
}

void Interpreter::SolveFormula(TextView expression, TextView holder) {
    if (holder == U"error") return;
    SetValue(holder, Calculate(expression));
}

Text Interpreter::Calculate(TextView expression) {
    Text out;
    calculate(expression, out);
    return out;
}

void Interpreter::calculate(TextView expression, Text& out) {
    // The brackets are checked as if the expression were wrapped in one more pair where it does
    // not end in ")".
    const std::size_t last = expression.find_last_not_of(kBlank);
    const std::size_t wrap = last == npos || expression[last] != U')' ? 1 : 0;
    if (!checkBracketCounts(expression, wrap)) {
        copyText(out, expression);
        return;
    }
    reduce(expression, out);
}

bool Interpreter::CheckBrackets(TextView text) {
    return checkBracketCounts(text, 0);
}

bool Interpreter::checkBracketCounts(TextView text, std::size_t around) {
    std::size_t opening = around;
    std::size_t closing = around;
    for (const char32_t c : text) {
        opening += c == U'(' || c == U'[';
        closing += c == U')' || c == U']';
    }
    if (opening != closing) {
        messages_.show(FormulaMessage::UnbalancedBrackets);
        return false;
    }
    state_.BracketCount = static_cast<std::int32_t>(opening);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Value substitution

Text Interpreter::RequestValues(TextView expression) {
    Text text(expression);
    if (!substituteVariables(text) || !substituteCalls(text)) {
        failStep();
        return U"0";
    }
    return text;
}

bool Interpreter::substituteCalls(Text& text) {
    if (contains(text, U"XXXX") && !putInTaxYear(text, writeTaxYear())) return false;
    // One replacement text serves every call of the pass; a "SplitCode" of an unknown kind
    // leaves what it last held.
    work_.lastReplacement.clear();
    substituteParameterCalls(text, work_.lastReplacement);
    substituteBuiltins(text, work_.lastReplacement);
    return true;
}

bool Interpreter::putInTaxYear(Text& text, TextView taxYear) {
    // A tax year is as long as "XXXX" and adds nothing. One that holds "XXXX" itself would have
    // each formula after multiply the text by the count of it: where the year would add more
    // than a value may make the text, the step fails as it does for such a value.
    static constexpr TextView kPlaceholder = U"XXXX";
    if (taxYear.size() > kPlaceholder.size()) {
        const std::size_t most = kWorkingTextLimit / (taxYear.size() - kPlaceholder.size());
        std::size_t count = 0;
        for (std::size_t at = text.find(kPlaceholder); at != npos;
             at = text.find(kPlaceholder, at + kPlaceholder.size()))
            if (++count > most) return false;
    }
    replaceAllExactInPlace(text, kPlaceholder, taxYear);
    return true;
}

const Text& Interpreter::writeTaxYear() {
    work_.taxYear.clear();
    for (const char32_t c : settingValue(Setting::RefYear))
        if (c != U'/') work_.taxYear.push_back(c);
    return work_.taxYear;
}

bool Interpreter::substituteCalls(const PreparedScript& script, const PreparedFormula& formula,
                                  Text& text) {
    TextView words;
    std::span<const std::size_t> wordEnds;
    if (!formula.callWordsKnown || !script.codesFit(*this) ||
        !preparedCallWords(formula, words, wordEnds)) {
        return substituteCalls(text);
    }
    // The substituted text holds an "XXXX" only where the formula's own text does.
    if (formula.callWordsTakeTaxYear && !putInTaxYear(text, work_.taxYear)) return false;
    work_.lastReplacement.clear();
    replaceParameterCalls(text, words, wordEnds, work_.lastReplacement);
    substituteBuiltins(text, work_.lastReplacement);
    return true;
}

void Interpreter::replaceParameterCalls(Text& text, TextView words,
                                        std::span<const std::size_t> wordEnds,
                                        Text& lastReplacement) {
    std::size_t wordStart = 0;
    for (const std::size_t wordEnd : wordEnds) {
        const TextView word = words.substr(wordStart, wordEnd - wordStart);
        wordStart = wordEnd;
        const auto call = findCall(text, word);
        if (!call) continue;
        const TextView argument = TextView(text).substr(call->first, call->second - call->first);
        parameterValue(word, argument, work_.answer);
        replaceCall(text, word, *call, work_.answer);
        lastReplacement = work_.answer;
    }
}

void Interpreter::parameterValue(TextView code, TextView argument, Text& out) const {
    if (parameters_) {
        parameters_->writeParameter(code, argument, out);
    } else {
        out.clear();
    }
}

std::optional<std::pair<std::size_t, std::size_t>> Interpreter::findCall(TextView text,
                                                                         TextView name) {
    std::size_t at = text.find(name);
    while (at != npos && (at + name.size() >= text.size() || text[at + name.size()] != U'('))
        at = text.find(name, at + 1);
    if (at == npos) return std::nullopt;
    const std::size_t open = at + name.size();
    const std::size_t close = text.find(U')', open + 1);
    if (close == npos) return std::nullopt;
    return std::pair{open + 1, close};
}

void Interpreter::replaceCall(Text& text, TextView name, std::pair<std::size_t, std::size_t> call,
                              TextView replacement) {
    // Every occurrence of the call, as findCall found it, is replaced. An occurrence starts with
    // the name and "(", and findCall found the first of those: the first occurrence is that one.
    const std::size_t at = call.first - 1 - name.size();
    const std::size_t length = call.second + 1 - at;
    copyText(work_.call, TextView(text).substr(at, length));
    text.replace(at, length, replacement);
    replaceAllExactInPlace(text, work_.call, replacement, at + replacement.size());
}

namespace {

constexpr std::array<TextView, 5> kBuiltins = {U"MTaxPeriod", U"WTaxPeriod", U"DateDiff", U"TableM",
                                               U"SplitCode"};

// Whether some "(" in the text stands right after a character that ends a built-in's name: a
// text without one calls no built-in.
bool mayCallBuiltin(TextView text) {
    static const CharacterSet kLastCharacters = [] {
        CharacterSet last;
        for (const TextView name : kBuiltins) last.add(name.back());
        return last;
    }();
    for (std::size_t open = text.find(U'(', 1); open != npos; open = text.find(U'(', open + 1))
        if (kLastCharacters.contains(text[open - 1])) return true;
    return false;
}

}  // namespace

void Interpreter::substituteBuiltins(Text& text, Text& lastReplacement) {
    if (!mayCallBuiltin(text)) return;
    for (const TextView name : kBuiltins) {
        while (const auto call = findCall(text, name)) {
            const TextView argument =
                TextView(text).substr(call->first, call->second - call->first);
            std::optional<Text> value = builtinValue(name, argument, lastReplacement);
            if (!value) {
                // Fails the step as a failed arithmetic step does; the "0" in its place keeps the
                // rest of the expression from raising a second message of its own.
                failStep();
                value = U"0";
            }
            replaceCall(text, name, *call, *value);
            lastReplacement = *value;
            if (contains(*value, name)) break;  // the call would come back for ever
        }
    }
}

std::optional<Text> Interpreter::builtinValue(TextView name, TextView argument,
                                              const Text& lastReplacement) {
    const auto pieces = splitAt(argument, U',');
    if (name == U"MTaxPeriod" || name == U"WTaxPeriod") {
        std::optional<Date> date;
        TextView month;
        TextView day;
        if (taxPeriodTakesStart() && pieces.size() > 1) {
            if (pieces.size() < 3) return std::nullopt;
            date = readDate(pieces[0]);
            month = pieces[1];
            day = pieces[2];
        } else {
            date = readDate(argument);
        }
        if (!date) return std::nullopt;
        const auto period =
            name == U"MTaxPeriod" ? MTaxPeriod(*date, month, day) : WTaxPeriod(*date, month, day);
        if (!period) return std::nullopt;
        return wholeNumberText(*period);
    }
    if (pieces.size() < 2) return std::nullopt;
    if (name == U"DateDiff") {
        const auto first = readDate(pieces[0]);
        const auto second = readDate(pieces[1]);
        if (!first || !second) return std::nullopt;
        return DateDif(*first, *second);
    }
    if (name == U"TableM") {
        const auto amount = readNumber(pieces[0]);
        const auto base = readNumber(pieces[1]);
        if (!amount || !base) return std::nullopt;
        return numberText(TableMonthly(*amount, *base));
    }
    // SplitCode
    if (pieces[1] == U"n") return SplitCode(pieces[0], 1);
    if (pieces[1] == U"l") return SplitCode(pieces[0], 2);
    return lastReplacement;
}

// ---------------------------------------------------------------------------------------------
// The evaluator

void Interpreter::failStep() {
    ++failedSteps_;
    state_.ErrorFlag = true;
    messages_.show(FormulaMessage::ArithmeticFailure);
}

void Interpreter::ResetAll() {
    state_.OperandStack.clear();
    state_.OperatorPending = false;
    state_.CurrentOperator = 0;
    state_.LastResult.clear();
    percentBase_.reset();
    operandTextsStale_ = true;
    state_.BracketCount = 0;
    clearBracketLists();
}

void Interpreter::Reset() {
    ResetAll();
    state_.ErrorFlag = false;
}

Text Interpreter::EvaluateExpression(TextView expression) {
    return Text(evaluate(expression));
}

TextView Interpreter::evaluate(TextView expression) {
    auto& stack = state_.OperandStack;
    stack.clear();
    stack.push(U"0", Fixed::fromRaw(0));
    state_.OperatorPending = false;
    state_.CurrentOperator = 0;
    // A number's digits are gathered as the number is read: one of at most 14 significant digits,
    // four decimals and one point is that whole number of ten-thousandths, which is what reading
    // its text gives; any other number is read from its text when it is used.
    const std::size_t size = expression.size();
    for (std::size_t i = 0; i < size;) {
        const char32_t c = expression[i];
        if (!isDigitOrPoint(c)) {
            if (isOperatorCharacter(c)) {
                state_.OperatorPending = true;
                state_.CurrentOperator = c;
                if (c == U'%') state_.LastResult.clear();
            }
            ++i;
            continue;
        }
        const DigitRun run = scanDigitRun(expression, i);
        const TextView number = expression.substr(i, run.end - i);
        i = run.end;
        if (run.anyDigit && run.points <= 1 && run.significant <= 14 && run.decimals <= 4) {
            static constexpr std::int64_t kScales[] = {10000, 1000, 100, 10, 1};
            stack.push(number, Fixed::fromRaw(static_cast<std::int64_t>(run.digits) *
                                              kScales[run.decimals]));
        } else {
            copyText(stack.push(), number);
        }
        if (state_.OperatorPending) {
            DoSum();
            state_.OperatorPending = false;
        }
    }
    if (!state_.LastResult.empty()) return state_.LastResult;
    DoSum();
    return stack.back();
}

void Interpreter::DoSum() {
    auto& stack = state_.OperandStack;
    if (stack.size() < 2) return failStep();
    const auto right = stack.valueAt(stack.size() - 1);
    if (!right) return failStep();
    const auto left = stack.valueAt(stack.size() - 2);
    if (!left) return failStep();

    switch (state_.CurrentOperator) {
        case U'+':
        case U'-':
        case kTimes: {
            const auto value = state_.CurrentOperator == U'+'   ? add(*left, *right)
                               : state_.CurrentOperator == U'-' ? subtract(*left, *right)
                                                                : multiply(*left, *right);
            if (!value) return failStep();
            stack.push(*value);
            break;
        }
        case U'/': {
            if (right->raw() == 0) return failStep();
            const auto value = quotientOf(*left, *right);
            if (!value) return failStep();
            writeNumberText(*value, stack.push());
            break;
        }
        case U'%': {
            // Pocket-calculator percentages: after "+" or "-" the previous step's operands, else
            // the previous step's left operand (or this step's) as the base.
            const Fixed lastLeft = lastLeft_.value_or(Fixed());
            const Fixed lastRight = lastRight_.value_or(Fixed());
            std::optional<Decimal> value;
            if (state_.LastOperator == U'+' || state_.LastOperator == U'-') {
                value = pocketPercentage(lastLeft, lastRight, state_.LastOperator == U'-');
            } else if (percentBase_) {
                value = percentageOf(*percentBase_, *left);
            } else {
                value = percentageOf(*left, *right);
            }
            if (!value) return failStep();
            writeNumberText(*value, stack.push());
            break;
        }
        default:
            break;
    }
    state_.LastOperator = state_.CurrentOperator;
    lastLeft_ = left;
    lastRight_ = right;
    percentBase_ = left;
    operandTextsStale_ = true;
    copyText(state_.LastResult, stack.back());
}

Interpreter::EvaluatorInputs Interpreter::evaluatorInputs() const {
    auto raw = [](const std::optional<Fixed>& value) {
        return value ? std::optional(value->raw()) : std::nullopt;
    };
    return {state_.LastResult, state_.LastOperator, raw(lastLeft_), raw(lastRight_),
            raw(percentBase_)};
}

void Interpreter::writeOperandTexts() const {
    // The texts an operand's value is read back from: a text that reads as no number, the empty
    // text before any step, reads as 0 in a percentage, as no value does here.
    if (!operandTextsStale_) return;
    auto write = [](const std::optional<Fixed>& value, Text& text) {
        if (value) {
            value->writeText(text);
        } else {
            text.clear();
        }
    };
    write(lastLeft_, state_.LastLeft);
    write(lastRight_, state_.LastRight);
    write(percentBase_, state_.PercentBase);
    operandTextsStale_ = false;
}

namespace {

// Each text Strip_Rools removes has the flag of its first character, so texts that start alike
// ("rD", "rU", "r") share one.
constexpr auto kStrippedFlags = [] {
    std::array<unsigned, kStrippedTexts.size()> flags{};
    unsigned next = 1;
    for (std::size_t i = 0; i < kStrippedTexts.size(); ++i) {
        const char32_t first = upperCase(kStrippedTexts[i][0]);
        for (std::size_t j = 0; j < i && flags[i] == 0; ++j)
            if (upperCase(kStrippedTexts[j][0]) == first) flags[i] = flags[j];
        if (flags[i] == 0) {
            flags[i] = next;
            next <<= 1;
        }
    }
    return flags;
}();

static_assert(
    [] {
        for (const TextView removed : kStrippedTexts)
            if (removed.empty() || removed.size() > 2 || removed[0] >= 128) return false;
        return true;
    }(),
    "stripRules removes texts of one or two characters, the first a 7-bit one");

// The flag of the operators, above those of the stripped texts.
constexpr unsigned kOperator = [] {
    unsigned all = 0;
    for (const unsigned flag : kStrippedFlags) all |= flag;
    return all + 1;
}();
static_assert(kOperator < 256, "the flags of a character fit in one byte");

// The flags of each 7-bit character: the first characters of what Strip_Rools removes, letters in
// either case, and the operators but "×".
constexpr auto kGroupCharacters = [] {
    std::array<unsigned char, 128> table{};
    for (std::size_t i = 0; i < kStrippedTexts.size(); ++i) {
        const char32_t upper = upperCase(kStrippedTexts[i][0]);
        const char32_t lower = upper >= U'A' && upper <= U'Z' ? upper + 32 : upper;
        table[upper] |= static_cast<unsigned char>(kStrippedFlags[i]);
        table[lower] |= static_cast<unsigned char>(kStrippedFlags[i]);
    }
    for (const char32_t c : TextView(U"+-/%")) table[c] |= static_cast<unsigned char>(kOperator);
    return table;
}();

}  // namespace

Interpreter::GroupSurvey Interpreter::surveyGroupBefore(TextView text, std::size_t end,
                                                        std::size_t& open) {
    // From the end back to the last "(" before it, or to the start where there is none.
    unsigned flags = 0;
    open = npos;
    for (std::size_t i = end; i > 0; --i) {
        const char32_t c = text[i - 1];
        if (c == U'(') {
            open = i - 1;
            break;
        }
        if (c < 128) {
            flags |= kGroupCharacters[c];
        } else if (c == kTimes) {
            flags |= kOperator;
        }
    }
    return {flags & ~static_cast<unsigned>(kOperator), (flags & kOperator) != 0};
}

Interpreter::GroupSurvey Interpreter::surveyGroup(TextView text) {
    unsigned flags = 0;
    for (const char32_t c : text) {
        if (c < 128) {
            flags |= kGroupCharacters[c];
        } else if (c == kTimes) {
            flags |= kOperator;
        }
    }
    return {flags & ~static_cast<unsigned>(kOperator), (flags & kOperator) != 0};
}

TextView Interpreter::stripRules(TextView text, unsigned held, Text& scratch) {
    // Removing text only ever takes characters away, so a removal whose first character the text
    // does not hold to begin with can be passed over.
    if (held == 0) return text;
    // Removed in the order of kStrippedTexts, letters in either case; each removal goes through
    // the text once from the start, as ReplaceText with an empty replacement does.
    TextView out = text;
    for (std::size_t i = 0; i < kStrippedTexts.size(); ++i) {
        if ((held & kStrippedFlags[i]) == 0) continue;
        // A removal of one or two characters, each compared in capitals.
        const TextView removed = kStrippedTexts[i];
        const char32_t head = upperCase(removed[0]);
        const bool pair = removed.size() == 2;
        const char32_t tail = pair ? upperCase(removed[1]) : 0;
        auto matchesAt = [&](TextView in, std::size_t at) {
            return upperCase(in[at]) == head &&
                   (!pair || (at + 1 < in.size() && upperCase(in[at + 1]) == tail));
        };
        std::size_t first = 0;
        while (first < out.size() && !matchesAt(out, first)) ++first;
        if (first == out.size()) continue;
        if (out.data() != scratch.data()) copyText(scratch, out);
        std::size_t kept = first;
        for (std::size_t at = first; at < scratch.size();) {
            if (matchesAt(scratch, at)) {
                at += removed.size();
            } else {
                scratch[kept++] = scratch[at++];
            }
        }
        scratch.resize(kept);
        out = scratch;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Built-in functions

double Interpreter::TableMonthly(double Value, double Bace) const {
    return tableMonthly(Value, Bace, tableMEdges_);
}

Text Interpreter::SplitCode(TextView code, int kind) {
    Text digits;
    Text others;
    for (const char32_t c : code) (c >= U'0' && c <= U'9' ? digits : others).push_back(c);
    if (kind == 1) {
        setSetting(Setting::TaxCodeNumeric, digits);
    } else {
        setSetting(Setting::TaxCodeLetter, others);
    }
    return U"0";
}

std::optional<std::int32_t> Interpreter::MTaxPeriod(Date dInputdate, TextView FirstTaxMonth,
                                                    TextView FirstTaxDay) const {
    const auto start = taxYearStartOf(dInputdate, FirstTaxMonth, FirstTaxDay);
    if (!start) return std::nullopt;
    int firstDay = 6;
    if (taxPeriodTakesStart() && !FirstTaxMonth.empty()) {
        const auto day = readNumber(FirstTaxDay);
        if (!day) return std::nullopt;
        firstDay = static_cast<int>(*day);
    }
    return taxMonth(*start, dInputdate, firstDay);
}

std::optional<std::int32_t> Interpreter::WTaxPeriod(Date dInputdate, TextView FirstTaxMonth,
                                                    TextView FirstTaxDay) const {
    const auto start = taxYearStartOf(dInputdate, FirstTaxMonth, FirstTaxDay);
    if (!start) return std::nullopt;
    return taxWeek(*start, dInputdate);
}

Text Interpreter::DateDif(Date Date1, Date date2) {
    return wholeNumberText(daysBetween(Date1, date2));
}

std::unique_ptr<Interpreter> makeInterpreter(Generation generation, InterpreterServices services) {
    if (generation == Generation::First)
        return std::make_unique<FirstGenerationInterpreter>(services);
    return std::make_unique<SecondGenerationInterpreter>(services);
}

// ---------------------------------------------------------------------------------------------
// Prepared scripts

PreparedScript::PreparedScript(Generation generation,
                               std::shared_ptr<const VariableStore::Names> names,
                               std::span<const TextView> formulas,
                               std::shared_ptr<const ParameterCodeList> codes)
    : generation_(generation), names_(std::move(names)), codes_(std::move(codes)) {
    // The searches are made by an interpreter of the generation over the class's names, so that
    // they are the very searches a step of the text makes.
    NullMessageSink messages;
    const auto probe = makeInterpreter(generation, InterpreterServices{messages});
    probe->registerVariables(names_);
    const VariableStore& store = std::as_const(*probe).store();
    formulas_.reserve(formulas.size());
    for (const TextView text : formulas) {
        PreparedFormula& formula = formulas_.emplace_back();
        formula.text = Text(text);
        const std::size_t equals = text.find(U'=');
        if (equals == npos) continue;
        const std::size_t second = text.find(U'=', equals + 1);
        const TextView holderText =
            text.substr(equals + 1, second == npos ? npos : second - equals - 1);
        formula.expressionLength = equals;
        if (contains(holderText, U',')) {
            // RequestHolder's pieces, each braced piece's name found now.
            formula.composed = true;
            const auto pieces = splitAt(holderText, U',');
            for (std::size_t i = 0; i < 2; ++i) {
                auto& piece = formula.holderPieces[i];
                piece.braced = contains(pieces[i], U'{');
                if (!piece.braced) {
                    piece.text = Text(pieces[i]);
                    continue;
                }
                piece.variable = store.find(trimBlanks(braceFreeName(pieces[i]))).value_or(npos);
            }
        } else {
            Text holder;
            probe->holderName(holderText, holder);
            formula.solves = holder != U"error";
            formula.target = store.find(holder).value_or(npos);
        }

        formula.hasBrace = contains(formula.expression(), U'{');
        probe->prepareReferences(formula);
        if (codes_) probe->prepareCallWords(formula, *codes_);
        formula.prepared = true;
    }
}

}  // namespace levyline::formula
