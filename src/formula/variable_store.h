#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "formula/text.h"

namespace levyline::formula {

// The engines of 2005-06 to 2007-08 carry the first generation of the interpreter, those of
// 2008-09 the second. Both read the same scripts; they differ in a few narrow points.
enum class Generation { First, Second };

// Registered names found in their exact case: an open-addressed table of indices keyed by the
// length and a few of the characters of the name, each hit confirmed by comparing the whole name.
class ExactNameIndex {
  public:
    void add(const std::vector<Text>& names, std::size_t index);
    // The index of the entry spelled exactly as `name`, or 0 when there is none.
    std::size_t find(const std::vector<Text>& names, TextView name) const {
        if (slots_.empty() || name.empty()) return 0;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash(name) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t index = slots_[slot];
            if (index == 0) return 0;
            const Text& entry = names[index];
            if (entry.size() == name.size() &&
                std::memcmp(entry.data(), name.data(), name.size() * sizeof(char32_t)) == 0)
                return index;
        }
    }

  private:
    static std::size_t hash(TextView name) {
        const std::size_t size = name.size();
        const std::uint64_t mixed =
            (size * 0x9E3779B97F4A7C15ull) ^ (name[0] * 0xC2B2AE3D27D4EB4Full) ^
            (name[size - 1] * 0x165667B19E3779F9ull) ^ (name[size / 2] * 0x27D4EB2F165667C5ull) ^
            (name[(size * 3) / 4] * 0x94D049BB133111EBull);
        return static_cast<std::size_t>(mixed ^ (mixed >> 29));
    }
    void insert(const std::vector<Text>& names, std::uint32_t index);
    std::vector<std::uint32_t> slots_;  // entry indices, 0 for a free slot; a power of two long
    std::size_t count_ = 0;
};

// An engine's named variables, whose values are texts. Entry 0 of both lists is a placeholder
// "0" that no lookup reaches; entries 1..n are the registered names in registration order.
class VariableStore {
  public:
    // The registered names with their index. Every engine of a class registers the same names,
    // so the engines of a class share one list; a store that registers more names makes its own
    // copy first.
    struct Names {
        std::vector<Text> names;
        NoCaseMap<std::size_t> byName;  // first registration of each name
        bool clean = true;
        // The indices by the names exactly as registered, kept only while the names are clean:
        // then a name found in its registered case is the one entry the search without regard
        // to case finds too, and the lookup costs a few characters and one comparison.
        ExactNameIndex exact;
    };
    // The names of a class, prepared once: registering them is the same as clear() and then
    // add() for each name in order.
    static std::shared_ptr<const Names> prepare(const std::vector<TextView>& names);

    // A store with prepared names registered (adopt()), or with none (clear()) for nullptr.
    VariableStore(Generation generation, std::shared_ptr<const Names> names);
    ~VariableStore();
    VariableStore(const VariableStore&) = delete;
    VariableStore& operator=(const VariableStore&) = delete;

    void clear();
    // Appends the name as given with the value "0"; it makes no test of the name.
    void add(TextView name);
    // Registers prepared names, every value "0".
    void adopt(std::shared_ptr<const Names> names);

    // The index of a variable by name, without regard to case. The first generation compares
    // whole names; the second ignores blanks around the sought name and searches the registered
    // names joined by single blanks, so "a b" reaches a when b was registered right after it.
    std::optional<std::size_t> find(TextView name) const;
    // The first entry whose whole name equals `name` without regard to case.
    std::optional<std::size_t> findWholeName(TextView name) const;

    const std::vector<Text>& names() const { return names_->names; }
    // The registered names as one object: the same object for every store of a class until a
    // store registers a name of its own.
    const Names& registeredNames() const { return *names_; }
    const std::vector<Text>& values() const { return values_; }
    void setValue(std::size_t index, TextView value) {
        copyText(values_[index], value);
        noteValue(index);
    }
    void setValueFromUtf8(std::size_t index, std::string_view utf8) {
        assignFromUtf8(values_[index], utf8);
        noteValue(index);
    }
    void setValueFromUtf16(std::size_t index, std::u16string_view utf16) {
        assignFromUtf16(values_[index], utf16);
        noteValue(index);
    }
    // Whether the value of an entry holds "{" or "}", noted when the value was stored.
    bool holdsBrace(std::size_t index) const { return (marks_[index] & kBrace) != 0; }
    // Whether the value of an entry is made of digits, ".", "-" and "/" alone (or is empty).
    bool holdsNumberCharacters(std::size_t index) const {
        return (marks_[index] & kNumberCharacters) != 0;
    }
    // Whether any entry after the placeholder has a value with a blank at either end.
    bool anyBlankEnded() const { return blankEnded_ != 0; }

    // True while every registered name is non-empty, holds no blank or brace and differs from
    // every other without regard to case: what the engines register. The interpreter takes its
    // short cuts only then and otherwise follows the long way, with the same answers.
    bool clean() const { return names_->clean; }
    // Changes whenever the registered names may have changed, so that an entry found by name can
    // be kept until then.
    std::uint64_t namesVersion() const { return namesVersion_; }

  private:
    std::optional<std::size_t> findInJoinedNames(TextView name) const;
    Names& ownNames();

    Generation generation_;
    std::shared_ptr<const Names> names_;
    std::vector<Text> values_;
    std::uint64_t namesVersion_ = 0;
    // What each value holds, noted as it is stored: a brace, a blank at either end, nothing but
    // digits, ".", "-" and "/".
    static constexpr unsigned char kBrace = 1;
    static constexpr unsigned char kBlankEnd = 2;
    static constexpr unsigned char kNumberCharacters = 4;
    void noteValue(std::size_t index) {
        const Text& value = values_[index];
        unsigned char mark = kNumberCharacters;
        for (const char32_t c : value) {
            if ((c >= U'0' && c <= U'9') || c == U'.' || c == U'-' || c == U'/') continue;
            mark &= ~kNumberCharacters;
            if (c == U'{' || c == U'}') {
                mark |= kBrace;
                break;
            }
        }
        if (!value.empty() && (value.front() == kBlank || value.back() == kBlank))
            mark |= kBlankEnd;
        const bool wasBlankEnded = (marks_[index] & kBlankEnd) != 0;
        if (index != 0 && wasBlankEnded != ((mark & kBlankEnd) != 0)) {
            if (wasBlankEnded) {
                --blankEnded_;
            } else {
                ++blankEnded_;
            }
        }
        marks_[index] = mark;
    }
    std::vector<unsigned char> marks_;  // of each entry, as noteValue sets them
    std::size_t blankEnded_ = 0;        // entries after the placeholder marked kBlankEnd
};

}  // namespace levyline::formula
