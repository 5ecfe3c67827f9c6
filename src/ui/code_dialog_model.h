#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "payslip/codes.h"
#include "payslip/payslip.h"
#include "payslip/services.h"
#include "store/code_table.h"

namespace levyline::ui {

// What the code definitions dialog is opened for.
enum class CodeDialogMode {
    NetToGross = 1,       // the front end of Net to Gross
    InsertPayment = 2,    // a payment with its flags into one row of the payments grid
    InsertDeduction = 3,  // a deduction with its flags into one row of the deductions grid
    PaymentCodes = 4,     // the payment codes, edited
    DeductionCodes = 5,   // the deduction codes, edited
};

// Told when a code was stored or removed, so that the grid's drop-down of that type offers the
// codes as they now are.
class CodeDialogObserver {
  public:
    virtual ~CodeDialogObserver() = default;
    virtual void codeListChanged(payslip::CodeType) {}
};

// The rules of the code definitions dialog apart from its widgets: the codes it lists, what it
// stores and removes, and what its OK button does in each mode. It is the only writer of the
// code table. The database keeps one code of each type titled " Custom" for the grids'
// drop-downs, where choosing it opens the dialog; the dialog never lists it, so it cannot be
// changed or removed here.
class CodeDialogModel {
  public:
    CodeDialogModel(payslip::Payslip& payslip, store::CodeTable& codes,
                    payslip::Messages& messages);

    void setObserver(CodeDialogObserver* observer) { observer_ = observer; }

    // Nothing until a mode is set; a number that is no mode changes nothing.
    void setMode(CodeDialogMode mode);
    std::optional<CodeDialogMode> mode() const { return mode_; }
    // Deductions in the two deduction modes, payments in the others.
    payslip::CodeType codeType() const;

    // The titles the list offers, in the table's order. The user is told when the table cannot
    // be read.
    QStringList titles() const;
    // The code of the dialog's type with that title; a title that is not found is nothing.
    std::optional<payslip::CodeDefinition> find(const QString& title) const;

    enum class Stored { Refused, Failed, Added, Rewritten };
    // Store: adds the code, or rewrites the code of that title. A title holding "*" is a
    // non-payable payment: it may go into a row but is never kept as a code, and the user is
    // told so. A failure of the database is told too.
    Stored store(const payslip::CodeDefinition& code);
    // Remove: false, the user told, when the database refused.
    bool remove(const QString& title);
    // Insert (the two insert modes): the grid row `row` takes the title and the flags. A
    // pension-scheme deduction's figures are found by the row's name, so its code is saved
    // under that name first; when the database refuses that, the row is left as it was and the
    // answer is false.
    bool insert(int row, const payslip::CodeDefinition& code);

    // Net to Gross: Calc waits for a net pay that reads as an amount.
    bool acceptsNetPay(const QString& text) const;
    // The run, made with the dialog out of the way; false when it was refused.
    bool runNetToGross(const payslip::NetToGrossRequest& request);

  private:
    bool save(const payslip::CodeDefinition& code);

    payslip::Payslip& payslip_;
    store::CodeTable& codes_;
    payslip::Messages& messages_;
    CodeDialogObserver* observer_ = nullptr;
    std::optional<CodeDialogMode> mode_;
};

}  // namespace levyline::ui
