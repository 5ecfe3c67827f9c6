#pragma once

// The interpreter's working storage: the operand stack and state of its evaluator, the texts a
// formula step works in, and the parameter codes an engine class prepares once. Only the
// interpreter writes them; tests read the evaluator's state through Interpreter::state().

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "formula/number.h"
#include "formula/text.h"

namespace levyline::formula {

// A set of characters: the 7-bit ones one by one, any other as one.
class CharacterSet {
  public:
    void add(char32_t c) {
        if (c < 128) {
            ascii_[c < 64 ? 0 : 1] |= std::uint64_t{1} << (c % 64);
        } else {
            other_ = true;
        }
    }
    bool contains(char32_t c) const {
        return c < 128 ? ((ascii_[c < 64 ? 0 : 1] >> (c % 64)) & 1) != 0 : other_;
    }

  private:
    std::uint64_t ascii_[2] = {0, 0};
    bool other_ = false;
};

// The operands the evaluator has pushed, in order. Its texts keep their storage from one
// evaluation to the next, so that pushing an operand copies its characters and nothing more. An
// operand that a fixed-point result was written into keeps that value too: reading its text
// gives that value back, so it is not read again.
class OperandList {
  public:
    using const_iterator = std::vector<Text>::const_iterator;
    using value_type = Text;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Text& operator[](std::size_t i) const { return texts_[i]; }
    const Text& back() const { return texts_[size_ - 1]; }
    const_iterator begin() const { return texts_.begin(); }
    const_iterator end() const { return texts_.begin() + static_cast<std::ptrdiff_t>(size_); }

    void clear() { size_ = 0; }
    // A new operand on top, for the caller to write.
    [[gnu::always_inline]] Text& push() {
        if (size_ == texts_.size()) {
            texts_.emplace_back();
            known_.emplace_back();
        }
        known_[size_] = std::nullopt;
        return texts_[size_++];
    }
    // A new operand on top: the text of a fixed-point value.
    void push(Fixed value) {
        value.writeText(push());
        known_[size_ - 1] = value;
    }
    // A new operand on top: a text known to read as `value`. The evaluator pushes every number
    // it reads, mostly a few characters long: the push is laid out where it is made, where a
    // call would cost more than the copy.
    [[gnu::always_inline]] void push(TextView text, Fixed value) {
        copyText(push(), text);
        known_[size_ - 1] = value;
    }
    // Operand i as a fixed-point value: Fixed::fromOperandText of its text.
    std::optional<Fixed> valueAt(std::size_t i) const {
        return known_[i] ? known_[i] : Fixed::fromOperandText(texts_[i]);
    }

    friend bool operator==(const OperandList& stack, const std::vector<Text>& texts) {
        return std::equal(stack.begin(), stack.end(), texts.begin(), texts.end());
    }

  private:
    std::vector<Text> texts_;
    std::vector<std::optional<Fixed>> known_;
    std::size_t size_ = 0;
};

// The evaluator's working state. It lives as long as the engine, which serves one calculation.
struct EvaluatorState {
    OperandList OperandStack;
    bool OperatorPending = false;
    char32_t CurrentOperator = 0;  // "+", "-", "/", "×", "%" or 0 for none
    Text LastResult;
    std::int32_t BracketCount = 0;
    Text PercentBase;
    bool ErrorFlag = false;
    // The operator and operands of the latest arithmetic step, whatever formula it belonged to;
    // "%" reads them. Nothing clears them.
    char32_t LastOperator = 0;
    Text LastLeft;
    Text LastRight;
};

// The texts a step works in, kept from step to step for their storage. Every one of them is
// written before it is read. An interpreter takes a workspace that an interpreter gone before
// it on the same thread gave back, so that the engines of one calculation after another do
// not grow the same texts again.
struct Workspace {
    Text result;                        // what a step stores
    Text value;                         // the value of the bracket group being reduced
    Text stripped;                      // a group without the texts Strip_Rools removes
    Text ruled;                         // a rule's result
    Text call;                          // the call being replaced
    Text taxYear;                       // RefYear without its "/"
    Text lastReplacement;               // what the calls of a step were last replaced by
    Text holder;                        // a composed target's name
    Text answer;                        // a parameter call's answer
    Text rounded;                       // p1's rounding before its money picture
    Text words;                         // the words of a text that name codes, one after the other
    std::vector<std::size_t> wordEnds;  // where each of them ends
    Text reduced;                       // a text as the reduction starts from it
    OperandList operands;               // the evaluator's operand stack
};

// The engine's parameter codes; element 0 is the empty text. Prepared once per class and
// shared by its engines.
struct ParameterCodeList {
    std::vector<Text> codes;
    NoCaseMap<std::size_t> byCode;         // without regard to case
    ExactMap<std::size_t> byExactCode;     // first index of each code as written
    std::vector<std::size_t> codeLengths;  // the lengths the codes come in
    // What a text must have to be a code, so that most words are passed over unsearched:
    // a length of some code, its first letter in capitals, its last character as written.
    std::uint64_t lengths = 0;  // bit n: a code of n characters (n < 64)
    bool longCodes = false;     // a code of 64 characters or more
    CharacterSet firstLetters;
    CharacterSet lastCharacters;
    bool numbersMayBeCodes = false;  // some code starts with a digit or "."

    bool mayBeCodeNoCase(TextView word) const {
        return (word.size() < 64 ? (lengths >> word.size()) & 1 : longCodes) &&
               firstLetters.contains(upperCase(word.front()));
    }
};

}  // namespace levyline::formula
