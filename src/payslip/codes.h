#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace levyline::payslip {

enum class CodeType { Payment, Deduction };

// One row of the code definitions: a payment or deduction name and its flags. A flag is set only
// when it reads "Y". The three pension figures are texts of numbers, each with its type: "£" a
// fixed amount, anything else a percentage.
struct CodeDefinition {
    QString title;
    CodeType type = CodeType::Payment;
    QString taxable;     // payment: taxable; deduction: taken before tax
    QString niable;      // payment: NI-able; deduction: taken before NI
    QString penable;     // payment: pensionable pay; deduction: reduces pensionable pay
    QString pensScheam;  // deduction: a pension scheme with the three figures below
    QString pensEE;
    QString pensEEType;
    QString pensER;
    QString pensERType;
    QString pensDisgard;
    QString pensDisgardType;
};

// The code lists of both types, in title order, as the database holds them. The program reads
// them from its database; the tests give them in memory.
class CodeLists {
  public:
    virtual ~CodeLists() = default;
    virtual std::vector<CodeDefinition> codes(CodeType type) const = 0;
};

class MemoryCodeLists final : public CodeLists {
  public:
    explicit MemoryCodeLists(std::vector<CodeDefinition> codes = {}) : codes_(std::move(codes)) {}
    std::vector<CodeDefinition> codes(CodeType type) const override;
    void add(CodeDefinition code) { codes_.push_back(std::move(code)); }

  private:
    std::vector<CodeDefinition> codes_;
};

// The first code of the list whose title equals `title` character for character; ignoring letter
// case, the first whose title differs only in case when no title is exactly equal. A quote or a
// pattern character in a title is just a character.
std::optional<CodeDefinition> findCode(const std::vector<CodeDefinition>& list,
                                       const QString& title,
                                       Qt::CaseSensitivity cs = Qt::CaseSensitive);

}  // namespace levyline::payslip
