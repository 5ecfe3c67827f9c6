#pragma once

#include <cstddef>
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

// Widens a 7-bit ASCII text (literals, number texts made with std::to_chars).
Text fromAscii(std::string_view ascii);

// Names, rule letters and function names are compared either exactly or without regard to the
// case of the letters A to Z.
char32_t upperCase(char32_t c);
Text upperCase(TextView text);
bool equalsNoCase(TextView a, TextView b);
std::size_t findNoCase(TextView text, TextView find, std::size_t from = 0);

// Hashing and equality without regard to case, so that a map keyed by names is looked up with
// any text view as it stands.
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(TextView text) const;
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(TextView a, TextView b) const { return equalsNoCase(a, b); }
};
template <typename Value>
using NoCaseMap = std::unordered_map<Text, Value, NoCaseHash, NoCaseEqual>;

// Every occurrence of `find`, found from the start without regard to case, is replaced; the
// search goes on behind the inserted text. An empty `find` leaves the text as it is.
Text ReplaceText(TextView text, TextView find, TextView replacement);
// The same with the case of letters counting.
Text replaceAllExact(TextView text, TextView find, TextView replacement);

// Leading and trailing blanks (the space character) removed.
TextView trimBlanks(TextView text);
Text removeAll(TextView text, char32_t c);
std::size_t countOf(TextView text, char32_t c);
bool contains(TextView text, TextView find);
bool contains(TextView text, char32_t c);

}  // namespace levyline::formula
