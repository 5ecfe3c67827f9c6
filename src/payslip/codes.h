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

// A flag kept as text ("Y" or "N") is set when it reads "Y".
inline bool isYes(const QString& flag) {
    return flag == QChar(u'Y');
}

// The code lists of both types, in title order, as the database holds them. The program reads
// them from its database; the tests give them in memory.
class CodeLists {
  public:
    virtual ~CodeLists() = default;
    // The list of one type; nothing when it cannot be read, with the reason in `failure`.
    virtual std::optional<std::vector<CodeDefinition>> readCodes(
        CodeType type, QString* failure = nullptr) const = 0;
    // The list of one type for showing; empty when it cannot be read.
    std::vector<CodeDefinition> codes(CodeType type) const {
        return readCodes(type).value_or(std::vector<CodeDefinition>{});
    }
};

class MemoryCodeLists final : public CodeLists {
  public:
    explicit MemoryCodeLists(std::vector<CodeDefinition> codes = {}) : codes_(std::move(codes)) {}
    std::optional<std::vector<CodeDefinition>> readCodes(CodeType type,
                                                         QString* failure = nullptr) const override;
    void add(CodeDefinition code) { codes_.push_back(std::move(code)); }
    // While set, every read fails with this reason, as a database that cannot be read does.
    void failReads(QString reason) { failure_ = std::move(reason); }

  private:
    std::vector<CodeDefinition> codes_;
    QString failure_;
};

// The first code of the list whose title equals `title` character for character; ignoring letter
// case, the first whose title differs only in case when no title is exactly equal. A quote or a
// pattern character in a title is just a character.
std::optional<CodeDefinition> findCode(const std::vector<CodeDefinition>& list,
                                       const QString& title,
                                       Qt::CaseSensitivity cs = Qt::CaseSensitive);

}  // namespace levyline::payslip
