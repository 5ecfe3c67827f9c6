#pragma once

// The postfix rules written after a bracket group, each declared once in kPostfixRules. What
// reads the table: Interpreter::CheckForRules (which names are rules, case counting),
// Interpreter::applyRules (which rule a name runs), and Strip_Rools (which texts it removes from
// a group, letters in either case, and in which order). Adding a rule means adding a row; a new
// kind of rule also takes its case in applyRules.

#include <array>
#include <cstddef>
#include <cstdint>

#include "formula/text.h"

namespace levyline::formula {

// What a rule does to its group's value.
enum class RuleKind : std::uint8_t {
    None,          // no rule: the empty text
    Exempt,        // Rules_Exempt: "N/A" and the failure state for a value not above 0
    UnNeg,         // Rules_UnNeg: 0 for a negative value
    Round,         // Rules_Round: to pennies, a third decimal of 6 or more up
    RoundPound,    // Rules_RoundPound: up to the whole pound
    RoundPoundIf,  // Rules_RoundPoundIf: to the pound as p1Value says
    RoundDown,     // RoundNumber down to round_dec_down decimals
    RoundUp,       // RoundNumber up to round_dec_up decimals
    RoundNearest,  // RoundNumber to the nearest of round_dec_nearest decimals
    Truncate,      // truncate to truncate_to_dec decimals
    Abs,           // f_ABS
    Int,           // f_INT
};

struct PostfixRule {
    TextView name;  // as written after a group, case counting; one to three 7-bit characters
    RuleKind kind;
    // When Strip_Rools removes the name from a group, counting from 1; 0: not as a whole ("rN"
    // loses its "r" to the removal of "r", "INT" its "T" to that of "t").
    std::uint8_t stripped;
};

inline constexpr std::array<PostfixRule, 11> kPostfixRules = {{
    {U"*", RuleKind::Exempt, 1},
    {U"#", RuleKind::UnNeg, 2},
    {U"rD", RuleKind::RoundDown, 3},
    {U"rU", RuleKind::RoundUp, 4},
    {U"t", RuleKind::Truncate, 5},
    {U"r", RuleKind::Round, 6},
    {U"p1", RuleKind::RoundPoundIf, 7},
    {U"p", RuleKind::RoundPound, 8},
    {U"rN", RuleKind::RoundNearest, 0},
    {U"ABS", RuleKind::Abs, 0},
    {U"INT", RuleKind::Int, 0},
}};

// Strip_Rools removes the thousands separator too, after every rule. It is no rule.
inline constexpr TextView kThousandsSeparator = U",";

namespace postfix_rules {

constexpr std::size_t strippedCount() {
    std::size_t count = 0;
    for (const PostfixRule& rule : kPostfixRules) count += rule.stripped != 0;
    return count;
}

// A name of one to three 7-bit characters packed into one number with its length; 0 for any
// other text.
constexpr std::uint32_t ruleKey(TextView text) {
    if (text.empty() || text.size() > 3) return 0;
    auto key = static_cast<std::uint32_t>(text.size()) << 21;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= 128) return 0;
        key |= static_cast<std::uint32_t>(text[i]) << (7 * i);
    }
    return key;
}

// The rules by their keys in a table of 2 to the power kSlotBits slots, the slot of a key found by
// a multiplier chosen below so that no two rules share one.
inline constexpr unsigned kSlotBits = 5;
inline constexpr std::size_t kSlotCount = std::size_t{1} << kSlotBits;

constexpr std::size_t slotOf(std::uint32_t key, std::uint32_t multiplier) {
    return (key * multiplier) >> (32 - kSlotBits);
}

constexpr bool slotsApart(std::uint32_t multiplier) {
    std::array<bool, kSlotCount> taken{};
    for (const PostfixRule& rule : kPostfixRules) {
        const std::size_t slot = slotOf(ruleKey(rule.name), multiplier);
        if (taken[slot]) return false;
        taken[slot] = true;
    }
    return true;
}

inline constexpr std::uint32_t kMultiplier = [] {
    std::uint32_t multiplier = 0x9E3779B1u;
    while (!slotsApart(multiplier)) multiplier += 2;
    return multiplier;
}();

struct Slot {
    std::uint32_t key = 0;
    RuleKind kind = RuleKind::None;
};

inline constexpr auto kSlots = [] {
    std::array<Slot, kSlotCount> table{};
    for (const PostfixRule& rule : kPostfixRules) {
        const std::uint32_t key = ruleKey(rule.name);
        table[slotOf(key, kMultiplier)] = Slot{key, rule.kind};
    }
    return table;
}();

// What the length of a text and its first character tell: for one character, the kind of its
// rule; for more, kLonger where some rule of that length starts with the character. Most texts
// are told apart from every rule here.
inline constexpr std::uint8_t kLonger = 0xFF;
inline constexpr auto kByFirstCharacter = [] {
    std::array<std::array<std::uint8_t, 128>, 3> table{};
    for (const PostfixRule& rule : kPostfixRules)
        table[rule.name.size() - 1][rule.name[0]] =
            rule.name.size() == 1 ? static_cast<std::uint8_t>(rule.kind) : kLonger;
    return table;
}();

constexpr bool wellFormed() {
    std::array<bool, kPostfixRules.size() + 1> order{};
    for (const PostfixRule& rule : kPostfixRules) {
        if (ruleKey(rule.name) == 0 || rule.kind == RuleKind::None) return false;
        if (rule.stripped > strippedCount() || (rule.stripped != 0 && order[rule.stripped]))
            return false;
        order[rule.stripped] = rule.stripped != 0;
        for (const PostfixRule& other : kPostfixRules)
            if (&other != &rule && other.name == rule.name) return false;
    }
    return true;
}
static_assert(wellFormed(),
              "each rule: a name of one to three 7-bit characters of its own, a "
              "kind, and a place of its own in the strip order");

}  // namespace postfix_rules

// The texts Strip_Rools removes, in the order it removes them.
inline constexpr auto kStrippedTexts = [] {
    std::array<TextView, postfix_rules::strippedCount() + 1> texts{};
    for (const PostfixRule& rule : kPostfixRules)
        if (rule.stripped != 0) texts[rule.stripped - 1] = rule.name;
    texts.back() = kThousandsSeparator;
    return texts;
}();

// The kind of the rule the text names exactly, or RuleKind::None.
constexpr RuleKind ruleKind(TextView text) {
    using namespace postfix_rules;
    const std::size_t length = text.size();
    if (length - 1 > 2) return RuleKind::None;  // also no text at all
    const char32_t first = text[0];
    if (first >= 128) return RuleKind::None;
    const std::uint8_t found = kByFirstCharacter[length - 1][first];
    if (found != kLonger) return static_cast<RuleKind>(found);
    const std::uint32_t key = ruleKey(text);
    const Slot& slot = kSlots[slotOf(key, kMultiplier)];
    return slot.key == key ? slot.kind : RuleKind::None;
}

}  // namespace levyline::formula
