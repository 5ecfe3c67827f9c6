// The interpreter of the 2005-06 to 2007-08 engines: targets in braces in their registered case,
// values trimmed at every step, parameter codes found anywhere in the text, square brackets as
// brackets, and one bracket group reduced per call.

#include <algorithm>
#include <array>

#include "formula/interpreter.h"

namespace levyline::formula {

namespace {

bool isOpening(char32_t c) {
    return c == U'(' || c == U'[';
}
bool isClosing(char32_t c) {
    return c == U')' || c == U']';
}

// The end of "{name}" that starts at `open`: the next "}" with no "{" before it.
std::size_t referenceEnd(TextView text, std::size_t open) {
    const std::size_t end = text.find_first_of(U"{}", open + 1);
    return (end != npos && text[end] == U'}') ? end : npos;
}

// Whether an open brace is followed by another before it is closed.
bool hasUnclosedBrace(TextView text) {
    bool open = false;
    for (const char32_t c : text) {
        if (c == U'{') {
            if (open) return true;
            open = true;
        } else if (c == U'}') {
            open = false;
        }
    }
    return false;
}

}  // namespace

FirstGenerationInterpreter::FirstGenerationInterpreter(InterpreterServices services)
    : Interpreter(Generation::First, services) {}

std::optional<Date> FirstGenerationInterpreter::taxYearStartOf(Date date, TextView,
                                                               TextView) const {
    return taxYearStartFromTwoDigitYear(date);
}

void FirstGenerationInterpreter::holderName(TextView holderText, Text& out) const {
    // The holder is the registered name written in braces, in its registered case; where several
    // are written, the one registered last.
    const auto& names = store().names();
    std::size_t found = 0;
    if (store().clean()) {
        for (std::size_t open = holderText.find(U'{'); open != npos;
             open = holderText.find(U'{', open + 1)) {
            const std::size_t end = referenceEnd(holderText, open);
            if (end == npos) continue;
            const TextView name = holderText.substr(open + 1, end - open - 1);
            const auto index = store().findWholeName(name);
            if (index && names[*index] == name && *index > found) found = *index;
        }
    } else {
        for (std::size_t i = 1; i < names.size(); ++i)
            if (contains(holderText, U"{" + names[i] + U"}")) found = i;
    }
    copyText(out, found == 0 ? TextView() : TextView(names[found]));
}

bool FirstGenerationInterpreter::substituteVariables(Text& text) {
    // Every variable's value is trimmed of blanks around it, and every reference to it is
    // replaced, in registration order; a reference to a name that is not registered stays.
    const auto& names = store().names();
    const auto& values = store().values();
    if (!store().clean()) {
        for (std::size_t i = 1; i < names.size(); ++i) {
            const Text value(trimBlanks(values[i]));
            SetValue(names[i], value);
            text = ReplaceText(text, U"{" + names[i] + U"}", value);
            if (text.size() > kWorkingTextLimit) return false;
        }
        return true;
    }
    trimValues();
    const bool readAgain = hasUnclosedBrace(text);
    if (!readAgain && replaceAllReferences(text)) return text.size() <= kWorkingTextLimit;
    return replaceOneByOne(text, readAgain);
}

bool FirstGenerationInterpreter::substituteVariables(const PreparedFormula& formula, Text& text) {
    if (!store().clean()) {
        copyText(text, formula.expression());
        return substituteVariables(text);
    }
    trimValues();
    // The one pass of replaceAllReferences over the references found beforehand.
    const auto& values = store().values();
    auto holdsBrace = [&](const PreparedFormula::Reference& reference) {
        return store().holdsBrace(reference.variable);
    };
    if (formula.onePass &&
        std::none_of(formula.references.begin(), formula.references.end(), holdsBrace)) {
        text.clear();
        for (const auto& reference : formula.references) {
            text.append(formula.literal(reference));
            text.append(values[reference.variable]);
        }
        text.append(formula.tail());
        return text.size() <= kWorkingTextLimit;
    }
    copyText(text, formula.expression());
    return replaceOneByOne(text, hasUnclosedBrace(text));
}

void FirstGenerationInterpreter::prepareReferences(PreparedFormula& formula) const {
    // replaceAllReferences without the values: a name that is not registered stays as written,
    // part of the text before the next reference.
    const TextView expression = formula.expression();
    formula.onePass = store().clean() && !hasUnclosedBrace(expression);
    if (!formula.onePass) return;
    std::size_t done = 0;
    for (std::size_t open = expression.find(U'{'); open != npos;
         open = expression.find(U'{', open + 1)) {
        const std::size_t end = referenceEnd(expression, open);
        if (end == npos) continue;
        const auto index = store().findWholeName(expression.substr(open + 1, end - open - 1));
        if (!index) continue;
        formula.references.push_back({done, open - done, *index});
        done = end + 1;
        open = end;
    }
    formula.tailStart = done;
}

void FirstGenerationInterpreter::trimValues() {
    if (!store().anyBlankEnded()) return;
    const auto& values = store().values();
    for (std::size_t i = 1; i < values.size(); ++i)
        if (!values[i].empty() && (values[i].front() == kBlank || values[i].back() == kBlank))
            store().setValue(i, trimBlanks(values[i]));
}

bool FirstGenerationInterpreter::replaceOneByOne(Text& text, bool readAgain) {
    // Only the names referenced in the text need replacing, in registration order. A reference
    // can only appear anew where a value holds a brace, or where an open brace stands unclosed
    // before a reference ("{x{a}y}" becomes "{xvy}"); only then is the text read again after
    // each replacement.
    const auto& names = store().names();
    const auto& values = store().values();
    auto referenced = [&](std::size_t after) {
        std::vector<std::size_t> found;
        for (std::size_t open = text.find(U'{'); open != npos; open = text.find(U'{', open + 1)) {
            const std::size_t end = referenceEnd(text, open);
            if (end == npos) continue;
            const auto index =
                store().findWholeName(TextView(text).substr(open + 1, end - open - 1));
            if (index && *index > after) found.push_back(*index);
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    };
    for (auto pending = referenced(0); !pending.empty();) {
        const std::size_t next = pending.front();
        text = replaceReference(text, names[next], values[next]);
        if (text.size() > kWorkingTextLimit) return false;
        readAgain = readAgain || values[next].find_first_of(U"{}") != npos;
        if (readAgain) {
            pending = referenced(next);
        } else {
            pending.erase(pending.begin());
        }
    }
    return true;
}

bool FirstGenerationInterpreter::replaceAllReferences(Text& text) const {
    // With no brace left open and no value holding one, replacing the variables one after the
    // other is the same as replacing every reference where it stands, in one pass.
    const auto& values = store().values();
    Text out;
    out.reserve(text.size() + 32);
    std::size_t done = 0;
    for (std::size_t open = text.find(U'{'); open != npos; open = text.find(U'{', open + 1)) {
        const std::size_t end = referenceEnd(text, open);
        if (end == npos) continue;
        const auto index = store().findWholeName(TextView(text).substr(open + 1, end - open - 1));
        if (!index) continue;  // a name that is not registered stays as written
        const Text& value = values[*index];
        if (value.find_first_of(U"{}") != npos) return false;
        out.append(TextView(text).substr(done, open - done));
        out.append(value);
        done = end + 1;
        open = end;
    }
    out.append(TextView(text).substr(done));
    text = std::move(out);
    return true;
}

void FirstGenerationInterpreter::substituteParameterCalls(Text& text, Text& lastReplacement) {
    // Codes in list order, each found anywhere in the text, also inside a longer word. Only a
    // code that stands right before a "(" can be called, so the codes worth taking are read off
    // the text before each "(", and the next one in list order is taken until none is left.
    const auto& list = parameterCodeList();
    std::size_t done = 0;
    while (true) {
        std::size_t next = 0;
        for (std::size_t open = text.find(U'('); open != npos; open = text.find(U'(', open + 1)) {
            // A code ends with the character before the "(".
            if (open == 0 || !list.lastCharacters.contains(text[open - 1])) continue;
            for (const std::size_t length : list.codeLengths) {
                if (length > open) continue;
                const auto found =
                    list.byExactCode.find(TextView(text).substr(open - length, length));
                if (found != list.byExactCode.end() && found->second > done &&
                    (next == 0 || found->second < next))
                    next = found->second;
            }
        }
        if (next == 0) return;
        const Text& code = list.codes[next];
        while (const auto call = findCall(text, code)) {
            const TextView argument =
                TextView(text).substr(call->first, call->second - call->first);
            parameterValue(code, argument, work().answer);
            replaceCall(text, code, *call, work().answer);
            lastReplacement = work().answer;
            if (contains(work().answer, code)) break;  // the call would come back for ever
        }
        done = next;
    }
}

void FirstGenerationInterpreter::reduce(TextView expression, Text& out) {
    // One group per call, as many calls as the checked text has opening brackets.
    const std::int32_t passes = bracketCount();
    copyText(out, expression);
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        ResetAll();
        reduceGroup(out);
        if (ErrorFlag()) {
            copyText(out, U"N/A");
            return;
        }
    }
}

void FirstGenerationInterpreter::clearBracketLists() {
    OpenPositions.clear();
}

Text FirstGenerationInterpreter::DecompialFormula(Text& formula) {
    reduceGroup(formula);
    return formula;
}

void FirstGenerationInterpreter::reduceGroup(Text& text) {
    OpenPositions.assign(1, 0);
    const std::size_t last = text.find_last_not_of(kBlank);
    if (last == npos || text[last] != U')') {
        text.insert(text.begin(), U'(');
        text.push_back(U')');
    }

    // Positions count from 1. The group is closed by the first closing bracket and opened by the
    // last opening bracket before it.
    std::size_t close = 0;
    for (std::size_t i = 0; i < text.size() && close == 0; ++i) {
        if (isOpening(text[i])) OpenPositions.push_back(static_cast<std::int32_t>(i + 1));
        if (isClosing(text[i])) close = i + 1;
    }
    // A closing bracket with nothing open before it, or none at all: this call cannot reduce.
    if (close == 0 || OpenPositions.size() == 1) return;
    const auto open = static_cast<std::size_t>(OpenPositions.back());
    const TextView group = TextView(text).substr(open - 1, close - open + 1);
    copyText(work().value, evaluate(stripRules(group, work().stripped)));

    // The rule next to the closing bracket: the longest name wins, and between names of one
    // length the one before the bracket; a three-letter name counts only after it.
    const TextView view(text);
    auto after = [&](std::size_t length) { return view.substr(close, length); };
    auto before = [&](std::size_t length) {
        const std::size_t from = close - 1 > length ? close - 1 - length : 0;
        return view.substr(from, close - 1 - from);
    };
    for (const TextView candidate : {after(3), before(2), after(2), before(1), after(1)}) {
        if (CheckForRules(candidate)) {
            applyRules(work().value, candidate, work().ruled);
            work().value.swap(work().ruled);
            break;
        }
    }
    text.replace(open - 1, close - open + 1, work().value);
}

std::int32_t FirstGenerationInterpreter::Valadate_Parameter_Name(TextView name, Text& message) {
    static constexpr std::array<char32_t, 8> kReserved = {U' ', U'*', U'#', kTimes,
                                                          U'-', U'+', U'=', U'\\'};
    for (const char32_t reserved : kReserved) {
        const std::size_t at = name.find(reserved);
        if (at == npos) continue;
        const auto position = static_cast<std::int32_t>(at + 1);
        message = U"Invalid Character(" + (reserved == U' ' ? Text(U"Space") : Text(1, reserved)) +
                  U") Found at position " + wholeNumberText(position);
        return position;
    }
    return 0;
}

}  // namespace levyline::formula
