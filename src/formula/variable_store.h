#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "formula/text.h"

namespace levyline::formula {

// The engines of 2005-06 to 2007-08 carry the first generation of the interpreter, those of
// 2008-09 the second. Both read the same scripts; they differ in a few narrow points.
enum class Generation { First, Second };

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
    };
    // The names of a class, prepared once: registering them is the same as clear() and then
    // add() for each name in order.
    static std::shared_ptr<const Names> prepare(const std::vector<TextView>& names);

    explicit VariableStore(Generation generation);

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
    const std::vector<Text>& values() const { return values_; }
    void setValue(std::size_t index, TextView value) { values_[index].assign(value); }

    // True while every registered name is non-empty, holds no blank or brace and differs from
    // every other without regard to case: what the engines register. The interpreter takes its
    // short cuts only then and otherwise follows the long way, with the same answers.
    bool clean() const { return names_->clean; }

  private:
    std::optional<std::size_t> findInJoinedNames(TextView name) const;
    Names& ownNames();

    Generation generation_;
    std::shared_ptr<const Names> names_;
    std::vector<Text> values_;
};

}  // namespace levyline::formula
