/*
 * Implements the differential check's pieces. fnv1a and hashText turn a Record's escaped text into
 * the 16-digit hash kept in the golden file, and Random gives each case its numbers. goldenText
 * writes a golden line as "kind seed hash"; parseGoldenLine reads one back. readGoldenLines reads
 * the whole file through readGoldenFile, then keeps only one kind of line.
 */
#include "differential.h"

#include <charconv>
#include <fstream>
#include <tuple>

namespace levyline::differential {

std::uint64_t fnv1a(std::string_view bytes) {
    // These are the 64-bit FNV-1a offset basis and prime. Unsigned multiplication wraps modulo
    // 2^64, so the hash is the same on every platform.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // The cast to unsigned char stops bytes above 0x7F from being sign-extended before the
        // XOR.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hashText(std::uint64_t hash) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // The digits are filled from the right, four bits at a time, and leading zeros are kept. A
    // hash of 0x1f gives "000000000000001f", always sixteen characters.
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[hash & 15];
    return text;
}

Random::Random(std::uint64_t seed, std::uint64_t stream)
    : state_(seed * 0x9E3779B97F4A7C15ull ^ stream * 0xD1B54A32D192ED03ull) {}

std::uint64_t Random::next() {
    // Each call advances the state by one fixed step, then mixes the copy through two shift, XOR
    // and multiply rounds. The numbers depend only on the seed, the stream and the number of
    // calls.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Record::add(std::string_view name, std::string_view value) {
    text_ += name;
    text_ += '=';
    for (const char c : value) {
        switch (c) {
            case '\n':
                text_ += "\\n";
                break;
            case '\r':
                text_ += "\\r";
                break;
            case '\t':
                text_ += "\\t";
                break;
            // A backslash is escaped too, so a value holding a backslash and an n cannot be
            // mistaken for an escaped line end: "a\nb" is written as a, backslash, n, b.
            case '\\':
                text_ += "\\\\";
                break;
            default:
                text_ += c;
        }
    }
    text_ += '\n';
}

std::string_view kindName(CaseKind kind) {
    switch (kind) {
        case CaseKind::Engine:
            return "engine";
        case CaseKind::Payslip:
            return "payslip";
    }
    // This is reached only by a value outside the enumeration. The empty name it gives is matched
    // by neither kind.
    return {};
}

std::optional<CaseKind> kindOf(std::string_view name) {
    for (const CaseKind kind : {CaseKind::Engine, CaseKind::Payslip})
        if (kindName(kind) == name) return kind;
    return std::nullopt;
}

std::string goldenText(const GoldenLine& line) {
    return std::string(kindName(line.kind)) + " " + std::to_string(line.seed) + " " +
           hashText(line.hash);
}

namespace {

std::optional<GoldenLine> parseGoldenLine(std::string_view text) {
    const std::size_t first = text.find(' ');
    // With no first space, the search starts at npos and finds nothing, so the line is rejected.
    // For "engine 17 0123456789abcdef", first is 6, second is 9 and seed is "17".
    const std::size_t second = text.find(' ', first == std::string_view::npos ? first : first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto kind = kindOf(text.substr(0, first));
    const std::string_view seed = text.substr(first + 1, second - first - 1);
    const std::string_view hash = text.substr(second + 1);
    GoldenLine line{};
    // The hash must be exactly sixteen characters. A line ending in a carriage return, or two
    // spaces where one should be, fails here or gives an empty seed.
    if (!kind || hash.size() != 16) return std::nullopt;
    line.kind = *kind;
    for (const auto& [digits, value, base] :
         {std::tuple{seed, &line.seed, 10}, std::tuple{hash, &line.hash, 16}}) {
        if (digits.empty()) return std::nullopt;
        // from_chars must take every character in base 10 for the seed and base 16 for the hash. A
        // trailing letter or a value too large for 64 bits rejects the line.
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), *value, base);
        if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    }
    return line;
}

// Every line of the file, in order; nullopt when it cannot be read or a line is not a golden
// line (its number in `badLine`).
std::optional<std::vector<GoldenLine>> readGoldenFile(const std::string& path,
                                                      std::size_t* badLine) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::vector<GoldenLine> lines;
    std::string text;
    std::size_t number = 0;
    // Lines are numbered from 1. The first bad line stops the read, and an empty line is a bad
    // line because it holds no space.
    while (std::getline(file, text)) {
        ++number;
        const auto line = parseGoldenLine(text);
        if (!line) {
            if (badLine) *badLine = number;
            return std::nullopt;
        }
        lines.push_back(*line);
    }
    return lines;
}

}  // namespace

std::optional<std::vector<GoldenLine>> readGoldenLines(const std::string& path, CaseKind kind,
                                                       std::size_t* badLine) {
    auto lines = readGoldenFile(path, badLine);
    // Lines are filtered only after the whole file has been read, so a bad line of the other kind
    // still fails the read.
    if (lines) std::erase_if(*lines, [kind](const GoldenLine& line) { return line.kind != kind; });
    return lines;
}

}  // namespace levyline::differential
