#include "formula/variable_store.h"

namespace levyline::formula {

VariableStore::VariableStore(Generation generation) : generation_(generation) {
    clear();
}

void VariableStore::clear() {
    names_.assign(1, U"0");
    values_.assign(1, U"0");
    byUpperName_.clear();
    clean_ = true;
}

void VariableStore::add(TextView name) {
    const std::size_t index = names_.size();
    names_.emplace_back(name);
    values_.emplace_back(U"0");
    const bool fresh = byUpperName_.emplace(name, index).second;
    clean_ = clean_ && fresh && !name.empty() && !contains(name, kBlank) && !contains(name, U'{') &&
             !contains(name, U'}');
}

std::optional<std::size_t> VariableStore::findWholeName(TextView name) const {
    const auto found = byUpperName_.find(name);
    if (found == byUpperName_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::size_t> VariableStore::find(TextView name) const {
    if (generation_ == Generation::First) return findWholeName(name);
    const TextView trimmed = trimBlanks(name);
    if (clean_ && !trimmed.empty() && !contains(trimmed, kBlank)) return findWholeName(trimmed);
    return findInJoinedNames(trimmed);
}

std::optional<std::size_t> VariableStore::findInJoinedNames(TextView trimmed) const {
    Text joined = names_.front();
    for (std::size_t i = 1; i < names_.size(); ++i) {
        joined += kBlank;
        joined += names_[i];
    }
    joined += kBlank;
    Text key(1, kBlank);
    key += trimmed;
    key += kBlank;
    const std::size_t position = findNoCase(joined, key);
    if (position == npos) return std::nullopt;
    const std::size_t index = countOf(TextView(joined).substr(0, position + 1), kBlank);
    // A registered name holding blanks shifts the count; an index past the last entry is no entry.
    if (index == 0 || index >= names_.size()) return std::nullopt;
    return index;
}

}  // namespace levyline::formula
