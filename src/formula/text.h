#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace levyline::formula {

// Formula texts and value texts hold one element per character, so that the multiplication
// sign "×" (U+00D7) is one character in every position and length the interpreter counts.
using Text = std::u32string;
using TextView = std::u32string_view;

inline constexpr char32_t kTimes = U'\u00D7';
inline constexpr char32_t kBlank = U' ';
inline constexpr std::size_t npos = Text::npos;

// UTF-8 at the boundary. Decoding never loses a byte: a byte that is not part of valid UTF-8
// becomes U+DC80..U+DCFF and is written back as the same byte.
Text fromUtf8(std::string_view utf8);
std::string toUtf8(TextView text);
// fromUtf8 written into `out`, reusing its storage.
void assignFromUtf8(Text& out, std::string_view utf8);
// UTF-16 as Qt's conversion to UTF-8 and fromUtf8 after it read it: a surrogate pair is one
// character, and a surrogate without its partner becomes "?".
void assignFromUtf16(Text& out, std::u16string_view utf16);

// Widens a 7-bit ASCII text (literals, number texts made with std::to_chars).
Text fromAscii(std::string_view ascii);

// Names, rule letters and function names are compared either exactly or without regard to the
// case of the letters A to Z.
constexpr char32_t upperCase(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - 32 : c;
}
inline bool equalsNoCase(TextView a, TextView b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && upperCase(a[i]) != upperCase(b[i])) return false;
    return true;
}
std::size_t findNoCase(TextView text, TextView find, std::size_t from = 0);

// Hashing and equality without regard to case, so that a map keyed by names is looked up with
// any text view as it stands.
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(TextView text) const {
        std::size_t hash = 14695981039346656037ull;
        for (const char32_t c : text) hash = (hash ^ upperCase(c)) * 1099511628211ull;
        return hash;
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(TextView a, TextView b) const { return equalsNoCase(a, b); }
};
template <typename Value>
using NoCaseMap = std::unordered_map<Text, Value, NoCaseHash, NoCaseEqual>;

// The same with the case of letters counting.
struct ExactHash {
    using is_transparent = void;
    std::size_t operator()(TextView text) const { return std::hash<TextView>{}(text); }
};
template <typename Value>
using ExactMap = std::unordered_map<Text, Value, ExactHash, std::equal_to<>>;

// `from` copied into `to`, reusing its storage; `from` may be a view into `to`. Mostly a few
// characters, so it is laid out where it is called.
[[gnu::always_inline]] inline void copyText(Text& to, TextView from) {
    const std::less<const char32_t*> before;
    const char32_t* const storage = to.data();
    if (!before(from.data(), storage) && before(from.data(), storage + to.capacity() + 1)) {
        to.assign(from);
        return;
    }
    to.clear();
    to.append(from.data(), from.size());
}

// Every occurrence of `find`, found from the start without regard to case, is replaced; the
// search goes on behind the inserted text. An empty `find` leaves the text as it is.
Text ReplaceText(TextView text, TextView find, TextView replacement);
// The same with the case of letters counting.
Text replaceAllExact(TextView text, TextView find, TextView replacement);
// replaceAllExact made in the text itself, from `from` on; `find` and `replacement` must not be
// views into it.
void replaceAllExactInPlace(Text& text, TextView find, TextView replacement, std::size_t from = 0);

// Every "{name}" from `from` on, found without regard to case, replaced by `value`; the search
// goes on behind the inserted text. The name holds no brace.
Text replaceReference(TextView text, TextView name, TextView value, std::size_t from = 0);

// Leading and trailing blanks (the space character) removed.
TextView trimBlanks(TextView text);
Text removeAll(TextView text, char32_t c);
std::size_t countOf(TextView text, char32_t c);
bool contains(TextView text, TextView find);
bool contains(TextView text, char32_t c);

}  // namespace levyline::formula
