// The interpreter of the 2008-09 engines: targets with or without braces in any case, parameter
// codes only as whole words, blanks removed before the reduction, square brackets as ordinary
// characters, and every bracket group reduced in one call.

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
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

// Calls `f` with each word of the text, in order.
template <typename F>
void forEachWord(TextView text, F f) {
    for (std::size_t start = 0; start < text.size();) {
        if (endsWord(text[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < text.size() && !endsWord(text[end])) ++end;
        f(text.substr(start, end - start));
        start = end;
    }
}

// The text after a ")" that has no "(" before it, as the passes of the reduction change it. The
// group of every pass is the text before that ")", which holds no bracket, and each pass replaces
// the first "(" + group + ")" of the text by the group's value, which holds no bracket either.
// Such an occurrence is a "(" and a ")" with the group alone between them: read from left to
// right, the occurrences end in order at the ")" that close the group, and where a value takes
// the place of one, the text before it and after it can make another around it, but nothing
// before it can make one that ends there. So the text is read once for all the passes. It is
// kept as pieces of the text as it came and of the values, so that a value put in again and
// again is written out once.
class ReplacedGroups {
  public:
    ReplacedGroups(TextView group, TextView rest) : group_(group), rest_(rest) {}

    // A value to put in; its number for replace.
    std::size_t addValue(TextView value) {
        values_.emplace_back(value);
        return values_.size() - 1;
    }

    // Reads on to the end of the first occurrence of the group in brackets; false (all the text
    // read) where there is none.
    bool findNext() {
        while (next_ < rest_.size()) {
            const char32_t c = rest_[next_];
            takeNext();
            if (c == U'(') {
                opens_.push_back({pieces_.size() - 1, pieces_.back().length - 1, matched_});
                matched_ = 0;
            } else if (c == U')') {
                if (matched_ == group_.size()) return true;
                // No "(" before this ")" can open an occurrence any more.
                opens_.clear();
                matched_ = npos;
            } else if (matched_ != npos) {
                matched_ = matched_ < group_.size() && group_[matched_] == c ? matched_ + 1 : npos;
            }
        }
        return false;
    }

    // Replaces the occurrence findNext found by value number `value`.
    void replace(std::size_t value) {
        const Open open = opens_.back();
        opens_.pop_back();
        pieces_.resize(open.piece + 1);
        pieces_.back().length = open.offset;
        if (pieces_.back().length == 0) pieces_.pop_back();
        const TextView text = values_[value];
        if (!text.empty()) pieces_.push_back({true, value, text.size()});
        matched_ = open.matchedBefore;
        if (matched_ == npos) return;
        // The value read on from where the text before the "(" had come; the same value read
        // from the same place gives the same.
        if (fed_.value != value || fed_.from != matched_) {
            const std::size_t from = matched_;
            const bool fits =
                group_.size() - from >= text.size() && group_.substr(from, text.size()) == text;
            fed_ = {value, from, fits ? from + text.size() : npos};
        }
        matched_ = fed_.to;
    }

    // The text's first characters, up to three and up to its first ")", written into `out`.
    void writeStart(Text& out) const {
        out.clear();
        auto take = [&out](TextView text) {
            for (const char32_t c : text) {
                if (out.size() == 3 || c == U')') return false;
                out.push_back(c);
            }
            return true;
        };
        for (const Piece& piece : pieces_)
            if (!take(textOf(piece))) return;
        take(rest_.substr(next_));
    }

    // The text as it stands, appended to `out`.
    void appendTo(Text& out) const {
        for (const Piece& piece : pieces_) out.append(textOf(piece));
        out.append(rest_.substr(next_));
    }

  private:
    // A piece of the text as it came (from `start`) or value number `start`; never empty.
    struct Piece {
        bool value = false;
        std::size_t start = 0;
        std::size_t length = 0;
    };
    // A "(" that may open an occurrence: its piece, its place in the piece and `matched_` before
    // it.
    struct Open {
        std::size_t piece = 0;
        std::size_t offset = 0;
        std::size_t matchedBefore = npos;
    };

    TextView textOf(const Piece& piece) const {
        return piece.value ? TextView(values_[piece.start])
                           : rest_.substr(piece.start, piece.length);
    }

    // The next character of the text as it came, taken into the pieces.
    void takeNext() {
        if (pieces_.empty() || pieces_.back().value ||
            pieces_.back().start + pieces_.back().length != next_) {
            pieces_.push_back({false, next_, 0});
        }
        ++pieces_.back().length;
        ++next_;
    }

    TextView group_;
    TextView rest_;
    std::size_t next_ = 0;  // the first character of `rest_` not yet read
    std::vector<Piece> pieces_;
    std::vector<Text> values_;
    std::vector<Open> opens_;
    // How many characters after the last "(" read are the group's first ones; npos where those
    // are not, or where a ")" stands after the last "(".
    std::size_t matched_ = npos;
    // The last value read on from a place in the group, and where it got to.
    struct {
        std::size_t value = npos;
        std::size_t from = npos;
        std::size_t to = npos;
    } fed_;
};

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
    if (parameterCodeList().byCode.empty() || !contains(text, U'(')) return;
    // The codes count only as whole words between blanks and separators. The words are read off
    // the text as it stands before any call is replaced, so each call is met once, in the order
    // of the text.
    const auto& list = parameterCodeList();
    work().words.clear();
    work().wordEnds.clear();
    forEachWord(text, [&](TextView word) {
        if (list.mayBeCodeNoCase(word) && list.byCode.contains(word)) {
            work().words.append(word);
            work().wordEnds.push_back(work().words.size());
        }
    });
    replaceParameterCalls(text, work().words, work().wordEnds, lastReplacement);
}

void SecondGenerationInterpreter::prepareCallWords(PreparedFormula& formula,
                                                   const ParameterCodeList& codes) const {
    // The one pass puts each value between the texts around its reference. Where those end in
    // word ends (or the text ends) and no two references touch, every word of the substituted
    // text lies in the formula's own text or in one value. An "XXXX" lies inside a word, and the
    // tax year put in for it changes that word alone.
    if (!formula.onePass) return;
    auto& references = formula.references;
    auto after = [&](std::size_t i) {
        return i + 1 < references.size() ? formula.literal(references[i + 1]) : formula.tail();
    };
    // The text up to its first word end.
    auto firstWord = [](TextView text) {
        return text.substr(0, static_cast<std::size_t>(
                                  std::find_if(text.begin(), text.end(), endsWord) - text.begin()));
    };
    for (std::size_t i = 0; i < references.size(); ++i) {
        // (An empty text before a reference after the first is two references touching.)
        const TextView before = formula.literal(references[i]);
        if (before.empty() ? i > 0 : !endsWord(before.back())) return;
        const TextView next = after(i);
        if (next.empty() || endsWord(next.front())) continue;
        // A word right after the reference ("}p1") joins the value's last word. A value of
        // digits, ".", "-" and "/" makes of it a word that starts with a digit or ".", or leaves
        // the word as written here: where neither can name a code (nor hold an "XXXX"), the step
        // takes the prepared words for such values, and reads the text for any other.
        const TextView joined = firstWord(next);
        if (codes.mayBeCodeNoCase(joined) || contains(joined, U'X')) return;
        references[i].joinsNext = true;
    }
    auto take = [&](TextView piece) {
        forEachWord(piece, [&](TextView word) {
            const bool taxYear = contains(word, U"XXXX");
            if (taxYear || (codes.mayBeCodeNoCase(word) && codes.byCode.contains(word))) {
                formula.callWords.append(word);
                formula.callWordEnds.push_back(formula.callWords.size());
                formula.callWordsTakeTaxYear = formula.callWordsTakeTaxYear || taxYear;
            }
        });
    };
    // The words of the texts between the references (a joined word, which can name no code, is
    // not among them).
    for (const auto& reference : references) take(formula.literal(reference));
    take(formula.tail());
    formula.callWordsKnown = true;
}

bool SecondGenerationInterpreter::preparedCallWords(const PreparedFormula& formula, TextView& words,
                                                    std::span<const std::size_t>& wordEnds) {
    // A value that holds a brace sends the substitution round by round; one that may add a code
    // or an "XXXX" sends the calls to the text. Digits, ".", "-" and "/" make at most words of
    // digits and ".", which name no code unless some code starts so.
    const auto& list = parameterCodeList();
    const auto& values = store().values();
    for (const auto& reference : formula.references) {
        if (reference.variable == npos) continue;
        if (!list.numbersMayBeCodes && store().holdsNumberCharacters(reference.variable)) continue;
        if (reference.joinsNext) return false;
        if (store().holdsBrace(reference.variable)) return false;
        const TextView value = values[reference.variable];
        bool mayCall = false;
        forEachWord(value, [&](TextView word) { mayCall = mayCall || list.mayBeCodeNoCase(word); });
        if (mayCall || contains(value, U"XXXX")) return false;
    }
    if (!formula.callWordsTakeTaxYear) {
        words = formula.callWords;
        wordEnds = formula.callWordEnds;
        return true;
    }
    // The words that hold "XXXX" with the tax year put in, as the text will have them, where the
    // year does not split or join words.
    const Text& taxYear = writeTaxYear();
    if (std::any_of(taxYear.begin(), taxYear.end(), endsWord)) return false;
    work().words.clear();
    work().wordEnds.clear();
    std::size_t wordStart = 0;
    for (const std::size_t wordEnd : formula.callWordEnds) {
        const TextView word = TextView(formula.callWords).substr(wordStart, wordEnd - wordStart);
        wordStart = wordEnd;
        if (contains(word, U"XXXX")) {
            copyText(work().call, word);
            replaceAllExactInPlace(work().call, U"XXXX", taxYear);
            if (work().call.empty() || !list.mayBeCodeNoCase(work().call) ||
                !list.byCode.contains(work().call))
                continue;
            work().words.append(work().call);
        } else {
            work().words.append(word);
        }
        work().wordEnds.push_back(work().words.size());
    }
    words = work().words;
    wordEnds = work().wordEnds;
    return true;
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
    Text& prepared = work().reduced;
    prepared.resize(expression.size() - blanks + (wrap ? 2 : 0));
    char32_t* at = prepared.data();
    if (wrap) *at++ = U'(';
    if (blanks == 0) {
        at = std::copy(expression.begin(), expression.end(), at);
    } else {
        for (const char32_t c : expression)
            if (c != kBlank) *at++ = c;
    }
    if (wrap) *at = U')';
    reduceGroups(prepared, opening, out);
    if (ErrorFlag()) copyText(out, U"N/A");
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
    Text reduced;
    reduceGroups(text, countOf(text, U'('), reduced);
    text.swap(reduced);
}

void SecondGenerationInterpreter::reduceGroups(TextView input, std::size_t passes, Text& out) {
    // A pass reduces the group closed by the first ")" and opened by the last "(" before it, and
    // what it puts in the group's place holds no bracket. So the text before the next pass's
    // ")" is what the passes before left there followed by the text as it came. The reduced part
    // is written once, instead of the rest of the text being moved along at every pass.
    Text& reduced = out;
    reduced.clear();
    std::size_t next = 0;  // the first character of the text not yet taken
    std::size_t pass = 0;
    for (; pass < passes; ++pass) {
        const std::size_t close = input.find(U')', next);
        // A ")" with no "(" before it, or none left: the passes go on from the text as it stands.
        if (close == npos) break;
        reduced.append(input.substr(next, close - next));
        next = close;
        std::size_t open = npos;
        const GroupSurvey survey = surveyGroupBefore(reduced, reduced.size(), open);
        if (open == npos) break;
        next = close + 1;
        // The text after the group up to the next ")"; a rule is at most three characters long,
        // so no more than three of them are looked at.
        std::size_t length = 0;
        while (length < 3 && next + length < input.size() && input[next + length] != U')') ++length;
        const TextView value =
            groupValue(TextView(reduced).substr(open + 1), survey, input.substr(next, length));
        // The value may be the group's own text, standing behind the "(" it replaces.
        const std::less<const char32_t*> before;
        if (!value.empty() && !before(value.data(), reduced.data()) &&
            before(value.data(), reduced.data() + reduced.size())) {
            const auto from = reduced.begin() + (value.data() - reduced.data());
            std::copy(from, from + static_cast<std::ptrdiff_t>(value.size()),
                      reduced.begin() + static_cast<std::ptrdiff_t>(open));
            reduced.resize(open + value.size());
        } else {
            reduced.resize(open);
            reduced.append(value);
        }
    }
    reduced.append(input.substr(next));
    if (pass < passes) reduceRemainingGroups(reduced, pass, passes);
}

TextView SecondGenerationInterpreter::groupValue(TextView group, GroupSurvey survey,
                                                 TextView after) {
    const TextView stripped = stripRules(group, survey.held, work().stripped);
    // A view into the evaluator's state, the stripped text or the group itself.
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
        applyRules(stripRules(value, work().stripped), rule, work().value);
        value = work().value;
    }
    return value;
}

void SecondGenerationInterpreter::repeatPass(std::size_t failures, std::size_t times) {
    // A pass done again shows its messages again and leaves the failure state as it was left.
    const bool failed = ErrorFlag();
    for (std::size_t repeat = 0; repeat < times; ++repeat)
        for (std::size_t i = 0; i < failures; ++i) failStep();
    SetErrorFlag(failed);
}

void SecondGenerationInterpreter::reduceRemainingGroups(Text& text, std::size_t pass,
                                                        std::size_t passes) {
    // Each pass takes the group closed by the first ")" and opened by the last "(" before it. The
    // reduction gets here where that ")" has no "(" before it, or where no ")" is left; either
    // way every pass after takes the same group.
    const std::size_t close = text.find(U')');
    std::size_t open = npos;
    const GroupSurvey survey = surveyGroupBefore(text, close == npos ? text.size() : close, open);
    if (close == npos) {
        // The group after the last "(" (or the whole text), with nothing after it: the text stays
        // as it is, and a pass that leaves the evaluator as it found it is done again by the rest.
        const TextView group = open == npos ? TextView(text) : TextView(text).substr(open + 1);
        for (; pass < passes; ++pass) {
            const EvaluatorInputs now = evaluatorInputs();
            const std::size_t failedBefore = failedSteps();
            groupValue(group, survey, TextView());
            if (evaluatorInputs() != now) continue;
            repeatPass(failedSteps() - failedBefore, passes - pass - 1);
            return;
        }
        return;
    }
    // The group is the text before the ")", which holds no bracket; each pass replaces the first
    // "(" + group + ")" after it by the group's value. The text after the ")" is read once for
    // them all.
    Text original;
    original.swap(text);
    const TextView group = TextView(original).substr(0, close);
    ReplacedGroups groups(group, TextView(original).substr(close + 1));
    // The pass before: where a pass finds the same text after the ")" and the evaluator as the
    // pass before found them, that pass left the evaluator as it found it, and this one does
    // again what it did.
    struct {
        bool known = false;
        Text after;
        EvaluatorInputs inputs;
        std::size_t failures = 0;
        std::size_t value = 0;
    } before;
    Text after;
    for (; pass < passes; ++pass) {
        groups.writeStart(after);
        const EvaluatorInputs now = evaluatorInputs();
        const std::size_t failedBefore = failedSteps();
        std::size_t value = before.value;
        if (before.known && after == before.after && now == before.inputs) {
            repeatPass(before.failures, 1);
        } else {
            value = groups.addValue(groupValue(group, survey, after));
            before.known = true;
            before.after = after;
            before.inputs = now;
            before.failures = failedSteps() - failedBefore;
            before.value = value;
        }
        const bool changed = groups.findNext();
        if (changed) groups.replace(value);
        if (changed || evaluatorInputs() != now) continue;
        repeatPass(failedSteps() - failedBefore, passes - pass - 1);
        break;
    }
    text.assign(original, 0, close + 1);
    groups.appendTo(text);
}

}  // namespace levyline::formula
