// The interpreter of the 2008-09 engines: targets with or without braces in any case, parameter
// codes only as whole words, blanks removed before the reduction, square brackets as ordinary
// characters, and every bracket group reduced in one call.

#include <algorithm>
#include <array>
#include <vector>

#include "formula/interpreter.h"

namespace levyline::formula {

namespace {

// What ends a word: a blank or a separator.
bool endsWord(char32_t c) {
    static constexpr auto kEnds = [] {
        std::array<bool, 128> ends{};
        for (const char32_t end : TextView(U" ()[]+-/%,")) ends[end] = true;
        return ends;
    }();
    return c < 128 ? kEnds[c] : c == kTimes;
}

}  // namespace

SecondGenerationInterpreter::SecondGenerationInterpreter(InterpreterServices services)
    : Interpreter(Generation::Second, services) {}

std::optional<Date> SecondGenerationInterpreter::taxYearStartOf(Date date, TextView firstTaxMonth,
                                                                TextView firstTaxDay) const {
    return taxYearStart(date, firstTaxMonth, firstTaxDay);
}

void SecondGenerationInterpreter::holderName(TextView holderText, Text& out) const {
    // Whatever the holder text spells; SetValue ignores blanks around it and letter case.
    out.clear();
    for (const char32_t c : holderText)
        if (c != U'{' && c != U'}') out.push_back(c);
}

bool SecondGenerationInterpreter::substituteVariables(Text& text) {
    // As many rounds as the expression has "{": each takes the first reference left in the text
    // and replaces every occurrence of it; a name that is not registered gives the empty text.
    // While no value brings in a brace, that is one pass from left to right that ends at the
    // first "{" left unclosed; the rounds themselves are kept for the other texts.
    if (!contains(text, U'{')) return true;
    if (substituteInOnePass(text)) return text.size() <= kWorkingTextLimit;
    const std::size_t rounds = countOf(text, U'{');
    for (std::size_t round = 0; round < rounds; ++round) {
        const std::size_t open = text.find(U'{');
        if (open == npos) return true;
        const std::size_t end = text.find_first_of(U"}{", open + 1);
        const Text name = text.substr(open + 1, end == npos ? npos : end - open - 1);
        const Text replaced = replaceReference(text, name, valueOf(name), open);
        if (replaced == text) return true;  // every later round would find the same reference
        if (replaced.size() > kWorkingTextLimit) return false;
        text = replaced;
    }
    return true;
}

bool SecondGenerationInterpreter::substituteVariables(const PreparedFormula& formula, Text& text) {
    // substituteInOnePass over the references found beforehand; the values decide only whether
    // it can be taken.
    const auto& values = store().values();
    auto holdsBrace = [&](const PreparedFormula::Reference& reference) {
        return reference.variable != npos && store().holdsBrace(reference.variable);
    };
    if (!formula.hasBrace) {
        copyText(text, formula.expression());
        return true;
    }
    if (!formula.onePass ||
        std::any_of(formula.references.begin(), formula.references.end(), holdsBrace)) {
        copyText(text, formula.expression());
        return substituteVariables(text);
    }
    text.clear();
    for (const auto& reference : formula.references) {
        text.append(formula.literal(reference));
        if (reference.variable != npos) text.append(values[reference.variable]);
        // Past the limit the step fails whatever follows.
        if (text.size() > kWorkingTextLimit) return false;
    }
    text.append(formula.tail());
    return text.size() <= kWorkingTextLimit;
}

void SecondGenerationInterpreter::prepareReferences(PreparedFormula& formula) const {
    // substituteInOnePass without the values.
    const TextView expression = formula.expression();
    std::size_t done = 0;
    for (std::size_t open = expression.find(U'{'); open != npos;
         open = expression.find(U'{', done)) {
        const std::size_t end = expression.find_first_of(U"}{", open + 1);
        if (end == npos || expression[end] != U'}') {
            formula.onePass = false;
            formula.references.clear();
            return;
        }
        const auto index = store().find(expression.substr(open + 1, end - open - 1));
        formula.references.push_back({done, open - done, index.value_or(npos)});
        done = end + 1;
    }
    formula.onePass = true;
    formula.tailStart = done;
}

bool SecondGenerationInterpreter::substituteInOnePass(Text& text) const {
    // Taken round by round, an unclosed "{" stops the rounds while later references to names
    // already replaced are still replaced, and a replacement can close a "{" left open before
    // it; such texts are left to the rounds.
    Text out;
    out.reserve(text.size() + 32);
    std::size_t done = 0;
    for (std::size_t open = text.find(U'{'); open != npos; open = text.find(U'{', done)) {
        const std::size_t end = text.find_first_of(U"}{", open + 1);
        if (end == npos || text[end] != U'}') return false;
        const TextView value = valueOf(TextView(text).substr(open + 1, end - open - 1));
        if (value.find_first_of(U"{}") != npos) return false;
        out.append(TextView(text).substr(done, open - done));
        out.append(value);
        done = end + 1;
        if (out.size() > kWorkingTextLimit) break;
    }
    out.append(TextView(text).substr(done));
    text = std::move(out);
    return true;
}

void SecondGenerationInterpreter::substituteParameterCalls(Text& text, Text& lastReplacement) {
    if (parameterCodeIndex().empty() || !contains(text, U'(')) return;
    // The codes count only as whole words between blanks and separators. The words are read off
    // the text as it stands before any call is replaced, so each call is met once, in the order
    // of the text. They are kept one after the other in one text, with where each ends.
    const auto& list = parameterCodeList();
    work_.words.clear();
    work_.wordEnds.clear();
    for (std::size_t start = 0; start < text.size();) {
        if (endsWord(text[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < text.size() && !endsWord(text[end])) ++end;
        const TextView word = TextView(text).substr(start, end - start);
        if (list.mayBeCodeNoCase(word) && parameterCodeIndex().contains(word)) {
            work_.words.append(word);
            work_.wordEnds.push_back(work_.words.size());
        }
        start = end;
    }
    std::size_t wordStart = 0;
    for (const std::size_t wordEnd : work_.wordEnds) {
        const TextView word = TextView(work_.words).substr(wordStart, wordEnd - wordStart);
        wordStart = wordEnd;
        const auto call = findCall(text, word);
        if (!call) continue;
        const TextView argument = TextView(text).substr(call->first, call->second - call->first);
        parameterValue(word, argument, work_.answer);
        replaceCall(text, word, *call, work_.answer);
        lastReplacement = work_.answer;
    }
}

void SecondGenerationInterpreter::reduce(TextView expression, Text& out) {
    ResetAll();
    // What reduceGroups starts from, made in one pass: the expression in brackets where it does
    // not end in ")", without its blanks, and the number of its "(".
    const std::size_t last = expression.find_last_not_of(kBlank);
    const bool wrap = last == npos || expression[last] != U')';
    // The blanks and the "(" counted first, in a loop without branches; most expressions have no
    // blank, and are copied whole.
    std::size_t blanks = 0;
    std::size_t opening = wrap ? 1 : 0;
    for (const char32_t c : expression) {
        blanks += c == kBlank;
        opening += c == U'(';
    }
    out.resize(expression.size() - blanks + (wrap ? 2 : 0));
    char32_t* at = out.data();
    if (wrap) *at++ = U'(';
    if (blanks == 0) {
        at = std::copy(expression.begin(), expression.end(), at);
    } else {
        for (const char32_t c : expression)
            if (c != kBlank) *at++ = c;
    }
    if (wrap) *at = U')';
    reduceGroups(out, opening);
    if (state_.ErrorFlag) copyText(out, U"N/A");
}

Text SecondGenerationInterpreter::DecompialFormula(Text& formula) {
    reduceGroups(formula);
    return formula;
}

void SecondGenerationInterpreter::reduceGroups(Text& text) {
    const std::size_t last = text.find_last_not_of(kBlank);
    if (last == npos || text[last] != U')') {
        text.insert(text.begin(), U'(');
        text.push_back(U')');
    }
    std::erase(text, kBlank);
    reduceGroups(text, countOf(text, U'('));
}

void SecondGenerationInterpreter::reduceGroups(Text& text, std::size_t passes) {
    // The text before the group a pass reduces holds no ")", and the pass changes nothing
    // before the group's "(": the next pass's search for ")" starts there.
    std::size_t searchFrom = 0;
    for (std::size_t pass = 0; pass < passes; ++pass) {
        // The group closed by the first ")" and opened by the last "(" before it.
        const std::size_t close = text.find(U')', searchFrom);
        std::size_t open = npos;
        const GroupSurvey survey =
            surveyGroupBefore(text, close == npos ? text.size() : close, open);
        const TextView head = TextView(text).substr(0, close);
        // Views into the text, which changes only at the end of the pass.
        const TextView group = open == npos ? head : head.substr(open + 1);
        // The text after the group up to the next ")"; a rule is at most three characters long,
        // so no more than three of them are looked at.
        TextView after;
        if (close != npos) {
            std::size_t length = 0;
            while (length < 3 && close + 1 + length < text.size() &&
                   text[close + 1 + length] != U')')
                ++length;
            after = TextView(text).substr(close + 1, length);
        }

        const TextView stripped = stripRules(group, survey.held, work_.stripped);
        // A view into the evaluator's state, the stripped text or the text itself, which the
        // replacement below reads correctly even where it overlaps what it replaces.
        TextView value = survey.hasOperator ? evaluate(stripped) : stripped;

        // One candidate rule of each length: first from the end of the group, then overridden by
        // the text after the group in every length that text can hold; the longest one wins.
        std::array<TextView, 4> candidate{};  // indexed by length
        for (std::size_t length = 1; length <= 3 && length <= group.size(); ++length) {
            const TextView piece = group.substr(group.size() - length);
            if (CheckForRules(piece)) candidate[length] = piece;
        }
        for (std::size_t length = 1; length <= 3 && length <= after.size(); ++length) {
            const TextView piece = after.substr(0, length);
            candidate[length] = CheckForRules(piece) ? piece : TextView();
        }
        const TextView rule = !candidate[3].empty()   ? candidate[3]
                              : !candidate[2].empty() ? candidate[2]
                                                      : candidate[1];
        if (!rule.empty()) {
            applyRules(stripRules(value, work_.stripped), rule, work_.value);
            value = work_.value;
        }

        if (open != npos && close != npos) {
            text.replace(open, close - open + 1, value);
            searchFrom = open;
        } else {
            const Text whole = U"(" + Text(group) + U")";
            const std::size_t at = text.find(whole);
            if (at != npos) text.replace(at, whole.size(), value);
            searchFrom = 0;
        }
    }
}

}  // namespace levyline::formula
