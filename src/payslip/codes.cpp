/*
 * Serves code definitions from memory and looks one up by title. readCodes fails with the stored
 * reason while one is set, and otherwise filters by type and sorts by title. findCode searches
 * such a list exactly first, then ignoring case if asked.
 */
#include "payslip/codes.h"

#include <algorithm>

namespace levyline::payslip {

std::optional<std::vector<CodeDefinition>> MemoryCodeLists::readCodes(CodeType type,
                                                                      QString* failure) const {
    if (!failure_.isEmpty()) {
        if (failure) *failure = failure_;
        return std::nullopt;
    }
    std::vector<CodeDefinition> list;
    for (const CodeDefinition& code : codes_) {
        if (code.type == type) list.push_back(code);
    }
    // A stable sort keeps codes of equal title in the order they were added, so findCode returns
    // the first one added.
    std::stable_sort(
        list.begin(), list.end(),
        [](const CodeDefinition& a, const CodeDefinition& b) { return a.title < b.title; });
    return list;
}

std::optional<CodeDefinition> findCode(const std::vector<CodeDefinition>& list,
                                       const QString& title, Qt::CaseSensitivity cs) {
    // Ignoring letter case, the same title in another case is taken only when the exact title is
    // not there.
    for (const CodeDefinition& code : list) {
        if (code.title == title) return code;
    }
    if (cs == Qt::CaseSensitive) return std::nullopt;
    for (const CodeDefinition& code : list) {
        if (code.title.compare(title, Qt::CaseInsensitive) == 0) return code;
    }
    return std::nullopt;
}

}  // namespace levyline::payslip
