/*
 * Converts formula text between UTF-8, UTF-16 and UTF-32 with one element per character, and gives
 * search, replace, trim and count helpers over that UTF-32 text. Decoding escapes each byte that
 * cannot start a valid sequence to kEscapeBase plus the byte, and toUtf8 recognises that range
 * before any other encoding. ReplaceText and replaceAllExact share one loop in replaceEach. That
 * loop copies the text between matches and resumes the search behind each match. The two differ
 * only in the search they pass in.
 */
#include "formula/text.h"

#include <algorithm>

namespace levyline::formula {

namespace {

// Escaped bytes 0x80..0xFF land at U+DC80..U+DCFF. Valid decoding never yields that range, because
// surrogates are rejected below.
constexpr char32_t kEscapeBase = 0xDC00;

bool isContinuation(unsigned char byte) {
    // A continuation byte has the bit form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

}  // namespace

Text fromUtf8(std::string_view utf8) {
    Text out;
    assignFromUtf8(out, utf8);
    return out;
}

void assignFromUtf8(Text& out, std::string_view utf8) {
    out.clear();
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        }
        // length stays 0 for a stray continuation byte or a lead byte of 0xF8..0xFF. A sequence
        // cut off by the end of the input is also invalid.
        bool valid = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto byte = static_cast<unsigned char>(utf8[i + k]);
            valid = isContinuation(byte);
            // For E2 82 AC the code goes 0x2, then 0x82, then 0x20AC, which passes the minimum of
            // 0x800.
            code = (code << 6) | (byte & 0x3F);
        }
        // The minimum rejects overlong forms: C0 80 gives 0, below 0x80. Code points past U+10FFFF
        // and UTF-16 surrogates are also rejected.
        valid = valid && code >= minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (valid) {
            out.push_back(code);
            i += length;
        } else {
            // Only the lead byte is escaped and decoding resumes at the next byte. The
            // continuation bytes of a broken sequence are then escaped one by one, as leads of
            // length 0.
            out.push_back(kEscapeBase + lead);
            ++i;
        }
    }
}

void assignFromUtf16(Text& out, std::u16string_view utf16) {
    out.clear();
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit < 0xD800 || unit > 0xDFFF) {
            out.push_back(unit);
        } else if (unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                   utf16[i + 1] <= 0xDFFF) {
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            out.push_back(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(U'?');
        }
    }
}

std::string toUtf8(TextView text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
            out.push_back(static_cast<char>(c - kEscapeBase));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

Text fromAscii(std::string_view ascii) {
    return Text(ascii.begin(), ascii.end());
}

std::size_t findNoCase(TextView text, TextView find, std::size_t from) {
    // An empty find matches at `from` itself, unless `from` lies past the end.
    if (find.empty()) return from <= text.size() ? from : npos;
    if (find.size() > text.size()) return npos;
    const char32_t first = upperCase(find.front());
    // A `from` past the last possible start runs no iteration and gives npos.
    for (std::size_t i = from; i + find.size() <= text.size(); ++i) {
        // Comparing the first character alone skips most positions without a full comparison.
        if (upperCase(text[i]) != first) continue;
        if (equalsNoCase(text.substr(i, find.size()), find)) return i;
    }
    return npos;
}

namespace {

template <typename Find>
Text replaceEach(TextView text, TextView find, TextView replacement, Find findFrom) {
    // Without this test an empty find would match at `done` again and again, and the loop would
    // never end.
    if (find.empty()) return Text(text);
    std::size_t at = findFrom(text, find, 0);
    if (at == npos) return Text(text);
    Text out;
    out.reserve(text.size() + replacement.size());
    std::size_t done = 0;
    while (at != npos) {
        out.append(text.substr(done, at - done));
        out.append(replacement);
        // The search resumes behind the match and never inside the inserted text. Replacing "a"
        // with "aa" in "aa" therefore gives "aaaa".
        done = at + find.size();
        at = findFrom(text, find, done);
    }
    out.append(text.substr(done));
    return out;
}

}  // namespace

Text ReplaceText(TextView text, TextView find, TextView replacement) {
    return replaceEach(text, find, replacement, [](TextView t, TextView f, std::size_t from) {
        return findNoCase(t, f, from);
    });
}

Text replaceAllExact(TextView text, TextView find, TextView replacement) {
    return replaceEach(text, find, replacement,
                       [](TextView t, TextView f, std::size_t from) { return t.find(f, from); });
}

void replaceAllExactInPlace(Text& text, TextView find, TextView replacement, std::size_t from) {
    // The search goes on behind each replacement, where the text is still the text as it was.
    if (find.empty()) return;
    std::size_t at = text.find(find, from);
    if (at == npos) return;
    // An equal-length replacement overwrites the characters where they stand. The length of the
    // text and its later positions stay unchanged.
    if (replacement.size() == find.size()) {
        for (; at != npos; at = text.find(find, at + find.size()))
            std::copy(replacement.begin(), replacement.end(), text.begin() + at);
        return;
    }
    // Put together anew, so that many occurrences do not each move the rest of the text.
    Text out;
    out.reserve(text.size() + replacement.size());
    std::size_t done = 0;
    for (; at != npos; at = text.find(find, done)) {
        // Taking the substring through a view avoids copying the piece into a temporary Text.
        out.append(TextView(text).substr(done, at - done));
        out.append(replacement);
        done = at + find.size();
    }
    out.append(TextView(text).substr(done));
    text = std::move(out);
}

Text replaceReference(TextView text, TextView name, TextView value, std::size_t from) {
    Text out;
    std::size_t done = 0;
    for (std::size_t open = text.find(U'{', from); open != npos; open = text.find(U'{', open + 1)) {
        // This is where the closing brace must stand. For the name "ab" and an opening brace at 3,
        // it is 6.
        const std::size_t close = open + 1 + name.size();
        if (close >= text.size() || text[close] != U'}' ||
            !equalsNoCase(text.substr(open + 1, name.size()), name))
            continue;
        if (out.empty()) out.reserve(text.size() + value.size());
        out.append(text.substr(done, open - done));
        out.append(value);
        done = close + 1;
        // Setting open to close makes the next search start just after the '}' consumed here.
        open = close;
    }
    // Any match sets done to close + 1, which is at least 2. A value of 0 therefore means there
    // was no match.
    if (done == 0) return Text(text);
    out.append(text.substr(done));
    return out;
}

TextView trimBlanks(TextView text) {
    const std::size_t first = text.find_first_not_of(kBlank);
    // Empty or all-blank text yields an empty view. Without this test, find_last_not_of would also
    // return npos.
    if (first == npos) return {};
    const std::size_t last = text.find_last_not_of(kBlank);
    return text.substr(first, last - first + 1);
}

Text removeAll(TextView text, char32_t c) {
    Text out;
    out.reserve(text.size());
    for (const char32_t x : text)
        if (x != c) out.push_back(x);
    return out;
}

std::size_t countOf(TextView text, char32_t c) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

bool contains(TextView text, TextView find) {
    return text.find(find) != npos;
}
bool contains(TextView text, char32_t c) {
    return text.find(c) != npos;
}

}  // namespace levyline::formula
