#pragma once

// The differential check: cases made from a seed alone, each run through the real engines or a
// whole payslip, and every output, message and stored text written into one record whose hash
// is kept in tests/data/differential_golden.txt. A change anywhere in what the program works out
// or shows changes the hash of some case; a change that keeps every output leaves them all.
//
// Nothing here may depend on the platform or the library version: the numbers come from a
// generator of our own, the hash is FNV-1a over the record's UTF-8 bytes, and the record holds
// texts only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levyline::differential {

// FNV-1a, 64 bits.
std::uint64_t fnv1a(std::string_view bytes);
// Sixteen lower-case hexadecimal digits.
std::string hashText(std::uint64_t hash);

// splitmix64: one case's numbers from its seed and the kind of case. The standard library's
// distributions are not used: their results differ between library versions.
class Random {
  public:
    Random(std::uint64_t seed, std::uint64_t stream);
    std::uint64_t next();
    // 0 .. count-1; count > 0.
    std::uint64_t below(std::uint64_t count) { return next() % count; }
    // low .. high, both included.
    int between(int low, int high) {
        return low + static_cast<int>(below(static_cast<std::uint64_t>(high - low) + 1));
    }
    // True `numerator` times in `denominator`.
    bool chance(std::uint64_t numerator, std::uint64_t denominator) {
        return below(denominator) < numerator;
    }
    template <typename Item, std::size_t count>
    const Item& pick(const Item (&items)[count]) {
        return items[below(count)];
    }
    template <typename Items>
    const auto& pick(const Items& items) {
        return items[below(items.size())];
    }

  private:
    std::uint64_t state_;
};

// What one case worked out, one "name=value" line each in the order it happened. Line ends,
// tabs and backslashes in a value are written as \n, \r, \t and \\, so that a record reads one
// output a line.
class Record {
  public:
    void add(std::string_view name, std::string_view value);
    void addFlag(std::string_view name, bool value) {
        add(name, std::string_view(value ? "true" : "false"));
    }
    const std::string& text() const { return text_; }
    std::uint64_t hash() const { return fnv1a(text_); }

  private:
    std::string text_;
};

// The kinds of case, each with its own cases for every seed.
enum class CaseKind { Engine, Payslip };
std::string_view kindName(CaseKind kind);
std::optional<CaseKind> kindOf(std::string_view name);

// The kept sample: seeds 1 .. count of each kind. The test checks every one; changing a count
// means making the golden file again.
inline constexpr std::uint64_t kGoldenEngineCases = 8000;
inline constexpr std::uint64_t kGoldenPayslipCases = 1000;

// One line of the golden file: "engine 17 0123456789abcdef".
struct GoldenLine {
    CaseKind kind;
    std::uint64_t seed;
    std::uint64_t hash;
};
std::string goldenText(const GoldenLine& line);
// The lines of one kind of case, in the file's order; nullopt when the file cannot be read or
// a line is not a golden line (its number in `badLine`).
std::optional<std::vector<GoldenLine>> readGoldenLines(const std::string& path, CaseKind kind,
                                                       std::size_t* badLine = nullptr);

}  // namespace levyline::differential
