#pragma once

#include <optional>
#include <vector>

#include <QSqlDatabase>
#include <QString>

#include "payslip/codes.h"
#include "store/failure.h"

namespace levyline::store {

using payslip::CodeDefinition;
using payslip::CodeType;

// The code definitions in the database table SYS_Code: the payment and deduction codes of the
// grids' drop-downs, their flags and the pension schemes' figures. Titles are matched exactly,
// ignoring letter case, with bound values: an apostrophe or a pattern character in a title is
// just a character.
class CodeTable final : public payslip::CodeLists {
  public:
    explicit CodeTable(QSqlDatabase database);

    // The codes of a type in title order, " Custom" included (it sorts first).
    std::optional<std::vector<CodeDefinition>> readCodes(CodeType type,
                                                         QString* failure = nullptr) const override;
    std::optional<CodeDefinition> find(CodeType type, const QString& title) const;
    // Adds the code, or rewrites every field of the code of that type and title. The title is
    // stored trimmed, so that a stored code is found again; a code stored again in another letter
    // case keeps the title it has, so that no row that bears it loses its code. The look-up and
    // the write are one transaction. False (and `lastError`) on a failure of the database, which
    // is then left as it was.
    bool store(const CodeDefinition& code);
    // Removes the code of that type and title; true when the database did its part (also when
    // no such code was there).
    bool remove(CodeType type, const QString& title);
    QString lastError() const { return lastError_; }

  private:
    QSqlDatabase database_;
    mutable QString lastError_;
};

// Adds a code with every field of the table, its title as given (the database's own " Custom"
// codes keep their leading blank), or says why the database refused it.
Done insertCode(const QSqlDatabase& database, const CodeDefinition& code);

}  // namespace levyline::store
