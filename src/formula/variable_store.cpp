#include "formula/variable_store.h"

#include "formula/spare_storage.h"

namespace levyline::formula {

namespace {

void append(VariableStore::Names& names, TextView name) {
    const std::size_t index = names.names.size();
    names.names.emplace_back(name);
    const bool fresh = names.byName.emplace(name, index).second;
    names.clean = names.clean && fresh && !name.empty() && !contains(name, kBlank) &&
                  !contains(name, U'{') && !contains(name, U'}');
    if (names.clean) names.exact.add(names.names, index);
}

// A list of names holding only the placeholder, to register names into.
std::shared_ptr<VariableStore::Names> freshNames() {
    auto names = std::make_shared<VariableStore::Names>();
    names->names.assign(1, U"0");
    return names;
}

// The list without names that every cleared store shares; a store that registers a name makes
// its own list first.
const std::shared_ptr<const VariableStore::Names>& noNames() {
    static const std::shared_ptr<const VariableStore::Names> none = freshNames();
    return none;
}

}  // namespace

void ExactNameIndex::add(const std::vector<Text>& names, std::size_t index) {
    // At most half the slots in use, so that a search meets a free slot soon.
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<std::uint32_t> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : 2 * old.size(), 0);
        for (const std::uint32_t kept : old)
            if (kept != 0) insert(names, kept);
    }
    insert(names, static_cast<std::uint32_t>(index));
    ++count_;
}

void ExactNameIndex::insert(const std::vector<Text>& names, std::uint32_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash(names[index]) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = index;
}

std::shared_ptr<const VariableStore::Names> VariableStore::prepare(
    const std::vector<TextView>& list) {
    auto names = freshNames();
    for (const TextView name : list) append(*names, name);
    return names;
}

void VariableStore::clear() {
    ++namesVersion_;
    names_ = noNames();
    values_.resize(1);
    values_[0].assign(1, U'0');
    marks_.assign(1, kNumberCharacters);
    blankEnded_ = 0;
}

VariableStore::Names& VariableStore::ownNames() {
    if (names_.use_count() != 1) names_ = std::make_shared<Names>(*names_);
    // Only this store holds the list now, and it was made as a mutable object.
    return const_cast<Names&>(*names_);
}

void VariableStore::add(TextView name) {
    ++namesVersion_;
    append(ownNames(), name);
    values_.emplace_back(U"0");
    marks_.push_back(kNumberCharacters);
}

namespace {

// The value lists of a store, which keep the storage their texts grew.
struct ValueLists {
    std::vector<Text> values;
    std::vector<unsigned char> marks;
};

}  // namespace

VariableStore::VariableStore(Generation generation, std::shared_ptr<const Names> names)
    : generation_(generation) {
    if (names) {
        adopt(std::move(names));
    } else {
        clear();
    }
}

VariableStore::~VariableStore() {
    if (!SpareStorage<ValueLists>::hasRoom()) return;
    SpareStorage<ValueLists>::giveBack({std::move(values_), std::move(marks_)});
}

void VariableStore::adopt(std::shared_ptr<const Names> names) {
    ++namesVersion_;
    names_ = std::move(names);
    // Every value "0", in the lists that a store gone before left where there are some: their
    // texts keep the storage they had.
    const std::size_t count = names_->names.size();
    if (values_.size() < count) {
        ValueLists spare;
        if (SpareStorage<ValueLists>::takeInto(spare)) {
            values_.swap(spare.values);
            marks_.swap(spare.marks);
        }
    }
    values_.resize(count);
    for (Text& value : values_) value.assign(1, U'0');
    marks_.assign(count, kNumberCharacters);
    blankEnded_ = 0;
}

std::optional<std::size_t> VariableStore::findWholeName(TextView name) const {
    if (names_->clean)
        if (const std::size_t index = names_->exact.find(names_->names, name)) return index;
    const auto found = names_->byName.find(name);
    if (found == names_->byName.end()) return std::nullopt;
    return found->second;
}

std::optional<std::size_t> VariableStore::find(TextView name) const {
    if (generation_ == Generation::First) return findWholeName(name);
    // A name spelled exactly as a clean store registered it holds no blank: trimmed it is itself,
    // and the whole-name search finds its entry.
    if (names_->clean)
        if (const std::size_t index = names_->exact.find(names_->names, name)) return index;
    const TextView trimmed = trimBlanks(name);
    if (clean() && !trimmed.empty() && !contains(trimmed, kBlank)) return findWholeName(trimmed);
    return findInJoinedNames(trimmed);
}

std::optional<std::size_t> VariableStore::findInJoinedNames(TextView trimmed) const {
    const auto& names = names_->names;
    Text joined = names.front();
    for (std::size_t i = 1; i < names.size(); ++i) {
        joined += kBlank;
        joined += names[i];
    }
    joined += kBlank;
    Text key(1, kBlank);
    key += trimmed;
    key += kBlank;
    const std::size_t position = findNoCase(joined, key);
    if (position == npos) return std::nullopt;
    const std::size_t index = countOf(TextView(joined).substr(0, position + 1), kBlank);
    // A registered name holding blanks shifts the count; an index past the last entry is no entry.
    if (index == 0 || index >= names.size()) return std::nullopt;
    return index;
}

}  // namespace levyline::formula
